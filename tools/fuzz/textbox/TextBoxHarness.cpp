/*
 * Plays a fuzz input as a script against one text box. Six set-up bytes choose the font's widths,
 * the limits and the flags; after them a step takes an operation byte, a value byte and, for some
 * operations, further bytes. CheckPromises compares the box's raw text, its lines and its cursor
 * after each step, and the first failure stops the script. The clipboard string lives through the
 * whole run, so what one step cuts or copies a later one can paste. The key modifiers come from a
 * local variable that the input system reads through a callback.
 */
#include "fuzz/textbox/TextBoxHarness.h"

#include <algorithm>
#include <array>
#include <memory>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"
#include "gui/TextBoxBuffer.h"
#include "system/Input.h"

namespace {

// The most steps of one input, so that an input cannot ask for more work
// than the time limit allows (every step wraps the whole text again).
constexpr size_t kMaxSteps = 160;

// A font measuring each byte by a table the input fills (0 to 15 pixels).
class CTableFont : public CFont {
public:
    // The box needs a font just to measure text, so drawing does nothing and rendering hands back
    // the texture it was given. Text height is the same for every string, and may be 0.
    CTableFont(const std::array<int32_t, 256>& widths, int32_t fontHeight) : m_widths(widths), m_height(fontHeight) {}

    std::unique_ptr<CDeviceTexture> RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture, STextExtent&,
                                                        STextExtent&, std::string_view, int32_t, int32_t, int32_t,
                                                        STextExtent, int32_t, bool, int32_t, bool) override {
        return texture;
    }
    void DrawText(std::string_view, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                  STextExtent&) override {}
    int32_t GetTextHeight(std::string_view) const override { return m_height; }
    int32_t GetTextWidth(std::string_view text) const override {
        int32_t width = 0;
        // The cast matters because char can be signed: a byte from 0x80 up would otherwise index
        // before the table.
        for (char byte : text) width += m_widths[static_cast<uint8_t>(byte)];
        return width;
    }
    int32_t GetFontHeight() const override { return m_height; }
    void SetColor(const CColor&) override {}
    CColor GetColor() const override { return {}; }
    void RestoreColor() override {}
    int32_t GetEmWidth() const override { return GetTextWidth("O"); }

private:
    std::array<int32_t, 256> m_widths;
    int32_t m_height;
};

// Hands out the input from front to back and does not fail at the end: Byte() then gives 0 and
// Bytes() a shorter or empty string. A script may therefore break off in the middle of a step. The
// position stays at or below the size, because both readers move it no further than what is left.
class CReaderOfBytes {
public:
    CReaderOfBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Bytes(size_t count) {
        // The request is cut to what remains, so asking for 63 bytes with 5 left gives those 5 and
        // leaves the reader at the end.
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::string out(reinterpret_cast<const char*>(m_data + m_at), count);
        m_at += count;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What broke, or empty.
std::string CheckPromises(const CTextBox& box, int32_t maxLength) {
    const std::string& raw = box.GetRawText();
    if (static_cast<int32_t>(raw.size()) > maxLength)
        return "the raw text holds " + std::to_string(raw.size()) + " bytes, more than " + std::to_string(maxLength);
    const std::vector<STextLine> lines = box.SplitIntoLines(raw);
    if (lines.empty()) return "no lines";
    std::string unwrapped;
    size_t soft = 0;
    for (const STextLine& line : lines) {
        // Lines break in two ways. A break inside a word adds a line feed the raw text does not
        // have: "Hello" split as "Hel\n" and "lo" counts one soft break, and dropping that feed
        // restores the 5 bytes. A break at a blank turns the blank into the feed, so "aaaa bbbb"
        // as "aaaa\n" and "bbbb" keeps its 9 bytes and counts none.
        if (line.softBreakAdded) {
            if (line.text.empty() || line.text.back() != '\n') return "a soft break without its line feed";
            ++soft;
            unwrapped.append(line.text, 0, line.text.size() - 1);
        } else {
            unwrapped += line.text;
        }
        // A line feed may stand at the end of a line and nowhere else, whether it was typed or
        // came from wrapping.
        const size_t feed = line.text.find('\n');
        if (feed != std::string::npos && feed + 1 != line.text.size()) return "a line feed inside a line";
    }
    const std::string wrapped = box.GetText();
    if (wrapped.size() != raw.size() + soft) return "the wrapped text is not the raw text and its soft breaks";
    if (unwrapped.size() != raw.size()) return "the lines without soft breaks are not as long as the raw text";
    // The one difference allowed is a blank that became a line feed. The reverse, a line feed that
    // became a blank, counts as broken.
    for (size_t i = 0; i < raw.size(); ++i)
        if (unwrapped[i] != raw[i] && !(raw[i] == ' ' && unwrapped[i] == '\n'))
            return "the lines differ from the raw text at " + std::to_string(i);
    const STextCursor cursor = box.GetCursor();
    if (cursor.line < 0 || cursor.column < 0 || static_cast<size_t>(cursor.line) >= lines.size())
        return "the cursor (" + std::to_string(cursor.column) + ", " + std::to_string(cursor.line) +
               ") is outside the " + std::to_string(lines.size()) + " lines";
    // The column has no upper test of its own; turning line and column into a raw index covers it.
    // An index equal to the text's size is fine, as that is the place after the last byte.
    if (box.ToRawIndex(cursor.line, cursor.column) > static_cast<int32_t>(raw.size()))
        return "the cursor stands past the end of the text";
    return {};
}

}  // namespace

std::string FuzzTextBox(const uint8_t* data, size_t size) {
    CReaderOfBytes in(data, size);
    // Set-up: the font's widths from a seed byte, then the limits and flags.
    std::array<int32_t, 256> widths{};
    const uint8_t widthSeed = in.Byte();
    // Since 7 is odd, 16 bytes in a row get 16 different widths, so over the table each width from
    // 0 to 15 falls to exactly 16 bytes. Some glyphs thus take no room whatever the seed. With
    // seed 5, 'a' (97) gives 684 % 16 = 12 pixels.
    for (int32_t i = 0; i < 256; ++i) widths[static_cast<size_t>(i)] = ((i * 7 + widthSeed) ^ (widthSeed >> 3)) % 16;
    const uint8_t flags = in.Byte();
    static constexpr int32_t kFontHeights[4] = {0, 8, 16, 40};
    CTableFont font(widths, kFontHeights[flags & 3]);
    std::string clipboard;
    // The box is given the addresses of the clipboard and the font, so both are declared before it
    // and destroyed after it.
    CTextBox box(&clipboard, &font);
    const int32_t maxLength = in.Byte();
    // Gives -1 to 4, so limits below one line are tried as well.
    const int32_t maxLines = static_cast<int32_t>(in.Byte() % 6) - 1;
    const int32_t maxWidth = in.Byte() * 2;
    const int32_t maxHeight = in.Byte();
    box.SetMaxSize(maxWidth, maxHeight);
    box.SetMaxLength(maxLength);
    box.SetMaxLines(maxLines);
    box.SetSingleLine((flags & 4) != 0);
    box.SetHeightUnlimited((flags & 8) == 0);
    box.SetInsertMode((flags & 16) == 0);
    box.SetEnterAddsNewLine((flags & 32) != 0);
    box.SetFreeLength((flags & 64) == 0);
    if (flags & 128) box.AddBlockedCharacter('"');
    // With the free length off, the box's own fixed length caps the text too, and the smaller of
    // the two limits is what CheckPromises has to hold it to.
    const int32_t limit = (flags & 64) == 0 ? maxLength : std::min(maxLength, CTextBox::kFixedLength);

    SKeyModifiers held;
    // The callback refers to the local "held", so it must be removed before the function ends.
    // That is why a failure leaves the loop through its condition and does not return from inside
    // it.
    SetKeyModifierSource([&held] { return held; });
    std::string failure;
    // A step uses up at least one byte of the input that is left, so the loop also ends on its own
    // for short inputs.
    for (size_t step = 0; step < kMaxSteps && !in.AtEnd() && failure.empty(); ++step) {
        const uint8_t op = in.Byte();
        const uint8_t value = in.Byte();
        switch (op % 12) {
            case 0:
            case 1:
                box.HandleKey(CKeyEvent(value, CKeyEvent::kCharacter));
                break;
            case 2:
            case 3:
                // The modifiers are spare bits of the operation byte, which must still leave 2 or
                // 3 after "% 12": 26 holds Shift, 38 Control and 50 both. They are cleared after
                // the key, so the next step starts with none held.
                held = {(op & 16) != 0, (op & 32) != 0};
                box.HandleKey(CKeyEvent(value, CKeyEvent::kKeyDown));
                held = {};
                break;
            case 4:
                clipboard = in.Bytes(value % 64);
                box.Paste();
                break;
            case 5:
                box.SetText(in.Bytes(value % 64));
                break;
            case 6:
                box.AddText(in.Bytes(value % 32));
                break;
            case 7: {
                // Owners place the cursor on the lines.
                const int32_t lines = box.GetLastLineIndex() + 1;
                // Line and column are brought into range first, as this call is tried with valid
                // places. The "+ 1" admits the column behind the last character and keeps the
                // modulo from dividing by zero on an empty line.
                const int32_t line = value % lines;
                box.SetCursor(in.Byte() % (box.GetLine(line).size() + 1), line);
                break;
            }
            case 8:
                // The value goes in as it is, 0 to 255, so it often points past the end of the
                // text; the check after the step then demands a cursor within it.
                box.SetCursorToRawIndex(value);
                break;
            case 9:
                switch (value % 6) {
                    case 0: box.Cut(); break;
                    case 1: box.Copy(); break;
                    case 2: box.SelectToStart(); break;
                    case 3: box.DeleteSelection(); break;
                    case 4: box.DeleteBackward(); break;
                    default: box.DeleteForward(); break;
                }
                break;
            case 10:
                switch (value % 10) {
                    case 0: box.MoveLeft(); break;
                    case 1: box.MoveRight(); break;
                    case 2: box.MoveUp(); break;
                    case 3: box.MoveDown(); break;
                    case 4: box.MoveToLineEnd(); break;
                    case 5: box.MoveToLineStart(); break;
                    case 6: box.MoveToEnd(); break;
                    case 7: box.MoveToStart(); break;
                    case 8: box.MoveWordLeft(); break;
                    default: box.MoveWordRight(); break;
                }
                break;
            default:
                // These results are thrown away: the calls are there to show that asking does not
                // crash, with line and column numbers that may not exist.
                box.GetCursorPosition();
                box.GetLastLines(value % 4);
                box.GetLines(value % 3, value % 7);
                box.GetCharAt(value % 9, value % 3);
                box.GetContentSize();
                box.GetScrollOffset();
                break;
        }
        failure = CheckPromises(box, limit);
    }
    SetKeyModifierSource(nullptr);
    return failure;
}

std::vector<std::pair<std::string, std::string>> MakeTextBoxSeeds() {
    // Set-up bytes: width seed, flags, max length, max lines, width / 2, height.
    auto typed = [](const std::string& text) {
        std::string out;
        // The zero byte needs its explicit length, since a plain "\x00" literal would give an
        // empty string. Typing "Hi" becomes the bytes 00 48 00 69, which are two steps of
        // operation 0.
        for (char c : text) out += std::string("\x00", 1) + c;
        return out;
    };
    // Keys: op 2 plain, 26 with Shift, 38 with Control.
    const std::string home("\x02\x24", 2), end("\x02\x23", 2), shiftLeft("\x1a\x25", 2), copy("\x26\x2d", 2),
        paste("\x1a\x2d", 2), backspace("\x00\x08", 2), escape("\x00\x1b", 2);
    return {
        {"edit-box-keys",
         std::string("\x05\x00\xfa\x00\x64\x20", 6) + typed("Hello world") + home + typed("x") + escape + end +
             backspace + shiftLeft + shiftLeft + copy + home + paste},
        {"narrow-wrap", std::string("\x10\x09\xff\x02\x01\x10", 6) + std::string("\x05\x20", 2) +
                            "aaaa bbbb cccc dddd eeee ffff gggg hhhh\nii jj" + std::string("\x0a\x08\x0a\x02", 4)},
        {"paste-limit", std::string("\x03\x20\x08\x00\x50\x40", 6) + std::string("\x04\x0c", 2) + "abc\x1b" "def\nghi" +
                            std::string("\x0b\x05\x09\x00", 4)},
    };
}
