#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "script/OnAction.h"
#include "support/LogCapture.h"

namespace {

// --- on-actions ----------------------------------------------------------------

class OnActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitIds(0, 1);
        DestroyOnActionDatabase();
    }
    void TearDown() override {
        DestroyOnActionDatabase();
        ShutdownIds();
    }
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

// Non-numeric texts read as 0; an entry whose weight is not above 0 is never
// drawn and is left out with a line naming it.
TEST_F(OnActionTest, NonNumericTextsReadAsZeroAndNestedBlocksDoNotSpill) {
    COnActionDatabase& db = GetOnActionDatabase();
    CLogCapture log;
    CInput input = CInput::Text(
        "on_a = { x = 7 5 = abc 2 = { 1 = 2 } -3 = 4 }\n"
        "on_b = { 1 = 8 }\n");
    db.Load(*input);
    ASSERT_EQ(db.GetCount(), 2u);
    const auto& entries = db.GetEntries()[0]->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].weight, 5);
    EXPECT_EQ(entries[0].eventId, 0);
    EXPECT_EQ(db.GetEntries()[0]->GetTotalWeight(), 5);
    EXPECT_EQ(db.GetEntries()[1]->GetName(), "on_b");
    EXPECT_EQ(db.GetEntries()[1]->GetEntries().size(), 1u);
    std::vector<std::string> ignored;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR && line.text.find("ignored") != std::string::npos) ignored.push_back(line.text);
    ASSERT_EQ(ignored.size(), 2u);
    EXPECT_NE(ignored[0].find("on_a: entry x = 7 ignored (weight not above 0)"), std::string::npos) << ignored[0];
    EXPECT_NE(ignored[1].find("on_a: entry -3 = 4 ignored (weight not above 0)"), std::string::npos) << ignored[1];
}

// The total stays within 32 bits: an entry that would carry it past 2^31-1
// is left out, and the draw's walk still ends on an entry.
TEST_F(OnActionTest, TheTotalCannotPassTheLargestWeight) {
    CLogCapture log;
    CInput input = CInput::Text("on_big = { 2147483000 = 1 647 = 2 648 = 3 1 = 4 }\n");
    GetOnActionDatabase().Load(*input);
    const COnActionList& list = *GetOnActionDatabase().Find("on_big");
    EXPECT_EQ(list.GetTotalWeight(), 2147483647);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries()[1].eventId, 2);
    EXPECT_EQ(list.PickEntry(2147483646)->eventId, 2);
    int32_t ignored = 0;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find("total weight too large") != std::string::npos) ++ignored;
    EXPECT_EQ(ignored, 2);
}

// Weights 1 and 2: the shares are truncated to thousandths of a percent
// (33.333, 66.666) and shown with two decimals; an id without an event shows
// NOTHING_OA. A total of 0 has no text.
TEST_F(OnActionTest, TheChanceTextShowsEachShare) {
    CEvent known(4711);
    known.SetTitle("EVT_4711_TITLE");
    COnActionList list("on_test");
    list.AddEntry(1, 4711);
    list.AddEntry(2, 4712);
    EXPECT_EQ(list.GetChanceText(CCountryTag()),
              "\nON_ACTION_CHANCE\n\xA7Y33.33\xA7W% - EVT_4711_TITLE\n\xA7Y66.67\xA7W% - NOTHING_OA\n");
    EXPECT_EQ(COnActionList("on_empty").GetChanceText(CCountryTag()), "");
}

// Firing draws one number for a weighted hook and fires the drawn event in
// the caller's scope when its trigger holds; an id no event has fires
// nothing, and a trigger that fails tries no other entry.
TEST_F(OnActionTest, FiringHandsTheDrawnEventToTheManager) {
    CEvent known(4711);
    CEvent refused(4713);
    CInput trigger = CInput::Text("trigger = { OR = { } } title = \"T\"\n");
    refused.Read(*trigger);
    CInput input = CInput::Text("on_known = { 1 = 4711 }\non_unknown = { 1 = 4712 }\non_refused = { 1 = 4713 }\n");
    GetOnActionDatabase().Load(*input);
    std::vector<std::pair<int32_t, int32_t>> fired;  // event, scope's province
    GetEventManager().SetFireObserver([&fired](const CEvent& event, const CEventScope& scope) {
        fired.emplace_back(event.GetId().GetNumber(), scope.GetProvince());
    });
    CEventScope scope(9);
    scope.SetProvince(3);
    struct SCase {
        const char* hook;
        size_t fired;
        int32_t draws;
    };
    for (const SCase c : {SCase{"on_known", 1, 1}, SCase{"on_unknown", 1, 1}, SCase{"on_refused", 1, 1},
                          SCase{"on_missing", 1, 0}}) {
        SCOPED_TRACE(c.hook);
        const int32_t before = GameRandomDrawCount;
        GetOnActionDatabase().Fire(c.hook, scope);
        EXPECT_EQ(GameRandomDrawCount - before, c.draws);
        EXPECT_EQ(fired.size(), c.fired);
    }
    EXPECT_EQ(fired[0], std::make_pair(4711, 3));
    DestroyEventManager();
}

}  // namespace
