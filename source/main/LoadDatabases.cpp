#include "main/LoadDatabases.h"

#include <functional>
#include <memory>
#include <string>

#include "core/Exception.h"
#include "core/Path.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/MessageHandler.h"
#include "country/Papacy.h"
#include "country/SpyAction.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "main/ApplicationInit.h"
#include "main/BuildMap.h"
#include "main/CultureLoading.h"
#include "map/RebelType.h"
#include "rules/AdvisorType.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "frontend/Bookmark.h"
#include "rules/DataFolders.h"
#include "rules/Government.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "rules/TriggeredModifiers.h"
#include "rules/UnitType.h"
#include "script/Decision.h"
#include "script/EventManager.h"
#include "script/Mission.h"
#include "script/OnAction.h"
#include "script/keywords/DecisionFiles.h"
#include "script/keywords/MissionFiles.h"
#include "system/Log.h"
#include "system/MachineInfo.h"
#include "system/System.h"

namespace {

void Initialized(const char* what) { LogLine(LOG_SETUP, "kt7application", 330) << what << " Initialized\n"; }

// One load between a memory probe's start and its measure, then its line
// (none for a null line).
void RunDatabaseLoad(const char* initialized, const std::function<void()>& load) {
    CMemoryProbe probe;
    probe.Start();
    load();
    probe.GetGrowth();
    if (initialized) Initialized(initialized);
}

// The countries list and their colours.
void LoadCountries() { LoadCountryDatabase(); }

// Read from the working folder, never through the data folders: the custom
// file (the player's own switches) first, so a name there wins. A handler
// that already has its types keeps them.
void LoadMessageTypes() {
    CMessageHandler* handler = GetMessageHandler();
    if (!handler->GetMessageTypes().empty()) return;
    const struct {
        const char* path;
        bool optional;
    } files[] = {{"messagetypes_custom.txt", true}, {"interface\\messagetypes.txt", false}};
    for (const auto& [listed, optional] : files) {
        if (optional && !GetSystem()->FileExists(listed)) continue;  // no custom file is no failure
        // The game's own list cannot be done without: its absence throws.
        CReader reader(std::make_unique<CTextLexer>(ResolvePath(listed)), "UNNAMED_SESSION");
        handler->ReadMessageTypes(reader);
    }
}

// The hooks of the on-action file, after the policy sliders' own lists.
void LoadOnActions() {
    LoadCommonFile("on_actions.txt", [](CReader& reader) { GetOnActionDatabase().Load(reader); });
}

// The loads of later subsystems, installed by them; empty until then.
std::function<void()>& LateDatabaseLoad(ELateDatabaseLoad slot) {
    static std::function<void()> loads[LATE_LOAD_COUNT];
    return loads[slot];
}

// A late load in its place: nothing, and no line, until it is installed.
void RunLateDatabaseLoad(ELateDatabaseLoad slot, const char* initialized) {
    if (const std::function<void()>& load = LateDatabaseLoad(slot)) RunDatabaseLoad(initialized, load);
}

void LoadDatabasesInOrder(CStageTimer& stages) {
    stages.Mark();
    ShowLoadingScreen("LOADING_DATABASES", true);
    InitModifierDefinitions();
    // Before any modifier exists: it adds the technology tables' definitions
    // (and logs its own line).
    RunDatabaseLoad(nullptr, LoadTechnologyPhase1);
    RunDatabaseLoad("Static Modifiers", LoadStaticModifierFiles);
    RunDatabaseLoad("PolicyDatabase", [] { LoadCommonFile("policies.txt", LoadPolicyDatabase); });
    RunDatabaseLoad("ReligionDatabase", [] { LoadReligions(); });
    RunDatabaseLoad(nullptr, [] { LoadBuildings(); });  // logs its own line
    RunDatabaseLoad("TradeGoodsDatabase", [] {
        LoadCommonFile("tradegoods.txt", [](CReader& reader) { GetTradeGoodsDatabase().Load(reader); });
        // The manufactories find the goods they name.
        GetBuildingDatabase()->ResolveManufactoryGoods(
            [](const std::string& name) -> const CTradeGoods* { return GetTradeGoodsDatabase().Find(name); });
    });
    RunDatabaseLoad("GovernmentDatabase", [] { LoadGovernments(); });
    RunDatabaseLoad("IdeaDatabase", [] { LoadCommonFile("ideas.txt", LoadIdeaDatabase); });
    // The levels name buildings and governments (it logs its own line).
    RunDatabaseLoad(nullptr, LoadTechnologyPhase2);
    RunDatabaseLoad("CountryDatabase", LoadCountries);
    RunDatabaseLoad("CultureDatabase", [] { LoadCultures(); });
    RunDatabaseLoad("On Actions", LoadOnActions);
    RunDatabaseLoad(nullptr, LoadMessageTypes);
    stages.Stage("Loading Databases <");
    ShowLoadingScreen("INIT_MAP_LOGIC", false);
    RunDatabaseLoad("Map", [] { BuildMap(); });
    RunDatabaseLoad("AdvisorTypeDatabase", [] { LoadAdvisorTypes(); });
    RunDatabaseLoad("Triggered Modifiers", [] { LoadTriggeredModifierFile(); });
    RunLateDatabaseLoad(LATE_LOAD_MISSIONS_AND_DECISIONS, nullptr);
    // Missions before decisions: a decision's conditions may name a mission
    // (each logs a line per file).
    RunDatabaseLoad(nullptr, LoadMissionFiles);
    RunDatabaseLoad(nullptr, LoadDecisionFiles);
    RunLateDatabaseLoad(LATE_LOAD_SPY_ACTIONS, "SpyActionDatabase");
    RunDatabaseLoad("Rebel Types", [] {
        LoadCommonFile("rebel_types.txt", [](CReader& reader) { GetRebelTypeDatabase().Load(reader); });
    });
    RunDatabaseLoad("TradeGoods Prices", [] {
        LoadCommonFile("prices.txt", [](CReader& reader) { GetTradeGoodsDatabase().LoadPrices(reader); });
    });
    stages.Mark();
    ShowLoadingScreen("LOADING_HISTORY", true);
    RunLateDatabaseLoad(LATE_LOAD_HISTORY, "History");
    stages.Stage("Loading History Database <");
}

}  // namespace

void LoadCommonFile(const std::string& fileName, const std::function<void(CReader&)>& load) {
    const std::string path = ResolvePath(GetDirectorySettings()->ResolveFile(CDirectorySettings::FOLDER_COMMON, fileName));
    CReader reader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    load(reader);
}

bool IsLateDatabaseLoadInstalled(ELateDatabaseLoad slot) { return static_cast<bool>(LateDatabaseLoad(slot)); }

void SetLateDatabaseLoad(ELateDatabaseLoad slot, std::function<void()> load) {
    LateDatabaseLoad(slot) = std::move(load);
}

void LoadDatabases(CStageTimer& stages) {
    // What fails here has no way round it: it is told, then passed on so
    // the start-up stops.
    try {
        LoadDatabasesInOrder(stages);
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "kt7application", 340) << "File exception:\n" << e.GetDescription();
        throw;
    } catch (...) {
        LogLine(LOG_ERROR, "kt7application", 340) << "Unknown error while loading files!\n";
        throw;
    }
}

void LoadDatabases() {
    CStageTimer stages;
    LoadDatabases(stages);
}

void TransferToGame() {
    if (const std::function<void()>& transfer = LateDatabaseLoad(LATE_LOAD_TRANSFER_TO_GAME)) transfer();
}

void DestroyDatabases() {
    // The decisions' and missions' actions point into the databases below.
    DestroyDecisionManager();
    DestroyEventManager();
    DestroyMissionDatabase();
    // The spy actions' triggers and effects name rules records below.
    DestroySpyActionDatabase();
    // The bookmarks name countries by their indexes.
    DeleteBookmarks();
    // The countries point into every rules database below.
    DestroyCountryDatabase();
    DestroyEmpire();
    DestroyPapacy();
    DestroyMessageHandler();
    DestroyAdvisorTypeDatabase();
    // The histories' revolts name rebel types; the countries went first.
    DestroyRebelTypeDatabase();
    DestroyBuildMap();
    DestroyCultureDatabase();
    DestroyIdeaDatabase();
    DestroyGovernmentDatabase();
    DestroyTradeGoodsDatabase();
    DestroyBuildingDatabase();
    DestroyReligionDatabase();
    DestroyPolicyDatabase();
    DestroyOnActionDatabase();
    DestroyTriggeredModifierDatabase();
    DestroyStaticModifierDatabase();
    // The levels list unit types; native types name them too.
    DestroyTechnologyDatabase();
    DestroySubUnitDefinitionDatabase();
    DestroyGraphicalCultureDatabase();
    // Last: every modifier above was built to the definitions' length.
    ClearModifierDefinitions();
}
