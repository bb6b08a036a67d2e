/*
 * Feeds made-up input into SDL's event queue and runs the program's frames so that it gets
 * handled. Input methods only queue events; the program sees them when Frames, Wait or Shoot next
 * calls the step function. Move stores the pointer position that later button events carry, so it
 * comes before Down, Up or DoubleClick. Shoot fills the pixel buffer that Probe reads.
 */
#include "platform/UiDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// The aliases match in any letter case; any other name goes to SDL as given, and SDLK_UNKNOWN
// marks one it cannot find.
SDL_Keycode KeyFromName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "ctrl" || lower == "control") return SDLK_LCTRL;
    if (lower == "shift") return SDLK_LSHIFT;
    if (lower == "enter") return SDLK_RETURN;
    return SDL_GetKeyFromName(name.c_str());
}

}  // namespace

CUiDriver::CUiDriver(SDL_Window* window, int32_t width, int32_t height, double frameTime, FStepFrame step)
    : m_window(window), m_width(width), m_height(height), m_frameTime(frameTime), m_step(std::move(step)) {}

int32_t CUiDriver::ButtonFromName(const std::string& name) {
    if (name == "left") return SDL_BUTTON_LEFT;
    if (name == "middle") return SDL_BUTTON_MIDDLE;
    if (name == "right") return SDL_BUTTON_RIGHT;
    return 0;
}

void CUiDriver::Move(int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
    if (m_window) SDL_WarpMouseInWindow(m_window, x, y);
    // Pumping first lets the warp's own motion, if there is one, enter the queue ahead of the
    // event pushed below.
    SDL_PumpEvents();
    // The warp's own motion may not be queued for a window without the
    // pointer's focus: the program is told the point in any case.
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = SDL_GetMouseState(nullptr, nullptr);
    SDL_PushEvent(&event);
}

void CUiDriver::PushButton(int32_t button, bool down, int32_t clicks) {
    SDL_Event event{};
    event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    event.button.button = static_cast<uint8_t>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<uint8_t>(clicks);
    // The point is that of the last Move, or 0, 0 before the first.
    event.button.x = m_x;
    event.button.y = m_y;
    SDL_PushEvent(&event);
}

void CUiDriver::Down(int32_t button) { PushButton(button, true, 1); }
void CUiDriver::Up(int32_t button) { PushButton(button, false, 1); }

void CUiDriver::DoubleClick(int32_t button) {
    PushButton(button, true, 1);
    PushButton(button, false, 1);
    // The click count of 2 is what marks the second press as a double click; the pair before it
    // looks like an ordinary click.
    PushButton(button, true, 2);
    PushButton(button, false, 2);
}

void CUiDriver::Wheel(int32_t notches) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

bool CUiDriver::PushKey(const std::string& name, bool down, uint16_t modifiers) {
    const SDL_Keycode key = KeyFromName(name);
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event event{};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode is looked up in the current keyboard layout, so it agrees with the key code.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
    return true;
}

bool CUiDriver::KeyDown(const std::string& name, uint16_t modifiers) { return PushKey(name, true, modifiers); }
bool CUiDriver::KeyUp(const std::string& name, uint16_t modifiers) { return PushKey(name, false, modifiers); }

bool CUiDriver::Key(const std::string& name, bool shift, bool control) {
    // The name is checked before anything is pushed; otherwise an unknown one would leave Control
    // or Shift events behind with no key between them.
    if (KeyFromName(name) == SDLK_UNKNOWN) return false;
    uint16_t modifiers = 0;
    // Modifiers nest around the key, and each event carries the state after its own change. With
    // both asked for "a": Control down (Control), Shift down (both), a down and up (both), Shift
    // up (Control), Control up (none).
    if (control) {
        modifiers |= KMOD_LCTRL;
        PushKey("ctrl", true, modifiers);
    }
    if (shift) {
        modifiers |= KMOD_LSHIFT;
        PushKey("shift", true, modifiers);
    }
    PushKey(name, true, modifiers);
    PushKey(name, false, modifiers);
    if (shift) {
        modifiers &= uint16_t(~KMOD_LSHIFT);
        PushKey("shift", false, modifiers);
    }
    if (control) {
        modifiers &= uint16_t(~KMOD_LCTRL);
        PushKey("ctrl", false, modifiers);
    }
    return true;
}

void CUiDriver::Text(const std::string& utf8) {
    // One event carries at most 31 bytes; a character is never split.
    size_t at = 0;
    while (at < utf8.size()) {
        // The cut moves back while the next piece would begin with a continuation byte. For 30
        // ASCII letters and a two-byte character, 31 shrinks to 30 and the character goes whole
        // into the second event.
        size_t length = std::min<size_t>(31, utf8.size() - at);
        auto continues = [&](size_t i) { return (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80; };
        while (length > 0 && at + length < utf8.size() && continues(at + length)) --length;
        // Malformed text made of continuation bytes alone can shrink the piece to nothing; the
        // plain cut then keeps the loop moving forward.
        if (length == 0) length = std::min<size_t>(31, utf8.size() - at);
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
        std::memcpy(event.text.text, utf8.data() + at, length);
        event.text.text[length] = '\0';
        SDL_PushEvent(&event);
        at += length;
    }
}

void CUiDriver::Frames(int32_t count) {
    // The null target tells the step that no pixels are wanted.
    for (int32_t i = 0; i < count; ++i) m_step(nullptr);
}

void CUiDriver::Wait(double seconds) {
    if (seconds <= 0.0) return;
    // The count is rounded to the nearest frame: at 0.04 s a frame, 0.25 s gives 6 frames, and
    // 0.01 s rounds to 0 but is raised to 1. A frame time that is not positive gives a single
    // frame.
    const int32_t frames = m_frameTime > 0.0 ? std::max(1, int32_t(std::lround(seconds / m_frameTime))) : 1;
    Frames(frames);
}

const std::vector<uint32_t>& CUiDriver::Shoot() {
    // Emptied first, so a step that delivers no pixels leaves an empty shot and not the previous
    // one. The returned reference shows the new contents after the next Shoot.
    m_shot.clear();
    m_step(&m_shot);
    return m_shot;
}

uint32_t CUiDriver::Probe(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    // Rows lie one after another: at width 640 the point 3, 2 is index 1283. The size check below
    // also covers a probe before the first shot.
    const size_t index = size_t(y) * size_t(m_width) + size_t(x);
    return index < m_shot.size() ? m_shot[index] : 0;
}
