/*
 * Loads a set of interface files the way a program start would, without opening a window on them,
 * and reports what would not work in them. RunGuiCheck reads the .gfx files into one graphics
 * object, then the .gui files into one CKT7Gui, because the later checks look sprites, fonts and
 * parent types up in what was read. CGuiChecker then walks the types made, and the tables of names
 * below are held against them. The stages share one vector of findings and append to it, so the
 * report comes out in the order the stages ran. The exit status depends on errors alone.
 */
#include "guicheck/GuiCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

// One line of the report. The reader, the listener, the type walk and the table checks all fill
// this same struct, mostly by brace initialisation, so the order of the fields is part of how it
// is used: file, line, error, text.
struct SGuiCheckFinding {
    // What the report line starts with. For a finding about a type it is the file the type was
    // read from; for a name that was not found at all it is one of the paths given on the command
    // line, since there is no file to blame.
    std::string file;
    // 0 stands for a finding with no place in a file: one that could not be opened, or a name that
    // no file defines.
    int32_t line = 0;
    // False makes a warning, which is printed and counted but leaves the exit status at 0. Only
    // CGuiCheckListener makes warnings; the other stages push errors.
    bool error = true;
    // The message alone. The file, the line and the word "error" or "warning" are put before it
    // when RunGuiCheck prints.
    std::string text;
};

// These tests take a null pointer too: dynamic_cast of null is null, so the answer is false.
// RunGuiCheck counts on that, as it passes the result of a lookup straight in and treats "not
// found" and "of another kind" alike.
bool IsDialogGuiType(const CGuiType* type) { return dynamic_cast<const CKT7DialogGuiType*>(type) != nullptr; }
// The cast also accepts classes derived from CWindowType, so this asks whether a type can be used
// as a window, not whether it was written with the keyword windowType.
bool IsWindowGuiType(const CGuiType* type) { return dynamic_cast<const CWindowType*>(type) != nullptr; }
bool IsPositionGuiType(const CGuiType* type) { return dynamic_cast<const CGuiPositionType*>(type) != nullptr; }
bool IsIconGuiType(const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }
bool IsGuiButtonGuiType(const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }

// The types the game asks for by name, whatever the screens' files hold.
struct SHardWiredGuiType {
    // The name handed to CGui::GetType, so the entry asks for a type at the top level and not for
    // a child of some window.
    const char* name;
    // Serves the message only and is never compared with the type found. It has to be kept in step
    // with isKind by hand, or the report would ask for one kind while the test looks for another.
    const char* keyword;
    // A plain function pointer, which a lambda converts to only as long as it captures nothing.
    // Whatever is put here must answer false for null, because a name that was not found arrives
    // as null.
    bool (*isKind)(const CGuiType*);
};
// The loop in RunGuiCheck takes the length from the array, so a new entry needs no count changed
// elsewhere. Entries are checked one by one in this order and nothing merges equal names: a name
// listed twice and not found is reported twice. An entry that gets a list in kHardWiredElements as
// well should stay here, since that table passes over a window it cannot find.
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
    // The military tab's choice of unit type and its rows.
    {"domesticpanel_unit_select", "windowType", IsWindowGuiType},
    {"domesticpanel_unit_selection_entry", "windowType", IsWindowGuiType},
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
    // The court tab's seats and candidates, its seats' places, and the
    // religion tab's decision rows.
    {"domesticpanel_greatmenentry", "windowType", IsWindowGuiType},
    {"domesticpanel_greatmen_selection_entry", "windowType", IsWindowGuiType},
    {"domestic_advisor_start", "positionType", IsPositionGuiType},
    {"domestic_advisor_offset", "positionType", IsPositionGuiType},
    {"religion_decision", "windowType", IsWindowGuiType},
    // The policies tab: its slots, sliders, markers, selections and places.
    {"idea_button", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"idea_selection_button", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"restriction_button", "guiButtonType",
     [](const CGuiType* type) { return dynamic_cast<const CGuiButtonType*>(type) != nullptr; }},
    {"domestic_policy_slider_window", "windowType", IsWindowGuiType},
    {"domesticpanel_idea_select", "windowType", IsWindowGuiType},
    {"domesticpanel_fog_select", "windowType", IsWindowGuiType},
    {"domesticpanel_fog_selection_entry", "windowType", IsWindowGuiType},
    {"idea_start", "positionType", IsPositionGuiType},
    {"idea_offset", "positionType", IsPositionGuiType},
    {"domestic_policy_slider_start", "positionType", IsPositionGuiType},
    {"domestic_policy_slider_offset", "positionType", IsPositionGuiType},
    {"idea_selection_start", "positionType", IsPositionGuiType},
    {"idea_selection_offset", "positionType", IsPositionGuiType},
    // The country panel's overview, leaders and mission rows.
    {"domestic_entry", "windowType", IsWindowGuiType},
    {"overview_tempmod_entry", "windowType", IsWindowGuiType},
    {"domesticpanel_vassal_selection_entry", "windowType", IsWindowGuiType},
    {"leader_list_entry", "windowType", IsWindowGuiType},
    {"domesticpanel_relation_entry", "windowType", IsWindowGuiType},
    {"country_decision_entry", "windowType", IsWindowGuiType},
    // The peace view's two windows and term rows, the empire's and the
    // papacy's windows.
    {"pre_peace_window", "windowType", IsWindowGuiType},
    {"peace_window", "windowType", IsWindowGuiType},
    {"secede_province_entry", "windowType", IsWindowGuiType},
    {"renounce_core_entry", "windowType", IsWindowGuiType},
    {"cancel_vassal_entry", "windowType", IsWindowGuiType},
    {"release_country_entry", "windowType", IsWindowGuiType},
    {"hre_window", "windowType", IsWindowGuiType},
    {"papacy_window", "windowType", IsWindowGuiType},
    {"cardinal_window", "windowType", IsWindowGuiType},
    {"member_shield", "guiButtonType", IsGuiButtonGuiType},
    {"elector_shield", "guiButtonType", IsGuiButtonGuiType},
    {"elector_vote_shield", "guiButtonType", IsGuiButtonGuiType},
    {"we_are_elector_button", "guiButtonType", IsGuiButtonGuiType},
    {"relation", "textBoxType", [](const CGuiType* type) { return dynamic_cast<const CTextBoxType*>(type) != nullptr; }},
    {"elector_shield_position", "positionType", IsPositionGuiType},
    {"elector_shield_offset", "positionType", IsPositionGuiType},
    {"elector_vote_position", "positionType", IsPositionGuiType},
    {"elector_relation_position", "positionType", IsPositionGuiType},
    {"we_are_elector_position", "positionType", IsPositionGuiType},
    {"member_shield_position", "positionType", IsPositionGuiType},
    {"member_shield_offset", "positionType", IsPositionGuiType},
    {"cardinal_shield_position", "positionType", IsPositionGuiType},
    {"cardinal_shield_offset", "positionType", IsPositionGuiType},
    // The diplomacy and spy panes' rows and idea icons, and the dialogs they
    // open.
    {"diploactionentry", "windowType", IsWindowGuiType},
    {"domestic_entry", "windowType", IsWindowGuiType},
    {"actionentry", "windowType", IsWindowGuiType},
    {"sell_province_entry", "windowType", IsWindowGuiType},
    {"ideas_small", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"foreign_idea_start", "positionType", IsPositionGuiType},
    {"foreign_idea_offset", "positionType", IsPositionGuiType},
    {"DefaultSpyDialog", "kt7dialogtype", IsDialogGuiType},
    {"OfferLoanDialog", "kt7dialogtype", IsDialogGuiType},
    {"WarSubsidyDialog", "kt7dialogtype", IsDialogGuiType},
    {"SellProvDialog", "kt7dialogtype", IsDialogGuiType},
    // The economy tab's budget slider rows and their places.
    {"domesticpanel_slider", "windowType", IsWindowGuiType},
    {"domestic_eco_slider_start", "positionType", IsPositionGuiType},
    {"domestic_eco_slider_offset", "positionType", IsPositionGuiType},
    // The pending-offer bar's icon and the gap between two icons.
    {"diplomessageicon_entry_window", "windowType", IsWindowGuiType},
    {"diplomessageicon_offset", "positionType", IsPositionGuiType},
    // The statistics ledger's window, its table's texts and scroll bar, and
    // the places its pages stand at.
    {"ledger", "windowType", IsWindowGuiType},
    {"TableHeaderText", "instantTextBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CInstantTextBoxType*>(type) != nullptr; }},
    {"TableItemText", "instantTextBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CInstantTextBoxType*>(type) != nullptr; }},
    {"standardlistbox_slider", "scrollbarType",
     [](const CGuiType* type) { return dynamic_cast<const CScrollbarType*>(type) != nullptr; }},
    {"ledger_UL", "positionType", IsPositionGuiType},
    {"ledger_LR", "positionType", IsPositionGuiType},
    {"pie_UL", "positionType", IsPositionGuiType},
    {"pie_LR", "positionType", IsPositionGuiType},
    // The ledger's relation marks: cell pictures and header icons by name.
    {"ledger_friendly_relations", "iconType", IsIconGuiType},
    {"ledger_friendly_relations_lesser", "iconType", IsIconGuiType},
    {"ledger_hostile_marker", "iconType", IsIconGuiType},
    {"ledger_CB_left", "iconType", IsIconGuiType},
    {"ledger_CB_right", "iconType", IsIconGuiType},
    {"ledger_Embargo_left", "iconType", IsIconGuiType},
    {"ledger_Embargo_right", "iconType", IsIconGuiType},
    {"ledger_truce", "iconType", IsIconGuiType},
    // The pie page's headings and legend lines.
    {"pie_heading", "instantTextBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CInstantTextBoxType*>(type) != nullptr; }},
    {"pie_text", "instantTextBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CInstantTextBoxType*>(type) != nullptr; }},
    // The ledger trade page's column heads and autosend priority marks.
    {"ledger_COT_autosend", "iconType", IsIconGuiType},
    {"ledger_COT_monopoly", "iconType", IsIconGuiType},
    {"ledger_COT_free_slot", "iconType", IsIconGuiType},
    {"ledger_COT_number_merchants", "iconType", IsIconGuiType},
    {"ledger_COT_placement_cost", "iconType", IsIconGuiType},
    {"ledger_COT_chance", "iconType", IsIconGuiType},
    {"ledger_COT_merchant_enroute", "iconType", IsIconGuiType},
    {"ledger_autosend_priorities_small_none", "iconType", IsIconGuiType},
    {"ledger_autosend_priorities_small_low", "iconType", IsIconGuiType},
    {"ledger_autosend_priorities_small_medium", "iconType", IsIconGuiType},
    {"ledger_autosend_priorities_small_high", "iconType", IsIconGuiType},
    // The ledger's building, decision and forces pages: the building
    // buttons with their overlay, the overview's and decisions' cells and
    // the regiments' column heads.
    {"ledger_build_building_button", "guiButtonType", IsGuiButtonGuiType},
    {"ledger_decision", "guiButtonType", IsGuiButtonGuiType},
    {"ledger_building_overlay", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_building", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_no_building", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_o-shock", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_d-shock", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_o-fire", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_d-fire", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_o-morale", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_d-morale", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    {"ledger_manuever", "iconType", [](const CGuiType* type) { return dynamic_cast<const CIconType*>(type) != nullptr; }},
    // The chronicle a finished game ends on, and its list's rows.
    {"back_end", "windowType", IsWindowGuiType},
    {"king_entry", "windowType", IsWindowGuiType},
    {"king_entry2", "windowType", IsWindowGuiType},
    {"king_entry_text", "windowType", IsWindowGuiType},
    // The front end's root window over the map.
    {"country_selection_panel", "windowType", IsWindowGuiType},
    // The settings screens and the credits.
    {"menu_settings", "windowType", IsWindowGuiType},
    {"menu_settings_ingame", "windowType", IsWindowGuiType},
    {"CreditsWindow", "windowType", IsWindowGuiType},
    {"CreditsText", "instantTextBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CInstantTextBoxType*>(type) != nullptr; }},
    {"CreditsTextBold", "instantTextBoxType",
     [](const CGuiType* type) { return dynamic_cast<const CInstantTextBoxType*>(type) != nullptr; }},
    // The game set-up screen: its window, a bookmark's row, the options, a
    // chat row, the shields and their places.
    {"lobby", "windowType", IsWindowGuiType},
    {"bookmark_entry", "windowType", IsWindowGuiType},
    {"option_window", "windowType", IsWindowGuiType},
    {"lobby_chat_text", "windowType", IsWindowGuiType},
    {"shield", "guiButtonType", IsGuiButtonGuiType},
    {"war_shield", "guiButtonType", IsGuiButtonGuiType},
    {"shield_position", "positionType", IsPositionGuiType},
    {"shield_offset", "positionType", IsPositionGuiType},
    {"warshield_offset", "positionType", IsPositionGuiType},
    {"warshield_position", "positionType", IsPositionGuiType},
    {"alliesshield_position", "positionType", IsPositionGuiType},
    // The meta-server screen: the login page, the lobby, its dialogs and
    // notices, the channel lobby, the chat and their rows.
    {"MetaseverMainLoginWindow", "windowType", IsWindowGuiType},
    {"MetaserverLoginWindow", "windowType", IsWindowGuiType},
    {"MetaseverMainWindow", "windowType", IsWindowGuiType},
    {"CreateMetaGameWindow", "windowType", IsWindowGuiType},
    {"JoinGamePassword", "windowType", IsWindowGuiType},
    {"ConnectionFailedWindow", "windowType", IsWindowGuiType},
    {"NetworkInfoWindow", "windowType", IsWindowGuiType},
    {"ChannelListActionWindow", "windowType", IsWindowGuiType},
    {"MetaserverChatWindow", "windowType", IsWindowGuiType},
    {"ChannelSelectionItem", "windowType", IsWindowGuiType},
    {"ChannelUserSelectionItem", "windowType", IsWindowGuiType},
    {"chat_message", "windowType", IsWindowGuiType},
    // A saved game's row of the set-up screen.
    {"savegameentry", "windowType", IsWindowGuiType},
    // The in-game lobby: its window, a player's row and a chat row.
    {"ingame_lobby_window", "windowType", IsWindowGuiType},
    {"ingame_multiplayer_entry", "windowType", IsWindowGuiType},
    {"ingame_lobby_chat_text", "windowType", IsWindowGuiType},
    // The meta-server lobby's open games and the selected game's info box.
    {"GameListActionWindow", "windowType", IsWindowGuiType},
    {"GamesInfowindow", "windowType", IsWindowGuiType},
};

// The elements the game looks up by name in the windows of those types (a
// popup goes on without a missing one, with an Error line).
struct SHardWiredElements {
    // Either the name of a top-level type or a path such as "lobby/bookmarks", which
    // FindHardWiredWindow follows from window to sub-window. The whole path is what the message
    // shows.
    const char* window;
    // Compared letter for letter, capitals included, with the window's child names. The pointers
    // are kept without a copy of the text, so the entries have to be string literals or something
    // else that lives as long as the program.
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

// Shared by the land and the naval battle popup. It has to stand before kHardWiredElements in this
// file: both are filled at program start, and objects of one source file are initialised in the
// order they are defined, so a list defined after the table would be copied while still unbuilt.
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

// Builds the naval popup's list from the shared battle list plus four names of its own. Being a
// function, it can be called in the middle of the table's initialiser; like that table it needs
// kBattleElements to be filled already.
std::vector<const char*> NavalElements() {
    // A copy, so that the names added below do not turn up in the land popup's list too.
    std::vector<const char*> elements = kBattleElements;
    // Only "our" side has the texts ending in _4 here; the enemy's stop at _3 in the shared list.
    for (const char* name : {"Our_unit_type_1_4_text", "Our_unit_type_2_4_text", "Our_unit_type_3_4_text",
                             "captured_ships"})
        elements.push_back(name);
    return elements;
}

// Held against the window types once all files are read. An entry whose window is not found, or is
// not a window, is skipped without a finding, so this table does not prove that a window exists;
// kHardWiredGuiTypes does that for the names it lists. The vectors above are copied into the
// entries, so they must be defined before it.
const SHardWiredElements kHardWiredElements[] = {
    {"DefaultDialog", {"Title", "Description", "AgreeButton", "DeclineButton"}},
    // The statistics ledger's named parts.
    {"ledger",
     {"header", "next_button", "previous_button", "close_button", "ledger_national_stastistics",
      "ledger_national_comparison", "ledger_economics", "ledger_military_statistics", "ledger_relations",
      "page_number", "ledger_overlay", "ledger_overlay_small", "textbox_autosend", "checkbox_autosend",
      "graph_background", "no_graph_data"}},
    // The graph pages' part of the ledger: its buttons, axis labels and the
    // legend's entry, and the entry's box and name.
    {"graph_background",
     {"prev_graph_button", "next_graph_button", "graph_label", "horizontal_2", "horizontal_3", "horizontal_4",
      "horizontal_5", "vertical_1", "vertical_2", "vertical_3", "vertical_4", "graph_entry"}},
    {"graph_entry", {"legend_label", "checkbox"}},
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
    // The military tab, its choice of unit type and the choice's rows.
    {"domesticpanel_military",
     {"infantry_type_button", "cavalry_type_button", "artillery_type_button", "ship1_type_label", "ship2_type_label",
      "ship3_type_label", "ship4_type_label", "infantry_count", "cavalry_count", "artillery_count", "ship1_count",
      "ship2_count", "ship3_count", "ship4_count", "unit_type_infantry", "unit_type_cavalry", "unit_type_artillery",
      "unit_type_bigship", "unit_type_smallship", "unit_type_galley", "unit_type_transport",
      "domestic_military_morale_value", "domestic_military_morale_value_naval", "domestic_military_total_value",
      "domestic_military_total_value_naval", "domestic_military_maximum_value", "domestic_military_maximum_value_naval",
      "land_slider", "naval_slider", "domestic_military_maintenance_value", "domestic_military_maintenance_value_naval",
      "war_exhaustion_label", "war_exhaustion_value"}},
    {"domesticpanel_unit_select", {"domesticpanel_unit_select_list", "back_button"}},
    {"domesticpanel_unit_selection_entry",
     {"name", "fire_offensive", "fire_defensive", "shock_offensive", "shock_defensive", "morale_offensive",
      "morale_defensive", "unit_selection_button"}},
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
    // The court and religion tabs.
    {"domesticpanel_court",
     {"domestictext_rulertitles", "domestictext_rulername", "domestictext_inaugurationyear", "administration_skill",
      "diplomatic_skill", "military_skill", "domesticpanel_court_select"}},
    {"domesticpanel_greatmenentry",
     {"greatmen_button", "domestictext_greatmen_name", "domestictext_greatmen_effect", "domestictext_greatmen_title",
      "domestictext_greatmen_value", "domestictext_greatmen_desc", "greatman_skill"}},
    {"domesticpanel_greatmen_selection_entry",
     {"name", "effect", "title", "value", "desc", "purchase", "purchase_cost", "greatmen_button",
      "great_men_exclusive_overlay", "greatman_skill"}},
    {"domesticpanel_religion",
     {"domestictext_ourreligion", "illustration_religion", "defender_of_the_faith_button", "decisions_listbox",
      "tolerance_window", "defender_window", "rebel_window", "label_tolerance"}},
    {"religion_decision", {"name", "select_button", "info_icon"}},
    // The policies tab's windows.
    {"domesticpanel_policies", {"FOG_button"}},
    {"domestic_policy_slider_window", {"policy_left", "policy_right", "policy_slider"}},
    {"domesticpanel_idea_select", {"back_button"}},
    {"domesticpanel_fog_select",
     {"back_button", "domesticpanel_fog_select_list", "domestictext_fog_selection_name_current",
      "domestictext_fog_selection_name_effect"}},
    {"domesticpanel_fog_selection_entry", {"gov_name", "circle_text", "effect", "fog_selection_button"}},
    // The country panel's overview, leaders and mission tabs and their rows.
    {"domesticpanel_overview",
     {"domestictext_typeofgov", "domestictext_ruler", "domestictext_culture", "domestictext_textlist",
      "overview_religion_icon", "domestictext_victorypoints", "domestictext_ranking", "domestictext_reputation",
      "label_reputation", "domestictext_relationlist", "sortby_nation_button", "sortby_relation_button",
      "vassalls_button", "shield_hre", "shield_vatican", "temp_mods_box", "domesticpanel_vassal_select"}},
    {"domesticpanel_vassal_select", {"domesticpanel_vassal_select_list", "back_button"}},
    {"domestic_entry", {"text"}},
    {"overview_tempmod_entry", {"strip_temp_mods"}},
    {"domesticpanel_vassal_selection_entry", {"name", "vassal_selection_button", "provinces"}},
    {"domesticpanel_leaders",
     {"landtradition_label", "navaltradition_label", "discipline_label", "landtradition_value",
      "navaltradition_value", "discipline_value", "button_recruit_general", "button_recruit_admiral",
      "button_recruit_explorer", "button_recruit_conquistador", "button_makerulergeneral", "leaderlist"}},
    {"leader_list_entry",
     {"leader_types", "leader_name", "leader_assignment", "leader_fire", "leader_shock", "leader_siege",
      "leader_maneuever", "maneuver_icon", "siege_icon", "fire_icon", "shock_icon"}},
    {"domesticpanel_missions", {"domestic_mission_window", "domestic_decisions_window"}},
    {"domestic_mission_window", {"mission_name", "mission_desc", "mission_effect", "cancel_mission", "mission_trigger"}},
    {"domestic_decisions_window", {"decisions_listbox"}},
    // The peace, empire and papacy views.
    {"pre_peace_window",
     {"player_shield", "opponent_shield", "desc", "warscore", "annex_button", "demand_button", "whitepeace_button",
      "offer_button", "cancel_button"}},
    {"peace_window",
     {"secede_provinces", "give_up_cores", "cancel_vassals", "release_nations", "send", "cancel", "reset_button",
      "inccash", "deccash", "force_vassal_checkbox", "force_religion_checkbox", "force_union_checkbox",
      "force_union_label", "cash", "offer_score", "warscore", "acceptance", "desc", "player_shield", "opponent_shield",
      "mapwidget_start", "peace_list", "peace_gfx_view"}},
    {"secede_province_entry", {"select", "text", "score"}},
    {"renounce_core_entry", {"select", "text", "score"}},
    {"cancel_vassal_entry", {"select", "text", "desc", "shield"}},
    {"release_country_entry", {"select", "text", "desc", "shield"}},
    {"hre_window", {"close_button", "dismantel_button", "emperor_shield", "emperor_label"}},
    {"papacy_window", {"close_button", "controller_shield", "crusade_target_shield", "curia_label"}},
    {"cardinal_window",
     {"cardinal_vote_shield", "bribe_button", "cardinal_title", "cardinal_name", "cardinal_location", "cardinal_chance",
      "cardinal_cost"}},
    // The diplomacy and spy panes, their rows and the dialogs they open.
    {"diplomacy",
     {"label_nation", "label_fog", "countryshield", "label_relation", "label_relation_value", "label_reputation",
      "label_trust", "religion_icon", "value_stability", "value_rank", "value_prestige", "label_ruler",
      "administration_stars", "diplomacy_stars", "warfare_stars", "label_culture", "advisor_1", "advisor_2",
      "advisor_3", "land_tech", "Naval_tech", "diploaction_list", "send_spy_button", "label_diplostatus_list",
      "toggle_diploview_button", "relation_list_window"}},
    {"relation_list_window", {"domestictext_relationlist", "sortby_nation_button", "sortby_relation_button"}},
    {"spies",
     {"back_button", "label_sendspyto", "countryshield", "value_our_spy_eff", "value_our_spy_def",
      "value_their_spy_eff", "value_their_spy_def", "label_our_spy_eff", "label_our_spy_def", "label_their_spy_eff",
      "label_their_spy_def", "spies_action_list"}},
    {"diploactionentry", {"button_diploaction"}},
    {"domestic_entry", {"text"}},
    {"actionentry", {"button_diploaction", "banner", "Cost", "Chance"}},
    {"sell_province_entry", {"sell_prov_button", "info_text"}},
    {"DefaultSpyDialog", {"Title", "Description", "AgreeButton", "DeclineButton", "LeftShield", "RightShield"}},
    {"OfferLoanDialog",
     {"money_slider", "money_value", "intrest_value", "duration_value", "decrease_intrest_button",
      "increase_intrest_button", "decrease_duration_button", "increase_duration_button", "chance_string",
      "AgreeButton", "DeclineButton", "LeftShield", "RightShield"}},
    {"WarSubsidyDialog",
     {"money_slider", "money_value", "duration_value", "decrease_duration_button", "increase_duration_button",
      "AgreeButton", "DeclineButton", "LeftShield", "RightShield"}},
    {"SellProvDialog",
     {"money_slider", "money_value", "info_text", "chance_string", "provincelist", "AgreeButton", "DeclineButton",
      "LeftShield", "RightShield"}},
    // The economy tab: its table, buttons and maintenance sliders; a budget
    // slider's row.
    {"domesticpanel_economy",
     {"button_take_loan", "button_raise_war_taxes", "colonial_slider", "missionary_slider",
      "domestic_colonial_maintenance", "domestic_missionary_maintenance", "domestic_colonial_maintenance_value",
      "domestic_missionary_maintenance_value", "domestictext_income", "domestictext_taxes", "domestictext_taxes_value",
      "domestictext_taxes_modifier", "domestictext_tariffs", "domestictext_tariffs_value",
      "domestictext_tariffs_modifier", "domestictext_goods", "domestictext_goods_value", "domestictext_goods_modifier",
      "domestictext_trading", "domestictext_trading_value", "domestictext_trading_modifier", "domestictext_mines",
      "domestictext_mines_value", "domestictext_subsidies", "domestictext_subsidies_value",
      "domestictext_incometotal_value", "domestictext_fixedexpense", "domestictext_advisorcost",
      "domestictext_advisorcost_value", "domestictext_militarymaintenance", "domestictext_militarymaintenance_value",
      "domestictext_colonialmaintenance", "domestictext_colonialmaintenance_value",
      "domestictext_missionarymaintenance", "domestictext_missionarymaintenance_value", "domestictext_interest",
      "domestictext_interest_value", "domestictext_investments", "domestictext_investments_value",
      "domestictext_expensetotal_value", "domestictext_balance", "domestictext_balance_value",
      "domestictext_inflation", "domestictext_inflation_value"}},
    {"domesticpanel_slider",
     {"title", "actual_slider", "value", "boost_button", "domesticpanel_slider_progress", "tech_circle",
      "current_tech_level"}},
    // The pending-offer bar's icon.
    {"diplomessageicon_entry_window", {"diplomessageicon_button", "flag"}},
    // The chronicle and its head and text rows.
    {"back_end",
     {"Exit", "Background", "player_shield", "player_shield_right", "country_value", "reputation_value",
      "prestige_value", "kings"}},
    {"king_entry", {"name", "Date", "EndDate"}},
    {"king_entry_text", {"text"}},
    // The front end's root window, its sub-windows and the main menu's
    // buttons (a sub-window as WINDOW/SUB).
    {"country_selection_panel",
     {"version_label", "mainmenu_panel", "multiplayer_menu", "multiplayer_connect_menu", "tutorial_panel"}},
    {"country_selection_panel/mainmenu_panel",
     {"settings_button", "single_player_button", "multi_player_button", "nudge_button", "credits_button",
      "tutorial_button", "exit_button"}},
    // The tutorial's chapter chooser.
    {"country_selection_panel/tutorial_panel",
     {"tutorial_button_1a", "tutorial_button_1b", "tutorial_button_1c", "tutorial_button_1d", "tutorial_button_2a",
      "tutorial_button_2b", "tutorial_button_2c", "tutorial_button_3a", "back_button"}},
    // The settings screens' tabs (a sub-window as WINDOW/SUB) and the credits.
    {"menu_settings",
     {"ApplyButton", "BackButton", "settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4",
      "menu_settings_GAME", "menu_settings_VIDEO", "menu_settings_AUDIO", "menu_settings_CONTROLS"}},
    {"menu_settings/menu_settings_GAME", {"decrease_autosave_button", "increase_autosave_button", "autosave_value"}},
    {"menu_settings/menu_settings_VIDEO",
     {"decrease_resolution_button", "increase_resolution_button", "resolution_value", "decrease_refreshrate_button",
      "increase_refreshrate_button", "refreshrate_value", "decrease_multisample_button", "increase_multisample_button",
      "multisample_value", "gamma_slider", "shadows_checkbox", "trees_checkbox", "water_checkbox", "onmap_checkbox"}},
    {"menu_settings/menu_settings_AUDIO", {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"}},
    {"menu_settings/menu_settings_CONTROLS", {"scrollspeed_slider", "zoomspeed_slider"}},
    {"menu_settings_ingame",
     {"ApplyButton", "BackButton", "settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4",
      "menu_settings_GAME", "menu_settings_VIDEO", "menu_settings_AUDIO", "menu_settings_CONTROLS"}},
    {"menu_settings_ingame/menu_settings_GAME", {"decrease_autosave_button", "increase_autosave_button", "autosave_value"}},
    {"menu_settings_ingame/menu_settings_VIDEO",
     {"decrease_resolution_button", "increase_resolution_button", "resolution_value", "decrease_refreshrate_button",
      "increase_refreshrate_button", "refreshrate_value", "decrease_multisample_button", "increase_multisample_button",
      "multisample_value", "gamma_slider", "shadows_checkbox", "trees_checkbox", "water_checkbox", "onmap_checkbox"}},
    {"menu_settings_ingame/menu_settings_AUDIO", {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"}},
    {"menu_settings_ingame/menu_settings_CONTROLS", {"scrollspeed_slider", "zoomspeed_slider"}},
    {"CreditsWindow", {"back_button"}},
    // The game set-up screen's window, its sub-windows and rows.
    {"lobby",
     {"back_button", "play_button", "option_button", "newgame_tab", "savedgame_tab", "lobby_chat_edit", "chatlog",
      "year_label", "scenario_description", "datewidget", "bookmarks", "save_games", "singleplayer", "no_player",
      "multiplayer"}},
    {"lobby/datewidget",
     {"year_up1", "year_down1", "year_up2", "year_down2", "year_up3", "year_down3", "month_up", "month_down", "day_up",
      "day_down", "year", "daymonth"}},
    {"lobby/bookmarks", {"bookmarks_list"}},
    {"lobby/singleplayer",
     {"player_shield", "selected_nation_label", "selected_fog", "selected_ruler", "selected_nation_status_label",
      "military_value", "economy_value", "diplomacy_value", "difficultybar", "religion_icon", "wars_label",
      "allies_label"}},
    {"lobby/multiplayer", {"checksum", "num_players", "multiplayer_list"}},
    {"bookmark_entry", {"title", "date", "bookmark"}},
    {"option_window", {"monarch_box", "monarch_prev", "monarch_next", "advisor_box", "advisor_prev", "advisor_next", "leader_box", "leader_prev", "leader_next", "colonist_box", "colonist_prev", "colonist_next", "merchant_box", "merchant_prev", "merchant_next", "missionarie_box", "missionarie_prev", "missionarie_next", "inflation_box", "inflation_prev", "inflation_next", "sizeofcolonist_box", "sizeofcolonist_prev", "sizeofcolonist_next", "difficulty_box", "difficulty_prev", "difficulty_next", "aiaggressiveness_box", "aiaggressiveness_prev", "aiaggressiveness_next", "spread1_box", "spread1_prev", "spread1_next", "spread2_box", "spread2_prev", "spread2_next", "spy_box", "spy_prev", "spy_next", "luck_box", "luck_prev", "luck_next", "monarch", "close_button", "cancel_button"}},
    {"lobby_chat_text", {"messagelogtext"}},
    // The multiplayer menu's windows and rows, and the lobby's player rows.
    {"country_selection_panel/multiplayer_menu", {"host", "join", "join_direct", "scan", "metaserver", "back", "playername", "games"}},
    {"country_selection_panel/multiplayer_connect_menu", {"info_list", "back"}},
    {"naming_window", {"Title", "edit", "ok_host_button", "back_button"}},
    {"local_game_entry", {"game"}},
    {"connection_log_text", {"text"}},
    {"multiplayer_entry", {"name", "player_shield", "save_progress"}},
    {"multiplayer_entry_server", {"name", "player_shield", "save_progress", "button_kick", "button_ban"}},
    // The saved-game tab's list and its rows.
    {"lobby/save_games", {"save_games_list"}},
    {"savegameentry", {"title", "date", "shield", "save_game"}},
    // The meta-server lobby's games, the create-game dialog and the password prompt.
    {"GameListActionWindow", {"ChannelListing", "RefreshButton", "JoinButton"}},
    {"GamesInfowindow", {"GameInfoBox"}},
    {"CreateMetaGameWindow", {"HostEditBox", "HostPassEditBox", "UsePasswordCheckBox", "StartGameButton", "BackButton"}},
    {"JoinGamePassword", {"HostEditBox", "JoinGameButton", "BackButton"}},
};

// The chronicle's backdrop of every graphical culture type: "BG_" and the
// type's display name, the default language's text of its name in the data
// folder's tables (the name itself where no table has it, as the game shows
// it). Nothing is asked of a folder without the type list beside it.
std::vector<std::string> ChronicleBackdropNames(const std::string& interfaceFolder) {
    namespace fs = std::filesystem;
    // Works on the text of the path alone. "mod/interface" gives "mod", and a bare "interface"
    // gives an empty path, so the lookups below start at the current directory. "mod/interface/"
    // gives "mod/interface", which is why the folder should be named without a closing separator.
    // For a path to a single file it is the file's own folder, where normally no type list is
    // found and so nothing is asked.
    const fs::path data = fs::path(interfaceFolder).parent_path();
    // A file that cannot be opened needs no test of its own: the first getline fails, no types are
    // gathered and the function returns an empty list. Binary mode leaves a carriage return at the
    // end of the lines on every platform, which the word splitting below drops as white space.
    std::ifstream list(data / "common" / "graphicalculturetype.txt", std::ios::binary);
    // In the order of the list file, which becomes the order of the names returned and so of the
    // findings.
    std::vector<std::string> types;
    for (std::string line; std::getline(list, line);) {
        // Cuts a comment off before the words are split. From "one two # three" only "one two " is
        // left, giving two types; a line that begins with # becomes empty and gives none.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        // A line may hold several types, and each word counts as one. Blank lines yield no word
        // and pass through.
        for (std::string word; words >> word;) types.push_back(word);
    }
    // From a type's internal name to its display text. A type with no entry here keeps its
    // internal name in the result.
    std::map<std::string, std::string> shown;
    // With the error code the iterator does not throw when there is no localisation folder but
    // compares equal to the end at once. The tables then stay empty and the types go by their own
    // names.
    std::error_code error;
    std::vector<fs::path> tables;
    // The extension is compared exactly, so a table has to end in lower-case .csv to be read.
    // Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(data / "localisation", error))
        if (entry.path().extension() == ".csv") tables.push_back(entry.path());
    // A directory lists its files in no promised order. As the first text found for a type wins
    // below, sorting is what makes the outcome the same on each run and each machine: a text in
    // a.csv beats one in b.csv.
    std::sort(tables.begin(), tables.end());
    for (const fs::path& table : tables) {
        std::ifstream file(table, std::ios::binary);
        for (std::string line; std::getline(file, line);) {
            // The first cell is the key and the second the text used here. "one;First;Second"
            // makes "First" the display name of the type "one"; further cells are not looked at.
            const std::vector<std::string> cells = SplitString(line, ';');
            // Lines without a separator, blank ones among them, have no text to offer, and the
            // test has to come before cells[1] is touched.
            if (cells.size() < 2) continue;
            // The count test keeps the first text met, so neither a later line nor a later table
            // replaces it. The key must equal the type's name exactly, capitals included.
            for (const std::string& type : types)
                if (cells[0] == type && !shown.count(type)) shown[type] = cells[1];
        }
    }
    std::vector<std::string> names;
    // A type "one" shown as "First" gives "BG_First", and without a text it gives "BG_one". The
    // brackets around the choice are needed, because + binds tighter than ?: and would otherwise
    // join "BG_" to the count.
    for (const std::string& type : types) names.push_back("BG_" + (shown.count(type) ? shown[type] : type));
    // Empty when there was no type list, so the caller's loop over the names then asks for
    // nothing.
    return names;
}

// The window type of a name, or WINDOW/SUB/... one of its sub-windows' types.
const CWindowType* FindHardWiredWindow(const CGui& gui, const std::string& path) {
    // npos for a plain name. substr(0, npos) below then takes the whole string and the loop is not
    // entered, so a name without a slash needs no branch of its own.
    size_t slash = path.find('/');
    // The first part is looked up at the top level. A name that is not found and a type that is no
    // window both come out of the cast as null.
    const auto* window = dynamic_cast<const CWindowType*>(gui.GetType(path.substr(0, slash)));
    // Goes one window deeper for each slash. For "a/b/c" the slash is at 1 and the next at 3, so
    // the part taken is one letter from position 2, "b"; then the slash is at 3 with none after it
    // and "c" is taken. The test of window comes first so that a failed step ends the walk and
    // null is returned.
    while (window && slash != std::string::npos) {
        const size_t next = path.find('/', slash + 1);
        // For the last part next is npos, and the length becomes a very large number, which substr
        // cuts to the end of the string. In "lobby/bookmarks" the slash is at 5, so the part
        // starts at 6 and is "bookmarks".
        window = window->GetChildTypes().FindAs<CWindowType>(path.substr(slash + 1, next - slash - 1));
        slash = next;
    }
    // Null means that some step of the path was not there; RunGuiCheck then leaves the entry's
    // elements unchecked.
    return window;
}

// Gives the keyword for a type object, for the messages and for CheckParent, which compares two
// types by these strings. The first cast that fits decides, so a class has to be tested before any
// class it derives from. A new element class needs a line here; without one it falls through to a
// base class's keyword or to the last line.
const char* GuiCheckKeyword(const CGuiType& type) {
    // Stands before the window test because a dialog that is also a CWindowType would otherwise be
    // reported as a windowType.
    if (dynamic_cast<const CKT7DialogGuiType*>(&type)) return "kt7dialogtype";
    if (dynamic_cast<const CWindowType*>(&type)) return "windowType";
    if (dynamic_cast<const CGuiButtonType*>(&type)) return "guiButtonType";
    if (dynamic_cast<const C3dButtonType*>(&type)) return "3dButtonType";
    if (dynamic_cast<const CTextBoxType*>(&type)) return "textBoxType";
    if (dynamic_cast<const CInstantTextBoxType*>(&type)) return "instantTextBoxType";
    if (dynamic_cast<const CEditBoxType*>(&type)) return "editBoxType";
    if (dynamic_cast<const CScrollbarType*>(&type)) return "scrollbarType";
    // One class serves two keywords, so the kind has to be asked for. Any kind other than
    // RADIO_BUTTONS is named as the scroll bar group.
    if (const auto* group = dynamic_cast<const CGuiGroupType*>(&type))
        return group->GetKind() == CGuiGroupType::RADIO_BUTTONS ? "radioButtonGroupType" : "scrollbargroupType";
    if (dynamic_cast<const CListBoxType*>(&type)) return "listBoxType";
    if (dynamic_cast<const CIconType*>(&type)) return "iconType";
    if (dynamic_cast<const CGuiPositionType*>(&type)) return "positionType";
    if (dynamic_cast<const CGuiLayoutType*>(&type)) return "layout";
    if (dynamic_cast<const CDropDownMenuType*>(&type)) return "dropDownMenuType";
    if (dynamic_cast<const COverlappingElementsBoxType*>(&type)) return "OverlappingElementsBoxType";
    if (dynamic_cast<const C3dGuiElementType*>(&type)) return "threeDguiType";
    // For a class no test above knows. Two such types get the same word, so CheckParent would take
    // them to be of one kind.
    return "type";
}

// Hears the keys the element types pass over.
class CGuiCheckListener : public CGuiTypeListener {
public:
    // Keeps only a reference, so the vector has to outlive the listener. In RunGuiCheck it is
    // declared in the outer scope and the listener in the inner one.
    explicit CGuiCheckListener(std::vector<SGuiCheckFinding>& findings) : m_findings(findings) {}
    // Called back while a .gui file is being read, between the two SetGuiTypeListener calls in
    // RunGuiCheck. File and line come from the caller, as no finished type is at hand at that
    // moment.
    void OnIgnoredKey(const std::string& file, int32_t line, const std::string& key) override {
        // The false makes it a warning: the element is still made, just without what the key was
        // meant to set. A misspelt key "foo" is reported as: key "foo" is not read by its type and
        // is ignored.
        m_findings.push_back({file, line, false, "key \"" + key + "\" is not read by its type and is ignored"});
    }

private:
    // The same vector the reader's errors go to, which keeps the messages about one file next to
    // each other.
    std::vector<SGuiCheckFinding>& m_findings;
};

// Checks types that have already been read against each other and against the graphics, and
// changes none of them. CheckRegistry and CheckType call each other: a type that holds other types
// hands its own registry back to CheckRegistry, so the walk goes as deep as the types are nested.
// It holds references only and is made for a single call, after reading is over.
class CGuiChecker {
public:
    // The gui is needed only to find parents at the top level, the graphics only to find sprites
    // and fonts. The findings are appended to, so what is in the vector already stays.
    CGuiChecker(const CKT7Gui& gui, const CGraphics& graphics, std::vector<SGuiCheckFinding>& findings)
        : m_gui(gui), m_graphics(graphics), m_findings(findings) {}

    // Every type the registry made, nested ones too, in reading order.
    void CheckRegistry(const CGuiTypeRegistry& registry) {
        // The registry goes along with the type, because CheckParent looks a parent up in the
        // registry the type itself belongs to. For a child of a window that is the window's own
        // registry.
        for (const auto& owned : registry.GetOwned()) CheckType(*owned, registry);
    }

private:
    // Takes the place from the type itself, so a finding about a nested type points at that type's
    // line and not at the window around it. What is reported through here is always an error. The
    // text comes by value so that the joined strings can be moved into the finding.
    void Report(const CGuiType& type, std::string text) {
        m_findings.push_back({type.GetFileName(), type.GetLine(), true, std::move(text)});
    }

    // Runs the checks that suit any type first, then those of its kind, then goes down into the
    // types it holds. A finding does not stop the rest, so one type can give several.
    void CheckType(const CGuiType& type, const CGuiTypeRegistry& registry) {
        // Worked out once and handed to the checks, so that all messages about this type call it
        // by the same keyword.
        const std::string kind = GuiCheckKeyword(type);
        // The type is still checked further, and messages after this one show its name as "". Its
        // file and line are what leads back to it.
        if (type.GetName().empty()) Report(type, "a " + kind + " without a name is never found");
        CheckSprites(type, kind);
        CheckFont(type, kind);
        // The 3D element names a parent no type carries, on purpose.
        if (!dynamic_cast<const C3dGuiElementType*>(&type)) CheckParent(type, registry, kind);
        // The casts form one else-if chain, so a type goes down a single branch. A type that holds
        // no others, such as an icon or a button, matches none and is finished here.
        if (const auto* window = dynamic_cast<const CWindowType*>(&type)) {
            // An empty background means that none was asked for. Otherwise it is the name of a
            // child element and not of a sprite, which is why it is looked up among the window's
            // children here and not in CheckSprites.
            if (!window->GetBackground().empty() && !FindWindowChild(*window, window->GetBackground()))
                Report(type, "background \"" + window->GetBackground() + "\" of " + kind + " \"" + type.GetName() +
                                 "\" is no child type");
            // The children get the same checks with the window's registry in place of the outer
            // one, so a child's parent is asked for there and not at the top level.
            CheckRegistry(window->GetChildTypes());
        } else if (const auto* scrollbar = dynamic_cast<const CScrollbarType*>(&type)) {
            // The addresses of the four names are gathered, which avoids copying them; this relies
            // on the getters returning references into the type. An empty name is a part the file
            // does not give and is passed over. FindScrollbarPart accepts buttons only, so a
            // nested type of another kind with the right name is reported as well.
            for (const std::string* part : {&scrollbar->GetSliderName(), &scrollbar->GetTrackName(),
                                            &scrollbar->GetLeftButtonName(), &scrollbar->GetRightButtonName()})
                if (!part->empty() && !FindScrollbarPart(*scrollbar, *part))
                    Report(type, "part \"" + *part + "\" of scrollbarType \"" + type.GetName() + "\" is no nested type");
            // The nested buttons are types in their own right: their sprites, fonts and parents
            // are checked by the same walk.
            CheckRegistry(scrollbar->GetNestedTypes());
        } else if (const auto* group = dynamic_cast<const CGuiGroupType*>(&type)) {
            // Members are listed by name beside the nested types, so a name can be left with no
            // type behind it. Each such name gives its own finding.
            for (const std::string& member : group->GetMemberNames())
                if (!FindGroupMember(*group, member))
                    Report(type, "member \"" + member + "\" of " + kind + " \"" + type.GetName() + "\" is no nested type");
            // Checks the nested types themselves, whether or not the member list names them.
            CheckRegistry(group->GetNestedTypes());
        } else if (const auto* layout = dynamic_cast<const CGuiLayoutType*>(&type)) {
            // A layout has nothing more of its own to look at here; the positions it holds go
            // through the general checks.
            CheckRegistry(layout->GetPositions());
        }
    }

    // The sprite types the element shows must be in the graphics' registry:
    // a widget of a name no .gfx file gives is made without its picture.
    void CheckSprites(const CGuiType& type, const std::string& kind) {
        // Pairs of the key as written in the .gui file and the name it was given. The key goes
        // into the message so that the reader knows which entry of the element to mend. The names
        // are pointers into the type, which outlives this call.
        std::vector<std::pair<const char*, const std::string*>> sprites;
        // Each branch gathers names and the one loop at the end tests them. A kind without sprites
        // leaves the list empty and the loop does nothing, so a further kind needs only another
        // branch.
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
            // Only the borders are sprite names in a window. Its background is a child's name and
            // is tested in CheckType.
            sprites = {{"horizontalBorder", &window->GetHorizontalBorder()},
                       {"verticalBorder", &window->GetVerticalBorder()}};
        }
        // An empty name is a key the file does not set, which is no error. Names are tested one by
        // one, so a button with two unknown sprites gives two findings, such as: upSprite "GFX_a"
        // of guiButtonType "ok" is no sprite type. The .gfx files have to be read before this, or
        // each name that is set would be reported.
        for (const auto& [key, name] : sprites)
            if (!name->empty() && !m_graphics.Find2dObjectType(*name))
                Report(type, std::string(key) + " \"" + *name + "\" of " + kind + " \"" + type.GetName() +
                                 "\" is no sprite type");
    }

    // The font a button's caption or a text box is written in must be a font
    // of the .gfx files: a widget naming another draws no text.
    void CheckFont(const CGuiType& type, const std::string& kind) {
        // Key and name are set together in each branch or not at all. The test of name at the end
        // therefore also guards the use of key, as a std::string must not be made from a null
        // pointer.
        const char* key = nullptr;
        const std::string* name = nullptr;
        if (const auto* button = dynamic_cast<const CGuiButtonType*>(&type)) {
            // A button writes its font under another key than the text types do, and the message
            // has to show the key that stands in the file.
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
        // The tests run from left to right: kinds without a font stop at the null, elements that
        // name no font stop at the empty string, and only then are the graphics asked.
        if (name && !name->empty() && !m_graphics.GetFont(*name))
            Report(type, std::string(key) + " \"" + *name + "\" of " + kind + " \"" + type.GetName() +
                             "\" is no font");
    }

    // Looks for three faults in turn: a parent that is not there, one of another kind, and a chain
    // of parents that runs in a circle. Each returns as soon as it is found, so a type gets at
    // most one finding from here.
    void CheckParent(const CGuiType& type, const CGuiTypeRegistry& registry, const std::string& kind) {
        const std::string& parentName = type.GetParentName();
        // No parent named is the usual case and nothing to check.
        if (parentName.empty()) return;
        // Asks the registry the type stands in, the one CheckRegistry is walking, so the answer
        // for a nested type depends on its neighbours.
        const CGuiType* parent = registry.Find(parentName);
        if (!parent) {
            Report(type, "parent \"" + parentName + "\" of " + kind + " \"" + type.GetName() + "\" is not registered");
            return;
        }
        // Two types fit when their keywords are equal. Windows are the exception: a dialog may
        // have a plain window as its parent or the other way round, as long as both are
        // CWindowType, although the keywords differ. The two kinds of group share a class but not
        // a keyword, so one cannot be the parent of the other.
        if (GuiCheckKeyword(*parent) != kind && !(dynamic_cast<const CWindowType*>(parent) &&
                                                  dynamic_cast<const CWindowType*>(&type))) {
            // Names both kinds, so the line reads for example: parent "a" of iconType "b" is a
            // windowType.
            Report(type, "parent \"" + parentName + "\" of " + kind + " \"" + type.GetName() + "\" is a " +
                             GuiCheckKeyword(*parent));
            return;
        }
        // On a cycle when the walk comes back to the type itself.
        std::unordered_set<const CGuiType*> seen{&type};
        // Follows the parents upwards by name. With A naming B and B naming A, a check of A looks
        // at B first, then at A again, and reports; a check of B does the same, so both types on
        // the circle are named. A type that is its own parent is caught at the first step. When a
        // name further up is not found, the walk ends quietly, since the type holding that name is
        // reported on its own turn.
        for (const CGuiType* at = parent; at; at = registry.Find(at->GetParentName())) {
            // Compares addresses, not names, so only the very type being checked counts.
            if (at == &type) {
                Report(type, "parent chain of " + kind + " \"" + type.GetName() + "\" comes back to it");
                return;
            }
            // Two ways to end without a finding. An empty parent name is the top of the chain. A
            // type met a second time means that the chain runs into a circle this type is not part
            // of: with C naming A, and A and B naming each other, the check of C sees A, B and A
            // again. Without the set that walk would never end. A and B report the circle
            // themselves.
            if (!seen.insert(at).second || at->GetParentName().empty()) return;
        }
    }

    // The window's own children come first and hide those of its parent with the same name. The
    // search goes one level up and no further, and null is what makes CheckType report the
    // background.
    const CGuiType* FindWindowChild(const CWindowType& window, const std::string& name) const {
        if (const CGuiType* child = window.GetChildTypes().Find(name)) return child;
        // The parent is sought in the whole gui's top level, also for a nested window. The cast
        // gives null when nothing is found or when the parent is no window, and CheckParent is the
        // one to report such a parent.
        if (const auto* parent = dynamic_cast<const CWindowType*>(m_gui.GetType(window.GetParentName())))
            return parent->GetChildTypes().Find(name);
        // Reached only when there is no parent window to ask; otherwise the parent's answer, null
        // or not, has been returned already.
        return nullptr;
    }
    // Works as FindWindowChild does, own parts first and then the parent's, but takes buttons
    // only, because the four parts of a scroll bar are buttons.
    const CGuiType* FindScrollbarPart(const CScrollbarType& scrollbar, const std::string& name) const {
        if (const CGuiType* part = scrollbar.GetNestedTypes().FindAs<CGuiButtonType>(name)) return part;
        // A scroll bar may leave its parts to the parent it names and still refer to them, so a
        // part found there counts as present.
        if (const auto* parent = dynamic_cast<const CScrollbarType*>(m_gui.GetType(scrollbar.GetParentName())))
            return parent->GetNestedTypes().FindAs<CGuiButtonType>(name);
        return nullptr;
    }
    // Any kind of nested type will do as a member. Own types are tried first, then those of the
    // parent group.
    const CGuiType* FindGroupMember(const CGuiGroupType& group, const std::string& name) const {
        if (const CGuiType* member = group.GetNestedTypes().Find(name)) return member;
        // The parent helps only when it is a group of the same kind. Radio buttons and scroll bar
        // groups are one class, so the cast alone would let a group find its members in a parent
        // of the other kind.
        if (const auto* parent = dynamic_cast<const CGuiGroupType*>(m_gui.GetType(group.GetParentName())))
            if (parent->GetKind() == group.GetKind()) return parent->GetNestedTypes().Find(name);
        return nullptr;
    }

    // Asked only for parents by name. It has to outlive the checker, as do the two references
    // below.
    const CKT7Gui& m_gui;
    // Holds the sprites and fonts of all the .gfx files read in this run, and nothing besides what
    // its factory put there.
    const CGraphics& m_graphics;
    // Grows during the walk, so no reference to a finding in it should be kept across a call of
    // Report.
    std::vector<SGuiCheckFinding>& m_findings;
};

// The files of the paths with the extension: a file as given, a folder's
// files by lower-cased name.
std::vector<std::string> GatherGuiCheckFiles(const std::vector<std::string>& paths, const std::string& extension,
                                             std::ostream& err, bool& ok) {
    namespace fs = std::filesystem;
    // Ordered by the paths as given and, within a folder, by name. Nothing removes doubles: a file
    // named on its own and found again through its folder is listed twice.
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        // Given to the calls below so that a path that is not there makes them answer false and
        // does not throw. Such a path falls through both tests and ends in the last branch.
        std::error_code error;
        if (fs::is_directory(path, error)) {
            // Lower-cased name first, because pairs are sorted by their first member; the real
            // name beside it is needed to open the file where the file system tells capitals
            // apart.
            std::vector<std::pair<std::string, std::string>> named;
            for (const auto& entry : fs::directory_iterator(path, error)) {
                // Leaves out subfolders, so only files directly in the folder are gathered.
                if (!entry.is_regular_file(error)) continue;
                const std::string name = entry.path().filename().string();
                std::string lower = name;
                ToLower(lower);
                // The extension must be passed in lower case, as it is compared with the
                // lower-cased name. "Core.GUI" becomes "core.gui" and fits. The length test keeps
                // out a file that is called just ".gui", with nothing before the extension.
                if (lower.size() > extension.size() && lower.ends_with(extension)) named.emplace_back(lower, name);
            }
            // Puts the files in the same order whatever order the directory lists them in, and so
            // fixes the order of the findings. Names that differ only in capitals are ordered by
            // the real name.
            std::sort(named.begin(), named.end());
            // generic_string writes forward slashes on every platform, so that the report's file
            // names look the same everywhere.
            for (const auto& [lower, name] : named) files.push_back((fs::path(path) / name).generic_string());
        } else if (fs::is_regular_file(path, error)) {
            // Lowered only for the comparison; the path is listed as it was given.
            std::string lower = path;
            ToLower(lower);
            // A file with another extension is left out without a word. That has to be so, because
            // each path goes through this function once per extension, and a .gui file is no
            // mistake in the pass for .gfx.
            if (lower.ends_with(extension)) files.push_back(path);
        } else if (extension == ".gui") {  // said once
            // The same paths are gathered twice, so the message is tied to one of the two passes.
            // A missing path therefore shows up only when the .gui pass runs.
            err << "guicheck: no such file or folder: " << path << "\n";
            // Only ever cleared here and never set, so the caller has to start with true. The loop
            // goes on, which lets one run name all the paths that do not exist.
            ok = false;
        }
    }
    return files;
}

// Reads a file into the object; what the reader could not place are errors.
void ReadGuiCheckFile(CPersistent& object, const std::string& file, std::vector<SGuiCheckFinding>& findings) {
    // Declared outside the try block because it is used after it. That keeps the try down to
    // opening the file: only a failure to make the lexer or the reader turns into a finding, and
    // an exception thrown by Read below goes on to the caller.
    std::unique_ptr<CReader> reader;
    try {
        // The reader takes ownership of the lexer. The file name is passed to both.
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(file), file);
    } catch (const CException& e) {
        findings.push_back({file, 0, true, "cannot be read: " + e.GetDescription()});
        return;
    }
    // The caller passes the same object for each file of a kind, so what the files define comes
    // together in it.
    object.Read(*reader);
    // The reader gathers its errors and they are copied over once the file is done. Warnings from
    // the listener are pushed during the reading, so for one file they come before these errors
    // even where their lines are higher.
    for (const SReaderError& error : reader->GetErrors())
        findings.push_back({file, error.line, true, error.message + " \"" + error.token + "\""});
}

}  // namespace

// Returns 2 when nothing could be checked, because no path was given or one does not exist, 1 when
// the check found errors, and 0 otherwise. Usage and path messages go to err, and the report to
// out. It sets the global graphics and the global listener while it runs, so two runs must not
// overlap.
int RunGuiCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    // Beyond printing the usage, this makes paths.front() further down valid.
    if (paths.empty()) {
        err << "usage: kt7data guicheck PATH...\n";
        return 2;
    }
    InitKeywordTable();
    // Must start as true, since GatherGuiCheckFiles only clears it.
    bool ok = true;
    // Both lists are made before any file is read, so that a mistyped path ends the run at once
    // and does not lead to a long list of types that were not found.
    const std::vector<std::string> gfxFiles = GatherGuiCheckFiles(paths, ".gfx", err, ok);
    const std::vector<std::string> guiFiles = GatherGuiCheckFiles(paths, ".gui", err, ok);
    // Tested after both passes, because only the second one, for .gui, reports paths that do not
    // exist.
    if (!ok) return 2;

    // Declared before the graphics, the listener and the checker, which only refer to it or fill
    // it, and read at the very end when they are gone.
    std::vector<SGuiCheckFinding> findings;
    // The graphics are held globally and reached through GetGraphics() from here on. The call at
    // the end with nullptr is the other half of this one.
    SetGraphics(MakeKT7GraphicsFactory()->CreateGraphics());
    // Read before any .gui file and all into one object, so an element may use a sprite or font
    // from any of the .gfx files, whatever the order of the paths.
    for (const std::string& file : gfxFiles) ReadGuiCheckFile(*GetGraphics(), file, findings);
    {
        // The gui is given the graphics set above. The block around it makes sure that it is
        // destroyed before the graphics are taken away after the block.
        CKT7Gui gui(GetGraphics(), nullptr);
        CGuiCheckListener listener(findings);
        // The listener is a local object behind a global pointer, so it is set just before the
        // reading that it is meant to hear.
        SetGuiTypeListener(&listener);
        for (const std::string& file : guiFiles) ReadGuiCheckFile(gui, file, findings);
        // Has to happen before the block ends; the pointer would otherwise be left pointing at a
        // destroyed listener.
        SetGuiTypeListener(nullptr);
        // Comes after the last file, when all types have been read, so that a type may build on
        // one from a later file.
        gui.ResolveTypes();
        // A temporary checker, used for this one walk of the top level; nested types are reached
        // from there.
        CGuiChecker(gui, *GetGraphics(), findings).CheckRegistry(gui.GetTypes());
        for (const SHardWiredGuiType& wired : kHardWiredGuiTypes)
            if (!wired.isKind(gui.GetType(wired.name)))
                findings.push_back({paths.front(), 0, true,
                                    std::string("no ") + wired.keyword + " \"" + wired.name +
                                        "\", which the game asks for by name"});
        // The chronicle's backdrops, when the folder's data names the types.
        for (const std::string& path : paths)
            for (const std::string& sprite : ChronicleBackdropNames(path))
                if (!GetGraphics()->Find2dObjectType(sprite))
                    findings.push_back({path, 0, true,
                                        "no sprite type \"" + sprite +
                                            "\", the chronicle's backdrop of its graphical culture type"});
        // Goes one level further than the names above: the window exists, and now its elements are
        // asked for.
        for (const SHardWiredElements& wired : kHardWiredElements) {
            // The entry's window may be a path into sub-windows, so it cannot simply be looked up
            // with GetType.
            const CWindowType* window = FindHardWiredWindow(gui, wired.window);
            // No finding here, as a window on the list of types has been reported above already,
            // and repeating all its elements would only bury that line.
            if (!window) continue;
            // Taken once per window and searched for each of the entry's elements.
            const std::vector<std::string>& names = window->GetAllChildNames();
            // The comparison is exact, so "Back_Button" and "back_button" are two names. Each
            // element not found gives its own line, placed at the window's definition because that
            // is where it would have to be added.
            for (const char* element : wired.elements)
                if (std::find(names.begin(), names.end(), element) == names.end())
                    findings.push_back({window->GetFileName(), window->GetLine(), true,
                                        std::string("the window type \"") + wired.window + "\" has no \"" +
                                            element + "\", which the game looks up in it"});
        }
    }
    // Lets go of the global graphics once the gui that was built on them is gone. The findings
    // hold copies of the texts, so they can still be printed.
    SetGraphics(nullptr);

    // Counted while printing, so the totals match the lines above them.
    int32_t errors = 0, warnings = 0;
    // Printed in the order found and not sorted by file: reading the .gfx files, reading the .gui
    // files, the walk over the types, the names asked for, the backdrops, and last the elements of
    // the windows.
    for (const SGuiCheckFinding& finding : findings) {
        // The form file:line: error: text is the one compilers use, so editors that can jump to a
        // compiler message can jump to these too.
        out << finding.file << ":" << finding.line << ": " << (finding.error ? "error: " : "warning: ") << finding.text
            << "\n";
        // Both counters have the same type, so the choice gives the variable itself and ++ raises
        // it. The brackets are needed for ++ to apply to the choice and not to finding.error.
        ++(finding.error ? errors : warnings);
    }
    // Printed even when nothing was found, as "0 errors, 0 warnings", which tells a finished check
    // from one that stopped early.
    out << errors << " errors, " << warnings << " warnings\n";
    // Only errors count: three warnings and no error still return 0, so unread keys do not fail a
    // script that runs the check.
    return errors ? 1 : 0;
}
