/*
 * Drives a country's budget sliders: 0 is the treasury, 1 stability, and 2 and 3 the land and
 * naval technology tables. A test reads a save block into a country, writes costs and monthly
 * bonuses into its total modifier, gives a slider its share and calls Invest with an amount.
 * Invest returns the part that was not spent, and the rest shows up in the country's stability or
 * technology. Amounts and shares are raw fixed-point thousandths, so a share of 300 is 30 percent.
 * A new technology level also reaches the player as a message and a sound, which the fixture
 * records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/DistributionSetting.h"
#include "country/MessageHandler.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"
#include "source/country/CountryTestSupport.h"
#include "system/Sound.h"

namespace {

// A player that notes what is played and says it is playing what it was
// told to.
class CPlayedSound : public CSound {
public:
    // The list belongs to the test, because the player itself is moved into SetSound and the test
    // keeps no pointer to it.
    explicit CPlayedSound(std::vector<int32_t>& played, bool playing) : m_played(played), m_playing(playing) {}
    void PlaySound(int32_t id) override { m_played.push_back(id); }
    bool IsPlaying(int32_t) override { return m_playing; }

private:
    std::vector<int32_t>& m_played;
    bool m_playing;
};

// Loads two countries, one sound and one message type, and has the global message handler report
// to a recorder that the fixture owns.
class DistributionSettingTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadTwoCountries();
        ClearSoundNames();
        // Id 7 is what the tests expect to be played when a level is reached.
        RegisterSound("techadvance", 7);
        CInput input = CInput::Text("TECH = { }");
        GetMessageHandler()->ReadMessageTypes(*input);
        GetMessageHandler()->SetPresenter(&presenter);
    }
    void TearDown() override {
        // The handler outlives the fixture, so it must let go of the recorder before the recorder
        // is destroyed.
        GetMessageHandler()->SetPresenter(nullptr);
        SetSound(nullptr);
        ClearSoundNames();
        CCountryFixture::TearDown();
    }

    // Reads a save block into the country (its technology bonuses rebuilt).
    static void Set(CCountry& country, const std::string& text) {
        // Resetting first keeps values of an earlier case from surviving under keys that the new
        // text leaves out.
        country.Reset();
        CInput input = CInput::Text(text);
        country.Read(*input);
    }
    static CDistributionSetting& Slider(CCountry& country, size_t index) { return *country.GetDistribution()[index]; }

    CRecordingMessagePresenter presenter;
};

TEST_F(DistributionSettingTest, TheTreasuryGetsItsShareAndHasNoProgress) {
    CCountry& velmar = Country("VEL");
    Slider(velmar, 0).SetShare(CFixedPoint(300));
    // 10.000 at a share of 0.300 gives 3.000, which comes back as the treasury's own portion.
    EXPECT_EQ(Slider(velmar, 0).Invest(CFixedPoint(10000)).GetRaw(), 3000);
    EXPECT_FALSE(Slider(velmar, 0).IsMaxedOut());
    // This is minus one whole, unlike the raw -1 that a slider without a cost gives.
    EXPECT_EQ(Slider(velmar, 0).GetProgress().GetRaw(), -1000);
    EXPECT_EQ(Slider(velmar, 0).GetLevel(), 0);
    EXPECT_EQ(Slider(velmar, 0).GetTechnologyTable(), nullptr);
    EXPECT_EQ(Slider(velmar, 0).GetCompletionDate().ToString(), "1.1.1");
    EXPECT_EQ(Slider(velmar, 0).GetTitle(), "Treasury");
    EXPECT_EQ(Slider(velmar, 1).GetTitle(), "Stability");
    EXPECT_EQ(Slider(velmar, 2).GetTitle(), "Land technology");
}

TEST_F(DistributionSettingTest, StabilityBuysOneStepAtMostAndNothingAtThree) {
    struct SCase {
        const char* name;
        const char* stability;
        // In thousandths of the amount: 500 of 20.000 puts in 10.000, and the modifier's 2.000 on
        // top makes the 12.000 of the first case.
        int32_t share;
        int32_t amount;
        // Below three nothing comes back. At three the share alone does, 20.000 * 0.500 = 10.000,
        // and the modifier's 2.000 is neither returned nor invested.
        int32_t returned;
        int32_t stabilityAfter;
        // What is left once a step is paid for: 500.000 + 2.000 - 50.000 = 452.000. That would
        // cover further steps, yet stability only goes from -2 to -1. Reaching the cost exactly,
        // 48.000 + 2.000, is enough for a step and leaves 0.
        int32_t investmentAfter;
    };
    // Cost 50.000; the stability_investment modifier adds 2.000 a month.
    const SCase cases[] = {
        {"below_three", "1", 500, 20000, 0, 1000, 12000},
        {"share_zero_still_invests_the_modifier", "1", 0, 20000, 0, 1000, 2000},
        {"a_large_portion_rises_one_step", "-2", 1000, 500000, 0, -1000, 452000},
        {"exactly_the_cost", "0", 1000, 48000, 0, 1000, 0},
        {"at_three_everything_returns", "3", 500, 20000, 10000, 3000, 0},
        {"at_three_with_share_zero", "3", 0, 20000, 0, 3000, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& velmar = Country("VEL");
        Set(velmar, std::string("stability = ") + c.stability);
        // The modifier values go in after Set, which resets the country that all the cases share.
        velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(50000));
        velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_INVESTMENT, CFixedPoint(2000));
        Slider(velmar, 1).SetShare(CFixedPoint(c.share));
        EXPECT_EQ(Slider(velmar, 1).Invest(CFixedPoint(c.amount)).GetRaw(), c.returned);
        EXPECT_EQ(velmar.GetStability().GetRaw(), c.stabilityAfter);
        EXPECT_EQ(velmar.GetStabilityInvestment().GetRaw(), c.investmentAfter);
    }
}

TEST_F(DistributionSettingTest, ProgressIsTheInvestmentOverTheCostAndMinusOneForNoCost) {
    CCountry& velmar = Country("VEL");
    Set(velmar, "stability_investment = 12.5 technology = { naval_tech = { 1 300.000 } }");
    velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(50000));
    // 12.500 / 50.000 = 0.250.
    EXPECT_EQ(Slider(velmar, 1).GetProgress().GetRaw(), 250);
    // naval_tech is at its last level: nothing costs anything there.
    EXPECT_TRUE(Slider(velmar, 3).IsMaxedOut());
    EXPECT_EQ(Slider(velmar, 3).GetLevel(), 1);
    // With no cost to divide by, the answer is raw -1, that is -0.001.
    EXPECT_EQ(Slider(velmar, 3).GetProgress().GetRaw(), -1);
    velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(0));
    EXPECT_EQ(Slider(velmar, 1).GetProgress().GetRaw(), -1);
}

TEST_F(DistributionSettingTest, AMaxedTableReturnsItsPortionAndInvestsNothing) {
    CCountry& velmar = Country("VEL");
    Set(velmar, "technology = { naval_tech = { 1 300.000 } }");
    const CTechnologyTable& naval = *GetTechnologyDatabase().FindTable("naval_tech");
    velmar.GetTotalModifier().SetValue(naval.GetInvestmentModifierIndex(), CFixedPoint(5000));
    Slider(velmar, 3).SetShare(CFixedPoint(400));
    // 10.000 * 0.400 = 4.000 comes back. The modifier's 5.000 does not, and it is not added to the
    // investment either, which stays at 300.000.
    EXPECT_EQ(Slider(velmar, 3).Invest(CFixedPoint(10000)).GetRaw(), 4000);
    EXPECT_EQ(velmar.GetTechnology().GetInvestment(naval.GetIndex()).GetRaw(), 300000);
}

TEST_F(DistributionSettingTest, ATableTakesItsShareAndItsModifierAndReturnsNothing) {
    CCountry& velmar = Country("VEL");
    Set(velmar, "technology_group = western");
    const CTechnologyTable& land = *GetTechnologyDatabase().FindTable("land_tech");
    // Each table names the modifier that feeds it every month, so the index is asked of the table.
    velmar.GetTotalModifier().SetValue(land.GetInvestmentModifierIndex(), CFixedPoint(1500));
    for (int32_t share : {250, 0}) {
        // The investment piles up over both passes, so the gain is measured from a fresh reading.
        const CFixedPoint before = velmar.GetTechnology().GetInvestment(land.GetIndex());
        Slider(velmar, 2).SetShare(CFixedPoint(share));
        EXPECT_EQ(Slider(velmar, 2).Invest(CFixedPoint(8000)).GetRaw(), 0);
        // At a share of 250 the table gains 2.000 of the 8.000, raw 250 * 8, plus the modifier's
        // 1.500. At a share of 0 the 1.500 still arrives.
        EXPECT_EQ((velmar.GetTechnology().GetInvestment(land.GetIndex()) - before).GetRaw(), share * 8 + 1500)
            << share;
    }
    EXPECT_TRUE(presenter.GetMessages().empty());
}

TEST_F(DistributionSettingTest, ANewLevelTellsOnlyThePlayerAndPrefersTheNewestShips) {
    std::vector<int32_t> played;
    SetSound(std::make_unique<CPlayedSound>(played, false));
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    // VEL is the player. ORM goes through the same steps first and must leave no message and no
    // sound.
    game.playerCountry = Country("VEL").GetTag().GetIndex();
    for (const char* tag : {"ORM", "VEL"}) {
        SCOPED_TRACE(tag);
        CCountry& country = Country(tag);
        Set(country, "technology_group = western");
        Slider(country, 3).SetShare(CFixedPoint(1000));
        // A million is far more than the level costs, and still nothing is returned although the
        // table reaches its last level on the way.
        EXPECT_EQ(Slider(country, 3).Invest(CFixedPoint(1000000000)).GetRaw(), 0);
        EXPECT_EQ(Slider(country, 3).GetLevel(), 1);
        // The levels' ships in creation order: cog 3, galleon 4, carrack 5.
        EXPECT_EQ(country.GetPreferredUnitType(UNIT_BIG_SHIP)->GetName(), "carrack");
        EXPECT_EQ(country.GetPreferredUnitType(UNIT_TRANSPORT)->GetName(), "cog");
        EXPECT_EQ(country.GetPreferredUnitType(UNIT_INFANTRY)->GetName(), "footmen");
        // raiders belong to a group and come with a land level not reached.
        EXPECT_FALSE(country.GetPreferredUnitType(UNIT_CAVALRY)->IsValid());
    }
    // ASSERT guards the index below; a second message would mean that ORM was reported too.
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    const CMessage& message = presenter.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), "TECH");
    EXPECT_EQ(message.GetFirstTag().GetText(), "VEL");
    EXPECT_EQ(message.GetSecondTag().GetText(), "---");
    EXPECT_EQ(message.GetText(), "naval_tech");
    std::vector<std::string> parameters;
    for (const SMessageParameter& p : message.GetParameters().GetParameters()) parameters.push_back(p.key + "=" + p.value);
    // The bonus text is taken from the level itself, so the test does not depend on its wording.
    const CTechnology* level = GetTechnologyDatabase().FindTable("naval_tech")->GetTechnology(1);
    const std::vector<std::string> expected = {
        "BONUSEFFECT=" + level->GetEffectsText(Country("VEL")),
        "LEVEL=1",
        "TYPE=Naval",
        "TITLE=" + Country("VEL").GetRulerTitle(),
        "EFFECT=MESS_INFO_naval_tech",
        "MESSENGER=The Admiral",
    };
    // The vectors are compared in order, so the parameters must also be added in this sequence.
    EXPECT_EQ(parameters, expected);
    EXPECT_EQ(played, std::vector<int32_t>{7});
}

TEST_F(DistributionSettingTest, ThePlayersSoundIsNotStartedAgainWhilePlaying) {
    std::vector<int32_t> played;
    SetSound(std::make_unique<CPlayedSound>(played, true));
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    game.playerCountry = Country("VEL").GetTag().GetIndex();
    Set(Country("VEL"), "technology_group = western");
    Slider(Country("VEL"), 2).SetShare(CFixedPoint(1000));
    Slider(Country("VEL"), 2).Invest(CFixedPoint(1000000000));
    // The message still goes out; only the sound is held back.
    EXPECT_TRUE(played.empty());
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    // land_tech's messenger.
    EXPECT_EQ(presenter.GetMessages()[0].GetParameters().GetParameters().back().value, "The Marshal");
}

TEST_F(DistributionSettingTest, TheCompletionDateCountsOnTheModifierAlone) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    CCountry& velmar = Country("VEL");
    Set(velmar, "technology_group = western");
    const CTechnologyTable& land = *GetTechnologyDatabase().FindTable("land_tech");
    // Without a monthly modifier the divide gives -1: the current date.
    EXPECT_EQ(Slider(velmar, 2).GetCompletionDate().ToString(), "1450.1.1");
    const CFixedPoint cost = velmar.GetTechnology().GetLevelCost(land.GetIndex());
    // A bonus of cost / 2.5 needs two and a half months, and the date lands three months on, at
    // 1450.4.1. The slider's share is left out of the count.
    velmar.GetTotalModifier().SetValue(land.GetInvestmentModifierIndex(), FixedDividedBy(cost, CFixedPoint(2500)));
    EXPECT_EQ(Slider(velmar, 2).GetCompletionDate().ToString(), "1450.4.1");
}

TEST_F(DistributionSettingTest, TooltipsColourTheirFigures) {
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    CCountry& velmar = Country("VEL");
    Set(velmar, "stability = 1 stability_investment = 12.5 estimated_monthly_income = 20");
    velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(50000));
    const STooltipData treasury = Slider(velmar, 0).GetTooltip(CFixedPoint(250));
    EXPECT_EQ(treasury.header,
              "Budget \xA7Y\xA7R" "0.25 total \xA7Y\xA7R" "0.25 gold \xA7Y" "0.00 reduction \xA7Y" "0.00");
    EXPECT_EQ(treasury.text, "");
    // Here 500 is a share of the estimated income: half of 20.000 is the 10.000 a month.
    const STooltipData stability = Slider(velmar, 1).GetTooltip(CFixedPoint(500));
    // 10.000 a month towards the 37.500 left: four months from today. The
    // level and the date are looked up as texts, which the table lacks.
    EXPECT_EQ(stability.header, "Stability 2 by May 1450");
    EXPECT_EQ(stability.text, "12.5 / 50\n\xA7Y" "10\xA7W a month");
    Set(velmar, "stability = 3");
    velmar.GetTotalModifier().SetValue(MODIFIER_STABILITY_COST, CFixedPoint(50000));
    const STooltipData maxed = Slider(velmar, 1).GetTooltip(CFixedPoint(500));
    // No level or date is named at stability three, and the cost stands on both sides of the slash
    // although this save block holds no investment.
    EXPECT_EQ(maxed.header, "Nothing more");
    EXPECT_EQ(maxed.text, "50 / 50\n\xA7Y" "0\xA7W a month");
}

TEST(ColouredAmountTextTest, TheSignDecidesTheColour) {
    struct SCase {
        int32_t amount;
        // Tells which direction is good: with 1000 a positive amount is marked G and a negative
        // one R, with -1000 the other way round. An amount of zero gets neither mark.
        int32_t sign;
        const char* text;
    };
    const SCase cases[] = {
        {250, -1000, "\xA7Y\xA7R" "0.25"}, {-1500, -1000, "\xA7Y\xA7G-1.50"}, {0, -1000, "\xA7Y" "0.00"},
        {250, 1000, "\xA7Y\xA7G" "0.25"},  {-10, 1000, "\xA7Y\xA7R-0.01"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ColouredAmountText(CFixedPoint(c.amount), CFixedPoint(c.sign)), c.text) << c.amount << " " << c.sign;
}

}  // namespace
