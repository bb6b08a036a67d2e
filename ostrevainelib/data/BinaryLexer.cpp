#include "data/BinaryLexer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Large enough that refills are rare; far more than the largest token.
constexpr size_t kBinaryLexerBufferSize = 16 * 1024;
// The largest token: code, string length and 255 bytes of text.
constexpr size_t MAX_TOKEN_BYTES = 2 + 2 + CToken::MAX_TEXT;
// Strings up to this length are copied as one fixed-size block.
constexpr size_t SHORT_STRING = 32;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The built-in codes (below the first keyword run id) followed by a payload.
constexpr uint32_t PAYLOAD_CODES =
    (1u << TOKEN_INT) | (1u << TOKEN_UINT) | (1u << TOKEN_FLOAT) | (1u << TOKEN_BOOL) | (1u << TOKEN_STRING);
static_assert(FIRST_KEYWORD_RUN_ID <= 32 && TOKEN_UINT < FIRST_KEYWORD_RUN_ID);

// A code whose token is a fixed text without payload: a keyword, or a
// built-in code other than the numbers, yes/no and strings.
constexpr bool IsFixedCode(uint32_t code) {
    if (code >= static_cast<uint32_t>(FIRST_KEYWORD_RUN_ID)) return code < static_cast<uint32_t>(FIRST_ADDED_TOKEN_ID);
    return ((PAYLOAD_CODES >> code) & 1u) == 0;
}

std::string CodeText(uint16_t code, const char* what) { return "code " + std::to_string(code) + ": " + what; }

}  // namespace

CBinaryLexer::CBinaryLexer(std::unique_ptr<CFile> file, size_t dataSize)
    : CLexer(std::move(file)),
      // Room for the largest token at least; refills only decide how many
      // bytes arrive at a time, never which tokens are read.
      m_capacity(dataSize == 0 ? kBinaryLexerBufferSize
                               : std::clamp(dataSize, MAX_TOKEN_BYTES, kBinaryLexerBufferSize)),
      m_buffer(new uint8_t[m_capacity]) {
    InitDictionary();
    m_fixedTexts = GetFixedTokenTexts();
    m_next = m_end = m_fastEnd = m_buffer.get();
}

CBinaryLexer::~CBinaryLexer() = default;

bool CBinaryLexer::Need(size_t count) {
    while (static_cast<size_t>(m_end - m_next) < count) {
        if (m_atEnd) return false;
        // The bytes left move to the front; the rest of the buffer is filled.
        uint8_t* const start = m_buffer.get();
        const size_t left = static_cast<size_t>(m_end - m_next);
        if (m_next != start) std::memmove(start, m_next, left);
        m_next = start;
        m_end = start + left;
        const int32_t read = m_file->ReadBlock(m_end, static_cast<int32_t>(m_capacity - left));
        if (read <= 0) {
            m_atEnd = true;
        } else {
            m_end += read;
        }
        const size_t held = static_cast<size_t>(m_end - m_next);
        m_fastEnd = held >= MAX_TOKEN_BYTES ? m_end - MAX_TOKEN_BYTES + 1 : m_next;
    }
    return true;
}

// Out of line (as DecodeChecked and DecodeOther), so that the common path
// of NextToken needs no stack frame.
[[gnu::noinline]] int32_t CBinaryLexer::Fail(ELexerFault kind, std::string text) {
    // Nothing after a damaged token is trusted: the rest of the data is
    // dropped, and every later call meets a clean end.
    m_next = m_end = m_fastEnd = m_buffer.get();
    m_atEnd = true;
    m_token.Set(TOKEN_END_OF_FILE, text);
    SetFault(kind, std::move(text));
    return 0;
}

[[gnu::noinline]] int32_t CBinaryLexer::SetAddedCode(uint16_t code) {
    if (code >= GetNextFreeTokenId()) return Fail(ELexerFault::BAD_CODE, CodeText(code, "unknown token code"));
    m_token.Set(code, GetTokenTextView(code));
    return 1;
}

void CBinaryLexer::SetFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // As a stream prints it by default: "%g", six significant digits.
    char* const text = m_token.m_text;
    char* const end =
        std::to_chars(text, text + CToken::MAX_TEXT, static_cast<double>(value), std::chars_format::general, 6).ptr;
    m_token.m_type = TOKEN_FLOAT;
    m_token.UseOwnText(static_cast<int32_t>(end - text));
}

int32_t CBinaryLexer::NextToken() {
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_savedResult;
    }
    uint8_t* const p = m_next;
    if (p >= m_fastEnd) {
        // A short message never has a token of the largest kind buffered
        // after its next one, yet its common tokens lie wholly in the buffer:
        // these are decoded here. Need would fetch nothing for them, so the
        // tokens are those of the checked path.
        const size_t held = static_cast<size_t>(m_end - p);
        if (held >= 2) {
            const uint16_t code = Read16(p);
            if (IsFixedCode(code)) {
                m_next = p + 2;
                m_token.SetFixed(code, m_fixedTexts[code]);
                return 1;
            }
            if ((code == TOKEN_INT || code == TOKEN_UINT) && held >= 6) {
                const uint8_t kind = code == TOKEN_INT ? CToken::NUMBER_SIGNED : CToken::NUMBER_UNSIGNED;
                m_token.SetNumberWithoutText(TOKEN_INT, kind, Read32(p + 2));
                m_next = p + 6;
                return 1;
            }
        }
        return DecodeChecked();
    }
    // A whole token of any kind is buffered: no bounds checks. Keys,
    // punctuation, keyword values and numbers, most of the tokens, are
    // decoded here; the rest out of line.
    const uint16_t code = Read16(p);
    if (IsFixedCode(code)) {
        m_next = p + 2;
        m_token.SetFixed(code, m_fixedTexts[code]);
        return 1;
    }
    if (code == TOKEN_INT) {
        m_next = p + 6;
        m_token.SetNumberWithoutText(TOKEN_INT, CToken::NUMBER_SIGNED, Read32(p + 2));
        return 1;
    }
    if (code == TOKEN_UINT) {
        // Delivered as a whole number, in unsigned decimal.
        m_next = p + 6;
        m_token.SetNumberWithoutText(TOKEN_INT, CToken::NUMBER_UNSIGNED, Read32(p + 2));
        return 1;
    }
    return DecodeOther(code);
}

[[gnu::noinline]] int32_t CBinaryLexer::DecodeOther(uint16_t code) {
    uint8_t* const p = m_next;
    switch (code) {
        case TOKEN_FLOAT:
            m_next = p + 6;
            SetFloat(Read32(p + 2));
            return 1;
        case TOKEN_STRING: {
            const uint16_t length = Read16(p + 2);
            m_next = p + 4;
            if (length > CToken::MAX_TEXT)
                return Fail(ELexerFault::BAD_LENGTH, CodeText(code, "string length ") + std::to_string(length));
            // The whole token is buffered, so a short string may be copied
            // with what follows it; the terminator is written after it.
            std::memcpy(m_token.m_text, m_next, length <= SHORT_STRING ? SHORT_STRING : length);
            m_next += length;
            m_token.m_type = TOKEN_STRING;
            m_token.UseOwnText(length);
            return 1;
        }
        case TOKEN_BOOL: {
            const uint8_t value = p[2];
            m_next = p + 3;
            if (value > 1) return Fail(ELexerFault::BAD_BOOL, CodeText(code, "yes/no byte ") + std::to_string(value));
            m_token.Set(TOKEN_BOOL, value ? "yes" : "no");
            return 1;
        }
        default:
            m_next = p + 2;
            return SetAddedCode(code);
    }
}

[[gnu::noinline]] int32_t CBinaryLexer::DecodeChecked() {
    if (!Need(2)) {
        if (m_end > m_next) return Fail(ELexerFault::TRUNCATED, "code cut short");
        return 0;  // a clean end: the data end between two tokens
    }
    // A refill may have buffered a whole token after all.
    if (m_next < m_fastEnd) return NextToken();
    const uint16_t code = Read16(m_next);
    m_next += 2;

    switch (code) {
        case TOKEN_INT:
        case TOKEN_UINT:
        case TOKEN_FLOAT: {
            if (!Need(4)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            const uint32_t payload = Read32(m_next);
            m_next += 4;
            if (code == TOKEN_INT) {
                m_token.SetNumberWithoutText(TOKEN_INT, CToken::NUMBER_SIGNED, payload);
            } else if (code == TOKEN_UINT) {
                m_token.SetNumberWithoutText(TOKEN_INT, CToken::NUMBER_UNSIGNED, payload);
            } else {
                SetFloat(payload);
            }
            return 1;
        }
        case TOKEN_BOOL: {
            if (!Need(1)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            const uint8_t value = *m_next++;
            if (value > 1) return Fail(ELexerFault::BAD_BOOL, CodeText(code, "yes/no byte ") + std::to_string(value));
            m_token.Set(TOKEN_BOOL, value ? "yes" : "no");
            return 1;
        }
        case TOKEN_STRING: {
            if (!Need(2)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "length cut short"));
            const uint16_t length = Read16(m_next);
            m_next += 2;
            if (length > CToken::MAX_TEXT)
                return Fail(ELexerFault::BAD_LENGTH, CodeText(code, "string length ") + std::to_string(length));
            if (!Need(length)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            std::memcpy(m_token.m_text, m_next, length);
            m_next += length;
            m_token.m_type = TOKEN_STRING;
            m_token.UseOwnText(length);
            return 1;
        }
        default:
            if (code < FIRST_ADDED_TOKEN_ID) {
                m_token.SetFixed(code, m_fixedTexts[code]);
                return 1;
            }
            return SetAddedCode(code);
    }
}
