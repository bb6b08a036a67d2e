// The in-game screen's text commands, the small panels it keeps (the goto
// box) and the stand-ins of the large windows the commands reach.
#include <utility>

#include "gui/FixedWindow.h"
#include "ingame/GotoBox.h"
#include "ingame/InGameIdler.h"
#include "ingame/MapModes.h"
#include "ingame/WarOverview.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "outliner/OutLiner.h"

namespace {

// The domestic panel's tabs, in the order the screen keeps them.
enum EDomesticTab : int32_t {
    TAB_COURT,
    TAB_RELIGION,
    TAB_OVERVIEW,
    TAB_POLICIES,
    TAB_MILITARY,
    TAB_ECONOMY,
    TAB_LEADERS,
    TAB_MISSIONS,
};

// A live province of an id the tutorial's data gave: 1 .. count - 1.
CProvince* CheckedProvince(int32_t id) {
    // Both callers take null as nothing to select. With 100 provinces the ids 1 to 99 pass.
    CMap* map = GetMap();
    if (!map || id < 1 || id >= map->GetProvinceCount()) return nullptr;
    return map->GetMapProvince(id);
}

// Pairs the second argument of "province tab" with the page it opens. A word not in the table
// leaves the shown page as it is.
struct SProvincePageWord {
    const char* word;
    EProvinceViewPage page;
};
constexpr SProvincePageWord kProvincePages[] = {
    {"build_buildings", PROVINCE_PAGE_BUILDINGS}, {"build_army", PROVINCE_PAGE_ARMY},
    {"build_merc", PROVINCE_PAGE_MERCENARIES},    {"build_navy", PROVINCE_PAGE_NAVY},
    {"cot", PROVINCE_PAGE_TRADE},                 {"send_spies", PROVINCE_PAGE_SPIES},
};

}  // namespace

// Runs one command word, matched exactly and case included: "close_all" first, then the table of
// plain words, then the words that read arguments. An unknown word does nothing. The number serves
// "units", "province open" and "zoom"; the second string serves only "province tab".
void CInGameIdler::ExecuteTextCommand(const std::string& command, const std::string& argument,
                                      const std::string& second, int32_t number) {
    using FPlain = void (CInGameIdler::*)();
    // The actions are member function pointers, so a new word without arguments needs only a table
    // row, provided its method takes nothing and returns nothing.
    struct SPlainCommand {
        const char* word;
        FPlain action;
    };
    // The words without arguments, in the table's order after "close_all".
    static constexpr SPlainCommand kPlain[] = {
        {"overview", &CInGameIdler::ShowOverviewTab}, {"economy", &CInGameIdler::ShowEconomyTab},
        {"policies", &CInGameIdler::ShowPoliciesTab}, {"military", &CInGameIdler::ShowMilitaryTab},
        {"court", &CInGameIdler::ShowCourtTab},       {"religion", &CInGameIdler::ShowReligionTab},
        {"leader", &CInGameIdler::ShowLeadersTab},    {"hre", &CInGameIdler::ToggleEmpireView},
        {"papacy", &CInGameIdler::TogglePapacyView},  {"peace", &CInGameIdler::OpenPeaceView},
    };
    if (command == "close_all") {
        CloseAllForTextCommand();
        return;
    }
    for (const SPlainCommand& plain : kPlain)
        if (command == plain.word) {
            (this->*plain.action)();
            return;
        }
    if (command == "outliner") {
        if (m_outliner) m_outliner->Open();
    } else if (command == "ledger") {
        ToggleLedger(-1);
    } else if (command == "message_log") {
        ToggleMessageLog();
    } else if (command == "units") {
        SelectPlayerUnitsIn(number);
    } else if (command == "province") {
        if (argument == "open") {
            // The selection goes before the id is checked, so an id outside the map leaves nothing
            // selected.
            ClearSelection();
            if (CProvince* province = CheckedProvince(number)) SelectObject(*province);
        } else if (argument == "close") {
            CloseSiegeView();
        } else if (argument == "tab") {
            for (const SProvincePageWord& page : kProvincePages)
                if (second == page.word) {
                    // The page can change only while a province view exists. Without one the word
                    // is still taken as handled and the search ends.
                    if (m_provinceView) m_provinceView->ShowPage(page.page);
                    break;
                }
        }
    } else if (command == "zoom") {
        if (CGraphicalMap* map = GetGraphicalMap()) map->SetCameraZoom(static_cast<float>(number));
    } else if (command == "mapmode") {
        // The look is fetched again before each pass, and the first mode without one ends the
        // search. Modes therefore have to be numbered from 0 without gaps, or the later ones could
        // not be reached by word.
        for (int32_t mode = 0; const SMapModeLook* look = FindMapModeLook(mode); ++mode)
            if (argument == look->word) {
                SetMapMode(mode);
                break;
            }
    } else if (command == "exclusive") {
        // Any other argument leaves the camera's setting alone instead of counting as "no".
        if (argument != "yes" && argument != "no") return;
        if (CGraphicalMap* map = GetGraphicalMap()) map->SetCameraExclusive(argument == "yes");
    }
}

// Brings the screen back to no selection and no open panels. Panels that only have a toggle are
// tested for being open first, since toggling a closed one would open it.
void CInGameIdler::CloseAllForTextCommand() {
    ClearSelection();
    if (m_outliner && m_outliner->IsOpen()) m_outliner->Close();
    CloseSiegeView();
    CloseEmpireView();
    ClosePeaceView();
    ClosePapacyView();
    // Without a menu bar there is no log window to look up, so the pointer is null and the toggle
    // is skipped.
    if (CFixedWindow* log = m_menuBar ? m_menuBar->GetSubWindow("messagelog_window") : nullptr; log && log->IsVisible())
        ToggleMessageLog();
    if (IsDomesticPanelOpen()) ToggleDomesticPanel();
}

// Replaces the selection with the player's units in one province. Clearing comes first, so a bad
// id, or a province holding none of the player's units, ends with an empty selection.
void CInGameIdler::SelectPlayerUnitsIn(int32_t provinceId) {
    ClearSelection();
    CProvince* province = CheckedProvince(provinceId);
    if (!province) return;
    // The tag is read once, before any unit is selected, and units of other owners in the province
    // are passed over.
    const CCountryTag player = GetPlayerTag();
    // A copy: selecting tells the units, which may touch the list.
    const std::vector<CUnit*> units = province->GetUnits().GetUnits();
    for (CUnit* unit : units)
        if (unit && unit->GetOwner() == player) SelectObject(*unit);
}

// --- the small panels ------------------------------------------------------------------------------------

void CInGameIdler::OnGotoButton() {
    // The box exists only between BuildSmallPanels and DeleteSmallPanels; outside that span a
    // click does nothing.
    if (!m_gotoBox) return;
    if (m_gotoBox->IsOpen())
        m_gotoBox->Close();
    else
        m_gotoBox->Open();
}

// Creates the panels this screen owns and ties the menu bar's button to the goto box. On a second
// call each new panel is constructed before the assignment destroys the old one, so for a moment
// both exist.
void CInGameIdler::BuildSmallPanels() {
    m_gotoBox = std::make_unique<CGotoBox>(GetGui(), *this);
    m_warOverview = std::make_unique<CWarOverview>(GetGui(), *this);
    Bind(m_menuBar, "button_goto", &CInGameIdler::OnGotoButton);
}

// The button's binding is not undone here. OnGotoButton copes with that by testing the pointer,
// which is null from now on.
void CInGameIdler::DeleteSmallPanels() {
    m_gotoBox.reset();
    m_warOverview.reset();
}
