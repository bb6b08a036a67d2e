#include "data/TextLexer.h"

#include <array>
#include <utility>

#include "core/TextFile.h"

namespace {

constexpr size_t kTextLexerBufferSize = 64 * 1024;

enum : uint8_t {
    CLASS_SPACE = 1,      // ends a word and is consumed
    CLASS_DELIMITER = 2,  // ends a word and becomes the next token
    CLASS_NUMBERISH = 4,  // digits, points and minus signs
};

// Only bytes up to 127 are whitespace; 0xFF and every other byte above 127
// are ordinary characters.
constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) classes[static_cast<uint8_t>(c)] = CLASS_SPACE;
    for (const char c : {'!', '#', '(', ')', ',', ';', '=', '{', '}', '"'})
        classes[static_cast<uint8_t>(c)] = CLASS_DELIMITER;
    for (char c = '0'; c <= '9'; ++c) classes[static_cast<uint8_t>(c)] = CLASS_NUMBERISH;
    classes['.'] = CLASS_NUMBERISH;
    classes['-'] = CLASS_NUMBERISH;
    return classes;
}

constexpr std::array<uint8_t, 256> CLASSES = MakeClasses();

}  // namespace

CTextLexer::CTextLexer(const std::string& fileName)
    : CTextLexer(std::make_unique<CTextFile>(fileName, CFile::KIND_TEXT, false)) {}

CTextLexer::CTextLexer(std::unique_ptr<CFile> file) : CLexer(std::move(file)), m_buffer(new uint8_t[kTextLexerBufferSize]) {
    InitDictionary();
}

CTextLexer::~CTextLexer() = default;

bool CTextLexer::Refill() {
    if (m_atEnd) return false;
    const int32_t count = m_file->ReadBlock(m_buffer.get(), static_cast<int32_t>(kTextLexerBufferSize));
    if (count <= 0) {
        m_atEnd = true;
        return false;
    }
    m_pos = 0;
    m_end = static_cast<size_t>(count);
    return true;
}

// The line counter follows the file's rule: taking a byte first counts the
// line feed taken before it, so a line feed counts once the next byte (or the
// end of the data) has been taken. Every loop below takes bytes that way.
int32_t CTextLexer::TakeNonSpace() {
    for (;;) {
        while (m_pos < m_end) {
            const uint8_t c = m_buffer[m_pos++];
            m_line += m_lastWasLineFeed;
            m_lastWasLineFeed = c == '\n';
            if (!(CLASSES[c] & CLASS_SPACE)) return c;
        }
        if (!Refill()) {
            m_line += m_lastWasLineFeed;
            m_lastWasLineFeed = false;
            return END;
        }
    }
}

void CTextLexer::SetSingle(int32_t type, int32_t c) {
    m_token.m_type = type;
    m_token.m_text[0] = static_cast<char>(c);
    m_token.UseOwnText(1);
}

int32_t CTextLexer::NextToken() {
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_savedResult;
    }
    for (;;) {
        const int32_t c = TakeNonSpace();
        if (c == END) return 0;  // the token keeps its contents; the reader marks the end

        switch (c) {
            case '!':
            case '#':
            case ';':
                // A comment runs to the end of its line and never reaches the reader.
                SetSingle(m_token.m_type, c);
                SkipComment();
                continue;
            case '"':
                return ReadString();
            case '=':
                SetSingle(TOKEN_EQUALS, c);
                return 1;
            case '{':
                SetSingle(TOKEN_OPEN_BRACE, c);
                return 1;
            case '}':
                SetSingle(TOKEN_CLOSE_BRACE, c);
                return 1;
            case '(':
                SetSingle(TOKEN_OPEN_PAREN, c);
                return 1;
            case ')':
                SetSingle(TOKEN_CLOSE_PAREN, c);
                return 1;
            case ',':
                SetSingle(TOKEN_COMMA, c);
                return 1;
            default:
                return ReadWord(c);
        }
    }
}

void CTextLexer::SkipComment() {
    for (;;) {
        while (m_pos < m_end) {
            const uint8_t c = m_buffer[m_pos++];
            m_line += m_lastWasLineFeed;
            m_lastWasLineFeed = c == '\n';
            if (c == '\n') return;
        }
        if (!Refill()) return;  // the next take meets the end again
    }
}

int32_t CTextLexer::ReadString() {
    char* const text = m_token.m_text;
    int32_t length = 0;
    for (;;) {
        while (m_pos < m_end) {
            const uint8_t c = m_buffer[m_pos++];
            m_line += m_lastWasLineFeed;
            m_lastWasLineFeed = c == '\n';
            if (c == '"') {
                m_token.UseOwnText(length);
                m_token.m_type = TOKEN_STRING;
                return 1;
            }
            // Longer strings keep their first 255 characters.
            if (length < CToken::MAX_TEXT) text[length++] = static_cast<char>(c);
        }
        if (!Refill()) break;
    }
    // The end of the data inside the string: it is delivered with what was
    // read, and the fault tells the reader that the data were cut.
    m_line += m_lastWasLineFeed;
    m_lastWasLineFeed = false;
    m_token.UseOwnText(length);
    m_token.m_type = TOKEN_STRING;
    SetFault(ELexerFault::UNTERMINATED_STRING, "unterminated string");
    return 1;
}

int32_t CTextLexer::ReadWord(int32_t first) {
    char* const text = m_token.m_text;
    int32_t length = 0;
    text[length++] = static_cast<char>(first);
    bool numberish = (CLASSES[static_cast<uint8_t>(first)] & CLASS_NUMBERISH) != 0;
    for (;;) {
        while (m_pos < m_end) {
            const uint8_t c = m_buffer[m_pos];
            const uint8_t cls = CLASSES[c];
            if (cls & (CLASS_SPACE | CLASS_DELIMITER)) {
                // Whitespace is consumed; a delimiter stays to become the next token.
                if (cls & CLASS_SPACE) {
                    ++m_pos;
                    m_line += m_lastWasLineFeed;  // false inside a word
                    m_lastWasLineFeed = c == '\n';
                }
                goto done;
            }
            ++m_pos;
            numberish = numberish && (cls & CLASS_NUMBERISH);
            // Longer words keep their first 255 characters.
            if (length < CToken::MAX_TEXT) text[length++] = static_cast<char>(c);
        }
        if (!Refill()) {
            // The last word of the data is whole: the end of the data is told
            // apart from the data's last byte.
            m_line += m_lastWasLineFeed;
            m_lastWasLineFeed = false;
            break;
        }
    }
done:
    m_token.UseOwnText(length);
    if ((first >= '0' && first <= '9') || first == '-') {
        m_token.m_type = TOKEN_INT;  // numbers before any keyword lookup: 3dposition is a number
    } else if (const int32_t id = FindTokenId(std::string_view(text, static_cast<size_t>(length)))) {
        m_token.m_type = id;
    } else {
        m_token.m_type = numberish ? TOKEN_INT : TOKEN_STRING;
    }
    return 1;
}
