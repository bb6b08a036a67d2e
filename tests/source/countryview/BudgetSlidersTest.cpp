// The economy tab's budget sliders on the drawn screen: the balancing by
// tenths, the locks the thumbs hold (the country's entry p is slider p
// counted from the last), the shares posted with their cap, the maxed
// stability slider, the boost button and the progress frame.
#include <vector>

#include "commands/EconomyCommands.h"
#include "data/Keywords.h"
#include "source/countryview/EconomyWorld.h"

namespace {

class BudgetSlidersTest : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        if (HasFatalFailure()) return;
        SetIncome(10000);
        Open();
        ASSERT_EQ(Sliders().size(), 7u) << "treasury, stability and five technology tables";
    }
    const EconomySliders& Sliders() const { return Tab().GetSliders(); }
    CEconomySlider& Slider(size_t index) const { return *Sliders()[index]; }
    void SetValues(const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) Slider(i).SetValue(values[i]);
    }
    std::vector<float> Values() const {
        std::vector<float> values;
        for (const auto& slider : Sliders()) values.push_back(slider->GetValue());
        return values;
    }
    void Hold(size_t index) const { Slider(index).GetBar()->GetSlider()->SetState(CButton::STATE_PRESSED); }
};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.0005f) << "slider " << i;
}

TEST(BudgetSliderRoundingTest, HalvesAwayFromZero) {
    const std::pair<float, float> cases[] = {{0.15f, 0.2f}, {-0.15f, -0.2f}, {0.04f, 0.0f},  {-0.04f, 0.0f},
                                             {0.05f, 0.1f}, {1.349f, 1.3f},  {-2.25f, -2.3f}, {0.0f, 0.0f}};
    for (const auto& [value, rounded] : cases) EXPECT_FLOAT_EQ(RoundToTenth(value), rounded) << value;
}

// Each case: values, the sliders locked and held, the values after one
// frame (and after a second where given). The maximum is 10.0.
struct SBalanceCase {
    const char* name;
    std::vector<float> values;
    std::vector<size_t> locked;
    std::vector<size_t> held;
    std::vector<float> after;
    std::vector<float> next;
};

TEST_F(BudgetSlidersTest, BalancingCases) {
    const SBalanceCase cases[] = {
        {"all locked", {1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6}, {}, {1, 1, 1, 1, 1, 1, 1}, {}},
        {"all held or locked", {1, 1, 1, 1, 1, 1, 1}, {0, 1, 2}, {3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1}, {}},
        {"balanced", {4, 1, 1, 1, 1, 1, 1}, {}, {}, {4, 1, 1, 1, 1, 1, 1}, {}},
        // -0.3 over two free: -0.15 rounds to -0.2 twice, the 0.1 too much
        // comes back to the last slider the next frame.
        {"minus 0.3 over two", {5, 0, 0, 0, 0, 2.7f, 2.6f}, {0, 1, 2, 3, 4}, {}, {5, 0, 0, 0, 0, 2.5f, 2.4f},
         {5, 0, 0, 0, 0, 2.5f, 2.5f}},
        // 0.3 over three free sliders: 0.1 each.
        {"plus 0.3 over three", {5, 1, 1, 1, 1, 0.2f, 0.5f}, {0, 1, 2, 3}, {}, {5, 1, 1, 1, 1.1f, 0.3f, 0.6f}, {}},
        // 0.1 over seven is below a tenth: the last slider takes 0.1.
        {"a tenth over seven", {3.9f, 1, 1, 1, 1, 1, 1}, {}, {}, {3.9f, 1, 1, 1, 1, 1, 1.1f}, {}},
        // The last at 0.1 asked for 0.2 gives only that; the rest comes from
        // the next, and what is still over the following frame.
        {"a slider empties", {5, 1, 1, 1, 1, 1.3f, 0.1f}, {0, 1, 2, 3, 4}, {}, {5, 1, 1, 1, 1, 1.1f, 0}, {5, 1, 1, 1, 1, 1, 0}},
        // A held slider is not moved, the others make room for it.
        {"held pushes the others", {2, 1, 1, 1, 1, 4, 1}, {0, 1, 2, 3}, {5}, {2, 1, 1, 1, 0.5f, 4, 0.5f}, {}},
    };
    for (const SBalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& slider : Sliders()) {
            slider->GetBar()->GetSlider()->SetState(CButton::STATE_NORMAL);
            slider->GetBar()->TakeChanged();
        }
        SetValues(c.values);
        for (size_t index : c.locked) Slider(index).DisableThumb();
        for (size_t index : c.held) Hold(index);
        BalanceEconomySliders(Sliders());
        ExpectValues(Values(), c.after);
        if (!c.next.empty()) {
            BalanceEconomySliders(Sliders());
            ExpectValues(Values(), c.next);
        }
    }
}

TEST_F(BudgetSlidersTest, ApplyShareStaysWithinTheRange) {
    CEconomySlider& last = Slider(6);
    const struct {
        float value;
        float share;
        float after;
        float change;
    } cases[] = {{0.1f, -0.2f, 0.0f, -0.1f}, {1.0f, -0.15f, 0.8f, -0.2f}, {9.8f, 0.5f, 10.0f, 0.2f},
                 {2.0f, 0.04f, 2.0f, 0.0f},  {2.0f, 0.3f, 2.3f, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        last.SetValue(c.value);
        EXPECT_NEAR(ApplyShare(last, c.share), c.change, 0.0005f);
        EXPECT_NEAR(last.GetValue(), c.after, 0.0005f);
    }
    last.DisableThumb();
    EXPECT_FLOAT_EQ(ApplyShare(last, 1.0f), 0.0f);
}

// The first slider's lock is the country's last entry, the last slider's
// the first, both when the tab is built and when the shares are posted.
TEST_F(BudgetSlidersTest, TheLockIndexRunsFromTheLastSlider) {
    m_player->SetSliderLocked(6, true);
    m_player->SetSliderLocked(1, true);
    Leave();
    m_screen->CreateCountryViews();
    Open();
    EXPECT_TRUE(Slider(0).IsLocked());
    EXPECT_TRUE(Slider(5).IsLocked());
    EXPECT_FALSE(Slider(6).IsLocked());
    EXPECT_FALSE(Slider(1).IsLocked());
    // The view leaves the country's list alone; the order carries it.
    Slider(5).GetBar()->GetSlider()->Enable();
    Slider(6).DisableThumb();
    Tab().Refresh();
    EXPECT_TRUE(m_player->IsSliderLocked(1));
    m_orders.orders.clear();
    Leave();
    const CChangeInvestmentCommand* budget = m_orders.Last<CChangeInvestmentCommand>();
    ASSERT_NE(budget, nullptr);
    EXPECT_EQ(budget->GetLocks(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 1}));
}

// The shares from the last slider: value / income in thousandths, cut so
// that no more than 1.000 goes out (the treasury cut first), listed in the
// country's order.
TEST_F(BudgetSlidersTest, PostedSharesAreCappedFromTheLast) {
    for (const auto& slider : Sliders()) slider->GetBar()->GetSlider()->SetState(CButton::STATE_DISABLED);
    SetValues({4.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f});
    EXPECT_EQ(EconomySliderShares(Sliders(), 10.0f),
              (std::vector<CFixedPoint>{CFixedPoint(350), CFixedPoint(100), CFixedPoint(100), CFixedPoint(100),
                                        CFixedPoint(100), CFixedPoint(100), CFixedPoint(150)}));
    EXPECT_TRUE(EconomySliderShares(Sliders(), 0.0f).empty());
    EXPECT_TRUE(EconomySliderShares(Sliders(), -10.0f).empty());
    m_orders.orders.clear();
    Leave();
    const CChangeInvestmentCommand* budget = m_orders.Last<CChangeInvestmentCommand>();
    ASSERT_NE(budget, nullptr);
    EXPECT_EQ(budget->GetShares().front(), CFixedPoint(350));
    int32_t sum = 0;
    for (CFixedPoint share : budget->GetShares()) sum += share.GetRaw();
    EXPECT_EQ(sum, 1000);
}

TEST_F(BudgetSlidersTest, MaxedStabilityGivesItsAmountToTheTreasury) {
    m_player->ChangeStability(CFixedPoint(3000) - m_player->GetStability());
    ASSERT_TRUE(m_player->GetDistribution()[1]->IsMaxedOut());
    m_player->GetDistribution()[0]->SetShare(CFixedPoint(300));
    m_player->GetDistribution()[1]->SetShare(CFixedPoint(200));
    Tab().Hide();
    Tab().Show();
    EXPECT_TRUE(Slider(1).IsLocked());
    EXPECT_FLOAT_EQ(Slider(1).GetValue(), 0.0f);
    EXPECT_NEAR(Slider(0).GetValue(), 5.0f, 0.0005f);
    // The program's lock is not the player's to lift.
    Slider(1).GetBar()->GetSlider()->Enable();
    Tab().Refresh();
    EXPECT_TRUE(Slider(1).IsLocked());
    EXPECT_EQ(Window().GetSubWindow("stability"), Slider(1).GetWindow());
}

TEST_F(BudgetSlidersTest, BoostNeedsTwoHundredAndTheTreasuryHasNone) {
    for (const int32_t treasury : {199999, 200000}) {
        SCOPED_TRACE(treasury);
        m_player->SetTreasury(CFixedPoint(treasury));
        Tab().Refresh();
        EXPECT_EQ(Slider(2).GetWindow()->GetButton("boost_button")->IsEnabled(), treasury == 200000);
    }
    EXPECT_FALSE(Slider(0).GetWindow()->GetButton("boost_button")->IsVisible());
    m_orders.orders.clear();
    Slider(2).GetWindow()->GetButton("boost_button")->Click();
    EXPECT_EQ(m_orders.Types(), std::vector<int32_t>{KW_BOOST});
}

// A slider with progress shows a frame per percent; the treasury shows none.
TEST_F(BudgetSlidersTest, TheProgressFrameIsThePercentage) {
    Tab().Refresh();
    const CDistributionSetting& technology = *m_player->GetDistribution()[2];
    ASSERT_GE(technology.GetProgress().GetRaw(), 0);
    CIcon* progress = Slider(2).GetWindow()->GetIcon("domesticpanel_slider_progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetLayer(),
              static_cast<int32_t>(static_cast<float>(technology.GetProgress().GetRaw()) / 1000.0f * 100.0f));
    EXPECT_FALSE(Slider(0).GetWindow()->GetIcon("domesticpanel_slider_progress")->IsVisible());
}

// The sliders' tooltip is the budget slider's own for the fraction shown.
TEST_F(BudgetSlidersTest, TheTooltipIsTheBudgetSlidersOwn) {
    Slider(3).SetValue(2.5f);
    const STooltipData tip = Tip(*Slider(3).GetBar()->GetSlider());
    const STooltipData own = m_player->GetDistribution()[3]->GetTooltip(CFixedPoint(250));
    EXPECT_EQ(tip.header, own.header);
    EXPECT_EQ(tip.text, own.text);
}

}  // namespace
