// Burning and seizing a colony, scorching the earth and attacking natives:
// the badboy each costs and whom it changes, what becomes of the province
// (and its history), the player's message, who may send each order and that
// the unit's owner and the order's test are asked again at execution.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ColonyCommands.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Token.h"
#include "map/ProvinceHistory.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Religion.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"

namespace {

// VEL (machine 1, the local player) holds A and B (1, 2); ORM (machine 2,
// a human elsewhere) the colonies E (5, 500 people) and F (6, 900 people),
// the city G (7, 8000 people) and its capital H (8, a city); KAL is run by
// the computer and held by nobody. VEL and KAL are at war with ORM. The
// faith "umbral" may be annexed; everyone else believes "aurelic".
class ColonyOrderTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        DestroyReligionDatabase();
        Read("solarite = { aurelic = { } vespine = { } }\r\nnightly = { umbral = { annex = yes } }\r\n",
             [](CReader& r) { GetReligionDatabase().Load(r); });
        Read("COLONYBURNED = { log = yes }\r\nCOLONYBURNEDUS = { log = yes }\r\nCOLONYBURNEDOTHER = { log = yes }\r\n"
             "COLONYTAKEN = { log = yes }\r\nCOLONYTAKENUS = { log = yes }\r\nCOLONYTAKENOTHER = { log = yes }\r\n"
             "SCORCHEDEARTH = { log = yes }\r\nSCORCHEDEARTHUS = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2});
        Own("ORM", {5, 6, 7, 8});
        Own("KAL", {3});
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_REMOTE_HUMAN);
        m_game.SetCountryController(Tag("TAM"), CONTROLLER_REMOTE_HUMAN);
        m_game.SetCountryController(Tag("KAL"), CONTROLLER_COMPUTER);
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).SetReligion(Religion("aurelic"));
        Country("ORM").SetCapitalId(8);
        P(5).SetCitySize(CFixedPoint(500000), false, false);
        P(6).SetCitySize(CFixedPoint(900000), false, false);
        P(7).SetCitySize(CFixedPoint(8000000), false, false);
        P(8).SetCitySize(CFixedPoint(8000000), false, false);
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        SetAtWar(Tag("KAL"), Tag("ORM"), true);
        Country("ORM").ChangeBadboy(CFixedPoint(2000));
    }
    void TearDown() override {
        for (const char* tag : {"VEL", "ORM", "KAL"})
            for (const auto& unit : Country(tag).GetUnits()) unit->ClearBattle();
        CCommandWorld::TearDown();
    }

public:
    // An army of one regiment of the tag in the province, which the tag
    // controls when it is not its own.
    static CUnit& ArmyIn(const char* tag, int32_t province) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag(tag));
        army->SetName("Host");
        army->SetId(CId(43, 700 + province));
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(CId(42, 700 + province));
        army->AddSubUnit(std::move(regiment));
        CUnit& unit = *army;
        Country(tag).AddUnit(std::move(army));
        unit.SetLocation(&P(province));
        if (P(province).GetControllerTag() != Tag(tag)) P(province).SetController(Tag(tag), CKT7Date("1450.1.1"), false);
        return unit;
    }
    // The keys of the changes recorded under the history, each with its date.
    static void CollectRecords(const CProvinceHistoryEntry& entry, const CKT7Date& date,
                               std::vector<std::string>& out) {
        for (const auto& child : entry.GetChildren()) {
            const CKT7Date at = child->GetDate().GetYear() > 1 ? child->GetDate() : date;
            const int32_t type = child->GetType();
            if (type == KW_CITYSIZE || type == KW_OWNER || type == KW_CONTROLLER)
                out.push_back(GetTokenText(type) + " " + at.ToString());
            CollectRecords(*child, at, out);
        }
    }
};

// --- the badboy and whom it changes ----------------------------------------------------------

struct SColonyBadboyCase {
    const char* name;
    bool seize;
    const char* actor;
    int32_t province;
    const char* ownerFaith;
    // Badboy afterwards, in thousandths (ORM starts with 2.000).
    int32_t actorBadboy;
    int32_t ownerBadboy;
};

class ColonyBadboyCases : public ColonyOrderTest, public ::testing::WithParamInterface<SColonyBadboyCase> {};

TEST_P(ColonyBadboyCases, CostsATenthOfTheLevelTimesTheFaithFactor) {
    const SColonyBadboyCase& c = GetParam();
    Country("ORM").SetReligion(Religion(c.ownerFaith));
    CUnit& army = ArmyIn(c.actor, c.province);
    std::unique_ptr<CCommand> order;
    if (c.seize) order = std::make_unique<CSeizeColonyCommand>(army);
    else order = std::make_unique<CBurnColonyCommand>(army);
    ASSERT_TRUE(Run(*order, 1));
    EXPECT_EQ(Country(c.actor).GetBadboy().GetRaw(), c.actorBadboy);
    EXPECT_EQ(Country("ORM").GetBadboy().GetRaw(), c.ownerBadboy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonyBadboyCases,
    ::testing::Values(
        // 500 people, level 5, an annexable owner: 5 / 10 × 0.2.
        SColonyBadboyCase{"BurnFiveHundredOfAnAnnexableFaith", false, "VEL", 5, "umbral", 100, 2000},
        // 900 people, level 9, no annexable faith: 9 / 10 × 1.0.
        SColonyBadboyCase{"BurnNineHundred", false, "VEL", 6, "aurelic", 900, 2000},
        // A computer burner pays all the same.
        SColonyBadboyCase{"BurnByTheComputer", false, "KAL", 6, "aurelic", 900, 2000},
        // Both humans: the seizer gains what the former owner loses.
        SColonyBadboyCase{"SeizeNineHundred", true, "VEL", 6, "aurelic", 900, 1100},
        // 8000 people, level 80, × 0.2 = 1.6, held to 1.0.
        SColonyBadboyCase{"SeizeACityOfAnAnnexableFaith", true, "VEL", 7, "umbral", 1000, 1000},
        // A computer seizer keeps its badboy; the human victim still loses.
        SColonyBadboyCase{"SeizeByTheComputer", true, "KAL", 6, "aurelic", 0, 1100}),
    [](const ::testing::TestParamInfo<SColonyBadboyCase>& info) { return std::string(info.param.name); });

TEST_F(ColonyOrderTest, AComputerRunFormerOwnerKeepsItsBadboy) {
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
    CSeizeColonyCommand seize(ArmyIn("VEL", 6));
    ASSERT_TRUE(Run(seize, 1));
    EXPECT_EQ(Country("VEL").GetBadboy().GetRaw(), 900);
    EXPECT_EQ(Country("ORM").GetBadboy().GetRaw(), 2000);
}

// --- what becomes of the province ---------------------------------------------------------------

// Nobody lives in, owns or holds a burned colony; each change is written
// into its history under today's date, in that order.
TEST_F(ColonyOrderTest, ABurnedColonyIsEmptyOwnerlessAndRecorded) {
    CBurnColonyCommand burn(ArmyIn("VEL", 5));
    ASSERT_TRUE(Run(burn, 1));
    EXPECT_EQ(P(5).GetCitySize().GetRaw(), 0);
    EXPECT_FALSE(P(5).GetOwnerTag().IsValid());
    EXPECT_FALSE(P(5).GetControllerTag().IsValid());
    std::vector<std::string> records;
    CollectRecords(P(5).GetHistory(), CKT7Date(), records);
    EXPECT_EQ(records, (std::vector<std::string>{"citysize 1450.6.1", "owner 1450.6.1", "controller 1450.6.1"}));
    EXPECT_EQ(GetCountryProvinces(Tag("ORM")).GetOwned().size(), 3u) << "the burned colony left its owner's list";
}

// A seized colony keeps its people and passes, recorded, to the seizer.
TEST_F(ColonyOrderTest, ASeizedColonyKeepsItsPeopleUnderItsNewOwner) {
    CSeizeColonyCommand seize(ArmyIn("VEL", 6));
    ASSERT_TRUE(Run(seize, 1));
    EXPECT_EQ(P(6).GetCitySize().GetRaw(), 900000);
    EXPECT_EQ(P(6).GetOwnerTag().GetText(), "VEL");
    EXPECT_EQ(P(6).GetControllerTag().GetText(), "VEL");
    EXPECT_EQ(CProvince::GetOwnerChangeDate(P(6).GetHistory(), Tag("VEL")).ToString(), "1450.6.1");
}

TEST_F(ColonyOrderTest, ScorchingLaysTheOwnProvinceWasteToday) {
    CScorchEarthCommand scorch(ArmyIn("VEL", 2));
    ASSERT_TRUE(Run(scorch, 1));
    EXPECT_TRUE(P(2).IsScorched());
    EXPECT_EQ(P(2).GetScorchedDate().ToString(), "1450.6.1");
    CScorchEarthCommand foreign(ArmyIn("VEL", 6));
    EXPECT_FALSE(Run(foreign, 1)) << "only one's own province";
}

// --- the player's message -------------------------------------------------------------------------

enum EColonyOrderKind { COLONY_BURN, COLONY_SEIZE, COLONY_SCORCH };

struct SColonyMessageCase {
    const char* name;
    EColonyOrderKind kind;
    // The local player's country; "---" for a machine without one.
    const char* player;
    const char* type;  // empty: no message
};

class ColonyMessageCases : public ColonyOrderTest, public ::testing::WithParamInterface<SColonyMessageCase> {};

// (The game plays without discovery here: every onlooker knows the province.)
TEST_P(ColonyMessageCases, TheActorTheVictimOrAnOnlooker) {
    const SColonyMessageCase& c = GetParam();
    m_game.SetCountryController(Tag(c.player), CONTROLLER_LOCAL_HUMAN);
    const int32_t province = c.kind == COLONY_SCORCH ? 2 : 6;
    CUnit& army = ArmyIn("VEL", province);
    std::unique_ptr<CCommand> order;
    if (c.kind == COLONY_BURN) order = std::make_unique<CBurnColonyCommand>(army);
    if (c.kind == COLONY_SEIZE) order = std::make_unique<CSeizeColonyCommand>(army);
    if (c.kind == COLONY_SCORCH) order = std::make_unique<CScorchEarthCommand>(army);
    const size_t before = m_messages.GetMessages().size();
    ASSERT_TRUE(Run(*order, 1));
    const auto& messages = m_messages.GetMessages();
    if (std::string(c.type).empty()) {
        EXPECT_EQ(messages.size(), before);
        return;
    }
    ASSERT_EQ(messages.size(), before + 1);
    const CMessage& message = messages.back();
    EXPECT_EQ(message.GetType()->GetName(), c.type);
    EXPECT_EQ(message.GetFirstTag().GetText(), "VEL");
    EXPECT_EQ(message.GetSecondTag().GetText(), c.kind == COLONY_SCORCH ? "---" : "ORM");
    EXPECT_EQ(message.GetProvince(), &P(province));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonyMessageCases,
    ::testing::Values(SColonyMessageCase{"BurnerHears", COLONY_BURN, "VEL", "COLONYBURNEDUS"},
                      SColonyMessageCase{"VictimHearsOfTheBurning", COLONY_BURN, "ORM", "COLONYBURNED"},
                      SColonyMessageCase{"OnlookerOfTheBurning", COLONY_BURN, "TAM", "COLONYBURNEDOTHER"},
                      SColonyMessageCase{"NoPlayerHearsNothing", COLONY_BURN, "---", ""},
                      SColonyMessageCase{"SeizerHears", COLONY_SEIZE, "VEL", "COLONYTAKENUS"},
                      SColonyMessageCase{"VictimHearsOfTheSeizure", COLONY_SEIZE, "ORM", "COLONYTAKEN"},
                      SColonyMessageCase{"OnlookerOfTheSeizure", COLONY_SEIZE, "TAM", "COLONYTAKENOTHER"},
                      SColonyMessageCase{"ScorcherHears", COLONY_SCORCH, "VEL", "SCORCHEDEARTHUS"},
                      SColonyMessageCase{"NoOnlookerOfScorching", COLONY_SCORCH, "TAM", ""}),
    [](const ::testing::TestParamInfo<SColonyMessageCase>& info) { return std::string(info.param.name); });

// --- who may send them, asked again at execution --------------------------------------------------

using ColonyOrderMaker = std::function<std::unique_ptr<CCommand>(const CUnit&)>;

const ColonyOrderMaker kColonyOrderMakers[] = {
    [](const CUnit& u) { return std::make_unique<CBurnColonyCommand>(u); },
    [](const CUnit& u) { return std::make_unique<CSeizeColonyCommand>(u); },
};

struct SColonySenderCase {
    const char* name;
    const char* owner;
    int32_t machine;
    // Done between posting and execution.
    std::function<void(CUnit&)> meanwhile;
    bool valid;
};

class ColonySenderCases : public ColonyOrderTest, public ::testing::WithParamInterface<SColonySenderCase> {};

TEST_P(ColonySenderCases, TheUnitsOwnerAndTheTestAreAskedAtExecution) {
    const SColonySenderCase& c = GetParam();
    for (const ColonyOrderMaker& make : kColonyOrderMakers) {
        CUnit& army = ArmyIn(c.owner, 6);
        std::unique_ptr<CCommand> order = make(army);
        c.meanwhile(army);
        EXPECT_EQ(Run(*order, c.machine), c.valid) << GetTokenText(order->GetCommandType());
        if (FindObjectById(CId(43, 706))) {
            army.SetOwner(Tag(c.owner));
            army.ClearBattle();
            DeleteUnit(army);
        }
        // The next order finds the colony as it was.
        P(6).SetOwner(Tag("ORM"), CKT7Date(), false, false);
        P(6).SetCitySize(CFixedPoint(900000), false, false);
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
    }
}

const std::shared_ptr<CCombat> g_colonyOrderBattle = std::make_shared<CLandCombat>();

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonySenderCases,
    ::testing::Values(
        SColonySenderCase{"ByTheOwnersMachine", "VEL", 1, [](CUnit&) {}, true},
        SColonySenderCase{"ByAnotherPlayer", "VEL", 2, [](CUnit&) {}, false},
        SColonySenderCase{"ByTheAuthorityForTheComputer", "KAL", 1, [](CUnit&) {}, true},
        SColonySenderCase{"ByAPlayerForTheComputer", "KAL", 3, [](CUnit&) {}, false},
        // The unit passed to TAM (machine 3) before the order came up.
        SColonySenderCase{"TheUnitChangedHands", "VEL", 1, [](CUnit& u) { u.SetOwner(ColonyOrderTest::Tag("TAM")); },
                          false},
        SColonySenderCase{"PeaceCameFirst", "VEL", 1,
                          [](CUnit&) { SetAtWar(ColonyOrderTest::Tag("VEL"), ColonyOrderTest::Tag("ORM"), false); },
                          false},
        SColonySenderCase{"ABattleCameFirst", "VEL", 1, [](CUnit& u) { u.SetBattle(g_colonyOrderBattle); }, false},
        SColonySenderCase{"TheUnitIsGone", "VEL", 1, [](CUnit& u) { DeleteUnit(u); }, false}),
    [](const ::testing::TestParamInfo<SColonySenderCase>& info) { return std::string(info.param.name); });

// The unit first, then the command's own keys; the registry reads each of
// the four back as itself.
TEST_F(ColonyOrderTest, KeysComeBackThroughTheRegistry) {
    CUnit& army = ArmyIn("VEL", 2);
    std::vector<std::unique_ptr<CCommand>> orders;
    orders.push_back(std::make_unique<CAttackNativesCommand>(army));
    orders.push_back(std::make_unique<CBurnColonyCommand>(army));
    orders.push_back(std::make_unique<CSeizeColonyCommand>(army));
    orders.push_back(std::make_unique<CScorchEarthCommand>(army));
    const int32_t types[] = {KW_ATTACK_NATIVES, KW_BURN_COLONY, KW_SEIZE_COLONY, KW_SCORCH_EARTH};
    for (size_t i = 0; i < orders.size(); ++i) {
        CCommand& order = *orders[i];
        EXPECT_EQ(order.GetCommandType(), types[i]);
        order.SetTickStamp(40);
        order.SetIdentity(7);
        const std::string text = WriteText(order);
        EXPECT_EQ(text, "unit={\n    id=702\n    type=43\n}\ntickstamp=40\nistargetasynchronous=no\nidentity=7\n}\n");
        std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(order), "InitialSession");
        ASSERT_TRUE(back) << GetTokenText(types[i]);
        EXPECT_EQ(back->GetCommandType(), types[i]);
        EXPECT_EQ(WriteText(*back), text);
        EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
    }
}

}  // namespace
