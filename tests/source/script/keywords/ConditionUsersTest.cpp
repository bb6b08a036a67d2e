#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/Empire.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/AdvisorType.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Idea.h"
#include "rules/StaticModifiers.h"
#include "rules/TradeGoods.h"
#include "rules/TriggeredModifiers.h"
#include "script/EventScope.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "system/Log.h"
#include "text/Localisation.h"

namespace {

// The strip with a running game: VEL owns A to C (ids 1 to 3, region
// "west"), ORM D and E; VEL holds 100 ducats, ORM 10. The keyword classes
// are registered, so the rules' condition blocks evaluate on the game.
class ConditionUsers : public CCommandWorld {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.regions = "west = { 1 2 3 }\r\n";
        return m;
    }
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        for (int32_t id = 1; id <= 8; ++id) P(id).SetBaseTax(CFixedPoint(id * 1000), false);
        Country("VEL").SetTreasury(CFixedPoint(100000));
        Country("ORM").SetTreasury(CFixedPoint(10000));
    }
    void TearDown() override {
        DestroyTriggeredModifierDatabase();
        ClearScriptKeywords();
        GetEmpire().Clear();
        CCommandWorld::TearDown();
    }
};

// A triggered modifier and an idea ask their conditions in a scope of the
// country; the same blocks give the same answers through both.
TEST_F(ConditionUsers, TriggeredModifiersAndIdeasAskTheCountry) {
    const char* const triggers[] = {
        "tag = VEL",
        "west = { owned_by = this }",
        "or = { treasury = 50 not = { tag = ORM } }",
        "any_owned_province = { base_tax = 3 owner = { treasury = 90 } }",
    };
    for (const char* trigger : triggers) {
        Read(std::string("m = { trigger = { ") + trigger + " } diplomats = 1 }\r\n", LoadTriggeredModifiers);
        Read(std::string("g = { i = { trigger = { ") + trigger + " } } }\r\n", LoadIdeaDatabase);
        const CTriggeredModifier& modifier = *GetTriggeredModifierDatabase()->Find("m");
        const CIdea& idea = *GetIdeaDatabase().Find("i");
        EXPECT_TRUE(modifier.IsActiveFor(Tag("VEL"))) << trigger;
        EXPECT_FALSE(modifier.IsActiveFor(Tag("ORM"))) << trigger;
        EXPECT_TRUE(idea.IsAllowedFor(Tag("VEL"))) << trigger;
        EXPECT_FALSE(idea.IsAllowedFor(Tag("ORM"))) << trigger;
    }
    // The game's monthly answer is the same.
    Read("m = { trigger = { west = { owned_by = this } } diplomats = 1 }\r\n", LoadTriggeredModifiers);
    Country("VEL").UpdateTriggeredModifiers();
    Country("ORM").UpdateTriggeredModifiers();
    EXPECT_EQ(Country("VEL").GetTriggeredModifiers().size(), 1u);
    EXPECT_TRUE(Country("ORM").GetTriggeredModifiers().empty());
}

// An advisor type's chance and a trade good's weights are asked in a scope
// holding the province: its owner is the province's.
TEST_F(ConditionUsers, AdvisorChanceAndGoodsWeighTheProvince) {
    CInput input = CInput::Text("sage = { chance = { factor = 2 modifier = { factor = 1.5 owner = { treasury = 50 } } } }\r\n");
    LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), *input);
    const CAdvisorType& sage = *GetAdvisorTypeDatabase().Find("sage");
    struct SCase {
        int32_t province;
        int32_t chance;
    };
    for (const SCase c : {SCase{1, 3000}, SCase{4, 2000}, SCase{7, 2000}}) {
        CEventScope scope(0);
        scope.SetProvince(c.province);
        EXPECT_EQ(sage.GetChance(scope), c.chance) << c.province;
    }

    // Supply weighs 2 where the base tax is at least 3 and the owner has 50.
    Read("unknown = { }\r\nsalt = { supply = { factor = 1 modifier = { factor = 2 base_tax = 3 owner = { treasury = 50 } } } }\r\n",
         [](CReader& r) { GetTradeGoodsDatabase().Load(r); });
    CTradeGoods& salt = *GetTradeGoodsDatabase().Find("salt");
    std::vector<int64_t> added;
    for (int32_t id : {2, 3, 4}) {
        const int64_t before = salt.GetSupplyFactor().GetRaw();
        salt.AddSupply(P(id));
        added.push_back((salt.GetSupplyFactor().GetRaw() - before) * 1000 / P(id).GetPopulationFactor().GetRaw());
    }
    EXPECT_EQ(added, (std::vector<int64_t>{1000, 2000, 1000}));
}

// Ideas and trade goods load before the countries and the map: a tag or a
// region named there finds nothing. Nothing crashes; the unknown region is
// logged and its block passed over, the tag stands for no country.
TEST(ConditionUsersEarly, IdeasAndGoodsLoadBeforeCountriesAndMap) {
    RegisterScriptKeywords();
    {
        CLogCapture log;
        CInput ideas = CInput::Text("g = { i = { trigger = { tag = VEL west = { always = yes } } } }\r\n");
        LoadIdeaDatabase(*ideas);
        CInput goods = CInput::Text(
            "unknown = { }\r\nsalt = { demand = { factor = 1 modifier = { factor = 2 west = { } owned_by = VEL } } }\r\n");
        GetTradeGoodsDatabase().Load(*goods);
        int32_t unknown = 0;
        for (const SCapturedLogLine& line : log.Lines())
            unknown += line.channel == LOG_ERROR && line.text.find("west") != std::string::npos;
        EXPECT_EQ(unknown, 2);
        const CIdea& idea = *GetIdeaDatabase().Find("i");
        EXPECT_EQ(idea.GetTrigger().GetChildCount(), 1u);
        EXPECT_FALSE(idea.IsAllowedFor(CCountryTag("VEL", 1)));
        CEventScope scope(0);
        EXPECT_EQ(GetTradeGoodsDatabase().Find("salt")->GetDemand().WeightedDays(scope), 1000);
    }
    DestroyIdeaDatabase();
    DestroyTradeGoodsDatabase();
    ClearScriptKeywords();
}

// The sample world's modifier files load with the keyword classes as the
// game loads them: the golden setup lines and nothing on the Error channel.
TEST(ConditionUsersSample, SampleWorldModifiersLoadCleanly) {
    ClearModifierDefinitions();
    InitModifierDefinitions();
    RegisterScriptKeywords();
    const std::string root = KT7_SOURCE_DIR;
    std::ifstream csv(root + "/data/localisation/modifiers.csv", std::ios::binary);
    std::stringstream csvBytes;
    csvBytes << csv.rdbuf();
    CreateTextDatabase(BlobOf(std::string_view(csvBytes.str())), 1);

    CLogCapture log;
    for (const char* file : {"static_modifiers.txt", "event_modifiers.txt"}) {
        CReader reader(std::make_unique<CTextLexer>(root + "/data/common/" + file), "UNNAMED_SESSION");
        LoadStaticModifiers(reader);
        EXPECT_TRUE(reader.HasNoErrors()) << reader.GetErrorText();
    }
    {
        CReader reader(std::make_unique<CTextLexer>(root + "/data/common/triggered_modifiers.txt"), "UNNAMED_SESSION");
        LoadTriggeredModifiers(reader);
        EXPECT_TRUE(reader.HasNoErrors()) << reader.GetErrorText();
    }
    SetTextDatabase(nullptr);

    std::string setup;
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines()) {
        if (line.channel == LOG_SETUP) setup += line.text;
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    }
    std::ifstream goldenFile(root + "/tests/source/rules/golden/modifiers/setup.log", std::ios::binary);
    std::stringstream golden;
    golden << goldenFile.rdbuf();
    EXPECT_EQ(setup, golden.str());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    // Every fixed name is defined, base_values included.
    const CStaticModifierDatabase& db = *GetStaticModifierDatabase();
    for (int32_t i = 0; i < STATIC_FIXED_COUNT; ++i)
        EXPECT_NE(db.GetFixed(static_cast<EStaticModifier>(i)), nullptr)
            << CStaticModifierDatabase::GetFixedName(static_cast<EStaticModifier>(i));
    for (const char* name : {"states_in_hre", "monarch_adm", "monarch_dip", "monarch_mil"})
        EXPECT_NE(db.Find(name), nullptr) << name;
    EXPECT_EQ(db.GetBaseValues().GetValue(MODIFIER_MERCHANTS), CFixedPoint(1000));
    DestroyTriggeredModifierDatabase();
    DestroyStaticModifierDatabase();
    ClearScriptKeywords();
    ClearModifierDefinitions();
}

}  // namespace
