/*
 * These tests drive the two orders that give a country a leader: recruiting one of a given type,
 * and turning the ruler into a general. The shared fixture builds a human country and a computer
 * one with the ideas, defines and ruler they need; each test then sets pools, treasury or options,
 * runs a command from the country's machine and reads back the country. Value-parameterised suites
 * feed rows of cases into one body. Both the recruit and the conversion tests lean on the global
 * random stream, so seeds, resets and logging must stay in the order written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "country/CountryOrders.h"
#include "country/EnvoyPool.h"
#include "country/Monarch.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "military/Leader.h"
#include "rules/Defines.h"
#include "rules/Idea.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// VEL (machine 1) is human, ORM (machine 2) is run by the computer; both
// know an idea that lets them explore. Military define 31 is 0.2.
class LeaderCommandsTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Read("civic = { seafaring = { may_explore = yes } }\r\n", LoadIdeaDatabase);
        std::string military = "military = {";
        // Military defines are read by position, so all 37 places are written out and the 0.200
        // lands at index 31 counted from 0. It is the share of tradition a recruit uses up: 500
        // less a fifth is the 400 the recruit cases expect.
        for (int32_t i = 0; i < 37; ++i) military += i == 31 ? " 0.200" : " 0";
        CInput defines = CInput::Text(military + " }\r\n", "defines.txt");
        GetDefines()->Read(*defines);
        Own("VEL", {1, 2});
        Own("ORM", {6, 7});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(6, false);
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        // The idea database was filled at the top of SetUp, which has to come before this lookup.
        for (const char* tag : {"VEL", "ORM"}) Country(tag).AddIdea(GetIdeaDatabase().Find("seafaring"), false);
        CMonarch* ruler = CreateMonarch();
        ruler->AssignNewMonarchId();
        // The conversion test expects this name both in the command's template and on the finished
        // general.
        ruler->SetName("Aldric");
        Country("VEL").InstallRuler(ruler, false, true);
    }
    void TearDown() override {
        // The recruit test switches this log on and may leave early through a refusal or a failed
        // ASSERT, so it is switched off here, where every exit passes.
        SetRandomLogEnabled(false);
        DestroyDefines();
        CCommandWorld::TearDown();
    }
};

struct SRecruitCase {
    const char* name;
    const char* country;
    int32_t type;
    int32_t diplomats;   // thousandths
    int32_t colonists;   // thousandths
    int32_t treasury;    // thousandths
    bool valid;
    // The four values from here on are read for valid rows alone; refused rows fill them with 0.
    int32_t diplomatsAfter;
    int32_t colonistsAfter;
    int32_t armyAfter;   // from 0.5
    int32_t navyAfter;   // from 0.5
};

class LeaderRecruitWorld : public LeaderCommandsTest, public ::testing::WithParamInterface<SRecruitCase> {};

// A general takes a diplomat and 0.5 army tradition becomes 0.4; an
// explorer a colonist and navy tradition; the computer recruits with an
// empty treasury and no envoy, the pool staying at 0.
TEST_P(LeaderRecruitWorld, RecruitsAndPays) {
    const SRecruitCase& c = GetParam();
    CCountry& country = Country(c.country);
    // AddEnvoys takes a change, not a level, so the difference to the present pool is added. With
    // 500 in the pool and 2000 wanted, it adds 1500.
    country.AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint::FromRaw(c.diplomats) - country.GetEnvoys(ENVOY_DIPLOMATS));
    country.AddEnvoys(ENVOY_COLONISTS, CFixedPoint::FromRaw(c.colonists) - country.GetEnvoys(ENVOY_COLONISTS));
    country.SetTreasury(CFixedPoint::FromRaw(c.treasury));
    country.SetArmyTradition(CFixedPoint::FromRaw(500));
    country.SetNavyTradition(CFixedPoint::FromRaw(500));
    country.UpdateProvinceTotals();
    // Read before the order runs, because recruiting raises the price and the treasury check below
    // needs the price that was paid.
    const CFixedPoint cost = country.GetLeaderRecruitCost(c.type);
    const size_t leaders = country.GetLeaders().size();
    SetRandomLogEnabled(true);
    CLogCapture capture;
    CCreateLeaderCommand command(Tag(c.country), c.type);
    // The order must come from the machine that plays the country: 1 for VEL, 2 for ORM.
    ASSERT_EQ(Run(command, std::string(c.country) == "VEL" ? 1 : 2), c.valid);
    if (!c.valid) {
        EXPECT_EQ(country.GetLeaders().size(), leaders);
        return;
    }
    ASSERT_EQ(country.GetLeaders().size(), leaders + 1);
    const CLeader& leader = *country.GetLeaders().back();
    EXPECT_EQ(leader.GetType(), c.type);
    EXPECT_FALSE(leader.GetName().empty());
    EXPECT_EQ(leader.GetId().GetType(), CLeader::kIdType);
    EXPECT_EQ(country.GetEnvoys(ENVOY_DIPLOMATS).GetRaw(), c.diplomatsAfter);
    EXPECT_EQ(country.GetEnvoys(ENVOY_COLONISTS).GetRaw(), c.colonistsAfter);
    // This holds for the computer as well: starting from 0, its treasury ends at minus the cost
    // instead of stopping at zero.
    EXPECT_EQ(country.GetTreasury().GetRaw(), c.treasury - cost.GetRaw());
    EXPECT_EQ(country.GetArmyTradition().GetRaw(), c.armyAfter);
    EXPECT_EQ(country.GetNavyTradition().GetRaw(), c.navyAfter);
    // The name's draw comes first, then the skills'.
    std::vector<std::string> callers;
    // A match at position 0 makes this a prefix test. The prefix is 19 characters long, so the two
    // characters after it are the caller's number.
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.text.rfind("Random called from ", 0) == 0) callers.push_back(line.text.substr(19, 2));
    // The first "21" splits the draws in two. It may be neither the first entry nor absent, so
    // there is at least one draw of each kind. 14 14 21 21 passes, while 14 21 14 fails the second
    // all_of.
    const auto firstSkill = std::find(callers.begin(), callers.end(), "21");
    ASSERT_NE(firstSkill, callers.begin());
    ASSERT_NE(firstSkill, callers.end());
    EXPECT_TRUE(std::all_of(callers.begin(), firstSkill, [](const std::string& id) { return id == "14"; }));
    EXPECT_TRUE(std::all_of(firstSkill, callers.end(), [](const std::string& id) { return id == "21"; }));
    // The next of the kind costs a tenth more.
    EXPECT_GT(country.GetLeaderRecruitCost(c.type).GetRaw(), cost.GetRaw());
}

// Types 0 and 1 cost a diplomat, 2 and 3 a colonist; 0 and 2 use army tradition, 1 and 3 navy
// tradition. So the explorer, type 3, takes colonists from 2000 to 1000 and the navy from 500 to
// 400. Type 4 is the first value past the valid range.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderRecruitWorld,
    ::testing::Values(SRecruitCase{"general", "VEL", 0, 2000, 2000, 100000, true, 1000, 2000, 400, 500},
                      SRecruitCase{"admiral", "VEL", 1, 2000, 2000, 100000, true, 1000, 2000, 500, 400},
                      SRecruitCase{"conquistador", "VEL", 2, 2000, 2000, 100000, true, 2000, 1000, 400, 500},
                      SRecruitCase{"explorer", "VEL", 3, 2000, 2000, 100000, true, 2000, 1000, 500, 400},
                      SRecruitCase{"human_without_diplomat", "VEL", 0, 0, 2000, 100000, false, 0, 0, 0, 0},
                      SRecruitCase{"human_without_money", "VEL", 0, 2000, 2000, 1000, false, 0, 0, 0, 0},
                      SRecruitCase{"computer_with_nothing", "ORM", 0, 0, 0, 0, true, 0, 0, 400, 500},
                      SRecruitCase{"unknown_type", "VEL", 4, 2000, 2000, 100000, false, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SRecruitCase>& info) { return std::string(info.param.name); });

struct SLeaderTypeCase {
    const char* name;
    // The command as it comes: read from its text form, or made with a kind
    // when the text is null.
    const char* text;
    // Rows with a text use this too: it is the kind the command is built with before the text is
    // read over it.
    int32_t kind;
    bool valid;
};

class LeaderTypeWorld : public LeaderCommandsTest, public ::testing::WithParamInterface<SLeaderTypeCase> {};

// A type no leader has is refused as read and in the copy its frame carries
// to every machine; it never turns into a general on the way.
TEST_P(LeaderTypeWorld, OnlyTheFourKindsAreRecruited) {
    const SLeaderTypeCase& c = GetParam();
    CCountry& country = Country("VEL");
    // Envoys for both kinds and money are supplied so that a refusal comes down to the type.
    country.AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint::FromRaw(3000));
    country.AddEnvoys(ENVOY_COLONISTS, CFixedPoint::FromRaw(3000));
    country.SetTreasury(CFixedPoint::FromRaw(100000));
    CCreateLeaderCommand command(Tag("VEL"), c.kind);
    if (c.text) ReadFromText(command, c.text);
    // Decoding has to succeed even for an unknown type: the refusal belongs to IsValid, not to the
    // frame.
    std::unique_ptr<CCommand> carried = DecodeCommandFrame(EncodeCommandFrame(command), "InitialSession");
    ASSERT_TRUE(carried);
    // The cast gives both list entries the same pointer type, without which the loop's braced list
    // would not compile.
    for (CCommand* copy : {static_cast<CCommand*>(&command), carried.get()}) {
        copy->SetMachineId(1);
        EXPECT_EQ(copy->IsValid(), c.valid) << (copy == carried.get() ? "carried" : "as made");
    }
}

// Kinds 4 and -1 lie just outside either end of the range 0 to 3; the text rows reach the same
// check through a name or a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderTypeWorld,
    ::testing::Values(SLeaderTypeCase{"admiral_read", "country = \"VEL\" leader = { type = admiral }", 0, true},
                      SLeaderTypeCase{"no_type_is_a_general", "country = \"VEL\" leader = { fire = 2 }", 1, true},
                      SLeaderTypeCase{"unknown_name_read", "country = \"VEL\" leader = { type = marshal }", 0, false},
                      SLeaderTypeCase{"number_read", "country = \"VEL\" leader = { type = 7 }", 0, false},
                      SLeaderTypeCase{"kind_4_made", nullptr, 4, false},
                      SLeaderTypeCase{"kind_minus_1_made", nullptr, -1, false}),
    [](const ::testing::TestParamInfo<SLeaderTypeCase>& info) { return std::string(info.param.name); });

TEST_F(LeaderCommandsTest, LeaderOptionRefusesEveryType) {
    m_view.gameplayOptions[2] = 1;
    SetGameStateView(&m_view);
    // ORM matters here: the recruit cases show the computer getting a general with no envoy and no
    // money, so its refusal points to the option.
    for (const char* tag : {"VEL", "ORM"})
        for (int32_t type = 0; type < 4; ++type) {
            CCreateLeaderCommand command(Tag(tag), type);
            EXPECT_FALSE(Run(command, std::string(tag) == "VEL" ? 1 : 2)) << tag << " " << type;
        }
}

TEST_F(LeaderCommandsTest, WithoutAnExploringIdeaNoColonialLeader) {
    Country("VEL").RemoveIdea(GetIdeaDatabase().Find("seafaring"));
    // Colonists and money are provided, which leaves the removed idea as the reason for the
    // refusal.
    Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint::FromRaw(3000));
    Country("VEL").SetTreasury(CFixedPoint::FromRaw(100000));
    CCreateLeaderCommand command(Tag("VEL"), CLeader::EXPLORER);
    EXPECT_FALSE(Run(command, 1));
}

struct SConvertCase {
    const char* name;
    int32_t armyTradition;
    int32_t mil;
    // The division by 9 comes before the multiplication and drops the remainder. Full tradition
    // gives 100000 / 9 = 11111, times 9 = 99999, not 100000; tradition 600 gives 80000 / 9 = 8888,
    // times 6 = 53328.
    int32_t source;  // the skill source GenerateSkills is given, thousandths
};

class ConvertKingWorld : public LeaderCommandsTest, public ::testing::WithParamInterface<SConvertCase> {};

// The ruler's skills roll from (0.5 + tradition / 2) x 100 / 9 x MIL: the
// same as a leader rolled directly from that source with the same stream.
TEST_P(ConvertKingWorld, RulerBecomesAGeneral) {
    const SConvertCase& c = GetParam();
    CCountry& country = Country("VEL");
    country.SetArmyTradition(CFixedPoint::FromRaw(c.armyTradition));
    CMonarch* monarch = country.GetMonarch();
    ASSERT_TRUE(monarch && monarch->IsValid());
    monarch->SetMIL(c.mil);
    CConvertKingCommand command(Tag("VEL"));
    EXPECT_EQ(command.GetTemplate().GetName(), "Aldric");
    GameRandomSeed = 77;
    ResetGameRandom();
    CLeader expected;
    expected.GenerateSkills(Tag("VEL"), CFixedPoint::FromRaw(c.source));
    // Rewinds the stream to seed 77, so the order starts from the same draws as the expected
    // leader. A draw made by the order ahead of the skills would shift them and fail the
    // comparison.
    ResetGameRandom();
    // Taken after the expected leader is made and right before the order, since the new general
    // must carry exactly this number.
    const int32_t leaderCounter = GetLeaderIdCounter();
    ASSERT_TRUE(Run(command, 1));
    const CLeader* leader = country.GetMonarch()->GetLeader();
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->GetName(), "Aldric");
    EXPECT_EQ(leader->GetType(), CLeader::GENERAL);
    EXPECT_EQ(leader->GetId().GetNumber(), leaderCounter);
    EXPECT_EQ((std::vector<int32_t>{leader->GetFire(), leader->GetShock(), leader->GetManuever(), leader->GetSiege()}),
              (std::vector<int32_t>{expected.GetFire(), expected.GetShock(), expected.GetManuever(),
                                    expected.GetSiege()}));
    // Compares pointers: the ruler and the country's list must refer to one and the same leader,
    // not to two equal ones.
    EXPECT_EQ(country.GetLeaders().back(), leader);
    // The ruler leads now: the same order again is refused.
    CConvertKingCommand again(Tag("VEL"));
    EXPECT_FALSE(Run(again, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertKingWorld,
                         ::testing::Values(SConvertCase{"full_tradition_mil_9", 1000, 9, 99999},
                                           SConvertCase{"tradition_0_6_mil_6", 600, 6, 53328}),
                         [](const ::testing::TestParamInfo<SConvertCase>& info) { return std::string(info.param.name); });

TEST_F(LeaderCommandsTest, ConvertKingRefusals) {
    CMonarch* monarch = Country("VEL").GetMonarch();
    monarch->SetFemale(true);
    CConvertKingCommand queen(Tag("VEL"));
    EXPECT_FALSE(Run(queen, 1));
    // The first reason for refusal is undone before the option is set, so the second order is
    // turned down for the option by itself.
    monarch->SetFemale(false);
    m_view.gameplayOptions[0] = 1;
    SetGameStateView(&m_view);
    CConvertKingCommand optionOff(Tag("VEL"));
    EXPECT_FALSE(Run(optionOff, 1));
}

}  // namespace
