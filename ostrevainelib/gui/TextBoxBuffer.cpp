/*
 * Edits one string through wrapped (column, line) positions. An edit turns the cursor into an
 * index into m_text, changes the bytes there, then places or checks the cursor against the newly
 * wrapped text. HandleKey sends typed characters to AddText and the deletions, and key presses to
 * the moves, selections and clipboard methods. The moves clear the selection, so the Select
 * methods save the anchor before moving and rebuild the selected text afterwards. Lines are
 * recomputed on every query, so a position taken before an edit may point at another byte after
 * it.
 */
#include "gui/TextBoxBuffer.h"

#include <algorithm>

#include "graphics/BitmapFont.h"
#include "system/Input.h"

namespace {

constexpr char kLineFeed = '\n';

// These are Windows virtual-key codes, and several equal printable characters: 36 is also '$', 37
// '%', 40 '(' and 46 '.'. HandleKey must therefore test the message kind before it compares with
// them, or typing '$' would act as Home.
enum EKeyCode : int32_t {
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_INSERT = 45,
    KEY_DELETE = 46,
};

// Word moves stop after a blank or an exclamation mark. A tab is no separator here; only
// MoveWordLeft accepts one, as the byte before a line start.
bool IsWordSeparator(char byte) { return byte == ' ' || byte == '!'; }

int32_t Size(std::string_view text) { return static_cast<int32_t>(text.size()); }

int32_t CountLineFeeds(std::string_view text) {
    return static_cast<int32_t>(std::count(text.begin(), text.end(), kLineFeed));
}

// A first at or past the end gives an empty string, so callers need not check the range against
// the number of lines.
std::string JoinRange(const std::vector<STextLine>& lines, size_t first, size_t end) {
    std::string joined;
    for (size_t i = first; i < end && i < lines.size(); ++i) joined += lines[i].text;
    return joined;
}

}  // namespace

CTextBox::CTextBox(std::string* clipboard, const CFont* font) : m_clipboard(clipboard), m_font(font) {}

void CTextBox::SetMaxSize(int32_t width, int32_t height) {
    // Only the low 16 bits survive: 65537 becomes 1 and -1 becomes 65535.
    m_maxWidth = width & 0xFFFF;
    m_maxHeight = height & 0xFFFF;
}

void CTextBox::SetMaxSizePacked(uint32_t size) {
    m_maxWidth = static_cast<int32_t>(size & 0xFFFFu);
    m_maxHeight = static_cast<int32_t>(size >> 16);
}

STextBoxExtent CTextBox::GetContentSize() const {
    const int32_t line = m_format.GetLineHeight();
    if (m_singleLine) return {m_format.GetTextWidth(m_text), 64};
    const int32_t last = GetLastLineIndex();
    // Three lines or fewer report the fixed 64 pixels. The formula takes over at four lines with
    // the same value, 16 * 4 = 64, and a fifth line gives 80.
    if (last <= 2) return {m_maxWidth, 64};
    return {m_maxWidth, line * (last + 1)};
}

STextBoxExtent CTextBox::GetScrollOffset() const {
    if (m_singleLine) return {m_format.GetTextWidth(m_text) - 256, 64};
    if (GetLastLineIndex() <= 3) return {0, 0};
    return {0, m_format.GetLineHeight() * (m_cursor.line - 3)};
}

// ---------------------------------------------------------------------------
// The text and its lines

std::vector<STextLine> CTextBox::SplitIntoLines(std::string_view text) const {
    return ::SplitIntoLines(text, m_font, m_maxWidth, m_singleLine);
}

std::string CTextBox::GetText() const { return JoinLines(Lines()); }

std::string CTextBox::GetLastLines(int32_t count) const {
    const std::vector<STextLine> lines = Lines();
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge number
    // and return the whole text.
    const size_t n = static_cast<size_t>(std::max(count, 0));
    return JoinRange(lines, lines.size() > n ? lines.size() - n : 0, lines.size());
}

std::string CTextBox::GetLines(int32_t first, int32_t end) const {
    if (first < 0) first = 0;
    // After first is raised to 0, this also catches a negative end, which the cast to size_t below
    // would turn into a huge one.
    if (end <= first) return {};
    return JoinRange(Lines(), static_cast<size_t>(first), static_cast<size_t>(end));
}

std::string CTextBox::GetLine(int32_t line) const {
    const std::vector<STextLine> lines = Lines();
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return {};
    const std::string& text = lines[static_cast<size_t>(line)].text;
    return text.substr(0, static_cast<size_t>(LengthOf(lines[static_cast<size_t>(line)])));
}

// Counting feeds instead of lines makes a text that ends in a line feed have an empty last line:
// "ab" plus a feed gives index 1. LineLength answers 0 for that line whether or not the split
// holds an entry for it.
int32_t CTextBox::GetLastLineIndex() const { return CountLineFeeds(GetText()); }

int32_t CTextBox::LengthOf(const STextLine& line) {
    const int32_t size = Size(line.text);
    // Only one closing line feed is left out, so a line made of nothing but its feed has length 0.
    return size > 0 && line.text.back() == kLineFeed ? size - 1 : size;
}

int32_t CTextBox::LineLength(int32_t line) const {
    const std::vector<STextLine> lines = Lines();
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return 0;
    return LengthOf(lines[static_cast<size_t>(line)]);
}

char CTextBox::GetCharAt(int32_t column, int32_t line) const {
    const int32_t index = ToRawIndex(line, column);
    return index >= 0 && index < Size(m_text) ? m_text[static_cast<size_t>(index)] : 0;
}

// ---------------------------------------------------------------------------
// Positions

int32_t CTextBox::ToRawIndex(int32_t line, int32_t column) const {
    const std::vector<STextLine> lines = Lines();
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return 0;
    int32_t index = 0;
    for (int32_t i = 0; i < line; ++i) {
        const STextLine& before = lines[static_cast<size_t>(i)];
        index += Size(before.text) - (before.softBreakAdded ? 1 : 0);
    }
    return index + column;
}

// A cursor set by hand may stand past its line or the text: its raw index is
// kept within the text wherever bytes are read or changed.
int32_t CTextBox::ClampedRawIndex(const STextCursor& at) const {
    return std::clamp(ToRawIndex(at.line, at.column), 0, Size(m_text));
}

void CTextBox::SetCursorToRawIndex(int32_t index) {
    index = std::clamp(index, 0, Size(m_text));
    const std::string wrapped = JoinLines(SplitIntoLines(std::string_view(m_text).substr(0, static_cast<size_t>(index))));
    const size_t lastFeed = wrapped.rfind(kLineFeed);
    m_cursor.line = CountLineFeeds(wrapped);
    m_cursor.column = Size(wrapped) - (lastFeed == std::string::npos ? 0 : static_cast<int32_t>(lastFeed) + 1);
}

STextBoxExtent CTextBox::GetCursorPosition() {
    if (m_cursorPositionCached && m_cursor == m_cachedCursor) return m_cachedCursorPosition;
    const std::string line = GetLine(m_cursor.line);
    // The column may have been set by hand. Without the clamp a negative one would become a huge
    // length and measure the whole line.
    const std::string_view toCursor =
        std::string_view(line).substr(0, static_cast<size_t>(std::clamp(m_cursor.column, 0, Size(line))));
    const int32_t fontHeight = m_font ? m_font->GetFontHeight() : 0;
    const int32_t width = m_font ? m_font->GetTextWidth(toCursor) : 0;
    m_cachedCursorPosition = {width + 3, m_cursor.line * fontHeight};
    m_cachedCursor = m_cursor;
    m_cursorPositionCached = true;
    return m_cachedCursorPosition;
}

// ---------------------------------------------------------------------------
// Insertion

int32_t CTextBox::EffectiveMaxLength() const {
    // Without free length the smaller limit wins: a maximum of 1000000 becomes 16, while a maximum
    // of 10 stays 10.
    return m_freeLength ? m_maxLength : std::min(m_maxLength, kFixedLength);
}

int32_t CTextBox::PlaceText(int32_t index, std::string_view text) {
    const int32_t limit = EffectiveMaxLength();
    const int32_t size = Size(m_text);
    // A full text takes nothing, even in overwrite mode. Past this test the limit is above the
    // size, so the room computed below is at least 1 and its cast cannot go wrong.
    if (size >= limit) return 0;
    index = std::clamp(index, 0, size);
    // What fits: inserted bytes all lengthen the text, overwriting ones only
    // those that pass its end.
    const int32_t room = m_insertMode ? limit - size : limit - index;
    const std::string_view placed = text.substr(0, static_cast<size_t>(std::min(Size(text), room)));
    if (m_insertMode) {
        m_text.insert(static_cast<size_t>(index), placed);
    } else {
        // Overwriting past the end replaces only the bytes that exist; the rest of the placed text
        // is appended by the same call.
        const size_t replaced = std::min(placed.size(), m_text.size() - static_cast<size_t>(index));
        m_text.replace(static_cast<size_t>(index), replaced, placed);
    }
    return Size(placed);
}

void CTextBox::SetText(std::string_view text) {
    m_text.clear();
    // With the text empty and the cursor at (0, 0), AddText takes its append branch. A lone
    // blocked character leaves the box empty and sends no notification.
    m_cursor = {0, 0};
    AddText(text);
}

void CTextBox::AddText(std::string_view text) {
    // The block list holds only for one-byte texts, as typing sends them; a longer text is not
    // searched for blocked characters.
    if (text.size() == 1 &&
        std::find(m_blockedCharacters.begin(), m_blockedCharacters.end(), text[0]) != m_blockedCharacters.end())
        return;
    const int32_t lastLine = GetLastLineIndex();
    // The end of the text is tested before (0, 0) because an empty text meets both conditions and
    // belongs to the append case, which also sets m_lineLength.
    if (m_cursor.line == lastLine && m_cursor.column == LineLength(lastLine)) {
        const int32_t index = ClampedRawIndex(m_cursor);
        const int32_t added = PlaceText(index, text);
        SetCursorToRawIndex(index + added);
        if (m_singleLine) m_cursor.line = 0;
        m_lineLength = LineLength(m_cursor.line);
    } else if (m_cursor == STextCursor{0, 0}) {
        m_cursor.column = PlaceText(0, text);
    } else {
        const int32_t index = ClampedRawIndex(m_cursor);
        SetCursorToRawIndex(index + PlaceText(index, text));
    }
    // The height check below reads this count, and RemoveBackward refreshes it after each byte it
    // takes, so the loop sees the current number of lines.
    m_lineCount = GetLastLineIndex() + 1;

    // The line limit is tested inside this block too, so m_maxLines has an effect only when the
    // height is limited and m_maxHeight is above 0.
    if (!m_heightUnlimited && m_maxHeight > 0) {
        // The newest bytes go again until the text fits. The loop ends when a
        // backspace removes nothing; a line limit of 0 would take every byte
        // and limits nothing.
        const int32_t fontHeight = m_font ? m_font->GetFontHeight() : 0;
        auto tooHigh = [&] {
            // A font height of 0 makes the lines the box holds unlimited.
            if (fontHeight != 0 &&
                static_cast<float>(m_maxHeight) / static_cast<float>(fontHeight) < static_cast<float>(m_lineCount - 1))
                return true;
            return m_maxLines > 0 && m_lineCount > m_maxLines;
        };
        // RemoveBackward notifies the observers itself, so one trimmed insertion can send
        // OnTextChanged several times before the final call below.
        while (tooHigh())
            if (!RemoveBackward()) break;
    }
    NotifyTextChanged();
}

// ---------------------------------------------------------------------------
// Moves

void CTextBox::MoveLeft() {
    if (m_cursor.column > 0) {
        --m_cursor.column;
    } else if (m_cursor.line > 0) {
        MoveUp();
        MoveToLineEnd();
    }
    // Set after the moves above, because MoveToLineEnd leaves -1 here, which would make a later
    // MoveDown jump to line ends.
    m_preferredColumn = m_cursor.column;
    m_selection.clear();
    m_selecting = false;
}

void CTextBox::MoveRight() {
    const int32_t lastLine = GetLastLineIndex();
    const bool atEnd = m_cursor.line >= lastLine && m_cursor.column >= LineLength(lastLine);
    // The step is made in raw bytes and mapped back, so crossing a line feed or a wrapped blank
    // needs no case of its own.
    if (!atEnd) SetCursorToRawIndex(ClampedRawIndex(m_cursor) + 1);
    m_preferredColumn = m_cursor.column;
    m_selection.clear();
    m_selecting = false;
}

void CTextBox::MoveUp() {
    if (m_cursor.line > 0) {
        const int32_t above = LineLength(m_cursor.line - 1);
        if (above < LineLength(m_cursor.line)) m_cursor.column = above;
        --m_cursor.line;
    }
    m_selection.clear();
}

void CTextBox::MoveDown() {
    if (m_cursor.line < GetLastLineIndex()) {
        const int32_t below = LineLength(m_cursor.line + 1);
        if (below < LineLength(m_cursor.line) || below < m_cursor.column) m_cursor.column = below;
        ++m_cursor.line;
        // MoveToLineEnd leaves -1, and that value is the only one ever tested. It keeps a cursor
        // placed at a line's end on the line ends while it goes down, until MoveLeft or MoveRight
        // stores a real column.
        if (m_preferredColumn == -1) MoveToLineEnd();
    }
    m_selection.clear();
}

void CTextBox::MoveToLineEnd() {
    m_cursor.column = LineLength(m_cursor.line);
    m_preferredColumn = -1;
    m_selection.clear();
}

void CTextBox::MoveToLineStart() {
    m_cursor.column = 0;
    m_selection.clear();
}

void CTextBox::MoveToEnd() {
    m_cursor.line = GetLastLineIndex();
    MoveToLineEnd();
}

void CTextBox::MoveToStart() {
    m_cursor = {0, 0};
    m_selection.clear();
}

void CTextBox::MoveWordLeft() {
    m_selection.clear();
    // Each pass either settles or goes to the end of the line above.
    for (;;) {
        if (m_cursor.column <= 0) {
            if (m_cursor.line <= 0) return;
            --m_cursor.line;
            m_cursor.column = LineLength(m_cursor.line);
            continue;
        }
        const int32_t index = ClampedRawIndex(m_cursor);
        // An exclamation mark just before the cursor is a stop of its own, so the cursor steps
        // over that single byte.
        if (index > 0 && m_text[static_cast<size_t>(index - 1)] == '!') {
            --m_cursor.column;
            return;
        }
        const std::string line = GetLine(m_cursor.line);
        // The search starts two bytes before the cursor, so a blank directly before it is skipped:
        // from column 8 of "one two " it still reaches column 4. Position 0 is left out; the code
        // below decides about the line's start.
        for (int32_t p = std::min(m_cursor.column - 1, Size(line)) - 1; p > 0; --p) {
            if (IsWordSeparator(line[static_cast<size_t>(p)])) {
                m_cursor.column = p + 1;
                return;
            }
        }
        if (m_cursor.line == 0) {
            m_cursor = {0, 0};
            return;
        }
        // The raw byte before the line tells whether a word begins here. A feed, tab, blank or '!'
        // means it does and column 0 is the answer; another byte means a soft break split the
        // word, so the search goes on from the end of the line above.
        const int32_t lineStart = ToRawIndex(m_cursor.line, 0);
        const char before = lineStart > 0 && lineStart <= Size(m_text) ? m_text[static_cast<size_t>(lineStart - 1)] : 0;
        if (before == kLineFeed || before == '\t' || IsWordSeparator(before)) {
            m_cursor.column = 0;
            return;
        }
        --m_cursor.line;
        m_cursor.column = LineLength(m_cursor.line);
    }
}

void CTextBox::MoveWordRight() {
    m_selection.clear();
    const int32_t lastLine = GetLastLineIndex();
    if (m_cursor.line > lastLine || (m_cursor.line == lastLine && m_cursor.column >= LineLength(lastLine))) return;
    const std::string line = GetLine(m_cursor.line);
    const int32_t length = Size(line);
    int32_t next = length;
    // The cursor lands just past the first separator: from column 0 of "one two" the blank at 3
    // gives 4.
    for (int32_t p = std::max(m_cursor.column, 0); p < length; ++p) {
        if (IsWordSeparator(line[static_cast<size_t>(p)])) {
            next = p + 1;
            break;
        }
    }
    // Reached when no separator was found or when it is the line's last byte. Both mean the line
    // is used up, so the cursor goes to the next line's start, or to the end on the last line.
    if (next == length) {
        if (m_cursor.line == lastLine)
            m_cursor.column = next;
        else
            m_cursor = {0, m_cursor.line + 1};
        return;
    }
    const int32_t target = ToRawIndex(m_cursor.line, m_cursor.column) + next - m_cursor.column;
    if (target > Size(m_text)) return;
    SetCursorToRawIndex(target);
    m_preferredColumn = m_cursor.column;
}

// ---------------------------------------------------------------------------
// Selection and clipboard

void CTextBox::UpdateSelection() {
    // The anchor may stand before or after the cursor, so the smaller index is the start and the
    // distance is the length. Both are clamped, since substr throws for a start past the text.
    const int32_t a = ClampedRawIndex(m_anchor);
    const int32_t b = ClampedRawIndex(m_cursor);
    m_selection = m_text.substr(static_cast<size_t>(std::min(a, b)), static_cast<size_t>(std::abs(a - b)));
}

void CTextBox::SelectLeft() {
    // The anchor is set only when a selection begins, so repeated steps extend from the same fixed
    // end. The order matters: MoveLeft clears both the selection text and m_selecting, so they are
    // restored after it.
    if (!m_selecting) m_anchor = m_cursor;
    MoveLeft();
    UpdateSelection();
    m_selecting = true;
}

void CTextBox::SelectRight() {
    if (!m_selecting) m_anchor = m_cursor;
    MoveRight();
    UpdateSelection();
    m_selecting = true;
}

void CTextBox::SelectToStart() {
    if (!m_selecting) m_anchor = m_cursor;
    MoveToStart();
    UpdateSelection();
    m_selecting = true;
}

int32_t CTextBox::RemoveRange(int32_t a, int32_t b) {
    const int32_t first = std::clamp(std::min(a, b), 0, Size(m_text));
    const int32_t last = std::clamp(std::max(a, b), 0, Size(m_text));
    m_text.erase(static_cast<size_t>(first), static_cast<size_t>(last - first));
    return first;
}

void CTextBox::DeleteSelection() {
    if (m_selecting) {
        const int32_t first = RemoveRange(ClampedRawIndex(m_anchor), ClampedRawIndex(m_cursor));
        // The cursor stays, unless the removal took its place away: it then
        // stands where the bytes were (typing would otherwise go to the front).
        KeepCursorInText(first);
    }
    m_selection.clear();
    m_selecting = false;
}

void CTextBox::Copy() {
    // The clipboard takes the selection as it is, so copying with nothing selected empties it.
    if (m_clipboard) *m_clipboard = m_selection;
}

void CTextBox::Cut() {
    if (m_selecting) {
        if (m_clipboard) *m_clipboard = m_selection;
        // Both indexes are computed before the bytes go, because the positions refer to the old
        // wrapping. Cutting from raw index 2 to 5 in "abcdef" leaves "abf" with the cursor at 2.
        SetCursorToRawIndex(RemoveRange(ClampedRawIndex(m_anchor), ClampedRawIndex(m_cursor)));
    }
    m_selection.clear();
    m_selecting = false;
}

void CTextBox::Paste() {
    // Cleared before AddText, since its trimming uses RemoveBackward, which would otherwise remove
    // the range from the anchor to the cursor instead of single bytes.
    m_selecting = false;
    std::string pasted;
    if (m_clipboard) {
        // Control bytes would spoil names and lines; a box whose Enter adds
        // line feeds takes pasted ones too.
        for (char byte : *m_clipboard)
            if ((static_cast<unsigned char>(byte) >= 32 || (byte == kLineFeed && m_enterAddsNewLine)) &&
                !RefusesPastedByte(byte))
                pasted += byte;
    }
    AddText(pasted);
}

// ---------------------------------------------------------------------------
// Deletion

bool CTextBox::RemoveBackward() {
    bool removed = false;
    int32_t removedAt = 0;
    if (m_selecting) {
        const int32_t a = ClampedRawIndex(m_anchor);
        const int32_t b = ClampedRawIndex(m_cursor);
        removed = a != b;
        removedAt = RemoveRange(a, b);
        m_selection.clear();
        m_selecting = false;
        SetCursorToRawIndex(removedAt);
    } else if (m_cursor != STextCursor{0, 0}) {
        const int32_t index = ClampedRawIndex(m_cursor);
        if (index > 0) {
            removedAt = index - 1;
            m_text.erase(static_cast<size_t>(removedAt), 1);
            removed = true;
        }
        MoveLeft();
    }
    // MoveToEnd needs the new count: joining two lines can leave the cursor on a line that no
    // longer exists.
    m_lineCount = GetLastLineIndex() + 1;
    if (m_cursor.line >= m_lineCount) MoveToEnd();
    // A step left on a line the removal wrapped anew can stand past the text.
    if (removed) KeepCursorInText(removedAt);
    m_selection.clear();
    NotifyTextChanged();
    return removed;
}

void CTextBox::DeleteBackward() { RemoveBackward(); }

void CTextBox::DeleteForward() {
    // Taken before the removal, while both positions still fit the old wrapping; it is where the
    // cursor goes if its own place disappears.
    int32_t removedAt = ClampedRawIndex(m_cursor);
    if (m_selecting) {
        removedAt = std::min(ClampedRawIndex(m_anchor), removedAt);
        // Worked out before DeleteSelection, which may move the cursor. With the anchor first the
        // cursor stood behind the removed bytes and goes back to the anchor; otherwise it already
        // stood at their front.
        const bool anchorFirst =
            m_anchor.line < m_cursor.line || (m_anchor.line == m_cursor.line && m_anchor.column < m_cursor.column);
        DeleteSelection();
        if (anchorFirst) m_cursor = m_anchor;
    } else if (removedAt < Size(m_text)) {
        m_text.erase(static_cast<size_t>(removedAt), 1);
    }
    m_selection.clear();
    // A removal can undo a wrap before the cursor and take its line away:
    // the cursor then stands where the bytes were.
    m_lineCount = GetLastLineIndex() + 1;
    KeepCursorInText(removedAt);
}

void CTextBox::KeepCursorInText(int32_t index) {
    // A cursor still inside the text stays where it is; only a missing line or a raw index past
    // the end sends it to the given index.
    if (m_cursor.line > GetLastLineIndex() || ToRawIndex(m_cursor.line, m_cursor.column) > Size(m_text))
        SetCursorToRawIndex(index);
}

// ---------------------------------------------------------------------------
// Keys

bool CTextBox::HandleKey(const CKeyEvent& event) {
    const int32_t key = event.GetKey();
    const bool keyDown = event.GetMessage() == CKeyEvent::kKeyDown;
    if (keyDown && key == KEY_HOME) {
        m_cursor.column = 0;
        return true;
    }
    if (keyDown && key == KEY_END) {
        m_cursor.column = LineLength(m_cursor.line);
        return true;
    }
    if (event.GetMessage() == CKeyEvent::kCharacter) {
        if (key == KEY_BACKSPACE) {
            if (!m_selection.empty())
                DeleteForward();
            else
                DeleteBackward();
            m_lineLength = LineLength(m_cursor.line);
        } else if (key == KEY_ENTER) {
            if (m_selection.empty()) {
                // The line feed goes in before OnEnter is sent, so observers find it in the text
                // if the limits let it stay.
                if (m_enterAddsNewLine) AddText(std::string(1, kLineFeed));
                NotifyEnter();
            }
        } else if (key < 32 || key > 255) {
            // Escape, Tab and the other control codes are no text, and a code
            // past a byte has no place in it.
            return false;
        } else {
            AddText(std::string(1, static_cast<char>(key)));
        }
    }
    // Messages other than a key press end here and count as handled, so the tests below never see
    // a character code.
    if (!keyDown) return true;
    const SKeyModifiers held = GetKeyModifiers();
    if (key == KEY_DELETE && !held.shift) {
        DeleteForward();
        m_lineLength = LineLength(m_cursor.line);
    }
    if (key == KEY_DOWN) MoveDown();
    if (key == KEY_UP) MoveUp();
    // Plain arrows exclude Control and Shift because the tests below run on the same event;
    // otherwise Shift+Left would move once here and again in SelectLeft.
    if (key == KEY_RIGHT && !held.control && !held.shift) MoveRight();
    if (key == KEY_LEFT && !held.control && !held.shift) MoveLeft();
    if (key == KEY_LEFT && held.control) MoveWordLeft();
    if (key == KEY_RIGHT && held.control) MoveWordRight();
    if (key == KEY_LEFT && held.shift) SelectLeft();
    if (key == KEY_RIGHT && held.shift) SelectRight();
    if (key == KEY_INSERT && held.control) Copy();
    if (key == KEY_INSERT && held.shift) Paste();
    return true;
}

void CTextBox::NotifyTextChanged() {
    NotifyObservers([](CTextBufferObserver* observer) { observer->OnTextChanged(); });
}

void CTextBox::NotifyEnter() {
    NotifyObservers([](CTextBufferObserver* observer) { observer->OnEnter(); });
}
