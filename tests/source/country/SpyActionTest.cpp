// Spy actions on the strip world (VEL holds A..C, capital B; ORM holds G and
// H, its capital H a port): what they cost, their chances of success and
// discovery, the tooltip, whether a country may send one, and what the
// loader keeps of figures that would not fit.
#include <memory>
#include <string>
#include <vector>

#include "country/EnvoyPool.h"
#include "country/SpyAction.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "source/country/CountryQueryWorld.h"
#include "support/LogCapture.h"
#include "support/SampleLocalisationTables.h"

namespace {

// Adds a small set of spy actions to the strip world for the tests below. The tables vary one
// figure at a time around the action "plain", so that a failing row points to one term of the
// rule. Province 7 is G, an ordinary province of ORM, and 8 is H, its capital and port.
class SpyActionTest : public CountryQueriesTest {
protected:
    void SetUp() override {
        CountryQueriesTest::SetUp();
        // An empty trigger lets the action through, while an empty "or" has nothing that could
        // hold and so fails; "never" relies on that. The actions without a difficulty behave as if
        // it were 0, which the success table shows with 99 for "capital_job" on the capital.
        Read("plain = { cost = 40 difficulty = 5 trigger = { } }\r\n"
             "capital_job = { capital = yes cost = 40 trigger = { } }\r\n"
             "port_job = { port = yes cost = 40 trigger = { } }\r\n"
             "never = { cost = 40 trigger = { or = { } } }\r\n"
             "hard = { difficulty = 10 }\r\n"
             "easy = { difficulty = 0 }\r\n",
             [](CReader& r) { GetSpyActionDatabase().Load(r); });
        // A base tax of 5.000 is the point where the tax leaves the cost as written, so "plain"
        // costs exactly its 40 unless a test changes the tax.
        for (int32_t id : {7, 8}) P(id).SetBaseTax(CFixedPoint(5000), false);
    }
    void TearDown() override {
        // The action database outlives a single test unless it is destroyed here, and it goes
        // before the world that the base class takes down.
        DestroySpyActionDatabase();
        CountryQueriesTest::TearDown();
    }
    // The name has to be one that was loaded, since the result of the lookup is dereferenced at
    // once.
    static const CSpyAction& Spy(const char* name) { return *GetSpyActionDatabase().Find(name); }
    CFakeGameStateView& View() { return *g_queryView; }
};

struct SSpyCostCase {
    const char* name;
    const char* action;
    int32_t baseTax;    // of G (7) and H (8), thousandths
    int32_t spiesCost;  // VEL's "spies_cost", thousandths
    int32_t option;     // the free-spy option
    int32_t province;
    int32_t expected;
};

class SpyCostTest : public SpyActionTest, public ::testing::WithParamInterface<SSpyCostCase> {};

TEST_P(SpyCostTest, Table) {
    const SSpyCostCase& c = GetParam();
    // Replaces the 5.000 from SetUp on both provinces, so that the capital rows also run with a
    // tax that would change the cost of an ordinary action.
    for (int32_t id : {7, 8}) P(id).SetBaseTax(CFixedPoint(c.baseTax), false);
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_SPIES_COST, CFixedPoint(c.spiesCost));
    View().gameplayOptions[GAMEPLAY_SPY] = c.option;
    EXPECT_EQ(Spy(c.action).GetCost(Tag("VEL"), P(c.province)), c.expected);
}

// The rows agree with cost * tax / 5 * (1 + spies_cost), with tax / 5 not going below 0.4. Tax 7
// with -0.250 gives 40 * 1.4 * 0.75 = 42. Tax 3.3 gives 40 * 0.66 * 0.75 = 19.8, and 19 is
// expected because fractions are cut, not rounded. A capital action leaves the tax out but keeps
// the modifier: 40 * 1.5 = 60. The free-spy option overrides all of it with 0. The names become
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpyCostTest,
    ::testing::Values(SSpyCostCase{"CapitalIgnoresALowTax", "capital_job", 1000, 0, 0, 8, 40},
                      SSpyCostCase{"CapitalIgnoresAHighTax", "capital_job", 10000, 0, 0, 8, 40},
                      SSpyCostCase{"CapitalWithSpiesCost", "capital_job", 10000, 500, 0, 8, 60},
                      SSpyCostCase{"TaxOneIsChargedAsPointFour", "plain", 1000, 0, 0, 7, 16},
                      SSpyCostCase{"TaxTwoIsPointFourToo", "plain", 2000, 0, 0, 7, 16},
                      SSpyCostCase{"TaxTenDoubles", "plain", 10000, 0, 0, 7, 80},
                      SSpyCostCase{"CheaperSpiesOnTaxSeven", "plain", 7000, -250, 0, 7, 42},
                      SSpyCostCase{"EachDivisionTruncates", "plain", 3300, -250, 0, 7, 19},
                      SSpyCostCase{"FreeSpiesCostNothing", "plain", 10000, 500, 1, 7, 0},
                      SSpyCostCase{"FreeCapitalSpiesToo", "capital_job", 10000, 0, 1, 8, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct SSpySuccessCase {
    const char* name;
    const char* action;
    // This and the defence below are in thousandths, while the expected chance is in whole
    // percent: 200 is worth 20 points.
    int32_t efficiency;      // VEL's "spy_efficiency"
    int32_t globalDefence;   // ORM's "global_spy_defence"
    int32_t province;
    int32_t expected;
};

class SpySuccessTest : public SpyActionTest, public ::testing::WithParamInterface<SSpySuccessCase> {};

TEST_P(SpySuccessTest, Table) {
    const SSpySuccessCase& c = GetParam();
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_SPY_EFFICIENCY, CFixedPoint(c.efficiency));
    // The defence is set on ORM because it owns the target province; VEL's own defence plays no
    // part in these rows.
    Country("ORM").GetTotalModifier().SetValue(MODIFIER_GLOBAL_SPY_DEFENCE, CFixedPoint(c.globalDefence));
    EXPECT_EQ(Spy(c.action).GetSuccessChance(Tag("VEL"), P(c.province)), c.expected);
}

// Each step of difficulty takes ten points from 100, efficiency adds and the owner's defence
// subtracts: 100 - 50 + 20 - 30 = 40. The result is held between 1 and 99, so even difficulty 10
// leaves a chance of 1. A capital or port action on the wrong kind of province gives a plain 0
// instead, below that lower limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpySuccessTest,
    ::testing::Values(SSpySuccessCase{"DifficultyTenIsHeldToOne", "hard", 0, 0, 7, 1},
                      SSpySuccessCase{"DifficultyZeroIsHeldToNinetyNine", "easy", 0, 0, 7, 99},
                      SSpySuccessCase{"DifficultyFiveIsHalf", "plain", 0, 0, 7, 50},
                      SSpySuccessCase{"EfficiencyAdds", "plain", 200, 0, 7, 70},
                      SSpySuccessCase{"TheOwnersDefenceTakes", "plain", 200, 300, 7, 40},
                      SSpySuccessCase{"CapitalActionOffTheCapital", "capital_job", 0, 0, 7, 0},
                      SSpySuccessCase{"CapitalActionOnTheCapital", "capital_job", 0, 0, 8, 99},
                      SSpySuccessCase{"PortActionOffAPort", "port_job", 0, 0, 7, 0},
                      SSpySuccessCase{"PortActionOnAnOwnedPort", "port_job", 0, 0, 8, 99}),
    [](const auto& info) { return std::string(info.param.name); });

struct SSpyDiscoveryCase {
    const char* name;
    int32_t senderBadboy;
    int32_t senderPrestige;
    int32_t ownerBadboy;
    int32_t ownerPrestige;
    int32_t expected;
};

class SpyDiscoveryTest : public SpyActionTest, public ::testing::WithParamInterface<SSpyDiscoveryCase> {};

TEST_P(SpyDiscoveryTest, Table) {
    const SSpyDiscoveryCase& c = GetParam();
    CCountry& vel = Country("VEL");
    CCountry& orm = Country("ORM");
    // ChangeBadboy and ChangePrestige take a difference, so the present figure is subtracted to
    // land on the table's value whatever the world started with.
    vel.ChangeBadboy(CFixedPoint(c.senderBadboy) - vel.GetBadboy());
    vel.ChangePrestige(CFixedPoint(c.senderPrestige) - vel.GetPrestige());
    orm.ChangeBadboy(CFixedPoint(c.ownerBadboy) - orm.GetBadboy());
    orm.ChangePrestige(CFixedPoint(c.ownerPrestige) - orm.GetPrestige());
    EXPECT_EQ(Spy("plain").GetDiscoveryChance(Tag("VEL"), P(7)), c.expected);
}

// From 50, a whole point of badboy counts one percent and a whole point of prestige ten. The
// sender's badboy and the owner's prestige raise the chance, the other two lower it, so equal
// countries cancel out. The row held to 99 would reach 50 + 90 + 10 + 10 = 160, and the one held
// to 1 would fall to 50 - 10 - 90 - 10 = -60.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpyDiscoveryTest,
    ::testing::Values(SSpyDiscoveryCase{"NothingIsHalf", 0, 0, 0, 0, 50},
                      SSpyDiscoveryCase{"EqualBadboyAndPrestigeIsHalf", 7000, 400, 7000, 400, 50},
                      SSpyDiscoveryCase{"TheSendersBadboyBetraysHim", 10000, 0, 0, 0, 60},
                      SSpyDiscoveryCase{"TheSendersPrestigeHidesHim", 0, 1000, 0, 0, 40},
                      SSpyDiscoveryCase{"TheOwnersPrestigeWatches", 0, 0, 0, 1000, 60},
                      SSpyDiscoveryCase{"TheOwnersBadboyBlinds", 0, 0, 20000, 0, 30},
                      SSpyDiscoveryCase{"HeldToNinetyNine", 90000, -1000, 0, 1000, 99},
                      SSpyDiscoveryCase{"HeldToOne", 0, 1000, 90000, -1000, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpyActionTest, UnderTheFreeSpyOptionTheTooltipShowsNoCost) {
    // Without the reset the new text database would be built while the old one still exists,
    // because an assignment destroys the old object only after the new one is made.
    m_sample.reset();
    m_sample = std::make_unique<CScopedTextDatabase>(
        "CODE;ENGLISH;\r\nplain_desc;Plain work;\r\n" + SampleWorldLocalisationTables(), GetSettings().GetLanguage());
    View().gameplayOptions[GAMEPLAY_SPY] = 1;
    // Only the cost line depends on the option; both chances stay at 50%.
    EXPECT_EQ(Spy("plain").GetTooltip(Tag("VEL"), P(7)),
              "Plain work\n\nCost: 0 ducats\nChance of success: 50%\nChance of discovery: 50%");
    View().gameplayOptions[GAMEPLAY_SPY] = 0;
    EXPECT_EQ(Spy("plain").GetTooltip(Tag("VEL"), P(7)),
              "Plain work\n\nCost: 40 ducats\nChance of success: 50%\nChance of discovery: 50%");
}

struct SCanSendSpyCase {
    const char* name;
    bool human;
    // In thousandths like the treasury: 999 is just short of one whole spy, and 39999 just short
    // of 40 ducats.
    int32_t spies;
    int32_t treasury;
    int32_t option;
    const char* action;
    int32_t province;
    bool expected;
};

class CanSendSpyTest : public SpyActionTest, public ::testing::WithParamInterface<SCanSendSpyCase> {};

// "plain" costs 40 ducats at G (base tax 5).
TEST_P(CanSendSpyTest, Table) {
    const SCanSendSpyCase& c = GetParam();
    CCountry& vel = Country("VEL");
    // VEL counts as human only when the view names it as the player's country. The computer rows
    // leave the view as the fixture set it.
    if (c.human) View().playerCountry = Tag("VEL").GetIndex();
    View().gameplayOptions[GAMEPLAY_SPY] = c.option;
    vel.GetEnvoyPool(ENVOY_SPIES)->SetCount(CFixedPoint(c.spies));
    vel.SetTreasury(CFixedPoint(c.treasury));
    EXPECT_EQ(vel.CanSendSpy(Spy(c.action), P(c.province)), c.expected);
}

// Lacking a whole spy, a failing trigger or the wrong kind of province stops human and computer
// alike. Money is asked only of the human, and the free-spy option lifts that too, since the cost
// is then 0. Every refusing human row other than the one short of money has 99 ducats, so an empty
// treasury cannot be the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanSendSpyTest,
    ::testing::Values(SCanSendSpyCase{"HumanWithoutAWholeSpy", true, 999, 99000, 0, "plain", 7, false},
                      SCanSendSpyCase{"ComputerWithoutAWholeSpy", false, 999, 99000, 0, "plain", 7, false},
                      SCanSendSpyCase{"HumanShortOfMoney", true, 1000, 39999, 0, "plain", 7, false},
                      SCanSendSpyCase{"HumanWithTheCost", true, 1000, 40000, 0, "plain", 7, true},
                      SCanSendSpyCase{"ComputerIsNeverShortOfMoney", false, 1000, 0, 0, "plain", 7, true},
                      SCanSendSpyCase{"HumanWithFreeSpies", true, 1000, 0, 1, "plain", 7, true},
                      SCanSendSpyCase{"HumanCapitalActionOffTheCapital", true, 1000, 99000, 0, "capital_job", 7,
                                      false},
                      SCanSendSpyCase{"ComputerCapitalActionOffTheCapital", false, 1000, 0, 0, "capital_job", 7,
                                      false},
                      SCanSendSpyCase{"ComputerCapitalActionOnTheCapital", false, 1000, 0, 0, "capital_job", 8,
                                      true},
                      SCanSendSpyCase{"HumanPortActionOffAPort", true, 1000, 99000, 0, "port_job", 7, false},
                      SCanSendSpyCase{"ComputerPortActionOnAPort", false, 1000, 0, 0, "port_job", 8, true},
                      SCanSendSpyCase{"HumanTriggerFails", true, 1000, 99000, 0, "never", 7, false},
                      SCanSendSpyCase{"ComputerTriggerFails", false, 1000, 0, 0, "never", 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Thousandths of these would leave 32 bits, and a negative difficulty or
// cost makes no sense: each is logged and held, the rest of the file read.
TEST_F(SpyActionTest, FiguresThatDoNotFitAreLoggedAndHeld) {
    // Set up before the load, so that it catches the loader's lines, and after SetUp, so that the
    // lines of the first load stay out of the lists compared below.
    CLogCapture log;
    Read("wild = { cost = 3000000 badboy = -3000000 difficulty = -2 prestige = -0.5 unknown_key = { a = b } }\r\n"
         "cheap = { cost = -5 badboy = 3000000 }\r\n"
         "fine = { cost = 2147483 badboy = -2147483 difficulty = 3 }\r\n",
         [](CReader& r) { GetSpyActionDatabase().Load(r); });
    const CSpyAction& wild = Spy("wild");
    // 2147483 * 1000 still fits in 32 signed bits and 2147484 * 1000 does not, which makes this
    // the largest whole figure that can be turned into thousandths.
    EXPECT_EQ(wild.GetBaseCost(), 2147483);
    EXPECT_EQ(wild.GetBadboy(), -2147483);
    EXPECT_EQ(wild.GetDifficulty(), 0);
    EXPECT_EQ(wild.GetPrestige().GetRaw(), -500);
    EXPECT_EQ(Spy("cheap").GetBaseCost(), 0);
    EXPECT_EQ(Spy("cheap").GetBadboy(), 2147483);
    EXPECT_EQ(Spy("fine").GetBaseCost(), 2147483);
    EXPECT_EQ(Spy("fine").GetDifficulty(), 3);
    std::vector<std::string> errors;
    std::vector<std::string> setup;
    // Sorted by channel, because errors and setup lines are compared separately; lines on other
    // channels do not matter here.
    for (const auto& line : log.Lines()) {
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
        if (line.channel == LOG_SETUP) setup.push_back(line.text);
    }
    // The order within one action is difficulty, cost, badboy, although the text gives the cost
    // first. The unknown key with its block adds no error, and "fine", which sits exactly on both
    // limits, is not reported.
    EXPECT_EQ(errors, (std::vector<std::string>{"Spy action wild: difficulty -2 held to 0\n",
                                                "Spy action wild: cost 3000000 held to 2147483\n",
                                                "Spy action wild: badboy -3000000 held to -2147483\n",
                                                "Spy action cheap: cost -5 held to 0\n",
                                                "Spy action cheap: badboy 3000000 held to 2147483\n"}));
    // Numbering starts at 0 again, although SetUp had already loaded six actions.
    EXPECT_EQ(setup, (std::vector<std::string>{"SpyAction #0 tag = wild name = wild\n",
                                               "SpyAction #1 tag = cheap name = cheap\n",
                                               "SpyAction #2 tag = fine name = fine\n"}));
    // The largest cost still scales without wrapping: capital or not.
    EXPECT_GT(Spy("fine").GetCost(Tag("VEL"), P(8)), 0);
}

}  // namespace
