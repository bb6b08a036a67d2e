#include "platform/SdlWindowSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/SdlInput.h"

namespace {

// Code page 1252's bytes 0x80..0x9F; 0 where the code page has no character.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int ByteFromCodePoint(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    if (cp < 0xA0) return -1;  // control characters without a place in the code page
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) return 0x80 + i;
    return -1;
}

uint64_t ButtonBits(uint32_t sdlButtons, uint16_t modifiers) {
    uint64_t bits = 0;
    if (sdlButtons & SDL_BUTTON_LMASK) bits |= MK_BIT_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK) bits |= MK_BIT_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK) bits |= MK_BIT_MBUTTON;
    if (modifiers & KMOD_SHIFT) bits |= MK_BIT_SHIFT;
    if (modifiers & KMOD_CTRL) bits |= MK_BIT_CONTROL;
    return bits;
}

uint32_t ButtonMask(uint8_t button) { return button >= 1 && button <= 32 ? SDL_BUTTON(button) : 0; }

}  // namespace

int32_t VirtualKeyFromSdl(int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return 124 + (key - SDLK_F13);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return 27;
        case SDLK_SPACE: return 32;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_PRINTSCREEN: return 44;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_LGUI: return 91;
        case SDLK_RGUI: return 92;
        case SDLK_APPLICATION: return 93;
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return -1;
    }
}

std::string Utf8ToCodePage1252(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            ++i;  // a stray continuation or invalid byte
            continue;
        }
        if (i + length > utf8.size()) break;
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        i += length;
        const int byte = ByteFromCodePoint(cp);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool ShowPlatformMessageBox(const std::string& caption, const std::string& text) {
    if (!HasDisplay()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
}

CSdlWindowSystem::CSdlWindowSystem() {
    m_videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!m_videoUp) m_lastError = SDL_GetError();
}

CSdlWindowSystem::~CSdlWindowSystem() {
    DestroyMainWindow();
    if (m_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void* CSdlWindowSystem::CreateMainWindow(const SWindowDescription& description, FWindowProc proc, void* context) {
    if (!m_videoUp) return nullptr;
    if (m_window) {
        m_lastError = "the main window exists already";
        return nullptr;
    }
    // The GL back end draws into the window.
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    int x = description.x;
    int y = description.y;
    if (description.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
        x = y = SDL_WINDOWPOS_UNDEFINED;
    }
    m_window = SDL_CreateWindow(description.title.c_str(), x, y, description.width, description.height, flags);
    if (!m_window) {
        m_lastError = SDL_GetError();
        return nullptr;
    }
    m_proc = proc;
    m_context = context;

    // The window keeps the size of the settings.
    SMinMaxInfo limits;
    SWindowMessage sizes{WM_MSG_GETMINMAXINFO, 0, reinterpret_cast<int64_t>(&limits)};
    DispatchMessage(sizes);
    if (limits.minTrackWidth > 0) {
        SDL_SetWindowMinimumSize(m_window, limits.minTrackWidth, limits.minTrackHeight);
        SDL_SetWindowMaximumSize(m_window, limits.maxTrackWidth, limits.maxTrackHeight);
    }

    CSdlInputState::Get().Reset();
    SetKeyModifierSource([] { return CSdlInputState::Get().GetKeyModifiers(); });
    SDL_StartTextInput();
    return m_window;
}

void CSdlWindowSystem::DestroyMainWindow() {
    if (!m_window) return;
    SDL_StopTextInput();
    SetKeyModifierSource(nullptr);
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_proc = nullptr;
    m_context = nullptr;
}

void CSdlWindowSystem::ShowMainWindow() {
    if (m_window) SDL_ShowWindow(m_window);
}

void CSdlWindowSystem::ShowSystemCursor(bool show) {
    if (m_videoUp) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool CSdlWindowSystem::ShowMessageBox(const std::string& caption, const std::string& text) {
    if (!m_messageBoxesAllowed || !HasDisplay()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), m_window) == 0;
}

bool CSdlWindowSystem::PeekMessage(SWindowMessage& message) {
    if (m_videoUp) {
        SDL_Event event;
        while (m_queue.empty() && SDL_PollEvent(&event)) Translate(event);
    }
    if (m_queue.empty()) return false;
    message = m_queue.front();
    m_queue.pop_front();
    return true;
}

int64_t CSdlWindowSystem::DispatchMessage(const SWindowMessage& message) {
    return m_proc ? m_proc(m_context, message) : 0;
}

void CSdlWindowSystem::Translate(const SDL_Event& event) {
    CSdlInputState& input = CSdlInputState::Get();
    auto post = [this](uint32_t message, uint64_t wParam, int64_t lParam) {
        m_queue.push_back({message, wParam, lParam});
    };
    switch (event.type) {
        case SDL_QUIT:
            post(WM_MSG_DESTROY, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: post(WM_MSG_DESTROY, 0, 0); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    post(WM_MSG_ACTIVATE, 1, 0);
                    post(WM_MSG_ACTIVATEAPP, 1, 0);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    post(WM_MSG_ACTIVATE, 0, 0);
                    post(WM_MSG_ACTIVATEAPP, 0, 0);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: post(WM_MSG_ACTIVATE, kActivateMinimisedBit, 0); break;
                case SDL_WINDOWEVENT_ENTER: post(WM_MSG_SETCURSOR, 0, 0); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            input.SetModifiers(event.key.keysym.mod);
            const int32_t key = VirtualKeyFromSdl(event.key.keysym.sym);
            if (key < 0 || key >= 256) break;  // keys without a code are not passed on
            const bool down = event.type == SDL_KEYDOWN;
            input.SetKeyHeld(key, down);
            // Repeat count 1; bit 30 when the key was down already.
            const int64_t lParam = 1 | (event.key.repeat ? int64_t(1) << 30 : 0);
            if (!down) {
                post(WM_MSG_KEYUP, static_cast<uint64_t>(key), lParam);
                break;
            }
            if (input.IsAltHeld()) {
                // While Alt is held every key is a system key and no text is typed.
                post(WM_MSG_SYSKEYDOWN, static_cast<uint64_t>(key), lParam | kAltHeldBit);
                break;
            }
            post(WM_MSG_KEYDOWN, static_cast<uint64_t>(key), lParam);
            // The keys that type a control character but no text.
            if (key == 8 || key == 9 || key == 13 || key == 27) post(WM_MSG_CHAR, static_cast<uint64_t>(key), lParam);
            break;
        }
        case SDL_TEXTINPUT: {
            if (input.IsAltHeld()) break;
            for (char c : Utf8ToCodePage1252(event.text.text))
                post(WM_MSG_CHAR, static_cast<unsigned char>(c), 1);
            break;
        }
        case SDL_MOUSEMOTION:
            input.SetCursor({event.motion.x, event.motion.y});
            post(WM_MSG_MOUSEMOVE, ButtonBits(event.motion.state, input.GetModifiers()),
                 MakePointParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto& b = event.button;
            input.SetCursor({b.x, b.y});
            uint32_t base;
            switch (b.button) {
                case SDL_BUTTON_LEFT: base = WM_MSG_LBUTTONDOWN; break;
                case SDL_BUTTON_RIGHT: base = WM_MSG_RBUTTONDOWN; break;
                case SDL_BUTTON_MIDDLE: base = WM_MSG_MBUTTONDOWN; break;
                default: return;  // further buttons have no message
            }
            // The buttons held after this event.
            uint32_t held = SDL_GetMouseState(nullptr, nullptr);
            if (b.state == SDL_PRESSED)
                held |= ButtonMask(b.button);
            else
                held &= ~ButtonMask(b.button);
            uint32_t message;
            if (event.type == SDL_MOUSEBUTTONUP)
                message = base + 1;
            else
                message = (b.clicks >= 2 && b.clicks % 2 == 0) ? base + 2 : base;  // every second click is a double click
            post(message, ButtonBits(held, input.GetModifiers()), MakePointParam(b.x, b.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int32_t notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            const int32_t delta = notches * kWheelDelta;
            const uint64_t wParam = (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) |
                                    ButtonBits(SDL_GetMouseState(nullptr, nullptr), input.GetModifiers());
            const SPoint at = input.GetCursor();
            post(WM_MSG_MOUSEWHEEL, wParam, MakePointParam(at.x, at.y));
            break;
        }
        default:
            break;
    }
}

void InstallSdlWindowSystem() { SetWindowSystem(std::make_unique<CSdlWindowSystem>()); }
