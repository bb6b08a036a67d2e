#pragma once
// The keyboard and the mouse on SDL2. Both are fed the window messages the
// application passes on; what they read live (held keys, the cursor) comes
// from the input state that the SDL window system keeps while it turns SDL
// events into window messages.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "system/Input.h"

struct SDL_Cursor;

// What the platform knows right now about keys and the cursor.
class CSdlInputState {
public:
    static CSdlInputState& Get();

    void Reset();
    void SetKeyHeld(int32_t key, bool held);
    bool IsKeyHeld(int32_t key) const;
    // SDL's modifier bits of the latest key event.
    void SetModifiers(uint16_t modifiers) { m_modifiers = modifiers; }
    uint16_t GetModifiers() const { return m_modifiers; }
    bool IsAltHeld() const;
    SKeyModifiers GetKeyModifiers() const;
    // Window-relative.
    void SetCursor(SPoint position) { m_cursor = position; }
    SPoint GetCursor() const { return m_cursor; }

private:
    std::array<bool, 256> m_held{};
    uint16_t m_modifiers = 0;
    SPoint m_cursor;
};

class CSdlKeyboard : public CKeyboard {
public:
    explicit CSdlKeyboard(const CSdlInputState& state = CSdlInputState::Get()) : m_state(state) {}

    // Key downs and characters mark their key held and pressed; Alt+Enter
    // also marks Alt (18). Codes outside 0..255 are ignored.
    bool HandleMessage(int32_t message, int32_t key, int64_t lParam) override;
    // Keys let go since are no longer held; nothing counts as pressed.
    bool Update() override;
    using CKeyboard::WasPressed;
    bool WasPressed(int32_t key) override;
    bool IsDown(int32_t key) override;
    bool IsShiftDown() override { return m_down[16]; }
    bool IsControlDown() override { return m_down[17]; }

private:
    void Mark(int32_t key);

    const CSdlInputState& m_state;
    std::array<bool, 256> m_down{};
    std::array<bool, 256> m_pressed{};
};

class CSdlMouse : public CMouse {
public:
    CSdlMouse(void* window, bool fullScreen, const CSdlInputState& state = CSdlInputState::Get());
    ~CSdlMouse() override;

    void SetCursor(int32_t index) override;
    int32_t GetCursor() override { return m_cursor; }
    void LoadCursors(const std::vector<std::string>& names) override;
    bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool Update() override;
    void SetSpeed(int32_t speed) override;
    void SetWheelFactor(int32_t factor) override { m_wheelFactor = factor; }
    bool IsRightDown() override { return m_rightDown; }
    bool IsLeftDown() override { return m_leftDown; }
    bool IsMiddleDown() override { return m_middleDown; }
    void SetPosition(SPoint point) override;
    void SetBounds(SPoint size) override { m_bounds = size; }
    SPoint GetMovement() override { return m_movement; }
    SPoint GetPosition() override;
    int32_t GetWheelTotal() override { return m_wheelFactor * m_wheelTotal; }
    int32_t GetWheel() override { return m_wheelFactor * m_wheel; }
    bool HadInput() override { return m_input; }
    void ClampPosition() override;

    int32_t GetSpeed() const { return m_speed; }
    SPoint GetBounds() const { return m_bounds; }
    // How many times a cursor was handed to the platform (SetCursor calls that were not skipped).
    int32_t GetCursorApplyCount() const { return m_cursorApplied; }

private:
    void ApplyCursor();
    void FreeCursors();

    const CSdlInputState& m_state;
    int32_t m_cursor = 0;
    SPoint m_movement;
    int32_t m_wheel = 0;
    int32_t m_wheelTotal = 0;
    SPoint m_position;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_middleDown = false;
    int32_t m_speed = 5;
    int32_t m_wheelFactor = 1;
    SPoint m_bounds;
    bool m_wheelMessage = false;
    bool m_input = false;
    void* m_window;
    bool m_fullScreen;
    std::array<SDL_Cursor*, kCursorCount> m_cursors{};
    std::array<bool, kCursorCount> m_ownsCursor{};
    int32_t m_cursorApplied = 0;
};
