#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/MeanTimeToHappen.h"
#include "script/OnAction.h"
#include "support/LogCapture.h"

namespace {

// --- mean time to happen -------------------------------------------------------

bool Always(const CMTTHModifier&) { return true; }
bool Never(const CMTTHModifier&) { return false; }

TEST(MeanTimeToHappen, DurationKeysLastOneWins) {
    struct SCase {
        const char* text;
        int32_t days;
    };
    const SCase cases[] = {
        {"", 1},
        {"days = 7", 7},
        {"months = 2", 60},
        {"years = 1", 365},
        {"years = 1 months = 6", 180},
        {"factor = 30", 30},
        {"months = 6 days = 3", 3},
        // Counts too large for 32-bit days stay at the largest value of
        // their sign instead of wrapping into a time that fires at once.
        {"years = 9999999", INT32_MAX},
        {"months = 99999999", INT32_MAX},
        {"years = -9999999", INT32_MIN},
    };
    for (const SCase& c : cases) {
        CMeanTimeToHappen mtth;
        EXPECT_TRUE(ReadFromText(mtth, c.text).empty()) << c.text;
        EXPECT_EQ(mtth.GetDays(), c.days) << c.text;
    }
    CMeanTimeToHappen never;
    ReadFromText(never, "years = 9999999");
    EXPECT_LT(never.FireProbability(Always, 30), 1e-6f);
}

TEST(MeanTimeToHappen, ModifiersKeepFactorAndConditions) {
    CMeanTimeToHappen mtth;
    ReadFromText(mtth,
                 "days = 7\n"
                 "modifier = { factor = 0.333 war = yes }\n"
                 "modifier = { stability = 2 factor = 2 }\n");
    ASSERT_EQ(mtth.GetModifiers().size(), 2u);
    EXPECT_EQ(mtth.GetModifiers()[0]->GetFactor().GetRaw(), 333);
    ASSERT_EQ(mtth.GetModifiers()[0]->GetChildCount(), 1u);
    EXPECT_EQ(mtth.GetModifiers()[0]->GetChild(0).GetKey(), "war");
    EXPECT_EQ(mtth.GetModifiers()[1]->GetFactor().GetRaw(), 2000);
    EXPECT_EQ(mtth.GetModifiers()[1]->GetChild(0).GetKey(), "stability");

    // 7000 x 333 / 1000, then x 2000 / 1000.
    EXPECT_EQ(mtth.WeightedDays(Never), 7000);
    EXPECT_EQ(mtth.WeightedDays([&](const CMTTHModifier& m) { return &m == mtth.GetModifiers()[0].get(); }), 2331);
    EXPECT_EQ(mtth.WeightedDays(Always), 4662);
}

TEST(MeanTimeToHappen, FireProbability) {
    struct SCase {
        const char* text;
        bool holds;
        int32_t n;
        float expected;
    };
    const SCase cases[] = {
        {"days = 1", true, 2, 0.75f},
        {"days = 1", true, 1, 0.5f},
        {"days = 0", true, 5, 1.0f},
        {"days = -4", true, 5, 1.0f},
        {"days = 10 modifier = { factor = 0 war = yes }", true, 1, 1.0f},
        // A modifier that does not hold changes nothing.
        {"days = 1 modifier = { factor = 0 war = yes }", false, 1, 0.5f},
        // Factors 0.5 and 2 together leave the value unchanged.
        {"days = 1 modifier = { factor = 0.5 } modifier = { factor = 2 }", true, 2, 0.75f},
    };
    for (const SCase& c : cases) {
        CMeanTimeToHappen mtth;
        ReadFromText(mtth, c.text);
        EXPECT_NEAR(mtth.FireProbability([&](const CMTTHModifier&) { return c.holds; }, c.n), c.expected, 1e-5f)
            << c.text;
    }
}

TEST(MeanTimeToHappen, AiChanceFactorIsFloat) {
    CAIMTTHChance plain;
    ReadFromText(plain, "factor = 0.7");
    EXPECT_EQ(plain.GetDays(), 1);
    EXPECT_FLOAT_EQ(plain.GetValue(Always), 0.7f);

    CAIMTTHChance scaled;
    ReadFromText(scaled, "factor = 0.7 modifier = { factor = 2 war = yes }");
    EXPECT_FLOAT_EQ(scaled.GetValue(Always), 1.4f);
    EXPECT_FLOAT_EQ(scaled.GetValue(Never), 0.7f);
}

TEST(MeanTimeToHappen, UnknownKeyLoggedAndItsBlockSkipped) {
    CLogCapture log;
    CMeanTimeToHappen mtth;
    ReadFromText(mtth, "days = 5 weeks = { days = 99 } hours = 3 months = 1");
    EXPECT_EQ(mtth.GetDays(), 30);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Summary(), std::to_string(LOG_ERROR) + "|meantimetohappen|unknown command '{' for MTTH in file memory\n");
    EXPECT_EQ(log.Lines()[0].line, 165);
    EXPECT_EQ(log.Lines()[1].text, "unknown command '3' for MTTH in file memory\n");
}

// --- on-actions ----------------------------------------------------------------

class OnActionTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyOnActionDatabase(); }
    void TearDown() override { DestroyOnActionDatabase(); }
};

TEST_F(OnActionTest, PickWalksWeights) {
    COnActionList list("on_test");
    list.AddEntry(1, 100);
    list.AddEntry(3, 200);
    EXPECT_EQ(list.GetTotalWeight(), 4);
    struct SCase {
        int32_t r;
        int32_t eventId;
    };
    for (const SCase c : {SCase{0, 100}, SCase{1, 200}, SCase{2, 200}, SCase{3, 200}})
        EXPECT_EQ(list.PickEntry(c.r)->eventId, c.eventId) << c.r;
    EXPECT_EQ(list.PickEntry(4), nullptr);
}

TEST_F(OnActionTest, ZeroTotalDrawsNothing) {
    COnActionList list("on_zero");
    list.AddEntry(0, 5);
    list.AddEntry(0, 6);
    const int32_t before = GameRandomDrawCount;
    EXPECT_EQ(list.PickEntry(), nullptr);
    EXPECT_EQ(GameRandomDrawCount, before);

    COnActionList weighted("on_one");
    weighted.AddEntry(2, 9);
    EXPECT_EQ(weighted.PickEntry()->eventId, 9);
    EXPECT_EQ(GameRandomDrawCount, before + 1);
}

// The hooks fire by name up to their draw: one number for a weighted hook,
// none for an unknown name or a hook whose weights add up to 0. A hook given a
// value instead of a block is skipped without swallowing the next one.
TEST_F(OnActionTest, HooksFireByNameUpToTheDraw) {
    CLogCapture log;
    CInput input = CInput::Text(
        "on_regent = 5\n"
        "on_new_monarch = { 3 = 3005 }\n"
        "on_death_election = { 0 = 3001 0 = 3002 }\n");
    GetOnActionDatabase().Load(*input);
    ASSERT_EQ(GetOnActionDatabase().GetCount(), 3u);
    EXPECT_TRUE(GetOnActionDatabase().Find("on_regent")->GetEntries().empty());
    bool logged = false;
    for (const SCapturedLogLine& line : log.Lines()) logged = logged || line.channel == LOG_ERROR;
    EXPECT_TRUE(logged);

    struct SCase {
        const char* hook;
        int32_t eventId;  // 0: nothing drawn
        int32_t draws;
    };
    for (const SCase c : {SCase{"on_new_monarch", 3005, 1}, SCase{"on_death_election", 0, 0},
                          SCase{"on_regent", 0, 0}, SCase{"on_new_term_election", 0, 0}}) {
        const int32_t before = GameRandomDrawCount;
        const SOnActionEntry* picked = PickOnAction(c.hook);
        EXPECT_EQ(picked ? picked->eventId : 0, c.eventId) << c.hook;
        EXPECT_EQ(GameRandomDrawCount - before, c.draws) << c.hook;
    }
}

TEST_F(OnActionTest, LoadAfterSliderListsLogsAllInOrder) {
    COnActionDatabase& db = GetOnActionDatabase();
    for (const char* name : {"on_alpha_left", "on_alpha_right", "on_beta_left", "on_beta_right"})
        db.Add(std::make_unique<COnActionList>(name));
    CLogCapture log;
    CInput input = CInput::Text("on_alpha_left = { 1 = 100 3 = 200 }\n", "common/on_actions.txt");
    db.Load(*input);
    EXPECT_TRUE(input->HasNoErrors());

    std::vector<std::string> expected;
    for (const char* line : {"ActionList #0 tag = on_alpha_left entries = 0\n", "ActionList #1 tag = on_alpha_right entries = 0\n",
                             "ActionList #2 tag = on_beta_left entries = 0\n", "ActionList #3 tag = on_beta_right entries = 0\n",
                             "ActionList #4 tag = on_alpha_left entries = 2\n"})
        expected.push_back(std::to_string(LOG_SETUP) + "|onaction|" + line);
    EXPECT_EQ(log.Summaries(), expected);

    // The name finds the list added last: the file's.
    COnActionList* found = db.Find("on_alpha_left");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetTotalWeight(), 4);
    EXPECT_EQ(found, db.GetEntries()[4]);
    EXPECT_EQ(db.Find("ON_ALPHA_LEFT"), nullptr);
    EXPECT_EQ(db.Find("on_beta_left")->GetTotalWeight(), 0);
}

TEST_F(OnActionTest, NonNumericTextsReadAsZeroAndNestedBlocksDoNotSpill) {
    COnActionDatabase& db = GetOnActionDatabase();
    CLogCapture log;
    CInput input = CInput::Text(
        "on_a = { x = 7 5 = abc 2 = { 1 = 2 } -3 = 4 }\n"
        "on_b = { 1 = 8 }\n");
    db.Load(*input);
    ASSERT_EQ(db.GetCount(), 2u);
    const auto& entries = db.GetEntries()[0]->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].weight, 0);
    EXPECT_EQ(entries[0].eventId, 7);
    EXPECT_EQ(entries[1].eventId, 0);
    EXPECT_EQ(entries[2].weight, -3);
    EXPECT_EQ(db.GetEntries()[1]->GetName(), "on_b");
    EXPECT_EQ(db.GetEntries()[1]->GetEntries().size(), 1u);
}

}  // namespace
