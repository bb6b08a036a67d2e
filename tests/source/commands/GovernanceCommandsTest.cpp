#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/GovernanceCommands.h"
#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "map/ConstructionKinds.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "rules/Defines.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "script/OnAction.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

// VEL (machine 1, this machine's player, human) and ORM (machine 2, the
// computer's) follow aurelic; VEL's slot 0 holds tolerant_faith. Government
// technology opens one idea slot at level 0, two from level 1; VEL stands
// at level 1.
class GovernanceCommandsTest : public CCommandWorld {
protected:
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } }\r\n"
               "government_tech = { technology = { id = 0 average_year = 1400 allowed_ideas = 1 }\r\n"
               "technology = { id = 1 average_year = 1410 allowed_ideas = 2 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    void SetGovernmentLevel(const char* tag, int32_t level) {
        const CTechnologyTable* table = GetTechnologyDatabase().FindTable("government_tech");
        ASSERT_NE(table, nullptr);
        CTechnologyStatus& status = Country(tag).GetTechnologyStatus();
        status.SetLevel(table->GetIndex(), level);
        status.RebuildBonuses();
        ASSERT_EQ(Country(tag).GetTechnology().GetAllowedIdeas(), level == 0 ? 1 : 2);
    }
    void SetUp() override {
        CCommandWorld::SetUp();
        Read("NEWIDEAWE = { }\r\nNEWIDEAOTHER = { }\r\nCLAIM_DEFENDER = { }\r\nCLAIM_DEFENDER_OTHER = { }\r\n"
             "NEWFOGWE = { }\r\nNEWFOGOTHER = { }\r\nREBELACCEPTANCEUS = { }\r\nREBELACCEPTANCEOTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        std::string diplomacy = "diplomacy = { 20.0";
        for (int32_t i = 1; i < 15; ++i) diplomacy += " 0";
        CInput defines = CInput::Text(diplomacy + " }\r\n", "defines.txt");
        GetDefines()->Read(*defines);
        Own("VEL", {1, 2});
        Own("ORM", {6, 7});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(6, false);
        for (const char* tag : {"VEL", "ORM"}) Country(tag).SetReligion(Religion("aurelic"));
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        Country("VEL").SetIdeaSlot(Idea("tolerant_faith"), 0, false);
        // Fixtures with technology of their own may have no government table.
        if (GetTechnologyDatabase().FindTable("government_tech")) SetGovernmentLevel("VEL", 1);
        m_messages.Clear();
    }
    void TearDown() override {
        for (const char* name : {"aurelic", "vespine", "umbral"})
            const_cast<CReligion*>(Religion(name))->SetDefender(CCountryTag());
        DestroyDefines();
        CCommandWorld::TearDown();
    }
    static const CIdea* Idea(const char* name) { return GetIdeaDatabase().Find(name); }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages())
            if (message.GetType()->GetName() != "NULL_MESSAGE") types.push_back(message.GetType()->GetName());
        return types;
    }
};

struct SIdeaCase {
    const char* name;
    const char* idea;
    int32_t slot;
    int32_t stability;
    bool valid;
    int32_t stabilityAfter;
    // VEL's government technology level: 1 opens two slots, 0 one.
    int32_t governmentLevel = 1;
};

class ChangeIdeaWorld : public GovernanceCommandsTest, public ::testing::WithParamInterface<SIdeaCase> {};

// Filling an empty slot is free; replacing costs 3.0 (at +1 down to -2, at
// +3 down to 0); below 0 no replacement.
TEST_P(ChangeIdeaWorld, Cases) {
    const SIdeaCase& c = GetParam();
    CCountry& vel = Country("VEL");
    ASSERT_NO_FATAL_FAILURE(SetGovernmentLevel("VEL", c.governmentLevel));
    vel.ChangeStability(CFixedPoint::FromRaw(c.stability) - vel.GetStability());
    CChangeIdea command(Tag("VEL"), c.idea ? Idea(c.idea) : nullptr, c.slot);
    ASSERT_FALSE(vel.GetControlledProvinces().empty());
    const int32_t drawsBefore = GameRandomDrawCount;
    ASSERT_EQ(Run(command, 1), c.valid);
    EXPECT_EQ(vel.GetStability().GetRaw(), c.valid ? c.stabilityAfter : c.stability);
    // Only a replaced idea rolls the revolts: at least one draw for each
    // province VEL holds; a filled slot draws nothing.
    const bool replaced = c.valid && c.stabilityAfter != c.stability;
    if (replaced)
        EXPECT_GE(GameRandomDrawCount - drawsBefore, static_cast<int32_t>(vel.GetControlledProvinces().size()));
    else
        EXPECT_EQ(GameRandomDrawCount, drawsBefore);
    if (!c.valid) return;
    EXPECT_EQ(vel.GetIdeas()[static_cast<size_t>(c.slot)], Idea(c.idea));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"NEWIDEAWE"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeIdeaWorld,
                         ::testing::Values(SIdeaCase{"fill_empty_slot", "open_courts", 1, 1000, true, 1000},
                                           SIdeaCase{"replace_at_plus_one", "open_courts", 0, 1000, true, -2000},
                                           SIdeaCase{"replace_at_plus_three", "open_courts", 0, 3000, true, 0},
                                           SIdeaCase{"replace_below_zero", "open_courts", 0, -1000, false, 0},
                                           SIdeaCase{"idea_held_already", "tolerant_faith", 1, 1000, false, 0},
                                           SIdeaCase{"no_idea", nullptr, 1, 1000, false, 0},
                                           SIdeaCase{"slot_minus_one", "open_courts", -1, 1000, false, 0},
                                           SIdeaCase{"slot_beyond", "open_courts", 2, 1000, false, 0},
                                           // A slot the technology has not opened yet, though the
                                           // slot table (one per idea) has room for it.
                                           SIdeaCase{"slot_at_allowed_count", "open_courts", 1, 1000, false, 0, 0},
                                           SIdeaCase{"slot_twelve", "open_courts", 12, 1000, false, 0, 0},
                                           SIdeaCase{"slot_below_allowed_count", "open_courts", 0, 3000, true, 0, 0}),
                         [](const ::testing::TestParamInfo<SIdeaCase>& info) { return std::string(info.param.name); });

// The human pays the cost, the computer nothing; a religion with a defender
// refuses a second claim.
TEST_F(GovernanceCommandsTest, DefenderOfTheFaith) {
    CCountry& vel = Country("VEL");
    vel.SetTreasury(CFixedPoint::FromRaw(50000));
    const CFixedPoint cost = vel.GetDefenderOfFaithCost();
    ASSERT_GT(cost.GetRaw(), 0);
    CClaimDefender claim(Tag("VEL"));
    ASSERT_TRUE(Run(claim, 1));
    EXPECT_EQ(Religion("aurelic")->GetDefender(), Tag("VEL"));
    EXPECT_EQ(vel.GetTreasury().GetRaw(), 50000 - cost.GetRaw());
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"CLAIM_DEFENDER"});
    CCountry& orm = Country("ORM");
    orm.SetTreasury(CFixedPoint::FromRaw(50000));
    CClaimDefender second(Tag("ORM"));
    EXPECT_FALSE(Run(second, 2));
    // Another faith's title: the computer claims it for free.
    orm.SetReligion(Religion("umbral"));
    CClaimDefender other(Tag("ORM"));
    ASSERT_TRUE(Run(other, 2));
    EXPECT_EQ(orm.GetTreasury().GetRaw(), 50000);
    // Too poor: refused.
    Country("TAM").SetReligion(Religion("vespine"));
    Country("TAM").SetTreasury(CFixedPoint::FromRaw(cost.GetRaw() - 1));
    CClaimDefender poor(Tag("TAM"));
    EXPECT_FALSE(Run(poor, 3));
}

TEST_F(GovernanceCommandsTest, GovernmentChangeRefusals) {
    CChangeFoG none(Tag("VEL"), nullptr);
    EXPECT_FALSE(Run(none, 1));
    CChangeFoG same(Tag("VEL"), Country("VEL").GetGovernment());
    EXPECT_FALSE(Run(same, 1));
    CChangeFoG nobody(CCountryTag(), nullptr);
    EXPECT_FALSE(Run(nobody, 1));
}

// Governments the technology level allows (all but locked_rule) and the
// conversions from crown_rule: to the league at 1.0, the temple at 0.7, the
// council at 0.3, barred_rule at 0.
class ChangeFoGWorld : public GovernanceCommandsTest {
protected:
    void SetUp() override {
        DestroyGovernmentDatabase();
        CInput governments = CInput::Text(
            "crown_rule = { monarchy = yes allowed_conversion = { league = 1.0 temple = 0.7 council = 0.3 "
            "barred_rule = 0.0 locked_rule = 1.0 } }\r\n"
            "league = { republic = yes allowed_conversion = { crown_rule = 1.0 } }\r\n"
            "temple = { monarchy = yes }\r\ncouncil = { monarchy = yes }\r\nbarred_rule = { monarchy = yes }\r\n"
            "locked_rule = { monarchy = yes }\r\n",
            "governments.txt");
        LoadGovernmentDatabase(GetGovernmentDatabase(), *governments);
        GovernanceCommandsTest::SetUp();
        for (const char* tag : {"VEL", "ORM"}) {
            Country(tag).SetGovernment(Government("crown_rule"), false);
            // The level's allowances, as a start of game or a load takes them.
            const_cast<CTechnologyStatus&>(Country(tag).GetTechnology()).RebuildBonuses();
        }
    }
    void TearDown() override {
        GovernanceCommandsTest::TearDown();
        DestroyGovernmentDatabase();
    }
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 crown_rule = yes league = yes "
               "temple = yes council = yes barred_rule = yes } } }\r\n";
    }
    static const CGovernment* Government(const char* name) { return GetGovernmentDatabase().Find(name); }
};

struct SFoGCase {
    const char* name;
    const char* country;
    const char* government;
    bool regent;
    bool valid;
    int32_t stabilityAfter;  // from +3, thousandths
};

class ChangeFoGCases : public ChangeFoGWorld, public ::testing::WithParamInterface<SFoGCase> {};

// The human loses twice the conversion in whole points, at least 1.0 (2.0
// for 1.0, 1.0 for 0.7 and for 0.3); the computer 1.0 always. The next policy
// change waits the new government's term; the player hears of its own.
TEST_P(ChangeFoGCases, ChangesTheGovernment) {
    const SFoGCase& c = GetParam();
    CCountry& country = Country(c.country);
    country.ChangeStability(CFixedPoint(3000) - country.GetStability());
    if (c.regent) {
        CMonarch* regent = CreateMonarch();
        regent->AssignNewMonarchId();
        regent->SetRegent(true);
        country.InstallRuler(regent, false, true);
    }
    CChangeFoG command(Tag(c.country), Government(c.government));
    ASSERT_EQ(Run(command, std::string(c.country) == "VEL" ? 1 : 2), c.valid);
    if (!c.valid) {
        EXPECT_EQ(country.GetGovernment(), Government("crown_rule"));
        EXPECT_EQ(country.GetStability().GetRaw(), 3000);
        return;
    }
    EXPECT_EQ(country.GetGovernment(), Government(c.government));
    EXPECT_EQ(country.GetStability().GetRaw(), c.stabilityAfter);
    const int64_t term = Government(c.government)->GetPolicyChangeInterval(country).GetRaw();
    CKT7Date next("1450.6.1");
    next.AddDays(term * 365000 / 1000 / 1000);
    EXPECT_EQ(country.GetNextPolicyChangeDate(), next);
    if (std::string(c.country) == "VEL") { EXPECT_EQ(MessageTypes(), std::vector<std::string>{"NEWFOGWE"}); }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeFoGCases,
    ::testing::Values(SFoGCase{"HumanAtOnePointZero", "VEL", "league", false, true, 1000},
                      SFoGCase{"HumanAtZeroPointSeven", "VEL", "temple", false, true, 2000},
                      SFoGCase{"HumanAtZeroPointThree", "VEL", "council", false, true, 2000},
                      SFoGCase{"ComputerAtOnePointZero", "ORM", "league", false, true, 2000},
                      SFoGCase{"NoConversion", "VEL", "barred_rule", false, false, 0},
                      SFoGCase{"TechnologyForbids", "VEL", "locked_rule", false, false, 0},
                      SFoGCase{"UnderARegency", "VEL", "league", true, false, 0}),
    [](const ::testing::TestParamInfo<SFoGCase>& info) { return std::string(info.param.name); });

struct SMissionaryCase {
    const char* name;
    int32_t location;
    bool cancel;
    const char* missionaryThere;  // whose missionary works in province 2 before, or null
    int32_t missionaries;         // VEL's pool, thousandths
    int32_t treasuryOverCost;     // VEL's treasury minus the missionary cost, thousandths
    bool valid;
};

class SendMissionaryWorld : public GovernanceCommandsTest, public ::testing::WithParamInterface<SMissionaryCase> {
protected:
    static int32_t MissionariesIn(int32_t province) {
        int32_t count = 0;
        for (const CConstruction* construction : P(province).GetConstructions())
            if (dynamic_cast<const CMissionaryConstruction*>(construction)) ++count;
        return count;
    }
};

// A sending takes one missionary and the cost and starts a missionary whose
// end lies 365,000 days away; a recall removes only the country's own
// missionary and gives nothing back.
TEST_P(SendMissionaryWorld, Cases) {
    const SMissionaryCase& c = GetParam();
    CCountry& vel = Country("VEL");
    const CFixedPoint cost = vel.GetMissionaryCost(2);
    ASSERT_GT(cost.GetRaw(), 0);
    vel.SetTreasury(cost + CFixedPoint::FromRaw(c.treasuryOverCost));
    vel.AddEnvoys(ENVOY_MISSIONARIES, CFixedPoint::FromRaw(c.missionaries) - vel.GetEnvoys(ENVOY_MISSIONARIES));
    if (c.missionaryThere) {
        auto missionary = std::make_unique<CMissionaryConstruction>();
        missionary->SetCountry(Tag(c.missionaryThere));
        missionary->SetDates(CKT7Date("1450.1.1"), CKT7Date("2450.1.1"));
        P(2).AddConstruction(std::move(missionary));
    }
    const int32_t before = MissionariesIn(2);
    const CFixedPoint treasury = vel.GetTreasury();
    CSendMissionaryCommand command(Tag("VEL"), c.location, c.cancel);
    ASSERT_EQ(Run(command, 1), c.valid);
    if (!c.valid) {
        EXPECT_EQ(MissionariesIn(2), before);
        EXPECT_EQ(vel.GetTreasury(), treasury);
        EXPECT_EQ(vel.GetEnvoys(ENVOY_MISSIONARIES).GetRaw(), c.missionaries);
        return;
    }
    if (c.cancel) {
        EXPECT_EQ(MissionariesIn(2), before - 1);
        EXPECT_EQ(vel.GetTreasury(), treasury);
        EXPECT_EQ(vel.GetEnvoys(ENVOY_MISSIONARIES).GetRaw(), c.missionaries);
        return;
    }
    ASSERT_EQ(MissionariesIn(2), before + 1);
    const CConstruction* sent = nullptr;
    for (const CConstruction* construction : P(2).GetConstructions())
        if (dynamic_cast<const CMissionaryConstruction*>(construction)) sent = construction;
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->GetCountry(), Tag("VEL"));
    EXPECT_EQ(sent->GetStartDate().ToString(), CKT7Date("1450.6.1").ToString());
    EXPECT_EQ(sent->GetCompletionDate().ToString(), CKT7Date("2450.6.1").ToString());
    EXPECT_EQ(vel.GetTreasury().GetRaw(), c.treasuryOverCost);
    EXPECT_EQ(vel.GetEnvoys(ENVOY_MISSIONARIES).GetRaw(), c.missionaries - 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendMissionaryWorld,
    ::testing::Values(SMissionaryCase{"send", 2, false, nullptr, 1500, 0, true},
                      SMissionaryCase{"send_below_one_missionary", 2, false, nullptr, 999, 5000, false},
                      SMissionaryCase{"send_short_of_money", 2, false, nullptr, 2000, -1, false},
                      SMissionaryCase{"send_where_one_works", 2, false, "ORM", 2000, 5000, false},
                      SMissionaryCase{"send_to_province_zero", 0, false, nullptr, 2000, 5000, false},
                      SMissionaryCase{"send_beyond_the_map", 100000, false, nullptr, 2000, 5000, false},
                      SMissionaryCase{"recall_own", 2, true, "VEL", 0, 0, true},
                      SMissionaryCase{"recall_none", 2, true, nullptr, 2000, 5000, false},
                      SMissionaryCase{"recall_another_countrys", 2, true, "ORM", 2000, 5000, false}),
    [](const ::testing::TestParamInfo<SMissionaryCase>& info) { return std::string(info.param.name); });

// Three sliders made before the countries: court fires on either side,
// harbour on neither (its lists are empty), guild only on the right. VEL
// governs as a crown of 1.5 administrative efficiency over two provinces.
class ChangePoliciesTest : public GovernanceCommandsTest {
protected:
    // The world asks for its technology once the modifiers are known and
    // before the countries are made. The technology (which adds modifiers of
    // its own) is read here, then the sliders, so that every country gets
    // them with modifiers of the full length; the world reads nothing more.
    std::string TechnologyText() const override {
        const std::string technology = GovernanceCommandsTest::TechnologyText();
        Read(technology, [](CReader& r) { GetTechnologyDatabase().Read(r); });
        Read("court = { on_left = { 100 = 7101 } on_right = { 100 = 7103 } }\r\nharbour = { }\r\n"
             "guild = { on_right = { 100 = 7105 } }\r\n",
             [](CReader& r) { LoadPolicyDatabase(r); });
        return std::string();
    }
    void SetUp() override {
        GovernanceCommandsTest::SetUp();
        Read("crown = { adm_efficiency = 1.5 }\r\n", [](CReader& r) { LoadGovernmentDatabase(GetGovernmentDatabase(), r); });
        Country("VEL").SetGovernment(GetGovernmentDatabase().Find("crown"), false);
    }
    void TearDown() override {
        SetRandomLogEnabled(false);
        GovernanceCommandsTest::TearDown();
        DestroyGovernmentDatabase();
        DestroyPolicyDatabase();
        DestroyOnActionDatabase();
    }
};

struct SPoliciesCase {
    const char* name;
    std::vector<int32_t> positions;
    bool valid;
    std::vector<int32_t> after;        // the sliders' positions afterwards
    std::vector<std::string> callers;  // the draws' callers, in order
};

class ChangePoliciesWorld : public ChangePoliciesTest, public ::testing::WithParamInterface<SPoliciesCase> {};

// Only the last slider that moves counts; its scope's seed (27) and the
// list's pick (32) are drawn only when its side has something to fire.
TEST_P(ChangePoliciesWorld, Cases) {
    const SPoliciesCase& c = GetParam();
    CCountry& vel = Country("VEL");
    ASSERT_EQ(vel.GetPolicies().size(), 3u);
    CLogCapture log;
    SetRandomLogEnabled(true);
    CChangePolicies command(Tag("VEL"), c.positions);
    ASSERT_EQ(Run(command, 1), c.valid);
    SetRandomLogEnabled(false);
    std::vector<int32_t> positions;
    for (const auto& policy : vel.GetPolicies()) positions.push_back(policy->GetPosition());
    EXPECT_EQ(positions, c.valid ? c.after : std::vector<int32_t>({0, 0, 0}));
    std::vector<std::string> callers;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.rfind("Random called from ", 0) == 0) callers.push_back(line.text.substr(19, 2));
    EXPECT_EQ(callers, c.callers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePoliciesWorld,
    ::testing::Values(SPoliciesCase{"guild_right_last", {-1, 0, 2}, true, {-1, 0, 2}, {"27", "32"}},
                      SPoliciesCase{"court_left_alone", {-2, 0, 0}, true, {-2, 0, 0}, {"27", "32"}},
                      SPoliciesCase{"empty_harbour_replaces_court", {1, 2, 0}, true, {1, 2, 0}, {}},
                      SPoliciesCase{"nothing_moves", {0, 0, 0}, true, {0, 0, 0}, {}},
                      SPoliciesCase{"clamped_to_five", {0, 0, 9}, true, {0, 0, 5}, {"27", "32"}},
                      SPoliciesCase{"list_too_short", {1, 1}, false, {}, {}},
                      SPoliciesCase{"list_too_long", {1, 1, 1, 1}, false, {}, {}},
                      SPoliciesCase{"no_list", {}, false, {}, {}}),
    [](const ::testing::TestParamInfo<SPoliciesCase>& info) { return std::string(info.param.name); });

// The term: (96 + 2 provinces) x 1.5 / 12 = 12.25 years, 4471 days of
// 365-day years; a second change before then is refused.
TEST_F(ChangePoliciesTest, NextChangeWaitsTheTerm) {
    CCountry& vel = Country("VEL");
    CChangePolicies first(Tag("VEL"), {1, 0, 0});
    ASSERT_TRUE(Run(first, 1));
    EXPECT_EQ(vel.GetNextPolicyChangeDate().ToString(), CKT7Date("1462.8.31").ToString());
    CChangePolicies second(Tag("VEL"), {2, 0, 0});
    EXPECT_FALSE(Run(second, 1));
    m_game.SetCurrentDate(CKT7Date("1462.8.31"));
    EXPECT_TRUE(Run(second, 1));
}

struct SAcceptanceCase {
    const char* name;
    const char* country;  // the scope's
    int32_t machine;      // the sender
    int32_t faction;      // 0: the faction made, 1: an id no faction holds, 2: none, 3: an id of another type
    bool valid;
    const char* message;  // the local player's (VEL's), or null
};

class RebelAcceptanceWorld : public GovernanceCommandsTest, public ::testing::WithParamInterface<SAcceptanceCase> {};

// The scope's country gives in: its acceptance date moves to today and the
// local player hears of it; a faction the game lacks, a country of nobody
// or a sender who does not hold the country is refused.
TEST_P(RebelAcceptanceWorld, Cases) {
    const SAcceptanceCase& c = GetParam();
    // A type whose demands any country of its nation may accept.
    CRebelType type("accepting");
    type.SetArea(ERebelArea::Nation);
    auto made = std::make_unique<CRebelFaction>();
    made->SetType(&type);
    made->SetCountry(Tag(c.country));
    made->SetName("Acceptors");
    const CId id = m_game.AddRebelFaction(std::move(made)).GetId();
    const CId ids[] = {id, CId(id.GetType(), id.GetNumber() + 1), CId(), CId(id.GetType() + 1, id.GetNumber())};
    CEventScope scope(12345);
    scope.SetCountry(Tag(c.country));
    scope.SetRebelFactionId(ids[c.faction]);
    CExecuteRebelAcceptanceCommand command(scope);
    const CKT7Date before = Country("VEL").GetNextRebelAcceptanceDate();
    // The message names the rebels by the faction's own name, never by
    // their type's title.
    const CScopedTextDatabase texts("#CODE;ENGLISH;\r\naccepting_title;Typed;\r\n", 1);
    ASSERT_EQ(Run(command, c.machine), c.valid);
    EXPECT_EQ(MessageTypes(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (c.message) {
        std::string rebels;
        for (const SMessageParameter& parameter : m_messages.GetMessages().back().GetParameters().GetParameters())
            if (parameter.key == "REBELS") rebels = parameter.value;
        EXPECT_EQ(rebels, "Acceptors");
    }
    if (c.valid && std::string(c.country) == "VEL") {
        EXPECT_NE(Country("VEL").GetNextRebelAcceptanceDate().ToString(), before.ToString());
    }
    // The command's copies keep the scope whole, its seed included.
    std::unique_ptr<CCommand> clone = command.CloneCommand("");
    const auto& copied = static_cast<const CExecuteRebelAcceptanceCommand&>(*clone).GetScope();
    EXPECT_EQ(copied.GetSeed(), 12345);
    EXPECT_EQ(&copied.GetThisScope(), &copied);
    m_game.ClearRebelFactions();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebelAcceptanceWorld,
    ::testing::Values(SAcceptanceCase{"own_country", "VEL", 1, 0, true, "REBELACCEPTANCEUS"},
                      SAcceptanceCase{"another_country", "ORM", 2, 0, true, "REBELACCEPTANCEOTHER"},
                      SAcceptanceCase{"faction_gone", "VEL", 1, 1, false, nullptr},
                      SAcceptanceCase{"no_faction", "VEL", 1, 2, false, nullptr},
                      SAcceptanceCase{"id_of_another_type", "VEL", 1, 3, false, nullptr},
                      SAcceptanceCase{"sender_not_holding", "VEL", 2, 0, false, nullptr},
                      SAcceptanceCase{"country_of_nobody", "---", 1, 0, false, nullptr}),
    [](const ::testing::TestParamInfo<SAcceptanceCase>& info) { return std::string(info.param.name); });

}  // namespace
