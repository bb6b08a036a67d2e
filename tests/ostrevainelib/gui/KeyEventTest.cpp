// Key events, the command-key test that decides what the window passes on,
// key names, and the input record.
#include <gtest/gtest.h>

#include "gui/InputEvent.h"
#include "system/Input.h"

namespace {

// Holds Shift and Control as a test asks, and restores "none held".
class ModifierScope {
public:
    // The lambda captures both flags by value, because it is called after this constructor has
    // returned and its parameters are gone.
    ModifierScope(bool shift, bool control) {
        SetKeyModifierSource([shift, control] { return SKeyModifiers{shift, control}; });
    }
    // This clears the source instead of putting back an earlier one, so scopes must follow one
    // another and not nest: an inner scope would leave the outer one with no modifiers for the
    // rest of its life.
    ~ModifierScope() { SetKeyModifierSource(nullptr); }
};

// One row of the table: the event's key and message, the modifiers held, and the expected answer.
// The message decides how key is read: with 258 it is a character code, with 256 a key code, so 38
// is '&' in one and Up in the other.
struct SCommandCase {
    int32_t key;
    int32_t message;
    bool shift;
    bool control;
    bool command;
};

TEST(KeyEventTest, CommandKeys) {
    const SCommandCase cases[] = {
        {9, 258, false, false, true},     // the Tab character is the one command character
        {13, 258, false, false, false},   // Enter arrives as a character
        {27, 258, false, false, false},   // and so does Escape's character
        {38, 258, false, false, false},   // '&' is not Up
        {13, 256, false, false, false},   // the Enter key-down is not a command key
        {27, 256, false, false, true},
        {9, 256, false, false, true},
        {65, 256, false, false, false},
        {38, 256, false, false, true},
        {40, 256, false, false, true},
        {37, 256, false, false, true},    // Left and Right with any modifiers
        {37, 256, true, false, true},
        {39, 256, false, true, true},
        {39, 256, true, true, true},
        {33, 256, false, false, true},
        {34, 256, false, false, true},
        {35, 256, false, false, true},
        {36, 256, false, false, true},
        {16, 256, false, false, true},
        {17, 256, false, false, true},
        {18, 256, false, false, false},   // Alt is not
        {19, 256, false, false, true},
        {112, 256, false, false, true},
        {135, 256, false, false, true},
        {136, 256, false, false, false},
        {45, 256, false, false, false},   // Insert only with Control or Shift
        {45, 256, false, true, true},
        {45, 256, true, false, true},
        {46, 256, false, false, true},    // Delete only without Shift
        {46, 256, true, false, false},
        {46, 256, false, true, true},
    };
    for (const auto& c : cases) {
        // The event carries no modifiers; IsCommandKey gets them from the source set here. The
        // scope ends with each pass, so no row inherits the keys held by the row before.
        ModifierScope held(c.shift, c.control);
        EXPECT_EQ(IsCommandKey(CKeyEvent(c.key, c.message)), c.command)
            << c.key << "/" << c.message << " shift " << c.shift << " control " << c.control;
    }
}

// The same event answers differently depending on the modifiers held at the moment of the call.
// Each block therefore has its own scope, which ends before the next one begins.
TEST(KeyEventTest, TestsThatReadModifiers) {
    {
        ModifierScope none(false, false);
        EXPECT_TRUE(CKeyEvent(37, 256).IsLeft());
        EXPECT_TRUE(CKeyEvent(37, 258).IsLeft());  // IsLeft does not look at the message
        EXPECT_FALSE(CKeyEvent(37, 256).IsShiftLeft());
        // Key 45 is neither copy nor paste by itself: Control makes it copy and Shift makes it
        // paste, as the blocks below check.
        EXPECT_FALSE(CKeyEvent(45, 256).IsCopy());
        EXPECT_TRUE(CKeyEvent(46, 256).IsDelete());
    }
    {
        ModifierScope shift(true, false);
        EXPECT_FALSE(CKeyEvent(37, 256).IsLeft());
        EXPECT_TRUE(CKeyEvent(37, 256).IsShiftLeft());
        // Unlike IsLeft, the Shift test does look at the message and turns down a character event
        // with the same number.
        EXPECT_FALSE(CKeyEvent(37, 258).IsShiftLeft());
        EXPECT_TRUE(CKeyEvent(39, 256).IsShiftRight());
        EXPECT_TRUE(CKeyEvent(45, 256).IsPaste());
        EXPECT_FALSE(CKeyEvent(46, 256).IsDelete());
    }
    {
        ModifierScope control(false, true);
        EXPECT_FALSE(CKeyEvent(39, 256).IsRight());
        EXPECT_TRUE(CKeyEvent(37, 256).IsControlLeft());
        // The Control test accepts message 258, so the Shift and Control variants are not
        // interchangeable.
        EXPECT_TRUE(CKeyEvent(39, 258).IsControlRight());
        EXPECT_TRUE(CKeyEvent(45, 256).IsCopy());
    }
}

TEST(KeyEventTest, PlainTests) {
    EXPECT_TRUE(CKeyEvent().IsEmpty());
    // Emptiness can't be judged by the key alone: key 0 with a message set counts as an event.
    EXPECT_FALSE(CKeyEvent(0, 256).IsEmpty());
    CKeyEvent event(32, 258);
    EXPECT_TRUE(event.IsSpaceCharacter());
    EXPECT_FALSE(CKeyEvent(32, 256).IsSpaceCharacter());
    EXPECT_EQ(event.GetCharacterText(), " ");
    // A code above 127 becomes one single byte, not a two-byte UTF-8 sequence.
    EXPECT_EQ(CKeyEvent(0xE9, 258).GetCharacterText(), "\xE9");
    // Only character events have text, so the key-down with code 65 gives an empty string and not
    // "A".
    EXPECT_EQ(CKeyEvent(65, 256).GetCharacterText(), "");
    EXPECT_TRUE(event.Equals(CKeyEvent(32, 258)));
    EXPECT_FALSE(event.Equals(CKeyEvent(32, 256)));
    event.Clear();
    EXPECT_TRUE(event.IsEmpty());
    // IsEnd refuses the character message, where 35 is '#', but accepts messages other than 256,
    // such as 260.
    EXPECT_FALSE(CKeyEvent(35, 258).IsEnd());
    EXPECT_TRUE(CKeyEvent(35, 260).IsEnd());
}

// Names must match in whole and in case, so "enter" and "ENTERX" give an empty event. F1 to F8 map
// to 112 up to 112 + 7 = 119, while F0 and F9 are unknown. A name of one character becomes a
// character event with that byte's value; "\xE9" must give 0xE9 and not a negative, sign-extended
// number.
TEST(KeyEventTest, KeyNames) {
    const struct {
        const char* name;
        CKeyEvent event;
    } cases[] = {
        {"RIGHT", {39, 256}},  {"LEFT", {37, 256}},      {"ESCAPE", {27, 256}},    {"SPACE", {32, 258}},
        {"ENTER", {13, 258}},  {"PAGE_UP", {33, 256}},   {"PAGE_DOWN", {34, 256}}, {"F1", {112, 256}},
        {"F8", {119, 256}},    {"F9", {}},               {"F0", {}},               {"A", {65, 258}},
        {"a", {97, 258}},      {"enter", {}},            {"", {}},                 {"\xE9", {0xE9, 258}},
        {"ENTERX", {}},
    };
    CNullKeyboard placeholder;
    EXPECT_TRUE(placeholder.KeyFromName("ENTER").IsEmpty());
    // CNullKeyboard answers even "ENTER" with an empty event, so this local type calls the
    // CKeyboard version by its qualified name to reach the real lookup.
    struct CNamesOnly : CNullKeyboard {
        CKeyEvent KeyFromName(const std::string& name) override { return CKeyboard::KeyFromName(name); }
    } keyboard;
    for (const auto& c : cases) EXPECT_EQ(keyboard.KeyFromName(c.name), c.event) << c.name;
}

TEST(InputEventTest, InitKeyAndMouseResetTheOtherHalf) {
    CNullMouse mouse;
    CInputEvent event;
    event.InitMouse(&mouse, CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_MIDDLE);
    // Marked as handled on purpose, so that the IsHandled check after InitKey proves the flag was
    // reset and not merely never set.
    event.SetHandled();
    EXPECT_EQ(event.GetClass(), 0);
    EXPECT_EQ(event.GetMouse(), &mouse);
    EXPECT_EQ(event.GetKind(), 5);
    EXPECT_EQ(event.GetButton(), 3);
    EXPECT_TRUE(event.GetKeyEvent().IsEmpty());

    // The event is reused without a clear in between: InitKey itself has to drop the mouse
    // pointer, kind and button left from the double click.
    event.InitKey(CKeyEvent(27, 256));
    EXPECT_EQ(event.GetClass(), 1);
    EXPECT_EQ(event.GetMouse(), nullptr);
    EXPECT_EQ(event.GetKind(), 0);
    EXPECT_EQ(event.GetButton(), 0);
    EXPECT_FALSE(event.IsHandled());
    EXPECT_EQ(event.GetKeyEvent(), CKeyEvent(27, 256));

    // Now the opposite direction: a handled key event is turned into a mouse event, which must
    // lose both the key and the handled flag.
    event.SetHandled();
    event.InitMouse(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_WHEEL);
    EXPECT_TRUE(event.GetKeyEvent().IsEmpty());
    EXPECT_FALSE(event.IsHandled());
}

}  // namespace
