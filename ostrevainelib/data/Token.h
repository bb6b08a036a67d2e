#pragma once
// A token of the data-file language (its type and a text of at most 255
// characters), the built-in token ids, and the process-wide token registry:
// the fixed keyword table, the dictionary from names to ids (built once,
// letters compared without regard to case) and the table from ids to texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/FixedPoint.h"

// Built-in token ids. Id 11 is not among them: it is the keyword "id".
constexpr int32_t TOKEN_NONE = 0;            // no token yet; also "no such name"
constexpr int32_t TOKEN_EQUALS = 1;          // "="
constexpr int32_t TOKEN_QUOTE = 2;           // used inside the text lexer only
constexpr int32_t TOKEN_OPEN_BRACE = 3;      // "{"
constexpr int32_t TOKEN_CLOSE_BRACE = 4;     // "}"
constexpr int32_t TOKEN_OPEN_PAREN = 5;      // "("
constexpr int32_t TOKEN_CLOSE_PAREN = 6;     // ")"
constexpr int32_t TOKEN_COMMA = 8;           // ","
constexpr int32_t TOKEN_COMMENT = 9;         // used inside the text lexer only
constexpr int32_t TOKEN_INT = 12;            // integer, and every word starting with a digit or '-'
constexpr int32_t TOKEN_FLOAT = 13;          // decimal number (float or fixed point)
constexpr int32_t TOKEN_BOOL = 14;           // yes or no
constexpr int32_t TOKEN_STRING = 15;         // string
constexpr int32_t TOKEN_LINE_BREAK = 16;     // "\n"
constexpr int32_t TOKEN_INDENT = 17;         // four spaces
constexpr int32_t TOKEN_SPACE = 18;          // " "
constexpr int32_t TOKEN_END_OF_FILE = 19;    // end of the input
constexpr int32_t TOKEN_UINT = 20;           // unsigned 32-bit; both lexers deliver it as TOKEN_INT

// The fixed keyword table: "id" is 11, the others run from 21 to 1,316
// (tools/keywords/generate.py checks the count against the list).
constexpr int32_t KEYWORD_COUNT = 1297;
constexpr int32_t FIRST_KEYWORD_RUN_ID = 21;
constexpr int32_t LAST_KEYWORD_ID = 1316;
constexpr int32_t FIRST_ADDED_TOKEN_ID = 1317;

// The text of one id below FIRST_ADDED_TOKEN_ID (a built-in text or a fixed
// keyword, at most 33 characters), zero-terminated.
struct STokenTextSlot {
    static constexpr size_t SIZE = 44;
    char text[SIZE];
    int32_t length;
};

class CToken {
public:
    static constexpr int32_t MAX_TEXT = 255;

    CToken() { m_text[0] = '\0'; }
    CToken(int32_t type, std::string_view text) { Set(type, text); }
    CToken(const CToken& other) { CopyFrom(other); }
    CToken& operator=(const CToken& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    // Type and text; every text is cut to its first 255 characters.
    void Set(int32_t type, std::string_view text) {
        m_type = type;
        SetText(text);
    }
    void SetType(int32_t type) { m_type = type; }
    void SetText(std::string_view text) {
        const size_t length = text.size() < static_cast<size_t>(MAX_TEXT) ? text.size() : MAX_TEXT;
        if (length) std::memmove(m_text, text.data(), length);
        m_text[length] = '\0';
        m_length = static_cast<int32_t>(length);
        m_textAt = m_text;
        m_numberKind = NUMBER_NONE;
    }
    // Type and text of a built-in or fixed keyword id: the text stays in its
    // slot, which lives as long as the program.
    void SetFixed(int32_t type, const STokenTextSlot& slot) {
        m_type = type;
        m_textAt = slot.text;
        m_length = slot.length;
        m_numberKind = NUMBER_NONE;
    }
    // Type and text of another token, without the unused rest of its buffer.
    void CopyFrom(const CToken& other) {
        m_type = other.m_type;
        m_length = other.m_length;
        m_number = other.m_number;
        m_numberKind = other.m_numberKind;
        if (other.m_textAt != other.m_text) {
            // A fixed text, or a number whose text is not written yet.
            m_textAt = other.m_textAt;
            return;
        }
        m_textAt = m_text;
        // Most texts are short: one fixed-size copy of two vector words.
        if (m_length < SHORT_TEXT) {
            std::memcpy(m_text, other.m_text, SHORT_TEXT);
        } else {
            std::memcpy(m_text, other.m_text, static_cast<size_t>(m_length) + 1);
        }
    }
    void Clear() { Set(TOKEN_NONE, {}); }

    // Typed setters: each sets the type and writes the value's text.
    void SetUInt(uint32_t value);            // TOKEN_UINT, "%u"
    void SetInt(int32_t value);              // TOKEN_INT, "%d"
    void SetFloat(float value);              // TOKEN_FLOAT, "%f" (1.500000)
    void SetBool(bool value);                // TOKEN_BOOL, "yes" or "no"
    void SetString(const std::string& text); // TOKEN_STRING
    void SetString(const char* text);        // TOKEN_STRING
    void SetFixedPoint(CFixedPoint value);   // TOKEN_FLOAT, thousandths as "%d.%03d" (-0.500, 1.500)

    int32_t GetType() const { return m_type; }
    bool IsType(int32_t type) const { return m_type == type; }
    // Zero-terminated; a text taken from binary data may hold zero bytes
    // before its end, which GetString and GetView keep.
    const char* GetText() const {
        if (!m_textAt) WriteNumberText();
        return m_textAt;
    }
    int32_t GetLength() const {
        if (!m_textAt) WriteNumberText();
        return m_length;
    }
    std::string_view GetView() const { return {GetText(), static_cast<size_t>(m_length)}; }
    std::string GetString() const { return std::string(GetView()); }

    // Conversions of the text (none of them changes the type). All use the
    // "C" notation whatever the process locale.
    int32_t GetInt() const;   // decimal, 0 without a number, saturated to 32 bits
    int64_t GetLong() const;  // decimal, 0 without a number, saturated to 64 bits
    float GetFloat() const;   // converted to a double, returned as a float

    // Scanners in the manner of sscanf; false when no number was found.
    bool ScanInt(int32_t& out) const;       // "%i": sign, 0x hexadecimal, leading-0 octal, decimal
    bool ScanUInt(uint32_t& out) const;     // "%u": a leading minus gives the two's complement
    bool ScanUInt16(uint16_t& out) const;   // "%u", low 16 bits; 0 on failure
    bool ScanFloat(float& out) const;       // "%f"
    bool ScanBool(bool& out) const;         // yes / no in any case; otherwise out is unchanged
    bool ScanDigit(int8_t& out) const;      // first character minus '0', unchecked
    // Thousandths of a decimal text: "%i" whole part, at most three further
    // digits (dropped, not rounded). Rewrites the text's decimals to exactly
    // three characters (1.5 becomes 1.500).
    bool ScanFixedPoint(CFixedPoint& out);

private:
    // The lexers fill the token in place.
    friend class CTextLexer;
    friend class CBinaryLexer;

    static constexpr int32_t SHORT_TEXT = 32;

    // m_number's kind when the text is (or will be) its decimal form, as
    // the binary lexer and the integer setters make it: the numeric
    // conversions then need not parse the text. Every other text forgets it.
    enum : uint8_t { NUMBER_NONE, NUMBER_SIGNED, NUMBER_UNSIGNED };
    void SetNumber(uint8_t kind, uint32_t bits) {
        m_numberKind = kind;
        m_number = bits;
    }
    // A number's text is written when first asked for (the binary lexer
    // leaves it out, as most numbers are only converted back).
    void SetNumberWithoutText(int32_t type, uint8_t kind, uint32_t bits) {
        m_type = type;
        SetNumber(kind, bits);
        m_textAt = nullptr;
    }
    void WriteNumberText() const;
    // The lexers' words and strings, written into m_text.
    void UseOwnText(int32_t length) {
        m_text[length] = '\0';
        m_length = length;
        m_textAt = m_text;
        m_numberKind = NUMBER_NONE;
    }

    int32_t m_type = TOKEN_NONE;
    mutable int32_t m_length = 0;
    uint32_t m_number = 0;
    uint8_t m_numberKind = NUMBER_NONE;
    // The text: m_text, a fixed keyword's slot, or null while a number's
    // text is still to be written.
    mutable const char* m_textAt = m_text;
    // Aligned: copies move it in whole vector words.
    alignas(16) mutable char m_text[MAX_TEXT + 1];
};

// The fixed keyword table (filled once; InitKeywordTable may be called any
// number of times, and every registry function fills it when needed).
void InitKeywordTable();
int32_t GetKeywordCount();                 // 1,292
const CToken& GetKeyword(int32_t index);   // 0 to 1,291; an empty token outside

// The dictionary. Every function that needs it builds it first.
void BuildTokenDictionary();   // the one-time build (normally via CLexer::InitDictionary)
bool IsTokenDictionaryBuilt();
void BuildTokenTextTable();
void ClearTokenDictionary();   // at program end: forgets added names, next build starts afresh

// The id of a name, letters compared without regard to case; a name not yet
// known is added and receives the next free id (1,312 upward). Names are cut
// to 255 characters, for the lookup as for the text kept. The empty name has
// no id: TOKEN_NONE, nothing added.
int32_t GetTokenId(std::string_view name);
// The id of a known name, TOKEN_NONE when there is none; adds nothing.
int32_t FindTokenId(std::string_view name);
// The text of an id (the spelling of its first meeting for added names); empty
// for built-in ids without text and for ids outside 0 .. next free id - 1.
std::string GetTokenText(int32_t id);
// The same without a copy; the view is good until the next name is added or
// the dictionary is cleared.
std::string_view GetTokenTextView(int32_t id);
// The texts of the ids 0 to FIRST_ADDED_TOKEN_ID - 1, one slot per id, as
// GetTokenText gives them. Made once; never changes or moves afterwards.
const STokenTextSlot* GetFixedTokenTexts();
// One above the highest id in use (1,312 plus the added names once built).
int32_t GetNextFreeTokenId();
