#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/OnAction.h"
#include "support/LogCapture.h"

namespace {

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
