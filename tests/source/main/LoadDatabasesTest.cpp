#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "main/LoadDatabases.h"
#include "support/SourceDir.h"
#include "main/SpyActionWiring.h"
#include "main/StartUp.h"
#include "country/MessageHandler.h"
#include "rules/Building.h"
#include "rules/DataFolders.h"
#include "rules/Government.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "script/OnAction.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/main/GameDataCopy.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

class LoadDatabasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(dir);
        dir.Enter();
        GetSettings() = CSettings();
    }
    void TearDown() override {
        DestroyDatabases();
        ClearScriptKeywords();
        ShutdownSystem();
    }
    TempDir dir;
};

TEST_F(LoadDatabasesTest, TheSampleWorldLoadsInOrderWithoutErrors) {
    const bool hasMap = std::filesystem::exists(dir.Path() / "map" / "default.map");
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    ASSERT_TRUE(startUp.BuildTextDatabase());
    startUp.LoadDefines();

    // As the start-up does: the keyword classes read the conditions, the
    // countries name these, and the spy actions load in their slot. (Any
    // start-up earlier in the process installed that slot for good, so the
    // test installs it too rather than depend on what ran before it.)
    RegisterScriptKeywords();
    InstallSpyActionLoad();
    CLogCapture capture;
    LoadGraphicalCultureTypes();
    LoadDatabases();

    std::vector<std::string> initialized;
    std::vector<std::string> problems;
    const std::string suffix = " Initialized\n";
    for (const SCapturedLogLine& line : capture.Lines()) {
        const std::string& t = line.text;
        if (line.channel == LOG_SETUP && t.size() > suffix.size() &&
            t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
            initialized.push_back(t.substr(0, t.size() - suffix.size()));
        // Without a generated world the map step reports the missing map.
        if (!hasMap && line.file == "buildmap") continue;
        if (line.channel == LOG_ERROR || line.channel == LOG_OSTREVAINE_ERROR ||
            t.find("Missing text-key") != std::string::npos || t.find("Duplicate text-key") != std::string::npos)
            problems.push_back(line.Summary());
    }
    const std::vector<std::string> expected = {
        "TechnologyDatabase Phase #1", "Static Modifiers",    "PolicyDatabase",
        "ReligionDatabase",            "BuildingDatabase",    "TradeGoodsDatabase",
        "GovernmentDatabase",          "IdeaDatabase",        "TechnologyDatabase Phase #2",
        "CountryDatabase",             "CultureDatabase",     "On Actions",          "Map",
        "AdvisorTypeDatabase",         "Triggered Modifiers", "SpyActionDatabase", "Rebel Types",
        "TradeGoods Prices",
    };
    EXPECT_EQ(initialized, expected);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    // This share's databases hold the sample world.
    EXPECT_EQ(GetPolicyDatabase().GetCount(), 3u);
    // The sliders' six lists, then the file's eight hooks.
    EXPECT_EQ(GetOnActionDatabase().GetCount(), 14u);
    for (const char* hook : {"on_death_election", "on_new_term_election", "on_new_monarch", "on_regent",
                             "on_diplomatic_annex", "on_battle_won", "on_battle_lost", "on_siege_won"})
        EXPECT_GT(GetOnActionDatabase().Find(hook)->GetTotalWeight(), 0) << hook;
    EXPECT_GE(GetIdeaDatabase().GetNumberOfIdeas(), 7);
    const CTradeGoods* unknown = GetTradeGoodsDatabase().Find("unknown");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetIndex(), 1);
    bool gold = false;
    for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetEntries()) gold = gold || goods->IsGoldType();
    EXPECT_TRUE(gold);
    EXPECT_EQ(GetTradeGoodsDatabase().Find("barley_sacks")->GetBasePrice().GetRaw(), 2100);

    // Technology: five tables of six levels or more (land and naval among
    // them), two groups or more besides the null one, and a unit type of
    // every category. Every building and government type comes with a level.
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    EXPECT_EQ(technology.GetTableCount(), 5);
    EXPECT_NE(technology.FindTable("land_tech"), nullptr);
    EXPECT_NE(technology.FindTable("naval_tech"), nullptr);
    for (const CTechnologyTable* table : technology.GetTables()) EXPECT_GE(table->GetLevelCount(), 6) << table->GetName();
    EXPECT_GE(technology.GetGroupCount(), 3);
    std::set<int32_t> categories;
    for (const CSubUnitDefinition* unit : GetSubUnitDefinitionDatabase().GetEntries()) categories.insert(unit->GetCategory());
    EXPECT_EQ(categories.size(), size_t(UNIT_CATEGORY_COUNT));
    for (const CBuilding* building : GetBuildingDatabase()->GetEntries())
        if (building->IsValid()) {
            EXPECT_LT(building->GetAvailabilityYear(), 9999) << building->GetName();
        }
    for (const CGovernment* government : GetGovernmentDatabase().GetEntries()) {
        if (!government->IsValid()) continue;
        bool allowed = false;
        for (const CTechnologyTable* table : technology.GetTables())
            for (int32_t i = 0; i < table->GetLevelCount(); ++i)
                allowed = allowed || table->GetTechnology(i)->AllowsGovernment(*government);
        EXPECT_TRUE(allowed) << government->GetName();
    }
}

// The message types are read from the working folder, never through the data
// folders: the player's custom file first (its switches win), then the game's.
TEST_F(LoadDatabasesTest, TheMessageTypesComeFromTheWorkingFolderWithTheCustomFileFirst) {
    dir.WriteFile("messagetypes_custom.txt",
                  "TECH = {\r\n\tlog = no\r\n\tpopup = no\r\n\tonmap = yes\r\n\tidle = no\r\n"
                  "\toption = no\r\n\tpausepopup = no\r\n}\r\n");
    dir.WriteFile("mod/m.mod", "extend = interface\r\n");
    dir.WriteFile("mod/m/interface/messagetypes.txt",
                  "MOD_ONLY_TYPE = {\r\n\tlog = yes\r\n\tpopup = yes\r\n\tonmap = no\r\n\tidle = no\r\n"
                  "\toption = no\r\n\tpausepopup = no\r\n}\r\n");
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));
    ASSERT_TRUE(startUp.BuildTextDatabase());
    startUp.LoadDefines();
    LoadGraphicalCultureTypes();
    LoadDatabases();

    const CMessageType* tech = GetMessageHandler()->Find("TECH");
    ASSERT_NE(tech, nullptr);
    EXPECT_FALSE(tech->IsPopup());
    EXPECT_TRUE(tech->IsOnMap());
    EXPECT_NE(GetMessageHandler()->Find("DISCOVER"), nullptr);
    EXPECT_EQ(GetMessageHandler()->Find("MOD_ONLY_TYPE"), nullptr);
    EXPECT_EQ(GetMessageHandler()->GetMessageTypes().front(), tech);
}

}  // namespace

// A localisation line has as many columns as its table's header at most: a
// semicolon inside a text splits it, so every later language shows the
// wrong half (or the next key's text) and nothing else would tell.
TEST(SampleWorldLocalisation, NoLineHasMoreColumnsThanItsHeader) {
    const std::filesystem::path folder = std::filesystem::path(KT7_SOURCE_DIR) / "data/localisation";
    int32_t tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv") continue;
        ++tables;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        size_t columns = 0;
        for (int32_t number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t fields = static_cast<size_t>(std::count(line.begin(), line.end(), ';')) + 1;
            if (number == 1) {
                columns = fields;
                continue;
            }
            if (line.empty() || line[0] == '#') continue;
            EXPECT_LE(fields, columns) << entry.path().filename().string() << " line " << number << ": "
                                       << line.substr(0, line.find(';'));
        }
    }
    EXPECT_GT(tables, 10);
}
