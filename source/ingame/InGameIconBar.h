#pragma once
// Where the pending-offer icon bar goes in the stack at the screen's lower
// left: on top of its anchor window (its top at the anchor's top less its
// own height) or, without one, on the screen's bottom edge; its left edge
// beside an open siege or battle panel. Every operation that changes the
// stack places the bar by its own row of rules.
#include <cstdint>

#include "gui/GuiObject.h"

enum class EIconBarCaller : int32_t {
    // The province view closed.
    PROVINCE_VIEW_CLOSED,
    LOG_OPENED,
    LOG_CLOSED,
    CHAT_OPENED,
    CHAT_CLOSED,
    // A siege or battle panel opened or closed here (openedWidth: the
    // width of the one just opened, 0 when it closed).
    VIEW_CHANGED,
};

// The stack as it stands (screen places of the windows' top left corners).
struct SIconBarStack {
    bool logShown = false;
    SGuiPoint logAt;
    bool chatShown = false;
    SGuiPoint chatAt;
    // The open siege and battle panels' widths (0: none open).
    int32_t siegeWidth = 0;
    int32_t combatWidth = 0;
    int32_t openedWidth = 0;
    int32_t barHeight = 0;
    int32_t screenHeight = 0;
};

// The bar's top left corner.
SGuiPoint PlaceIconBarFor(EIconBarCaller caller, const SIconBarStack& stack);
