#include "data/Writer.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "data/GregorianDate.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "system/Log.h"

namespace {

constexpr std::string_view kIndent = "    ";

// The tokens whose binary form carries a payload after the code.
bool HasPayload(int32_t id) {
    return id == TOKEN_INT || id == TOKEN_FLOAT || id == TOKEN_BOOL || id == TOKEN_STRING || id == TOKEN_UINT;
}

// The tokens the binary form leaves out.
bool IsLayout(int32_t id) { return id == TOKEN_LINE_BREAK || id == TOKEN_INDENT || id == TOKEN_SPACE; }

void PutLittleEndian(uint8_t* out, uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// True when the text lexer reads the name back as this one word: not empty,
// no white space, no delimiter, at most a token's length.
bool IsPlainWord(std::string_view name) {
    if (name.empty() || name.size() > CToken::MAX_TEXT) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return false;
        switch (c) {
            case '!': case '#': case '(': case ')': case ',': case ';': case '=': case '{': case '}': case '"':
                return false;
            default:
                break;
        }
    }
    return true;
}

// The decimal text of a fixed-point value as a token gives it (1.500,
// -0.250): the whole part truncated towards zero, then always three
// decimals. out holds at least 24 characters; the end is returned.
char* WriterFixedPointText(char* out, int64_t raw) {
    const int64_t whole = raw / 1000;
    const int64_t rest = raw - 1000 * whole;
    int64_t fraction = rest;
    if (rest < 0) {
        if (whole == 0) *out++ = '-';  // -0.500: the whole part alone would lose the sign
        fraction = -rest;
    }
    out = std::to_chars(out, out + 21, whole).ptr;
    out[0] = '.';
    out[1] = static_cast<char>('0' + fraction / 100);
    out[2] = static_cast<char>('0' + fraction / 10 % 10);
    out[3] = static_cast<char>('0' + fraction % 10);
    return out + 4;
}

int32_t KindFor(bool wide, bool binary) {
    if (binary) return CFile::KIND_BINARY;
    return wide ? CFile::KIND_WIDE_TEXT : CFile::KIND_TEXT;
}

}  // namespace

CWriter::CWriter(const std::string& fileName, bool wide, bool binary, int32_t depth)
    : m_file(std::make_unique<CDiscFile>(fileName, KindFor(wide, binary), true)),
      m_buffer(kDiscBufferSize, '\0'),
      m_fixedTexts(GetFixedTokenTexts()),
      m_capacity(kDiscBufferSize),
      m_limit(kDiscBufferSize),
      m_depth(depth),
      m_binary(binary) {
    // The binary form has no indentation.
    if (!m_binary) MakeIndentation();
}

CWriter::CWriter(std::unique_ptr<CFile> file)
    : m_file(std::move(file)),
      m_buffer(kFirstBufferSize, '\0'),
      m_fixedTexts(GetFixedTokenTexts()),
      m_capacity(kFirstBufferSize),
      m_limit(kBufferSize),
      m_depth(0),
      m_binary(m_file->IsBinary()) {
    if (!m_binary) MakeIndentation();
}

void CWriter::MakeIndentation() {
    const std::string_view unit = TokenText(TOKEN_INDENT);
    m_indentation.reserve(unit.size() * kIndentLevels);
    for (int32_t i = 0; i < kIndentLevels; ++i) m_indentation += unit;
}

CWriter::~CWriter() {
    // Nothing may leave a destructor: a file that fails to take the last
    // block is logged instead.
    try {
        Flush();
    } catch (const CException& e) {
        LogLine(LOG_OSTREVAINE_ERROR, "writer", __LINE__) << "Error: \"" << e.GetDescription() << "\" in file: \""
                                                           << m_file->GetName() << "\".\n";
    }
}

CFile& CWriter::GetFile() {
    Flush();
    return *m_file;
}

std::string_view CWriter::TokenText(int32_t id) const {
    if (id >= 0 && id < FIRST_ADDED_TOKEN_ID) {
        const STokenTextSlot& slot = m_fixedTexts[id];
        return {slot.text, static_cast<size_t>(slot.length)};
    }
    return GetTokenTextView(id);
}

void CWriter::MakeRoom(size_t length) {
    // A buffer below its limit is never handed over: the file takes the same
    // blocks, at the same points, as from a buffer as long as the limit.
    if (m_capacity < m_limit) {
        size_t capacity = m_capacity;
        while (capacity < m_limit && length > capacity - m_used) capacity = std::min(capacity * 2, m_limit);
        m_capacity = capacity;
        m_buffer.resize(capacity);
        if (length <= m_capacity - m_used) return;
    }
    Flush();
}

void CWriter::Flush() {
    if (m_used == 0) return;
    const size_t used = std::exchange(m_used, 0);
    if (m_binary) {
        m_file->WriteData(m_buffer.data(), static_cast<int32_t>(used));
        return;
    }
    // As text, so that a 16-bit file widens it: the buffer itself, cut to
    // what it holds for the call (no copy), then long again.
    m_buffer.resize(used);
    try {
        m_file->WriteString(m_buffer);
    } catch (...) {
        m_buffer.resize(m_capacity);
        throw;
    }
    m_buffer.resize(m_capacity);
}

// ---------------------------------------------------------------------------
// Whole objects

void CWriter::WriteTopLevel(const CPersistent& object) {
    m_depth = -1;
    object.Write(*this);
}

void CWriter::WriteBlock(const CPersistent& object) { object.Write(*this); }

void CWriter::WriteObject(int32_t keyId, const CPersistent& object) {
    WriteKey(keyId);
    object.Write(*this);
}

void CWriter::WriteNamedObject(std::string_view name, const CPersistent& object) {
    WriteNamedKey(name);
    object.Write(*this);
}

void CWriter::BeginBlock() {
    if (m_depth == -1) {
        m_depth = 0;
    } else {
        WriteToken(TOKEN_OPEN_BRACE);
        WriteLineBreak();
    }
    ++m_depth;
}

void CWriter::EndBlock() {
    --m_depth;
    if (!m_binary && m_depth > 1) PutIndent(m_depth - 1);
    if (m_depth != -1) {
        WriteToken(TOKEN_CLOSE_BRACE);
        WriteLineBreak();
    }
}

// ---------------------------------------------------------------------------
// Tokens

void CWriter::WriteValue(const CToken& token) {
    const int32_t type = token.GetType();
    if (!m_binary) {
        Put(token.GetView());
        return;
    }
    if (IsLayout(type)) return;

    // Code and payload: at most 2 + 2 + 255 bytes.
    uint8_t bytes[2 + 2 + CToken::MAX_TEXT];
    int32_t length = 2;
    PutLittleEndian(bytes, static_cast<uint32_t>(type), 2);
    switch (type) {
        case TOKEN_INT:
            PutLittleEndian(bytes + length, static_cast<uint32_t>(token.GetInt()), 4);
            length += 4;
            break;
        case TOKEN_FLOAT: {
            const float value = token.GetFloat();
            uint32_t bits = 0;
            static_assert(sizeof(bits) == sizeof(value));
            std::memcpy(&bits, &value, sizeof bits);
            PutLittleEndian(bytes + length, bits, 4);
            length += 4;
            break;
        }
        case TOKEN_BOOL:
            // Any other text than yes or no writes no byte.
            if (token.GetView() == "yes") {
                bytes[length++] = 1;
            } else if (token.GetView() == "no") {
                bytes[length++] = 0;
            }
            break;
        case TOKEN_STRING: {
            const uint32_t size = static_cast<uint32_t>(token.GetLength());
            PutLittleEndian(bytes + length, size, 2);
            length += 2;
            std::memcpy(bytes + length, token.GetText(), size);
            length += static_cast<int32_t>(size);
            break;
        }
        case TOKEN_UINT:
            PutLittleEndian(bytes + length, static_cast<uint32_t>(static_cast<uint64_t>(token.GetLong())), 4);
            length += 4;
            break;
        default:
            break;
    }
    Put(bytes, static_cast<size_t>(length));
}

void CWriter::WriteToken(int32_t id) {
    if (!m_binary) {
        Put(TokenText(id));
        return;
    }
    if (IsLayout(id)) return;
    if (HasPayload(id)) {
        // The payload of the id's own text, as any other token of the type.
        WriteValue(CToken(id, TokenText(id)));
        return;
    }
    // Two bytes, low first, with the same look at the room as any piece.
    uint8_t* const out = reinterpret_cast<uint8_t*>(Room(2));
    PutLittleEndian(out, static_cast<uint32_t>(id), 2);
    m_used += 2;
}

void CWriter::WriteTokenRepeated(int32_t id, int32_t count) {
    for (int32_t i = 0; i < count; ++i) WriteToken(id);
}

void CWriter::WriteIndent() {
    if (!m_binary && m_depth > 1) PutIndent(m_depth - 1);
}

std::string_view CWriter::Indentation(int32_t count) const {
    const size_t levels = static_cast<size_t>(std::clamp(count, 0, kIndentLevels));
    return std::string_view(m_indentation).substr(0, m_indentation.size() / kIndentLevels * levels);
}

void CWriter::PutIndent(int32_t count) {
    if (count > kIndentLevels) {
        for (int32_t i = 0; i < count; ++i) Put(TokenText(TOKEN_INDENT));
        return;
    }
    Put(Indentation(count));
}

void CWriter::WriteLineBreak() {
    if (!m_binary) Put("\n", 1);
}

void CWriter::WriteKey(int32_t keyId) {
    if (m_binary) {
        WriteToken(keyId);
        WriteToken(TOKEN_EQUALS);
        return;
    }
    // The indentation, the key's text as it is (cut to a token's length)
    // and "=", with one look at the room left.
    const int32_t levels = m_depth - 1;
    const std::string_view key = TokenText(keyId).substr(0, CToken::MAX_TEXT);
    const std::string_view equals = TokenText(TOKEN_EQUALS);
    if (levels > kIndentLevels) {
        WriteIndent();
        Put(key);
        Put(equals);
        return;
    }
    const std::string_view indent = Indentation(levels);
    const size_t total = indent.size() + key.size() + equals.size();
    if (total > m_capacity - m_used) MakeRoom(total);
    char* const out = m_buffer.data() + m_used;
    CopyPiece(out, indent.data(), indent.size());
    CopyPiece(out + indent.size(), key.data(), key.size());
    CopyPiece(out + indent.size() + key.size(), equals.data(), equals.size());
    m_used += total;
}

void CWriter::WriteNamedKey(std::string_view name) {
    WriteIndent();
    if (m_binary || IsPlainWord(name)) {
        WriteStringToken(name);
    } else {
        // A name that would not read back as one word is quoted.
        WriteStringValue(name);
    }
    WriteToken(TOKEN_EQUALS);
}

void CWriter::WriteStringToken(std::string_view text) {
    text = text.substr(0, CToken::MAX_TEXT);
    if (!m_binary) {
        Put(text);
        return;
    }
    uint8_t head[4];
    PutLittleEndian(head, TOKEN_STRING, 2);
    PutLittleEndian(head + 2, static_cast<uint32_t>(text.size()), 2);
    Put(head, 4);
    Put(text);
}

void CWriter::WriteWhole(int32_t type, uint32_t bits) {
    if (m_binary) {
        uint8_t* const out = reinterpret_cast<uint8_t*>(Room(6));
        PutLittleEndian(out, static_cast<uint32_t>(type), 2);
        PutLittleEndian(out + 2, bits, 4);
        m_used += 6;
        return;
    }
    char digits[16];
    const char* end = type == TOKEN_UINT ? std::to_chars(digits, digits + sizeof digits, bits).ptr
                                         : std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(bits)).ptr;
    Put(digits, static_cast<size_t>(end - digits));
}

// ---------------------------------------------------------------------------
// key=value lines

void CWriter::WriteInt(int32_t keyId, int32_t value) {
    WriteKey(keyId);
    WriteWholeLine(TOKEN_INT, static_cast<uint32_t>(value));
}

void CWriter::WriteUInt(int32_t keyId, uint32_t value) {
    WriteKey(keyId);
    WriteWholeLine(TOKEN_UINT, value);
}

void CWriter::WriteWholeLine(int32_t type, uint32_t bits) {
    if (m_binary) {
        WriteWhole(type, bits);
        return;
    }
    // The digits and the line break in one piece.
    char digits[16];
    char* end = type == TOKEN_UINT ? std::to_chars(digits, digits + sizeof digits, bits).ptr
                                   : std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(bits)).ptr;
    *end++ = '\n';
    Put(digits, static_cast<size_t>(end - digits));
}

void CWriter::WriteFloat(int32_t keyId, float value) {
    WriteKey(keyId);
    // The binary form carries the float of the "%f" text, as a reader of the
    // text would get it.
    CToken token;
    token.SetFloat(value);
    WriteValue(token);
    WriteLineBreak();
}

void CWriter::WriteBool(int32_t keyId, bool value) {
    WriteKey(keyId);
    if (m_binary) {
        const uint8_t bytes[3] = {static_cast<uint8_t>(TOKEN_BOOL), 0, static_cast<uint8_t>(value ? 1 : 0)};
        Put(bytes, 3);
    } else {
        Put(value ? std::string_view("yes") : std::string_view("no"));
    }
    WriteLineBreak();
}

void CWriter::PutFixedPoint(CFixedPoint value, char after) {
    if (m_binary) {
        WriteWhole(TOKEN_INT, static_cast<uint32_t>(value.GetRaw()));
        return;
    }
    // The text and what follows it in one piece.
    char* out = Room(32);
    out = WriterFixedPointText(out, value.GetRaw());
    *out++ = after;
    Commit(out);
}

void CWriter::WriteFixedPointValue(CFixedPoint value) { PutFixedPoint(value, '\n'); }

void CWriter::WriteFixedPoint(int32_t keyId, CFixedPoint value) {
    WriteKey(keyId);
    WriteFixedPointValue(value);
}

void CWriter::WriteNamedFixedPoint(std::string_view name, CFixedPoint value) {
    WriteNamedKey(name);
    WriteFixedPointValue(value);
}

void CWriter::WriteKeyword(int32_t keyId, int32_t valueId) {
    WriteKey(keyId);
    WriteToken(valueId);
    WriteLineBreak();
}

void CWriter::WriteNamedKeyword(std::string_view name, int32_t valueId) {
    WriteNamedKey(name);
    WriteToken(valueId);
    WriteLineBreak();
}

void CWriter::WriteString(int32_t keyId, std::string_view text) {
    WriteKey(keyId);
    WriteQuotedString(text);
}

void CWriter::WriteStringValue(std::string_view text) {
    if (m_binary) {
        WriteStringToken(text);
        return;
    }
    // Most texts are short and hold no quotation mark: copied whole.
    if (text.size() <= kMaxStringLength && !std::memchr(text.data(), '"', text.size())) {
        char* out = Room(text.size() + 2);
        out[0] = '"';
        std::memcpy(out + 1, text.data(), text.size());
        out[text.size() + 1] = '"';
        Commit(out + text.size() + 2);
        return;
    }
    // No escapes exist: a quotation mark inside would end the string early,
    // so it is left out.
    char value[kMaxStringLength];
    size_t length = 0;
    for (const char c : text) {
        if (length == kMaxStringLength) break;
        if (c != '"') value[length++] = c;
    }
    Put("\"", 1);
    Put(value, length);
    Put("\"", 1);
}

void CWriter::WriteQuotedString(std::string_view text) {
    if (!m_binary && text.size() <= kMaxStringLength && !std::memchr(text.data(), '"', text.size())) {
        // The quoted text and the line break in one piece.
        char* out = Room(text.size() + 3);
        out[0] = '"';
        std::memcpy(out + 1, text.data(), text.size());
        out[text.size() + 1] = '"';
        out[text.size() + 2] = '\n';
        Commit(out + text.size() + 3);
        return;
    }
    WriteStringValue(text);
    WriteLineBreak();
}

void CWriter::WriteListWord(std::string_view word) {
    word = word.substr(0, CToken::MAX_TEXT);
    if (m_binary) {
        WriteStringToken(word);
        return;
    }
    char* out = Room(word.size() + 1);
    CopyPiece(out, word.data(), word.size());
    out[word.size()] = ' ';
    Commit(out + word.size() + 1);
}

void CWriter::WriteIntPoint(int32_t keyId, int32_t x, int32_t y) {
    WriteKey(keyId);
    BeginBlock();
    WriteInt(KW_X, x);
    WriteInt(KW_Y, y);
    EndBlock();
    WriteLineBreak();
}

void CWriter::WriteFloatPoint(int32_t keyId, float x, float y) {
    WriteKey(keyId);
    BeginBlock();
    WriteFloat(KW_X, x);
    WriteFloat(KW_Y, y);
    EndBlock();
    WriteLineBreak();
}

void CWriter::WriteId(int32_t keyId, const CId& id) {
    WriteKey(keyId);
    WriteIdBlock(id);
}

void CWriter::WriteIdBlock(const CId& id) {
    if (!m_binary && m_depth >= 0 && m_depth <= kIndentLevels) {
        // The whole block in one piece: "{", the two lines one level deeper
        // and "}" at this level.
        const std::string_view inner = Indentation(m_depth);
        const std::string_view outer = Indentation(m_depth - 1);
        const std::string_view idKey = TokenText(KW_ID).substr(0, CToken::MAX_TEXT);
        const std::string_view typeKey = TokenText(KW_TYPE).substr(0, CToken::MAX_TEXT);
        const std::string_view equals = TokenText(TOKEN_EQUALS);
        const std::string_view open = TokenText(TOKEN_OPEN_BRACE);
        const std::string_view close = TokenText(TOKEN_CLOSE_BRACE);
        const size_t most = open.size() + 2 * inner.size() + idKey.size() + typeKey.size() + 2 * equals.size() +
                            outer.size() + close.size() + 2 * 11 + 4;
        char* out = Room(most);
        const auto put = [&out](std::string_view text) {
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        };
        put(open);
        *out++ = '\n';
        put(inner);
        put(idKey);
        put(equals);
        out = std::to_chars(out, out + 11, static_cast<uint32_t>(id.GetNumber())).ptr;
        *out++ = '\n';
        put(inner);
        put(typeKey);
        put(equals);
        out = std::to_chars(out, out + 11, static_cast<uint32_t>(id.GetType())).ptr;
        *out++ = '\n';
        put(outer);
        put(close);
        *out++ = '\n';
        Commit(out);
        return;
    }
    BeginBlock();
    WriteUInt(KW_ID, static_cast<uint32_t>(id.GetNumber()));
    WriteUInt(KW_TYPE, static_cast<uint32_t>(id.GetType()));
    EndBlock();
}

void CWriter::WriteBlob(int32_t keyId, const CBlob& buffer) {
    WriteKey(keyId);
    const std::string text = buffer.ToBase64();
    BeginBlock();
    // Each piece is a string of its own; in text mode one per line, since
    // pieces run together would make one word longer than a token holds.
    for (size_t start = 0; start < text.size(); start += kBlobPieceLength) {
        const std::string piece = text.substr(start, kBlobPieceLength);
        if (m_binary) {
            WriteStringToken(piece);
        } else {
            WriteIndent();
            WriteStringValue(piece);
            WriteLineBreak();
        }
    }
    EndBlock();
}

void CWriter::WriteDate(int32_t keyId, const CGregorianDate& date) { WriteObject(keyId, date); }

void CWriter::WriteIntList(int32_t keyId, const std::vector<int32_t>& list) {
    if (list.empty()) return;
    WriteKey(keyId);
    BeginBlock();
    WriteIndent();
    for (const int32_t value : list) {
        WriteWhole(TOKEN_INT, static_cast<uint32_t>(value));
        if (!IsBinary()) WriteToken(TOKEN_SPACE);
    }
    EndBlock();
}

void CWriter::WriteFixedPointList(int32_t keyId, const std::vector<CFixedPoint>& list) {
    if (list.empty()) return;
    WriteKey(keyId);
    BeginBlock();
    WriteIndent();
    for (const CFixedPoint value : list) PutFixedPoint(value, ' ');
    EndBlock();
}

void CWriter::WriteStringList(int32_t keyId, const std::vector<std::string>& list) {
    if (list.empty()) return;
    WriteKey(keyId);
    BeginBlock();
    WriteIndent();
    for (const std::string& text : list) {
        WriteStringValue(text);
        if (!m_binary) WriteToken(TOKEN_SPACE);
    }
    EndBlock();
}
