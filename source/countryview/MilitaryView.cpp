/*
 * Shows the player's armies and navies by category, the war exhaustion and both maintenance
 * sliders, and lets the player choose the preferred land unit types. Show fills the tab and ends
 * in Refresh, which updates what depends on the sliders or changes while the tab stands. A type
 * button swaps the tab's window for a separate choice window, filled anew each time; once the
 * country's preferred type differs from the one recorded in m_shownTypes, Refresh shows the tab
 * again. Slider moves stay local until CommitChanges posts them. Tooltip answers for both windows,
 * mostly by widget name.
 */
#include "countryview/MilitaryView.h"

#include <algorithm>
#include <memory>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "countryview/TabWidgets.h"
#include "countryview/UnitTypeSelect.h"
#include "countryview/ViewText.h"
#include "data/Keywords.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "military/Unit.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "session/Session.h"


namespace {

constexpr const char* kTabTag = "military_view";
constexpr const char* kSelectList = "domesticpanel_unit_select_list";

// The seven categories' widgets and keys, in category order.
struct SMilitaryCategory {
    const char* typeWidget;  // the land type button, the naval type label
    const char* count;
    // Its frame is set once, in the constructor, and it shares the banner's tooltip.
    const char* icon;
    const char* banner;
    // Localisation key of the category's name, used by the tooltips.
    const char* key;
};

// The index is the category number that the country and the unit types use, so entries cannot be
// reordered alone. The land categories must come first, because kLandCategories splits the table.
constexpr SMilitaryCategory kMilitaryCategories[CMilitaryView::kCategories] = {
    {"infantry_type_button", "infantry_count", "unit_type_infantry", "military_overview_banner_1", "INF"},
    {"cavalry_type_button", "cavalry_count", "unit_type_cavalry", "military_overview_banner_2", "CAV"},
    {"artillery_type_button", "artillery_count", "unit_type_artillery", "military_overview_banner_3", "ART"},
    {"ship1_type_label", "ship1_count", "unit_type_bigship", "military_overview_banner_4", "BIGSHIP"},
    {"ship2_type_label", "ship2_count", "unit_type_smallship", "military_overview_banner_5", "SMALLSHIP"},
    {"ship3_type_label", "ship3_count", "unit_type_galley", "military_overview_banner_6", "GALLEY"},
    {"ship4_type_label", "ship4_count", "unit_type_transport", "military_overview_banner_7", "TRANSPORT"},
};
// Categories 0 to 2 have a button that opens the choice; 3 to 6 only show their type in a label.
constexpr int32_t kLandCategories = 3;

// The land or naval side's widgets.
struct SMilitarySide {
    const char* caption;
    const char* morale;
    const char* total;
    const char* maximum;
    const char* slider;
    // Start of the names of the slider's own parts, by which Tooltip recognises them.
    const char* sliderPrefix;
    const char* cost;
    // In the order Show fills them: side caption, morale, total, maximum, maintenance.
    const char* labels[5];
};

constexpr SMilitarySide kLandSide = {
    "MVIEW_LAND", "domestic_military_morale_value", "domestic_military_total_value",
    "domestic_military_maximum_value", "land_slider", "landslider_", "domestic_military_maintenance_value",
    {"domestic_military_land_label", "domestic_military_morale_label", "domestic_military_total_label",
     "domestic_military_maximum_label", "domestic_military_maintenance"}};
constexpr SMilitarySide kNavalSide = {
    "MVIEW_NAVAL", "domestic_military_morale_value_naval", "domestic_military_total_value_naval",
    "domestic_military_maximum_value_naval", "naval_slider", "navalslider_",
    "domestic_military_maintenance_value_naval",
    {"domestic_military_land_label_naval", "domestic_military_morale_label_naval",
     "domestic_military_total_label_naval", "domestic_military_maximum_label_naval",
     "domestic_military_maintenance_naval"}};

const SMilitarySide& SideOf(bool naval) { return naval ? kNavalSide : kLandSide; }

// The regiments or ships of the category in every army and navy of the
// country, hired ones included.
int32_t CountCategory(const CCountry& country, int32_t category) {
    int32_t count = 0;
    for (const auto& unit : country.GetUnits())
        if (unit) count += unit->CountSubUnitsOfCategory(category);
    return count;
}

std::string TypeName(const CSubUnitDefinition* type) { return type ? type->GetDisplayName() : std::string(); }

// The widget under the mouse is a part of the scrollbar, not the scrollbar itself. With the prefix
// "landslider_" the track is "landslider_TrackButton".
bool IsSliderPart(const std::string& name, const char* prefix) {
    const std::string start(prefix);
    return name == start + "SliderButton" || name == start + "TrackButton" || name == start + "upButton";
}

}  // namespace

// One glue serves all three land buttons; OnTypeButton finds out which was clicked. The choice
// window is created only if the interface defines its type, so the rest of the class has to manage
// without it.
CMilitaryView::CMilitaryView(CInGameIdler& owner)
    : CCountryTab(owner),
      m_typeButtonGlue(this, &CMilitaryView::OnTypeButton),
      m_backButtonGlue(this, &CMilitaryView::OnBackButton) {
    CFixedWindow* window = CreateTabWindow("domesticpanel_military", kTabTag);
    for (int32_t category = 0; category < kCategories; ++category) {
        const SMilitaryCategory& widgets = kMilitaryCategories[category];
        if (category < kLandCategories)
            if (CButton* button = window ? window->GetButton(widgets.typeWidget) : nullptr)
                button->AddObserver(&m_typeButtonGlue);
        // Frames count from 1: category 0 takes frame 1 and category 6 takes frame 7.
        SetTabFrame(window, widgets.icon, category + 1);
    }
    CGui& gui = owner.GetGui();
    if (gui.GetType("domesticpanel_unit_select")) m_selectWindow = gui.CreateWindow("domesticpanel_unit_select", nullptr);
    if (m_selectWindow) {
        if (CButton* back = m_selectWindow->GetButton("back_button")) back->AddObserver(&m_backButtonGlue);
        m_selectWindow->Hide();
        // The choice is a window of its own, so it needs the tag too for its tooltips to reach
        // this tab.
        m_selectWindow->SetTag(kTabTag);
    }
    SetTabText(window, "war_exhaustion_label", "\xA7W" + ViewText("WAR_EXHUASTION_LABEL"));
}

// The choice window is not the tab's own window, so it is destroyed here, after its rows.
// GetSelectWindow skips a window the interface no longer holds.
CMilitaryView::~CMilitaryView() {
    if (CFixedWindow* select = GetSelectWindow()) {
        if (CListboxWidget* list = select->GetListbox(kSelectList)) list->DeleteAll();
        select->Destroy();
    }
}

// The interface may drop the window while the pointer remains. Contains comes first because it
// only compares the pointer, and IsRemoved may be called only on a window still held. Use this
// instead of m_selectWindow.
CFixedWindow* CMilitaryView::GetSelectWindow() const {
    const CGui& gui = GetOwner().GetGui();
    return m_selectWindow && gui.Contains(m_selectWindow) && !m_selectWindow->IsRemoved() ? m_selectWindow : nullptr;
}

CListboxWidget* CMilitaryView::GetSelectList() const {
    CFixedWindow* select = GetSelectWindow();
    return select ? select->GetListbox(kSelectList) : nullptr;
}

const CCountry* CMilitaryView::PlayerCountry() const {
    return HasCountryDatabase() ? GetCountryDatabase()->GetCountry(GetOwner().GetPlayerTag()) : nullptr;
}

int32_t CMilitaryView::MoraleFrame(CFixedPoint morale) {
    const float m = static_cast<float>(morale.GetRaw()) / 1000.0f;
    return std::min(6, static_cast<int32_t>(m * 0.85f));
}

// Returns the colour code put before the value: G at zero or below, Y up to a third of the
// maximum, R above it. With a maximum of 20 the limit is about 6.67, so 6 gives Y and 7 gives R.
// Exactly a third is still Y.
const char* CMilitaryView::WarExhaustionColour(CFixedPoint exhaustion, CFixedPoint maximum) {
    if (exhaustion <= CFixedPoint(0)) return "\xA7G";
    CFixedPoint third;
    FixedDivide(third, maximum, CFixedPoint(3000));
    return exhaustion > third ? "\xA7R" : "\xA7Y";
}

void CMilitaryView::Show() {
    // Shown already (re-shown): a slider the player moved since keeps its
    // setting; the others read the country again.
    const bool reshown = IsShown();
    // IsShown has to be read before this call, which shows the tab and would make every opening
    // look like a repeated one.
    CCountryTab::Show();
    const CCountry* country = PlayerCountry();
    CFixedWindow* window = GetWindow();
    if (country && window) {
        for (int32_t category = 0; category < kCategories; ++category) {
            const SMilitaryCategory& widgets = kMilitaryCategories[category];
            const std::string name = TypeName(country->GetPreferredUnitType(category));
            if (category < kLandCategories) {
                if (CButton* button = window->GetButton(widgets.typeWidget))
                    button->SetCaption(name, button->GetCaptionFont());
            } else {
                SetTabText(window, widgets.typeWidget, name);
            }
            SetTabText(window, widgets.count, IntToString(CountCategory(*country, category)));
            // Recorded before the Refresh at the end, which would otherwise see a changed type and
            // call Show again.
            m_shownTypes[static_cast<size_t>(category)] = country->GetPreferredUnitType(category);
        }
        for (bool naval : {false, true}) {
            const SMilitarySide& side = SideOf(naval);
            SetTabText(window, side.labels[0], ViewText(side.caption));
            SetTabText(window, side.labels[1], ViewText("MVIEW_MORALE"));
            SetTabText(window, side.labels[2], ViewText("MVIEW_TOTAL"));
            SetTabText(window, side.labels[3], ViewText("MVIEW_MAXIMUM"));
            SetTabText(window, side.labels[4], ViewText("MVIEW_MAINTENANCE"));
            FillSide(*country, naval, reshown);
        }
    }
    if (CFixedWindow* select = GetSelectWindow()) select->Hide();
    // Comes last because the maintenance costs are worked out from the slider positions that
    // FillSide has just set.
    Refresh();
}

// Writes one side's size, limit, slider and morale. Sizes and limits are cut to whole numbers, so
// a raw 12500 shows as 12.
void CMilitaryView::FillSide(const CCountry& country, bool naval, bool reshown) {
    CFixedWindow* window = GetWindow();
    const SMilitarySide& side = SideOf(naval);
    const CFixedPoint size = naval ? country.GetNavySize() : country.GetArmySize();
    const CFixedPoint limit = naval ? country.GetNavalForceLimit() : country.GetLandForceLimit();
    SetTabText(window, side.total, IntToString(size.GetRaw() / 1000));
    SetTabText(window, side.maximum, IntToString(limit.GetRaw() / 1000));
    // The slider's value when it was last set from the country, land at 0 and naval at 1. If the
    // slider now differs from it, the player has moved it.
    int32_t& shown = m_sliderShown[naval ? 1 : 0];
    CScrollbar* slider = window->GetScrollbar(side.slider);
    if (slider && (!reshown || slider->GetValue() == shown)) {
        const CFixedPoint setting = naval ? country.GetNavalMaintenance() : country.GetLandMaintenance();
        // The country keeps a fraction and the slider a percentage: a raw 500 is 0.5 and sets 50.
        slider->SetValue(static_cast<float>(setting.GetRaw()) / 1000.0f * 100.0f, false);
        // Read back from the slider, not computed, so that the later comparison uses the value the
        // slider really took.
        shown = slider->GetValue();
    }
    SetTabFrame(window, side.morale, MoraleFrame(naval ? country.GetNavalMorale() : country.GetLandMorale()));
}

void CMilitaryView::Hide() {
    CCountryTab::Hide();
    if (CFixedWindow* select = GetSelectWindow()) select->Hide();
}

// The slider's percentage as it stands, posted or not. Without a window or slider it is 0, which
// callers can't tell from a real 0.
float CMilitaryView::SliderValue(bool naval) const {
    CFixedWindow* window = GetWindow();
    const CScrollbar* slider = window ? window->GetScrollbar(SideOf(naval).slider) : nullptr;
    return slider ? slider->GetFloatValue() : 0.0f;
}

// Posts both settings in one command, land first, turned back into fractions: 75 becomes 0.75.
// Without the tab's window nothing is posted, since SliderValue would then give 0 for both sides.
void CMilitaryView::CommitChanges() {
    CSession* session = GetOwner().GetSession();
    if (!session || !GetWindow()) return;
    session->PostCommand(std::make_unique<CChangeMaintenanceCommand>(GetOwner().GetPlayerTag(),
                                                                     FixedFromFloat(SliderValue(false) * 0.01f),
                                                                     FixedFromFloat(SliderValue(true) * 0.01f)));
}

// Updates the exhaustion, the costs and the land buttons without touching the sliders, so a
// setting the player is still choosing survives.
void CMilitaryView::Refresh() {
    const CCountry* country = PlayerCountry();
    CFixedWindow* window = GetWindow();
    if (!country || !window) return;
    const CFixedPoint exhaustion = country->GetWarExhaustion();
    const CFixedPoint maximum = country->GetTotalModifier().GetValue(MODIFIER_MAX_WAR_EXHAUSTION);
    // An exhaustion of 3.5 with a maximum of 20 reads "3.50/20", the first number in its own
    // colour and the rest after the W code.
    SetTabText(window, "war_exhaustion_value",
             std::string(WarExhaustionColour(exhaustion, maximum)) + FixedPointToStringFixed(exhaustion, 2) + "\xA7W/" +
                 FixedPointToStringFixed(maximum, 0));
    for (bool naval : {true, false}) {
        // The cost follows the slider, not the country's present setting, so the player sees the
        // price before the order is posted.
        const CFixedPoint setting = FixedFromFloat(SliderValue(naval) * 0.01f);
        const CFixedPoint cost = naval ? country->GetNavalMaintenanceCost(setting) : country->GetLandMaintenanceCost(setting);
        SetTabText(window, SideOf(naval).cost, ViewDecimal(static_cast<float>(cost.GetRaw()) / 1000.0f, 1));
    }
    bool changed = false;
    for (int32_t category = 0; category < kCategories; ++category)
        changed |= country->GetPreferredUnitType(category) != m_shownTypes[static_cast<size_t>(category)];
    if (changed) {
        // A new preferred type (an executed choice): everything again, which
        // also closes the choice.
        if (IsShown()) Show();
        // Needed for a hidden tab, where Show does not run: without it the same change would be
        // found again at each refresh.
        for (int32_t category = 0; category < kCategories; ++category)
            m_shownTypes[static_cast<size_t>(category)] = country->GetPreferredUnitType(category);
    }
    for (int32_t category = 0; category < kLandCategories; ++category) {
        CButton* button = window->GetButton(kMilitaryCategories[category].typeWidget);
        const CSubUnitDefinition* type = m_shownTypes[static_cast<size_t>(category)];
        if (!button) continue;
        if (type && type->IsValid()) {
            // Enabled only out of the disabled state, so that a refresh does not disturb a button
            // in another state.
            if (button->GetState() == CButton::STATE_DISABLED) button->Enable();
        } else {
            button->Disable();
        }
    }
}

// Fills the choice with the types of the clicked button's category and puts it in place of the
// tab's window. The category is found by comparing button addresses; the glue is attached to the
// three land buttons only.
void CMilitaryView::OnTypeButton(CButton& button) {
    CFixedWindow* window = GetWindow();
    CFixedWindow* select = GetSelectWindow();
    const CCountry* country = PlayerCountry();
    if (!window || !select || !country) return;
    int32_t category = 0;
    for (int32_t c = 0; c < kLandCategories; ++c)
        if (window->GetButton(kMilitaryCategories[c].typeWidget) == &button) category = c;
    CListboxWidget* list = select->GetListbox(kSelectList);
    if (list) {
        // Rows of the previous choice may belong to another category, so the list is emptied
        // before it is filled.
        list->DeleteAll();
        // The newest enabled types first; of no unit group, or the country's.
        const auto& enabled = country->GetTechnology().GetEnabledUnits();
        for (auto it = enabled.rbegin(); it != enabled.rend(); ++it) {
            const CSubUnitDefinition* type = *it;
            if (!type || type->GetCategory() != category) continue;
            if (type->GetUnitType() != KW_NONE && type->GetUnitType() != country->GetUnitType()) continue;
            auto* row = new CSelectNewUnitType(GetOwner(), *type);
            // The rows' windows are not the choice's children: each takes
            // the tab's tag itself, so that its tooltips come to the tab.
            row->SetTag(kTabTag);
            list->AddRow(row, true);
        }
    }
    select->SetTag(kTabTag);
    window->Hide();
    select->Show();
    select->BringToTop();
}

// Swaps the windows back without posting anything or reading the country again, so moved sliders
// stay where they were.
void CMilitaryView::OnBackButton() {
    if (CFixedWindow* window = GetWindow()) window->Show();
    if (CFixedWindow* select = GetSelectWindow()) select->Hide();
}

// The base upkeep and the excess over the force limit come from the country alone; only the total
// depends on the slider. An excess of 0.25 is passed as the percentage 25.
std::string CMilitaryView::MaintenanceHeader(const CCountry& country, bool naval) const {
    const CFixedPoint level = FixedFromFloat(SliderValue(naval) / 100.0f);
    const CFixedPoint base = naval ? country.GetNavalUpkeep() : country.GetLandUpkeep();
    const CFixedPoint excess = naval ? country.GetNavalForceLimitExcess() : country.GetLandForceLimitExcess();
    const CFixedPoint total = naval ? country.GetNavalMaintenanceCost(level) : country.GetLandMaintenanceCost(level);
    return ViewText("MIL_VIEW_MAINT", {{"COST", FixedPointToStringFixed(base, 2)},
                                       {"EXTRACOST", FloatToStringFixed(static_cast<float>(excess.GetRaw()) / 1000.0f * 100.0f, 1)},
                                       {"TOTAL", FixedPointToStringFixed(total, 2)}});
}

std::string CMilitaryView::MaintenanceText(const CCountry& country, bool naval) const {
    const CFixedPoint level = FixedFromFloat(SliderValue(naval) / 100.0f);
    std::string text =
        naval ? country.GetNavalMaintenanceModifierText(level) : country.GetLandMaintenanceModifierText(level);
    // With no modifier text to show, a line for the side's morale at 0% stands in, so the
    // tooltip's text is not empty.
    if (text.empty()) text = ViewText(naval ? "NAVAL_MORALE" : "LAND_MORALE") + ":\xA7R 0%\xA7W";
    return text;
}

// Joins the effects of the present exhaustion, if there are any, with the sources that modify it.
// The second part is written even without effects.
std::string CMilitaryView::WarExhaustionHeader(const CCountry& country) const {
    std::string header;
    const std::string effects = country.GetWarExhaustionModifier().GetEffectsText();
    // A text of a single character counts as no effects, and the heading is left out with it.
    if (effects.size() > 1) header = ViewText("WARE_EFFECTS") + "\n" + effects + "\n";
    return header + ViewText("WE_MODIFIED_BY") + "\n" +
           country.GetTotalModifier().GetSourcesText(MODIFIER_WAR_EXHAUSTION, CFixedPoint(1000));
}

// Clears the record, then tries the categories, the exhaustion, both sides and last the rows of
// the choice. The first match fills the record and returns true; false means that no widget of
// this tab was recognised, or that there is no country.
bool CMilitaryView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    const CCountry* country = PlayerCountry();
    if (!country) return false;
    const std::string& name = widget.GetName();
    for (int32_t category = 0; category < kCategories; ++category) {
        const SMilitaryCategory& widgets = kMilitaryCategories[category];
        // Ship type labels explain the category like its icon and banner. The land type buttons
        // are kept out here, because they name the preferred type further down.
        const bool typeLabel = category >= kLandCategories && name == widgets.typeWidget;
        if (name == widgets.icon || name == widgets.banner || typeLabel) {
            record.header = ViewText(widgets.key);
            return true;
        }
        if (name == widgets.count) {
            record.header = ViewText("MIL_VIEW_NUMBER", {{"TYPE", ViewText(widgets.key)},
                                                         {"NO", IntToString(CountCategory(*country, category))}});
            return true;
        }
        if (category < kLandCategories && name == widgets.typeWidget) {
            // Without a preferred type, artillery and cavalry say what is lacking, while infantry
            // gets no header. The description below is set in each case.
            const std::string typeName = TypeName(country->GetPreferredUnitType(category));
            if (!typeName.empty())
                record.header = ViewText("MIL_VIEW_TYPE", {{"TYPE", typeName}});
            else if (category == 2)
                record.header = ViewText("NO_CANNON");
            else if (category == 1)
                record.header = ViewText("NO_HORSE");
            record.text = ViewText("MIL_VIEW_TYPE_DESCR");
            return true;
        }
    }
    if (name == "war_exhaustion_value" || name == "war_exhaustion_label") {
        record.header = WarExhaustionHeader(*country);
        return true;
    }
    for (bool naval : {false, true}) {
        const SMilitarySide& side = SideOf(naval);
        if (name == side.morale) {
            const CFixedPoint morale = naval ? country->GetNavalMorale() : country->GetLandMorale();
            record.header = ViewText(naval ? "MIL_VIEW_NAVAL" : "MIL_VIEW_LAND", {{"VALUE", FixedPointToString(morale)}}) +
                            "\n" + (naval ? country->GetNavalMoraleTooltip() : country->GetLandMoraleTooltip());
            record.text = ViewText("MIL_VIEW_LAND_DESCR");
            return true;
        }
        if (name == side.total) {
            const CFixedPoint size = naval ? country->GetNavySize() : country->GetArmySize();
            record.header = ViewText(naval ? "MIL_VIEW_NAVAL_TOTAL" : "MIL_VIEW_LAND_TOTAL", {{"NO", FixedPointToString(size)}});
            return true;
        }
        if (name == side.maximum) {
            const CFixedPoint limit = naval ? country->GetNavalForceLimit() : country->GetLandForceLimit();
            record.header =
                ViewText(naval ? "MIL_VIEW_NAVAL_SUPPORT" : "MIL_VIEW_LAND_SUPPORT", {{"NO", FixedPointToString(limit)}});
            record.text = naval ? country->GetNavalForceLimitTooltip() : country->GetLandForceLimitTooltip();
            return true;
        }
        // The cost and the slider's parts share one tooltip, worked out from the slider's
        // position, so it changes as the player drags.
        if (name == side.cost || IsSliderPart(name, side.sliderPrefix)) {
            record.header = MaintenanceHeader(*country, naval);
            record.text = MaintenanceText(*country, naval);
            return true;
        }
    }
    // The rows are asked themselves whether the widget is theirs, and the one that owns it writes
    // the whole record.
    if (CListboxWidget* list = GetSelectList())
        for (CStandardlistboxItem* row : list->GetRows())
            if (const auto* entry = dynamic_cast<const CSelectNewUnitType*>(row); entry && entry->OwnsWidget(widget)) {
                record = entry->GetTooltip(widget);
                return true;
            }
    return false;
}
