/*
 * Shows the panel's current province in a window of labels, icons and one order button, with
 * figures from the province and the player's country. Show stores a snapshot from Measure and then
 * calls Fill, which writes the widgets; Update takes a new snapshot and refills only when it
 * differs from the stored one. The button's state is set on both paths, since it depends on rules
 * the snapshot does not hold. A click reaches OnColonize through the glue member, which posts a
 * command to the session and leaves the province itself untouched. Tooltips are worked out on
 * request from the same country and province values.
 */
#include "provinceview/ColonyView.h"

#include <string>

#include "commands/ConstructionCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/ProvinceTexts.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/ViewHelpers.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/NativeType.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

const char* const kColonyTag = "colony_view";

// A value in thousandths as whole units, through a 32-bit float and cut
// toward zero.
int32_t ColonyWholeUnits(CFixedPoint value, float times = 1.0f) {
    // The factor is applied before the cut, so a chance of 0.357 (raw 357) with times 100 becomes
    // 35.7 and then 35. Cutting first would turn it into 0.
    const float units = static_cast<float>(static_cast<double>(value.GetRaw()) / 1000.0) * times;
    return static_cast<int32_t>(units);
}

}  // namespace

bool CColonyView::SShown::operator==(const SShown& other) const {
    // The sizes, chance and cost were cut to whole units by Measure, so a city size going from
    // 400.2 to 400.9 does not count as a change, while 400.9 to 401.0 does.
    return owner.GetIndex() == other.owner.GetIndex() && travelDays == other.travelDays && citySize == other.citySize &&
           chancePercent == other.chancePercent && nativeSize == other.nativeSize && cost == other.cost;
}

CColonyView::CColonyView(CProvincePanel& panel, CFixedWindow* window)
    : m_colonizeGlue(this, &CColonyView::OnColonize), m_panel(panel), m_window(window) {
    // A missing window is allowed: the view then has nothing to draw on, and the later methods
    // test m_window before they use it.
    if (!m_window) return;
    m_window->Hide();
    if (CButton* colonize = m_window->GetButton("colonize_button")) colonize->AddObserver(&m_colonizeGlue);
    m_window->SetTag(kColonyTag);
}

CColonyView::~CColonyView() {
    // The glue is a member and dies with this view, so the button must stop pointing at it. If the
    // GUI no longer holds the window, the button is not touched at all.
    if (!m_window || !m_panel.GetGui().Contains(m_window)) return;
    if (CButton* colonize = m_window->GetButton("colonize_button")) colonize->RemoveObserver(&m_colonizeGlue);
}

// Without a province the defaults come back. Without a player country the days, chance and cost
// stay 0, but the owner and the two sizes are still filled in.
CColonyView::SShown CColonyView::Measure() const {
    SShown shown;
    const CProvince* province = m_panel.GetProvince();
    if (!province) return shown;
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    const int32_t id = province->GetId();
    shown.owner = province->GetOwnerTag();
    shown.citySize = ColonyWholeUnits(province->GetCitySize());
    shown.nativeSize = ColonyWholeUnits(province->GetNativeSize());
    if (player) {
        shown.travelDays = player->GetColonistTravelTime(id);
        shown.chancePercent = ColonyWholeUnits(player->GetColonistChance(id), 100.0f);
        shown.cost = ColonyWholeUnits(player->GetColonizationCost(id));
    }
    return shown;
}

// Skips a label the window lacks, but uses m_window unchecked: Fill tests it before calling.
void CColonyView::SetText(const char* name, const std::string& text) const {
    if (CTextLabel* label = m_window->GetTextLabel(name)) label->SetText(text);
}

void CColonyView::Show() {
    // Stored before Fill, so the next Update compares with what was just shown and does not fill
    // again for nothing.
    m_shown = Measure();
    Fill();
}

bool CColonyView::IsVisible() const { return m_window && m_window->IsVisible(); }

void CColonyView::Hide() {
    if (m_window) m_window->Hide();
    m_isShown = false;
}

void CColonyView::Fill() {
    CProvince* province = m_panel.GetProvince();
    if (!m_window || !province) return;
    // Counted after the guard, so a call without a window or province does not raise it.
    ++m_fills;
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    const int32_t id = province->GetId();
    SetText("province_name", province->GetName());
    SetText("label_basetax_value", FixedPointToString(province->GetBaseTax()));
    SetText("label_colony_time_value",
            IntToString(player ? player->GetColonistTravelTime(id) : 0) + " " + ViewKey("DAYS"));
    SetText("label_colony_chance_value",
            IntToString(player ? ColonyWholeUnits(player->GetColonistChance(id), 100.0f) : 0) + " %");
    SetText("label_colony_cost_value", FixedPointToStringFixed(player ? player->GetColonizationCost(id) : CFixedPoint(), 1));
    // Native size is shown multiplied by 100: a stored 2.5 reads as 250.
    SetText("label_natives_value", FixedPointToStringFixed(FixedTimesFloat(province->GetNativeSize(), 100.0f), 0));
    SetText("label_natives_hostility_value", FloatToStringFixed(static_cast<float>(province->GetNativeHostileness()), 1));
    SetText("label_natives_ferocity_value", FloatToStringFixed(static_cast<float>(province->GetNativeFerocity()), 1));
    if (CButton* colonize = m_window->GetButton("colonize_button"))
        colonize->SetState(player && player->CanSendColonist(id) ? CButton::STATE_NORMAL : CButton::STATE_DISABLED);
    if (CIcon* natives = m_window->GetIcon("natives")) {
        // Both the template and its native type may be absent; layer 0 then stands in, as it does
        // for an invalid type.
        const CNativeType* type = province->GetTemplate() ? province->GetTemplate()->GetNativeType() : nullptr;
        natives->SetLayer(type && type->IsValid() ? type->GetIndex() : 0);
    }
    if (province->IsColony()) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "CVIEW_COLONY");
        // Integer division drops the fraction, matching the whole units Measure compares: raw
        // 345678 gives 345.
        text.AddString("SIZE", IntToString(static_cast<int32_t>(province->GetCitySize().GetRaw() / 1000)));
        SetText("label_colony", RenderProvinceText(text));
    } else {
        // Cleared so that the text of a colony shown earlier does not stay on the label.
        SetText("label_colony", std::string());
    }
    m_window->Show();
    m_isShown = true;
    m_window->SetTag(kColonyTag);
    // Set after the window is shown, because showing a window shows its parts too and would bring
    // back an icon hidden before.
    if (CIcon* sea = m_window->GetIcon("colony_sea")) {
        if (province->GetTemplate() && province->GetTemplate()->IsCoastal())
            sea->Show();
        else
            sea->Hide();
    }
    // Grown into a city: the panel shows it as one, once.
    if (!m_inReselect && province->IsCity()) {
        // SetProvince and Show may lead back into Fill. The flag makes such a nested call skip
        // this block, which would otherwise repeat without end while the province is a city.
        m_inReselect = true;
        m_panel.SetProvince(province);
        m_panel.Show();
        m_inReselect = false;
    }
}

void CColonyView::Update() {
    CProvince* province = m_panel.GetProvince();
    if (!province || !m_panel.IsOpen() || !m_window) return;
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    // Done before the snapshot test below, because whether a colonist can be sent may change while
    // all six compared values stay the same.
    if (CButton* colonize = m_window->GetButton("colonize_button")) {
        if (player && player->CanSendColonist(province->GetId()))
            colonize->Enable();
        else
            colonize->Disable();
    }
    const SShown now = Measure();
    if (now == m_shown) return;
    // Stored before the panel is called, so an Update reached from there would already find equal
    // values. Fill runs last because it shows the window again.
    m_shown = now;
    m_panel.ShowOverview();
    Fill();
}

void CColonyView::OnColonize() {
    const CProvince* province = m_panel.GetProvince();
    if (!province) return;
    if (CSession* session = m_panel.GetIdler().GetSession())
        session->PostCommand(std::make_unique<CSendColonistCommand>(m_panel.GetIdler().GetPlayerTag(), province->GetId()));
    // Disabled at once, without waiting for the command to take effect. The next Update that gets
    // past its guards sets the button from CanSendColonist again.
    if (CButton* colonize = m_window ? m_window->GetButton("colonize_button") : nullptr)
        colonize->SetState(CButton::STATE_DISABLED);
}

void CColonyView::GetTooltip(STooltipData& record, const CGuiObject& widget) const {
    // Cleared first, so a widget none of the branches knows, or a panel without a province, leaves
    // an empty tooltip.
    record = STooltipData();
    const CProvince* province = m_panel.GetProvince();
    if (!province) return;
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    const int32_t id = province->GetId();
    const std::string& type = ViewTypeName(widget);
    const CDefines* defines = GetDefines();
    // Both are references into the record, so the branches and the trimming at the end write
    // straight to it. They must be used after the reset above.
    std::string& text = record.header;
    std::string& detail = record.text;
    // Joins the country's modifier sources and then the province's own; without a player only the
    // province's lines remain. CFixedPoint takes thousandths, so 1000 is a factor of one.
    const auto sources = [&](int32_t countryEffect, int32_t provinceEffect) {
        std::string lines;
        if (player) lines += player->GetTotalModifier().GetSourcesText(countryEffect, CFixedPoint(1000));
        lines += province->GetModifiers().GetSourcesText(provinceEffect, CFixedPoint(1000));
        return lines;
    };
    if (type == "colonize_button") {
        text = player && !player->CanSendColonist(id) ? player->GetColonizeRefusal(id) : ViewKey("SENDCOLONIST");
    } else if (type == "label_basetax_value") {
        text = ViewKey("BASETAX");
    } else if (type == "label_colony_time_value") {
        TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "COLONYTIME");
        line.AddString("TIME", IntToString(player ? player->GetColonistTravelTime(id) : 0));
        text = RenderProvinceText(line);
    } else if (type == "label_colony_chance_value") {
        TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "COLONYCHANCE");
        line.AddString("CHANCE", IntToString(player ? ColonyWholeUnits(player->GetColonistChance(id), 100.0f) : 0));
        text = RenderProvinceText(line);
        // Turns a fraction into a percentage in thousandths: raw 200 (0.2) becomes 20000, shown as
        // 20. The product is formed in 64 bits, but it must fit 32 bits when cast back.
        const CFixedPoint base =
            defines ? CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(defines->GetEconomyValue(24).GetRaw()) * 100))
                    : CFixedPoint();
        detail = ViewKey("BASE") + ProvinceColour('Y') + FixedPointToStringFixed(base, 0) + "\n" +
                 sources(MODIFIER_COLONIST_PLACEMENT_CHANCE, MODIFIER_LOCAL_COLONIST_PLACEMENT_CHANCE);
    } else if (type == "label_colony_cost_value") {
        TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "COLONYCOST");
        const CFixedPoint cost = player ? player->GetColonizationCost(id) : CFixedPoint();
        line.AddString("COST", FloatToString(static_cast<float>(cost.GetRaw()) / 1000.0f));
        text = RenderProvinceText(line);
        detail = ViewKey("BASE") + " " + ProvinceColour('Y') +
                 FixedPointToStringFixed(defines ? defines->GetEconomyValue(21) : CFixedPoint(), 0) + "\n" +
                 sources(MODIFIER_COLONIST_COST, MODIFIER_LOCAL_COLONIST_COST);
    } else if (type == "label_natives_value") {
        TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "COLONYNATIVE");
        // Uses the same factor of 100 as the label, so raw 2500 gives 250 in both places.
        line.AddString("NUMBER", FloatToString(static_cast<float>(province->GetNativeSize().GetRaw()) / 1000.0f * 100.0f));
        text = RenderProvinceText(line);
    } else if (type == "label_natives_hostility_value") {
        text = ViewKey("COLONYNATIVEHOST");
    } else if (type == "label_natives_ferocity_value") {
        text = ViewKey("COLONYNATIVEFER");
    }
    text = TrimProvinceText(text);
    detail = TrimProvinceText(detail);
}
