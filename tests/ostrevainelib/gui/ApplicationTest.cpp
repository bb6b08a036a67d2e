// The application: window creation, initialisation, the main loop with its
// idler switching, volumes, mouse speed and sleeps, and the window procedure.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/Reader.h"
#include "graphics/Graphics.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/ApplicationFakes.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// Puts the fakes in the global places for window system, sound and music, and keeps the logs the
// fakes write to. Settings that affect the window have to be changed before MakeApp.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto windows = std::make_unique<CFakeWindowSystem>();
        // Taken before the move, since the global owner holds the object afterwards.
        fakeWindows = windows.get();
        SetWindowSystem(std::move(windows));
        auto sound = std::make_unique<CRecordingSound>(volumes);
        this->sound = sound.get();
        SetSound(std::move(sound));
        SetMusic(std::make_unique<CRecordingMusic>(volumes));
        settings.GetGraphicsSettings().SetFullScreen(false);
        settings.GetGraphicsSettings().SetSize(800, 600);
    }
    void TearDown() override {
        // Must come first and must not be left to the members' destructors: calls is declared
        // after app and so would be destroyed before it, while the idlers still note "deleted"
        // there as the application goes. Sound and music are likewise removed while their log,
        // volumes, still exists.
        app.reset();
        SetGraphics(nullptr);
        SetSound(nullptr);
        SetMusic(nullptr);
        ShutdownWindowSystem();
    }
    // A created and initialised application whose loop records its sleeps.
    CApplication& MakeApp() {
        app = std::make_unique<CApplication>(&system, &settings, "KT7", "KT7 v3.1");
        // Replaces the real waiting, so the loop runs at full speed and its sleep times can be
        // compared.
        app->SetSleepFunction([this](int32_t ms) { sleeps.push_back(ms); });
        app->Init();
        return *app;
    }
    // Given out as a plain pointer because SetIdler takes it over; the application deletes it.
    CRecordingIdler* NewIdler(const std::string& name) { return new CRecordingIdler(name, calls); }
    // Puts the message in the queue, where it waits until Run reads it. Send, below, skips the
    // queue and returns the procedure's answer.
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        fakeWindows->PostMessage({message, wParam, lParam});
    }
    // Sends one message straight to the window procedure.
    int64_t Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        return app->WindowProc({message, wParam, lParam});
    }

    CFakeWindowSystem* fakeWindows = nullptr;
    CRecordingSound* sound = nullptr;
    CDeviceSystem system;
    CSystemSettings settings;
    std::unique_ptr<CApplication> app;
    CCallLog calls;
    std::vector<std::string> volumes;
    std::vector<int32_t> sleeps;
};

TEST_F(ApplicationTest, CreatesTheWindowAndInitialisesTheDevices) {
    CApplication& application = MakeApp();
    EXPECT_EQ(GetApplication(), &application);
    EXPECT_EQ(fakeWindows->description.title, "KT7");
    EXPECT_EQ(fakeWindows->description.x, 30);
    EXPECT_EQ(fakeWindows->description.y, 30);
    EXPECT_EQ(fakeWindows->description.width, 800);
    EXPECT_EQ(fakeWindows->description.height, 600);
    EXPECT_FALSE(fakeWindows->description.fullScreen);
    EXPECT_FALSE(fakeWindows->cursorShown);
    EXPECT_EQ(fakeWindows->shown, 1);
    ASSERT_NE(system.mouse, nullptr);
    // The application must hold the very devices the system made, not others.
    EXPECT_EQ(application.GetMouse(), system.mouse);
    EXPECT_EQ(application.GetKeyboard(), system.keyboard);
    EXPECT_EQ(system.mouseWindow, application.GetWindow());
    EXPECT_FALSE(system.mouseFullScreen);
    EXPECT_EQ(system.mouse->position, (SPoint{0, 0}));
    EXPECT_EQ(system.mouse->bounds, (SPoint{800, 600}));
    EXPECT_EQ(application.GetVersion().GetName(), "Brax 1.0");
    EXPECT_EQ(application.GetVersion().GetExecutable(), 668);
    EXPECT_EQ(application.GetVersion().GetData(), 667);

    // Destroying the application closes its window once and clears the global pointer to it.
    app.reset();
    EXPECT_EQ(fakeWindows->destroyed, 1);
    EXPECT_EQ(GetApplication(), nullptr);
}

TEST_F(ApplicationTest, ReadsItsNameAndPassesOverOtherKeys) {
    CApplication& application = MakeApp();
    // Neither "size", with its whole block, nor "foo" is known to the application; both must be
    // skipped without a reader error.
    CInput input = CInput::Text("name = \"Other\"\nsize = { 1 2 }\nfoo = 3\n");
    application.Read(*input);
    EXPECT_EQ(application.GetName(), "Other");
    EXPECT_TRUE(input.Errors().empty());
    // The read's completion asks for the window again: there is still one.
    EXPECT_EQ(fakeWindows->description.title, "KT7");
    EXPECT_NE(application.GetWindow(), nullptr);
    EXPECT_EQ(GetApplication(), &application);
}

TEST_F(ApplicationTest, AFullScreenWindowTakesTheScreenSize) {
    // Replaces the windowed 800 x 600 from SetUp. Full screen starts at x = 0 instead of 30, and
    // the mouse bounds follow the same size.
    settings.GetGraphicsSettings().SetFullScreen(true);
    settings.GetGraphicsSettings().SetSize(1280, 1024);
    MakeApp();
    EXPECT_TRUE(fakeWindows->description.fullScreen);
    EXPECT_EQ(fakeWindows->description.x, 0);
    EXPECT_EQ(fakeWindows->description.width, 1280);
    EXPECT_EQ(fakeWindows->description.height, 1024);
    EXPECT_TRUE(system.mouseFullScreen);
    EXPECT_EQ(system.mouse->bounds, (SPoint{1280, 1024}));
}

TEST_F(ApplicationTest, AWindowThatCannotBeMadeIsReported) {
    fakeWindows->failCreate = true;
    CLogCapture capture;
    app = std::make_unique<CApplication>(&system, &settings, "KT7", "KT7 v3.1");
    EXPECT_EQ(app->GetWindow(), nullptr);
    // Without a window Init fails before it makes a keyboard, and the whole run logs a single line
    // that carries the window system's own error text.
    EXPECT_FALSE(app->Init());
    EXPECT_EQ(system.keyboard, nullptr);
    EXPECT_EQ(capture.Summaries(),
              (std::vector<std::string>{"4096|application|Could not create the main window: refused by the test\n"}));
}

TEST_F(ApplicationTest, TwoSetIdlersInOneFrameKeepTheSecond) {
    CApplication& application = MakeApp();
    application.SetIdler(NewIdler("a"));
    application.SetIdler(NewIdler("b"));
    EXPECT_EQ(calls, (CCallLog{"a:deleted"}));  // the first waiting idler goes at once
    // A waiting idler is entered at the end of a frame. Frame 1 therefore still runs without b and
    // ends by entering it, and frame 2 gives b its one update; the end of the loop then leaves it.
    application.SetFrameLimit(2);
    application.Run();
    EXPECT_EQ(calls, (CCallLog{"a:deleted", "b:attach", "b:enter", "b:entered", "b:update", "b:leave"}));
    // Leaving at the end of the loop does not delete the idler, so it can still be fetched and
    // asked what it was attached to.
    auto* b = static_cast<CRecordingIdler*>(application.GetIdler());
    EXPECT_EQ(b->attachedMouse, application.GetMouse());
    EXPECT_EQ(b->attachedKeyboard, application.GetKeyboard());
    calls.clear();
    // Just "deleted" follows: an idler that was already left is not left a second time.
    app.reset();
    EXPECT_EQ(calls, (CCallLog{"b:deleted"}));  // left at the end of the loop, deleted with the application
}

TEST_F(ApplicationTest, TheCurrentIdlerGivenAgainIsLeftAndEnteredNotDeleted) {
    CApplication& application = MakeApp();
    CRecordingIdler* a = NewIdler("a");
    application.SetIdler(a);
    int frame = 0;
    a->onUpdate = [&] {
        // Given on a's first update, in frame 2. At the end of that frame a is left, attached and
        // entered again, and frame 3 brings its second update. Deleting the old idler without
        // comparing it with the new one would destroy the one being entered.
        if (++frame == 1) application.SetIdler(a);
    };
    application.SetFrameLimit(3);
    application.Run();
    EXPECT_EQ(calls, (CCallLog{"a:attach", "a:enter", "a:entered", "a:update", "a:leave", "a:attach", "a:enter",
                               "a:entered", "a:update", "a:leave"}));
    EXPECT_EQ(application.GetIdler(), a);
}

TEST_F(ApplicationTest, TheCurrentIdlerWaitingAndThenReplacedIsDeletedOnlyOnce) {
    CApplication& application = MakeApp();
    CRecordingIdler* a = NewIdler("a");
    application.SetIdler(a);
    int frame = 0;
    a->onUpdate = [&] {
        if (++frame == 1) {
            application.SetIdler(a);              // a waits to be entered again...
            application.SetIdler(NewIdler("b"));  // ...but b takes its place: a is still current
        }
    };
    application.SetFrameLimit(3);
    application.Run();
    // A replaced waiting idler is otherwise deleted at once, as in the test of two idlers set in
    // one frame. Here that would destroy a during its own update, so it goes at the end of the
    // frame, after being left and before b is attached.
    EXPECT_EQ(calls, (CCallLog{"a:attach", "a:enter", "a:entered", "a:update", "a:leave", "a:deleted", "b:attach",
                               "b:enter", "b:entered", "b:update", "b:leave"}));
}

// A derived application takes its screens down first in its destructor:
// the current screen, leaving, still meets the derived application (its
// virtual answers) and the waiting one is deleted too, each once.
TEST_F(ApplicationTest, ADerivedApplicationDeletesItsIdlersWhileItStillStands) {
    class CDerivedApplication : public CApplication {
    public:
        using CApplication::CApplication;
        // Has to happen in this destructor. By the time the base class's destructor runs, virtual
        // calls no longer reach this class and its members are gone, so a leaving idler would get
        // the base version.
        ~CDerivedApplication() override { DeleteIdlers(); }
        const CVersion& GetVersion() const override { return m_derivedVersion; }
        CVersion m_derivedVersion{"derived"};
    };
    auto derived = std::make_unique<CDerivedApplication>(&system, &settings, "KT7", "KT7 v3.1");
    derived->SetSleepFunction([](int32_t) {});
    derived->Init();
    CRecordingIdler* current = NewIdler("current");
    derived->SetIdler(current);
    // One frame is enough to make the idler current: it is entered at the end of that frame. The
    // next one is set after Run and so is still waiting at destruction.
    derived->SetFrameLimit(1);
    derived->Run();
    derived->SetIdler(NewIdler("waiting"));
    std::string seen;
    const CApplication* application = derived.get();
    const std::string derivedText = derived->GetVersion().GetText();
    // If both versions had the same text, the check on what was seen would prove nothing.
    ASSERT_NE(derivedText, CVersion().GetText());
    // Called from inside the derived destructor. The expected text was copied beforehand, as the
    // application no longer exists when the two are compared.
    current->onDeleted = [&] { seen = application->GetVersion().GetText(); };
    derived.reset();
    EXPECT_EQ(seen, derivedText);
    // The base destructor runs after the derived one has deleted the idlers, and must not delete
    // them again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "current:deleted"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "waiting:deleted"), 1);
}

TEST_F(ApplicationTest, ANullIdlerIsRefused) {
    CApplication& application = MakeApp();
    CRecordingIdler* a = NewIdler("a");
    application.SetIdler(a);
    // Made after the first SetIdler, so the comparison covers just the refusal.
    CLogCapture capture;
    application.SetIdler(nullptr);
    EXPECT_EQ(capture.Summaries(), (std::vector<std::string>{"4096|application|SetIdler without an idler refused\n"}));
    application.SetFrameLimit(1);
    application.Run();
    // The refused null does not disturb a, which was waiting: it is still entered at the end of
    // the one frame, and left without an update.
    EXPECT_EQ(application.GetIdler(), a);
    EXPECT_EQ(calls, (CCallLog{"a:attach", "a:enter", "a:entered", "a:leave"}));
}

TEST_F(ApplicationTest, VolumesArePushedOnTheFirstFrameThenOnlyOnChange) {
    CApplication& application = MakeApp();
    settings.SetMasterVolume(50.0f);
    settings.SetSoundFxVolume(100.0f);
    settings.SetMusicVolume(25.0f);
    CRecordingIdler* a = NewIdler("a");
    application.SetIdler(a);
    int frame = 0;
    a->onUpdate = [&] {
        ++frame;
        // The idler's updates start in the loop's second frame, so its frame 2 is the loop's
        // third.
        if (frame == 2) settings.SetMusicVolume(50.0f);
        if (frame == 3) settings.SetSoundFxVolume(50.0f);
    };
    application.SetFrameLimit(5);
    application.Run();
    // Each volume is its setting times the master, both as parts of 100: effects 1.0 x 0.5 = 0.5
    // and music 0.25 x 0.5 = 0.125. Later 0.5 x 0.5 gives 0.25, first for music and then for
    // effects. The unchanged one of the two is not sent again.
    EXPECT_EQ(volumes, (std::vector<std::string>{"effects 0.500000", "music 0.125000", "music 0.250000",
                                                 "effects 0.250000"}));
    // The sound player is updated in all five frames, including the first, which had no idler of
    // the test's yet.
    EXPECT_EQ(sound->updates, 5);
}

TEST_F(ApplicationTest, MouseSpeedFromTheSettings) {
    const struct {
        float setting;
        int32_t speed;
    } cases[] = {{0.0f, 1}, {50.0f, 3}, {75.0f, 4}, {100.0f, 5}, {24.0f, 1}, {25.0f, 2}};
    for (const auto& c : cases) {
        // Each case gets fresh fakes and a fresh application. The framework calls SetUp and
        // TearDown around the whole test as well, so both must bear being run again.
        SetUp();
        // The pointer still names the mouse of the previous case, destroyed with its application.
        system.mouse = nullptr;
        CApplication& application = MakeApp();
        settings.SetMouseSpeed(c.setting);
        application.SetFrameLimit(1);
        application.Run();
        // Comparing the whole list also shows that the speed was sent once and not twice.
        EXPECT_EQ(system.mouse->speeds, (std::vector<int32_t>{c.speed})) << c.setting;
        TearDown();
    }
}

TEST_F(ApplicationTest, SleepsByActivationAndDeviceState) {
    CApplication& application = MakeApp();
    CRecordingIdler* a = NewIdler("a");
    application.SetIdler(a);
    int frame = 0;
    struct CLostDevice : CGraphics {
        // Stands for a graphics device that was lost: the flag alone makes the loop take its
        // longer sleep.
        CLostDevice() { m_deviceReady = false; }
    };
    a->onUpdate = [&] {
        switch (++frame) {
            case 1: Post(WM_MSG_ACTIVATE, 0); break;                      // deactivated
            case 2: Post(WM_MSG_ACTIVATE, kActivateMinimisedBit); break;  // minimised: unchanged
            case 3: Post(WM_MSG_ACTIVATE, 2); break;                      // activated by a click
            case 4: SetGraphics(std::make_unique<CLostDevice>()); break;
            case 5: SetGraphics(std::make_unique<CGraphics>()); break;
        }
    };
    // Six frames give seven sleeps. What a posts in one frame is read in the next, after that
    // frame's sleep, so it shows one sleep later: the deactivation of frame 2 is read in frame 3
    // and gives 50 in frame 4. The minimise message leaves it at 50 in frame 5, and the activation
    // read there would give 0, but the lost device set in that same frame makes it 100.
    application.SetFrameLimit(6);
    application.Run();
    // One sleep per frame, before its messages are read (a is current from frame 2 on);
    // the last one sees the quit message.
    EXPECT_EQ(sleeps, (std::vector<int32_t>{0, 0, 0, 50, 50, 100, 0}));
    // The application takes note of each activation message and still hands it on to the platform.
    EXPECT_EQ(fakeWindows->defaulted, (std::vector<uint32_t>{WM_MSG_ACTIVATE, WM_MSG_ACTIVATE, WM_MSG_ACTIVATE}));
}

TEST_F(ApplicationTest, TheQuitMessageEndsTheLoopAfterTheOtherMessages) {
    CApplication& application = MakeApp();
    application.SetIdler(NewIdler("a"));
    struct CObserver : CApplicationObserver {
        void OnApplicationEnded() override { ++ended; }
        int ended = 0;
    } observer, removed;
    application.AddObserver(&observer);
    application.AddObserver(&removed);
    application.RemoveObserver(&removed);
    // The queue holds the destroy message and the click; handling the first adds the quit message
    // behind the click. The click is therefore delivered before the loop ends.
    Post(WM_MSG_DESTROY);  // posts the quit message
    Post(WM_MSG_LBUTTONDOWN, MK_BIT_LBUTTON, MakePointParam(3, 4));
    application.Run();
    // The click reached the null idler of the first frame; nothing else ran.
    EXPECT_EQ(calls, (CCallLog{}));
    EXPECT_EQ(system.mouse->messages, (std::vector<uint32_t>{WM_MSG_LBUTTONDOWN}));
    // Observers are told once, when the loop is over; one that was removed is not told.
    EXPECT_EQ(observer.ended, 1);
    EXPECT_EQ(removed.ended, 0);
    // The loop stopped before the step that sends the mouse speed.
    EXPECT_TRUE(system.mouse->speeds.empty());
}

TEST_F(ApplicationTest, MouseMessagesBecomeInputEvents) {
    CApplication& application = MakeApp();
    application.SetIdler(NewIdler("a"));
    application.SetFrameLimit(1);
    // Makes a the current idler. It has been left by the time Run returns but still receives
    // input, which lets the cases below go straight to the window procedure.
    application.Run();
    calls.clear();
    const struct {
        uint32_t message;
        uint64_t wParam;
        const char* event;  // null: no event, default processing
    } cases[] = {
        {WM_MSG_LBUTTONDOWN, MK_BIT_LBUTTON, "a:mouse 3,1"},
        {WM_MSG_LBUTTONDOWN, 2, nullptr},            // exactly 2: left to the platform
        {WM_MSG_NCLBUTTONDOWN, 2, nullptr},          // the caption: the window is moved
        {WM_MSG_NCLBUTTONDOWN, 5, "a:mouse 3,1"},
        {WM_MSG_LBUTTONUP, 0, "a:mouse 4,1"},
        {WM_MSG_NCLBUTTONUP, 2, "a:mouse 4,1"},
        {WM_MSG_LBUTTONDBLCLK, 1, "a:mouse 5,1"},
        {WM_MSG_RBUTTONDOWN, 2, "a:mouse 3,2"},
        {WM_MSG_NCRBUTTONUP, 0, "a:mouse 4,2"},
        {WM_MSG_RBUTTONDBLCLK, 2, "a:mouse 5,2"},
        {WM_MSG_MBUTTONDOWN, 16, "a:mouse 3,3"},
        {WM_MSG_MBUTTONUP, 0, "a:mouse 4,3"},
        {WM_MSG_NCMBUTTONDBLCLK, 0, "a:mouse 5,3"},
        {WM_MSG_MOUSEWHEEL, uint64_t(120) << 16, "a:mouse 3,4"},
        {WM_MSG_MOUSEWHEEL, uint64_t(0xFF88) << 16, "a:mouse 3,4"},
        {WM_MSG_MOUSEMOVE, 0, nullptr},
    };
    // In the expected texts the first number is 3 for down, 4 for up and 5 for a double click; the
    // second is 1 for left, 2 for right, 3 for middle and 4 for the wheel. The wheel's turn is in
    // the high half of wParam, where 0xFF88 is -120 as a signed 16-bit number; both directions
    // give the same kind and button.
    for (const auto& c : cases) {
        calls.clear();
        fakeWindows->defaulted.clear();
        const int64_t result = Send(c.message, c.wParam, MakePointParam(10, 20));
        if (c.event) {
            EXPECT_EQ(calls, (CCallLog{c.event})) << c.message;
            // Handled messages answer 0 and do not reach default processing; the others return the
            // fake's 77.
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(fakeWindows->defaulted.empty()) << c.message;
        } else {
            EXPECT_TRUE(calls.empty()) << c.message;
            EXPECT_EQ(result, 77) << c.message;
        }
    }
}

TEST_F(ApplicationTest, KeyMessagesPassedOnAsTheWindowWould) {
    CApplication& application = MakeApp();
    application.SetIdler(NewIdler("a"));
    application.SetFrameLimit(1);
    application.Run();
    const struct {
        uint32_t message;
        uint64_t key;
        int64_t lParam;
        bool control;
        const char* event;  // null: not passed on
    } cases[] = {
        {WM_MSG_KEYDOWN, 13, 1, false, nullptr},   // Enter arrives only as a character
        {WM_MSG_CHAR, 13, 1, false, "a:key 13,258"},
        {WM_MSG_KEYDOWN, 27, 1, false, "a:key 27,256"},
        {WM_MSG_CHAR, 27, 1, false, "a:key 27,258"},
        {WM_MSG_KEYDOWN, 9, 1, false, "a:key 9,256"},
        {WM_MSG_CHAR, 9, 1, false, nullptr},       // the Tab character is dropped
        {WM_MSG_KEYDOWN, 65, 1, false, nullptr},   // letters arrive only as characters
        {WM_MSG_CHAR, 97, 1, false, "a:key 97,258"},
        {WM_MSG_KEYDOWN, 65, 1, true, "a:key 65,256"},  // with Control every key-down...
        {WM_MSG_CHAR, 1, 1, true, nullptr},              // ...and no character
        {WM_MSG_SYSKEYDOWN, 13, 1 | kAltHeldBit, false, "a:key 13,260"},
        {WM_MSG_SYSKEYDOWN, 13, 1, false, nullptr},
        {WM_MSG_SYSKEYDOWN, 115, 1 | kAltHeldBit, false, nullptr},
        {WM_MSG_KEYUP, 27, 1, false, nullptr},
    };
    // A message goes to both the keyboard device and the idler or to neither. The expected text
    // holds the key and the message number: 256 for key-down, 258 for a character, 260 for a
    // system key-down.
    for (const auto& c : cases) {
        calls.clear();
        system.keyboard->handled.clear();
        // The window procedure asks the keyboard for Control, so the state is set on the fake and
        // not in the message.
        system.keyboard->controlDown = c.control;
        Send(c.message, c.key, c.lParam);
        if (c.event) {
            EXPECT_EQ(calls, (CCallLog{c.event})) << c.message << " " << c.key;
            ASSERT_EQ(system.keyboard->handled.size(), 1u);
            EXPECT_EQ(system.keyboard->handled[0].GetKey(), static_cast<int32_t>(c.key));
            EXPECT_EQ(system.keyboard->handled[0].GetMessage(), static_cast<int32_t>(c.message));
        } else {
            EXPECT_TRUE(calls.empty()) << c.message << " " << c.key;
            EXPECT_TRUE(system.keyboard->handled.empty()) << c.message << " " << c.key;
        }
    }
}

TEST_F(ApplicationTest, OtherWindowMessages) {
    CApplication& application = MakeApp();
    EXPECT_EQ(Send(WM_MSG_SETCURSOR), 0);
    EXPECT_EQ(Send(WM_MSG_ACTIVATEAPP, 1), 0);
    EXPECT_EQ(system.mouse->cursors, (std::vector<int32_t>{7, 7}));  // the current cursor again

    SMinMaxInfo limits;
    // The message carries the address of the structure to fill in. Smallest and largest size are
    // both set to the window's own, so the user cannot resize it.
    EXPECT_EQ(Send(WM_MSG_GETMINMAXINFO, 0, reinterpret_cast<int64_t>(&limits)), 0);
    EXPECT_EQ(limits.minTrackWidth, 800);
    EXPECT_EQ(limits.maxTrackWidth, 800);
    EXPECT_EQ(limits.minTrackHeight, 600);
    EXPECT_EQ(limits.maxTrackHeight, 600);
    // With no structure to fill in, the message is left to default processing.
    EXPECT_EQ(Send(WM_MSG_GETMINMAXINFO, 0, 0), 77);

    EXPECT_EQ(Send(0x000F), 77);  // anything else: the platform's default
    // Destroying the window does not stop anything by itself: it queues the quit message, which
    // Run would read later.
    EXPECT_EQ(Send(WM_MSG_DESTROY), 0);
    SWindowMessage posted;
    ASSERT_TRUE(fakeWindows->PeekMessage(posted));
    EXPECT_EQ(posted.message, WM_MSG_QUIT);
    EXPECT_TRUE(application.IsActive());
}

}  // namespace
