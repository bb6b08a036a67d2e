// The pending-offer icon bar's place for each caller: on top of its anchor
// (the log or the chat window) or on the screen's bottom edge, its left
// edge beside an open siege or battle panel.
#include <gtest/gtest.h>

#include "ingame/InGameIconBar.h"

namespace {

struct SBarCase {
    const char* name;
    EIconBarCaller caller;
    bool logShown;
    bool chatShown;
    int32_t siegeWidth;
    int32_t combatWidth;
    SGuiPoint expected;
};

TEST(InGameIconBarTest, EachCallerPlacesTheBarByItsRow) {
    // The log at (10, 560), the chat at (10, 400), a 32 high bar, 768 high screen.
    const SBarCase cases[] = {
        {"LogOpened", EIconBarCaller::LOG_OPENED, true, false, 0, 0, {10, 528}},
        {"LogOpenedBesideSiege", EIconBarCaller::LOG_OPENED, true, false, 200, 150, {210, 528}},
        {"LogOpenedBesideBattle", EIconBarCaller::LOG_OPENED, true, false, 0, 150, {160, 528}},
        {"LogClosed", EIconBarCaller::LOG_CLOSED, false, false, 0, 0, {0, 736}},
        {"LogClosedBesideBattle", EIconBarCaller::LOG_CLOSED, false, false, 0, 150, {160, 736}},
        {"ChatOpened", EIconBarCaller::CHAT_OPENED, false, true, 0, 0, {10, 368}},
        {"ChatOpenedBesideSiege", EIconBarCaller::CHAT_OPENED, false, true, 200, 0, {210, 368}},
        {"ChatClosedLogShown", EIconBarCaller::CHAT_CLOSED, true, false, 0, 0, {10, 528}},
        {"ChatClosedLogHidden", EIconBarCaller::CHAT_CLOSED, false, false, 0, 0, {0, 736}},
        {"ChatClosedBesideSiege", EIconBarCaller::CHAT_CLOSED, false, false, 200, 0, {200, 736}},
        {"ProvinceViewClosedLogShown", EIconBarCaller::PROVINCE_VIEW_CLOSED, true, false, 0, 0, {10, 528}},
        {"ProvinceViewClosedNoLog", EIconBarCaller::PROVINCE_VIEW_CLOSED, false, true, 0, 0, {0, 736}},
    };
    for (const SBarCase& c : cases) {
        SIconBarStack stack;
        stack.logShown = c.logShown;
        stack.logAt = {10, 560};
        stack.chatShown = c.chatShown;
        stack.chatAt = {10, 400};
        stack.siegeWidth = c.siegeWidth;
        stack.combatWidth = c.combatWidth;
        stack.barHeight = 32;
        stack.screenHeight = 768;
        const SGuiPoint at = PlaceIconBarFor(c.caller, stack);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

TEST(InGameIconBarTest, AViewOpenedBesideTheLogOrTheChat) {
    SIconBarStack stack;
    stack.logAt = {10, 560};
    stack.chatAt = {20, 400};
    stack.chatShown = true;
    stack.barHeight = 32;
    stack.screenHeight = 768;
    stack.openedWidth = 120;
    // The chat is the anchor while the log is hidden; the log wins when shown.
    SGuiPoint at = PlaceIconBarFor(EIconBarCaller::VIEW_CHANGED, stack);
    EXPECT_EQ(at.x, 140);
    EXPECT_EQ(at.y, 368);
    stack.logShown = true;
    at = PlaceIconBarFor(EIconBarCaller::VIEW_CHANGED, stack);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 528);
    stack.logShown = stack.chatShown = false;
    at = PlaceIconBarFor(EIconBarCaller::VIEW_CHANGED, stack);
    EXPECT_EQ(at.x, 120);
    EXPECT_EQ(at.y, 736);
}

}  // namespace
