/*
 * Works out the tooltip of a widget, for the in-game screen and for the front end. In the game,
 * Build empties the record and hands it to RunChain, whose ordered tests on the widget's tag and
 * type name either settle it or leave it to BuildFurther. Place then turns the result into a
 * screen position, using what ScreenPositionOf found and the height of the view.
 * BuildFrontEndTooltip skips both chains but ends in the same two steps. Cases with nothing to
 * show leave the record untouched, so it must be emptied first.
 */
#include "outliner/TooltipBuilder.h"

#include <initializer_list>

#include "diplomacyview/DiploMessageHandler.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicalObject.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/GuiType.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/AlertManager.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameProvincePanel.h"
#include "map/ProvinceTexts.h"
#include "outliner/OutLiner.h"
#include "outliner/TooltipCases.h"
#include "outliner/ViewTooltips.h"
#include "text/TextFormat.h"

namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

// A view's record for one of its widgets.
void AskViewFor(STooltipData& record, const CInGameView* view, const CGuiObject& widget) {
    // The view fills a local record, so one that returns false can't leave a half-written answer
    // behind.
    STooltipData answer;
    if (view && view->GetTooltipFor(answer, widget)) record = answer;
}

// Null for any other kind of widget, which sends ScreenPositionOf to the widget's own position.
const C2dObject* PictureOf(const CGuiObject& widget) {
    if (const auto* button = dynamic_cast<const CButton*>(&widget)) return button->GetSprite();
    if (const auto* label = dynamic_cast<const CTextLabel*>(&widget)) return label->GetTextSprite();
    if (const auto* box = dynamic_cast<const CEditBox*>(&widget)) return box->GetTextSprite();
    return nullptr;
}

}  // namespace

const std::string& CTooltipBuilder::TypeNameOf(const CGuiObject& widget) {
    return widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
}

SGuiPoint CTooltipBuilder::ScreenPositionOf(const CGuiObject& widget) {
    if (const auto* window = dynamic_cast<const CFixedWindow*>(&widget)) return window->GetScreenPosition();
    const C2dObject* picture = PictureOf(widget);
    if (!picture) return widget.GetPosition();
    // Each parent's place adds to the picture's own (y grows upwards there).
    int32_t x = 0, y = 0;
    picture->GetScreenPosition(x, y);
    // The walk starts at the parent because x and y already hold the picture's own place. Row 3 of
    // each matrix carries the shift: from 10, 20 with parents at 100, -50 and 5, -8 the result is
    // 115, 78. Each shift loses its fraction before it is added, so two parents at 0.6 add
    // nothing.
    for (const CGraphicalObject* parent = picture->GetParent(); parent; parent = parent->GetParent()) {
        x += static_cast<int32_t>(parent->GetLocalMatrix().m[3][0]);
        y -= static_cast<int32_t>(parent->GetLocalMatrix().m[3][1]);
    }
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// The record comes in holding an offset from the widget and leaves holding a screen position. The
// limit is tested on the sum before the downward shift, so the case's own offset counts too: with
// a view height of 1000, a y of 800 becomes 864, while 801 stays and clears the flag.
void CTooltipBuilder::Place(STooltipData& record, SGuiPoint widgetAt, int32_t viewHeight) {
    record.x = static_cast<int16_t>(record.x + widgetAt.x);
    record.y = static_cast<int16_t>(record.y + widgetAt.y);
    if (static_cast<double>(record.y) > 0.8 * static_cast<double>(viewHeight))
        record.flag = false;
    else
        record.y = static_cast<int16_t>(record.y + kBelowWidget);
}

int32_t CTooltipBuilder::ViewHeight() const {
    // Without graphics the height stays 0, and Place then clears the flag for every y above 0.
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    return height;
}

void CTooltipBuilder::Build(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    m_last = &widget;
    bool placed = true;
    // True means that a test held, not that there is text: an empty answer still keeps
    // BuildFurther from running.
    if (!RunChain(record, widget, placed)) BuildFurther(record, widget);
    if (placed) Place(record, ScreenPositionOf(widget), ViewHeight());
}

// Order decides where a widget fits several tests, so moving one changes answers. A "closebutton"
// tagged "hre_window" gets the close text because its type is tested before that tag, but one
// tagged "outliner" is left to the outliner.
bool CTooltipBuilder::RunChain(STooltipData& record, const CGuiObject& widget, bool& placed) {
    const std::string& tag = widget.GetTag();
    const std::string& type = TypeNameOf(widget);
    // The message settings' rows explain their three icons.
    if (tag == "message_setting_item") {
        m_screen.GetMessageSettingTooltip(record, &widget);
        return true;
    }
    // War scores come with their view.
    if (type == "waroverview_value") return true;
    if (IsOneOf(type, {"leader_type", "leader_types"})) return BuildUnitTooltip(record, widget, type, m_screen);
    // The pending offers' bar and the outliner answer through their views.
    if (tag == "diplo_message") {
        if (const CDiploMessageHandler* icons = m_screen.GetOfferIcons()) record = icons->GetTooltip(widget);
        return true;
    }
    if (tag == "outliner") {
        AskViewFor(record, m_screen.GetOutliner(), widget);
        return true;
    }
    if (IsOneOf(type, {"icon_prestige", "icon_stability"})) return BuildCountryValueTooltip(record, type, m_screen);
    if (IsOneOf(type, {"closebutton", "remove_unit_from_selection_button"})) {
        record.header = RenderProvinceText(GetText(KT7_TEXT_LOCATION, "CLOSE"));
        return true;
    }
    // Without a battle window the record stays empty, and the chain ends.
    if (IsOneOf(tag, {"navy_option", "combat_view"})) {
        AskViewFor(record, m_screen.GetCombatView(), widget);
        return true;
    }
    // A chat player's shield: its record stands as it came.
    if (type == "shield" && tag == "chatplayer") {
        m_screen.GetChatShieldTooltip(record, widget);
        placed = false;
        return true;
    }
    if (tag == "hre_window") {
        AskViewFor(record, m_screen.GetEmpireView(), widget);
        return true;
    }
    if (tag == "papacy_window") {
        AskViewFor(record, m_screen.GetPapacyView(), widget);
        return true;
    }
    if (IsOneOf(tag, {"court_view", "country_overview", "religion_view", "policy_view", "military_view", "mission_view",
                      "rebel_view", "economy_view", "overview_temp_mod_box"}) ||
        IsOneOf(type, {"domesticpanel_slider_progress", "actual_slider", "ds_TrackButton", "ds_SliderButton",
                       "ds_downButton", "ds_upButton"})) {
        // The number from GetDomesticTab picks the tab that answers, not the widget's tag or type.
        STooltipData answer;
        if (const CCountryTab* tab = m_screen.GetCountryTab(m_screen.GetDomesticTab()); tab && tab->Tooltip(answer, widget))
            record = answer;
        return true;
    }
    if (tag == CAlertManager::kTooltipScope) {
        if (const CAlertManager* alerts = m_screen.GetAlertManager()) record = alerts->GetTooltip(&widget);
        return true;
    }
    // Country values of the top bar and the panels.
    if (IsOneOf(type, {"icon_manpower", "icon_gold", "icon_missionary", "icon_spy", "icon_diplomat", "icon_settler",
                       "icon_merchant", "overview_religion_icon", "domestic_military_morale_value",
                       "domestic_military_morale_value_naval"}))
        return BuildCountryValueTooltip(record, type, m_screen);
    // One panel answers for all four tags. Types such as "icon_gold" were caught above and never
    // reach it, whereas "label_reputation" under one of these tags does, its test coming later.
    if (IsOneOf(tag, {"province_view", "diplomacy_view", "colony_view", "spy_view"})) {
        if (CInGameProvincePanel* panel = m_screen.GetProvincePanel()) panel->GetWidgetTooltip(record, widget);
        return true;
    }
    // A unit panel's values, reputation and cultures, a leader's skills.
    if (IsOneOf(type, {"unitstrength", "unitattrition", "unitleader", "unit_morale"}))
        return BuildUnitTooltip(record, widget, type, m_screen);
    if (IsOneOf(type, {"domestictext_reputation", "label_reputation", "domestictext_culture"}))
        return BuildCountryValueTooltip(record, type, m_screen);
    if (IsOneOf(type, {"leader_maneuever", "leader_siege", "leader_fire", "leader_shock"}))
        return BuildUnitTooltip(record, widget, type, m_screen);
    // The leaders tab's buttons and traditions.
    if (BuildLeadersTabTooltip(record, type, m_screen)) return true;
    // The unit panels, battles and sieges, modifiers and event options, the
    // map, the ledger, an open peace view and the menu bar.
    return BuildViewTooltip(m_screen, record, widget);
}

// Replaces the whole record, so an offset or flag set by the further chain also reaches Place.
void CTooltipBuilder::BuildFurther(STooltipData& record, const CGuiObject& widget) {
    STooltipData further;
    BuildFurtherChainTooltip(further, widget, m_screen);
    further.header = TrimProvinceText(further.header);
    further.text = TrimProvinceText(further.text);
    record = further;
}

void BuildFrontEndTooltip(STooltipData& record, const CGuiObject& widget,
                          const std::function<void(STooltipData&)>& gameSetup, int32_t viewHeight) {
    record = STooltipData();
    if (widget.GetTag() == "gamesetup" && gameSetup) gameSetup(record);
    // The set-up screen's place is not kept: the widget's own stands.
    const SGuiPoint at = CTooltipBuilder::ScreenPositionOf(widget);
    // Place adds to what the record holds, so both must be zero for the widget's own position to
    // count alone.
    record.x = 0;
    record.y = 0;
    CTooltipBuilder::Place(record, at, viewHeight);
}
