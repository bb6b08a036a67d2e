#pragma once
// Input stand-ins for the map camera's frame: a keyboard whose held keys a
// test names, and a mouse standing where a test puts it with a wheel value.
#include <set>

#include "core/List.h"
#include "gui/InputEvent.h"
#include "system/Input.h"

class CHeldKeyboard : public CNullKeyboard {
public:
    std::set<int32_t> held;
    using CNullKeyboard::WasPressed;
    bool IsDown(int32_t key) override { return held.count(key) != 0; }
};

class CPlacedMouse : public CNullMouse {
public:
    SPoint position{512, 384};
    int32_t wheel = 0;
    SPoint GetPosition() override { return position; }
    int32_t GetWheel() override { return wheel; }
};

// The frame's key-scroll tick: a key event of key 0 and message 0.
inline CInputEvent ScrollTick() {
    CInputEvent event;
    event.InitKey(CKeyEvent());
    return event;
}

inline CInputEvent KeyDown(int32_t key) {
    CInputEvent event;
    event.InitKey(CKeyEvent(key, CKeyEvent::kKeyDown));
    return event;
}
