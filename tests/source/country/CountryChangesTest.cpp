/*
 * Tests how a country changes and answers queries: limits on its figures, idea slots, accepted
 * cultures, fog, diplomats, slider locks and dated permissions. The fixture loads two countries
 * and each test then acts on VEL, usually by calling a mutator and reading the result back through
 * a getter. Numbers are raw fixed-point thousandths, so 1000 stands for 1.000. Tests that depend
 * on the date or on a gameplay option first build a fake game state view, then alter its fields in
 * place to move time on between calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "country/CountryHistory.h"
#include "country/Relation.h"
#include "military/Leader.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"
#include "source/country/CountryTestSupport.h"

namespace {

class CountryChangesTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadTwoCountries();
    }
    // Looks the country up by tag on every call and returns a reference, so successive calls in a
    // test act on the same object.
    CCountry& Velmar() { return Country("VEL"); }
    const CIdea* Idea(const char* name) { return GetIdeaDatabase().Find(name); }
};

// Each row applies a start and then a change, and the sum has to be held to the figure's range.
// Prestige runs from -1.000 to 1.000, so 950 + 100 = 1050 is cut to 1000; badboy has a floor of 0,
// so 500 - 800 ends at 0, while 500 + 800 = 1300 shows that it isn't capped at 1.000.
TEST_F(CountryChangesTest, ValuesKeepTheirLimits) {
    struct SCase {
        const char* name;
        int32_t start;
        int32_t change;
        int32_t result;
        // The start goes in as a change from the reset value, so it passes through the same
        // limits; the rows keep their starts inside the range for that reason.
        std::function<void(CCountry&, CFixedPoint)> set;
        std::function<void(CCountry&, CFixedPoint)> change_;
        std::function<CFixedPoint(const CCountry&)> get;
    };
    const auto prestige = [](const CCountry& c) { return c.GetPrestige(); };
    const auto badboy = [](const CCountry& c) { return c.GetBadboy(); };
    const auto exhaustion = [](const CCountry& c) { return c.GetWarExhaustion(); };
    const auto manpower = [](const CCountry& c) { return c.GetManpower(); };
    const auto army = [](const CCountry& c) { return c.GetArmyTradition(); };
    const auto inflation = [](const CCountry& c) { return c.GetInflation(); };
    const auto changePrestige = [](CCountry& c, CFixedPoint v) { c.ChangePrestige(v); };
    const auto changeBadboy = [](CCountry& c, CFixedPoint v) { c.ChangeBadboy(v); };
    const auto changeExhaustion = [](CCountry& c, CFixedPoint v) { c.ChangeWarExhaustion(v); };
    const auto changeManpower = [](CCountry& c, CFixedPoint v) { c.ChangeManpower(v); };
    const auto changeArmy = [](CCountry& c, CFixedPoint v) { c.ChangeArmyTradition(v); };
    const auto changeInflation = [](CCountry& c, CFixedPoint v) { c.ChangeInflation(v); };
    const SCase cases[] = {
        {"prestige_up_to_one", 950, 100, 1000, changePrestige, changePrestige, prestige},
        {"prestige_down_to_minus_one", 0, -2500, -1000, changePrestige, changePrestige, prestige},
        {"prestige_within", -300, 200, -100, changePrestige, changePrestige, prestige},
        {"badboy_not_below_zero", 500, -800, 0, changeBadboy, changeBadboy, badboy},
        {"badboy_up", 500, 800, 1300, changeBadboy, changeBadboy, badboy},
        {"exhaustion_not_below_zero", 200, -300, 0, changeExhaustion, changeExhaustion, exhaustion},
        {"manpower_not_below_zero", 1000, -4000, 0, changeManpower, changeManpower, manpower},
        {"tradition_up_to_one", 900, 500, 1000, changeArmy, changeArmy, army},
        {"tradition_not_below_zero", 100, -500, 0, changeArmy, changeArmy, army},
        {"inflation_not_below_zero", 50, -100, 0, changeInflation, changeInflation, inflation},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& velmar = Velmar();
        // The rows share one country, so it must go back to zero each time. Without this the third
        // row would begin at the -1000 left by the second and end at -800 instead of -100.
        velmar.Reset();
        c.set(velmar, CFixedPoint(c.start));
        c.change_(velmar, CFixedPoint(c.change));
        EXPECT_EQ(c.get(velmar).GetRaw(), c.result);
    }
}

// Option 2 drops the change altogether instead of saving it for later: once the option is 1, the
// second 300 gives 300, not 600.
TEST_F(CountryChangesTest, InflationStaysWhereItIsWhenTheGameSwitchesItOff) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    game.gameplayOptions[GAMEPLAY_INFLATION] = 2;
    Velmar().ChangeInflation(CFixedPoint(300));
    EXPECT_EQ(Velmar().GetInflation().GetRaw(), 0);
    game.gameplayOptions[GAMEPLAY_INFLATION] = 1;
    Velmar().ChangeInflation(CFixedPoint(300));
    EXPECT_EQ(Velmar().GetInflation().GetRaw(), 300);
}

// Ideas sit in fixed slots: the first goes to slot 0, a repeated add is ignored, and the next
// three fill slots 1 to 3 in the order given.
TEST_F(CountryChangesTest, AnIdeaTakesTheFirstFreeSlotOnce) {
    CCountry& velmar = Velmar();
    velmar.AddIdea(Idea("charter_ledgers"), false);
    velmar.AddIdea(Idea("charter_ledgers"), false);
    EXPECT_EQ(velmar.GetNumOfIdeas(), 1);
    EXPECT_EQ(velmar.GetIdeas()[0], Idea("charter_ledgers"));
    for (const char* name : {"assessor_courts", "open_temples", "drill_yards"}) velmar.AddIdea(Idea(name), false);
    EXPECT_EQ(velmar.GetNumOfIdeas(), 4);
    // Every slot is taken: nothing changes.
    velmar.RemoveIdea(Idea("open_temples"));
    // The removal left a hole at slot 2 and did not move drill_yards down from slot 3, so the idea
    // returns to the place it had.
    velmar.AddIdea(Idea("open_temples"), false);
    EXPECT_EQ(velmar.GetIdeas()[2], Idea("open_temples"));
    velmar.SetIdeaSlot(Idea("drill_yards"), 0, false);  // held already elsewhere
    EXPECT_EQ(velmar.GetIdeas()[0], Idea("charter_ledgers"));
    // The add and set calls above passed false as their last argument, and no history entry was
    // made.
    EXPECT_TRUE(velmar.GetHistory().GetChildren().empty());
    // No level grants a slot: the free slots run negative.
    EXPECT_EQ(velmar.GetFreeIdeaSlots(), -4);
}

// The list of accepted cultures is kept free of duplicates, but passing true writes a history
// record on each call, even when the list does not change.
TEST_F(CountryChangesTest, ACultureAcceptedTwiceIsListedOnceButRecordedTwice) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    const CCulture* ostran = GetCultureDatabase().Find("ostran");
    Velmar().AddAcceptedCulture(ostran, true);
    Velmar().AddAcceptedCulture(ostran, true);
    EXPECT_EQ(Velmar().GetAcceptedCultures().size(), 1u);
    // Both calls fall on the same game date and share one top-level entry, which then holds the
    // two records. The size is asserted because the next line reads element 0.
    ASSERT_EQ(Velmar().GetHistory().GetChildren().size(), 1u);
    EXPECT_EQ(Velmar().GetHistory().GetChildren()[0]->GetChildren().size(), 2u);
    // One removal is enough, since the second add put no further copy in the list.
    Velmar().RemoveAcceptedCulture(ostran, false);
    EXPECT_FALSE(Velmar().HasAcceptedCulture(ostran));
}

// The second request decides the end: one month from 1450.2.1 is 1450.3.1, although three months
// from 1450.1.1 would have run to 1450.4.1. A later call can therefore shorten the time.
TEST_F(CountryChangesTest, TheFogLiftsUntilTheLatestDateAsked) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    const CCountryTag ormand = Country("ORM").GetTag();
    Velmar().RemoveFogOfWar(ormand, 3);
    game.date = CKT7Date("1450.2.1");
    Velmar().RemoveFogOfWar(ormand, 1);
    EXPECT_TRUE(Velmar().IsFogOfWarRemoved(ormand.GetIndex()));
    game.date = CKT7Date("1450.3.1");  // the end date itself: no longer lifted
    EXPECT_FALSE(Velmar().IsFogOfWarRemoved(ormand.GetIndex()));
    // The first and last positions agree only if the key occurs no more than once, so the second
    // request must not add another entry to the written text.
    EXPECT_EQ(WriteText(Velmar()).find("remove_fow"), WriteText(Velmar()).rfind("remove_fow"));
    // Index 1 is a country for which no request was made.
    EXPECT_FALSE(Velmar().IsFogOfWarRemoved(1));
}

// The stored date is the arrival, a month after the date passed in: 1450.1.10 becomes 1450.2.10.
// The diplomat still counts as en route on that day and is free on the next, unlike the fog, whose
// end date is already outside the period.
TEST_F(CountryChangesTest, ADiplomatIsEnRouteUntilTheDayHeArrives) {
    CFakeGameStateView game(CKT7Date("1450.1.10"));
    const int32_t ormand = Country("ORM").GetTag().GetIndex();
    Velmar().SetDiplomatEnRoute(ormand, CKT7Date("1450.1.10"));
    EXPECT_EQ(Velmar().GetLastSendDiplomatDate(ormand).ToString(), "1450.2.10");
    game.date = CKT7Date("1450.2.10");
    EXPECT_TRUE(Velmar().IsDiplomatEnRoute(ormand));
    game.date = CKT7Date("1450.2.11");
    EXPECT_FALSE(Velmar().IsDiplomatEnRoute(ormand));
    // An index beyond the loaded countries answers false.
    EXPECT_FALSE(Velmar().IsDiplomatEnRoute(99));
}

TEST_F(CountryChangesTest, SliderLocksOutsideTheSlidersAreFalseAndIgnored) {
    CCountry& velmar = Velmar();
    for (int32_t slider : {-1, 4, 100}) {
        // The setter has to check the range as well as the getter, or a write at -1 or 4 would
        // land outside the locks.
        velmar.SetSliderLocked(slider, true);
        EXPECT_FALSE(velmar.IsSliderLocked(slider)) << slider;
    }
    velmar.SetSliderLocked(2, true);
    EXPECT_TRUE(velmar.IsSliderLocked(2));
    velmar.SetSliderLocked(2, false);
    EXPECT_FALSE(velmar.IsSliderLocked(2));
}

TEST_F(CountryChangesTest, SmallQueriesReadTheCountry) {
    CCountry& velmar = Velmar();
    EXPECT_EQ(velmar.CountLeadersOfKind(CLeader::ADMIRAL), 0);
    velmar.GetTotalModifier().SetValue(MODIFIER_BADBOY_LIMIT, CFixedPoint(5000));
    // The modifier is added to the base: 30.000 + 5.000 = 35.000.
    EXPECT_EQ(velmar.GetBadboyLimit().GetRaw(), 35000);
    velmar.GetTotalModifier().SetValue(MODIFIER_MISSIONARY_COST, CFixedPoint(-250));
    // The missionary cost modifier works as a factor here: 1000.000 x (1.000 - 0.250) = 750.000.
    EXPECT_EQ(velmar.GetDefenderOfFaithCost().GetRaw(), 750000);
    EXPECT_EQ(velmar.GetTradeEfficiency().GetRaw(), 10);  // at least 0.010
    velmar.GetTotalModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint(250));
    // The result is 250 and not 260, because 0.010 is a floor and not an amount added on top.
    EXPECT_EQ(velmar.GetTradeEfficiency().GetRaw(), 250);

    // The country's own religion must be set first, as tolerance is chosen by how the asked
    // religion relates to it. The three modifiers differ, so a mix-up would show: vespine takes
    // the heretic value and umbral the heathen one.
    velmar.SetReligion(GetReligionDatabase().Find("aurelic"));
    velmar.GetTotalModifier().SetValue(MODIFIER_TOLERANCE_OWN, CFixedPoint(3000));
    velmar.GetTotalModifier().SetValue(MODIFIER_TOLERANCE_HERETIC, CFixedPoint(1000));
    velmar.GetTotalModifier().SetValue(MODIFIER_TOLERANCE_HEATHEN, CFixedPoint(-2000));
    EXPECT_EQ(velmar.GetTolerance(GetReligionDatabase().Find("aurelic")).GetRaw(), 3000);
    EXPECT_EQ(velmar.GetTolerance(GetReligionDatabase().Find("vespine")).GetRaw(), 1000);
    EXPECT_EQ(velmar.GetTolerance(GetReligionDatabase().Find("umbral")).GetRaw(), -2000);

    struct SLoanCase {
        const char* income;
        int32_t amount;
    };
    // The loan is six times the monthly income, cut to a whole number and at least 1: 1.1 x 6 =
    // 6.6 gives 6, and 0.1 x 6 = 0.6 would give 0 but is raised to 1.
    for (const SLoanCase& c : {SLoanCase{"0.1", 1}, SLoanCase{"12.5", 75}, SLoanCase{"0", 1}, SLoanCase{"1.1", 6}}) {
        CInput input = CInput::Text(std::string("estimated_monthly_income = ") + c.income);
        // Reset comes before Read; the other way round it would wipe the income just read.
        velmar.Reset();
        velmar.Read(*input);
        EXPECT_EQ(velmar.GetLoanAmount(), c.amount) << c.income;
    }
    EXPECT_EQ(velmar.GetTariffEfficiency().GetRaw(), 0);  // no overseas provinces
}

TEST_F(CountryChangesTest, TheViewsReadTheGovernmentAndTheTechnologyReached) {
    CCountry& velmar = Velmar();
    velmar.SetGovernment(GetGovernmentDatabase().Find("temple_rule"), false);
    EXPECT_TRUE(velmar.HasReligiousGovernment());
    EXPECT_EQ(velmar.GetPolicyPosition(1), 0);
    EXPECT_EQ(velmar.GetPolicyPosition(7), 0);
    CInput input = CInput::Text("technology = { land_tech = { 2 0.000 } naval_tech = { 1 0.000 } } harbour_outlook = 4");
    velmar.Reset();
    velmar.Read(*input);
    EXPECT_EQ(velmar.GetTechnologyFireValue().GetRaw(), 1500);
    EXPECT_TRUE(velmar.HasTechnologyBlockadeFlag());
    EXPECT_EQ(velmar.GetPolicyPosition(1), 4);
    // The cast only selects the base interface. Addresses are compared because the view must lead
    // back to this very object, not to a copy.
    EXPECT_EQ(&static_cast<const CReligionCountryView&>(velmar).GetCountry(), &velmar);
}

TEST_F(CountryChangesTest, DatedPermissionsFollowTheGameDate) {
    CFakeGameStateView game(CKT7Date("1450.6.1"));
    CCountry& velmar = Velmar();
    // The date itself already permits a change; a date one day ahead does not.
    velmar.SetNextPolicyChangeDate(CKT7Date("1450.6.1"));
    EXPECT_TRUE(velmar.CanChangePolicy());
    velmar.SetNextPolicyChangeDate(CKT7Date("1450.6.2"));
    EXPECT_FALSE(velmar.CanChangePolicy());
    // Naming a preferred emperor starts the wait for the next vote, counted from the game date: 29
    // days to the end of June and 31 more reach 1450.7.31.
    velmar.SetPreferredEmperor(Country("ORM").GetTag());
    EXPECT_EQ(velmar.GetNextVoteDate().ToString(), "1450.7.31");  // 60 days
    EXPECT_FALSE(velmar.CanVoteAgain());
    // Takes no date, so the game date of the view is what gets recorded.
    velmar.SetLastRebelAcceptance();
    EXPECT_FALSE(velmar.CanAcceptRebelsAgain());
    game.date = CKT7Date("1455.6.2");
    EXPECT_TRUE(velmar.CanAcceptRebelsAgain());
    EXPECT_TRUE(velmar.CanVoteAgain());
    // Cancelling stamps today's date and costs 0.050 prestige, which goes below zero here because
    // nothing had raised it before.
    velmar.CancelMission();
    EXPECT_EQ(velmar.GetLastMissionCancelDate().ToString(), "1455.6.2");
    EXPECT_EQ(velmar.GetPrestige().GetRaw(), -50);
}

}  // namespace
