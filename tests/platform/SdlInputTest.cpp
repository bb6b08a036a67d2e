// The SDL keyboard and mouse devices on their own: key tables, wheel frames,
// cursors, speed and clamping, and the text and key-code conversions.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <SDL.h>

#include "platform/LinuxSystem.h"
#include "platform/SdlInput.h"
#include "platform/SdlWindowSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/WindowMessages.h"

namespace {

TEST(SdlKeyboardTest, MarksPassedKeysAndForgetsThemOnUpdate) {
    CSdlInputState state;
    CSdlKeyboard keyboard(state);
    // A key-down marks the key both as down and as pressed. A character message marks only its own
    // code, so 97 counts as pressed while 65, the code KeyFromName gives for "A", stays up.
    keyboard.HandleMessage(WM_MSG_KEYDOWN, 38, 1);
    keyboard.HandleMessage(WM_MSG_CHAR, 97, 1);  // the character's code, not the key's
    keyboard.HandleMessage(WM_MSG_KEYUP, 40, 1);
    // Codes outside 0 to 255 must be dropped before they index the key tables, both above the
    // range (300) and below it (-5).
    keyboard.HandleMessage(WM_MSG_KEYDOWN, 300, 1);
    keyboard.HandleMessage(WM_MSG_CHAR, -5, 1);
    EXPECT_TRUE(keyboard.IsDown(38));
    EXPECT_TRUE(keyboard.WasPressed(38));
    EXPECT_TRUE(keyboard.WasPressed(97, 0));
    EXPECT_FALSE(keyboard.IsDown(65));
    EXPECT_FALSE(keyboard.IsDown(40));
    EXPECT_FALSE(keyboard.IsDown(300));
    EXPECT_FALSE(keyboard.WasPressed(-5));

    // Update drops the marks made by messages and takes the held keys from the shared state. Key
    // 38 stays down only because it is set here; 97 was known only from its message and goes.
    state.SetKeyHeld(38, true);  // still held by the player
    keyboard.Update();
    for (int32_t key = 0; key < 256; ++key) EXPECT_FALSE(keyboard.WasPressed(key)) << key;
    EXPECT_TRUE(keyboard.IsDown(38));
    EXPECT_FALSE(keyboard.IsDown(97));
    EXPECT_TRUE(keyboard.GetPressedKeys().empty());
}

TEST(SdlKeyboardTest, AltEnterMarksAltAndEnter) {
    CSdlInputState state;
    CSdlKeyboard keyboard(state);
    // The Alt bit travels in the message's last parameter next to the repeat count, so this one
    // message has to mark two keys: 13 itself and 18 for Alt.
    keyboard.HandleMessage(WM_MSG_SYSKEYDOWN, 13, 1 | kAltHeldBit);
    EXPECT_TRUE(keyboard.IsDown(18));
    EXPECT_TRUE(keyboard.WasPressed(18));
    EXPECT_TRUE(keyboard.IsDown(13));
    EXPECT_TRUE(keyboard.WasPressed(13));

    // Both keyboards share one state, yet 18 is not down in the second. Marks made by messages
    // belong to the keyboard that handled them, not to the shared state.
    CSdlKeyboard other(state);
    other.HandleMessage(WM_MSG_SYSKEYDOWN, 13, 1);  // no Alt bit: only the key
    EXPECT_FALSE(other.IsDown(18));
    EXPECT_TRUE(other.IsDown(13));

    keyboard.HandleMessage(WM_MSG_KEYDOWN, 17, 1);
    keyboard.HandleMessage(WM_MSG_KEYDOWN, 16, 1);
    EXPECT_TRUE(keyboard.IsControlDown());
    EXPECT_TRUE(keyboard.IsShiftDown());
}

TEST(SdlKeyboardTest, KeyNames) {
    CSdlKeyboard keyboard;
    // A single letter gives its own character code with the case kept, 65 for "A" and 97 for "a".
    // Longer names must match exactly: "ENTER" is found, "enter" is not, and an unknown name gives
    // an empty event.
    EXPECT_EQ(keyboard.KeyFromName("A"), CKeyEvent(65, 258));
    EXPECT_EQ(keyboard.KeyFromName("a"), CKeyEvent(97, 258));
    EXPECT_TRUE(keyboard.KeyFromName("F9").IsEmpty());
    EXPECT_TRUE(keyboard.KeyFromName("enter").IsEmpty());
    EXPECT_EQ(keyboard.KeyFromName("ENTER"), CKeyEvent(13, 258));
}

// Keeps a copy of the points from each call, so a test can look at them after HandleMessage has
// returned. With one recorder per kind of event, the length of its list shows which kind was sent.
class RecordingObserver : public CMouseObserver {
public:
    void OnMouse(const SMouseButtonPoints& p) override { seen.push_back(p); }
    std::vector<SMouseButtonPoints> seen;
};

TEST(SdlMouseTest, ButtonsSetTheirFlagsAndTellTheirObservers) {
    CSdlInputState state;
    CSdlMouse mouse(nullptr, false, state);
    RecordingObserver press, release, dbl;
    mouse.AddObserver(CMouse::OBSERVE_PRESS, &press);
    mouse.AddObserver(CMouse::OBSERVE_RELEASE, &release);
    mouse.AddObserver(CMouse::OBSERVE_DOUBLE_CLICK, &dbl);

    EXPECT_TRUE(mouse.HandleMessage(WM_MSG_RBUTTONDOWN, MK_BIT_RBUTTON, MakePointParam(12, 34)));
    EXPECT_TRUE(mouse.IsRightDown());
    EXPECT_TRUE(mouse.HadInput());
    ASSERT_EQ(press.seen.size(), 1u);
    EXPECT_EQ(press.seen[0].right, (SPoint{12, 34}));
    // Only the button that the message is about carries a position; the other two hold (-1, -1),
    // which tells an observer that they took no part.
    EXPECT_EQ(press.seen[0].left, (SPoint{-1, -1}));
    EXPECT_EQ(press.seen[0].middle, (SPoint{-1, -1}));

    mouse.HandleMessage(WM_MSG_RBUTTONUP, 0, MakePointParam(13, 35));
    EXPECT_FALSE(mouse.IsRightDown());
    ASSERT_EQ(release.seen.size(), 1u);
    EXPECT_EQ(release.seen[0].right, (SPoint{13, 35}));

    // A double click reaches its own observers and does not count as holding the button: the
    // middle flag is still clear afterwards.
    mouse.HandleMessage(WM_MSG_MBUTTONDBLCLK, 0, MakePointParam(1, 2));
    ASSERT_EQ(dbl.seen.size(), 1u);
    EXPECT_EQ(dbl.seen[0].middle, (SPoint{1, 2}));
    EXPECT_FALSE(mouse.IsMiddleDown());

    // Removing the observer stops the calls but not the bookkeeping: the left flag is still set,
    // and the recorder stays at the one press it had.
    mouse.RemoveObserver(CMouse::OBSERVE_PRESS, &press);
    mouse.HandleMessage(WM_MSG_LBUTTONDOWN, MK_BIT_LBUTTON, MakePointParam(5, 6));
    EXPECT_TRUE(mouse.IsLeftDown());
    EXPECT_EQ(press.seen.size(), 1u);

    // Non-client and other messages are not the mouse's.
    EXPECT_FALSE(mouse.HandleMessage(WM_MSG_NCLBUTTONDOWN, 2, 0));
    // A move message is refused because movement is found in Update, which compares the cursor in
    // the shared state with the stored position.
    EXPECT_FALSE(mouse.HandleMessage(WM_MSG_MOUSEMOVE, 0, 0));
    mouse.Update();
    EXPECT_FALSE(mouse.HadInput());
}

TEST(SdlMouseTest, AWheelValueLastsOneFrameAndTheTotalGrows) {
    CSdlInputState state;
    CSdlMouse mouse(nullptr, false, state);
    RecordingObserver wheel;
    mouse.AddObserver(CMouse::OBSERVE_WHEEL, &wheel);
    // The wheel delta sits in the upper 16 bits of the parameter. Going through uint16_t keeps the
    // sign pattern of a negative delta: -120 becomes 0xFF88 and is then shifted up.
    auto notches = [](int32_t delta) { return static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16; };

    // The delta is divided by 100 and the rest dropped, so 120 gives 1.
    mouse.HandleMessage(WM_MSG_MOUSEWHEEL, notches(120), 0);
    EXPECT_EQ(mouse.GetWheel(), 1);
    mouse.Update();
    EXPECT_EQ(mouse.GetWheel(), 1);  // the frame it arrived in
    mouse.Update();
    EXPECT_EQ(mouse.GetWheel(), 0);
    mouse.HandleMessage(WM_MSG_MOUSEWHEEL, notches(600), 0);  // five notches: 600 / 100
    EXPECT_EQ(mouse.GetWheel(), 6);
    EXPECT_EQ(mouse.GetWheelTotal(), 7);
    // A new message replaces the wheel value but adds to the total: -120 / 100 is -1, and 7 - 1
    // leaves 6.
    mouse.HandleMessage(WM_MSG_MOUSEWHEEL, notches(-120), 0);
    EXPECT_EQ(mouse.GetWheel(), -1);
    EXPECT_EQ(mouse.GetWheelTotal(), 6);
    // The factor is applied when the values are read, so it also changes what arrived earlier: -1
    // * 3 is -3 and 6 * 3 is 18.
    mouse.SetWheelFactor(3);
    EXPECT_EQ(mouse.GetWheel(), -3);
    EXPECT_EQ(mouse.GetWheelTotal(), 18);
    // Each observer hears the value held before the message.
    ASSERT_EQ(wheel.seen.size(), 3u);
    // The two updates had cleared the first value before the second message came, hence 0 twice.
    // No update lies between the second and third messages, so the third hears 6.
    EXPECT_EQ(wheel.seen[0].left.x, 0);
    EXPECT_EQ(wheel.seen[1].left.x, 0);
    EXPECT_EQ(wheel.seen[2].left.x, 6);
}

TEST(SdlMouseTest, SpeedAcceptsOneToFour) {
    CSdlMouse mouse(nullptr, false);
    // The starting speed 5 lies outside the range that SetSpeed takes, so once changed it cannot
    // be set back.
    EXPECT_EQ(mouse.GetSpeed(), 5);
    const struct {
        int32_t given;
        int32_t kept;
    } cases[] = {{3, 3}, {5, 3}, {0, 3}, {1, 1}, {4, 4}, {-1, 4}};
    // The cases build on each other and their order matters. A refused value leaves the speed of
    // the case before: 5 and 0 keep 3, and -1 keeps 4.
    for (const auto& c : cases) {
        mouse.SetSpeed(c.given);
        EXPECT_EQ(mouse.GetSpeed(), c.kept) << c.given;
    }
}

TEST(SdlMouseTest, CursorSelection) {
    CSdlMouse mouse(nullptr, false);
    mouse.SetCursor(0);
    mouse.SetCursor(0);  // 0 is always applied again
    EXPECT_EQ(mouse.GetCursorApplyCount(), 2);
    mouse.SetCursor(3);
    mouse.SetCursor(3);  // a repeated non-zero index does nothing
    EXPECT_EQ(mouse.GetCursorApplyCount(), 3);
    EXPECT_EQ(mouse.GetCursor(), 3);
    mouse.SetCursor(16);  // outside the table: ignored
    mouse.SetCursor(-1);
    EXPECT_EQ(mouse.GetCursor(), 3);
    EXPECT_EQ(mouse.GetCursorApplyCount(), 3);
    mouse.SetCursor(15);
    EXPECT_EQ(mouse.GetCursor(), 15);
}

TEST(SdlMouseTest, CursorsThatCannotBeLoadedAreLogged) {
    CSdlMouse mouse(nullptr, false);
    CLogCapture capture;
    // The game names its cursors with backslashes: the log names them as the file system does.
    mouse.LoadCursors({"gfx/cursors/missing.cur", "", "gfx\\cursors\\gone.ani"});
    EXPECT_EQ(capture.Summaries(), (std::vector<std::string>{"3|mouse|Error loading cursor: gfx/cursors/missing.cur\n",
                                                             "3|mouse|Error loading cursor: gfx/cursors/gone.ani\n"}));
    // An index whose picture is missing can still be selected. The empty name at index 1 was
    // skipped without a log line, and the selection is kept all the same.
    mouse.SetCursor(1);
    EXPECT_EQ(mouse.GetCursor(), 1);
}

// A cursor picture that is read whole is no error of its file when the video
// driver cannot show it (here: no video at all); that is said once.
TEST(SdlMouseTest, ACursorReadWholeThatTheDriverCannotShowIsNoFileError) {
    TempDir dir;
    dir.Enter();
    // A bitmap of one pixel, 24 bits, its row padded to 4 bytes.
    std::string bitmap = "BM";
    // Bitmap headers store numbers with the lowest byte first, so the bytes are pushed in that
    // order whatever the host uses.
    auto put32 = [&bitmap](uint32_t v) {
        for (int i = 0; i < 4; ++i) bitmap.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The file size 58 is 54 bytes of headers plus 4 bytes of pixels. Then come a reserved zero,
    // the pixel offset 54, the info header's size 40, and width and height of 1.
    put32(58), put32(0), put32(54), put32(40), put32(1), put32(1);
    // One plane in the low 16 bits and 24 bits per pixel in the high 16 share the first number.
    put32(1 | (24u << 16)), put32(0), put32(4), put32(2835), put32(2835), put32(0), put32(0);
    // The length is given because the last byte is zero; without it the string would end after
    // three bytes and the row would lose its padding.
    bitmap += std::string("\x40\x80\xFF\x00", 4);
    for (const char* name : {"a.cur", "b.ani"}) std::ofstream(name, std::ios::binary) << bitmap;
    CSdlMouse mouse(nullptr, false);
    CLogCapture capture;
    mouse.LoadCursors({"a.cur", "b.ani", "gone.cur"});
    const std::vector<std::string> lines = capture.Summaries();
    // Three names give two lines: the two readable pictures share one message about the driver,
    // and the missing file gets its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("3|mouse|The video driver makes no cursors: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "3|mouse|Error loading cursor: gone.cur\n");
}

TEST(SdlMouseTest, PositionMovementAndClamping) {
    CSdlInputState state;
    CSdlMouse mouse(nullptr, false, state);
    RecordingObserver move;
    mouse.AddObserver(CMouse::OBSERVE_MOVE, &move);
    mouse.SetBounds({800, 600});
    // The stored position is clamped to (800, 0). The upper bound itself is allowed, so a cursor
    // at 800 is not moved again.
    mouse.SetPosition({900, -5});
    state.SetCursor({800, 0});
    EXPECT_FALSE(mouse.Update());  // clamped to (800, 0): no movement
    state.SetCursor({810, 20});
    EXPECT_TRUE(mouse.Update());
    // Movement is measured from the clamped position: (810 - 800, 20 - 0) gives (10, 20).
    EXPECT_EQ(mouse.GetMovement(), (SPoint{10, 20}));
    ASSERT_EQ(move.seen.size(), 1u);
    EXPECT_EQ(move.seen[0].left, (SPoint{810, 20}));
    EXPECT_EQ(mouse.GetPosition(), (SPoint{810, 20}));  // window-relative as the platform reports it
    state.SetCursor({800, 20});
    EXPECT_FALSE(mouse.Update());  // the stored position was clamped to 800
}

// Characters with a place in the code page shrink to one byte; those without one are dropped, not
// replaced by a mark. Broken UTF-8 loses only the bad byte, so the "z" after a stray byte
// survives.
TEST(SdlConversionTest, TextToCodePage1252) {
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9", "\xE9"},                     // e acute
        {"\xE2\x82\xAC", "\x80"},                 // euro sign
        {"\xC5\x93\xE2\x84\xA2", "\x9C\x99"},     // oe, trade mark
        {"\xD0\xB6", ""},                         // Cyrillic zhe: not in the code page
        {"\xF0\x9F\x98\x80x", "x"},               // an emoji is dropped
        {"\xC2\x81", ""},                         // a C1 control
        {"\xC2\xA0", "\xA0"},
        {"\x80z", "z"},                           // a stray continuation byte
        {"\xC3", ""},                             // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCodePage1252(c.utf8), c.expected) << c.utf8;
}

// Left and right modifiers fold into one code, and so do the two Enter keys, but keypad digits (96
// to 105) stay apart from the main row (from 48). SDL's own codes jump between F12 and F13, while
// the results must run on from 123 to 124. A key without a code gives -1.
TEST(SdlConversionTest, VirtualKeys) {
    const struct {
        int32_t sdl;
        int32_t vk;
    } cases[] = {
        {SDLK_a, 65},        {SDLK_z, 90},        {SDLK_0, 48},       {SDLK_RETURN, 13},  {SDLK_KP_ENTER, 13},
        {SDLK_ESCAPE, 27},   {SDLK_TAB, 9},       {SDLK_F1, 112},     {SDLK_F12, 123},    {SDLK_F13, 124},
        {SDLK_F24, 135},     {SDLK_LEFT, 37},     {SDLK_UP, 38},      {SDLK_RIGHT, 39},   {SDLK_DOWN, 40},
        {SDLK_INSERT, 45},   {SDLK_DELETE, 46},   {SDLK_LSHIFT, 16},  {SDLK_RCTRL, 17},   {SDLK_LALT, 18},
        {SDLK_PAUSE, 19},    {SDLK_KP_0, 96},     {SDLK_KP_9, 105},   {SDLK_PAGEUP, 33},  {SDLK_HOME, 36},
        {SDLK_AUDIOPLAY, -1}, {SDLK_UNKNOWN, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << c.sdl;
}

TEST(SdlDevicesTest, TheLinuxSystemMakesTheSdlDevices) {
    CLinuxSystem system;
    // The returned owner lives until the end of this statement, so the raw pointer may be tested
    // here but not kept.
    EXPECT_NE(dynamic_cast<CSdlKeyboard*>(system.CreateKeyboard().get()), nullptr);
    int window = 0;
    EXPECT_NE(dynamic_cast<CSdlMouse*>(system.CreateMouse(&window, true).get()), nullptr);
}

}  // namespace
