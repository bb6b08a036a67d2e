#include "data/Writer.h"

#include <algorithm>
#include <utility>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "data/GregorianDate.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"

namespace {

// The texts of the built-in tokens that the writer puts out most, so that
// punctuation needs no look-up in the token text table.
std::string BuiltInText(int32_t id) {
    switch (id) {
        case TOKEN_EQUALS: return "=";
        case TOKEN_QUOTE: return "\"";
        case TOKEN_OPEN_BRACE: return "{";
        case TOKEN_CLOSE_BRACE: return "}";
        case TOKEN_OPEN_PAREN: return "(";
        case TOKEN_CLOSE_PAREN: return ")";
        case TOKEN_COMMA: return ",";
        case TOKEN_COMMENT: return "#";
        case TOKEN_LINE_BREAK: return "\n";
        case TOKEN_INDENT: return "    ";
        case TOKEN_SPACE: return " ";
        default: return {};
    }
}

std::string TokenText(int32_t id) {
    if (id >= 0 && id < FIRST_KEYWORD_RUN_ID && id != KW_ID) return BuiltInText(id);
    return GetTokenText(id);
}

void PutLittleEndian(uint8_t* out, uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// True when the text lexer reads the name back as this one word: not empty,
// no white space, no delimiter, at most a token's length.
bool IsPlainWord(const std::string& name) {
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

int32_t KindFor(bool wide, bool binary) {
    if (binary) return CFile::KIND_BINARY;
    return wide ? CFile::KIND_WIDE_TEXT : CFile::KIND_TEXT;
}

}  // namespace

CWriter::CWriter(const std::string& fileName, bool wide, bool binary, int32_t depth)
    : m_file(std::make_unique<CDiscFile>(fileName, KindFor(wide, binary), true)), m_depth(depth), m_binary(binary) {}

CWriter::CWriter(std::unique_ptr<CFile> file) : m_file(std::move(file)), m_depth(0), m_binary(m_file->IsBinary()) {}

CWriter::~CWriter() = default;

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

void CWriter::WriteNamedObject(const std::string& name, const CPersistent& object) {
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
    if (!m_binary && m_depth > 1) WriteTokenRepeated(TOKEN_INDENT, m_depth - 1);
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
        if (token.GetLength() > 0) m_file->WriteString(token.GetString());
        return;
    }
    if (type == TOKEN_LINE_BREAK || type == TOKEN_INDENT || type == TOKEN_SPACE) return;

    // Code and payload go out as one block: at most 2 + 2 + 255 bytes.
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
            std::copy_n(reinterpret_cast<const uint8_t*>(&value), 4, reinterpret_cast<uint8_t*>(&bits));
            PutLittleEndian(bytes + length, bits, 4);
            length += 4;
            break;
        }
        case TOKEN_BOOL:
            m_file->WriteData(bytes, length);
            if (token.GetView() == "yes") {
                m_file->WriteByte(1);
            } else if (token.GetView() == "no") {
                m_file->WriteByte(0);
            }
            return;
        case TOKEN_STRING: {
            const uint32_t size = static_cast<uint32_t>(token.GetLength());
            PutLittleEndian(bytes + length, size, 2);
            length += 2;
            std::copy_n(token.GetText(), size, bytes + length);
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
    m_file->WriteData(bytes, length);
}

void CWriter::WriteToken(int32_t id) { WriteValue(CToken(id, TokenText(id))); }

void CWriter::WriteTokenRepeated(int32_t id, int32_t count) {
    if (count <= 0) return;
    const CToken token(id, TokenText(id));
    for (int32_t i = 0; i < count; ++i) WriteValue(token);
}

void CWriter::WriteIndent() {
    if (!m_binary && m_depth > 1) WriteTokenRepeated(TOKEN_INDENT, m_depth - 1);
}

void CWriter::WriteLineBreak() { WriteToken(TOKEN_LINE_BREAK); }

void CWriter::WriteKey(int32_t keyId) {
    WriteIndent();
    if (m_binary) {
        WriteToken(keyId);
    } else {
        CToken key;
        key.SetString(TokenText(keyId));
        WriteValue(key);
    }
    WriteToken(TOKEN_EQUALS);
}

void CWriter::WriteNamedKey(const std::string& name) {
    WriteIndent();
    if (m_binary || IsPlainWord(name)) {
        CToken key;
        key.SetString(name);
        WriteValue(key);
    } else {
        // A name that would not read back as one word is quoted.
        WriteStringValue(name);
    }
    WriteToken(TOKEN_EQUALS);
}

// ---------------------------------------------------------------------------
// key=value lines

void CWriter::WriteInt(int32_t keyId, int32_t value) {
    WriteKey(keyId);
    CToken token;
    token.SetInt(value);
    WriteValue(token);
    WriteLineBreak();
}

void CWriter::WriteUInt(int32_t keyId, uint32_t value) {
    WriteKey(keyId);
    CToken token;
    token.SetUInt(value);
    WriteValue(token);
    WriteLineBreak();
}

void CWriter::WriteFloat(int32_t keyId, float value) {
    WriteKey(keyId);
    CToken token;
    token.SetFloat(value);
    WriteValue(token);
    WriteLineBreak();
}

void CWriter::WriteBool(int32_t keyId, bool value) {
    WriteKey(keyId);
    CToken token;
    token.SetBool(value);
    WriteValue(token);
    WriteLineBreak();
}

void CWriter::WriteFixedPointValue(CFixedPoint value) {
    CToken token;
    if (m_binary) {
        token.SetInt(value.GetRaw());
    } else {
        token.SetFixedPoint(value);
    }
    WriteValue(token);
    WriteLineBreak();
}

void CWriter::WriteFixedPoint(int32_t keyId, CFixedPoint value) {
    WriteKey(keyId);
    WriteFixedPointValue(value);
}

void CWriter::WriteNamedFixedPoint(const std::string& name, CFixedPoint value) {
    WriteNamedKey(name);
    WriteFixedPointValue(value);
}

void CWriter::WriteKeyword(int32_t keyId, int32_t valueId) {
    WriteKey(keyId);
    WriteToken(valueId);
    WriteLineBreak();
}

void CWriter::WriteNamedKeyword(const std::string& name, int32_t valueId) {
    WriteNamedKey(name);
    WriteToken(valueId);
    WriteLineBreak();
}

void CWriter::WriteString(int32_t keyId, const std::string& text) {
    WriteKey(keyId);
    WriteQuotedString(text);
}

void CWriter::WriteStringValue(const std::string& text) {
    std::string value;
    if (m_binary) {
        value = text.substr(0, kMaxStringLength);
    } else {
        // No escapes exist: a quotation mark inside would end the string
        // early, so it is left out.
        value.reserve(std::min(text.size(), kMaxStringLength));
        for (char c : text) {
            if (value.size() == kMaxStringLength) break;
            if (c != '"') value += c;
        }
    }
    CToken token;
    token.SetString(value);
    if (m_binary) {
        WriteValue(token);
        return;
    }
    WriteToken(TOKEN_QUOTE);
    WriteValue(token);
    WriteToken(TOKEN_QUOTE);
}

void CWriter::WriteQuotedString(const std::string& text) {
    WriteStringValue(text);
    WriteLineBreak();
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
            CToken token;
            token.SetString(piece);
            WriteValue(token);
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
        CToken token;
        token.SetInt(value);
        WriteValue(token);
        if (!IsBinary()) WriteToken(TOKEN_SPACE);
    }
    EndBlock();
}

void CWriter::WriteFixedPointList(int32_t keyId, const std::vector<CFixedPoint>& list) {
    if (list.empty()) return;
    WriteKey(keyId);
    BeginBlock();
    WriteIndent();
    for (const CFixedPoint value : list) {
        CToken token;
        if (IsBinary()) {
            token.SetInt(value.GetRaw());
        } else {
            token.SetFixedPoint(value);
        }
        WriteValue(token);
        if (!IsBinary()) WriteToken(TOKEN_SPACE);
    }
    EndBlock();
}
