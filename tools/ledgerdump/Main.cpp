// ledgerdump: one page of the statistics ledger as text, over a world and a
// save, on the null graphics device (no window, no display):
//   ledgerdump --world DIR --load SAVE --page N [--sort KEY [--desc]] [--scroll V] [--click X,Y]
//              [--select I] [--kind K] [--hover NAME]
// --sort sorts the page by a column key (its header text), ascending unless
// --desc; --scroll moves the table's scroll bar to V (rows); --click presses
// the left button at the screen point and prints what the ledger asked of
// the screen and posted, then the page again. On the construction page
// (10) --select clicks the button of the building of database index I,
// --kind then shows list K (0 general, 1 economic, 2 military), and the
// page also prints its buttons; --hover prints the tooltip of the button
// named NAME ("ledger_temple").
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "LedgerDump.h"
#include "commands/RegisterCommands.h"
#include "core/Conversions.h"
#include "core/Exception.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameStart.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/Scrollbar.h"
#include "ledger/GraphicalTableLedger.h"
#include "ledger/StatisticsLedger.h"
#include "main/ApplicationInit.h"
#include "main/HistoryWiring.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "system/Input.h"
#include "system/System.h"
#include "system/WindowSystem.h"

namespace {

struct SDumpOptions {
    std::string world;
    std::string load;
    int32_t page = 0;
    bool hasPage = false;
    std::string sort;
    bool descending = false;
    bool hasScroll = false;
    float scroll = 0.0f;
    bool hasClick = false;
    int32_t clickX = 0;
    int32_t clickY = 0;
    // The construction page.
    int32_t select = -1;
    int32_t kind = -1;
    std::string hover;
};

int Usage(const std::string& error) {
    std::cerr << "ledgerdump: " << error << "\n"
              << "usage: ledgerdump --world DIR --load SAVE --page N [--sort KEY [--desc]] [--scroll V] [--click X,Y]\n"
              << "                  [--select I] [--kind K] [--hover NAME]\n";
    return 2;
}

// A whole number that is all of the text.
bool ReadNumber(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || number < -1000000 || number > 1000000) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool Parse(int argc, char** argv, SDumpOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : std::string();
        if (option == "--desc") {
            options.descending = true;
            continue;
        }
        if (!hasValue) {
            error = option + " takes a value, or is unknown";
            return false;
        }
        ++i;
        if (option == "--world") {
            options.world = value;
        } else if (option == "--load") {
            options.load = value;
        } else if (option == "--page") {
            if (!ReadNumber(value, options.page) || options.page < 0 || options.page >= CStatisticsLedger::kPageCount) {
                error = "--page takes a page from 0 to 29";
                return false;
            }
            options.hasPage = true;
        } else if (option == "--sort") {
            options.sort = value;
        } else if (option == "--scroll") {
            char* end = nullptr;
            options.scroll = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.scroll >= 0.0f && options.scroll <= 100000.0f)) {
                error = "--scroll takes a number of rows";
                return false;
            }
            options.hasScroll = true;
        } else if (option == "--click") {
            const size_t comma = value.find(',');
            if (comma == std::string::npos || !ReadNumber(value.substr(0, comma), options.clickX) ||
                !ReadNumber(value.substr(comma + 1), options.clickY)) {
                error = "--click takes X,Y";
                return false;
            }
            options.hasClick = true;
        } else if (option == "--select") {
            if (!ReadNumber(value, options.select) || options.select < 1) {
                error = "--select takes a building's index from 1";
                return false;
            }
        } else if (option == "--kind") {
            if (!ReadNumber(value, options.kind) || options.kind < 0 || options.kind > 2) {
                error = "--kind takes 0, 1 or 2";
                return false;
            }
        } else if (option == "--hover") {
            options.hover = value;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    if (options.world.empty() || options.load.empty() || !options.hasPage) {
        error = "--world, --load and --page are needed";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SDumpOptions options;
    std::string error;
    if (!Parse(argc, argv, options, error)) return Usage(error);
    namespace fs = std::filesystem;
    std::error_code code;
    const std::string save = fs::absolute(options.load, code).string();
    fs::current_path(options.world, code);
    if (code) {
        std::cerr << "ledgerdump: cannot enter the world folder " << options.world << ": " << code.message() << "\n";
        return 1;
    }
    InstallHistoryLoads();

    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    if (!startUp.BuildTextDatabase()) {
        std::cerr << "ledgerdump: the texts of " << options.world << " do not load\n";
        return 1;
    }
    startUp.LoadDefines();
    LoadDatabases();
    if (!GetMap()) {
        std::cerr << "ledgerdump: no map in " << options.world << "\n";
        startUp.TearDown();
        return 1;
    }
    RegisterCommands();
    SetWindowSystem(std::make_unique<CNullWindowSystem>());
    startUp.CreateApplication();
    startUp.InitGraphics();
    startUp.LoadInterfaceFiles();
    SetUpStartingGameState();
    CKT7Application& application = *startUp.GetApplication();
    CGameState& state = *application.GetGameState();
    bool loaded = false;
    try {
        loaded = state.LoadSaveFile(save);
    } catch (const CException& failure) {
        std::cerr << "ledgerdump: " << failure.GetDescription() << "\n";
    }
    if (!loaded) {
        std::cerr << "ledgerdump: the save " << options.load << " does not load\n";
        startUp.TearDown();
        return 1;
    }
    // The loaded game's start pass, as the game runs it on entering a save:
    // the figures it works out (manpower, trade goods ...) are what the
    // player's ledger shows.
    SGameStartParts parts;
    parts.advisorPools = &state.GetAdvisors();
    StartLoadedOrNewGame(false, parts);
    state.UpdateTradeGoods();
    const std::string player = CGameState::ReadSavePlayer(save);
    if (const CCountry* country = GetCountry(GetCountryDatabase()->FindTag(player)))
        state.SetCountryController(country->GetTag(), CONTROLLER_LOCAL_HUMAN);

    int result = 0;
    {
        CLedgerDumpScreen screen(application.GetSession());
        screen.SetGui(application.GetGui());
        if (CSession* session = application.GetSession()) session->SetPostWatcher(&screen);
        if (!options.sort.empty()) state.SetLedgerSort(options.page, options.sort, !options.descending);
        auto ledger = std::make_unique<CStatisticsLedger>(screen, screen, options.page);
        screen.SetLedger(ledger.get());
        ledger->Show();
        CNullMouse mouse;
        if (options.hasScroll) {
            CGraphicalTableLedger* table = ledger->GetTableWidget();
            if (CScrollbar* bar = table ? table->GetScrollbar() : nullptr) {
                bar->SetValue(options.scroll, true);
                table->Update(mouse);
            }
        }
        if (options.select > 0) {
            // The frame each button is given is its building's index.
            const auto& buttons = ledger->GetBuildButtons();
            for (size_t k = 0; k < buttons.size(); ++k)
                if (buttons[k]->GetLayer() == options.select) {
                    ledger->OnBuildButtonClicked(*buttons[k]);
                    break;
                }
        }
        if (options.kind == 0) ledger->OnGeneralBuildingClicked();
        if (options.kind == 1) ledger->OnEconomicBuildingClicked();
        if (options.kind == 2) ledger->OnMilitaryBuildingClicked();
        DumpLedgerPage(*ledger, std::cout);
        DumpBuildButtons(*ledger, std::cout);
        if (!options.hover.empty()) DumpBuildButtonTooltip(*ledger, options.hover, std::cout);
        if (options.hasClick) {
            std::cout << "click\t" << options.clickX << "," << options.clickY << "\n";
            CGraphicalTableLedger* table = ledger->GetTableWidget();
            const bool taken = table && table->ClickAt(options.clickX, options.clickY);
            std::cout << (taken ? "taken" : "not taken") << "\n";
            for (const std::string& line : screen.TakeRequests()) std::cout << line << "\n";
            DumpLedgerPage(*ledger, std::cout);
        }
        if (CSession* session = application.GetSession()) session->SetPostWatcher(nullptr);
        ledger.reset();
        if (!std::cout) result = 1;
    }
    startUp.TearDown();
    return result;
}
