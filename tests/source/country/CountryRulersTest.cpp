/*
 * Checks how a country replaces its rulers and loses its leaders, by settling beforehand what the
 * random generator will hand out. Where a roll decides, a test moves the game's stream to a spot
 * where the coming draws meet a condition, makes the call and compares the outcome and the number
 * of draws used. One draw more or less would shift whatever reads the stream afterwards.
 * Governments, names and defines are loaded from short texts; the date and gameplay options sit in
 * a fake view. The day log and on-action database are global, so they are cleared afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "CountryTestSupport.h"
#include "country/CountryDayLog.h"
#include "country/CountryHistory.h"
#include "country/Monarch.h"
#include "data/Random.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "script/OnAction.h"

namespace {

// The death roll takes its draw modulo this number, so a threshold of 1 means one chance in
// 182,500.
constexpr int32_t kRulerDeathDays = 182500;

CKT7Date RulerDate(const char* text) { return CKT7Date(text); }

CKT7Date DaysBefore(const CKT7Date& date, int64_t days) {
    CKT7Date earlier = date;
    earlier.AddDays(-days);
    return earlier;
}

// Places the game's stream where `accept` holds for the draws ahead (given
// as non-negative values); the draw count starts at 0 there.
template <class Accept>
void PositionRulerStream(int32_t seed, Accept accept) {
    // A private generator with the same seed looks ahead, so the search leaves the game's own
    // stream untouched until the spot is known.
    CRandomGenerator scan;
    scan.Seed(seed);
    std::vector<int32_t> window;
    int32_t skipped = 0;
    // The mask clears the sign bit, so the remainders the conditions take of these values are
    // never negative.
    for (int32_t i = 0; i < 8; ++i) window.push_back(scan.Next() & 0x7FFFFFFF);
    while (!accept(window)) {
        window.erase(window.begin());
        window.push_back(scan.Next() & 0x7FFFFFFF);
        ++skipped;
        // On failure ASSERT_LT returns from the enclosing function, which is why this helper has
        // to return void. The limit leaves ample room for a one in 182,500 condition, which needs
        // about that many steps on average.
        ASSERT_LT(skipped, 50000000) << "no stream position found";
    }
    GameRandomSeed = seed;
    ResetGameRandom();
    // Skips as many draws as the window moved, so the game's next draw is w[0]. After three steps,
    // for instance, the window starts at the fourth draw and three are skipped.
    GameRandomGenerator.Skip(skipped);
    // Cleared last, so that the count holds just what the code under test draws.
    GameRandomDrawCount = 0;
}

class CountryRulersTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        // Empties the government database first, so that the three governments below are what the
        // tests find by name.
        DestroyGovernmentDatabase();
        CInput input = CInput::Text(
            "crown_rule = { monarchy = yes }\ntemple_rule = { monarchy = yes religion = yes }\n"
            "council_rule = { republic = yes republican_name = yes duration = 4 }\n",
            "governments.txt");
        LoadGovernmentDatabase(GetGovernmentDatabase(), *input);
        SetNextMonarchNumber(1);
        // A negative weight marks a woman's name, and the number after # is the last regnal number
        // already used. The order counts, because tests pick VEL's entries by index: Louis is 0,
        // Adela 1 and Hugo 2. ORM has women's names alone.
        LoadCountries(
            "REB = { graphical_culture = latingfx }\n"
            "VEL = { graphical_culture = latingfx leader_names = { Brand Morrow }\n"
            "  monarch_names = { \"Louis #13\" = 10 \"Adela #0\" = -5 \"Hugo #2\" = 5 } }\n"
            "ORM = { graphical_culture = latingfx monarch_names = { \"Mira #0\" = -4 \"Edda #1\" = -6 } }\n");
        SetDeathDefine(1000);
        m_view.date = RulerDate("1500.6.1");
    }
    void TearDown() override {
        DestroyCreatedMonarchs();
        DestroyDefines();
        CCountryFixture::TearDown();
    }

    // Rewrites the whole country block through the normal reader; just the fifth value varies,
    // given in thousandths.
    static void SetDeathDefine(int32_t raw) {
        CInput input = CInput::Text("country = { 30.000 30.000 0.100 0.200 " + FixedToText(raw) + " }\r\n",
                                    "defines.txt");
        GetDefines()->Read(*input);
    }
    static std::string FixedToText(int32_t raw) {
        // Adding 1000 and dropping the leading digit keeps the zeros of the fraction: 1005 gives
        // "1." and "1005" without its first character, so "1.005". It holds for non-negative
        // values.
        return std::to_string(raw / 1000) + "." + std::to_string(1000 + raw % 1000).substr(1);
    }

    const CGovernment* Government(const char* name) { return GetGovernmentDatabase().Find(name); }

    // Makes a named ruler with an id but does not put him in office; the caller hands him to a
    // country.
    static CMonarch* MakeRuler(const char* name) {
        CMonarch* monarch = CreateMonarch();
        monarch->AssignNewMonarchId();
        monarch->SetName(name);
        return monarch;
    }

    // A ruler of the country crowned the given days ago.
    CMonarch* Crown(CCountry& country, const char* name, int64_t daysAgo) {
        CMonarch* monarch = CreateMonarch();
        monarch->AssignNewMonarchId();
        monarch->SetName(name);
        country.InstallRuler(monarch, false, true);
        // Set after the installation, so that the reign has the length asked for whatever date the
        // installation itself gives it.
        country.SetMonarchStartDate(DaysBefore(m_view.date, daysAgo));
        return monarch;
    }

    CFakeGameStateView m_view{RulerDate("1500.6.1")};
};

// The threshold is the lowest remainder the ruler survives.
struct SRulerDeathCase {
    const char* name;
    int32_t years;
    int32_t threshold;
};

// The ruler dies when the draw's remainder lies below the threshold, which
// grows with the reign; a republic answers at once, with one draw.
TEST_F(CountryRulersTest, DeathThresholdGrowsWithTheReign) {
    CCountry& vel = Country("VEL");
    vel.SetGovernment(Government("council_rule"), false);
    for (const SRulerDeathCase& c : {SRulerDeathCase{"ten_years", 10, 1}, SRulerDeathCase{"twenty_five", 25, 26},
                                SRulerDeathCase{"thirty_five", 35, 136}, SRulerDeathCase{"fifty_five", 55, 1156}}) {
        // Tests both sides of the limit: at 35 years the threshold is 136, so a remainder of 135
        // kills and 136 spares.
        for (const auto& [remainder, dies] : {std::pair{c.threshold - 1, true}, std::pair{c.threshold, false}}) {
            SCOPED_TRACE(std::string(c.name) + (dies ? " dies" : " lives"));
            // Crowns a new ruler on every pass, so that no case depends on what the roll before it
            // did to the last one.
            Crown(vel, "Hugo III", 0);
            // A start on 1 February lies four months before the test's date of 1 June, so the full
            // number of years has passed: ten years start on 1490.2.1.
            vel.SetMonarchStartDate(RulerDate(("" + std::to_string(1500 - c.years) + ".2.1").c_str()));
            // The init capture copies the remainder, since a C++17 lambda cannot capture a
            // structured binding by name.
            PositionRulerStream(7, [r = remainder](const std::vector<int32_t>& w) { return w[0] % kRulerDeathDays == r; });
            EXPECT_EQ(vel.RollRulerDeath(), dies);
            EXPECT_EQ(GameRandomDrawCount, 1);
        }
    }
}

TEST_F(CountryRulersTest, ShortReignHoldsAndClearsTheFallenFlag) {
    CCountry& vel = Country("VEL");
    vel.SetGovernment(Government("crown_rule"), false);
    Crown(vel, "Hugo III", 200);
    // Raised beforehand, so that the roll is seen to clear it even though nobody dies.
    vel.SetFallenRuler(true);
    // This condition accepts the first window, so the roll simply uses the seed's first draw.
    PositionRulerStream(3, [](const std::vector<int32_t>&) { return true; });
    EXPECT_FALSE(vel.RollRulerDeath());
    EXPECT_FALSE(vel.HasFallenRuler());
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_EQ(vel.GetMonarch()->GetName(), "Hugo III");
}

TEST_F(CountryRulersTest, NoDrawUnderHistoricalRulersOrForARegent) {
    CCountry& vel = Country("VEL");
    for (int32_t option : {1, 2}) {
        m_view.gameplayOptions[GAMEPLAY_RULER] = option;
        // A reign of 20,000 days, nearly 55 years, would carry a high threshold, so the missing
        // draw cannot be put down to a short reign.
        Crown(vel, "Hugo III", 20000);
        GameRandomDrawCount = 0;
        EXPECT_FALSE(vel.RollRulerDeath());
        EXPECT_EQ(GameRandomDrawCount, 0);
    }
    // Back to the setting under which rulers do roll, so that the regent flag alone explains the
    // missing draw below.
    m_view.gameplayOptions[GAMEPLAY_RULER] = 0;
    Crown(vel, "Council", 20000)->SetRegent(true);
    GameRandomDrawCount = 0;
    EXPECT_FALSE(vel.RollRulerDeath());
    EXPECT_EQ(GameRandomDrawCount, 0);
}

// The bounds are inclusive and apply to the second draw modulo 1000. The field ordinary is the
// expected return value of the death roll, and draws is the total used by the call.
struct SCrisisCase {
    const char* name;
    const char* government;
    bool lucky;
    int32_t low;
    int32_t high;
    bool ordinary;
    bool regency;
    int32_t draws;
};

// With the define at its largest every roll kills; the crisis draw decides.
TEST_F(CountryRulersTest, CrisisAfterADeath) {
    SetDeathDefine(182500000);
    CCountry& vel = Country("VEL");
    // A monarchy's crisis draw gives an ordinary succession up to 849 and a regency from 850 to
    // 969; luck extends the regency to 999. A republic makes no crisis draw, and a theocracy makes
    // it without effect. The six draws of a regency are the death roll, the crisis, three skills
    // and the seed of the regency hook.
    const SCrisisCase cases[] = {
        {"monarchy_ordinary", "crown_rule", false, 0, 849, true, false, 2},
        {"monarchy_regency", "crown_rule", false, 850, 969, false, true, 6},
        {"lucky_regency_above_970", "crown_rule", true, 970, 999, false, true, 6},
        {"republic_no_crisis", "council_rule", false, 850, 999, true, false, 1},
        {"theocracy_ordinary", "temple_rule", false, 850, 999, true, false, 2},
        {"no_partner_ordinary", "crown_rule", false, 973, 999, true, false, 2},
    };
    for (const SCrisisCase& c : cases) {
        SCOPED_TRACE(c.name);
        vel.SetGovernment(Government(c.government), false);
        vel.SetLucky(c.lucky);
        Crown(vel, "Hugo III", 3000);
        // The condition looks at w[1] alone, because with this define the value of w[0] cannot
        // save the ruler.
        PositionRulerStream(11, [&c](const std::vector<int32_t>& w) {
            return w[1] % 1000 >= c.low && w[1] % 1000 <= c.high;
        });
        // The roll returns true just for an ordinary succession. A regency returns false although
        // the ruler died, because the council is already in office by then.
        EXPECT_EQ(vel.RollRulerDeath(), c.ordinary);
        EXPECT_EQ(vel.GetMonarch()->IsRegent(), c.regency);
        EXPECT_EQ(GameRandomDrawCount, c.draws);
    }
}

TEST_F(CountryRulersTest, RegencySkillsStayWithinTheirBounds) {
    CCountry& vel = Country("VEL");
    vel.SetGovernment(Government("crown_rule"), false);
    for (const bool lucky : {false, true}) {
        vel.SetLucky(lucky);
        for (int32_t seed = 1; seed <= 60; ++seed) {
            // The seeds are used directly, without a search, since the bounds have to hold for
            // whatever is drawn.
            GameRandomSeed = seed;
            ResetGameRandom();
            vel.StartRegency();
            // Fetched after the regency starts, because that call puts a new ruler in office.
            const CMonarch& council = *vel.GetMonarch();
            for (int32_t skill : {council.GetADM(), council.GetDIP(), council.GetMIL()}) {
                EXPECT_GE(skill, lucky ? 4 : 3);
                EXPECT_LE(skill, lucky ? 9 : 7);
            }
            EXPECT_TRUE(council.IsRegent());
        }
    }
}

TEST_F(CountryRulersTest, RegnalNumberFollowsFormerRulers) {
    CCountry& vel = Country("VEL");
    vel.SetGovernment(Government("crown_rule"), false);
    Crown(vel, "Louis XIV", 0);
    // Moves Louis XIV among the former rulers, from where his number must still count.
    vel.SetMonarch(MakeRuler("Hugo II"), false, false);
    // Handing over an entry names the choice instead of drawing it. The list alone would give
    // Louis XIV from its 13, but the former ruler already bore that number, so the result is XV.
    const SWeightedString& louis = vel.GetMonarchNames().GetEntries()[0];
    EXPECT_EQ(vel.GenerateMonarchName(nullptr, &louis), "Louis XV");
    // The words after the first name are dropped before numbering, and a name found neither in the
    // list nor among the rulers starts at I.
    EXPECT_EQ(vel.GetRegnalName("Hugo the Tall"), "Hugo III");
    EXPECT_EQ(vel.GetRegnalName("Ottokar"), "Ottokar I");
    // The current ruler counts too.
    const SWeightedString& hugo = vel.GetMonarchNames().GetEntries()[2];
    EXPECT_EQ(vel.GenerateMonarchName(nullptr, &hugo), "Hugo III");
}

TEST_F(CountryRulersTest, FemaleEntriesMarkTheRulerAndAreBarredFromATheocracy) {
    CCountry& orm = Country("ORM");
    orm.SetGovernment(Government("crown_rule"), false);
    // Passed to the name generator, which marks her as female when the chosen entry has a negative
    // weight.
    CMonarch* queen = CreateMonarch();
    GameRandomDrawCount = 0;
    const std::string name = orm.GenerateMonarchName(queen, nullptr);
    EXPECT_TRUE(name == "Mira I" || name == "Edda II") << name;
    EXPECT_TRUE(queen->IsFemale());
    EXPECT_EQ(GameRandomDrawCount, 1);
    // Only queens and no lawful choice: no draw and no name.
    orm.SetGovernment(Government("temple_rule"), false);
    GameRandomDrawCount = 0;
    EXPECT_EQ(orm.GenerateMonarchName(CreateMonarch(), nullptr), "");
    EXPECT_EQ(GameRandomDrawCount, 0);
}

TEST_F(CountryRulersTest, NewRulerIsRecordedAndDatesTheReign) {
    CCountry& vel = Country("VEL");
    vel.SetGovernment(Government("crown_rule"), false);
    Crown(vel, "Hugo II", 5000);
    // With no ruler given, the country makes one itself, dates the reign from today and moves Hugo
    // II to the former rulers.
    vel.SetMonarch(nullptr, false, false);
    const CMonarch* ruler = vel.GetMonarch();
    ASSERT_TRUE(ruler->IsValid());
    EXPECT_EQ(ruler->GetId().GetType(), CMonarch::kIdType);
    EXPECT_EQ(vel.FindMonarchStartDate(ruler), m_view.date);
    ASSERT_EQ(vel.GetPreviousMonarchs().size(), 1u);
    EXPECT_EQ(vel.GetPreviousMonarchs()[0]->GetName(), "Hugo II");
    // A president never gets a queen's name.
    vel.SetGovernment(Government("council_rule"), false);
    // Tries thirty seeds, because a single draw could miss Adela by chance.
    for (int32_t seed = 1; seed <= 30; ++seed) {
        GameRandomSeed = seed;
        ResetGameRandom();
        vel.SetMonarch(nullptr, false, false);
        // Searching backwards from position 0 can match just at the start, so this tests whether
        // the name begins with Adela.
        EXPECT_EQ(vel.GetMonarch()->GetName().rfind("Adela", 0), std::string::npos);
        EXPECT_FALSE(vel.GetMonarch()->IsFemale());
    }
}

}  // namespace

namespace {

class CountryDailyTest : public CountryRulersTest {};

// The weight is the lowest remainder the leader survives; 0 stands for a leader who is not rolled
// for at all.
struct SLeaderCase {
    const char* name;
    int32_t years;
    int32_t weight;
};

// The leader dies when the draw's remainder lies below the weight; a leader
// of under two years draws nothing.
TEST_F(CountryDailyTest, LeaderDeathWeightGrowsWithService) {
    CCountry& vel = Country("VEL");
    for (const SLeaderCase& c : {SLeaderCase{"one_year", 1, 0}, SLeaderCase{"ten_years", 10, 1},
                                 SLeaderCase{"twenty_five", 25, 6}, SLeaderCase{"thirty", 30, 11}}) {
        for (const bool dies : {true, false}) {
            // Without a draw there is no remainder to choose, so a second pass would repeat the
            // first.
            if (c.weight == 0 && !dies) continue;
            SCOPED_TRACE(std::string(c.name) + (dies ? " dies" : " lives"));
            CLeader leader;
            leader.SetName("Brand");
            leader.SetActivationDate(DaysBefore(m_view.date, static_cast<int64_t>(c.years) * 365));
            vel.AddLeader(&leader);
            // At 25 years the weight is 6, so 5 kills and 6 spares. The max keeps the remainder at
            // 0 for the case without a roll.
            const int32_t remainder = dies ? std::max(0, c.weight - 1) : c.weight;
            PositionRulerStream(5, [remainder](const std::vector<int32_t>& w) { return w[0] % 10950 == remainder; });
            vel.UpdateLeadersDaily();
            // Read before the removal below, which empties the list in either case. The leader is
            // a local object and must leave the country before the pass ends.
            const bool listed = !vel.GetLeaders().empty();
            vel.RemoveLeader(&leader);
            EXPECT_EQ(GameRandomDrawCount, c.weight == 0 ? 0 : 1);
            EXPECT_EQ(listed, c.weight == 0 || !dies);
        }
    }
}

struct SLeaderUnitCase {
    const char* name;
    bool battle;
    bool siege;
    int32_t weight;
};

// Twenty-five years of service weigh 6; commanding a unit adds 1, and a
// unit fighting a battle or a siege 2 more.
TEST_F(CountryDailyTest, LeaderDeathWeightGrowsInTheField) {
    CCountry& vel = Country("VEL");
    for (const SLeaderUnitCase& c : {SLeaderUnitCase{"commanding", false, false, 7},
                                     SLeaderUnitCase{"in_battle", true, false, 9},
                                     SLeaderUnitCase{"besieging", false, true, 9}}) {
        for (const bool dies : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (dies ? " dies" : " lives"));
            CLeader leader;
            leader.SetName("Brand");
            leader.SetActivationDate(DaysBefore(m_view.date, 25 * 365));
            vel.AddLeader(&leader);
            // The army need not be among the country's units: the leader's link to it is enough
            // for the field weight to count.
            CArmy army;
            army.SetOwner(vel.GetTag());
            army.SetLeader(&leader);
            // Both are held here, so they outlive the daily update whichever of them the army is
            // given.
            const auto battle = std::make_shared<CLandCombat>();
            const auto siege = std::make_shared<CSiegeCombat>();
            if (c.battle) army.SetBattle(battle);
            if (c.siege) army.SetSiege(siege);
            const int32_t remainder = dies ? c.weight - 1 : c.weight;
            PositionRulerStream(5, [remainder](const std::vector<int32_t>& w) { return w[0] % 10950 == remainder; });
            vel.UpdateLeadersDaily();
            const bool listed = !vel.GetLeaders().empty();
            vel.RemoveLeader(&leader);
            army.SetLeader(nullptr);
            EXPECT_EQ(listed, !dies);
        }
    }
}

struct SRegencyCase {
    const char* name;
    int64_t days;
    int32_t draws;
};

// A regency ends only after more than 1,095 days, by one draw in 500.
TEST_F(CountryDailyTest, RegencyEndsOnlyAfterThreeYears) {
    for (const SRegencyCase& c : {SRegencyCase{"day_1095", 1095, 0}, SRegencyCase{"day_1096", 1096, 1}}) {
        SCOPED_TRACE(c.name);
        CCountry& vel = Country("VEL");
        vel.SetGovernment(Government("crown_rule"), false);
        Crown(vel, "Council", c.days)->SetRegent(true);
        // The regency draw ends it; the ruler's own roll draws nothing.
        PositionRulerStream(9, [](const std::vector<int32_t>& w) { return w[0] % 500 == 0; });
        vel.UpdateRulerDaily();
        // One draw ends the regency, one picks the new ruler's name, three set the skills and one
        // seeds the hook, six in all. On day 1,095 nothing is drawn.
        const int32_t ending = c.draws == 0 ? 0 : 1 + 1 + 3 + 1;
        EXPECT_EQ(GameRandomDrawCount, ending);
        EXPECT_EQ(vel.GetMonarch()->IsRegent(), c.draws == 0);
    }
}

// Keeps the hooks the countries fire and the rulers they get.
class CRulerDayLog : public CCountryDayLog {
public:
    void NewRuler(const CCountry& country, const char* cause) override {
        rulers.push_back(country.GetTag().GetText() + " " + cause);
    }
    // The event id is -1 when the hook fired but nothing was picked.
    void OnActionPicked(const CCountry&, const char* hook, int32_t eventId) override {
        picks.push_back(std::string(hook) + " " + std::to_string(eventId));
    }
    std::vector<std::string> rulers;
    std::vector<std::string> picks;
};

// A regency fires "on_regent": the scope's seed is drawn always, the pick
// only from a list of some weight.
TEST_F(CountryRulersTest, TheRegencyHookDrawsItsPickOnlyWithWeight) {
    struct SCase {
        const char* name;
        const char* file;
        int32_t hookDraws;
        const char* pick;
    };
    // A missing list and a list of zero weight behave alike: the hook still draws its seed and
    // reports -1.
    const SCase cases[] = {
        {"no_list", "on_new_monarch = { 5 = 7 }\n", 1, "on_regent -1"},
        {"zero_weight", "on_regent = { 0 = 7 }\n", 1, "on_regent -1"},
        {"weighed", "on_regent = { 5 = 100 }\n", 2, "on_regent 100"},
    };
    CCountry& vel = Country("VEL");
    vel.SetGovernment(Government("crown_rule"), false);
    CRulerDayLog log;
    // The log is a local object known globally by its address, so it has to be unset before the
    // test ends.
    SetCountryDayLog(&log);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that no list of the case before is left to be picked from.
        DestroyOnActionDatabase();
        CInput input = CInput::Text(c.file, "on_actions.txt");
        GetOnActionDatabase().Load(*input);
        log.rulers.clear();
        log.picks.clear();
        GameRandomDrawCount = 0;
        vel.StartRegency();
        // Three skills, then the hook.
        EXPECT_EQ(GameRandomDrawCount, 3 + c.hookDraws);
        EXPECT_EQ(log.picks, std::vector<std::string>{c.pick});
        EXPECT_EQ(log.rulers, std::vector<std::string>{"VEL regency"});
    }
    SetCountryDayLog(nullptr);
    DestroyOnActionDatabase();
}

// A ruler's death fires the election hook of a government with a term
// and installs a successor otherwise, each with one seed draw.
TEST_F(CountryRulersTest, DeathElectsOrCrownsWithTheirHooks) {
    DestroyOnActionDatabase();
    CInput input = CInput::Text("on_death_election = { 3 = 11 }\non_new_monarch = { 2 = 12 }\n", "on_actions.txt");
    GetOnActionDatabase().Load(*input);
    CRulerDayLog log;
    SetCountryDayLog(&log);
    CCountry& vel = Country("VEL");
    for (const auto& [government, pick] :
         {std::pair{"council_rule", "on_death_election 11"}, std::pair{"crown_rule", "on_new_monarch 12"}}) {
        SCOPED_TRACE(government);
        vel.SetGovernment(Government(government), false);
        Crown(vel, "Hugo III", 400);
        // The republic's term is four years; an election dated today keeps the term from running
        // out, so the death alone can fire an election hook.
        vel.SetLastElection(m_view.date);
        // A death (remainder below 1 in 182,500) and an ordinary crisis.
        PositionRulerStream(7, [](const std::vector<int32_t>& w) { return w[0] % kRulerDeathDays == 0 && w[1] % 1000 < 850; });
        // Cleared after the crowning, so that just the hooks of the daily update are compared.
        log.picks.clear();
        vel.UpdateRulerDaily();
        EXPECT_EQ(log.picks, std::vector<std::string>{pick});
    }
    SetCountryDayLog(nullptr);
    DestroyOnActionDatabase();
}


}  // namespace
