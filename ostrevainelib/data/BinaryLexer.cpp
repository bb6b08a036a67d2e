#include "data/BinaryLexer.h"

#include <charconv>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr size_t BUFFER_SIZE = 8 * 1024;  // more than the largest token (2 + 2 + 255 bytes)

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

std::string CodeText(uint16_t code, const char* what) { return "code " + std::to_string(code) + ": " + what; }

}  // namespace

CBinaryLexer::CBinaryLexer(std::unique_ptr<CFile> file) : CLexer(std::move(file)), m_buffer(BUFFER_SIZE) {
    InitDictionary();
}

CBinaryLexer::~CBinaryLexer() = default;

bool CBinaryLexer::Need(size_t count) {
    while (m_end - m_pos < count) {
        if (m_atEnd) return false;
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
            m_end -= m_pos;
            m_pos = 0;
        }
        const int32_t read =
            m_file->ReadBlock(m_buffer.data() + m_end, static_cast<int32_t>(m_buffer.size() - m_end));
        if (read <= 0) {
            m_atEnd = true;
            return false;
        }
        m_end += static_cast<size_t>(read);
    }
    return true;
}

int32_t CBinaryLexer::Fail(ELexerFault kind, std::string text) {
    m_dead = true;
    m_token.Set(TOKEN_END_OF_FILE, text);
    SetFault(kind, std::move(text));
    return 0;
}

int32_t CBinaryLexer::NextToken() {
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_savedResult;
    }
    if (m_dead) return 0;
    if (!Need(2)) {
        if (m_end > m_pos) return Fail(ELexerFault::TRUNCATED, "code cut short");
        return 0;  // a clean end: the data end between two tokens
    }
    const uint16_t code = Read16(&m_buffer[m_pos]);
    m_pos += 2;

    char digits[32];
    switch (code) {
        case TOKEN_INT: {
            if (!Need(4)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            const auto value = static_cast<int32_t>(Read32(&m_buffer[m_pos]));
            m_pos += 4;
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            m_token.Set(TOKEN_INT, std::string_view(digits, static_cast<size_t>(end - digits)));
            return 1;
        }
        case TOKEN_UINT: {
            if (!Need(4)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            const uint32_t value = Read32(&m_buffer[m_pos]);
            m_pos += 4;
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            m_token.Set(TOKEN_INT, std::string_view(digits, static_cast<size_t>(end - digits)));
            return 1;
        }
        case TOKEN_FLOAT: {
            if (!Need(4)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            const uint32_t bits = Read32(&m_buffer[m_pos]);
            m_pos += 4;
            float value;
            std::memcpy(&value, &bits, sizeof value);
            // As a stream prints it by default: "%g", six significant digits.
            char text[64];
            const auto end =
                std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6).ptr;
            m_token.Set(TOKEN_FLOAT, std::string_view(text, static_cast<size_t>(end - text)));
            return 1;
        }
        case TOKEN_BOOL: {
            if (!Need(1)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            const uint8_t value = m_buffer[m_pos++];
            if (value > 1) return Fail(ELexerFault::BAD_BOOL, CodeText(code, "yes/no byte ") + std::to_string(value));
            m_token.Set(TOKEN_BOOL, value ? "yes" : "no");
            return 1;
        }
        case TOKEN_STRING: {
            if (!Need(2)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "length cut short"));
            const uint16_t length = Read16(&m_buffer[m_pos]);
            m_pos += 2;
            if (length > CToken::MAX_TEXT)
                return Fail(ELexerFault::BAD_LENGTH, CodeText(code, "string length ") + std::to_string(length));
            if (!Need(length)) return Fail(ELexerFault::TRUNCATED, CodeText(code, "payload cut short"));
            std::memcpy(m_token.m_text, &m_buffer[m_pos], length);
            m_token.m_text[length] = '\0';
            m_token.m_length = length;
            m_token.m_type = TOKEN_STRING;
            m_pos += length;
            return 1;
        }
        default:
            if (code >= GetNextFreeTokenId()) return Fail(ELexerFault::BAD_CODE, CodeText(code, "unknown token code"));
            m_token.Set(code, GetTokenText(code));
            return 1;
    }
}
