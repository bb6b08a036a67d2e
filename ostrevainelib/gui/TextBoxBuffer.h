#pragma once
// The editable text buffer behind every edit box, chat line and console
// line, and the word-wrapping tool of screens and fonts: one raw text,
// wrapped into lines no wider than maxWidth in a font, a cursor as (column,
// line) in those wrapped lines, a selection with a fixed end (the anchor) and
// the GUI's shared clipboard text. It draws nothing; its owner shows it.
//
// Nothing but the raw text, the cursor, the anchor, the selection and the
// cursor's pixel position is kept: every query wraps the whole text again.
// Columns count the bytes of a wrapped line without its line feed; a break
// that replaced a blank keeps that blank's place in the raw text, a break the
// wrap added (soft) has none.
//
// Observers hear OnTextChanged after every insertion (even one the length
// limit refused, but not a lone blocked character) and every backspace, and
// OnEnter when Enter is typed with no selection. Delete sends nothing.
//
// Keys (HandleKey): Home and End (key events) end the handling; the other
// tests run one after the other on the same event. Characters (message 258)
// are text: 8 is backspace, 13 Enter; other codes below 32 are never typed
// (an Escape or a Tab typed into a name would spoil it) and pastes leave them
// out too, but for the line feeds of a box whose Enter adds one. Only key
// events (message 256) move and edit: Delete, Up, Down, Left, Right, with
// Control by words, with Shift extending the selection; Control+Insert
// copies, Shift+Insert pastes. Control and Shift are read live.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/TextWrap.h"
#include "gui/Observers.h"

class CFont;
class CKeyEvent;

// A position in the wrapped lines.
struct STextCursor {
    int32_t column = 0;
    int32_t line = 0;
    bool operator==(const STextCursor&) const = default;
};

// Two numbers in pixels: a size, an offset, a point.
struct STextBoxExtent {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const STextBoxExtent&) const = default;
};

// The text box's own fixed format: 16 pixels a line and a byte; what the
// scrolling sizes are computed with.
class CFixedTextFormat {
public:
    virtual ~CFixedTextFormat() = default;
    virtual std::string GetName() const { return "Mock GUI Fixed 16x16 Default Format"; }
    virtual int32_t GetLineHeight() const { return 16; }
    virtual int32_t GetTextWidth(std::string_view text) const { return 16 * static_cast<int32_t>(text.size()); }
};

class CTextBox : public CObservable<CTextBufferObserver> {
public:
    static constexpr int32_t kDefaultMaxLength = 1000000;
    // The most bytes a box without free length keeps.
    static constexpr int32_t kFixedLength = 16;

    // Both may be null: without a clipboard copying and pasting do nothing;
    // without a font every text measures 0 (nothing wraps but line feeds).
    CTextBox(std::string* clipboard, const CFont* font);
    virtual ~CTextBox() = default;

    // Flags and limits.
    int32_t GetLineCount() const { return m_lineCount; }
    // The cursor line's length as the last append, backspace or Delete left it.
    int32_t GetLineLength() const { return m_lineLength; }
    bool IsInsertMode() const { return m_insertMode; }
    bool IsFreeLength() const { return m_freeLength; }
    bool IsHeightUnlimited() const { return m_heightUnlimited; }
    bool IsSingleLine() const { return m_singleLine; }
    void SetInsertMode(bool on) { m_insertMode = on; }
    // Cleared: the text keeps at most kFixedLength bytes.
    void SetFreeLength(bool on) { m_freeLength = on; }
    // Cleared: insertions are undone byte by byte until the text fits the
    // maximum height and line count.
    void SetHeightUnlimited(bool on) { m_heightUnlimited = on; }
    void SetSingleLine(bool on) { m_singleLine = on; }
    void SetEnterAddsNewLine(bool on) { m_enterAddsNewLine = on; }
    // -1: no limit; 0 limits nothing either (no text would fit).
    void SetMaxLines(int32_t lines) { m_maxLines = lines; }
    // A text of this many bytes takes no more; an insertion takes what fits.
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    void AddBlockedCharacter(char byte) { m_blockedCharacters.push_back(byte); }

    // The wrapping width and the height limit (16 bits each).
    STextBoxExtent GetMaxSize() const { return {m_maxWidth, m_maxHeight}; }
    void SetMaxSize(int32_t width, int32_t height);
    // Width in the low half.
    void SetMaxSizePacked(uint32_t size);
    const CFixedTextFormat& GetFormat() const { return m_format; }
    // The font the text is measured in (null: every text measures 0).
    const CFont* GetFont() const { return m_font; }
    // For scrolling owners, in the box's own 16-pixel format.
    STextBoxExtent GetContentSize() const;
    STextBoxExtent GetScrollOffset() const;

    // The text.
    // Empties the text, puts the cursor at (0, 0) and adds the text.
    void SetText(std::string_view text);
    // Inserts at the cursor (see the .cpp for the cases), applies the limits
    // and tells the observers.
    void AddText(std::string_view text);
    const std::string& GetRawText() const { return m_text; }
    // The wrapped text: the lines joined.
    std::string GetText() const;
    std::vector<STextLine> SplitIntoLines(std::string_view text) const;
    // The last n lines joined (all when there are fewer).
    std::string GetLastLines(int32_t count) const;
    // Lines first to end - 1 joined (an end past the lines stops there).
    std::string GetLines(int32_t first, int32_t end) const;
    // The n-th wrapped line without its line feed; empty past the last.
    std::string GetLine(int32_t line) const;
    // The number of line feeds of the wrapped text.
    int32_t GetLastLineIndex() const;
    // The raw byte at a wrapped position; 0 outside the text.
    char GetCharAt(int32_t column, int32_t line) const;

    // Positions.
    STextCursor GetCursor() const { return m_cursor; }
    // Stores the cursor, nothing else.
    void SetCursor(int32_t column, int32_t line) { m_cursor = {column, line}; }
    // The raw index of a wrapped position: 0 for a line past the last.
    int32_t ToRawIndex(int32_t line, int32_t column) const;
    // The cursor where the first i bytes, wrapped on their own, end.
    void SetCursorToRawIndex(int32_t index);
    // The cursor in pixels: its line times the font height, the width to it
    // plus 3; kept until the cursor moves.
    STextBoxExtent GetCursorPosition();

    // Keys. False only for a typed character the box refuses (a control
    // character other than backspace and Enter, or a code that is no byte).
    bool HandleKey(const CKeyEvent& event);

    // Moves; each empties the selection text.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveToLineEnd();
    void MoveToLineStart();
    void MoveToEnd();
    void MoveToStart();
    void MoveWordLeft();
    void MoveWordRight();

    // Selection and clipboard.
    void SelectLeft();
    void SelectRight();
    void SelectToStart();
    bool IsSelecting() const { return m_selecting; }
    const std::string& GetSelection() const { return m_selection; }
    STextCursor GetAnchor() const { return m_anchor; }
    void Copy();
    void Cut();
    void Paste();
    // A byte that typing refuses is left out of a paste as well.
    virtual bool RefusesPastedByte(char /*byte*/) const { return false; }
    void DeleteSelection();

    // Backspace (tells the observers) and Delete (tells nobody).
    void DeleteBackward();
    void DeleteForward();

private:
    std::vector<STextLine> Lines() const { return SplitIntoLines(m_text); }
    static int32_t LengthOf(const STextLine& line);
    // The length of a line without its line feed; 0 past the last.
    int32_t LineLength(int32_t line) const;
    int32_t ClampedRawIndex(const STextCursor& at) const;
    int32_t EffectiveMaxLength() const;
    // Puts text at a raw index as the insert mode says, within the length
    // limit; the number of its bytes placed.
    int32_t PlaceText(int32_t index, std::string_view text);
    // Removes the bytes between two raw indexes (either order); the first.
    int32_t RemoveRange(int32_t a, int32_t b);
    void UpdateSelection();
    // A cursor whose line or place a removal took away goes to the raw index.
    void KeepCursorInText(int32_t index);
    // The backspace; true when a byte or a selection was removed.
    bool RemoveBackward();
    void NotifyTextChanged();
    void NotifyEnter();

    bool m_enterAddsNewLine = false;
    bool m_freeLength = true;
    bool m_heightUnlimited = true;
    bool m_singleLine = false;
    int32_t m_maxLines = -1;
    int32_t m_maxLength = kDefaultMaxLength;
    std::string m_text;
    int32_t m_preferredColumn = 0;
    STextCursor m_cursor;
    CFixedTextFormat m_format;
    int32_t m_lineCount = 1;
    int32_t m_lineLength = 0;
    int32_t m_maxWidth = 256;
    int32_t m_maxHeight = 64;
    bool m_insertMode = true;
    std::string m_selection;
    bool m_selecting = false;
    STextCursor m_anchor;
    std::string* m_clipboard;
    const CFont* m_font;
    STextBoxExtent m_cachedCursorPosition;
    STextCursor m_cachedCursor;
    // Nothing is cached before the first call (a cursor at (0, 0) would
    // otherwise find a position never computed).
    bool m_cursorPositionCached = false;
    std::vector<char> m_blockedCharacters;
};
