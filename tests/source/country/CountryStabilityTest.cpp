// Stability steps with their sounds and messages, the stability investment,
// bankruptcy and war taxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/CountryHistory.h"
#include "country/Loan.h"
#include "military/Combat.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"
#include "source/commands/CommandWorld.h"
#include "source/country/CountryRulesWorld.h"

namespace {

class CountryStabilityTest : public CCountryRulesWorld {};

// Stability is given in thousandths, so 1000 is one step and the range runs from -3000 to 3000.
// Empty lists mean that the change must pass unnoticed.
struct SStabilityCase {
    const char* name;
    const char* tag;
    int32_t before;
    int32_t amount;
    int32_t after;
    std::vector<int32_t> sounds;
    std::vector<std::string> messages;
};

TEST_F(CountryStabilityTest, AChangeIsHeardOnlyWhenItMovesStabilityWithinTheRange) {
    // What counts is whether the sum stays in range, not whether stability moved. From 2000,
    // adding 1000 lands exactly on 3000 and is announced; from 2500 it would reach 3500, so it is
    // cut to 3000 in silence, although stability did rise.
    const SStabilityCase cases[] = {
        {"past_three_clamped_silently", "VEL", 2500, 1000, 3000, {}, {}},
        {"onto_three_announced", "VEL", 2000, 1000, 3000, {kStabilityUp}, {"STABINCREASE"}},
        {"zero_silent", "VEL", 1000, 0, 1000, {}, {}},
        {"a_drop", "VEL", 0, -1000, -1000, {kStabilityDown}, {"STABDROP"}},
        {"onto_minus_three_announced", "VEL", -2000, -1000, -3000, {kStabilityDown}, {"STABDROP"}},
        {"past_minus_three_clamped_silently", "VEL", -2500, -1000, -3000, {}, {}},
        {"at_three_nothing_moves", "VEL", 3000, 1000, 3000, {}, {}},
        {"another_country_silent", "ORM", 0, 1000, 1000, {}, {}},
    };
    // Sounds and messages are for the player's own country, which is why the last case, with ORM,
    // expects none.
    PlayAs("VEL");
    for (const SStabilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reaches the starting value through the same change function and then forgets the
        // notices, so the lists compared below hold the tested change alone.
        SetStability(c.tag, c.before);
        Country(c.tag).ChangeStability(CFixedPoint(c.amount));
        EXPECT_EQ(Country(c.tag).GetStability().GetRaw(), c.after);
        EXPECT_EQ(played, c.sounds);
        EXPECT_EQ(MessageTypes(), c.messages);
    }
}

TEST_F(CountryStabilityTest, EveryChangeRebuildsTheModifiersEvenOfZero) {
    CCountry& velmar = Country("VEL");
    // A value planted straight into the totals has no source behind it, so a rebuild wipes it.
    // Finding 0 afterwards shows that the rebuild ran even for a change of zero.
    velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(50000));
    velmar.ChangeStability(CFixedPoint(0));
    EXPECT_EQ(velmar.GetTotalModifier().GetValue(MODIFIER_STABILITY_COST).GetRaw(), 0);
}

TEST_F(CountryStabilityTest, LosingStabilityIsANegativeChange) {
    PlayAs("VEL");
    Country("VEL").LoseStability(CFixedPoint(1500));
    EXPECT_EQ(Country("VEL").GetStability().GetRaw(), -1500);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"STABDROP"});
}

TEST_F(CountryStabilityTest, AnInvestmentBuysOneStepAtMostAlsoAtThree) {
    struct SCase {
        const char* name;
        int32_t stability;
        int32_t amount;
        int32_t stabilityAfter;
        int32_t investmentAfter;
    };
    // One step costs 50.000 (the modifier halves a cost of 100.000).
    const SCase cases[] = {
        {"two_steps_worth_buy_one", 0, 120000, 1000, 70000},
        {"short_of_a_step", 0, 30000, 0, 30000},
        {"at_three_the_money_is_spent", 3000, 60000, 3000, 10000},
    };
    PlayAs("VEL");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, such as the 70000 still invested after the
        // first.
        Country("VEL").Reset();
        SetStability("VEL", c.stability);
        CCountry& velmar = Country("VEL");
        // The modifiers must be planted after the stability is set, because each stability change
        // rebuilds the totals and would wipe them.
        velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(100000));
        velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST_MODIFIER, CFixedPoint(-500));
        EXPECT_EQ(velmar.GetStabilityCost().GetRaw(), 50000);
        // One call buys a single step even when the money would cover two: 120000 less 50000
        // leaves 70000. At the top, 60000 still pays 50000 and leaves 10000, though stability
        // cannot rise.
        velmar.AddStabilityInvestment(CFixedPoint(c.amount));
        EXPECT_EQ(velmar.GetStability().GetRaw(), c.stabilityAfter);
        EXPECT_EQ(velmar.GetStabilityInvestment().GetRaw(), c.investmentAfter);
        // The step bought at +3 is clamped away without a word.
        if (c.stability == 3000) { EXPECT_TRUE(MessageTypes().empty()); }
    }
}

// --- bankruptcy ------------------------------------------------------------------------

struct SBankruptcyCase {
    // The option is the inflation setting in force during the bankruptcy, and the last field is
    // the inflation read afterwards.
    const char* name;
    int32_t loans;
    int32_t inflationOption;
    int32_t inflationAfter;
};

TEST_F(CountryStabilityTest, BankruptcyWipesTheDebtsAtItsPrice) {
    // Each wiped loan adds 1000 to the 2000 set up below, so three loans end at 5000 and none
    // leaves 2000. Under option 2 the inflation reads 0.
    const SBankruptcyCase cases[] = {
        {"three_loans", 3, 0, 5000},
        {"no_loans", 0, 0, 2000},
        {"no_inflation_option", 3, 2, 0},
    };
    const CTechnologyTable& land = *GetTechnologyDatabase().FindTable("land_tech");
    PlayAs("VEL");
    for (const SBankruptcyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Inflation is switched on while the country is prepared, so that the 2000 is entered
        // alike in every case; the case's own option follows just before the bankruptcy.
        m_view.gameplayOptions[GAMEPLAY_INFLATION] = 0;
        CCountry& velmar = Country("VEL");
        velmar.Reset();
        velmar.ChangeInflation(CFixedPoint(2000));
        velmar.ChangePrestige(CFixedPoint(200));
        velmar.SetTreasury(CFixedPoint(-40000));
        // An odd amount shows the rounding: half of 301 is 150.5, and 150 remains.
        velmar.GetTechnologyStatus().SetInvestment(land.GetIndex(), CFixedPoint(301));
        for (int32_t i = 0; i < c.loans; ++i)
            velmar.AddLoan(std::make_unique<CLoan>(CCountryTag(), CId(), 5, 100, 12, false));
        // Starting from 1000, the loss of three full steps ends at -2000, still inside the range,
        // so the drop is announced and not cut off in silence.
        SetStability("VEL", 1000);
        m_view.gameplayOptions[GAMEPLAY_INFLATION] = c.inflationOption;

        velmar.GoBankrupt();
        EXPECT_EQ(velmar.GetInflation().GetRaw(), c.inflationAfter);
        EXPECT_TRUE(velmar.GetLoans().empty());
        EXPECT_EQ(velmar.GetCancelledLoans(), 0);
        EXPECT_EQ(velmar.GetTreasury().GetRaw(), 0);
        EXPECT_EQ(velmar.GetStability().GetRaw(), -2000);
        EXPECT_EQ(velmar.GetPrestige().GetRaw(), -1000);
        EXPECT_EQ(velmar.GetTechnology().GetInvestment(land.GetIndex()).GetRaw(), 150);
        EXPECT_TRUE(velmar.IsRecentlyBankrupt());
        // The three steps are lost in a single change, hence one sound and one message, and the
        // stability message comes before that of the bankruptcy.
        EXPECT_EQ(played, std::vector<int32_t>{kStabilityDown});
        EXPECT_EQ(MessageTypes(), (std::vector<std::string>{"STABDROP", "BANKRUPT"}));
        ForgetNotices();
    }
}

TEST_F(CountryStabilityTest, ABankruptcyAbroadIsHeardWhereItsCapitalIsKnown) {
    struct SCase {
        const char* name;
        bool discoveryOn;
        std::vector<std::string> messages;
    };
    // With discovery off the player knows every province, so the news arrives. With it on, VEL has
    // not discovered province 5 and hears nothing.
    const SCase cases[] = {
        {"capital_known", false, {"BANKRUPT_OTHER"}},
        {"capital_unknown", true, {}},
    };
    Own("ORM", {5});
    Country("ORM").SetCapitalId(5);
    PlayAs("VEL");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.discoveryOn = c.discoveryOn;
        Country("ORM").GoBankrupt();
        EXPECT_EQ(MessageTypes(), c.messages);
        // The foreign country loses stability too, but that makes no sound for the player.
        EXPECT_TRUE(played.empty());
        ForgetNotices();
    }
}

TEST_F(CountryStabilityTest, AOneProvinceRealmTakesItsCapitalsCultureAndReligionIntoHistory) {
    CCountry& velmar = Country("VEL");
    velmar.SetPrimaryCulture(Culture("ostran"));
    velmar.SetReligion(Religion("aurelic"));
    // The realm must own this province alone, and its culture and religion must differ from the
    // country's, or there would be nothing to take over.
    Own("VEL", {2});
    velmar.SetCapitalId(2);
    P(2).SetCulture(Culture("kelt"), false);
    P(2).SetReligion(Religion("umbral"), false);
    Own("ORM", {5});
    // ORM already has the religion VEL is about to take, so a relation bonus for a shared faith
    // would show in the value checked at the end.
    Country("ORM").SetReligion(Religion("umbral"));

    velmar.GoBankrupt();
    EXPECT_EQ(velmar.GetPrimaryCulture(), Culture("kelt"));
    EXPECT_EQ(velmar.GetReligion(), Religion("umbral"));
    // Both changes recorded today; no relation moves.
    std::vector<std::string> recorded;
    // The history holds dated entries, each with its own changes, so two loops are needed. The
    // changes share a base type and are told apart by casting; the culture has to come first.
    for (const auto& dated : velmar.GetHistory().GetChildren())
        for (const auto& change : dated->GetChildren()) {
            if (dynamic_cast<const CCountryPrimaryCultureChange*>(change.get())) recorded.push_back("culture");
            if (dynamic_cast<const CCountryReligionChange*>(change.get())) recorded.push_back("religion");
        }
    EXPECT_EQ(recorded, (std::vector<std::string>{"culture", "religion"}));
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(velmar.GetTag().GetIndex())->GetValue().GetRaw(), 0);
}

TEST_F(CountryStabilityTest, MercenariesLeaveUnitsThatAreNotFighting) {
    const auto battle = std::make_shared<CLandCombat>();
    CArmy& hired = AddUnit<CArmy, CRegiment>("VEL", 2, {true, true});
    // In the list true marks a mercenary, so this army keeps one regiment of three, while the
    // first loses all of its own.
    CArmy& mixed = AddUnit<CArmy, CRegiment>("VEL", 2, {true, false, true});
    CArmy& fighting = AddUnit<CArmy, CRegiment>("VEL", 3, {true, true});
    fighting.SetBattle(battle);
    // Kept just to compare addresses. The army is destroyed by the bankruptcy, so the reference to
    // it must not be used after that call.
    const CUnit* hiredUnit = &hired;

    Country("VEL").GoBankrupt();
    std::vector<const CUnit*> left;
    for (const auto& unit : Country("VEL").GetUnits()) left.push_back(unit.get());
    // Without a running game the emptied unit goes at once.
    EXPECT_EQ(left, (std::vector<const CUnit*>{&mixed, &fighting}));
    EXPECT_NE(left.front(), hiredUnit);
    EXPECT_EQ(mixed.GetSubUnitCount(), 1);
    for (const CSubUnit* subUnit : mixed.GetSubUnits()) EXPECT_FALSE(subUnit->IsMercenary());
    EXPECT_EQ(fighting.GetSubUnitCount(), 2);
    EXPECT_TRUE(P(2).GetUnits().Contains(&mixed));
    // The removed army has to leave the province's list as well as the country's, or the province
    // would point to a destroyed unit.
    EXPECT_EQ(P(2).GetUnits().GetCount(), 1);
    // Cuts the army's tie to the local battle object while both still exist.
    fighting.ClearBattle();
}

// In a running game a unit emptied of its mercenaries waits for the end of
// the day's work, as every unit the country code walks does.
class CountryBankruptcyInGameTest : public CCommandWorld {};

TEST_F(CountryBankruptcyInGameTest, AnEmptiedUnitIsQueuedForTheEndOfTheDay) {
    auto owned = std::make_unique<CArmy>();
    CArmy* hired = owned.get();
    // The deletion queue holds ids, not pointers, so the army needs one of its own to be found
    // there.
    hired->AssignNewId();
    for (int32_t i = 0; i < 2; ++i) {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetMercenary(true);
        hired->AddSubUnit(std::move(regiment));
    }
    Country("VEL").AddUnit(std::move(owned));
    hired->SetLocation(&P(2));

    Country("VEL").GoBankrupt();
    // The emptied army stays in the country's list with no regiments, so a loop over the units
    // that is still running does not lose its place.
    ASSERT_EQ(Country("VEL").GetUnits().size(), 1u);
    EXPECT_EQ(hired->GetSubUnitCount(), 0);
    ASSERT_EQ(m_game.GetDeletionQueue().size(), 1u);
    EXPECT_EQ(m_game.GetDeletionQueue().front(), hired->GetId());
}

TEST_F(CountryBankruptcyInGameTest, TheAdvisorsGoBackToTheGamesPools) {
    Own("VEL", {2});
    // The test owns the advisors, while the country and the pools work with plain pointers to
    // them.
    std::vector<std::unique_ptr<CAdvisor>> advisors;
    for (const char* name : {"Chancellor", "Treasurer"}) {
        advisors.push_back(std::make_unique<CAdvisor>());
        advisors.back()->SetName(name);
        advisors.back()->SetLocation(2);
        Country("VEL").AddAdvisor(advisors.back().get());
    }
    ASSERT_EQ(Country("VEL").GetAdvisors().size(), 2u);

    Country("VEL").GoBankrupt();
    EXPECT_TRUE(Country("VEL").GetAdvisors().empty());
    std::vector<std::string> pooled;
    // Walks through every pool, so the check does not depend on which one an advisor returns to.
    for (int32_t i = 0; i < m_game.GetAdvisors().GetPoolCount(); ++i)
        for (const CAdvisor* advisor : m_game.GetAdvisors().GetPoolAt(i)->GetAdvisors()) pooled.push_back(advisor->GetName());
    // Front first.
    EXPECT_EQ(pooled, (std::vector<std::string>{"Chancellor", "Treasurer"}));
    // The pools still point to the advisors, so they are emptied before the owning list goes out
    // of scope.
    m_game.GetAdvisors().ClearPools();
}

// --- war taxes -------------------------------------------------------------------------

TEST_F(CountryStabilityTest, WarTaxesAreDatedAndRaiseWarExhaustion) {
    struct SCase {
        const char* name;
        const char* tag;
        std::vector<std::string> messages;
    };
    const SCase cases[] = {
        {"own_country", "VEL", {"WARTAX"}},
        {"abroad", "ORM", {"WARTAX_OTHER"}},
    };
    Own("ORM", {5});
    Country("ORM").SetCapitalId(5);
    PlayAs("VEL");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Raised twice to show that nothing blocks a repeat: each call adds 1000 of war exhaustion
        // and sends its own message, so 2000 and two messages are expected.
        Country(c.tag).RaiseWarTaxes();
        Country(c.tag).RaiseWarTaxes();
        EXPECT_EQ(Country(c.tag).GetWarExhaustion().GetRaw(), 2000);
        EXPECT_EQ(Country(c.tag).GetWarTaxesEndDate().ToString(), "1451.6.1");
        EXPECT_EQ(MessageTypes(), (std::vector<std::string>{c.messages[0], c.messages[0]}));
        ForgetNotices();
    }
}

}  // namespace
