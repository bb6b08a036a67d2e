/*
 * Keeps keyboard and mouse state per frame from two sources: window messages, which HandleMessage
 * records as they arrive, and the shared CSdlInputState, which Update reads for held keys and the
 * cursor. Messages set the pressed, wheel and input marks, and Update ends them, so a frame's
 * readers must ask between the messages and the next Update. The mouse also tells its observers of
 * presses, releases, double clicks, wheel turns and moves, and owns the cursor pictures.
 */
#include "platform/SdlInput.h"

#include <SDL.h>

#include "core/Path.h"
#include "system/Log.h"
#include "system/WindowMessages.h"

CSdlInputState& CSdlInputState::Get() {
    static CSdlInputState state;
    return state;
}

// Assigns over the same object, so the references that keyboards and mice hold to it stay valid.
void CSdlInputState::Reset() { *this = CSdlInputState(); }

void CSdlInputState::SetKeyHeld(int32_t key, bool held) {
    if (key >= 0 && key < 256) m_held[key] = held;
}

bool CSdlInputState::IsKeyHeld(int32_t key) const { return key >= 0 && key < 256 && m_held[key]; }

bool CSdlInputState::IsAltHeld() const { return (m_modifiers & KMOD_ALT) != 0; }

SKeyModifiers CSdlInputState::GetKeyModifiers() const {
    return {(m_modifiers & KMOD_SHIFT) != 0, (m_modifiers & KMOD_CTRL) != 0};
}

void CSdlKeyboard::Mark(int32_t key) {
    if (key < 0 || key >= 256) return;
    m_down[key] = true;
    m_pressed[key] = true;
}

// Key ups are not handled here: Update lets a key go once the shared state no longer holds it.
// Other messages change nothing, and the answer is true for them too.
bool CSdlKeyboard::HandleMessage(int32_t message, int32_t key, int64_t lParam) {
    if (message == WM_MSG_KEYDOWN || message == WM_MSG_CHAR) {
        Mark(key);
    } else if (message == WM_MSG_SYSKEYDOWN) {
        if (lParam & kAltHeldBit) Mark(18);
        Mark(key);
    }
    return true;
}

bool CSdlKeyboard::Update() {
    for (int32_t code = 0; code < 256; ++code) {
        // Only clears, never sets: a key counts as down only after its message came. One tapped
        // and let go between two updates is still seen as down and pressed until this runs.
        if (!m_state.IsKeyHeld(code)) m_down[code] = false;
        m_pressed[code] = false;
    }
    return true;
}

bool CSdlKeyboard::WasPressed(int32_t key) { return key >= 0 && key < 256 && m_pressed[key]; }
bool CSdlKeyboard::IsDown(int32_t key) { return key >= 0 && key < 256 && m_down[key]; }

CSdlMouse::CSdlMouse(void* window, bool fullScreen, const CSdlInputState& state)
    : m_state(state), m_window(window), m_fullScreen(fullScreen) {}

CSdlMouse::~CSdlMouse() { FreeCursors(); }

void CSdlMouse::FreeCursors() {
    for (int32_t i = 0; i < kCursorCount; ++i) {
        if (m_ownsCursor[i] && m_cursors[i]) SDL_FreeCursor(m_cursors[i]);
        // Cleared entries make a second call harmless; LoadCursors and the destructor both come
        // through here.
        m_cursors[i] = nullptr;
        m_ownsCursor[i] = false;
    }
}

void CSdlMouse::ApplyCursor() {
    ++m_cursorApplied;
    SDL_Cursor* cursor = m_cursors[m_cursor];
    if (cursor) SDL_SetCursor(cursor);
}

void CSdlMouse::SetCursor(int32_t index) {
    // The table has 16 entries; other indices name no cursor.
    if (index < 0 || index >= kCursorCount) return;
    // Index 0 is exempt because m_cursor starts at 0: without that, the first SetCursor(0) would
    // be skipped and the loaded picture never shown.
    if (index == m_cursor && m_cursor != 0) return;
    m_cursor = index;
    ApplyCursor();
}

void CSdlMouse::LoadCursors(const std::vector<std::string>& names) {
    FreeCursors();
    // A picture read whole that the video driver cannot show (the offscreen
    // one shows no cursors at all) is no error of the file: said once.
    bool driverRefused = false;
    for (int32_t i = 0; i < kCursorCount; ++i) {
        // The list may be shorter than the table; the entries past its end, like empty names, get
        // the arrow below.
        const bool named = i < static_cast<int32_t>(names.size()) && !names[i].empty();
        SDL_Cursor* cursor = nullptr;
        if (named) {
            const std::string path = ResolvePath(names[i]);
            // Tells a bad file from a driver that makes no cursors: each bad file is logged, the
            // driver's refusal once per call.
            bool read = false;
            if (SDL_Surface* image = SDL_LoadBMP(path.c_str())) {
                read = true;
                // The hot spot is the top left corner. SDL copies the picture, so the surface can
                // be freed at once.
                cursor = SDL_CreateColorCursor(image, 0, 0);
                SDL_FreeSurface(image);
            }
            if (!read) {
                LogLine(LOG_KERNEL_RELEASE, "mouse", 1) << "Error loading cursor: " << path << "\n";
            } else if (!cursor && !driverRefused) {
                driverRefused = true;
                LogLine(LOG_KERNEL_RELEASE, "mouse", 2) << "The video driver makes no cursors: " << SDL_GetError() << "\n";
            }
        }
        // Each entry gets an arrow of its own, not a shared one, since FreeCursors frees the
        // entries one by one.
        if (!cursor) cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        m_cursors[i] = cursor;
        m_ownsCursor[i] = cursor != nullptr;
    }
}

// The held flag changes before Notify, so an observer that asks the mouse sees the new state. Only
// the point of the button concerned is filled in. Double clicks leave the held flags alone.
bool CSdlMouse::HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    const SPoint point{PointParamX(lParam), PointParamY(lParam)};
    SMouseButtonPoints points;
    switch (message) {
        case WM_MSG_LBUTTONDOWN:
            m_leftDown = true;
            points.left = point;
            Notify(OBSERVE_PRESS, points);
            break;
        case WM_MSG_RBUTTONDOWN:
            m_rightDown = true;
            points.right = point;
            Notify(OBSERVE_PRESS, points);
            break;
        case WM_MSG_MBUTTONDOWN:
            m_middleDown = true;
            points.middle = point;
            Notify(OBSERVE_PRESS, points);
            break;
        case WM_MSG_LBUTTONUP:
            m_leftDown = false;
            points.left = point;
            Notify(OBSERVE_RELEASE, points);
            break;
        case WM_MSG_RBUTTONUP:
            m_rightDown = false;
            points.right = point;
            Notify(OBSERVE_RELEASE, points);
            break;
        case WM_MSG_MBUTTONUP:
            m_middleDown = false;
            points.middle = point;
            Notify(OBSERVE_RELEASE, points);
            break;
        case WM_MSG_LBUTTONDBLCLK:
            points.left = point;
            Notify(OBSERVE_DOUBLE_CLICK, points);
            break;
        case WM_MSG_RBUTTONDBLCLK:
            points.right = point;
            Notify(OBSERVE_DOUBLE_CLICK, points);
            break;
        case WM_MSG_MBUTTONDBLCLK:
            points.middle = point;
            Notify(OBSERVE_DOUBLE_CLICK, points);
            break;
        case WM_MSG_MOUSEWHEEL: {
            points.left = {m_wheel, 0};
            Notify(OBSERVE_WHEEL, points);
            // The turn is the signed upper half of the low 32 bits: 0xFF88 there is -120, and -120
            // / 100 cuts to -1. Without the int16_t cast it would read as 65416.
            const int32_t delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
            m_wheel = delta / 100;
            m_wheelTotal += m_wheel;
            m_wheelMessage = true;
            break;
        }
        default:
            // Messages not listed, mouse moves among them, do not count as input; Update finds
            // moves by comparing cursor positions.
            return false;
    }
    m_input = true;
    return true;
}

bool CSdlMouse::Update() {
    m_input = false;
    const SPoint now = m_state.GetCursor();
    // Must come before m_position is overwritten: from (10, 10) to a cursor at (13, 8) the
    // movement is (3, -2).
    m_movement = {now.x - m_position.x, now.y - m_position.y};
    const bool moved = m_movement.x != 0 || m_movement.y != 0;
    if (moved) {
        SMouseButtonPoints points;
        points.left = now;
        Notify(OBSERVE_MOVE, points);
    }
    m_position = now;
    ClampPosition();
    // The first Update after a wheel message only drops the mark; the one after it, with no new
    // message, sets the wheel to 0.
    if (m_wheelMessage)
        m_wheelMessage = false;  // the wheel value stays for this frame
    else
        m_wheel = 0;
    return moved;
}

void CSdlMouse::SetSpeed(int32_t speed) {
    // A speed outside 1 to 4 is ignored and the earlier one kept.
    if (speed >= 1 && speed <= 4) m_speed = speed;
}

void CSdlMouse::SetPosition(SPoint point) {
    // Moves only the point from which the next Update measures movement; GetPosition goes on
    // answering the platform's cursor.
    m_position = point;
    ClampPosition();
}

// The platform reports positions inside the window already.
SPoint CSdlMouse::GetPosition() { return m_state.GetCursor(); }

void CSdlMouse::ClampPosition() {
    if (m_position.x < 0) m_position.x = 0;
    if (m_position.x > m_bounds.x) m_position.x = m_bounds.x;
    if (m_position.y < 0) m_position.y = 0;
    if (m_position.y > m_bounds.y) m_position.y = m_bounds.y;
}
