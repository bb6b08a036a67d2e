/*
 * Runs script actions that change a province and checks what each leaves behind. An action is
 * written as script text, parsed into an effect block, asked for its tooltip and then executed,
 * and the tests compare the tooltip with the province's new state, its history, the messages sent,
 * the recorded risings and the log. The tests share a world in which VEL is the local player and
 * owns provinces 1 to 3, ORM owns 4 and 5, and province 6 has no owner. Keywords, texts, rebel
 * types and recorded risings live outside the fixture, so they are set up before each test and the
 * keywords and risings are cleared after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/EmpireMembers.h"
#include "country/MessageHandler.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "map/TradeManagement.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/keywords/ProvinceEffects.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "source/map/NativeTypeStamp.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/LogCapture.h"
#include "text/Localisation.h"

namespace {

// The province world with a running game whose local player is VEL, the
// action classes, texts that show every field, and one rebel type.
class ProvinceActions : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // The expected tooltips are assembled from these texts, with the $NAME$ parts filled in by
        // the action. Changing a text here breaks the exact string comparisons in the tests below.
        CreateTextDatabase(BlobOf("CODE;ENGLISH;\r\n"
                                  "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                                  "GAIN;+;\r\nLOSE;-;\r\n"
                                  "BASE_TAX;tax $DIRECTION$$VALUE$ $WHERE$;\r\n"
                                  "CITYSIZE;people $DIRECTION$$VALUE$ $WHERE$;\r\n"
                                  "MULTCITYSIZE;people x$VALUE$;\r\n"
                                  "EXTRA_NATIONALISM_DESC;nat $DIRECTION$$VALUE$;\r\n"
                                  "NATIVE_FEROCITY;ferocity $DIRECTION$$VALUE$;\r\n"
                                  "NATIVE_SIZE;natives $DIRECTION$$VALUE$ $WHERE$;\r\n"
                                  "CHANGE_SIEGE;siege $WHERE$ $SIZE$;\r\nSIEGE_MINOR;minor;\r\n"
                                  "CREATE_REVOLT;revolt $WHERE$ $SIZE$;\r\n"
                                  "CREATE_REBELS;rebels $TYPE$ $WHERE$ $SIZE$;\r\nzealots_title;Zealots;\r\n"
                                  "CREATE_PIRATE;pirates $WHERE$ $SIZE$;\r\nCREATE_NATIVE;natives rise $WHERE$ $SIZE$;\r\n"
                                  "NEW_CORE_EFFECT;core on $NEW$;\r\nNEW_CORE_EFFECT_EMPEROR;emperor's core on $NEW$;\r\n"
                                  "LOSE_CORE_EFFECT;no core on $LOSE$;\r\n"
                                  "CHANGE_CONTROLLER_EFFECT;$WHO$ holds $WHERE$;\r\n"
                                  "REMOVE_MERCHANT_EFFECT;$WHO$ leaves $WHERE$;\r\n"),
                           GetSettings().GetLanguage());
        RegisterScriptKeywords();
        Read("COLONYCITYUS = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // The type needs no fields of its own. Once loaded, its name also works as a keyword,
        // which is how "zealots = 1" can be run as an action.
        Read("zealots = { }\r\n", [](CReader& r) { GetRebelTypeDatabase().Load(r); });
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        // Both lists are emptied last, so the tests can count risings and messages from zero
        // whatever the steps above recorded.
        GetRebelManager().ClearRecordedRisings();
        m_messages.Clear();
    }
    void TearDown() override {
        GetRebelManager().ClearRecordedRisings();
        ClearScriptKeywords();
        ClearEffectRegistry();
        // The base world goes last, after everything that this fixture added on top of it has been
        // cleared.
        CCommandWorld::TearDown();
    }

public:
    // Parse errors are reported with EXPECT because the ASSERT macros can only be used in
    // functions returning void. The block is handed back even then, so the caller goes on with
    // whatever was parsed.
    static std::unique_ptr<CEffect> Block(const std::string& text) {
        auto block = std::make_unique<CEffect>();
        const auto errors = ReadFromText(*block, text);
        EXPECT_TRUE(errors.empty()) << text;
        return block;
    }
    static CEventScope Scope(const char* tag, int32_t province) {
        CEventScope scope(7);
        // A null tag leaves the scope without a country. The tests use this to reach the fallback
        // to the province's owner, or the error when there is no owner either.
        if (tag) scope.SetCountry(Tag(tag));
        scope.SetProvince(province);
        return scope;
    }
    // The block's tooltip, then its execution, against the scope.
    static std::string Run(const std::string& text, const CEventScope& scope) {
        auto block = Block(text);
        // The tooltip is built first, so it describes the province as it stood before the action.
        // Each pass gets its own copy of the scope, so nothing the tooltip pass writes to it can
        // reach the execution. Any test that expects exactly one message, rising or error also
        // proves that the two passes together produce only one.
        CEventScope shown(scope);
        const std::string line = block->EffectBlockText(shown, 0, "", 0);
        CEventScope run(scope);
        block->ExecuteEffect(run, 0);
        return line;
    }
    // The history is compared in its written form, so an extra, missing or altered entry shows up
    // as a difference in the text.
    static std::string History(int32_t id) { return WriteText(P(id).GetHistory()); }
    static std::vector<std::string> Errors(const CLogCapture& capture) {
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        return errors;
    }
};

// --- province values -----------------------------------------------------------------------

struct SValueCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Puts province 2 into its starting state. It runs before the history is first read, so
    // entries it causes are not taken for the action's.
    std::function<void(CProvince&)> before;
    const char* text;
    // Reads the changed value back as text, so that fixed-point numbers, integers and pairs of
    // values can share one table.
    std::function<std::string(const CProvince&)> state;
    const char* after;
    const char* line;
    // The history entry the action leaves ("" for none).
    const char* history;
};

// Prints the stored integer, which counts thousandths: 750 people read "750000". Comparing raw
// values avoids any rounding by a display format.
std::string Raw(CFixedPoint value) { return std::to_string(value.GetRaw()); }

class ProvinceValueActions : public ProvinceActions, public ::testing::WithParamInterface<SValueCase> {};

// Each case runs as a test of its own with a fresh world, so unlike the looped tables further
// down, no case sees what another one changed.
TEST_P(ProvinceValueActions, ChangeTheValueRecordItAndShowTheirLine) {
    const SValueCase& c = GetParam();
    CProvince& p = P(2);
    c.before(p);
    const std::string historyBefore = History(2);
    EXPECT_EQ(Run(c.text, Scope("VEL", 2)), c.line);
    EXPECT_EQ(c.state(p), c.after);
    const std::string history = History(2);
    // An empty expectation needs its own branch: searching for "" succeeds in any text, so the
    // find below would pass even if an unwanted entry had been written.
    if (std::string(c.history).empty())
        EXPECT_EQ(history, historyBefore);
    else
        EXPECT_NE(history.find(c.history), std::string::npos) << history;
}

// The tooltip shows the amount the script asked for, not the amount applied after limits:
// nationalism = 30 reads 30 though the value stops at 10, and base_tax = -10 reads 10 though 6
// only falls to 0. In the city cases, 1200 - 500 = 700 is held at 1000 because a city may not
// shrink below that by subtraction, while 1500 * 0.5 = 750 is kept, since multiplying has no such
// floor. Nationalism has only the upper limit, so 2 - 5 gives -3.
const SValueCase kValueCases[] = {
    {"citysize_becomes_city_folding_natives",
     [](CProvince& p) {
         // 600 + 500 = 1100 makes the colony a city, and 1100 is what the history records. The
         // natives then join it: a native size of 2 stands for 200 people, so the city ends at
         // 1300 and the natives at 0.
         p.SetCitySize(CFixedPoint(600000), false, false);
         p.SetNativeSize(CFixedPoint(2000), false);
     },
     "citysize = 500", [](const CProvince& p) { return Raw(p.GetCitySize()) + " natives " + Raw(p.GetNativeSize()); },
     "1300000 natives 0", "people +\xA7G" "500\xA7W \xA7YPROV2\xA7W", "citysize=1100"},
    {"citysize_keeps_a_city", [](CProvince& p) { p.SetCitySize(CFixedPoint(1200000), false, false); },
     "citysize = -500", [](const CProvince& p) { return Raw(p.GetCitySize()); }, "1000000",
     "people -\xA7R" "500\xA7W \xA7YPROV2\xA7W", "citysize=1000"},
    {"multiply_citysize_may_drop_a_city", [](CProvince& p) { p.SetCitySize(CFixedPoint(1500000), false, false); },
     "multiply_citysize = 0.5", [](const CProvince& p) { return Raw(p.GetCitySize()); }, "750000",
     "people x\xA7G" "0.50\xA7W", "citysize=750"},
    {"nationalism_is_capped_at_ten", [](CProvince&) {}, "nationalism = 30",
     [](const CProvince& p) { return std::to_string(p.GetNationalism()); }, "10", "nat +\xA7G" "30\xA7W", ""},
    {"nationalism_has_no_floor", [](CProvince& p) { p.AddNationalism(2); }, "nationalism = -5",
     [](const CProvince& p) { return std::to_string(p.GetNationalism()); }, "-3", "nat -\xA7R" "5\xA7W", ""},
    {"base_tax_stays_at_zero_or_more", [](CProvince& p) { p.SetBaseTax(CFixedPoint(6000), false); },
     "base_tax = -10", [](const CProvince& p) { return Raw(p.GetBaseTax()); }, "0",
     "tax -\xA7R" "10\xA7W \xA7YPROV2\xA7W", "base_tax"},
    {"native_ferocity_stays_at_zero_or_more", [](CProvince& p) { p.SetNativeFerocity(3, false); },
     "native_ferocity = -10", [](const CProvince& p) { return std::to_string(p.GetNativeFerocity()); }, "0",
     "ferocity -\xA7R" "10\xA7W", "native_ferocity"},
    {"native_size_shows_people", [](CProvince&) {}, "native_size = 2",
     [](const CProvince& p) { return Raw(p.GetNativeSize()); }, "2000", "natives +\xA7G" "200.00\xA7W \xA7YPROV2\xA7W",
     "native_size"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProvinceValueActions, ::testing::ValuesIn(kValueCases),
                         [](const ::testing::TestParamInfo<SValueCase>& info) { return std::string(info.param.name); });

// The message belongs to the step from colony to city, at 1000 people. The first run goes from 600
// to 1100 and crosses it; the second starts from a city already, so the count stays at 1.
TEST_F(ProvinceActions, TheLocalOwnerHearsOfANewCityOnlyOnce) {
    P(2).SetCitySize(CFixedPoint(600000), false, false);
    Run("citysize = 500", Scope("VEL", 2));
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    EXPECT_EQ(m_messages.GetMessages()[0].GetType()->GetName(), "COLONYCITYUS");
    EXPECT_EQ(m_messages.GetMessages()[0].GetProvince(), &P(2));
    Run("citysize = 500", Scope("VEL", 2));
    // ORM's colony becoming a city tells nobody here.
    P(4).SetCitySize(CFixedPoint(600000), false, false);
    Run("citysize = 500", Scope("ORM", 4));
    EXPECT_EQ(m_messages.GetMessages().size(), 1u);
}

// Without a siege the action gives no line and has nothing to change. With one, the cases build on
// each other from a result of 3: 3 + 20 stops at 14, 14 - 20 stops at 0, and 0 + 1 gives 1, so
// their order matters.
TEST_F(ProvinceActions, SiegeResultStaysWithinZeroAndFourteen) {
    EXPECT_EQ(Run("change_siege = 2", Scope("VEL", 2)), "");
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddBesieger(Tag("ORM"));
    P(2).OnSiegeStarted(siege);
    siege->ChangeResult(3);
    struct SCase {
        const char* text;
        int32_t after;
        const char* line;
    };
    const SCase cases[] = {{"change_siege = 20", 14, "siege \xA7YPROV2\xA7W "},
                           {"change_siege = -20", 0, "siege \xA7YPROV2\xA7W minor"},
                           {"change_siege = 1", 1, "siege \xA7YPROV2\xA7W minor"}};
    for (const SCase& c : cases) {
        EXPECT_EQ(Run(c.text, Scope("VEL", 2)), c.line) << c.text;
        EXPECT_EQ(siege->GetResult(), c.after) << c.text;
    }
    // Takes the siege off the province again before the world is torn down.
    P(2).OnSiegeEnded();
}

// --- rebels, pirates, natives -------------------------------------------------------------------

TEST_F(ProvinceActions, RisingsScaleTheRebelStrength) {
    // With a base tax of 6 and manpower of 2, a size of 1 raises 5 regiments and a size of 2
    // raises 10. The expected numbers below hold only for these two values.
    P(2).SetBaseTax(CFixedPoint(6000), false);
    P(2).SetManpower(CFixedPoint(2000), false);
    struct SCase {
        const char* text;
        const char* type;
        int32_t regiments;
        const char* friendTag;
        const char* line;
    };
    // A missing size counts as 1. An unknown type still raises rebels, with an empty type name. A
    // size of 0 shows 0 in the tooltip but raises one regiment, the least a rising can have.
    // "friend = this" is the scope's country, here VEL, and without a friend the tag is "---".
    const SCase cases[] = {
        {"create_revolt = 1", "", 5, "---", "revolt \xA7YPROV2\xA7W \xA7R" "5\xA7W"},
        {"create_revolt = 2", "", 10, "---", "revolt \xA7YPROV2\xA7W \xA7R" "10\xA7W"},
        {"zealots = 1", "zealots", 5, "---", "rebels \xA7RZealots\xA7W \xA7YPROV2\xA7W \xA7R" "5\xA7W"},
        {"spawn_rebels = { type = zealots size = 2 }", "zealots", 10, "---",
         "rebels \xA7RZealots\xA7W \xA7YPROV2\xA7W \xA7R" "10\xA7W"},
        {"spawn_rebels = { type = zealots }", "zealots", 5, "---", "rebels \xA7RZealots\xA7W \xA7YPROV2\xA7W \xA7R" "5\xA7W"},
        {"spawn_rebels = { type = nobody friend = this }", "", 5, "VEL", "rebels \xA7R\xA7W \xA7YPROV2\xA7W \xA7R" "5\xA7W"},
        {"spawn_rebels = { friend = ORM size = 0 }", "", 1, "ORM", "rebels \xA7R\xA7W \xA7YPROV2\xA7W \xA7R" "0\xA7W"},
    };
    for (const SCase& c : cases) {
        // Clearing before each case keeps the size check and index 0 tied to the rising of this
        // case.
        GetRebelManager().ClearRecordedRisings();
        EXPECT_EQ(Run(c.text, Scope("VEL", 2)), c.line) << c.text;
        ASSERT_EQ(GetRebelManager().GetRecordedRisings().size(), 1u) << c.text;
        const SRebelRising& rising = GetRebelManager().GetRecordedRisings()[0];
        EXPECT_EQ(rising.province, 2);
        EXPECT_EQ(rising.type, c.type) << c.text;
        EXPECT_EQ(rising.regiments, c.regiments) << c.text;
        EXPECT_EQ(rising.friendTag.GetText(), c.friendTag) << c.text;
    }
}

// No tax or manpower is set for province 3 here, and the least rising of one regiment applies. The
// tooltip says 1 as well, unlike the size of 0 above, which shows 0 and still raises one.
TEST_F(ProvinceActions, AnEmptyProvinceStillRaisesOneRegiment) {
    EXPECT_EQ(Run("create_revolt = 1", Scope("VEL", 3)), "revolt \xA7YPROV3\xA7W \xA7R" "1\xA7W");
    ASSERT_EQ(GetRebelManager().GetRecordedRisings().size(), 1u);
    EXPECT_EQ(GetRebelManager().GetRecordedRisings()[0].regiments, 1);
}

TEST_F(ProvinceActions, PiratesTakeOnlyTheSignAndNativesTheFactor) {
    // The pirates sail a light ship of their own.
    CSubUnitDefinition* sloop = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("sloop", 60));
    Read("type = light_ship\r\n", [sloop](CReader& r) { sloop->Read(r); });
    Country("PIR").SetPreferredUnitType(4, sloop);
    // The sign decides whether the fleet has a sponsor: -1 and -3 name one, 4 leaves "---". The
    // tooltip shows the number without its sign, and the number does not set the size of the
    // fleet, as all three have a single ship.
    EXPECT_EQ(Run("create_pirate = -1", Scope("VEL", 4)), "pirates \xA7YPROV4\xA7W \xA7R" "1\xA7W");
    EXPECT_EQ(Run("create_pirate = 4", Scope("VEL", 4)), "pirates \xA7YPROV4\xA7W \xA7R" "4\xA7W");
    // Without a country at the root, the owner of the root's province.
    EXPECT_EQ(Run("create_pirate = -3", Scope(nullptr, 4)), "pirates \xA7YPROV4\xA7W \xA7R" "3\xA7W");
    const auto& pirates = Country("PIR").GetUnits();
    ASSERT_EQ(pirates.size(), 3u);
    EXPECT_EQ(pirates[0]->GetSponsor().GetText(), "VEL");
    EXPECT_EQ(pirates[1]->GetSponsor().GetText(), "---");
    EXPECT_EQ(pirates[2]->GetSponsor().GetText(), "ORM");
    for (const auto& fleet : pirates) {
        EXPECT_EQ(fleet->GetLocation(), &P(4));
        EXPECT_EQ(fleet->GetShipCount(), 1);
    }
    // The player's Velmar borders the province: told of each fleet.
    EXPECT_EQ(m_messages.GetMessages().size(), 3u);
    m_messages.Clear();
    // A factor of 0 still raises the least army, one regiment of 0.100;
    // the player controlling the province is told.
    CNativeTypeStamp natives("pikemen", {3, 4});
    // The message type is added only now, after the pirate messages were counted and cleared, so
    // what follows concerns the natives alone.
    Read("NATIVERISING = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    P(4).SetNativeSize(CFixedPoint(5000), false);
    EXPECT_EQ(Run("create_native = 0", Scope("VEL", 4)), "natives rise \xA7YPROV4\xA7W \xA7R" "0\xA7W");
    ASSERT_EQ(Country("NAT").GetUnits().size(), 1u);
    const CUnit& least = *Country("NAT").GetUnits()[0];
    EXPECT_EQ(least.GetLocation(), &P(4));
    ASSERT_EQ(least.GetSubUnitCount(), 1);
    EXPECT_EQ(least.GetTotalStrength(), CFixedPoint(100));
    // Province 4 is held by ORM, so the player hears nothing of this rising. Province 3 is the
    // player's, and the next one brings a message.
    EXPECT_TRUE(m_messages.GetMessages().empty());
    P(3).SetNativeSize(CFixedPoint(5000), false);
    EXPECT_EQ(Run("create_native = 3", Scope("VEL", 3)), "natives rise \xA7YPROV3\xA7W \xA7R" "3\xA7W");
    ASSERT_EQ(Country("NAT").GetUnits().size(), 2u);
    // A native size of 5 is 500 people; times the factor 3 that makes 1500, a strength of 1.500.
    EXPECT_EQ(Country("NAT").GetUnits()[1]->GetTotalStrength(), CFixedPoint(1500));
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    EXPECT_EQ(m_messages.GetMessages()[0].GetProvince(), &P(3));
}

// --- cores, control, merchants -------------------------------------------------------------------

TEST_F(ProvinceActions, CoresGoToTheRightCountryOnceAndRunsShareALine) {
    // A number names the province and the core goes to the scope's country, so the scope's own
    // province 2 plays no part.
    EXPECT_EQ(Run("add_core = 4", Scope("VEL", 2)), "core on \xA7YPROV4\xA7W");
    EXPECT_TRUE(P(4).HasCore(Tag("VEL")));
    const std::string history = History(4);
    EXPECT_NE(history.find("add_core=\"VEL\""), std::string::npos) << history;
    // Again: nothing to add, no line.
    EXPECT_EQ(Run("add_core = 4", Scope("VEL", 2)), "");
    EXPECT_EQ(History(4), history);

    // this: the root's country on the scope's province; from: the scope's
    // country on its from-province.
    CEventScope root = Scope("TAM", 0);
    CEventScope inner = Scope("ORM", 5);
    inner.SetThisScope(&root);
    inner.SetFromProvince(6);
    Run("add_core = this", inner);
    EXPECT_TRUE(P(5).HasCore(Tag("TAM")));
    Run("add_core = from", inner);
    EXPECT_TRUE(P(6).HasCore(Tag("ORM")));

    SetEmperor(Tag("KAL"));
    EXPECT_EQ(Run("add_core = emperor", Scope("VEL", 7)), "emperor's core on \xA7YPROV7\xA7W");
    EXPECT_TRUE(P(7).HasCore(Tag("KAL")));

    EXPECT_EQ(Run("add_core = 1 add_core = 2 add_core = 3", Scope("ORM", 4)),
              "core on \xA7YPROV1\xA7W,\xA7Y PROV2\xA7W,\xA7Y PROV3\xA7W");
    // The tooltip is built before either action runs. At that point ORM has no core on province 8
    // to lose, so only the gain is shown. The execution then adds the core and removes it again,
    // as the last check confirms.
    EXPECT_EQ(Run("add_core = 8 remove_core = 8", Scope("ORM", 4)), "core on \xA7YPROV8\xA7W");
    // The last of a run has nothing to add: the run's line still names the others.
    EXPECT_EQ(Run("add_core = 5 add_core = 6", Scope("ORM", 4)), "core on \xA7YPROV5\xA7W");
    EXPECT_FALSE(P(8).HasCore(Tag("ORM")));
}

// Each step uses a different province, so a core found there can only come from that step.
TEST_F(ProvinceActions, RebelCoresGoToTheNationTheFactionFreesElseTheScopesCountry) {
    CRebelType* type = GetRebelTypeDatabase().Find("zealots");
    ASSERT_NE(type, nullptr);
    type->SetIndependence(ERebelRule::None);
    type->SetDefection(ERebelRule::None);
    auto made = std::make_unique<CRebelFaction>();
    made->SetType(type);
    made->SetIndependenceTag(Tag("KAL"));
    CRebelFaction& faction = m_game.AddRebelFaction(std::move(made));
    CEventScope scope = Scope("ORM", 4);
    scope.SetRebelFactionId(faction.GetId());
    // Neither rule: the scope's country.
    Run("add_core = REB", scope);
    EXPECT_TRUE(P(4).HasCore(Tag("ORM")));
    EXPECT_FALSE(P(4).HasCore(Tag("KAL")));
    // The faction refers to this same type, so changing the rule here is enough for the next
    // action to pick KAL, the faction's independence tag.
    type->SetIndependence(ERebelRule::Culture);
    scope.SetProvince(5);
    Run("add_core = REB", scope);
    EXPECT_TRUE(P(5).HasCore(Tag("KAL")));
    // No faction in the scope: the scope's country.
    Run("add_core = REB", Scope("TAM", 6));
    EXPECT_TRUE(P(6).HasCore(Tag("TAM")));
}

// The scope's own country is ORM, but "this" names TAM from the root, so TAM's core goes. The
// second run finds no core left and shows no line.
TEST_F(ProvinceActions, RemoveCoreThisTakesTheScopesProvinceAndTheRootsCountry) {
    P(5).AddCore(Tag("TAM"), false);
    CEventScope root = Scope("TAM", 0);
    CEventScope inner = Scope("ORM", 5);
    inner.SetThisScope(&root);
    EXPECT_EQ(Run("remove_core = this", inner), "no core on \xA7YPROV5\xA7W");
    EXPECT_FALSE(P(5).HasCore(Tag("TAM")));
    EXPECT_EQ(Run("remove_core = this", inner), "");
}

// Only control moves: ORM stays the owner. A second run changes nothing, because VEL already holds
// the province, and so it has no line.
TEST_F(ProvinceActions, ControlPassesToTheRootsCountry) {
    CEventScope root = Scope("VEL", 0);
    CEventScope inner = Scope("ORM", 4);
    inner.SetThisScope(&root);
    EXPECT_EQ(Run("change_controller = this", inner), "\xA7YVelmar\xA7W holds \xA7YPROV4\xA7W");
    EXPECT_EQ(P(4).GetControllerTag().GetText(), "VEL");
    EXPECT_EQ(P(4).GetOwnerTag().GetText(), "ORM");
    EXPECT_EQ(Run("change_controller = this", inner), "");
}

TEST_F(ProvinceActions, MerchantCountsNeverGoBelowZero) {
    CTradeManagement trade;
    // The trade object is local to this test, so it is withdrawn again at the end, after its
    // centre has been destroyed.
    SetTradeManagement(&trade);
    CCenterOfTrade* centre = trade.CreateCenterOfTrade(P(2), false);
    ASSERT_NE(centre, nullptr);
    // No rival at the centre: nobody, no line, nothing drawn twice alike.
    EXPECT_EQ(Run("remove_merchant = random", Scope("VEL", 2)), "");
    // VEL has a record at the centre even with no merchants, so the count can be followed from 0
    // through the removal that must leave it at 0.
    CCoTMerchant* velmar = centre->GetMerchantRecord(Tag("VEL").GetIndex());
    ASSERT_NE(velmar, nullptr);
    EXPECT_EQ(velmar->GetMerchantCount(), 0);
    Run("remove_merchant = this", Scope("VEL", 2));
    EXPECT_EQ(velmar->GetMerchantCount(), 0);
    velmar->SetMerchantCount(1);
    // The count was set directly on the record, so the centre's total has to be brought up to date
    // before the draw.
    centre->RecountMerchants();
    // The one rival at the centre is drawn.
    EXPECT_EQ(Run("remove_merchant = random", Scope("ORM", 2)), "\xA7YVelmar\xA7W leaves \xA7YPROV2\xA7W");
    EXPECT_EQ(velmar->GetMerchantCount(), 0);
    EXPECT_EQ(centre->GetTotalMerchants(), 0);
    Run("send_merchant = this", Scope("VEL", 2));
    // Sending puts a merchant on the way; the check is on that list, not on the count at the
    // centre.
    EXPECT_EQ(velmar->GetEnroute().size(), 1u);
    trade.DestroyCenterOfTrade(P(2), false);
    SetTradeManagement(nullptr);
}

// --- no province, no country --------------------------------------------------------------------

TEST_F(ProvinceActions, WithoutAProvinceNothingChangesAndOneErrorNamesTheKeyword) {
    // Province 0 stands for no province. For the core actions the number in the text names the
    // province instead, so 99 and 0 are the provinces that do not exist, whatever the scope holds.
    const char* cases[] = {"base_tax = 3",  "citysize = 500", "cot = yes",      "add_building = temple",
                           "create_revolt = 1", "native_size = 2", "add_core = 99", "remove_core = 99",
                           "change_controller = VEL", "send_merchant = this", "add_core = 0"};
    for (const char* text : cases) {
        // A new capture for each case keeps the count of one error from including those of earlier
        // cases.
        CLogCapture capture;
        const CFixedPoint tax = P(0).GetBaseTax();
        EXPECT_EQ(Run(text, Scope("VEL", 0)), "") << text;
        EXPECT_EQ(P(0).GetBaseTax(), tax) << text;
        EXPECT_TRUE(P(0).GetCores().empty()) << text;
        EXPECT_EQ(P(0).GetCenterOfTrade(), nullptr) << text;
        EXPECT_TRUE(GetRebelManager().GetRecordedRisings().empty()) << text;
        const std::vector<std::string> errors = Errors(capture);
        ASSERT_EQ(errors.size(), 1u) << text;
        // The keyword is the text up to the first space, so "base_tax = 3" must give an error that
        // mentions base_tax.
        const std::string keyword(text, std::string(text).find(' '));
        EXPECT_NE(errors[0].find(keyword), std::string::npos) << errors[0];
    }
}

TEST_F(ProvinceActions, NamedValuesChangeOnlyForNamesTheRulesKnow) {
    struct SCase {
        const char* text;
        std::function<std::string()> state;
        const char* after;
        bool line;
    };
    // The cases run in order on one province, and each starts from what the last one left. An
    // unknown name such as gold_dust leaves salt in place, and setting a value the province
    // already has, as with the second kelt or the second temple, gives no line.
    const SCase cases[] = {
        {"trade_goods = salt", [] { return P(2).GetTradeGoods()->GetName(); }, "salt", true},
        {"trade_goods = gold_dust", [] { return P(2).GetTradeGoods()->GetName(); }, "salt", false},
        {"culture = kelt", [] { return P(2).GetCulture()->GetName(); }, "kelt", true},
        {"culture = kelt", [] { return P(2).GetCulture()->GetName(); }, "kelt", false},
        {"add_building = temple", [] { return std::to_string(P(2).HasBuilding(Building("temple"))); }, "1", true},
        {"add_building = temple", [] { return std::to_string(P(2).HasBuilding(Building("temple"))); }, "1", false},
        {"remove_building = temple", [] { return std::to_string(P(2).HasBuilding(Building("temple"))); }, "0", true},
        {"remove_building = temple", [] { return std::to_string(P(2).HasBuilding(Building("temple"))); }, "0", false},
        {"change_province_name = Nova", [] { return P(2).GetName(); }, "Nova", true},
        {"hre = yes", [] { return std::to_string(P(2).IsInEmpire()); }, "1", true},
        {"hre = no", [] { return std::to_string(P(2).IsInEmpire()); }, "0", true},
    };
    for (const SCase& c : cases) {
        CLogCapture capture;
        const std::string line = Run(c.text, Scope("VEL", 2));
        EXPECT_EQ(!line.empty(), c.line) << c.text << ": " << line;
        EXPECT_EQ(c.state(), c.after) << c.text;
    }
}

// The rename reaches the drawn map: its name written and moved to the
// template's text place at once; without a map only the name changes.
TEST_F(ProvinceActions, ARenameTellsTheDrawnMapItsNameAndPlace) {
    CRecordingGraphicalMap map;
    InstallGraphicalMap(&map);
    Run("change_province_name = Nova", Scope("VEL", 2));
    // The map is taken out before the second rename, so the recorded lines must stay at two. It is
    // also a local object and must not remain installed once the test ends.
    InstallGraphicalMap(nullptr);
    EXPECT_EQ(map.lines, (std::vector<std::string>{"name P2 Nova", "move name P2"}));
    Run("change_province_name = Vetus", Scope("VEL", 2));
    EXPECT_EQ(P(2).GetName(), "Vetus");
    EXPECT_EQ(map.lines.size(), 2u);
}

// Province 6 starts without an owner. An amount of 0 sends nobody and leaves it that way; an
// amount of 2 settles it at once, giving it an owner and people without any travel time.
TEST_F(ProvinceActions, ColonistsSettleAtOnceForTheRootProvincesOwner) {
    CEventScope root = Scope("VEL", 2);
    CEventScope inner = Scope("VEL", 6);
    inner.SetThisScope(&root);
    Run("create_colony = 0", inner);
    EXPECT_FALSE(P(6).HasOwner());
    Run("create_colony = 2", inner);
    EXPECT_EQ(P(6).GetOwnerTag().GetText(), "VEL");
    EXPECT_GT(P(6).GetCitySize(), CFixedPoint(0));
}

TEST_F(ProvinceActions, ColonyAndDiscoveryNeedARealCountry) {
    CLogCapture capture;
    const std::string history = History(6);
    // The root province 6 has no owner: no colonists of the placeholder.
    Run("create_colony = 2", Scope(nullptr, 6));
    EXPECT_EQ(P(6).GetCitySize(), CFixedPoint(0));
    Run("discover = yes", Scope(nullptr, 6));
    EXPECT_EQ(History(6), history);
    // One error for each of the two actions, since neither finds a country in the scope or an
    // owner on province 6.
    EXPECT_EQ(Errors(capture).size(), 2u);
}

// The player's discovery is told in a game, and silently made in a
// tutorial's (whose messages are not presented).
TEST_F(ProvinceActions, DiscoveryIsToldOutsideATutorialOnly) {
    struct SCase {
        bool tutorial;
        size_t messages;
    };
    for (const SCase c : {SCase{false, 1}, SCase{true, 0}}) {
        // The province is hidden again for each case; otherwise the second run would find it
        // already discovered and could not show that a tutorial still makes the discovery.
        P(6).Undiscover(Tag("VEL"));
        m_messages.Clear();
        m_game.SetTutorial(c.tutorial);
        Run("discover = yes", Scope("VEL", 6));
        EXPECT_TRUE(P(6).IsDiscoveredBy(Tag("VEL"))) << c.tutorial;
        // Only messages of this type are counted, so others sent along the way do not disturb the
        // result.
        size_t told = 0;
        for (const CMessage& message : m_messages.GetMessages())
            if (message.GetType()->GetName() == "DISCOVER") ++told;
        EXPECT_EQ(told, c.messages) << c.tutorial;
    }
    m_game.SetTutorial(false);
}

}  // namespace
