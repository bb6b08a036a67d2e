// The in-game screen's frame rules that need no world: the cursor's table
// row by row, the debug overlay's figures and text, the tooltip's timing and
// placing, and the music's choice of the next track.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/Selectable.h"

namespace {

using SFacts = CInGameIdler::SCursorFacts;

SFacts ArmySelected() {
    SFacts facts;
    facts.selectionKind = CSelectable::SELECTION_ARMY;
    return facts;
}
SFacts NavySelected() {
    SFacts facts;
    facts.selectionKind = CSelectable::SELECTION_NAVY;
    return facts;
}
SFacts UnitUnder(SFacts facts, bool own, bool enemy, bool army, bool access) {
    facts.under = SFacts::UNDER_UNIT;
    facts.unitOwn = own;
    facts.unitEnemy = enemy;
    facts.unitArmy = army;
    facts.accessToUnitOwner = access;
    return facts;
}
SFacts ProvinceUnder(SFacts facts, bool land) {
    facts.under = SFacts::UNDER_PROVINCE;
    facts.land = land;
    return facts;
}
template <class F>
SFacts With(SFacts facts, F change) {
    change(facts);
    return facts;
}

struct SCursorRow {
    const char* situation;
    SFacts facts;
    int32_t cursor;
};

}  // namespace

// Each row of the table in its order; where a row has a second answer
// ("6, else 5") both are cases. A case also holds the facts an earlier row
// tests, so only the first match can decide.
TEST(InGameCursorTest, TheTablesRowsInOrderTheFirstMatchDecides) {
    const SCursorRow rows[] = {
        {"a box is dragged (over anything)", With(ArmySelected(), [](SFacts& f) { f.dragging = f.buttonHeld = true; }), 3},
        {"nothing selected", ProvinceUnder(SFacts(), true), 0},
        {"the left button held", With(ArmySelected(), [](SFacts& f) { f.buttonHeld = true; }), 0},
        {"a province selected", With(ProvinceUnder(SFacts(), true), [](SFacts& f) { f.selectionKind = 2; }), 0},
        {"a port selected", With(ProvinceUnder(SFacts(), true), [](SFacts& f) { f.selectionKind = 3; }), 0},
        {"a centre of trade selected", With(SFacts(), [](SFacts& f) { f.selectionKind = 4; }), 0},
        {"a construction selected", With(SFacts(), [](SFacts& f) { f.selectionKind = 5; }), 0},
        {"a widget under an army's pointer",
         With(UnitUnder(ArmySelected(), false, true, true, false), [](SFacts& f) { f.guiUnderMouse = true; }), 4},
        {"nothing pickable", ArmySelected(), 4},
        {"an own unit", UnitUnder(ArmySelected(), true, false, true, false), 4},
        {"an enemy army under an army", UnitUnder(ArmySelected(), false, true, true, false), 7},
        {"an enemy navy under a navy", UnitUnder(NavySelected(), false, true, false, false), 7},
        {"an enemy navy under an army", UnitUnder(ArmySelected(), false, true, false, false), 5},
        {"an enemy army under a navy", UnitUnder(NavySelected(), false, true, true, false), 5},
        {"a peaceful army with access", UnitUnder(ArmySelected(), false, false, true, true), 6},
        {"a peaceful army without access", UnitUnder(ArmySelected(), false, false, true, false), 5},
        {"a peaceful navy with access", UnitUnder(NavySelected(), false, false, false, true), 5},
        {"navy, land without an owned port", ProvinceUnder(NavySelected(), true), 5},
        {"navy, the player's port",
         With(ProvinceUnder(NavySelected(), true), [](SFacts& f) { f.ownedPort = f.players = f.owned = true; }), 6},
        {"navy, a port it may enter",
         With(ProvinceUnder(NavySelected(), true), [](SFacts& f) { f.ownedPort = f.navyMayEnter = f.owned = true; }), 6},
        {"navy, a port it may not enter",
         With(ProvinceUnder(NavySelected(), true), [](SFacts& f) { f.ownedPort = f.owned = true; }), 5},
        {"navy, sea with an enemy navy",
         With(ProvinceUnder(NavySelected(), false), [](SFacts& f) { f.enemyNavyThere = true; }), 7},
        {"navy, discovered sea", With(ProvinceUnder(NavySelected(), false), [](SFacts& f) { f.discovered = true; }), 6},
        {"navy, undiscovered sea", ProvinceUnder(NavySelected(), false), 9},
        {"army at sea, a port it may land in",
         With(ProvinceUnder(ArmySelected(), true),
              [](SFacts& f) { f.armyAtSea = f.ownedPort = f.portAccess = f.players = f.owned = true; }),
         8},
        {"army at sea, a port without access",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.armyAtSea = f.ownedPort = f.owned = true; }), 5},
        {"army at sea, land without a port",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.armyAtSea = f.players = f.owned = true; }), 5},
        {"army, the player's province",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.players = f.owned = f.discovered = true; }), 6},
        {"army, an owner at war",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.ownerAtWar = f.owned = f.discovered = true; }), 7},
        {"army, access through the owner",
         With(ProvinceUnder(ArmySelected(), true),
              [](SFacts& f) { f.accessThroughOwner = f.friendlyToOwner = f.owned = f.discovered = true; }),
         6},
        {"army, sea with a navy to carry it",
         With(ProvinceUnder(ArmySelected(), false), [](SFacts& f) { f.navyCanCarry = f.discovered = true; }), 8},
        {"army, sea without one", With(ProvinceUnder(ArmySelected(), false), [](SFacts& f) { f.discovered = true; }), 5},
        {"army, an ally's land (alliance, truce, union, the controller's access)",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.friendlyToOwner = f.owned = f.discovered = true; }),
         6},
        {"army, another's discovered land",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.owned = f.discovered = true; }), 5},
        {"army, discovered land without owner",
         With(ProvinceUnder(ArmySelected(), true), [](SFacts& f) { f.discovered = true; }), 6},
        {"army, undiscovered land", ProvinceUnder(ArmySelected(), true), 9},
    };
    for (const SCursorRow& row : rows) {
        SCOPED_TRACE(row.situation);
        EXPECT_EQ(CInGameIdler::ChooseCursor(row.facts), row.cursor);
    }
}

// The histories keep 30 entries in tenths of a millisecond, truncated; the
// averages are the whole means of the 29 frames before the current one, so
// one slow frame shows at once as the current value and in the averages only
// from the next frame on.
TEST(InGameOverlayTest, ASlowFrameEntersTheAveragesFromTheNextFrame) {
    CInGameIdler::SRenderStatistics statistics;
    statistics.otherTime = 0.00125f;  // 12.5 tenths: 12
    statistics.mapUpdateTime = 0.00035f;
    for (int32_t frame = 0; frame < 30; ++frame) CInGameIdler::StepRenderHistories(statistics);
    EXPECT_EQ(statistics.histories[0][0], 12);
    EXPECT_EQ(statistics.histories[1][29], 3);
    EXPECT_EQ(CInGameIdler::GetRenderAverage(statistics, 0), 12);
    statistics.otherTime = 0.03005f;
    CInGameIdler::StepRenderHistories(statistics);
    EXPECT_EQ(statistics.histories[0][0], 300);
    EXPECT_EQ(CInGameIdler::GetRenderAverage(statistics, 0), 12);
    statistics.otherTime = 0.00125f;
    CInGameIdler::StepRenderHistories(statistics);
    EXPECT_EQ(CInGameIdler::GetRenderAverage(statistics, 0), (300 + 28 * 12) / 29);
    // 29 frames later it has dropped out again.
    for (int32_t frame = 0; frame < 29; ++frame) CInGameIdler::StepRenderHistories(statistics);
    EXPECT_EQ(CInGameIdler::GetRenderAverage(statistics, 0), 12);
}

// The overlay's text, label by label; the line of the GUI object under the
// mouse only while there is one.
TEST(InGameOverlayTest, TheTextIsWrittenVerbatim) {
    CInGameIdler::SRenderStatistics statistics;
    statistics.otherTime = 0.00425f;
    statistics.mapUpdateTime = 0.00115f;
    statistics.render3dTime = 0.00755f;
    statistics.render2dTime = 0.00215f;
    CInGameIdler::StepRenderHistories(statistics);
    CInGameIdler::SOverlayCounts counts;
    counts.quads = 1234;
    counts.objects = 56;
    counts.objects2d = 78;
    counts.graphicalObjects = 90;
    counts.guiObjects = 12;
    const std::string rule = std::string(50, '-') + "\n";
    const std::string body = std::string(20, ' ') + "DEBUG INFO\n" + rule +
                             "  Other Time:                  42   Average: 1\n"
                             "  GraphicalMapUpdate:  11   Average: 0\n"
                             "  3D Render Time:               75   Average: 2\n"
                             "  2D Render Time:               21   Average: 0\n"
                             "\n"
                             "  Quads rendered:      1234\n"
                             "  Rendered Objects:    56\n\n"
                             "  Rendered 2d Objects: 78\n"
                             "  GFX Objects: 90\n"
                             "  GUI Objects: 12\n";
    // A frame's values before this one: 42 / 29 = 1, 75 / 29 = 2.
    CInGameIdler::StepRenderHistories(statistics);
    EXPECT_EQ(CInGameIdler::FormatDebugOverlay(statistics, counts), body + rule);
    counts.guiObjectUnderMouse = true;
    counts.guiObjectName = "button_pause";
    EXPECT_EQ(CInGameIdler::FormatDebugOverlay(statistics, counts),
              body + "  GUI Object under mouse: button_pause\n" + rule);
}

// The record's text shows at once; the extended text joins once the clock's
// whole seconds are more than one past the second the pointer stopped in:
// not 0.9 s after a stop at x.9, but 2.0 s after it.
TEST(InGameTooltipTest, TheExtendedTextJoinsOneToTwoSecondsAfterThePointerStops) {
    STooltipData record;
    record.header = "Aurora";
    record.text = "A province of the crown";
    const double stop = 7.9;
    const double hoverStart = 7.0;  // the stop's whole second
    EXPECT_EQ(CInGameIdler::ComposeTooltipText(record, stop, hoverStart), "Aurora");
    EXPECT_EQ(CInGameIdler::ComposeTooltipText(record, stop + 0.9, hoverStart), "Aurora");
    EXPECT_EQ(CInGameIdler::ComposeTooltipText(record, stop + 2.0, hoverStart),
              "Aurora\n--------------\nA province of the crown");
    record.text.clear();
    EXPECT_EQ(CInGameIdler::ComposeTooltipText(record, stop + 5.0, hoverStart), "Aurora");
}

// Without a place of its own the label stands above the pointer; a label
// that would pass the right or bottom edge is moved to touch it, and none
// starts above or left of the screen.
TEST(InGameTooltipTest, PlacedAboveThePointerAndMovedInsideTheEdges) {
    const SGuiPoint size{200, 40};
    struct SCase {
        SGuiPoint at;
        bool placed;
        SGuiPoint expected;
    };
    const SCase cases[] = {
        {{100, 100}, false, {100, 60}},   // above the pointer
        {{100, 100}, true, {100, 100}},   // the record's own place
        {{900, 300}, false, {824, 260}},  // touches the right edge
        {{300, 760}, true, {300, 728}},   // touches the bottom edge
        {{1020, 766}, true, {824, 728}},  // the corner
        {{100, 20}, false, {100, 0}},     // never above the top edge
        {{-5, 10}, true, {0, 10}},        // nor left of the left one
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + " " + std::to_string(c.at.y));
        const SGuiPoint at = CInGameIdler::PlaceTooltip(c.at, c.placed, size, 1024, 768);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

// One track replays; with more, the whole seconds modulo the count pick it,
// the next one when that one played last, so no track plays twice running
// and the choice always ends.
TEST(InGameMusicTest, OneTrackReplaysAndNoTrackPlaysTwiceRunning) {
    for (int32_t seconds : {0, 1, 17, 123456}) EXPECT_EQ(CInGameIdler::ChooseMusicTrack(seconds, 1, 0), 0);
    int32_t last = -2;
    std::set<int32_t> played;
    // Tracks ending within one second, and a second apart.
    const int32_t times[] = {5, 5, 5, 6, 9, 9, 12, 13, 13, 14};
    for (const int32_t seconds : times) {
        const int32_t next = CInGameIdler::ChooseMusicTrack(seconds, 3, last);
        EXPECT_NE(next, last) << seconds;
        EXPECT_GE(next, 0);
        EXPECT_LT(next, 3);
        played.insert(next);
        last = next;
    }
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(CInGameIdler::ChooseMusicTrack(5, 3, 1), 2);
    EXPECT_EQ(CInGameIdler::ChooseMusicTrack(5, 3, 2), 0);
    EXPECT_EQ(CInGameIdler::ChooseMusicTrack(4, 3, 2), 1);
}

// A box or a drag across the map's east-west seam is measured the short way
// round: a drag from x 250 to x 6 on a map 256 wide is 12 long, eastwards.
TEST(InGameBoxTest, DragsAcrossTheSeamAreMeasuredTheShortWayRound) {
    struct SCase {
        float delta;
        float width;
        float expected;
    };
    const SCase cases[] = {{6.0f - 250.0f, 256.0f, 12.0f}, {250.0f - 6.0f, 256.0f, -12.0f}, {100.0f, 256.0f, 100.0f},
                           {-100.0f, 256.0f, -100.0f},     {200.0f, 0.0f, 200.0f}};
    for (const SCase& c : cases) EXPECT_EQ(CInGameIdler::WrapMapDelta(c.delta, c.width), c.expected) << c.delta;
}
