// The main window on SDL's offscreen driver: SDL events pushed into SDL's
// queue reach a recording idler through the application's main loop as the
// window messages would bring them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "ostrevainelib/gui/ApplicationFakes.h"
#include "platform/LinuxSystem.h"
#include "platform/SdlInput.h"
#include "platform/SdlWindowSystem.h"

namespace {

// The zeroed union leaves unset fields such as the scancode and window id at 0. The state follows
// from the type: SDL_KEYDOWN gives pressed and any other type released, so the two cannot
// disagree.
SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // At most size - 1 bytes are copied, and the last byte stays 0 from the memset, so the text is
    // terminated whatever its length; a longer one is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// A pushed event bypasses SDL's own click counting, so the caller gives the count: 2 marks the
// second press of a double click.
SDL_Event Button(uint32_t type, uint8_t button, uint8_t clicks, int32_t x, int32_t y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Wheel(int32_t y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event WindowEvent(uint8_t what) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drivers are chosen when SDL's video and audio start, so both variables come before
        // the window system and the application. The final 1 replaces a value already in the
        // environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto windows = std::make_unique<CSdlWindowSystem>();
        // The plain pointer is taken before std::move hands the ownership on. Each SetUp renews
        // it.
        sdl = windows.get();
        sdl->SetMessageBoxesAllowed(false);
        SetWindowSystem(std::move(windows));
        settings.GetGraphicsSettings().SetFullScreen(false);
        settings.GetGraphicsSettings().SetSize(640, 480);
        app = std::make_unique<CApplication>(&system, &settings, "KT7", "KT7 v3.1");
        // A fatal failure leaves SetUp here, so Init does not run without a window.
        ASSERT_NE(app->GetWindow(), nullptr) << sdl->GetLastError();
        ASSERT_TRUE(app->Init());
        app->SetSleepFunction([](int32_t) {});
        // Making the window can queue events of its own. They are dropped so that a test sees
        // those it pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The application goes first, while the window system it was built on still exists. Some tests
    // call this by hand, followed by SetUp, to start afresh halfway through.
    void TearDown() override {
        app.reset();
        ShutdownWindowSystem();
    }
    // Runs the loop: the idler becomes current after frame 1, pushes the
    // events in its first update, and they arrive in the frame after.
    CCallLog Deliver(const std::vector<SDL_Event>& events) {
        log.clear();
        auto* idler = new CRecordingIdler("i", log);
        bool pushed = false;
        // The lambda holds references to the argument and to a local, so it is taken off the idler
        // before Deliver returns. The flag keeps later updates from pushing the events again.
        idler->onUpdate = [&events, &pushed] {
            if (pushed) return;
            pushed = true;
            // SDL_PushEvent takes a non-const pointer and copies the event, hence the loop copy.
            // It returns 1 when queued, 0 when filtered and a negative number on error.
            for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        };
        app->SetIdler(idler);
        // Three frames are the least that will do: one to make the idler current, one to push and
        // one to deliver.
        app->SetFrameLimit(3);
        app->Run();
        idler->onUpdate = nullptr;
        CCallLog input;
        // Keeps the key and mouse calls and strips the idler's name: "i:key 13,258" becomes "key
        // 13,258". Updates and other calls are dropped.
        for (const std::string& call : log)
            if (call.rfind("i:key", 0) == 0 || call.rfind("i:mouse", 0) == 0) input.push_back(call.substr(2));
        return input;
    }

    CSdlWindowSystem* sdl = nullptr;
    CCallLog log;  // outlives the idlers, which note their deletion too
    CLinuxSystem system;
    CSystemSettings settings;
    // Declared last and so destroyed first, because it was given pointers to the system and the
    // settings above.
    std::unique_ptr<CApplication> app;
};

// Equal minimum and maximum sizes are what pins the window to 640 by 480.
TEST_F(SdlWindowTest, TheWindowHasTheSettingsSizeAndCannotBeResized) {
    SDL_Window* window = sdl->GetSdlWindow();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    SDL_GetWindowMinimumSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    SDL_GetWindowMaximumSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "KT7");
    EXPECT_NE(dynamic_cast<CSdlKeyboard*>(app->GetKeyboard()), nullptr);
    EXPECT_NE(dynamic_cast<CSdlMouse*>(app->GetMouse()), nullptr);
}

// An expected entry is the key's code and the message number. Enter brings 13 with 258, Left
// brings 37 with 256, and Alt+Enter brings 13 with 260.
struct SKeyCase {
    const char* what;
    std::vector<SDL_Event> events;
    CCallLog expected;
};

TEST_F(SdlWindowTest, KeysArriveAsTheWindowMessagesWould) {
    // In "letter" the key press adds nothing and the text brings 97. "code page" sends four
    // characters but expects three codes: the third character has no code there and is passed
    // over.
    const SKeyCase cases[] = {
        {"Enter", {Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYUP, SDLK_RETURN)}, {"key 13,258"}},
        {"Escape", {Key(SDL_KEYDOWN, SDLK_ESCAPE)}, {"key 27,256", "key 27,258"}},
        {"Tab", {Key(SDL_KEYDOWN, SDLK_TAB)}, {"key 9,256"}},
        {"letter", {Key(SDL_KEYDOWN, SDLK_a), Text("a"), Key(SDL_KEYUP, SDLK_a)}, {"key 97,258"}},
        {"repeat", {Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 1)}, {"key 37,256", "key 37,256"}},
        {"Alt+Enter",
         {Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)},
         {"key 13,260"}},
        {"Alt+letter", {Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT), Text("x")}, {}},
        {"Alt+Escape", {Key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_RALT)}, {}},
        {"Control",
         {Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL), Text("c")},
         {"key 17,256", "key 67,256"}},
        {"Shift+Left", {Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT)}, {"key 37,256"}},
        {"code page", {Text("\xC3\xA9\xE2\x82\xAC\xD0\xB6!")}, {"key 233,258", "key 128,258", "key 33,258"}},
        {"no code", {Key(SDL_KEYDOWN, SDLK_AUDIOPLAY)}, {}},
        {"Backspace", {Key(SDL_KEYDOWN, SDLK_BACKSPACE)}, {"key 8,258"}},
        {"function key", {Key(SDL_KEYDOWN, SDLK_F5)}, {"key 116,256"}},
    };
    for (const auto& c : cases) {
        // Many cases press a key without releasing it. A new application for each keeps a held Alt
        // from reaching the next.
        TearDown();
        SetUp();
        EXPECT_EQ(Deliver(c.events), c.expected) << c.what;
    }
}

TEST_F(SdlWindowTest, AltEnterMarksAltAndEnterOnTheKeyboard) {
    Deliver({Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)});
    CKeyboard* keyboard = app->GetKeyboard();
    EXPECT_TRUE(keyboard->IsDown(18));
    EXPECT_TRUE(keyboard->WasPressed(18));
    EXPECT_TRUE(keyboard->IsDown(13));
    EXPECT_TRUE(keyboard->WasPressed(13));
    // Update ends the pressed mark but leaves the held state, which lasts until a key-up.
    keyboard->Update();
    EXPECT_FALSE(keyboard->WasPressed(13));
    EXPECT_TRUE(keyboard->IsDown(13));  // no key-up came: still held
}

TEST_F(SdlWindowTest, MouseButtonsDoubleClicksAndTheWheel) {
    const CCallLog input = Deliver({
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20),  // the second press is the double click
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 10, 20),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 11, 21),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 11, 21),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 12, 22),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 12, 22),  // no message for further buttons
        Wheel(1),
        Wheel(-2),
    });
    // Ten events give nine entries, as the X1 press adds none. Both wheel turns read "mouse 3,4",
    // so their direction shows only in the wheel figures below.
    EXPECT_EQ(input, (CCallLog{"mouse 3,1", "mouse 4,1", "mouse 5,1", "mouse 4,1", "mouse 3,2", "mouse 4,2", "mouse 3,3",
                               "mouse 3,4", "mouse 3,4"}));
    CMouse* mouse = app->GetMouse();
    EXPECT_FALSE(mouse->IsLeftDown());
    EXPECT_TRUE(mouse->IsMiddleDown());
    EXPECT_EQ(mouse->GetWheel(), -2);  // -240 / 100
    // The turns 1 and -2 add up to -1, while GetWheel tells of the last one.
    EXPECT_EQ(mouse->GetWheelTotal(), -1);
    EXPECT_EQ(mouse->GetPosition(), (SPoint{12, 22}));  // window-relative, no frame offsets
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheLoop) {
    app->SetIdler(new CRecordingIdler("i", log));
    SDL_Event close = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    app->Run();  // no frame limit: only the close ends it
    // Checked before TearDown, because the idler's deletion is noted in the same log.
    EXPECT_TRUE(log.empty());  // the idler never became current
}

TEST_F(SdlWindowTest, FocusFollowsActivation) {
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(app->IsActive());
    // The first half leaves the application inactive. The second starts afresh, so its final state
    // comes from its own three events.
    TearDown();
    SetUp();
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
             WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(app->IsActive());
}

TEST_F(SdlWindowTest, ASecondWindowIsRefused) {
    SWindowDescription description;
    description.width = 10;
    description.height = 10;
    EXPECT_EQ(sdl->CreateMainWindow(description, nullptr, nullptr), nullptr);
    EXPECT_FALSE(sdl->GetLastError().empty());
}

}  // namespace
