/*
 * Runs orders for releasing a vassal, declaring a succession war, moving a capital, discovering or
 * renaming a province and casting an elector's vote, and checks which are refused and what the
 * accepted ones change. The fixture lays out a small world of four countries with VEL as this
 * machine's player. A test changes that world, builds a command and hands it to Run with the
 * sending machine's number, then compares the returned verdict, the countries and provinces, and
 * the queued message types. Wars, relations, the empire and the defines live outside the fixture,
 * so tests that touch them rely on TearDown to clear them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "map/Province.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "source/commands/CommandWorld.h"
#include "source/map/RecordingGraphicalMap.h"

namespace {

// VEL (machine 1, this machine's player) owns A..E with its capital at A,
// ORM owns F and G, TAM owns H; KAL owns nothing.
class StandingCommandsTest : public CCommandWorld {
protected:
    // The order matters at the end: VEL becomes the local human only after the three players
    // exist, and the messages are emptied last, because tests compare the whole queue and anything
    // left from the set-up would show up in it.
    void SetUp() override {
        CCommandWorld::SetUp();
        Read("SUCCESSIONWAR = { }\r\nSUCCESSIONWARUS = { }\r\nCAPITALMOVED = { }\r\nCAPITALMOVEDOTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3, 4, 5});
        Own("ORM", {6, 7});
        Own("TAM", {8});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(6, false);
        Country("TAM").SetCapital(8, false);
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_messages.Clear();
    }
    // These lists are reached through global accessors and would otherwise carry a war, an
    // alliance, an elector or a define from one test into the next.
    void TearDown() override {
        ClearGameWars();
        ClearGameRelations();
        GetEmpire().Clear();
        DestroyDefines();
        CCommandWorld::TearDown();
    }
    // One list of the defines: the given entries, 0 elsewhere.
    static void ReadDefines(const char* list, std::initializer_list<std::pair<int32_t, const char*>> values,
                            int32_t count) {
        // Each index must be below count, as nothing checks it here. For example index 13 with
        // value 30 and count 14 gives thirteen zeros followed by 30.
        std::vector<std::string> entries(static_cast<size_t>(count), "0");
        for (const auto& [index, value] : values) entries[static_cast<size_t>(index)] = value;
        std::string text = std::string(list) + " = {";
        for (const std::string& entry : entries) text += " " + entry;
        CInput defines = CInput::Text(text + " }\r\n", "defines.txt");
        GetDefines()->Read(*defines);
    }
    // Returns a copy, so a value taken before an order stays put for comparison afterwards. Raw
    // values are thousandths: 25000 is a relation of 25.
    static CFixedPoint RelationOf(const char* from, const char* to) {
        return Country(from).GetDiplomacyStatus(Tag(to).GetIndex())->GetValue();
    }
    // The list takes ownership of the war first; the sides are then filled in through the pointer
    // it hands back.
    static void StartWar(const char* attacker, const char* defender) {
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(Tag(attacker), false, true);
        war->AddDefender(Tag(defender), false, true);
    }
    // Keeps queue order and duplicates, so comparing with a list of one type also proves that
    // nothing else was announced.
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        // Stability changes tell the player through types this world leaves
        // undefined.
        for (const CMessage& message : m_messages.GetMessages())
            if (message.GetType()->GetName() != "NULL_MESSAGE") types.push_back(message.GetType()->GetName());
        return types;
    }
    // KAL's cores: A (VEL's capital), B (vespine), C (its capital,
    // aurelic), D (vespine), E (controlled by ORM); KAL follows umbral, VEL
    // aurelic.
    void PrepareKallor() {
        // VEL still owns all five provinces after this, and KAL owns none. Only cores, faiths, E's
        // controller and KAL's recorded capital change, which leaves KAL ready to be released.
        for (int32_t id : {1, 2, 3, 4, 5}) P(id).AddCore(Tag("KAL"), false);
        P(2).SetReligion(Religion("vespine"), false);
        P(3).SetReligion(Religion("aurelic"), false);
        P(4).SetReligion(Religion("vespine"), false);
        P(5).SetController(Tag("ORM"), CKT7Date("1450.1.1"), false);
        Country("VEL").SetReligion(Religion("aurelic"));
        // KAL starts with a faith none of the provinces set here has, so that ending up aurelic
        // shows the release changed it.
        Country("KAL").SetReligion(Religion("umbral"));
        Country("KAL").SetCapitalId(3);
    }
};

// Both amounts are raw thousandths: 5000 is a badboy of 5.
struct SVassalBadboyCase {
    const char* name;
    int32_t badboyBefore;
    int32_t badboyAfter;
};

// Three provinces go (A is VEL's capital, E not controlled by VEL); VEL's
// badboy falls by three, never below 0. KAL's faith follows the provinces of
// VEL's group up to its capital (C, aurelic), not D after it.
template <typename T>
class StandingCase : public StandingCommandsTest, public ::testing::WithParamInterface<T> {};

// Needs a member called name in the case struct. Google Test builds the test's name from it, so
// names must be unique within a table and hold only letters, digits and underscores.
template <typename T>
std::string StandingCaseName(const ::testing::TestParamInfo<T>& info) {
    return info.param.name;
}

using VassalBadboyTest = StandingCase<SVassalBadboyCase>;

TEST_P(VassalBadboyTest, ReleasedVassalTakesTheOwnedAndControlledCores) {
    const SVassalBadboyCase& c = GetParam();
    {
        PrepareKallor();
        // KAL already has a core on D from PrepareKallor. Adding it again must neither hand D over
        // twice nor count it twice against the badboy.
        P(4).AddCore(Tag("KAL"), false);
        // ChangeBadboy takes a difference, so subtracting the present value makes the row's number
        // the exact starting point.
        Country("VEL").ChangeBadboy(CFixedPoint::FromRaw(c.badboyBefore) - Country("VEL").GetBadboy());
        const CFixedPoint relationBefore = RelationOf("VEL", "KAL");
        CCreateVassalCommand command(Tag("KAL"), Tag("VEL"));
        ASSERT_TRUE(Run(command, 1));
        // Three provinces take off 1000 raw each: 5000 becomes 2000, while 2000 would become -1000
        // and stops at 0.
        EXPECT_EQ(Country("VEL").GetBadboy().GetRaw(), c.badboyAfter);
        EXPECT_EQ(Country("KAL").GetProvinces(), (std::vector<int32_t>{2, 3, 4}));
        for (int32_t id : {2, 3, 4}) EXPECT_EQ(P(id).GetControllerTag(), Tag("KAL")) << id;
        EXPECT_EQ(P(1).GetOwnerTag(), Tag("VEL"));
        EXPECT_EQ(P(5).GetOwnerTag(), Tag("VEL"));
        // Had D counted as well, the last faith taken would be vespine instead.
        EXPECT_EQ(Country("KAL").GetReligion(), Religion("aurelic"));
        EXPECT_TRUE(Country("VEL").GetDiplomacyStatus(Tag("KAL").GetIndex())->HasDependency());
        // The size of the rise is left open; only its direction and the ceiling of 200 (200000
        // raw) are fixed.
        EXPECT_GT(RelationOf("VEL", "KAL").GetRaw(), relationBefore.GetRaw());
        EXPECT_LE(RelationOf("VEL", "KAL").GetRaw(), 200000);
    }
}

INSTANTIATE_TEST_SUITE_P(Badboy, VassalBadboyTest,
                         ::testing::Values(SVassalBadboyCase{"five_to_two", 5000, 2000},
                                           SVassalBadboyCase{"two_stops_at_zero", 2000, 0}),
                         StandingCaseName<SVassalBadboyCase>);

// Each refusal row breaks one condition of the accepted one, either through the tags or through
// setup.
struct SVassalRefusalCase {
    const char* name;
    const char* vassal;
    const char* overlord;
    int32_t setup;  // 0 none, 1 VEL at war, 2 KAL's capital lost, 3 KAL owns land
};

using VassalRefusalTest = StandingCase<SVassalRefusalCase>;

TEST_P(VassalRefusalTest, RefusedUnlessReleasableNow) {
    const SVassalRefusalCase& c = GetParam();
    {
        PrepareKallor();
        if (c.setup == 1) StartWar("ORM", "VEL");
        // KAL's capital C passes to ORM although VEL still owns other cores of KAL, as when the
        // order was chosen before the province changed hands.
        if (c.setup == 2) Own("ORM", {3});
        if (c.setup == 3) Own("KAL", {4});
        CCreateVassalCommand command(Tag(c.vassal), Tag(c.overlord));
        // Setup 0 does not by itself mean valid, since same_country and unknown_vassal use it too.
        // The row's name decides, so renaming "accepted" would turn its expectation round.
        EXPECT_EQ(Run(command, 1), c.setup == 0 && std::string(c.name) == "accepted");
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, VassalRefusalTest,
                         ::testing::Values(SVassalRefusalCase{"accepted", "KAL", "VEL", 0},
                                           SVassalRefusalCase{"same_country", "VEL", "VEL", 0},
                                           SVassalRefusalCase{"unknown_vassal", "ZZZ", "VEL", 0},
                                           SVassalRefusalCase{"overlord_at_war", "KAL", "VEL", 1},
                                           SVassalRefusalCase{"stale_dialog_capital_lost", "KAL", "VEL", 2},
                                           SVassalRefusalCase{"vassal_owns_land", "KAL", "VEL", 3}),
                         StandingCaseName<SVassalRefusalCase>);

// ORM (second) declares on TAM (first) over KAL; KAL defends with TAM, its
// alliance with ORM ends; VEL's player hears the onlooker's form.
TEST_F(StandingCommandsTest, SuccessionWarJoinsTheTargetToTheDefenders) {
    Own("KAL", {5});
    Country("KAL").SetCapital(5, false);
    // KAL is allied to the later attacker beforehand, so that the check after the war has an
    // alliance to see ended.
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Tag("KAL"), Tag("ORM"), CKT7Date("1450.1.1"));
    AddGameRelation(std::move(alliance));
    // The arguments are the target, then the first and second claimant. The second becomes the
    // attacker; the first defends together with the target.
    CCreateSuccessionWarCommand command(Tag("KAL"), Tag("TAM"), Tag("ORM"));
    ASSERT_TRUE(Run(command, 1));
    ASSERT_EQ(GetGameWars().size(), 1u);
    const CWar& war = *GetGameWars()[0];
    EXPECT_TRUE(war.IsAttacker(Tag("ORM")));
    EXPECT_TRUE(war.IsDefender(Tag("TAM")));
    EXPECT_TRUE(war.IsDefender(Tag("KAL")));
    EXPECT_EQ(war.GetSuccessionTag(), Tag("KAL"));
    EXPECT_FALSE(Country("KAL").GetDiplomacyStatus(Tag("ORM").GetIndex())->HasAlliance());
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"SUCCESSIONWAR"});
    // Now at war with each other: a second one is refused.
    CCreateSuccessionWarCommand again(Tag("KAL"), Tag("TAM"), Tag("ORM"));
    EXPECT_FALSE(Run(again, 1));
}

// Land is asked of the claimants and not of the target: claimant_is_us holds while KAL owns
// nothing, but KAL as first claimant is refused.
struct SSuccessionCase {
    const char* name;
    const char* target;
    const char* first;
    const char* second;
    bool valid;
};

using SuccessionWarTest = StandingCase<SSuccessionCase>;

TEST_P(SuccessionWarTest, Validity) {
    const SSuccessionCase& c = GetParam();
    CCreateSuccessionWarCommand command(Tag(c.target), Tag(c.first), Tag(c.second));
    EXPECT_EQ(Run(command, 1), c.valid);
    // The one valid row has VEL, the local player, as a claimant, which selects this form of the
    // message. A valid row between two other countries would need SUCCESSIONWAR here.
    if (c.valid) { EXPECT_EQ(MessageTypes(), std::vector<std::string>{"SUCCESSIONWARUS"}); }
}

INSTANTIATE_TEST_SUITE_P(Cases, SuccessionWarTest,
                         ::testing::Values(SSuccessionCase{"claimant_is_us", "KAL", "VEL", "ORM", true},
                                           SSuccessionCase{"same_claimants", "KAL", "ORM", "ORM", false},
                                           SSuccessionCase{"landless_claimant", "TAM", "KAL", "ORM", false},
                                           SSuccessionCase{"unknown_target", "ZZZ", "VEL", "ORM", false}),
                         StandingCaseName<SSuccessionCase>);

// Stability is raw, so 1000 is exactly +1.0 and is refused to a human, who needs more than that.
// The computer row shows that neither this limit nor the price applies to it.
struct SCapitalCase {
    const char* name;
    const char* country;
    int32_t location;
    bool computer;
    int32_t stability;
    bool atWar;
    bool valid;
};

// A human needs more than +1.0 stability and pays define 29; everybody loses
// define 28 stability.
using CapitalMoveTest = StandingCase<SCapitalCase>;

TEST_P(CapitalMoveTest, Cases) {
    const SCapitalCase& c = GetParam();
    {
        // The list must reach index 29, hence 30 entries. A move costs 1.0 stability and, for a
        // human, 50.0 ducats.
        ReadDefines("economy", {{5, "1.0"}, {28, "1.0"}, {29, "50.0"}}, 30);
        CCountry& country = Country(c.country);
        // Cores everywhere on the land in play mean that core_not_owned is refused for ownership
        // and not for a lacking core.
        for (int32_t id = 1; id <= 8; ++id) P(id).AddCore(Tag(c.country), false);
        if (!c.computer) m_game.SetCountryController(Tag(c.country), CONTROLLER_LOCAL_HUMAN);
        else m_game.SetCountryController(Tag(c.country), CONTROLLER_COMPUTER);
        if (c.atWar) StartWar("TAM", c.country);
        // The change is a difference, as with badboy. It may queue a NULL_MESSAGE, which
        // MessageTypes leaves out.
        country.ChangeStability(CFixedPoint::FromRaw(c.stability) - country.GetStability());
        country.SetTreasury(CFixedPoint::FromRaw(100000));
        const int32_t before = country.GetCapital();
        CMoveCapitalCommand command(Tag(c.country), c.location);
        EXPECT_EQ(Run(command, c.computer ? 2 : 1), c.valid);
        if (c.valid) {
            EXPECT_EQ(country.GetCapital(), c.location);
            // Stability has a floor of -3000 raw: 2000 falls to 1000, while -3000 would reach
            // -4000 and stays where it is.
            EXPECT_EQ(country.GetStability().GetRaw(), std::max(c.stability - 1000, -3000));
            // A human's 100000 raw less 50000 leaves 50000; the computer keeps all of it.
            EXPECT_EQ(country.GetTreasury().GetRaw(), c.computer ? 100000 : 50000);
            EXPECT_EQ(MessageTypes(),
                      std::vector<std::string>{c.computer ? "CAPITALMOVEDOTHER" : "CAPITALMOVED"});
        } else {
            EXPECT_EQ(country.GetCapital(), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CapitalMoveTest,
                         ::testing::Values(SCapitalCase{"human_at_two", "VEL", 3, false, 2000, false, true},
                                           SCapitalCase{"human_at_one", "VEL", 3, false, 1000, false, false},
                                           SCapitalCase{"computer_at_minus_three", "ORM", 7, true, -3000, false, true},
                                           SCapitalCase{"same_capital", "VEL", 1, false, 3000, false, false},
                                           SCapitalCase{"core_not_owned", "VEL", 6, false, 3000, false, false},
                                           SCapitalCase{"at_war", "VEL", 3, false, 3000, true, false},
                                           SCapitalCase{"province_zero", "VEL", 0, false, 3000, false, false},
                                           SCapitalCase{"beyond_the_map", "VEL", 10, false, 3000, false, false}),
                         StandingCaseName<SCapitalCase>);

TEST_F(StandingCommandsTest, DiscoveryOnceAndInRange) {
    // The view must be installed with discovery on and VEL as the viewer, because the last check
    // depends on what VEL's player has discovered.
    m_view.discoveryOn = true;
    m_view.playerCountry = Tag("VEL").GetIndex();
    SetGameStateView(&m_view);
    CDiscoverCommand outside(Tag("KAL"), -1);
    EXPECT_FALSE(Run(outside, 1));
    CDiscoverCommand beyond(Tag("KAL"), 10);
    EXPECT_FALSE(Run(beyond, 1));
    // The authority may tell any country of a province.
    CDiscoverCommand discover(Tag("KAL"), 4);
    ASSERT_TRUE(Run(discover, 1));
    EXPECT_TRUE(P(4).IsDiscoveredBy(Tag("KAL")));
    // Same country and province as the accepted order: a province already discovered is refused.
    CDiscoverCommand again(Tag("KAL"), 4);
    EXPECT_FALSE(Run(again, 1));
    // Another player's machine may not.
    CDiscoverCommand foreign(Tag("KAL"), 5);
    // E is used because KAL already knows D, which would be refused from any machine. Here only
    // the sender's machine is at fault.
    EXPECT_FALSE(Run(foreign, 2));
    // With discovery on, a succession war over a country whose capital the
    // player has not discovered passes silently.
    Own("KAL", {5});
    Country("KAL").SetCapital(5, false);
    CCreateSuccessionWarCommand war(Tag("KAL"), Tag("TAM"), Tag("ORM"));
    ASSERT_TRUE(Run(war, 1));
    // The order itself still succeeded; only the announcement is held back. With KAL's capital
    // also at E, the earlier succession war test does get SUCCESSIONWAR.
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{});
}

// The text is a std::string because some rows take their names from the provinces at run time,
// which is also why the rows are built inside the test and not in a static table.
struct SRenameCase {
    const char* name;
    std::string text;
    int32_t location;
    bool valid;
};

TEST_F(StandingCommandsTest, ProvinceRenames) {
    const std::string other = P(2).GetName();
    std::string otherMixed = other;
    // Swaps the case of each letter, so the text differs from B's name yet matches it when case is
    // ignored.
    for (char& ch : otherMixed) ch = static_cast<char>(std::islower(static_cast<unsigned char>(ch)) ? std::toupper(ch)
                                                                                                   : std::tolower(ch));
    for (const SRenameCase& c : {SRenameCase{"fresh", "Aurora", 3, true},
                                 SRenameCase{"another_province_in_other_case", otherMixed, 3, false},
                                 SRenameCase{"its_own_name", P(3).GetName(), 3, false},
                                 SRenameCase{"empty", "", 3, false},
                                 SRenameCase{"quote", "Au\"ra", 3, false},
                                 SRenameCase{"section_sign", "Au\xA7ra", 3, false},
                                 SRenameCase{"control_byte", "Au\x01ra", 3, false},
                                 SRenameCase{"not_the_owner", "Aurora", 6, false},
                                 SRenameCase{"province_zero", "Aurora", 0, false}}) {
        SCOPED_TRACE(c.name);
        // Province 0 is not looked up, as its row only expects a refusal.
        const std::string before = c.location > 0 ? P(c.location).GetName() : std::string();
        CChangeProvinceNameCommand command(c.text, c.location);
        EXPECT_EQ(Run(command, 1), c.valid);
        if (c.valid) {
            EXPECT_EQ(P(c.location).GetName(), c.text);
            // The rows share one world, so the old name must come back. If C stayed "Aurora", the
            // its_own_name row would offer a name no longer in use and would be accepted.
            P(c.location).SetName(before);
        }
        CChangeProvinceCapitalNameCommand capital(c.text, c.location);
        // Capital names need only typable text and an owned province, and 3 is the one location in
        // the table that VEL owns. A name used by another province, or by C itself, is therefore
        // accepted here though refused above.
        const bool capitalValid = c.location == 3 && IsTypableProvinceName(c.text);
        EXPECT_EQ(Run(capital, 1), capitalValid);
        if (capitalValid) { EXPECT_EQ(P(3).GetCapitalName(), c.text); }
    }
}

// A rename on a drawn map writes the new name there and moves it to the
// template's text place at once; a refused one tells the map nothing.
TEST_F(StandingCommandsTest, AProvinceRenameReachesTheDrawnMap) {
    // The map lives on this test's stack, so it has to be uninstalled before the test returns. The
    // checks in between are EXPECT, not ASSERT, so a failed one still reaches that line.
    CRecordingGraphicalMap map;
    InstallGraphicalMap(&map);
    CChangeProvinceNameCommand refused("", 3);
    EXPECT_FALSE(Run(refused, 1));
    CChangeProvinceNameCommand command("Aurora", 3);
    EXPECT_TRUE(Run(command, 1));
    InstallGraphicalMap(nullptr);
    // Exactly two lines, in this order, also show that the refused order left no trace.
    EXPECT_EQ(map.lines, (std::vector<std::string>{"name P3 Aurora", "move name P3"}));
}

// +25 for the candidate, -40 for the previous preference, also when it is
// the same candidate again.
TEST_F(StandingCommandsTest, VotesChangeRelations) {
    ReadDefines("diplomacy", {{13, "30"}}, 14);
    GetEmpire().AddElector(Tag("VEL"));
    // TAM sends from its own machine, 3, so the refusal comes from its not being an elector.
    CCastElectoralVoteCommand notElector(Tag("TAM"), Tag("ORM"));
    EXPECT_FALSE(Run(notElector, 3));
    const CFixedPoint start = RelationOf("VEL", "ORM");
    CCastElectoralVoteCommand vote(Tag("VEL"), Tag("ORM"));
    ASSERT_TRUE(Run(vote, 1));
    // No earlier preference exists at the first vote, so nothing is taken off.
    EXPECT_EQ(RelationOf("VEL", "ORM").GetRaw() - start.GetRaw(), 25000);
    EXPECT_EQ(Country("VEL").GetPreferredEmperor(), Tag("ORM"));
    CCastElectoralVoteCommand tooSoon(Tag("VEL"), Tag("ORM"));
    // The date has not moved since the first vote; the same order passes once it has.
    EXPECT_FALSE(Run(tooSoon, 1));
    m_game.SetCurrentDate(CKT7Date("1450.7.1"));
    CCastElectoralVoteCommand again(Tag("VEL"), Tag("ORM"));
    ASSERT_TRUE(Run(again, 1));
    // ORM is both the new candidate and the previous preference, so it gains 25 and loses 40: the
    // total goes from 25 down to 10.
    EXPECT_EQ(RelationOf("VEL", "ORM").GetRaw() - start.GetRaw(), 25000 + 25000 - 40000);
    CCastElectoralVoteCommand landless(Tag("VEL"), Tag("KAL"));
    // The date moves on again so that the refusal is due to KAL owning no land and not to voting
    // too soon.
    m_game.SetCurrentDate(CKT7Date("1450.9.1"));
    EXPECT_FALSE(Run(landless, 1));
}

}  // namespace
