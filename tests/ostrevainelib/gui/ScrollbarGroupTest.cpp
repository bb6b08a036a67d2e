// Linked sliders: the balancer spreads and moves values in whole steps round
// the group, ends whatever the ranges and steps, and keeps the total; the
// group built from its type starts at half the ranges' sum and keeps it when
// one slider moves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollbarGroup.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

std::vector<int32_t> Values(const CScrollbarGroupBalancer& balancer) {
    std::vector<int32_t> values;
    for (const SScrollbarGroupEntry& entry : balancer.GetEntries()) values.push_back(entry.value);
    return values;
}

// Entries of the range and step, their values set by hand.
CScrollbarGroupBalancer Balancer(const std::vector<int32_t>& values, int32_t total, int32_t minimum = 0,
                                 int32_t maximum = 1000, int32_t step = 100) {
    CScrollbarGroupBalancer balancer;
    for (size_t i = 0; i < values.size(); ++i) balancer.AddEntry(ScrollbarRange(minimum, maximum, step));
    balancer.SetTotal(total);
    for (size_t i = 0; i < values.size(); ++i) balancer.GetEntries()[i].value = values[i];
    return balancer;
}

TEST(ScrollbarGroupBalancerTest, SpreadsTheTotalInWholeSteps) {
    struct SCase {
        std::vector<int32_t> values;
        int32_t total;
        std::vector<int32_t> spread;
    };
    for (const SCase& c : std::vector<SCase>{
             // All 0: every share is -1 thousandth, then a step each round.
             {{0, 0, 0}, 1500, {500, 500, 500}},
             {{200, 200, 600}, 1500, {300, 300, 900}},
             // 1,000 x 1/3 = 333 rounds down, the rest corrected from the front.
             {{100, 100, 100}, 1000, {400, 300, 300}},
             {{900, 900, 900}, 600, {200, 200, 200}},
             // Half a share each, 150: a tie goes down to 100, the rest from the front.
             {{100, 100}, 300, {200, 100}},
         }) {
        CScrollbarGroupBalancer balancer = Balancer(c.values, 0);
        balancer.SetTotal(c.total);
        EXPECT_EQ(Values(balancer), c.spread) << c.total;
    }
}

TEST(ScrollbarGroupBalancerTest, MovesOneStepFromEachOtherInTurnPassingTheLastGiverOnce) {
    CScrollbarGroupBalancer balancer = Balancer({500, 500, 500}, 1500);
    struct SCase {
        int32_t index, amount;  // negative: a decrease
        std::vector<int32_t> values;
    };
    for (const SCase& c : std::vector<SCase>{
             {0, 250, {700, 400, 400}},  // whole steps only: +200
             {0, 100, {800, 300, 400}},  // the second gave last ...
             {0, 100, {900, 300, 300}},  // ... and the third took its turn
             {0, 50, {900, 300, 300}},   // less than a step
             {1, -200, {1000, 100, 400}},
             {0, 500, {1000, 100, 400}},  // at its maximum
         }) {
        SCOPED_TRACE(testing::Message() << c.index << " by " << c.amount);
        if (c.amount >= 0)
            balancer.Increase(c.index, c.amount);
        else
            balancer.Decrease(c.index, -c.amount);
        EXPECT_EQ(Values(balancer), c.values);
    }
    // The others all at their minimum: nothing to take.
    CScrollbarGroupBalancer drained = Balancer({600, 0, 0}, 600);
    EXPECT_EQ(drained.Increase(0, 200), 600);
    EXPECT_EQ(Values(drained), (std::vector<int32_t>{600, 0, 0}));
    // Through SetValue, and a request past the entry's own maximum stops there.
    CScrollbarGroupBalancer set = Balancer({500, 500, 500}, 1500);
    EXPECT_EQ(set.SetValue(2, 200), 200);
    EXPECT_EQ(set.SetValue(2, 1900), 1000);
    EXPECT_EQ(set.GetSum(), 1500);
}

TEST(ScrollbarGroupBalancerTest, OneEntryLockedOrStepZeroEntriesNeitherGiveNorTake) {
    CScrollbarGroupBalancer single = Balancer({500}, 500);
    EXPECT_EQ(single.Increase(0, 300), 500);
    EXPECT_EQ(single.Decrease(0, 300), 500);

    CScrollbarGroupBalancer locked = Balancer({500, 500, 500}, 1500);
    locked.GetEntries()[1].locked = true;
    locked.Increase(0, 200);
    EXPECT_EQ(Values(locked), (std::vector<int32_t>{700, 500, 300}));
    EXPECT_EQ(locked.Increase(1, 100), 500);

    CScrollbarGroupBalancer stepless;
    stepless.AddEntry(ScrollbarRange(0, 1000, 100));
    stepless.AddEntry(ScrollbarRange(0, 1000, 0));
    stepless.AddEntry(ScrollbarRange(0, 1000, 100));
    stepless.SetTotal(1000);
    EXPECT_EQ(Values(stepless), (std::vector<int32_t>{500, 0, 500}));
    EXPECT_EQ(stepless.Increase(1, 300), 0);
    stepless.Increase(0, 200);
    EXPECT_EQ(Values(stepless), (std::vector<int32_t>{700, 0, 300}));
}

TEST(ScrollbarGroupBalancerTest, CorrectionEndsWhenNoWholeStepFits) {
    // Two entries of 0..120 in steps of 100 hold 100 each; 30 more is wanted
    // and neither can rise a whole step.
    CScrollbarGroupBalancer stuck = Balancer({50, 50}, 0, 0, 120, 100);
    stuck.SetTotal(230);
    EXPECT_EQ(Values(stuck), (std::vector<int32_t>{100, 100}));
}

// Random ranges, steps, values and requests: every call ends, no request
// changes the sum or carries an entry out of its range, and a total the grid
// can reach is reached.
TEST(ScrollbarGroupBalancerTest, PropertyEndsAndKeepsTheTotal) {
    std::mt19937 random(20261215u);
    auto pick = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (int32_t round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        CScrollbarGroupBalancer balancer;
        const int32_t count = pick(1, 6);
        const bool aligned = round % 2 == 0;
        const int32_t commonStep = pick(1, 5) * 50;
        int64_t reachable = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t step = aligned ? commonStep : pick(0, 400);
            const int32_t minimum = aligned ? 0 : pick(-500, 500);
            const int32_t maximum = aligned ? commonStep * pick(0, 20) : minimum + pick(0, 3000);
            balancer.AddEntry(ScrollbarRange(minimum, maximum, step));
            reachable += maximum;
        }
        const int32_t total = aligned ? commonStep * pick(0, static_cast<int32_t>(reachable / commonStep))
                                      : pick(-1000, 10000);
        balancer.SetTotal(total);
        if (aligned) {
            EXPECT_EQ(balancer.GetSum(), total);
        }
        for (const SScrollbarGroupEntry& entry : balancer.GetEntries()) {
            EXPECT_GE(entry.value, std::min(entry.range.minimum, entry.range.maximum));
            EXPECT_LE(entry.value, std::max(entry.range.minimum, entry.range.maximum));
        }
        for (int32_t request = 0; request < 30; ++request) {
            const int64_t before = balancer.GetSum();
            const int32_t index = pick(0, count - 1);
            const int32_t amount = pick(-2000, 2000);
            if (request % 3 == 0)
                balancer.SetValue(index, amount);
            else if (amount >= 0)
                balancer.Increase(index, amount);
            else
                balancer.Decrease(index, -amount);
            ASSERT_EQ(balancer.GetSum(), before);
            for (const SScrollbarGroupEntry& entry : balancer.GetEntries()) {
                ASSERT_GE(entry.value, std::min(entry.range.minimum, entry.range.maximum));
                ASSERT_LE(entry.value, std::max(entry.range.minimum, entry.range.maximum));
            }
        }
    }
}

class ScrollbarGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each slider names its own parts: a nested type's parent is looked
        // up among the manager's types, not its group's.
        auto member = [](const char* name, int32_t y) {
            return std::string("    scrollbarType = { name = \"") + name +
                   "\" slider = \"knob\" track = \"track\" leftButton = \"less\" rightButton = \"more\"\n"
                   "      position = { x = 20 y = " + std::to_string(y) +
                   " } size = { x = 200 y = 20 } maxValue = 1 stepSize = 0.1 horizontal = 1\n"
                   "      guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
                   "      guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
                   "      guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
                   "      guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" }\n"
                   "    }\n";
        };
        const std::string text =
            "guitypes = {\n"
            "  scrollbargroupType = { name = \"mix\" priority = 2\n"
            "    radioScrollbar = \"a\" radioScrollbar = \"missing\" radioScrollbar = \"b\"\n"
            "    radioScrollbar = \"c\"\n" +
            member("a", 10) + member("b", 40) + member("c", 70) +
            "  }\n"
            "  scrollbargroupType = { name = \"solo\" radioScrollbar = \"a\" parent = \"mix\" }\n"
            "}\n";
        CInput reader = CInput::Text(text,
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    CGuiTestWorld world;
};

TEST_F(ScrollbarGroupTest, StartsAtHalfTheRangesAndKeepsTheSumWhenASliderMoves) {
    CScrollbarGroup* group = world.gui.CreateScrollbarGroup("mix");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetDepth(), 2.0f);
    ASSERT_EQ(group->GetScrollbars().size(), 3u);
    EXPECT_EQ(group->GetScrollbar("missing"), nullptr);
    CScrollbar* a = group->GetScrollbar("a");
    CScrollbar* b = group->GetScrollbar("b");
    CScrollbar* c = group->GetScrollbar("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(c->GetUserValue(), 2);
    auto values = [&] { return std::vector<int32_t>{a->GetValue(), b->GetValue(), c->GetValue()}; };
    EXPECT_EQ(values(), (std::vector<int32_t>{500, 500, 500}));
    EXPECT_FLOAT_EQ(group->GetValue("b"), 0.5f);

    for (CScrollbar* bar : group->GetScrollbars()) bar->Show();
    group->Show();
    world.Frame();
    // b's second arrow (at 180..220, y 40..60) raises it a step.
    world.MoveTo(200, 50);
    world.mouse.left = true;
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.Frame();
    world.mouse.left = false;
    world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_EQ(values(), (std::vector<int32_t>{400, 600, 500}));
    c->SetValue(0.9f, true);
    EXPECT_EQ(values(), (std::vector<int32_t>{200, 400, 900}));
    EXPECT_EQ(group->GetBalancer().GetSum(), 1500);
}

TEST_F(ScrollbarGroupTest, AOneSliderGroupCannotMove) {
    CScrollbarGroup* group = world.gui.CreateScrollbarGroup("solo");
    ASSERT_NE(group, nullptr);
    CScrollbar* a = group->GetScrollbar("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetValue(), 500);
    a->SetValue(0.8f, true);
    EXPECT_EQ(a->GetValue(), 500);
    EXPECT_EQ(world.gui.CreateScrollbarGroup("a"), nullptr);
}

}  // namespace
