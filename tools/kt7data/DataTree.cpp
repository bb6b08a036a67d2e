#include "kt7data/DataTree.h"

#include <limits>

#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"

namespace {

bool IsKeywordType(int32_t type) { return type == 11 || type >= FIRST_KEYWORD_RUN_ID; }

// What a block holds, known from its first child on.
enum class EBlockKind { UNKNOWN, ENTRIES, LIST };

class CTreeParser {
public:
    explicit CTreeParser(CReader& reader) : m_reader(reader) {}

    void ReadTopLevel(std::vector<SDataNode>& entries, bool& finalBrace) {
        finalBrace = false;
        EBlockKind kind = EBlockKind::ENTRIES;
        for (;;) {
            const CToken& next = Peek();
            if (next.IsType(TOKEN_END_OF_FILE)) return;
            if (next.IsType(TOKEN_CLOSE_BRACE)) {
                m_reader.Advance();
                const int32_t line = m_reader.GetLine();
                // A lone "}" that ends the input closes a save's top level.
                if (Peek().IsType(TOKEN_END_OF_FILE)) {
                    finalBrace = true;
                    return;
                }
                Record(CDataTree::kStrayBrace, line, "}");
                continue;
            }
            ReadItem(entries, kind, 0);
        }
    }

private:
    // The next token, left for the next take.
    const CToken& Peek() {
        m_reader.AtEndOfFile();
        return m_reader.GetCurrentToken();
    }
    SDataWord Take() {
        m_reader.Advance();
        const CToken& token = m_reader.GetCurrentToken();
        return SDataWord{token.GetType(), token.GetString()};
    }
    void Record(const char* message, int32_t line, std::string token) {
        m_reader.RecordError(message, line, std::move(token));
    }

    // One entry or bare item of a block of the given kind (fixed by the first).
    void ReadItem(std::vector<SDataNode>& out, EBlockKind& kind, int32_t depth) {
        SDataWord first = Take();
        const int32_t line = m_reader.GetLine();
        if (first.type == TOKEN_EQUALS) {
            // "= value": the value belongs to the broken entry, not to the next one.
            Record(CDataTree::kMissingKey, line, first.text);
            const CToken& next = Peek();
            if (next.IsType(TOKEN_OPEN_BRACE)) {
                m_reader.Advance();
                SkipRestOfBlock();
            } else if (!next.IsType(TOKEN_END_OF_FILE) && !next.IsType(TOKEN_CLOSE_BRACE) &&
                       !next.IsType(TOKEN_EQUALS)) {
                m_reader.Advance();
            }
            return;
        }
        SDataNode node;
        node.line = line;
        if (first.type == TOKEN_OPEN_BRACE) {
            // A block as a bare item: fine in a list of blocks, nowhere else.
            if (kind == EBlockKind::ENTRIES) Record(CDataTree::kBlockWithoutKey, line, first.text);
            if (kind == EBlockKind::UNKNOWN) kind = EBlockKind::LIST;
            node.isBlock = true;
            ReadChildBlock(node, depth + 1, line, first.text);
            out.push_back(std::move(node));
            return;
        }
        if (!Peek().IsType(TOKEN_EQUALS)) {
            if (kind == EBlockKind::ENTRIES) Record(CDataTree::kMissingEquals, line, first.text);
            if (kind == EBlockKind::UNKNOWN) kind = EBlockKind::LIST;
            node.value = std::move(first);
            out.push_back(std::move(node));
            return;
        }
        m_reader.Advance();  // the "="
        if (kind == EBlockKind::LIST) Record(CDataTree::kEntryInList, line, first.text);
        if (kind == EBlockKind::UNKNOWN) kind = EBlockKind::ENTRIES;
        const CToken& next = Peek();
        if (next.IsType(TOKEN_END_OF_FILE) || next.IsType(TOKEN_CLOSE_BRACE) || next.IsType(TOKEN_EQUALS)) {
            Record(CDataTree::kMissingValue, m_reader.GetLine(), first.text);
            return;
        }
        node.hasKey = true;
        node.key = std::move(first);
        SDataWord value = Take();
        node.line = m_reader.GetLine();
        if (value.type == TOKEN_OPEN_BRACE) {
            node.isBlock = true;
            ReadChildBlock(node, depth + 1, node.line, node.key.text);
        } else {
            node.value = std::move(value);
        }
        out.push_back(std::move(node));
    }

    // The children of a block whose "{" has just been taken, up to its "}".
    void ReadChildBlock(SDataNode& node, int32_t depth, int32_t openLine, const std::string& owner) {
        if (depth > CDataTree::kMaxDepth) {
            Record(CDataTree::kTooDeep, openLine, owner);
            SkipRestOfBlock();
            return;
        }
        EBlockKind kind = EBlockKind::UNKNOWN;
        for (;;) {
            const CToken& next = Peek();
            if (next.IsType(TOKEN_END_OF_FILE)) {
                Record(CDataTree::kUnterminatedBlock, openLine, owner);
                return;
            }
            if (next.IsType(TOKEN_CLOSE_BRACE)) {
                m_reader.Advance();
                return;
            }
            ReadItem(node.children, kind, depth);
        }
    }

    // Takes tokens up to the "}" that closes the block just opened, counting
    // nested braces, without building anything.
    void SkipRestOfBlock() {
        int64_t open = 1;
        while (open > 0 && m_reader.Advance() != 0) {
            const CToken& token = m_reader.GetCurrentToken();
            if (token.IsType(TOKEN_OPEN_BRACE)) ++open;
            if (token.IsType(TOKEN_CLOSE_BRACE)) --open;
        }
    }

    CReader& m_reader;
};

// The token of a word for the binary form: keys that are no keywords travel
// as strings (as the game writes data names); whole numbers as their value.
CToken MakeBinaryToken(const SDataWord& word, bool isKey) {
    CToken token;
    if (isKey && (word.type == TOKEN_INT || word.type == TOKEN_STRING)) {
        token.SetString(word.text);
        return token;
    }
    if (word.type == TOKEN_INT) {
        const int64_t value = std::stoll(word.text);  // IsBinarySafeWord has vouched for the text
        if (value > std::numeric_limits<int32_t>::max())
            token.SetUInt(static_cast<uint32_t>(value));
        else
            token.SetInt(static_cast<int32_t>(value));
        return token;
    }
    token.Set(word.type, word.text);
    return token;
}

void WriteNode(CWriter& writer, const SDataNode& node) {
    if (node.hasKey) {
        writer.WriteValue(MakeBinaryToken(node.key, true));
        writer.WriteToken(TOKEN_EQUALS);
    }
    if (node.isBlock) {
        writer.WriteToken(TOKEN_OPEN_BRACE);
        for (const SDataNode& child : node.children) WriteNode(writer, child);
        writer.WriteToken(TOKEN_CLOSE_BRACE);
    } else {
        writer.WriteValue(MakeBinaryToken(node.value, false));
    }
}

bool IsLexerWhitespace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsLexerDelimiter(unsigned char c) {
    switch (c) {
        case '!': case '#': case '(': case ')': case ',': case ';': case '=': case '{': case '}': case '"':
            return true;
        default:
            return false;
    }
}

// Whether the text, written bare, reads back as one word of the same text that
// is no keyword (a keyword key would reach the game as another key).
bool CanStandBare(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (IsLexerWhitespace(c) || IsLexerDelimiter(c)) return false;
    const bool number = (text[0] >= '0' && text[0] <= '9') || text[0] == '-';
    return number || FindTokenId(text) == TOKEN_NONE;
}

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text)
        if (c != '"') out += c;
    out += '"';
}

void AppendKey(std::string& out, const SDataWord& key) {
    if (IsKeywordType(key.type)) {
        const std::string text = GetTokenText(key.type);
        out += text.empty() ? key.text : text;
    } else if (CanStandBare(key.text)) {
        out += key.text;
    } else {
        AppendQuoted(out, key.text);
    }
}

// Whether a number word, written bare, reads back as a number (binary floats
// such as "nan" would come back as strings).
bool ReadsAsNumber(const std::string& text) {
    if (text.empty()) return false;
    bool plain = true;  // only digits, points and minus signs
    for (unsigned char c : text) {
        if (IsLexerWhitespace(c) || IsLexerDelimiter(c)) return false;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) plain = false;
    }
    return plain || (text[0] >= '0' && text[0] <= '9') || text[0] == '-';
}

void AppendValue(std::string& out, const SDataWord& value) {
    if (IsKeywordType(value.type)) {
        const std::string text = GetTokenText(value.type);
        out += text.empty() ? value.text : text;
        return;
    }
    switch (value.type) {
        case TOKEN_INT:
        case TOKEN_FLOAT:
            if (ReadsAsNumber(value.text)) {
                out += value.text;
                return;
            }
            break;
        case TOKEN_BOOL:          // yes / no: read back as the keywords
        case TOKEN_OPEN_PAREN:
        case TOKEN_CLOSE_PAREN:
        case TOKEN_COMMA:
            out += value.text;
            return;
        default:
            break;
    }
    AppendQuoted(out, value.text);
}

void AppendIndent(std::string& out, int32_t depth) { out.append(static_cast<size_t>(depth) * 4, ' '); }

void AppendNode(std::string& out, const SDataNode& node, int32_t depth);

void AppendBlock(std::string& out, const std::vector<SDataNode>& children, int32_t depth) {
    bool flat = true;
    for (const SDataNode& child : children)
        if (child.hasKey || child.isBlock) flat = false;
    if (flat) {
        out += "{ ";
        for (const SDataNode& child : children) {
            AppendValue(out, child.value);
            out += ' ';
        }
        out += '}';
        return;
    }
    out += "{\n";
    for (const SDataNode& child : children) AppendNode(out, child, depth + 1);
    AppendIndent(out, depth);
    out += '}';
}

void AppendNode(std::string& out, const SDataNode& node, int32_t depth) {
    AppendIndent(out, depth);
    if (node.hasKey) {
        AppendKey(out, node.key);
        out += '=';
    }
    if (node.isBlock)
        AppendBlock(out, node.children, depth);
    else
        AppendValue(out, node.value);
    out += '\n';
}

}  // namespace

void CDataTree::Read(CReader& reader) {
    m_entries.clear();
    CTreeParser(reader).ReadTopLevel(m_entries, m_finalBrace);
}

void CDataTree::WriteMembers(CWriter& writer) const {
    for (const SDataNode& node : m_entries) WriteNode(writer, node);
    if (m_finalBrace) writer.WriteToken(TOKEN_CLOSE_BRACE);
}

bool IsBinarySafeWord(const SDataWord& word) {
    if (word.type == TOKEN_FLOAT) return false;  // the binary float is no exact copy of a text
    if (word.type != TOKEN_INT) return true;
    const std::string& text = word.text;
    const bool negative = !text.empty() && text[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t digits = text.size() - start;
    if (digits == 0 || digits > 10) return false;
    if (text[start] == '0' && (digits > 1 || negative)) return false;  // 007, -0: no plain decimal form
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const int64_t magnitude = std::stoll(text.substr(start));
    return negative ? magnitude <= 2147483648LL : magnitude <= 4294967295LL;
}

std::string FormatDataTree(const CDataTree& tree) {
    std::string out;
    for (const SDataNode& node : tree.GetEntries()) AppendNode(out, node, 0);
    if (tree.HasFinalBrace()) out += "}\n";
    return out;
}
