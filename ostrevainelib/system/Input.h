#pragma once
// The keyboard and mouse the system object makes, and their placeholders that
// answer neutrally to everything.
#include <cstdint>

class CKeyboard {
public:
    virtual ~CKeyboard() = default;
    virtual void Update() = 0;
    // The key went down since the last update.
    virtual bool WasPressed(int32_t key) = 0;
    // The key is held.
    virtual bool IsDown(int32_t key) = 0;
};

// Reports no keys.
class CNullKeyboard : public CKeyboard {
public:
    void Update() override {}
    bool WasPressed(int32_t) override { return false; }
    bool IsDown(int32_t) override { return false; }
};

class CMouse {
public:
    virtual ~CMouse() = default;
    // True when the mouse moved.
    virtual bool Update() = 0;
    virtual bool IsLeftDown() = 0;
    virtual bool IsRightDown() = 0;
    virtual bool IsMiddleDown() = 0;
};

// A mouse without a device: never moves, no button is held.
class CNullMouse : public CMouse {
public:
    bool Update() override { return false; }
    bool IsLeftDown() override { return false; }
    bool IsRightDown() override { return false; }
    bool IsMiddleDown() override { return false; }
};
