#pragma once
// A token of the data-file language (its type and a text of at most 255
// characters), the built-in token ids, and the process-wide token registry:
// the fixed keyword table, the dictionary from names to ids (built once,
// letters compared without regard to case) and the table from ids to texts.
#include <cstdint>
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

// The fixed keyword table: "id" is 11, the others run from 21 to 1,311.
constexpr int32_t KEYWORD_COUNT = 1292;
constexpr int32_t FIRST_KEYWORD_RUN_ID = 21;
constexpr int32_t LAST_KEYWORD_ID = 1311;
constexpr int32_t FIRST_ADDED_TOKEN_ID = 1312;

class CToken {
public:
    static constexpr int32_t MAX_TEXT = 255;

    CToken() { m_text[0] = '\0'; }
    CToken(int32_t type, std::string_view text) { Set(type, text); }

    // Type and text; every text is cut to its first 255 characters.
    void Set(int32_t type, std::string_view text) {
        m_type = type;
        SetText(text);
    }
    void SetType(int32_t type) { m_type = type; }
    void SetText(std::string_view text);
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
    const char* GetText() const { return m_text; }
    int32_t GetLength() const { return m_length; }
    std::string_view GetView() const { return {m_text, static_cast<size_t>(m_length)}; }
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
    // The lexers fill the text in place.
    friend class CTextLexer;
    friend class CBinaryLexer;

    int32_t m_type = TOKEN_NONE;
    int32_t m_length = 0;
    char m_text[MAX_TEXT + 1];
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
// One above the highest id in use (1,312 plus the added names once built).
int32_t GetNextFreeTokenId();
