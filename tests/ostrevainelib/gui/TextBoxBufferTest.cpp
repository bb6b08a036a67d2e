// The text box buffer with a font of 8-pixel glyphs: wrapping, insertion
// and its limits, positions, the keys, selection, clipboard and deletion,
// and the events its observers hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/TextBoxBuffer.h"
#include "ostrevainelib/graphics/FixedWidthFont.h"
#include "system/Input.h"

namespace {

constexpr int32_t kHome = 36, kEnd = 35, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46;

CKeyEvent Key(int32_t code) { return CKeyEvent(code, CKeyEvent::kKeyDown); }
CKeyEvent Char(int32_t code) { return CKeyEvent(code, CKeyEvent::kCharacter); }

// Writes "changed <raw text>" and "enter" as the box tells.
class CEventLog : public CTextBufferObserver {
public:
    explicit CEventLog(const CTextBox& box) : m_box(box) {}
    void OnTextEvent() override { events.push_back("first"); }
    void OnTextChanged() override { events.push_back("changed " + m_box.GetRawText()); }
    void OnEnter() override { events.push_back("enter"); }

    std::vector<std::string> events;

private:
    const CTextBox& m_box;
};

class TextBoxTest : public ::testing::Test {
protected:
    TextBoxTest() {
        box.SetMaxSize(200, 64);
        box.AddObserver(&log);
        SetKeyModifierSource([this] { return SKeyModifiers{shift, control}; });
    }
    ~TextBoxTest() override { SetKeyModifierSource(nullptr); }

    void Type(const std::string& text) {
        for (char c : text) box.HandleKey(Char(static_cast<unsigned char>(c)));
    }
    void Press(int32_t code, bool withShift = false, bool withControl = false) {
        shift = withShift;
        control = withControl;
        box.HandleKey(Key(code));
        shift = control = false;
    }
    std::vector<std::string>& Events() { return log.events; }

    bool shift = false;
    bool control = false;
    std::string clipboard;
    CFixedWidthFont font;
    CTextBox box{&clipboard, &font};
    CEventLog log{box};
};

const STextCursor At(int32_t column, int32_t line) { return {column, line}; }

// ---------------------------------------------------------------------------
// Wrapping and insertion

TEST_F(TextBoxTest, ATextThatFitsIsOneLineWithTheCursorAtItsEnd) {
    box.SetText("hello world");
    EXPECT_EQ(box.GetText(), "hello world");
    EXPECT_EQ(box.GetLineCount(), 1);
    EXPECT_EQ(box.GetCursor(), At(11, 0));
    EXPECT_EQ(box.GetLineLength(), 11);
    EXPECT_EQ(Events(), std::vector<std::string>{"changed hello world"});
}

struct SWrapCase {
    const char* name;
    const char* text;
    const char* wrapped;
    int32_t lineCount;
};

class TextBoxWrapCases : public TextBoxTest, public ::testing::WithParamInterface<SWrapCase> {};

TEST_P(TextBoxWrapCases, WrapsAndCountsLines) {
    const SWrapCase& c = GetParam();
    box.SetText(c.text);
    EXPECT_EQ(box.GetRawText(), c.text);
    EXPECT_EQ(box.GetText(), c.wrapped);
    EXPECT_EQ(box.GetLineCount(), c.lineCount);
    EXPECT_EQ(box.GetLastLineIndex(), c.lineCount - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Bullets, TextBoxWrapCases,
    ::testing::Values(
        // The second word would pass 200: the blank becomes the line feed,
        // both texts as long.
        SWrapCase{"BlankBecomesTheLineFeed", "aaaaaaaaaaaaaaaaaaaa bbbbbbbbbb", "aaaaaaaaaaaaaaaaaaaa\nbbbbbbbbbb", 2},
        // A word wider than the box is cut with a line feed of its own: one
        // byte longer.
        SWrapCase{"WideWordOneByteLonger", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaa\naaaaaa", 2},
        SWrapCase{"TypedLineFeedStartsALine", "ab\ncd", "ab\ncd", 2},
        SWrapCase{"TrailingLineFeedMakesAnEmptyLine", "ab\n", "ab\n", 2}),
    [](const ::testing::TestParamInfo<SWrapCase>& info) { return std::string(info.param.name); });

TEST_F(TextBoxTest, ASingleLineBoxBreaksOnlyAtTypedLineFeeds) {
    box.SetSingleLine(true);
    box.SetText("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb");
    EXPECT_EQ(box.GetText(), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb");
    EXPECT_EQ(box.GetLineCount(), 1);
    box.AddText("\n");
    EXPECT_EQ(box.GetLineCount(), 2);
    EXPECT_EQ(box.GetCursor().line, 0);  // appending keeps a single-line box's cursor on line 0
}

TEST_F(TextBoxTest, InsertsAtTheEndAtTheFrontAndInTheMiddle) {
    box.SetText("cd");
    box.SetCursor(0, 0);
    box.AddText("ab");
    EXPECT_EQ(box.GetRawText(), "abcd");
    EXPECT_EQ(box.GetCursor(), At(2, 0));
    box.SetCursor(3, 0);
    box.AddText("xy");
    EXPECT_EQ(box.GetRawText(), "abcxyd");
    EXPECT_EQ(box.GetCursor(), At(5, 0));
    box.MoveToEnd();
    box.AddText("!");
    EXPECT_EQ(box.GetRawText(), "abcxyd!");
    EXPECT_EQ(box.GetCursor(), At(7, 0));
    EXPECT_EQ(Events().size(), 4u);
}

TEST_F(TextBoxTest, OverwriteModeReplacesFromTheCursorAndAddsPastTheEnd) {
    box.SetText("abcd");
    box.SetInsertMode(false);
    box.SetCursor(2, 0);
    box.AddText("XYZ");
    EXPECT_EQ(box.GetRawText(), "abXYZ");
    EXPECT_EQ(box.GetCursor(), At(5, 0));
}

TEST_F(TextBoxTest, InsertionAcrossAWrapPutsTheCursorOnTheNextLine) {
    box.SetText(std::string(24, 'a'));
    box.AddText("bb");
    EXPECT_EQ(box.GetText(), std::string(24, 'a') + "\nbb");
    EXPECT_EQ(box.GetCursor(), At(2, 1));
}

TEST_F(TextBoxTest, AFullBoxRefusesTypingButStillNotifies) {
    box.SetMaxLength(3);
    box.SetText("abc");
    Events().clear();
    Type("d");
    EXPECT_EQ(box.GetRawText(), "abc");
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    EXPECT_EQ(Events(), std::vector<std::string>{"changed abc"});
}

// A paste once took a 250-byte name far past its limit: what fits goes in.
TEST_F(TextBoxTest, AnInsertionPastTheLengthLimitInsertsWhatFits) {
    box.SetMaxLength(5);
    box.SetText("abc");
    clipboard = "defgh";
    Press(kInsert, true);
    EXPECT_EQ(box.GetRawText(), "abcde");
    EXPECT_EQ(box.GetCursor(), At(5, 0));
    box.SetText("abcdefgh");
    EXPECT_EQ(box.GetRawText(), "abcde");
    // Overwriting counts only the bytes that pass the end.
    box.SetText("abc");
    box.SetInsertMode(false);
    box.SetCursor(1, 0);
    box.AddText("WXYZ");
    EXPECT_EQ(box.GetRawText(), "aWXYZ");
}

TEST_F(TextBoxTest, WithoutFreeLengthTheTextKeepsSixteenBytes) {
    box.SetFreeLength(false);
    box.SetText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(box.GetRawText(), "abcdefghijklmnop");
}

TEST_F(TextBoxTest, ABlockedCharacterAloneIsIgnoredButPastedWithOthers) {
    box.AddBlockedCharacter('"');
    box.SetText("ab");
    Events().clear();
    Type("\"");
    EXPECT_EQ(box.GetRawText(), "ab");
    EXPECT_TRUE(Events().empty());
    clipboard = "x\"y";
    box.Paste();
    EXPECT_EQ(box.GetRawText(), "abx\"y");
}

// ---------------------------------------------------------------------------
// Height and line limits

TEST_F(TextBoxTest, OneLineAllowedTakesATypedLineFeedBackWithTwoEvents) {
    box.SetText("abc");
    box.SetHeightUnlimited(false);
    box.SetMaxLines(1);
    Events().clear();
    box.AddText("\n");
    EXPECT_EQ(box.GetRawText(), "abc");
    EXPECT_EQ(box.GetLineCount(), 1);
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    // The removal's event, then the insertion's.
    EXPECT_EQ(Events(), (std::vector<std::string>{"changed abc", "changed abc"}));
}

TEST_F(TextBoxTest, AFontHeightOfZeroLeavesOnlyTheLineLimit) {
    box.SetHeightUnlimited(false);
    box.SetText("a\nb\nc\nd\ne\nf");
    EXPECT_EQ(box.GetLineCount(), 6);
    box.SetMaxLines(3);
    box.SetText("a\nb\nc\nd\ne\nf");
    EXPECT_EQ(box.GetRawText(), "a\nb\nc");
}

TEST(TextBoxHeightTest, TheHeightHoldsMaxHeightOverTheFontHeightPlusOneLines) {
    CFixedWidthFont font(16);
    CTextBox box(nullptr, &font);
    box.SetMaxSize(200, 24);  // 1.5 font heights: two lines
    box.SetHeightUnlimited(false);
    box.SetText("a\nb\nc");
    EXPECT_EQ(box.GetRawText(), "a\nb");
    EXPECT_EQ(box.GetLineCount(), 2);
}

// The undo loop once ran for ever when a backspace could remove nothing or
// when no line at all was allowed.
TEST_F(TextBoxTest, TheUndoLoopEndsWhenNothingCanBeRemoved) {
    box.SetText("a\nb");
    box.SetHeightUnlimited(false);
    box.SetMaxLines(1);
    box.SetCursor(0, 0);
    box.AddText("");
    EXPECT_EQ(box.GetRawText(), "a\nb");
}

TEST_F(TextBoxTest, ALineLimitOfZeroLimitsNothing) {
    box.SetHeightUnlimited(false);
    box.SetMaxLines(0);
    box.SetText("a\nb");
    EXPECT_EQ(box.GetRawText(), "a\nb");
}

// ---------------------------------------------------------------------------
// Positions

TEST_F(TextBoxTest, RawIndexesSkipSoftBreaksOnly) {
    // Line 0 cut softly after 24 bytes, line 1 broken at a blank.
    const std::string bs(16, 'b');
    box.SetText(std::string(30, 'a') + " " + bs + " cc");
    ASSERT_EQ(box.GetText(), std::string(24, 'a') + "\naaaaaa " + bs + "\ncc");
    EXPECT_EQ(box.ToRawIndex(0, 5), 5);
    EXPECT_EQ(box.ToRawIndex(1, 0), 24);
    EXPECT_EQ(box.ToRawIndex(2, 1), 49);
    EXPECT_EQ(box.GetCharAt(1, 2), 'c');
    EXPECT_EQ(box.ToRawIndex(3, 0), 0);  // past the last line
    box.SetCursorToRawIndex(26);
    EXPECT_EQ(box.GetCursor(), At(2, 1));
    // The first i bytes wrap on their own: the blank's place is column 23.
    box.SetCursorToRawIndex(47);
    EXPECT_EQ(box.GetCursor(), At(23, 1));
    EXPECT_EQ(box.GetLine(1), "aaaaaa " + bs);
    EXPECT_EQ(box.GetLine(3), "");
    EXPECT_EQ(box.GetLastLines(2), "aaaaaa " + bs + "\ncc");
    EXPECT_EQ(box.GetLines(0, 1), std::string(24, 'a') + "\n");
}

TEST_F(TextBoxTest, TheCursorPositionIsTheWidthToItPlusThreeAndIsCached) {
    CFixedWidthFont tall(16);
    CTextBox box2(&clipboard, &tall);
    EXPECT_EQ(box2.GetCursorPosition(), (STextBoxExtent{3, 0}));
    box2.SetText("ab\ncde");
    EXPECT_EQ(box2.GetCursorPosition(), (STextBoxExtent{27, 16}));
    box2.SetCursor(1, 0);
    EXPECT_EQ(box2.GetCursorPosition(), (STextBoxExtent{11, 0}));
    // A column past the line measures the whole line.
    box2.SetCursor(9, 0);
    EXPECT_EQ(box2.GetCursorPosition(), (STextBoxExtent{19, 0}));
    // Kept while the cursor stays, whatever the text does.
    box2.SetCursor(1, 0);
    box2.GetCursorPosition();
    box2.SetText("abcdef");
    box2.SetCursor(1, 0);
    EXPECT_EQ(box2.GetCursorPosition(), (STextBoxExtent{11, 0}));
}

TEST_F(TextBoxTest, ScrollSizesUseTheSixteenPixelFormat) {
    box.SetText("a\nb\nc");
    EXPECT_EQ(box.GetContentSize(), (STextBoxExtent{200, 64}));
    box.SetText("a\nb\nc\nd\ne");
    EXPECT_EQ(box.GetContentSize(), (STextBoxExtent{200, 80}));
    EXPECT_EQ(box.GetScrollOffset(), (STextBoxExtent{0, 16}));
    box.SetSingleLine(true);
    box.SetText("abcd");
    EXPECT_EQ(box.GetContentSize(), (STextBoxExtent{64, 64}));
    EXPECT_EQ(box.GetScrollOffset(), (STextBoxExtent{-192, 64}));
    box.SetMaxSizePacked(0x00280050u);
    EXPECT_EQ(box.GetMaxSize(), (STextBoxExtent{80, 40}));
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(TextBoxTest, HomeThenTypingInsertsAtTheFrontAndEndGoesBack) {
    Type("abc");
    Press(kHome);
    Type("x");
    EXPECT_EQ(box.GetRawText(), "xabc");
    EXPECT_EQ(box.GetCursor(), At(1, 0));
    Press(kEnd);
    EXPECT_EQ(box.GetCursor(), At(4, 0));
}

// Characters share codes with keys: "." is Delete's, "%" Left's, "&" Up's,
// "#" Home's. Typed, they are only text.
TEST_F(TextBoxTest, CharactersWithTheCodesOfKeysAreOnlyText) {
    Type("ab");
    for (const char* typed : {".", "%", "&", "(", "#", "$", "-"}) {
        const STextCursor before = box.GetCursor();
        Type(typed);
        EXPECT_EQ(box.GetCursor(), At(before.column + 1, 0)) << typed;
    }
    EXPECT_EQ(box.GetRawText(), "ab.%&(#$-");
}

TEST_F(TextBoxTest, LeftAndRightCrossLineBreaks) {
    box.SetText("abc\ndef");
    box.SetCursor(0, 1);
    Press(kLeft);
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    Press(kRight);
    EXPECT_EQ(box.GetCursor(), At(0, 1));
    box.MoveToEnd();
    Press(kRight);  // nothing past the end
    EXPECT_EQ(box.GetCursor(), At(3, 1));
    box.MoveToStart();
    Press(kLeft);
    EXPECT_EQ(box.GetCursor(), At(0, 0));
}

TEST_F(TextBoxTest, UpAndDownKeepTheColumnWhereTheLinesAllowIt) {
    box.SetText("abcdef\nab\nabcdefgh");
    box.SetCursor(5, 0);
    Press(kDown);
    EXPECT_EQ(box.GetCursor(), At(2, 1));
    Press(kDown);
    EXPECT_EQ(box.GetCursor(), At(2, 2));
    Press(kDown);  // the last line
    EXPECT_EQ(box.GetCursor(), At(2, 2));
    // Up to a shorter line takes its length.
    Press(kUp);
    EXPECT_EQ(box.GetCursor(), At(2, 1));
    // After End the cursor stays at the ends of the lines below.
    box.SetCursor(0, 0);
    box.MoveToLineEnd();
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(box.GetCursor(), At(8, 2));
}

TEST_F(TextBoxTest, ControlLeftAndRightMoveByWords) {
    box.SetText("abc def");
    box.MoveToStart();
    Press(kRight, false, true);
    EXPECT_EQ(box.GetCursor(), At(4, 0));
    Press(kLeft, false, true);
    EXPECT_EQ(box.GetCursor(), At(0, 0));
    // "!" separates too, and a "!" just before the cursor is one step.
    box.SetText("ab!cd ef");
    Press(kLeft, false, true);
    EXPECT_EQ(box.GetCursor(), At(6, 0));
    Press(kLeft, false, true);
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    Press(kLeft, false, true);
    EXPECT_EQ(box.GetCursor(), At(2, 0));
    Press(kRight, false, true);
    EXPECT_EQ(box.GetCursor(), At(3, 0));
}

TEST_F(TextBoxTest, ControlLeftAndRightCrossLines) {
    box.SetText("abc\ndef");
    box.SetCursor(2, 1);
    Press(kLeft, false, true);  // the line starts after a line feed
    EXPECT_EQ(box.GetCursor(), At(0, 1));
    Press(kLeft, false, true);
    EXPECT_EQ(box.GetCursor(), At(0, 0));
    Press(kRight, false, true);  // no separator: the next line's start
    EXPECT_EQ(box.GetCursor(), At(0, 1));
    Press(kRight, false, true);
    EXPECT_EQ(box.GetCursor(), At(3, 1));
    Press(kRight, false, true);  // at the end: nothing
    EXPECT_EQ(box.GetCursor(), At(3, 1));
}

TEST_F(TextBoxTest, ShiftLeftSelectsAndBackspaceRemovesTheSelection) {
    box.SetText("abcde");
    Press(kLeft, true);
    Press(kLeft, true);
    EXPECT_TRUE(box.IsSelecting());
    EXPECT_EQ(box.GetSelection(), "de");
    Press(kInsert, false, true);
    EXPECT_EQ(clipboard, "de");
    Type("\b");
    EXPECT_EQ(box.GetRawText(), "abc");
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    EXPECT_FALSE(box.IsSelecting());
}

TEST_F(TextBoxTest, ShiftRightFromTheStartThenBackspaceKeepsTheRest) {
    box.SetText("abcde");
    box.MoveToStart();
    Press(kRight, true);
    Press(kRight, true);
    EXPECT_EQ(box.GetSelection(), "ab");
    Events().clear();
    Type("\b");  // with a selection text backspace deletes forward: no event
    EXPECT_EQ(box.GetRawText(), "cde");
    EXPECT_EQ(box.GetCursor(), At(0, 0));
    EXPECT_TRUE(Events().empty());
}

TEST_F(TextBoxTest, ControlShiftLeftMovesAWordAndSelects) {
    box.SetText("abc def");
    Press(kLeft, true, true);
    // A word left (to 4), then one more byte selected.
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    EXPECT_TRUE(box.IsSelecting());
    EXPECT_EQ(box.GetAnchor(), At(4, 0));
    EXPECT_EQ(box.GetSelection(), " ");
}

TEST_F(TextBoxTest, EnterActsOnlyWithoutASelection) {
    box.SetText("abcde");
    Press(kLeft, true);
    Events().clear();
    Type("\r");
    EXPECT_TRUE(Events().empty());
    box.MoveToEnd();
    Type("\r");
    EXPECT_EQ(Events(), std::vector<std::string>{"enter"});
    EXPECT_EQ(box.GetRawText(), "abcde");
    box.SetEnterAddsNewLine(true);
    Events().clear();
    Type("\r");
    EXPECT_EQ(Events(), (std::vector<std::string>{"changed abcde\n", "enter"}));
}

TEST_F(TextBoxTest, DeleteAtTheEndAndBackspaceAtTheStart) {
    box.SetText("ab");
    Events().clear();
    Press(kDelete);
    EXPECT_EQ(box.GetRawText(), "ab");
    box.MoveToStart();
    Type("\b");
    EXPECT_EQ(box.GetRawText(), "ab");
    EXPECT_EQ(Events(), std::vector<std::string>{"changed ab"});  // backspace notifies even so
    Press(kDelete);
    EXPECT_EQ(box.GetRawText(), "b");
    EXPECT_EQ(Events().size(), 1u);  // Delete tells nobody
    // Shift+Delete is no Delete.
    Press(kDelete, true);
    EXPECT_EQ(box.GetRawText(), "b");
}

TEST_F(TextBoxTest, BackspaceJoinsLines) {
    box.SetText("abc\ndef");
    Type("\b");
    EXPECT_EQ(box.GetRawText(), "abc\nde");
    EXPECT_EQ(box.GetCursor(), At(2, 1));
    box.SetText("abc\n");
    Type("\b");
    EXPECT_EQ(box.GetRawText(), "abc");
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    EXPECT_EQ(box.GetLineCount(), 1);
}

TEST_F(TextBoxTest, AnEmptyPasteSendsOneEventAndChangesNothing) {
    box.SetText("ab");
    Events().clear();
    Press(kInsert, true);
    EXPECT_EQ(box.GetRawText(), "ab");
    EXPECT_EQ(Events(), std::vector<std::string>{"changed ab"});
}

TEST_F(TextBoxTest, CutTakesTheSelectionToTheClipboard) {
    box.SetText("abcde");
    box.SetCursor(1, 0);
    box.SelectRight();
    box.SelectRight();
    box.Cut();
    EXPECT_EQ(clipboard, "bc");
    EXPECT_EQ(box.GetRawText(), "ade");
    EXPECT_EQ(box.GetCursor(), At(1, 0));
    box.SelectToStart();
    EXPECT_EQ(box.GetSelection(), "a");
}

// Escape arrived as a character and went into names; a line feed in a
// province or save name reads back malformed. Control codes are never typed
// and never pasted (line feeds only where Enter adds them).
class TextBoxRefusedCharacters : public TextBoxTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(TextBoxRefusedCharacters, AreNotTyped) {
    box.SetText("ab");
    Events().clear();
    EXPECT_FALSE(box.HandleKey(Char(GetParam())));
    EXPECT_EQ(box.GetRawText(), "ab");
    EXPECT_EQ(box.GetCursor(), At(2, 0));
    EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, TextBoxRefusedCharacters, ::testing::Values(0, 1, 9, 10, 27, 31, 256, 0x2019, -5));

TEST_F(TextBoxTest, PastesLeaveControlBytesOut) {
    clipboard = std::string("a\x1b" "b\nc\td\r\x08" "e", 10);
    box.Paste();
    EXPECT_EQ(box.GetRawText(), "abcde");
    box.SetText("");
    box.SetEnterAddsNewLine(true);
    box.Paste();
    EXPECT_EQ(box.GetRawText(), "ab\ncde");
    // Bytes past 127 are text (code page 1252).
    clipboard = "\xC4\xF6";
    box.Paste();
    EXPECT_EQ(box.GetRawText(), "ab\ncde\xC4\xF6");
}

// A Delete that takes a wrap away once left the cursor on a line that no
// longer existed, and the next byte typed went to the front.
TEST_F(TextBoxTest, DeleteThatUndoesAWrapKeepsTheCursorInTheLines) {
    box.SetText(std::string(25, 'a'));
    ASSERT_EQ(box.GetLineCount(), 2);
    box.SetCursor(0, 1);
    Press(kDelete);
    EXPECT_EQ(box.GetText(), std::string(24, 'a'));
    EXPECT_EQ(box.GetCursor(), At(24, 0));
    Type("b");
    EXPECT_EQ(box.GetRawText(), std::string(24, 'a') + "b");
}

// Removing a selection leaves the cursor where it was, unless its place is
// gone with the bytes: then it stands where they were.
TEST_F(TextBoxTest, DeleteSelectionKeepsTheCursorWithinTheText) {
    box.SetText("abcde");
    box.SetCursor(1, 0);
    box.SelectRight();
    box.SelectRight();
    box.DeleteSelection();
    EXPECT_EQ(box.GetRawText(), "ade");
    EXPECT_EQ(box.GetCursor(), At(3, 0));
    box.SetText("abc\ndef");
    box.SetCursor(1, 0);
    box.SelectRight();
    box.SelectRight();
    box.SelectRight();
    box.SelectRight();
    box.SelectRight();
    ASSERT_EQ(box.GetCursor(), At(2, 1));
    box.DeleteSelection();
    EXPECT_EQ(box.GetRawText(), "af");
    EXPECT_EQ(box.GetCursor(), At(1, 0));
    Type("x");
    EXPECT_EQ(box.GetRawText(), "axf");
}

TEST_F(TextBoxTest, WithoutClipboardOrFontNothingBreaks) {
    CTextBox bare(nullptr, nullptr);
    bare.SetMaxSize(10, 64);
    bare.SetText("aaaa bbbb\ncc");
    EXPECT_EQ(bare.GetText(), "aaaa bbbb\ncc");
    bare.SelectLeft();
    bare.Copy();
    bare.Paste();
    EXPECT_EQ(bare.GetRawText(), "aaaa bbbb\ncc");
    EXPECT_EQ(bare.GetCursorPosition(), (STextBoxExtent{3, 0}));
}

}  // namespace
