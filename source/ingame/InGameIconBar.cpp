/*
 * Turns one change of the lower left window stack into a place for the icon bar, by picking an
 * anchor and a left edge for the caller's case. It works from its arguments alone and moves
 * nothing itself.
 */
#include "ingame/InGameIconBar.h"

SGuiPoint PlaceIconBarFor(EIconBarCaller caller, const SIconBarStack& stack) {
    // The open siege panel beside the log or chat, else the battle panel.
    const int32_t viewWidth = stack.siegeWidth > 0 ? stack.siegeWidth : stack.combatWidth;
    const SGuiPoint* anchor = nullptr;
    int32_t left = 0;
    switch (caller) {
        case EIconBarCaller::PROVINCE_VIEW_CLOSED:
            if (stack.logShown) anchor = &stack.logAt;
            left = anchor ? anchor->x : 0;
            break;
        case EIconBarCaller::LOG_OPENED:
            anchor = &stack.logAt;
            left = stack.logAt.x + viewWidth;
            break;
        case EIconBarCaller::LOG_CLOSED:
            // An open view still pushes the bar aside: a log x of 5 and a width of 300 give 305,
            // no view gives 0.
            left = viewWidth > 0 ? stack.logAt.x + viewWidth : 0;
            break;
        case EIconBarCaller::CHAT_OPENED:
            anchor = &stack.chatAt;
            left = stack.chatAt.x + viewWidth;
            break;
        case EIconBarCaller::CHAT_CLOSED:
            if (stack.logShown) anchor = &stack.logAt;
            left = viewWidth + (stack.logShown ? stack.logAt.x : 0);
            break;
        case EIconBarCaller::VIEW_CHANGED:
            if (stack.logShown)
                anchor = &stack.logAt;
            else if (stack.chatShown)
                anchor = &stack.chatAt;
            left = (anchor ? anchor->x : 0) + stack.openedWidth;
            break;
    }
    // Unanchored, a 40 high bar on a 768 high screen starts at 728.
    const int32_t top = (anchor ? anchor->y : stack.screenHeight) - stack.barHeight;
    return {static_cast<int16_t>(left), static_cast<int16_t>(top)};
}
