#include "guicheck/GuiCheck.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <unordered_set>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "game/GameGraphicsFactory.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiTypeRegistry.h"
#include "gui/GuiWindowType.h"
#include "ingame/KT7DialogGuiType.h"
#include "mapview/KT7Graphics.h"

namespace {

struct SGuiCheckFinding {
    std::string file;
    int32_t line = 0;
    bool error = true;
    std::string text;
};

bool IsDialogGuiType(const CGuiType* type) { return dynamic_cast<const CKT7DialogGuiType*>(type) != nullptr; }
bool IsWindowGuiType(const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }
bool IsPositionGuiType(const CGuiType* type) { return dynamic_cast<const CGuiPositionType*>(type) != nullptr; }

// The types the game asks for by name, whatever the screens' files hold.
struct SHardWiredGuiType {
    const char* name;
    const char* keyword;
    bool (*isKind)(const CGuiType*);
};
const SHardWiredGuiType kHardWiredGuiTypes[] = {
    {"defaultTextBox", "textBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CTextBoxType*>(type) != nullptr; }},
    {"console_list", "listBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CListBoxType*>(type) != nullptr; }},
    {"console_edit", "editBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CEditBoxType*>(type) != nullptr; }},
    {"ConsoleText", "textBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CTextBoxType*>(type) != nullptr; }},
    {"rightClickMenu", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"right_click_entry", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"empty_right_click_entry", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"minimap_bg", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"minimap_pic", "iconType",
     [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    // The in-game screen's windows and texts.
    {"topbar", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"menubar", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"domesticpanel", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"menu", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"multi_unitpanel", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"diplomessageicons_window", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"endgame_dialog", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"waroverview_shieldItem", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"ToolTip", "textBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CTextBoxType*>(type) != nullptr; }},
    {"PauseText", "textBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CTextBoxType*>(type) != nullptr; }},
    {"PauseText_2", "textBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CTextBoxType*>(type) != nullptr; }},
    {"pause_bg", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    // The dialogs and message popups.
    {"DefaultDialog", "kt7dialogtype", IsDialogGuiType},
    {"DefaultConfirm", "kt7dialogtype", IsDialogGuiType},
    {"DefaultDiplomacyDialog", "kt7dialogtype", IsDialogGuiType},
    {"DefaultInfoDialog", "kt7dialogtype", IsDialogGuiType},
    {"DefaultPopup", "kt7dialogtype", IsDialogGuiType},
    {"EndOfLandCombatPopup", "kt7dialogtype", IsDialogGuiType},
    {"EndOfNavalCombatPopup", "kt7dialogtype", IsDialogGuiType},
    {"NewColonyDialog", "kt7dialogtype", IsDialogGuiType},
    {"EventWindow", "kt7dialogtype", IsDialogGuiType},
    {"MessageSettingWindow", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"capture_ship_entry", "windowType",
     [](const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }},
    {"MarketShield", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"EventOptionButton", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    // The message log's and settings' rows, the chat's entries and places.
    {"logtext", "windowType", IsWindowGuiType},
    {"message_entry", "windowType", IsWindowGuiType},
    {"player_entry", "windowType", IsWindowGuiType},
    {"short_player_entry", "windowType", IsWindowGuiType},
    {"chat_entry", "windowType", IsWindowGuiType},
    {"chat_shield_start", "positionType", IsPositionGuiType},
    {"chat_shield_offset", "positionType", IsPositionGuiType},
    {"chat_shield_offset_long", "positionType", IsPositionGuiType},
    // The top bar's alert row.
    {"alerticon_window", "windowType", IsWindowGuiType},
    {"alerticon_startposition", "positionType", IsPositionGuiType},
    {"alerticon_offset", "positionType", IsPositionGuiType},
    // The country panel's tab views and the unit entries' places.
    {"domesticpanel_overview", "windowType", IsWindowGuiType},
    {"domesticpanel_policies", "windowType", IsWindowGuiType},
    {"domesticpanel_economy", "windowType", IsWindowGuiType},
    {"domesticpanel_court", "windowType", IsWindowGuiType},
    {"domesticpanel_military", "windowType", IsWindowGuiType},
    {"domesticpanel_religion", "windowType", IsWindowGuiType},
    {"domesticpanel_leaders", "windowType", IsWindowGuiType},
    {"domesticpanel_missions", "windowType", IsWindowGuiType},
    {"unitlist_start", "positionType", IsPositionGuiType},
    {"unitlist_offset", "positionType", IsPositionGuiType},
    // The save panel's rows.
    {"save_game_entry", "windowType", IsWindowGuiType},
    // The province panel, its colonisation pane and the overview's shields,
    // modifier icons and their places.
    {"provincepanel", "windowType", IsWindowGuiType},
    {"colonize", "windowType", IsWindowGuiType},
    {"CoreShield", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"province_modifier", "iconType",
     [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"core_pos", "positionType", IsPositionGuiType},
    {"province_modifier_start", "positionType", IsPositionGuiType},
    {"province_modifier_offset", "positionType", IsPositionGuiType},
    // The decisions page's rows and the market's shields, merchants and
    // their places.
    {"province_decision_entry", "windowType", IsWindowGuiType},
    {"MarketShield", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"merchant_en_route", "iconType",
     [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"merchants_level_0", "positionType", IsPositionGuiType},
    {"merchant_en_route_start", "positionType", IsPositionGuiType},
    {"merchant_en_route_offset", "positionType", IsPositionGuiType},
    // The building pages' rows, queue rows, building buttons and places.
    {"unit", "windowType", IsWindowGuiType},
    {"naval_unit", "windowType", IsWindowGuiType},
    {"merc", "windowType", IsWindowGuiType},
    {"queue_entry", "windowType", IsWindowGuiType},
    {"queue_entry_merc", "windowType", IsWindowGuiType},
    {"build_building_button", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"building_overlay", "iconType",
     [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"build_unit", "positionType", IsPositionGuiType},
    {"build_unit_offset", "positionType", IsPositionGuiType},
    {"buildingbutton_row_1", "positionType", IsPositionGuiType},
    {"buildingbutton_row_2", "positionType", IsPositionGuiType},
    {"buildingbutton_row_3", "positionType", IsPositionGuiType},
    {"buildingbutton_horizontal_offset", "positionType", IsPositionGuiType},
    // The battle and siege windows, a battle's modifier boxes, ship rows and
    // line counters, and where its lines and boxes stand.
    {"siege", "windowType", IsWindowGuiType},
    {"combat", "windowType", IsWindowGuiType},
    {"combat_modifier", "windowType", IsWindowGuiType},
    {"ship_unit", "windowType", IsWindowGuiType},
    {"counter", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"counter_start", "positionType", IsPositionGuiType},
    {"counter_offset", "positionType", IsPositionGuiType},
    {"counter_start2", "positionType", IsPositionGuiType},
    {"counter_offset2", "positionType", IsPositionGuiType},
    {"modifier_start", "positionType", IsPositionGuiType},
    {"modifier_offset", "positionType", IsPositionGuiType},
    // The outliner, its configuration and their rows, and the list's foot.
    {"outliner", "windowType", IsWindowGuiType},
    {"outliner_configuration", "windowType", IsWindowGuiType},
    {"outliner_configuration_entry", "windowType", IsWindowGuiType},
    {"outliner_bottom", "iconType",
     [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"outliner_header_entry", "windowType", IsWindowGuiType},
    {"outliner_unit_entry", "windowType", IsWindowGuiType},
    // A selected unit's panel, the leader choice and its rows.
    {"unitpanel", "windowType", IsWindowGuiType},
    {"leader_selection_panel", "windowType", IsWindowGuiType},
    {"leader_entry", "windowType", IsWindowGuiType},
    {"outliner_province_entry", "windowType", IsWindowGuiType},
    {"outliner_siege_entry", "windowType", IsWindowGuiType},
    {"outliner_combat_entry", "windowType", IsWindowGuiType},
    {"outliner_buildarmy_entry", "windowType", IsWindowGuiType},
    {"outliner_buildnavy_entry", "windowType", IsWindowGuiType},
    {"outliner_buildcolony_entry", "windowType", IsWindowGuiType},
    {"outliner_standard_entry", "windowType", IsWindowGuiType},
    // The single unit's panel and its rows, the reorganise window and its
    // two kinds of row.
    {"single_unitpanel", "windowType", IsWindowGuiType},
    {"subunit_entry", "windowType", IsWindowGuiType},
    {"reorg_window", "windowType", IsWindowGuiType},
    {"reorg_entry", "windowType", IsWindowGuiType},
    {"reorg_entry_right", "windowType", IsWindowGuiType},
    // The pending-offer bar's icon and the gap between two icons.
    {"diplomessageicon_entry_window", "windowType", IsWindowGuiType},
    {"diplomessageicon_offset", "positionType", IsPositionGuiType},
};

// The elements the game looks up by name in the windows of those types (a
// popup goes on without a missing one, with an Error line).
struct SHardWiredElements {
    const char* window;
    std::vector<const char*> elements;
};

// A regiment row of the regiment and mercenary pages.
const std::vector<const char*> kUnitRowElements = {
    "build_unit_banner", "unit_name",       "icon_type",       "morale_offensive", "morale_defensive", "fire_offensive",
    "fire_defensive",    "shock_offensive", "shock_defensive", "unit_cost",        "unit_buildtime"};
// A regiment or ship of either side of the reorganise window.
const std::vector<const char*> kReorgRowElements = {"subunit_name",     "unit_type",           "subunit_type",
                                                    "subunit_strength", "band_reorg_regiment", "band_reorg_mercenary_regiment",
                                                    "transferbutton"};

const std::vector<const char*> kBattleElements = {
    "Line1", "AgreeButton", "DeclineButton", "CenterOK", "winORLose", "OurLeader", "EnemyLeader",
    "our_fire_value", "our_shock_value", "our_maneuver_value", "our_siege_value", "enemy_fire_value",
    "enemy_shock_value", "enemy_maneuver_value", "enemy_siege_value", "our_prestige", "our_tradition",
    "our_exhaustion", "enemy_prestige", "enemy_tradition", "enemy_exhaustion", "Our_unit_type_1_1_text",
    "Our_unit_type_2_1_text", "Our_unit_type_3_1_text", "Our_unit_type_1_2_text", "Our_unit_type_2_2_text",
    "Our_unit_type_3_2_text", "Our_unit_type_1_3_text", "Our_unit_type_2_3_text", "Our_unit_type_3_3_text",
    "Enemy_unit_type_1_1_text", "Enemy_unit_type_2_1_text", "Enemy_unit_type_3_1_text",
    "Enemy_unit_type_1_2_text", "Enemy_unit_type_2_2_text", "Enemy_unit_type_3_2_text",
    "Enemy_unit_type_1_3_text", "Enemy_unit_type_2_3_text", "Enemy_unit_type_3_3_text"};

std::vector<const char*> NavalElements() {
    std::vector<const char*> elements = kBattleElements;
    for (const char* name : {"Our_unit_type_1_4_text", "Our_unit_type_2_4_text", "Our_unit_type_3_4_text",
                             "captured_ships"})
        elements.push_back(name);
    return elements;
}

const SHardWiredElements kHardWiredElements[] = {
    {"DefaultDialog", {"Title", "Description", "AgreeButton", "DeclineButton"}},
    {"DefaultConfirm", {"Title", "Description", "AgreeButton", "DeclineButton"}},
    {"DefaultDiplomacyDialog",
     {"Title", "Description", "AgreeButton", "DeclineButton", "LeftShield", "RightShield", "chance_string"}},
    {"DefaultInfoDialog", {"Title", "Description", "AgreeButton"}},
    {"DefaultPopup",
     {"Header", "Line1", "Line2", "Line3", "Line4", "Line5", "Line6", "CenterOK", "AgreeButton", "DeclineButton",
      "LeftShield", "RightShield"}},
    {"EndOfLandCombatPopup", kBattleElements},
    {"EndOfNavalCombatPopup", NavalElements()},
    {"NewColonyDialog",
     {"Title", "GotoButton", "NewColSendButton", "Cost_Text_Value", "Days_Text_Value", "Chance_Text_Value", "failed",
      "infoWidow"}},
    {"capture_ship_entry", {"text"}},
    {"MessageSettingWindow",
     {"title_text", "log_button", "popup_button", "onmap_button", "pause_button", "ok_button", "cancel_button"}},
    {"EventWindow", {"Title", "Description"}},
    {"logtext", {"messagelogbutton"}},
    {"message_entry",
     {"text", "messageicon_log", "messageicon_dialog", "messageicon_map", "messageicon_pause", "message"}},
    {"player_entry", {"shield", "minishield_strikeout", "name"}},
    {"short_player_entry", {"shield", "minishield_strikeout"}},
    {"chat_entry", {"text", "text_shadow", "shield"}},
    {"topbar",
     {"DateText", "PlayerNationText", "player_shield", "text_gold", "text_manpower", "text_stability", "icon_stability",
      "text_prestige", "text_settlers", "icon_settler", "text_merchants", "icon_merchant", "text_missionaries",
      "icon_missionary", "text_spies", "icon_spy", "text_diplomats", "icon_diplomat", "speed_indicator",
      "button_speedup", "button_speeddown"}},
    {"alerticon_window", {"alerticon", "alerticon_banner"}},
    // The in-game screen's panels and bars.
    {"domesticpanel",
     {"tab_overview", "tab_policies", "tab_economy", "tab_court", "tab_military", "tab_religion", "tab_leaders",
      "tab_missions", "domestictext_menuname"}},
    {"menubar",
     {"chat_list", "menu_button", "mapmode_1", "mapmode_2", "mapmode_3", "mapmode_4", "mapmode_5", "mapmode_6",
      "mapmode_7", "mapmode_8", "mapmode_name", "zoom_in", "zoom_out", "hre_button", "vatican_button"}},
    {"menu", {"menu_panel", "menu_save", "menu_message_settings"}},
    {"multi_unitpanel", {"desc", "mergebutton", "reorganizebutton"}},
    {"save_game_entry", {"game"}},
    {"provincepanel",
     {"provincepanel_bg", "provincetext_provincename", "closebutton", "move_capital", "have_capital", "city_gfx_view",
      "province_info_window", "marketplace", "build_buildings", "regimental_camp", "mercenary_camp", "shipyard",
      "decisions_view", "diplomacy", "spies", "building_info_window"}},
    {"decisions_view", {"decisions_listbox", "back_button"}},
    {"province_decision_entry", {"name", "select_button", "info_icon"}},
    {"colonize",
     {"province_name", "label_basetax_value", "label_colony_time_value", "label_colony_chance_value",
      "label_colony_cost_value", "label_natives_value", "label_natives_hostility_value",
      "label_natives_ferocity_value", "label_colony", "colonize_button", "natives", "colony_sea"}},
    {"marketplace",
     {"totalvalueoftrade_value", "valueofourtrade_value", "merchant_cost", "merchant_successchance", "free_slots",
      "merchantsenroute_label", "send_merchant_button", "autosend_priorities", "Back_Button", "ledger_shortcut"}},
    {"unit", kUnitRowElements},
    {"merc", kUnitRowElements},
    {"naval_unit",
     {"build_unit_banner", "unit_name", "icon_type", "size_value", "cannons_value", "speed_value", "unit_cost",
      "unit_buildtime"}},
    {"queue_entry", {"qband_regiment", "unit_name", "icon_type", "subunit_date"}},
    {"queue_entry_merc", {"qband_regiment", "unit_name", "icon_type", "subunit_date"}},
    {"siege",
     {"label_siegename", "attacker_shield", "defender_shield", "attacker_attrition_value", "wall_size",
      "attacker_morale_text", "defender_morale_text", "attacker_morale", "defender_morale", "unit_type_1", "unit_type_2",
      "unit_type_3", "attacker_unit1_value", "attacker_unit2_value", "attacker_unit3_value", "garrison_value",
      "has_assault", "has_breach", "defender_status", "siege_town", "assault_button", "closebutton"}},
    {"combat",
     {"attacker", "defender", "naval", "combat_terrain1", "combat_terrain2", "combat_bg", "combat_naval_bg",
      "phase_name", "label_battlename", "combat_may_retreat", "closebutton"}},
    {"combat_modifier", {"modifier_icon", "modifier_value"}},
    {"ship_unit", {"ship_name", "ship_str", "navy_icon"}},
    {"outliner", {"outliner_list"}},
    {"outliner_configuration", {"outliner_configuration_list", "close_button"}},
    {"outliner_configuration_entry", {"outliner_checkbox", "outliner_list_text"}},
    {"outliner_header_entry", {"entry_text", "outliner_standard"}},
    {"outliner_unit_entry", {"entry_text", "info_text", "outliner_standard", "movment"}},
    {"unitpanel",
     {"unitname", "unit_type", "leader_types", "unitleader", "unitstrength", "unitattrition", "unit_morale",
      "unitlocation", "leader_button", "disbandbutton", "newunitbutton", "remove_unit_from_selection_button",
      "embarked_unit"}},
    {"leader_selection_panel", {"back_button", "noleader_button", "leaderlist"}},
    {"leader_entry",
     {"leader_types", "leader_name", "leader_fire", "leader_shock", "leader_siege", "leader_maneuever",
      "leader_button"}},
    {"outliner_province_entry", {"entry_text", "outliner_standard", "occupied", "siege"}},
    {"outliner_siege_entry", {"entry_text", "info_text", "outliner_standard", "siege_status"}},
    {"outliner_combat_entry", {"entry_text", "info_text", "outliner_standard"}},
    {"outliner_buildarmy_entry", {"entry_text", "info_text", "outliner_standard", "unit_type"}},
    {"outliner_buildnavy_entry", {"entry_text", "info_text", "outliner_standard", "unit_type"}},
    {"outliner_buildcolony_entry", {"entry_text", "info_text", "outliner_standard"}},
    {"outliner_standard_entry", {"entry_text", "info_text", "outliner_standard"}},
    {"single_unitpanel",
     {"subunitlist", "load_capacity", "attacknatives_button", "burncolony_button", "seizecolony_button",
      "scorch_button", "detach_siege_button", "detach_merc_button", "detach_blockade_button", "consolidate_button",
      "enable_patrol_button", "disable_patrol_button", "next_unit_button", "prev_unit_button"}},
    {"subunit_entry", {"subunit_name", "subunit_amount", "subunit_type", "icon_type", "band_mercenary_regiment"}},
    {"reorg_window", {"left_list", "right_list", "unitname_1", "unitname_2", "closebutton"}},
    {"reorg_entry", kReorgRowElements},
    {"reorg_entry_right", kReorgRowElements},
    // The pending-offer bar's icon.
    {"diplomessageicon_entry_window", {"diplomessageicon_button", "flag"}},
};

const char* GuiCheckKeyword(const CGuiType& type) {
    if (dynamic_cast<const CKT7DialogGuiType*>(&type)) return "kt7dialogtype";
    if (dynamic_cast<const CWindowType*>(&type)) return "windowType";
    if (dynamic_cast<const CGuiButtonType*>(&type)) return "guiButtonType";
    if (dynamic_cast<const C3dButtonType*>(&type)) return "3dButtonType";
    if (dynamic_cast<const CTextBoxType*>(&type)) return "textBoxType";
    if (dynamic_cast<const CInstantTextBoxType*>(&type)) return "instantTextBoxType";
    if (dynamic_cast<const CEditBoxType*>(&type)) return "editBoxType";
    if (dynamic_cast<const CScrollbarType*>(&type)) return "scrollbarType";
    if (const auto* group = dynamic_cast<const CGuiGroupType*>(&type))
        return group->GetKind() == CGuiGroupType::RADIO_BUTTONS ? "radioButtonGroupType" : "scrollbargroupType";
    if (dynamic_cast<const CListBoxType*>(&type)) return "listBoxType";
    if (dynamic_cast<const CIconType*>(&type)) return "iconType";
    if (dynamic_cast<const CGuiPositionType*>(&type)) return "positionType";
    if (dynamic_cast<const CGuiLayoutType*>(&type)) return "layout";
    if (dynamic_cast<const CDropDownMenuType*>(&type)) return "dropDownMenuType";
    if (dynamic_cast<const COverlappingElementsBoxType*>(&type)) return "OverlappingElementsBoxType";
    if (dynamic_cast<const C3dGuiElementType*>(&type)) return "threeDguiType";
    return "type";
}

// Hears the keys the element types pass over.
class CGuiCheckListener : public CGuiTypeListener {
public:
    explicit CGuiCheckListener(std::vector<SGuiCheckFinding>& findings) : m_findings(findings) {}
    void OnIgnoredKey(const std::string& file, int32_t line, const std::string& key) override {
        m_findings.push_back({file, line, false, "key \"" + key + "\" is not read by its type and is ignored"});
    }

private:
    std::vector<SGuiCheckFinding>& m_findings;
};

class CGuiChecker {
public:
    CGuiChecker(const CKT7Gui& gui, const CGraphics& graphics, std::vector<SGuiCheckFinding>& findings)
        : m_gui(gui), m_graphics(graphics), m_findings(findings) {}

    // Every type the registry made, nested ones too, in reading order.
    void CheckRegistry(const CGuiTypeRegistry& registry) {
        for (const auto& owned : registry.GetOwned()) CheckType(*owned, registry);
    }

private:
    void Report(const CGuiType& type, std::string text) {
        m_findings.push_back({type.GetFileName(), type.GetLine(), true, std::move(text)});
    }

    void CheckType(const CGuiType& type, const CGuiTypeRegistry& registry) {
        const std::string kind = GuiCheckKeyword(type);
        if (type.GetName().empty()) Report(type, "a " + kind + " without a name is never found");
        CheckSprites(type, kind);
        CheckFont(type, kind);
        // The 3D element names a parent no type carries, on purpose.
        if (!dynamic_cast<const C3dGuiElementType*>(&type)) CheckParent(type, registry, kind);
        if (const auto* window = dynamic_cast<const CWindowType*>(&type)) {
            if (!window->GetBackground().empty() && !FindWindowChild(*window, window->GetBackground()))
                Report(type, "background \"" + window->GetBackground() + "\" of " + kind + " \"" + type.GetName() +
                                 "\" is no child type");
            CheckRegistry(window->GetChildTypes());
        } else if (const auto* scrollbar = dynamic_cast<const CScrollbarType*>(&type)) {
            for (const std::string* part : {&scrollbar->GetSliderName(), &scrollbar->GetTrackName(),
                                            &scrollbar->GetLeftButtonName(), &scrollbar->GetRightButtonName()})
                if (!part->empty() && !FindScrollbarPart(*scrollbar, *part))
                    Report(type, "part \"" + *part + "\" of scrollbarType \"" + type.GetName() + "\" is no nested type");
            CheckRegistry(scrollbar->GetNestedTypes());
        } else if (const auto* group = dynamic_cast<const CGuiGroupType*>(&type)) {
            for (const std::string& member : group->GetMemberNames())
                if (!FindGroupMember(*group, member))
                    Report(type, "member \"" + member + "\" of " + kind + " \"" + type.GetName() + "\" is no nested type");
            CheckRegistry(group->GetNestedTypes());
        } else if (const auto* layout = dynamic_cast<const CGuiLayoutType*>(&type)) {
            CheckRegistry(layout->GetPositions());
        }
    }

    // The sprite types the element shows must be in the graphics' registry:
    // a widget of a name no .gfx file gives is made without its picture.
    void CheckSprites(const CGuiType& type, const std::string& kind) {
        std::vector<std::pair<const char*, const std::string*>> sprites;
        if (const auto* button = dynamic_cast<const CGuiButtonType*>(&type)) {
            sprites = {{"quadTextureSprite", &button->GetQuadTextureSprite()},
                       {"upSprite", &button->GetUpSprite()},
                       {"downSprite", &button->GetDownSprite()},
                       {"overSprite", &button->GetOverSprite()},
                       {"dissableSprite", &button->GetDisableSprite()}};
        } else if (const auto* icon = dynamic_cast<const CIconType*>(&type)) {
            // A 3D icon names a 3D object type.
            if (icon->Is2d()) sprites = {{"spriteType", &icon->GetSpriteName()}};
        } else if (const auto* window = dynamic_cast<const CWindowType*>(&type)) {
            sprites = {{"horizontalBorder", &window->GetHorizontalBorder()},
                       {"verticalBorder", &window->GetVerticalBorder()}};
        }
        for (const auto& [key, name] : sprites)
            if (!name->empty() && !m_graphics.Find2dObjectType(*name))
                Report(type, std::string(key) + " \"" + *name + "\" of " + kind + " \"" + type.GetName() +
                                 "\" is no sprite type");
    }

    // The font a button's caption or a text box is written in must be a font
    // of the .gfx files: a widget naming another draws no text.
    void CheckFont(const CGuiType& type, const std::string& kind) {
        const char* key = nullptr;
        const std::string* name = nullptr;
        if (const auto* button = dynamic_cast<const CGuiButtonType*>(&type)) {
            key = "buttonFont";
            name = &button->GetFontName();
        } else if (const auto* text = dynamic_cast<const CTextBoxType*>(&type)) {
            key = "font";
            name = &text->GetFontName();
        } else if (const auto* instant = dynamic_cast<const CInstantTextBoxType*>(&type)) {
            key = "font";
            name = &instant->GetFontName();
        } else if (const auto* edit = dynamic_cast<const CEditBoxType*>(&type)) {
            key = "font";
            name = &edit->GetFontName();
        }
        if (name && !name->empty() && !m_graphics.GetFont(*name))
            Report(type, std::string(key) + " \"" + *name + "\" of " + kind + " \"" + type.GetName() +
                             "\" is no font");
    }

    void CheckParent(const CGuiType& type, const CGuiTypeRegistry& registry, const std::string& kind) {
        const std::string& parentName = type.GetParentName();
        if (parentName.empty()) return;
        const CGuiType* parent = registry.Find(parentName);
        if (!parent) {
            Report(type, "parent \"" + parentName + "\" of " + kind + " \"" + type.GetName() + "\" is not registered");
            return;
        }
        if (GuiCheckKeyword(*parent) != kind && !(dynamic_cast<const CWindowType*>(parent) &&
                                                  dynamic_cast<const CWindowType*>(&type))) {
            Report(type, "parent \"" + parentName + "\" of " + kind + " \"" + type.GetName() + "\" is a " +
                             GuiCheckKeyword(*parent));
            return;
        }
        // On a cycle when the walk comes back to the type itself.
        std::unordered_set<const CGuiType*> seen{&type};
        for (const CGuiType* at = parent; at; at = registry.Find(at->GetParentName())) {
            if (at == &type) {
                Report(type, "parent chain of " + kind + " \"" + type.GetName() + "\" comes back to it");
                return;
            }
            if (!seen.insert(at).second || at->GetParentName().empty()) return;
        }
    }

    const CGuiType* FindWindowChild(const CWindowType& window, const std::string& name) const {
        if (const CGuiType* child = window.GetChildTypes().Find(name)) return child;
        if (const auto* parent = dynamic_cast<const CWindowType*>(m_gui.GetType(window.GetParentName())))
            return parent->GetChildTypes().Find(name);
        return nullptr;
    }
    const CGuiType* FindScrollbarPart(const CScrollbarType& scrollbar, const std::string& name) const {
        if (const CGuiType* part = scrollbar.GetNestedTypes().FindAs<CGuiButtonType>(name)) return part;
        if (const auto* parent = dynamic_cast<const CScrollbarType*>(m_gui.GetType(scrollbar.GetParentName())))
            return parent->GetNestedTypes().FindAs<CGuiButtonType>(name);
        return nullptr;
    }
    const CGuiType* FindGroupMember(const CGuiGroupType& group, const std::string& name) const {
        if (const CGuiType* member = group.GetNestedTypes().Find(name)) return member;
        if (const auto* parent = dynamic_cast<const CGuiGroupType*>(m_gui.GetType(group.GetParentName())))
            if (parent->GetKind() == group.GetKind()) return parent->GetNestedTypes().Find(name);
        return nullptr;
    }

    const CKT7Gui& m_gui;
    const CGraphics& m_graphics;
    std::vector<SGuiCheckFinding>& m_findings;
};

// The files of the paths with the extension: a file as given, a folder's
// files by lower-cased name.
std::vector<std::string> GatherGuiCheckFiles(const std::vector<std::string>& paths, const std::string& extension,
                                             std::ostream& err, bool& ok) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            std::vector<std::pair<std::string, std::string>> named;
            for (const auto& entry : fs::directory_iterator(path, error)) {
                if (!entry.is_regular_file(error)) continue;
                const std::string name = entry.path().filename().string();
                std::string lower = name;
                ToLower(lower);
                if (lower.size() > extension.size() && lower.ends_with(extension)) named.emplace_back(lower, name);
            }
            std::sort(named.begin(), named.end());
            for (const auto& [lower, name] : named) files.push_back((fs::path(path) / name).generic_string());
        } else if (fs::is_regular_file(path, error)) {
            std::string lower = path;
            ToLower(lower);
            if (lower.ends_with(extension)) files.push_back(path);
        } else if (extension == ".gui") {  // said once
            err << "guicheck: no such file or folder: " << path << "\n";
            ok = false;
        }
    }
    return files;
}

// Reads a file into the object; what the reader could not place are errors.
void ReadGuiCheckFile(CPersistent& object, const std::string& file, std::vector<SGuiCheckFinding>& findings) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(file), file);
    } catch (const CException& e) {
        findings.push_back({file, 0, true, "cannot be read: " + e.GetDescription()});
        return;
    }
    object.Read(*reader);
    for (const SReaderError& error : reader->GetErrors())
        findings.push_back({file, error.line, true, error.message + " \"" + error.token + "\""});
}

}  // namespace

int RunGuiCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    if (paths.empty()) {
        err << "usage: kt7data guicheck PATH...\n";
        return 2;
    }
    InitKeywordTable();
    bool ok = true;
    const std::vector<std::string> gfxFiles = GatherGuiCheckFiles(paths, ".gfx", err, ok);
    const std::vector<std::string> guiFiles = GatherGuiCheckFiles(paths, ".gui", err, ok);
    if (!ok) return 2;

    std::vector<SGuiCheckFinding> findings;
    SetGraphics(MakeKT7GraphicsFactory()->CreateGraphics());
    for (const std::string& file : gfxFiles) ReadGuiCheckFile(*GetGraphics(), file, findings);
    {
        CKT7Gui gui(GetGraphics(), nullptr);
        CGuiCheckListener listener(findings);
        SetGuiTypeListener(&listener);
        for (const std::string& file : guiFiles) ReadGuiCheckFile(gui, file, findings);
        SetGuiTypeListener(nullptr);
        gui.ResolveTypes();
        CGuiChecker(gui, *GetGraphics(), findings).CheckRegistry(gui.GetTypes());
        for (const SHardWiredGuiType& wired : kHardWiredGuiTypes)
            if (!wired.isKind(gui.GetType(wired.name)))
                findings.push_back({paths.front(), 0, true,
                                    std::string("no ") + wired.keyword + " \"" + wired.name +
                                        "\", which the game asks for by name"});
        for (const SHardWiredElements& wired : kHardWiredElements) {
            const auto* window = dynamic_cast<const CWindowType*>(gui.GetType(wired.window));
            if (!window) continue;
            const std::vector<std::string>& names = window->GetAllChildNames();
            for (const char* element : wired.elements)
                if (std::find(names.begin(), names.end(), element) == names.end())
                    findings.push_back({window->GetFileName(), window->GetLine(), true,
                                        std::string("the window type \"") + wired.window + "\" has no \"" +
                                            element + "\", which the game looks up in it"});
        }
    }
    SetGraphics(nullptr);

    int32_t errors = 0, warnings = 0;
    for (const SGuiCheckFinding& finding : findings) {
        out << finding.file << ":" << finding.line << ": " << (finding.error ? "error: " : "warning: ") << finding.text
            << "\n";
        ++(finding.error ? errors : warnings);
    }
    out << errors << " errors, " << warnings << " warnings\n";
    return errors ? 1 : 0;
}
