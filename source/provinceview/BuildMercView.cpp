/*
 * Runs the province panel's page for hiring mercenaries from the player's list of offers. Row k
 * stands for offer k: FillRows draws it, and Update, the click and the tooltip look the offer up
 * again through Entry instead of keeping a pointer. m_filled runs parallel to m_rows and tells
 * which rows show a real company. Refresh takes the province and redraws rows and build queue,
 * while Update sets the banners and redraws when the number of offers or the queue has changed.
 * Hiring posts a command to the session.
 */
#include "provinceview/BuildMercView.h"

#include <memory>

#include "commands/ConstructionCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/PossibleMercenary.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "provinceview/BuildQueueEntry.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/UnitBuildViews.h"
#include "rules/UnitType.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// The pictures set to frame 0 when the first row serves as the "none available" notice.
const char* const kMercenaryIcons[] = {"icon_type",       "morale_offensive", "morale_defensive", "fire_offensive",
                                       "fire_defensive",  "shock_offensive",  "shock_defensive"};

// Whole units for the message about a missing sum: raw thousandths are divided by 1000 and the
// fraction is cut off, so 12700 gives 12.
int32_t MercenaryCostUnits(const CCountry& country, const CSubUnitDefinition& type) {
    return static_cast<int32_t>(static_cast<float>(country.GetUnitCost(type.GetCategory(), true).GetRaw()) / 1000.0f);
}

}  // namespace

CBuildMercView::CBuildMercView(CProvincePanel& panel, CFixedWindow* window)
    : CSubProvinceView(panel, window),
      m_backGlue(this, &CBuildMercView::OnBack),
      m_bannerGlue(this, &CBuildMercView::OnHireMercenary) {
    if (CButton* back = m_window ? m_window->GetButton("back_button") : nullptr) back->AddObserver(&m_backGlue);
    m_rows = CreateUnitRows(panel, m_window, "merc", m_bannerGlue);
    // Must keep the size of m_rows, since both are read with the same index and no check.
    m_filled.assign(m_rows.size(), false);
}

CBuildMercView::~CBuildMercView() {
    if (!m_window || !m_panel.GetGui().Contains(m_window)) return;
    if (CButton* back = m_window->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
    RemoveUnitRowObservers(m_panel, m_window, m_rows, m_bannerGlue);
}

// Null without a player or past the last offer. The offer stays owned by the country's list, so
// the pointer is for use at once and not for keeping.
const CPossibleMercenary* CBuildMercView::Entry(size_t row) const {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    if (!player || row >= player->GetMercenaryOffers().size()) return nullptr;
    return player->GetMercenaryOffers()[row].get();
}

CButton* CBuildMercView::Banner(size_t row) const {
    return row < m_rows.size() ? m_rows[row]->GetButton("build_unit_banner") : nullptr;
}

bool CBuildMercView::IsRowWidget(size_t row, const CGuiObject& widget, const char* name) const {
    return row < m_rows.size() && IsRowElement(*m_rows[row], widget, name);
}

// The player must control the province, though need not own it, and it must be a city. It must
// also lie on the capital's continent or belong to the capital's area.
bool CBuildMercView::IsEligible() const {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    if (!m_province || !player) return false;
    if (m_province->GetControllerTag().GetIndex() != m_panel.GetIdler().GetPlayerTag().GetIndex()) return false;
    if (!m_province->IsCity()) return false;
    const CProvince* capital = player->GetCapitalProvince();
    // A null continent is not taken as a match, so two provinces without one don't pass for
    // neighbours. A player without a capital can still pass by the area test below.
    if (capital && capital->GetContinent() && capital->GetContinent() == m_province->GetContinent()) return true;
    return player->GetCapitalArea() && m_province->GetOwnerArea() == player->GetCapitalArea();
}

void CBuildMercView::Show() {
    CSubProvinceView::Show();
    if (m_province) FillRows();
}

void CBuildMercView::FillRows() {
    const CCountry* owner = m_province ? m_province->GetOwnerCountry() : nullptr;
    const bool eligible = IsEligible();
    bool shown = false;
    size_t next = 0;
    for (size_t k = 0; k < m_rows.size(); ++k) {
        CFixedWindow& row = *m_rows[k];
        m_filled[k] = false;
        // An ineligible province is treated as if there were no offers, which hides the rows and
        // brings up the notice.
        const CPossibleMercenary* entry = eligible ? Entry(next) : nullptr;
        if (!entry) {
            row.Hide();
            continue;
        }
        shown = true;
        // Counted before the type is checked: an offer with an invalid type uses up its row,
        // hidden, so that the later rows still match their offers. If offer 1 is invalid, offer 2
        // stays in row 2.
        ++next;
        const CSubUnitDefinition* type = entry->GetUnitType();
        if (!type || !type->IsValid()) {
            row.Hide();
            continue;
        }
        // Shown cost and days are those of the province's owner, or zero without one.
        const CFixedPoint cost = owner ? owner->GetUnitCost(type->GetCategory(), true) : CFixedPoint();
        const int32_t days = owner ? owner->GetUnitBuildTime(type->GetCategory(), m_province->GetId(), true) : 0;
        FillLandUnitRow(row, *type, FixedPointToStringFixed(cost, 1), days);
        row.Show();
        m_filled[k] = true;
    }
    // The first row is reused as the notice. Its m_filled entry stays false, so Update keeps the
    // banner disabled although the row is visible.
    if (!shown && !m_rows.empty()) {
        CFixedWindow& first = *m_rows[0];
        if (CTextLabel* name = first.GetTextLabel("unit_name")) name->SetText(UnitPageText("NONE_AVAILABLE"));
        for (const char* icon : kMercenaryIcons)
            if (CIcon* found = first.GetIcon(icon)) found->SetLayer(0);
        for (const char* label : {"unit_cost", "unit_buildtime"})
            if (CTextLabel* found = first.GetTextLabel(label)) found->SetText("---");
        first.Show();
    }
}

void CBuildMercView::Refresh(CProvince* province, CFixedWindow*) {
    m_province = province;
    FillRows();
    FillBuildQueue(m_panel.GetIdler(), m_window, province);
}

void CBuildMercView::Update() {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    const int32_t pool = player ? static_cast<int32_t>(player->GetMercenaryOffers().size()) : 0;
    // The rows are rebuilt only when the number of offers differs from the last one seen, not at
    // every update.
    if (pool != m_poolCount) {
        m_poolCount = pool;
        FillRows();
    }
    const bool fighting = m_province && (m_province->HasCombat() || m_province->IsUnderSiege());
    for (size_t k = 0; k < m_rows.size(); ++k) {
        // The banners are judged anew each time, as treasury, combat and siege can change while
        // the rows stay the same. A treasury equal to the cost is enough.
        CButton* banner = Banner(k);
        if (!banner) continue;
        const CPossibleMercenary* entry = Entry(k);
        const CSubUnitDefinition* type = entry ? entry->GetUnitType() : nullptr;
        // A row that shows no company (the "none available" row) hires none.
        const bool usable = m_filled[k] && type && player &&
                            player->GetTreasury() >= player->GetUnitCost(type->GetCategory(), true) && !fighting;
        if (usable)
            banner->Enable();
        else
            banner->Disable();
    }
    // Refresh also redraws the queue; its window argument is unused, hence the null.
    if (BuildQueueChanged(m_window, m_province)) Refresh(m_province, nullptr);
}

void CBuildMercView::OnBack() { m_panel.CloseSubView(); }

void CBuildMercView::OnHireMercenary(CButton& banner) {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    if (!m_province || !player || player->GetMercenaryOffers().empty()) return;
    for (size_t k = 0; k < m_rows.size(); ++k) {
        // The banner's address gives the row, and the row gives the offer. The offer is looked up
        // afresh, and if it has gone or its type is invalid the click does nothing.
        if (Banner(k) != &banner) continue;
        const CPossibleMercenary* entry = Entry(k);
        const CSubUnitDefinition* type = entry ? entry->GetUnitType() : nullptr;
        CSession* session = m_panel.GetIdler().GetSession();
        if (!type || !type->IsValid() || !session) return;
        // -1 stands for an offer without a home province.
        const int32_t home = entry->GetHome() ? entry->GetHome()->GetId() : -1;
        session->PostCommand(std::make_unique<CConstructUnitCommand>(m_panel.GetIdler().GetPlayerTag(), type,
                                                                     m_province->GetId(), home));
        Refresh(m_province, nullptr);
        return;
    }
}

// Meant for a row whose banner is disabled. The row must lie within m_rows, because m_filled is
// indexed unchecked; GetTooltip passes its loop index.
std::string CBuildMercView::DisabledReason(size_t row) const {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    const CPossibleMercenary* entry = Entry(row);
    const CSubUnitDefinition* type = entry ? entry->GetUnitType() : nullptr;
    if (!m_province || !player ||
        m_province->GetControllerTag().GetIndex() != m_panel.GetIdler().GetPlayerTag().GetIndex())
        return UnitPageText("PROVINCE_OCCUPIED");
    // Also covers provinces that fail IsEligible for a reason other than control, since their rows
    // are never filled. It must come before the last line, which dereferences the type.
    if (!m_filled[row] || !type) return UnitPageText("NONE_AVAILABLE");
    // A battle or a siege disables the banners whatever the treasury holds.
    if (m_province->HasCombat()) return UnitPageText("RECRUIT_BATTLE");
    if (m_province->IsUnderSiege()) return UnitPageText("RECRUIT_SIEGE");
    // With the other causes ruled out, what remains is a treasury below the cost.
    return CostText("AFFORD_REGIMENT", MercenaryCostUnits(*player, *type));
}

void CBuildMercView::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    if (HeadingTooltip(m_window, widget, "FIREDESCR", "SHOCKDESCR", "MORALEDESCR", record)) return;
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    const std::string type = WidgetTypeName(widget);
    // Without offers there is no unit to describe, so every listed part of a row gives the same
    // explanation, and other widgets give an empty record.
    if (!player || player->GetMercenaryOffers().empty()) {
        const char* const rowWidgets[] = {"build_unit_banner", "fire_offensive",   "fire_defensive",
                                          "shock_offensive",   "shock_defensive",  "morale_offensive",
                                          "morale_defensive",  "icon_type",        "unit_name"};
        for (const char* name : rowWidgets)
            if (type == name) {
                record.header = UnitPageText("NO_MERCS_DESC");
                return;
            }
        return;
    }
    // Each line ties a widget name to its two text keys and to the getter for the value it shows.
    static const SUnitValueTip values[] = {
        {"fire_offensive", "OFFENSEFIRE", "FIREDESCR", &CSubUnitDefinition::GetOffensiveFire},
        {"fire_defensive", "DEFENSEFIRE", "FIREDESCR", &CSubUnitDefinition::GetDefensiveFire},
        {"shock_offensive", "OFFENSESHOCK", "OFFENSEDESCR", &CSubUnitDefinition::GetOffensiveShock},
        {"shock_defensive", "DEFENSESHOCK", "OFFENSEDESCR", &CSubUnitDefinition::GetDefensiveShock},
        {"morale_offensive", "OFFENSEMORALE", "MORALEDESCR", &CSubUnitDefinition::GetOffensiveMorale},
        {"morale_defensive", "DEFENSEMORALE", "MORALEDESCR", &CSubUnitDefinition::GetDefensiveMorale},
    };
    for (size_t k = 0; k < m_rows.size(); ++k) {
        const CPossibleMercenary* entry = Entry(k);
        // Offers fill the list from the front, so the first missing one ends the search.
        if (!entry) return;
        const CSubUnitDefinition* unit = entry->GetUnitType();
        CButton* banner = Banner(k);
        if (type == "build_unit_banner" && banner == &widget) {
            // A disabled banner explains why it cannot be used; an enabled one describes the
            // regiment and its building in this province.
            if (banner->GetState() == CButton::STATE_DISABLED) {
                record.header = DisabledReason(k);
            } else if (unit && m_province) {
                record.header = UnitPageText("RECRUIT_REGIMENT");
                record.text = player->GetUnitBuildText(*unit, m_province->GetId(), true);
            }
            return;
        }
        // The banner is handled before this, so a row without a unit type can still give its
        // reason.
        if (!unit) continue;
        if (ValueTooltip(*m_rows[k], widget, *unit, values, record)) return;
        if (IsRowWidget(k, widget, "icon_type")) {
            record.header = unit->GetCategoryName();
            return;
        }
        if (IsRowWidget(k, widget, "unit_name")) {
            record.header = unit->GetDescription();
            return;
        }
    }
}
