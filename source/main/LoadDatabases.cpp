#include "main/LoadDatabases.h"

#include <functional>
#include <memory>
#include <string>

#include "core/Exception.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/MessageHandler.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "main/BuildMap.h"
#include "main/CultureLoading.h"
#include "rules/AdvisorType.h"
#include "rules/Building.h"
#include "rules/Culture.h"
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
#include "script/OnAction.h"
#include "system/Log.h"

namespace {

void Initialized(const char* what) { LogLine(LOG_SETUP, "kt7application", 330) << what << " Initialized\n"; }

// Opens a file of the common folder and hands a reader over it to `load`.
// False, with the reason on the Error channel, when it cannot be read.
bool LoadCommonFile(const std::string& fileName, const std::function<void(CReader&)>& load) {
    const std::string path = GetDirectorySettings()->ResolveFile(CDirectorySettings::FOLDER_COMMON, fileName);
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "kt7application", 300) << "Could not read " << path << ": " << e.GetDescription() << "\n";
        return false;
    }
    load(*reader);
    return true;
}

// The countries list and their colours.
void LoadCountries() {
    LoadCountryDatabase();
    Initialized("CountryDatabase");
}

// The custom message types first: a name there wins.
void LoadMessageTypes() { LoadMessageTypeFiles(); }

// The hooks of the on-action file, after the policy sliders' own lists.
void LoadOnActions() {
    LoadCommonFile("on_actions.txt", [](CReader& reader) { GetOnActionDatabase().Load(reader); });
    Initialized("On Actions");
}

// The steps of other subsystems that come later keep their place here.
void LoadMissionsAndDecisions() {}
void LoadSpyActions() {}
void LoadRebelTypes() {}
void LoadHistory() {}

}  // namespace

void LoadDatabases() {
    InitModifierDefinitions();
    // Before any modifier exists: it adds the technology tables' definitions.
    LoadTechnologyPhase1();

    LoadStaticModifierFiles();
    Initialized("Static Modifiers");

    LoadCommonFile("policies.txt", LoadPolicyDatabase);
    Initialized("PolicyDatabase");

    LoadReligions();
    Initialized("ReligionDatabase");

    LoadBuildings();  // logs its own line

    LoadCommonFile("tradegoods.txt", [](CReader& reader) { GetTradeGoodsDatabase().Load(reader); });
    // The manufactories find the goods they name.
    GetBuildingDatabase()->ResolveManufactoryGoods(
        [](const std::string& name) -> const CTradeGoods* { return GetTradeGoodsDatabase().Find(name); });
    Initialized("TradeGoodsDatabase");

    LoadGovernments();
    Initialized("GovernmentDatabase");

    LoadCommonFile("ideas.txt", LoadIdeaDatabase);
    Initialized("IdeaDatabase");

    // The levels name buildings and governments.
    LoadTechnologyPhase2();
    LoadCountries();

    LoadCultures();
    Initialized("CultureDatabase");

    LoadOnActions();
    LoadMessageTypes();

    BuildMap();
    Initialized("Map");

    LoadAdvisorTypes();
    Initialized("AdvisorTypeDatabase");

    LoadTriggeredModifierFile();
    Initialized("Triggered Modifiers");

    LoadMissionsAndDecisions();
    LoadSpyActions();
    LoadRebelTypes();

    LoadCommonFile("prices.txt", [](CReader& reader) { GetTradeGoodsDatabase().LoadPrices(reader); });
    Initialized("TradeGoods Prices");

    LoadHistory();
}

void DestroyDatabases() {
    // The countries point into every rules database below.
    DestroyCountryDatabase();
    DestroyEmpire();
    DestroyMessageHandler();
    DestroyAdvisorTypeDatabase();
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
