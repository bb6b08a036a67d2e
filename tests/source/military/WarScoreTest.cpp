// War names, war scores and the notices of an ally taking the lead of a
// side: the ordinal of a name borne already, a pattern without an ordinal,
// full occupation against one city still held, the battles between the
// leaders only, a total worth of 0, and which machine hears of a takeover.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/CountryEconomy.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "source/commands/CommandWorld.h"

namespace {

// The province world's texts, the countries' adjectives and the war texts.
constexpr const char* kWarScoreTexts =
    "CODE;ENGLISH;\r\n"
    "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\nREB;Rebels;\r\nNAT;Natives;\r\nPIR;Pirates;\r\n"
    "VEL_ADJ;Velmaric;\r\nORM_ADJ;Ormandic;\r\nTAM_ADJ;Tamselic;\r\nKAL_ADJ;Kalloric;\r\n"
    "DISCOVER_LOG;$PROVINCE$ discovered;\r\n"
    "ST;st;\r\nND;nd;\r\nRD;rd;\r\nTH;th;\r\n"
    "NORMAL_WAR_NAME;$ORDER$$FIRST$-$SECOND$ War;\r\n"
    "AGRESSION_WAR_NAME;$ORDER$$FIRST$ Raid on $SECOND$ Lands;\r\n"
    "REVOLUTION_WAR_NAME;$ORDER$$FIRST$ Rising;\r\n"
    "SUCCESSION_WAR_NAME;War of the $TARGET$ Succession;\r\n"
    "MESSAGE_HEAD_MARS;Marshal;\r\nBATTLE_OF;Battle of;\r\nBATTLES_SCORE;Battles: ;\r\nBLOCKADED_PEACE;Blockade of;\r\n";

class WarScoreTest : public CCommandWorld {
protected:
    WarScoreTest() : m_warTexts(kWarScoreTexts, GetSettings().GetLanguage()) {}

    void SetUp() override {
        CCommandWorld::SetUp();
        Read("ALLYTAKEOVER = { log = yes }\r\nALLYTAKEOVERWE = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // VEL holds cities 1-3, ORM 4-5, TAM 6, KAL 7; each is worth 1.
        const std::pair<const char*, std::vector<int32_t>> lands[] = {
            {"VEL", {1, 2, 3}}, {"ORM", {4, 5}}, {"TAM", {6}}, {"KAL", {7}}};
        for (const auto& [tag, ids] : lands)
            for (int32_t id : ids) {
                P(id).SetOwner(Tag(tag), CKT7Date(), false, false);
                P(id).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
            }
        Recount();
    }

    void TearDown() override {
        m_game.Reset();
        CCommandWorld::TearDown();
    }

    static void Recount() {
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }

    static void Hold(const char* tag, std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) P(id).SetController(Tag(tag), CKT7Date(), false);
        Recount();
    }

    // VEL attacking ORM, TAM with VEL.
    CWar& War() {
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(Tag("VEL"));
        war->AddDefender(Tag("ORM"));
        war->AddAttacker(Tag("TAM"));
        return *war;
    }

    // A battle whose two sides each lost an eighth: it weighs one point.
    static std::unique_ptr<CBattleResult> FullBattle(bool attackerWon) {
        auto result = std::make_unique<CBattleResult>();
        result->SetName("Grey Moor");
        result->SetAttackerWon(attackerWon);
        for (CBattleSide* side : {&result->GetAttacker(), &result->GetDefender()}) {
            side->SetCount(0, 8000);
            side->SetLosses(1000);
        }
        return result;
    }

    // A war of the pair named as the kind asks, then ended: its name stays
    // among the previous wars.
    static std::string NameEndedWar(const char* attacker, const char* defender, bool succession, bool revolution,
                                    bool casusBelli) {
        auto war = std::make_unique<CWar>();
        war->AddAttacker(Tag(attacker));
        war->AddDefender(Tag(defender));
        if (succession) war->AddDefender(Tag("KAL"));
        war->GenerateName(succession, revolution, casusBelli);
        for (const char* tag : {attacker, defender, "KAL"}) war->RemoveMember(Tag(tag));
        return AddPreviousGameWar(std::move(war))->GetName();
    }

    CScopedTextDatabase m_warTexts;
};

TEST_F(WarScoreTest, OrdinalsTakeTheirSuffixByTheLastDigitSaveElevenToThirteen) {
    const std::pair<int32_t, const char*> cases[] = {{1, ""},        {2, "2nd "},     {3, "3rd "},   {4, "4th "},
                                                     {11, "11th "},  {12, "12th "},   {13, "13th "}, {21, "21st "},
                                                     {111, "111st "}, {112, "112nd "}, {213, "213rd "}};
    for (const auto& [n, order] : cases) EXPECT_EQ(WarNameOrder(n), order) << n;
}

TEST_F(WarScoreTest, NamesFollowTheKindAndCountTheWarsThatBoreThemBefore) {
    EXPECT_EQ(NameEndedWar("VEL", "ORM", false, false, false), "Velmaric Raid on Ormandic Lands");
    EXPECT_EQ(NameEndedWar("VEL", "ORM", false, false, false), "2nd Velmaric Raid on Ormandic Lands");
    EXPECT_EQ(NameEndedWar("VEL", "ORM", false, false, false), "3rd Velmaric Raid on Ormandic Lands");
    EXPECT_EQ(NameEndedWar("VEL", "ORM", false, false, true), "Velmaric-Ormandic War");
    EXPECT_EQ(NameEndedWar("ORM", "VEL", false, false, true), "Ormandic-Velmaric War");
    // Succession outranks revolution; revolution outranks the casus belli.
    EXPECT_EQ(NameEndedWar("TAM", "ORM", false, true, false), "Tamselic Rising");
    // The succession pattern has no ordinal: the plain name with the first
    // free number (the naming looped for ever on such a pattern).
    EXPECT_EQ(NameEndedWar("TAM", "ORM", true, true, false), "War of the Kalloric Succession");
    EXPECT_EQ(NameEndedWar("VEL", "ORM", true, false, false), "War of the Kalloric Succession 2");
    EXPECT_EQ(NameEndedWar("VEL", "TAM", true, false, false), "War of the Kalloric Succession 3");
    // A running war's name counts as much as an ended one's.
    CWar& running = War();
    running.GenerateName(false, false, true);
    EXPECT_EQ(running.GetName(), "2nd Velmaric-Ormandic War");
}

// A war that ends keeps its name among the previous wars: the next war of the
// pair takes the ordinal (ended wars were deleted, so a second succession war
// of one country bore the first one's name again).
TEST_F(WarScoreTest, AnEndedWarKeepsItsNameAmongThePreviousWars) {
    CWar& first = War();
    first.GenerateName(false, false, true);
    const std::string name = first.GetName();
    EndGameWar(&first);
    EXPECT_TRUE(GetGameWars().empty());
    ASSERT_EQ(GetPreviousGameWars().size(), 1u);
    EXPECT_EQ(GetPreviousGameWars()[0]->GetName(), name);
    EXPECT_TRUE(GetPreviousGameWars()[0]->GetAttackers().empty());
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetWar(), nullptr);
    CWar& second = War();
    second.GenerateName(false, false, true);
    EXPECT_EQ(second.GetName(), "2nd " + name);
}

// Wars begun in code are named by the attacker's casus belli on the defender.
TEST_F(WarScoreTest, WarsBegunInCodeAreNamed) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Country("TAM").GetDiplomacyStatus(Tag("KAL").GetIndex())->SetImplicitCasusBelli(true);
    SetAtWar(Tag("TAM"), Tag("KAL"), true);
    ASSERT_EQ(GetGameWars().size(), 2u);
    EXPECT_EQ(GetGameWars()[0]->GetName(), "Velmaric Raid on Ormandic Lands");
    EXPECT_EQ(GetGameWars()[1]->GetName(), "Tamselic-Kalloric War");
}

TEST_F(WarScoreTest, FullOccupationDecidesAndOneCityStillHeldPreventsIt) {
    ASSERT_EQ(Country("VEL").GetTotals().totalWorth, CFixedPoint(3000));
    CWar& war = War();
    for (int32_t i = 0; i < 10; ++i) war.AddBattleResult(FullBattle(true), true);
    Hold("ORM", {1, 2, 3});
    EXPECT_EQ(war.GetWarScore(Tag("VEL"), Tag("ORM")), -100);
    EXPECT_EQ(war.GetWarScore(Tag("ORM"), Tag("VEL")), 100);
    EXPECT_EQ(war.GetWarScoreTooltip(Tag("VEL"), Tag("ORM")), "");
    // VEL takes ORM's city 4 back: no longer fully occupied. Battles +10;
    // ORM holds VEL's three cities of the attackers' worth 4 (VEL 3, TAM 1):
    // -75; VEL holds one of ORM's two: +50.
    Hold("VEL", {4});
    EXPECT_EQ(war.GetWarScore(Tag("VEL"), Tag("ORM")), 10 - 75 + 50);
    EXPECT_EQ(war.GetWarScore(Tag("ORM"), Tag("VEL")), -(10 - 75 + 50));
}

TEST_F(WarScoreTest, BattlesCountBetweenTheLeadersOnlyAndAtMostTwentyFive) {
    CWar& war = War();
    for (int32_t i = 0; i < 30; ++i) war.AddBattleResult(FullBattle(true), true);
    EXPECT_EQ(war.GetBattleScore(), 30);
    struct SCase {
        const char* a;
        const char* b;
        int32_t score;
    };
    const SCase cases[] = {{"VEL", "ORM", 25}, {"ORM", "VEL", -25}, {"TAM", "ORM", 0}, {"ORM", "TAM", 0}};
    for (const SCase& c : cases) EXPECT_EQ(war.GetWarScore(Tag(c.a), Tag(c.b)), c.score) << c.a << " " << c.b;
    // Over fifteen battles the tooltip sums them in one line.
    EXPECT_EQ(war.GetWarScoreTooltip(Tag("ORM"), Tag("VEL")), "Battles: -25\n");
}

TEST_F(WarScoreTest, TooltipListsEachBattleAndOccupiedProvince) {
    CWar& war = War();
    war.AddBattleResult(FullBattle(true), true);
    war.AddBattleResult(FullBattle(false), true);
    Hold("VEL", {4});
    EXPECT_EQ(war.GetWarScoreTooltip(Tag("VEL"), Tag("ORM")),
              "+1.0%: Battle of Grey Moor\n-1.0%: Battle of Grey Moor\n+50.0%: " + P(4).GetName() + "\n");
}

TEST_F(WarScoreTest, ATotalOfNothingCountsEachOccupiedProvinceAsOnePoint) {
    CWar& war = War();
    Hold("VEL", {4, 5});
    EXPECT_EQ(CWar::GetOccupationScore(Country("VEL").GetControlledProvinces(), Tag("ORM"), war.GetDefenders(), 0),
              2);
    // TAM does not lead: it stands for itself, not for VEL's side.
    EXPECT_EQ(CWar::GetOccupationScore(Country("VEL").GetControlledProvinces(), Tag("TAM"), war.GetAttackers(), 0),
              0);
}

struct STakeoverMessageCase {
    const char* name;
    const char* player;  // the local player's country; nullptr for none
    const char* type;    // the message expected; nullptr for none
    const char* first;
    const char* second;
};

class AllyTakeoverMessageTest : public WarScoreTest, public ::testing::WithParamInterface<STakeoverMessageCase> {};

// KAL, a computer country, leads the defenders; VEL joins with takeover.
TEST_P(AllyTakeoverMessageTest, OnlyThePlayerConcernedHearsOfTheTakeover) {
    const STakeoverMessageCase& c = GetParam();
    if (c.player) m_game.SetCountryController(Tag(c.player), CONTROLLER_LOCAL_HUMAN);
    if (c.player && std::string(c.player) == "KAL") {
        // A player's country loses the lead only as a subject.
        auto vassal = std::make_unique<CVassal>();
        vassal->Init(Tag("TAM"), Tag("KAL"), CKT7Date("1440.1.1"));
        AddGameRelation(std::move(vassal));
        Country("KAL").UpdateDependencyFlags();
    }
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(Tag("ORM"));
    war->AddAttacker(Tag("TAM"));
    war->AddDefender(Tag("KAL"));
    m_messages.Clear();
    war->AddDefender(Tag("VEL"), true, true);
    ASSERT_EQ(war->GetDefenderLeader(), Tag("VEL"));
    if (!c.type) {
        EXPECT_TRUE(m_messages.GetMessages().empty());
        return;
    }
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), c.type);
    EXPECT_EQ(message.GetFirstTag(), Tag(c.first));
    EXPECT_EQ(message.GetSecondTag(), Tag(c.second));
    const auto& parameters = message.GetParameters().GetParameters();
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].value, "Marshal");
    EXPECT_EQ(parameters[1].key, "TARGETLIST");
    EXPECT_EQ(parameters[1].value, "Ormand, Tamsel");
    EXPECT_EQ(parameters[2].value, "Velmar");
}

INSTANTIATE_TEST_SUITE_P(
    Machines, AllyTakeoverMessageTest,
    ::testing::Values(STakeoverMessageCase{"PlayerLeading", "KAL", "ALLYTAKEOVER", "VEL", "KAL"},
                      STakeoverMessageCase{"PlayerJoining", "VEL", "ALLYTAKEOVERWE", "VEL", "VEL"},
                      STakeoverMessageCase{"OtherMachine", "ORM", nullptr, nullptr, nullptr},
                      STakeoverMessageCase{"Headless", nullptr, nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<STakeoverMessageCase>& info) { return std::string(info.param.name); });

}  // namespace
