/*
 * Runs the two recruiting pages of a province, for land regiments and for ships, on one shared row
 * page. The constructor makes hidden rows; Refresh asks the derived page for its types, fills one
 * row per type while rows last, and remembers the types and costs shown. Update sets the banners'
 * usability and refreshes again once a cost or the build queue has moved. A clicked banner is
 * traced to its row and the type remembered for it, and the order leaves as a session command.
 * Tooltips follow the same path from row to type and read the banner state that Update set.
 */
#include "provinceview/UnitBuildViews.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "commands/ConstructionCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "provinceview/BuildQueueEntry.h"
#include "provinceview/ProvincePanel.h"
#include "rules/UnitType.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// An upper limit, not a promise: CreateUnitRows may return fewer rows or none, so the pages take
// their bounds from m_rows.size().
constexpr int32_t kRowCount = 4;
const char* const kCurrency = "\xA4";

// The value icons of a land row, by the type's value.
struct SValueIcon {
    const char* name;
    int32_t (CSubUnitDefinition::*value)() const;
};
// Each entry pairs an icon's element name with the getter behind it. The army tooltip table uses
// the same names and getters, so a change here has to be made there too, or an icon and its
// tooltip will disagree.
const SValueIcon kLandValues[] = {
    {"morale_offensive", &CSubUnitDefinition::GetOffensiveMorale},
    {"morale_defensive", &CSubUnitDefinition::GetDefensiveMorale},
    {"fire_offensive", &CSubUnitDefinition::GetOffensiveFire},
    {"fire_defensive", &CSubUnitDefinition::GetDefensiveFire},
    {"shock_offensive", &CSubUnitDefinition::GetOffensiveShock},
    {"shock_defensive", &CSubUnitDefinition::GetDefensiveShock},
};

// A row layout without the named label is accepted: the text is dropped and the rest of the row
// still gets filled.
void SetRowLabel(CFixedWindow& row, const char* name, const std::string& text) {
    if (CTextLabel* label = row.GetTextLabel(name)) label->SetText(text);
}

void SetRowIcon(CFixedWindow& row, const char* name, int32_t frame) {
    if (CIcon* icon = row.GetIcon(name)) icon->SetLayer(frame);
}

std::string DaysText(int32_t days) {
    return FloatToStringFixed(static_cast<float>(days), 0) + " " + UnitPageText("DAYS");
}

// Drops the fraction instead of rounding: a raw cost of 10900 stands for 10.9 and gives 10.
int32_t WholeUnits(CFixedPoint cost) { return static_cast<int32_t>(static_cast<float>(cost.GetRaw()) / 1000.0f); }

// The remembered cost no longer matches the current one.
bool CostMoved(float remembered, CFixedPoint current) {
    // The added half thousandth absorbs the error of keeping a raw count as a float. A raw 10500
    // is remembered as 10.5, becomes about 10500.5 here and floors to 10500, so it matches; a
    // current raw cost of 10501 would count as moved.
    const float scaled = std::floor((remembered + 0.0005f) * 1000.0f);
    return static_cast<int32_t>(scaled) != current.GetRaw();
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::string UnitPageText(const TextSubstitutionList& text) { return RenderProvinceText(text); }
std::string UnitPageText(const char* key) { return RenderProvinceText(GetText(KT7_TEXT_LOCATION, key)); }

// The cost arrives as whole units already, so callers holding a fixed-point cost pass it through
// WholeUnits first.
std::string CostText(const char* key, int32_t cost) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    text.AddInt("COST", cost);
    return RenderProvinceText(text);
}

TextSubstitutionList ValueText(int32_t value) { return GetText(KT7_TEXT_LOCATION, IntToString(value)); }

// The tag and the database are both checked before the lookup, so an invalid player tag or a
// missing database gives null. Callers treat that null as a player who cannot recruit.
CCountry* PlayerCountry(const CKT7Idler& screen) {
    const CCountryTag tag = screen.GetPlayerTag();
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

// The type name is preferred because the same element name recurs in each of the rows. An element
// without a type falls back to its own name.
std::string WidgetTypeName(const CGuiObject& widget) {
    return widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
}

// The name test alone would accept a like-named element elsewhere, so the label found in this page
// must also be the very same object.
bool IsPageLabel(const CFixedWindow* page, const CGuiObject& widget, const char* name) {
    return page && WidgetTypeName(widget) == name && page->GetTextLabel(name) == &widget;
}

// The pointer comparison tells equal elements of different rows apart. The element may be
// registered as a child or as an icon, so both lookups are tried.
bool IsRowElement(const CFixedWindow& row, const CGuiObject& widget, const char* name) {
    return WidgetTypeName(widget) == name && (row.GetChild(name) == &widget || row.GetIcon(name) == &widget);
}

bool HeadingTooltip(const CFixedWindow* page, const CGuiObject& widget, const char* fire, const char* shock,
                    const char* morale, STooltipData& record) {
    const std::pair<const char*, const char*> headings[] = {
        {"label_fire", fire}, {"label_shock", shock}, {"label_morale", morale}};
    // Stops at the first match and leaves the record untouched when there is none, which lets
    // GetTooltip go on to the rows.
    for (const auto& [name, key] : headings)
        if (IsPageLabel(page, widget, name)) {
            record.header = UnitPageText(key);
            return true;
        }
    return false;
}

void FillValueTooltip(const SUnitValueTip& tip, const CSubUnitDefinition& type, STooltipData& record) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, tip.key);
    // The number goes in as a nested text, not as digits: a value of 3 looks up the text with key
    // "3" and puts it in place of VALUE.
    text.AddList("VALUE", ValueText((type.*tip.value)()));
    record.header = UnitPageText(text);
    record.text = UnitPageText(tip.detail);
}

std::vector<CFixedWindow*> CreateUnitRows(CProvincePanel& panel, CFixedWindow* page, const std::string& rowType,
                                          CButtonObserver& banners) {
    std::vector<CFixedWindow*> rows;
    CGui& gui = panel.GetGui();
    // Without a page or the row's window type the result is an empty list, and the page then works
    // with no rows at all.
    if (!page || !gui.GetType(rowType)) return rows;
    SGuiPoint at = gui.GetTemplatePosition("build_unit");
    const SGuiPoint step = gui.GetTemplatePosition("build_unit_offset");
    for (int32_t i = 0; i < kRowCount; ++i) {
        CFixedWindow* row = gui.CreateWindow(rowType, nullptr);
        // Stopping here, instead of skipping one row, keeps the list free of null pointers. The
        // pages dereference its entries unchecked.
        if (!row) break;
        rows.push_back(row);
        page->AddChildWindow(rowType + std::to_string(i), row);
        if (CButton* banner = row->GetButton("build_unit_banner")) banner->AddObserver(&banners);
        // Row i ends up at the start position plus i steps: from y 100 with a step of 50 the rows
        // sit at 100, 150, 200 and 250. The sums are cast back because adding two int16_t values
        // yields an int.
        row->SetPosition(PackGuiPosition(at));
        at.x = static_cast<int16_t>(at.x + step.x);
        at.y = static_cast<int16_t>(at.y + step.y);
        row->Hide();
    }
    return rows;
}

void RemoveUnitRowObservers(CProvincePanel& panel, CFixedWindow* page, const std::vector<CFixedWindow*>& rows,
                            CButtonObserver& banners) {
    // The page may already have left the GUI, and its rows were added as its children, so the rows
    // are not touched unless the page is still there.
    if (!page || !panel.GetGui().Contains(page)) return;
    for (CFixedWindow* row : rows)
        if (CButton* banner = row->GetButton("build_unit_banner")) banner->RemoveObserver(&banners);
}

// The cost comes as finished text, which leaves its number format to the caller; the currency sign
// is appended here.
void FillLandUnitRow(CFixedWindow& row, const CSubUnitDefinition& type, const std::string& cost, int32_t days) {
    SetRowLabel(row, "unit_name", type.GetDisplayName());
    SetRowIcon(row, "icon_type", type.GetCategory() + 1);
    // Icon layers count from 1 while the values start at 0, so a value of 0 selects layer 1 and a
    // value of 3 selects layer 4.
    for (const SValueIcon& icon : kLandValues) SetRowIcon(row, icon.name, (type.*icon.value)() + 1);
    SetRowLabel(row, "unit_cost", cost + kCurrency);
    SetRowLabel(row, "unit_buildtime", DaysText(days));
}

// ---------------------------------------------------------------------------
// The shared page

CBuildUnitRowsView::CBuildUnitRowsView(CProvincePanel& panel, CFixedWindow* window, const char* rowType)
    : CSubProvinceView(panel, window),
      m_backGlue(this, &CBuildUnitRowsView::OnBack),
      m_bannerGlue(this, &CBuildUnitRowsView::OnBuildUnit) {
    // No types are asked for here, since GetTypes is pure virtual and the derived part does not
    // exist yet. The rows stay hidden until the first Refresh.
    if (CButton* back = m_window ? m_window->GetButton("back_button") : nullptr) back->AddObserver(&m_backGlue);
    m_rows = CreateUnitRows(panel, m_window, rowType, m_bannerGlue);
}

// The buttons hold pointers to the two glues, which are members and die with the page, so they
// must be detached first. If the window has already left the GUI there is nothing to detach from.
CBuildUnitRowsView::~CBuildUnitRowsView() {
    if (!m_window || !m_panel.GetGui().Contains(m_window)) return;
    if (CButton* back = m_window->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
    RemoveUnitRowObservers(m_panel, m_window, m_rows, m_bannerGlue);
}

void CBuildUnitRowsView::Show() {
    CSubProvinceView::Show();
    // Shown types fill the rows from the top without gaps, so the rows from m_shownTypes.size()
    // onwards are the unfilled ones.
    for (size_t k = m_shownTypes.size(); k < m_rows.size(); ++k) m_rows[k]->Hide();
}

// Also serves as the reset: with a null province no types are collected, all rows are hidden and
// the queue is filled for no province. The window argument is not used, which is why Update can
// pass null.
void CBuildUnitRowsView::Refresh(CProvince* province, CFixedWindow*) {
    m_province = province;
    m_shownTypes.clear();
    m_shownCosts.clear();
    std::vector<const CSubUnitDefinition*> types;
    if (province) GetTypes(*province, types);
    const CCountry* owner = province ? province->GetOwnerCountry() : nullptr;
    for (const CSubUnitDefinition* type : types) {
        // The number of types shown so far doubles as the index of the next row. Types beyond the
        // last row are left out, and a null type ends the list.
        if (!type || m_shownTypes.size() >= m_rows.size()) break;
        CFixedWindow& row = *m_rows[m_shownTypes.size()];
        // A province without an owner still lists its types, at cost zero and zero days. Once an
        // owner appears, Update compares its real cost with that zero and refreshes.
        const CFixedPoint cost = owner ? owner->GetUnitCost(type->GetCategory(), false) : CFixedPoint();
        const int32_t days = owner ? owner->GetUnitBuildTime(type->GetCategory(), province->GetId(), false) : 0;
        FillRow(row, *type, cost.GetRaw(), days);
        // Kept in step with m_shownTypes, as Update reads both lists with one index.
        m_shownCosts.push_back(static_cast<float>(cost.GetRaw()) / 1000.0f);
        row.Show();
        m_shownTypes.push_back(type);
    }
    // Rows this refresh did not fill must not keep live banners.
    for (size_t k = m_shownTypes.size(); k < m_rows.size(); ++k) m_rows[k]->Hide();
    FillBuildQueue(m_panel.GetIdler(), m_window, province);
}

void CBuildUnitRowsView::Update() {
    if (!m_province) return;
    const CCountry* owner = m_province->GetOwnerCountry();
    bool changed = false;
    for (size_t k = 0; k < m_shownTypes.size(); ++k) {
        const CSubUnitDefinition& type = *m_shownTypes[k];
        // Set again each time Update runs, because whether a type can be raised may change while
        // its cost does not.
        if (CButton* banner = Banner(k)) UpdateBanner(*banner, type);
        if (owner && CostMoved(m_shownCosts[k], owner->GetUnitCost(type.GetCategory(), false))) changed = true;
    }
    // The refresh waits until the loop is over, because it clears and refills the lists the loop
    // is walking.
    if (changed || BuildQueueChanged(m_window, m_province)) Refresh(m_province, nullptr);
}

void CBuildUnitRowsView::OnBack() { m_panel.CloseSubView(); }

void CBuildUnitRowsView::OnBuildUnit(CButton& banner) {
    if (!m_province) return;
    for (size_t k = 0; k < m_rows.size(); ++k) {
        // The banners share one observer, so the row is found by comparing button pointers.
        if (Banner(k) != &banner) continue;
        const CSubUnitDefinition* type = TypeOfRow(k);
        CSession* session = m_panel.GetIdler().GetSession();
        if (!type || !session) return;
        // The regiment's id is drawn after the unit's, as the command's
        // constructor draws them; only the ids travel.
        session->PostCommand(
            std::make_unique<CConstructUnitCommand>(m_panel.GetIdler().GetPlayerTag(), type, m_province->GetId(), -1));
        return;
    }
}

const CSubUnitDefinition* CBuildUnitRowsView::TypeOfRow(size_t row) const {
    // Clamping means a trailing row answers with the last shown type: with two types shown, rows 2
    // and 3 both give the type of row 1. Those rows are hidden, so use GetShownTypes to learn what
    // is really on display.
    if (m_shownTypes.empty()) return nullptr;
    return m_shownTypes[std::min(row, m_shownTypes.size() - 1)];
}

CButton* CBuildUnitRowsView::Banner(size_t row) const {
    return row < m_rows.size() ? m_rows[row]->GetButton("build_unit_banner") : nullptr;
}

// A missing province counts as occupied. Callers that test this first may therefore dereference
// m_province afterwards.
bool CBuildUnitRowsView::IsOccupied() const {
    return !m_province || m_province->GetControllerTag().GetIndex() != m_panel.GetIdler().GetPlayerTag().GetIndex();
}

// ---------------------------------------------------------------------------
// The regimental camp

CBuildArmyView::CBuildArmyView(CProvincePanel& panel, CFixedWindow* window)
    : CBuildUnitRowsView(panel, window, "unit") {}

void CBuildArmyView::GetTypes(const CProvince& province, std::vector<const CSubUnitDefinition*>& types) const {
    province.GetRecruitableLandTypes(types);
}

void CBuildArmyView::FillRow(CFixedWindow& row, const CSubUnitDefinition& type, int32_t cost, int32_t days) {
    // The raw thousandths become units with one decimal, so 10500 is written as 10.5.
    FillLandUnitRow(row, type, FloatToStringFixed(static_cast<float>(cost) / 1000.0f, 1), days);
}

// Reached from Update, which has already returned if there is no province. Here the player's
// country is asked, while the shipyard asks the province's owner.
void CBuildArmyView::UpdateBanner(CButton& banner, const CSubUnitDefinition& type) {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    if (player && player->CanBuildUnit(m_province->GetId(), type))
        banner.Enable();
    else
        banner.Disable();
}

// The first reason that applies wins, and the cost is the fallback when no other does. The
// occupation test has to stay first, since it also covers the null province that HasCombat would
// be called on.
std::string CBuildArmyView::DisabledReason(const CSubUnitDefinition& type) const {
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    if (IsOccupied() || !player) return UnitPageText("PROVINCE_OCCUPIED");
    if (player->GetManpower() < CFixedPoint(1000)) return UnitPageText("NOMANPOWER");
    // A battle disables the banners whatever the treasury holds.
    if (m_province->HasCombat()) return UnitPageText("RECRUIT_BATTLE");
    return CostText("AFFORD_REGIMENT", WholeUnits(player->GetUnitCost(type.GetCategory(), false)));
}

void CBuildArmyView::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    if (HeadingTooltip(m_window, widget, "FIREDESCR", "SHOCKDESCR", "MORALEDESCR", record)) return;
    static const SUnitValueTip values[] = {
        {"fire_offensive", "OFFENSEFIRE", "FIREDESCR", &CSubUnitDefinition::GetOffensiveFire},
        {"fire_defensive", "DEFENSEFIRE", "FIREDESCR", &CSubUnitDefinition::GetDefensiveFire},
        {"shock_offensive", "OFFENSESHOCK", "SHOCKDESCR", &CSubUnitDefinition::GetOffensiveShock},
        {"shock_defensive", "DEFENSESHOCK", "SHOCKDESCR", &CSubUnitDefinition::GetDefensiveShock},
        {"morale_offensive", "OFFENSEMORALE", "MORALEDESCR", &CSubUnitDefinition::GetOffensiveMorale},
        {"morale_defensive", "DEFENSEMORALE", "MORALEDESCR", &CSubUnitDefinition::GetDefensiveMorale},
    };
    const bool isBanner = WidgetTypeName(widget) == "build_unit_banner";
    for (size_t k = 0; k < m_rows.size(); ++k) {
        const CSubUnitDefinition* type = TypeOfRow(k);
        // No type at row 0 means nothing is shown, and the record stays empty.
        if (!type) return;
        CButton* banner = Banner(k);
        const bool disabled = banner && banner->GetState() == CButton::STATE_DISABLED;
        if (isBanner) {
            // Only the row owning this banner may answer; without the pointer test, row 0 would
            // answer for all of them.
            if (banner != &widget) continue;
            if (disabled) {
                record.header = DisabledReason(*type);
            } else {
                const CCountry* player = PlayerCountry(m_panel.GetIdler());
                record.header = UnitPageText("RECRUIT_REGIMENT");
                if (player && m_province) record.text = player->GetUnitBuildText(*type, m_province->GetId(), false);
            }
            return;
        }
        // Checked before the other row elements and regardless of the banner's state, so the value
        // icons explain themselves even when the type cannot be recruited.
        if (ValueTooltip(*m_rows[k], widget, *type, values, record)) return;
        if (IsRowWidget(k, widget, "icon_type")) {
            record.header = type->GetCategoryName();
            return;
        }
        if (IsRowWidget(k, widget, "unit_name")) {
            record.header = disabled ? DisabledReason(*type) : type->GetDescription();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The shipyard

CBuildNavyView::CBuildNavyView(CProvincePanel& panel, CFixedWindow* window)
    : CBuildUnitRowsView(panel, window, "naval_unit") {}

void CBuildNavyView::GetTypes(const CProvince& province, std::vector<const CSubUnitDefinition*>& types) const {
    province.GetRecruitableShipTypes(types);
}

void CBuildNavyView::FillRow(CFixedWindow& row, const CSubUnitDefinition& type, int32_t cost, int32_t days) {
    SetRowLabel(row, "unit_name", type.GetDisplayName());
    SetRowIcon(row, "icon_type", type.GetCategory() + 1);
    // Integer division sorts the values into steps, counted from layer 1: a hull size of 25 gives
    // layer 3, 45 cannons give layer 3 and a speed of 7 gives layer 4.
    SetRowIcon(row, "size_value", type.GetHullSize() / 10 + 1);
    SetRowIcon(row, "cannons_value", type.GetBaseCannons() / 20 + 1);
    SetRowIcon(row, "speed_value", type.GetSailSpeed() / 2 + 1);
    SetRowLabel(row, "unit_cost", FixedPointToStringFixed(CFixedPoint(cost), 1) + kCurrency);
    SetRowLabel(row, "unit_buildtime", DaysText(days));
}

void CBuildNavyView::UpdateBanner(CButton& banner, const CSubUnitDefinition& type) {
    const CCountry* owner = m_province->GetOwnerCountry();
    // The owner pays: its cost must stay strictly below its treasury.
    const bool usable = !IsOccupied() && owner && owner->GetUnitCost(type.GetCategory(), false) < owner->GetTreasury();
    if (!usable)
        banner.SetState(CButton::STATE_DISABLED);
    else if (banner.GetState() == CButton::STATE_DISABLED)
        banner.SetState(CButton::STATE_NORMAL);
}

void CBuildNavyView::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    if (HeadingTooltip(m_window, widget, "FIREDESCR", "FIRESHOCK", "FIREMORALE", record)) return;
    static const SUnitValueTip values[] = {
        {"size_value", "HULL", "HULLDESC", &CSubUnitDefinition::GetHullSize},
        {"cannons_value", "CANNON", "CANNONDESC", &CSubUnitDefinition::GetBaseCannons},
        {"speed_value", "SPEED", "SPEEDDESC", &CSubUnitDefinition::GetSailSpeed},
    };
    const CCountry* player = PlayerCountry(m_panel.GetIdler());
    // Gives 0 when there is no player country, so the texts below can still be built.
    const auto playerCost = [&](const CSubUnitDefinition& type) {
        return player ? WholeUnits(player->GetUnitCost(type.GetCategory(), false)) : 0;
    };
    const bool isBanner = WidgetTypeName(widget) == "build_unit_banner";
    for (size_t k = 0; k < m_rows.size(); ++k) {
        const CSubUnitDefinition* type = TypeOfRow(k);
        if (!type) return;
        CButton* banner = Banner(k);
        const bool disabled = banner && banner->GetState() == CButton::STATE_DISABLED;
        if (isBanner) {
            if (banner != &widget) continue;
            if (disabled) {
                record.header = IsOccupied() ? UnitPageText("PROVINCE_OCCUPIED") : CostText("AFFORD_SHIP_COST", playerCost(*type));
            } else {
                record.header = UnitPageText("RECRUIT_SHIP");
                if (player && m_province) record.text = player->GetUnitBuildText(*type, m_province->GetId(), false);
            }
            return;
        }
        if (ValueTooltip(*m_rows[k], widget, *type, values, record)) return;
        // The icon and the name share one tooltip here, while on the army page each has its own.
        if (IsRowWidget(k, widget, "icon_type") || IsRowWidget(k, widget, "unit_name")) {
            if (disabled)
                record.header = IsOccupied() ? UnitPageText("AFFORD_SHIP") : CostText("AFFORD_REGIMENT", playerCost(*type));
            else
                record.header = type->GetDisplayName() + " (" + type->GetCategoryName() + ")\n" + type->GetDescription();
            return;
        }
    }
}
