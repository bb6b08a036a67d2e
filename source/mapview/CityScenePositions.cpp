/*
 * Turns the text form of a DirectX .x placement file into a tree of objects and then into matrices
 * found by frame name. CXTokens cuts the text into tokens, CXReader builds the nested objects from
 * them by recursion, and Walk goes over the finished tree, so a file that breaks halfway stores no
 * matrix. Matrices are kept as the file gives them; the mirroring in depth happens on a copy in
 * GetMatrix. Read empties nothing, so a second file adds only the names not yet held.
 */
#include "mapview/CityScenePositions.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The placement file's text, token by token.
class CXTokens {
public:
    // The word is filled for NAME, NUMBER and STRING alone. OTHER stands for a stray character and
    // for a quote or angle bracket that never closes.
    enum EKind { END, NAME, NUMBER, STRING, GUID, OPEN, CLOSE, OTHER };

    explicit CXTokens(std::string_view text) : m_text(text) {}

    // The first character decides the kind. The number test must come before the name test,
    // because digits and the minus sign may also stand inside names: "water_0" is one NAME, while
    // "-0.5" is a NUMBER.
    EKind Next(std::string& word) {
        SkipBlanks();
        word.clear();
        if (m_at >= m_text.size()) return END;
        const char c = m_text[m_at];
        if (c == '{') return ++m_at, OPEN;
        if (c == '}') return ++m_at, CLOSE;
        if (c == '"') {
            const size_t close = m_text.find('"', m_at + 1);
            // An unclosed quote swallows the rest of the text, so the call after this one returns
            // END and the readers' loops finish.
            if (close == std::string_view::npos) return m_at = m_text.size(), OTHER;
            word = std::string(m_text.substr(m_at + 1, close - m_at - 1));
            m_at = close + 1;
            return STRING;
        }
        if (c == '<') {
            const size_t close = m_text.find('>', m_at + 1);
            if (close == std::string_view::npos) return m_at = m_text.size(), OTHER;
            m_at = close + 1;
            return GUID;
        }
        if (IsNumberStart(c)) {
            const size_t start = m_at;
            while (m_at < m_text.size() && IsNumberPart(m_text[m_at])) ++m_at;
            word = std::string(m_text.substr(start, m_at - start));
            return NUMBER;
        }
        if (IsNamePart(c)) {
            const size_t start = m_at;
            while (m_at < m_text.size() && IsNamePart(m_text[m_at])) ++m_at;
            word = std::string(m_text.substr(start, m_at - start));
            return NAME;
        }
        // Stepping over the unknown character keeps the scan moving; without it the same byte
        // would come back forever.
        ++m_at;
        return OTHER;
    }
    // The next token's kind, without taking it.
    EKind Peek() {
        const size_t at = m_at;
        std::string word;
        const EKind kind = Next(word);
        m_at = at;
        return kind;
    }
    size_t GetPosition() const { return m_at; }

private:
    static bool IsNamePart(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    }
    // Deliberately loose: "1-2" passes as one token here, and the strtof check in ReadObject
    // refuses it.
    static bool IsNumberStart(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+'; }
    static bool IsNumberPart(char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    }
    // Commas and semicolons count as blanks, so "1.0;2.0;;" gives just two numbers. A comment on a
    // last line without a line break runs to the end of the text.
    void SkipBlanks() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '#' || (c == '/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '/')) {
                const size_t end = m_text.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end + 1;
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
                ++m_at;
            } else {
                break;
            }
        }
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view m_text;
    size_t m_at = 0;
};

// Recursive descent over the tokens. The object and value counters run over the whole file, not
// per object, so many small objects meet the same limits as one large one.
class CXReader {
public:
    explicit CXReader(std::string_view text) : m_tokens(text) {}

    bool ReadAll(std::vector<SXDataObject>& objects, std::string& error) {
        std::string word;
        for (;;) {
            const CXTokens::EKind kind = m_tokens.Next(word);
            if (kind == CXTokens::END) return true;
            if (kind != CXTokens::NAME) return Fail(error, "a top-level entry is no template or object");
            if (word == "template") {
                if (!SkipTemplate()) return Fail(error, "a template does not close");
                continue;
            }
            SXDataObject object;
            object.type = word;
            if (!ReadObject(object, 1, error)) return false;
            objects.push_back(std::move(object));
        }
    }

private:
    // The position counts from behind the 16-byte header, since the reader gets the text without
    // it: byte 0 here is byte 16 of the file.
    bool Fail(std::string& error, const std::string& why) {
        error = why + " (byte " + std::to_string(m_tokens.GetPosition()) + ")";
        return false;
    }
    // The word "template" is already taken. Braces are counted until the first one closes again; a
    // brace inside quotes is part of a STRING token and does not count.
    bool SkipTemplate() {
        std::string word;
        if (m_tokens.Next(word) != CXTokens::NAME || m_tokens.Next(word) != CXTokens::OPEN) return false;
        for (size_t depth = 1; depth > 0;) {
            const CXTokens::EKind kind = m_tokens.Next(word);
            if (kind == CXTokens::END) return false;
            if (kind == CXTokens::OPEN) ++depth;
            if (kind == CXTokens::CLOSE) --depth;
        }
        return true;
    }
    // After the type: the optional name, the braces and what they hold.
    bool ReadObject(SXDataObject& object, size_t depth, std::string& error) {
        // Top-level objects have depth 1, so 64 levels pass and the 65th fails. This bounds the
        // recursion here and in Walk.
        if (depth > kXMaxDepth) return Fail(error, "the objects nest too deep");
        if (++m_objects > kXMaxObjects) return Fail(error, "too many objects");
        std::string word;
        CXTokens::EKind kind = m_tokens.Next(word);
        if (kind == CXTokens::NAME || kind == CXTokens::NUMBER) {
            object.name = word;
            kind = m_tokens.Next(word);
        }
        if (kind != CXTokens::OPEN) return Fail(error, "an object has no opening brace");
        for (;;) {
            kind = m_tokens.Next(word);
            switch (kind) {
                case CXTokens::END: return Fail(error, "an object does not close");
                case CXTokens::CLOSE: return true;
                case CXTokens::NUMBER: {
                    if (++m_values > kXMaxValues) return Fail(error, "too many values");
                    char* end = nullptr;
                    const float value = std::strtof(word.c_str(), &end);
                    // The whole token must be used up: for "1-2" strtof stops at the minus sign
                    // and the file is refused.
                    if (end != word.c_str() + word.size()) return Fail(error, "a number is not one");
                    object.values.push_back(value);
                    break;
                }
                case CXTokens::OPEN:
                    // A reference to an object of the file: a name, a GUID.
                    while ((kind = m_tokens.Next(word)) != CXTokens::CLOSE)
                        if (kind == CXTokens::END || kind == CXTokens::OPEN)
                            return Fail(error, "a reference does not close");
                    break;
                case CXTokens::NAME: {
                    // A nested object: its type, then a name or its brace.
                    const CXTokens::EKind next = m_tokens.Peek();
                    // Peeking leaves the next token for ReadObject, which needs it as the child's
                    // name or brace. A bare word followed by something else is passed over.
                    if (next != CXTokens::OPEN && next != CXTokens::NAME && next != CXTokens::NUMBER) break;
                    SXDataObject child;
                    child.type = word;
                    if (!ReadObject(child, depth + 1, error)) return false;
                    object.children.push_back(std::move(child));
                    break;
                }
                default: break;
            }
        }
    }

    CXTokens m_tokens;
    size_t m_objects = 0;
    size_t m_values = 0;
};

// "xof " and a version of four digits, "txt ", and "0032" or "0064".
bool IsTextXHeader(std::string_view text) {
    // The length test comes first because substr throws when its start lies past the end.
    if (text.size() < 16 || text.substr(0, 4) != "xof " || text.substr(8, 4) != "txt ") return false;
    for (size_t i = 4; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return text.substr(12, 4) == "0032" || text.substr(12, 4) == "0064";
}

}  // namespace

// The objects are emptied at the start and again on failure, so a caller never sees half a file.
bool ReadTextXFile(std::string_view text, std::vector<SXDataObject>& objects, std::string& error) {
    objects.clear();
    if (!IsTextXHeader(text)) {
        error = "not a text .x file";
        return false;
    }
    CXReader reader(text.substr(16));
    if (reader.ReadAll(objects, error)) return true;
    objects.clear();
    return false;
}

bool CCityScenePositions::IsObjectFrameName(const std::string& name) {
    // Must precede the loop: "antiwater_0" contains "water_0" and would be refused there. Both
    // tests match any part of a name and heed case.
    if (name.find("antiwater_0") != std::string::npos) return true;
    for (const char* left : {"SCENE_ROOT", "groundPlane_transform", "persp", "top", "front", "side", "water_0"})
        if (name.find(left) != std::string::npos) return false;
    return true;
}

// The current name is shared by reference between parents, children and siblings. For a frame
// "house_0" holding an unnamed matrix, the frame sets the name, and the matrix is stored under it
// and clears it, so a later unnamed object is not taken for another matrix.
void CCityScenePositions::Walk(const SXDataObject& object, std::string& current) {
    if (!object.name.empty()) {
        current = object.name;
    } else if (!current.empty()) {
        // A frame's matrix: its first 16 numbers; fewer give none.
        if (object.values.size() >= 16 && !m_matrices.count(current)) {
            CMatrix matrix{};
            for (size_t i = 0; i < 16; ++i) matrix[i] = object.values[i];
            m_matrices.emplace(current, matrix);
            if (IsObjectFrameName(current)) m_frameNames.push_back(current);
        }
        current.clear();
    }
    for (const SXDataObject& child : object.children) Walk(child, current);
}

bool CCityScenePositions::Read(std::string_view text) {
    std::vector<SXDataObject> objects;
    std::string error;
    if (!ReadTextXFile(text, objects, error)) return false;
    for (const SXDataObject& object : objects) {
        std::string current;
        Walk(object, current);
    }
    return true;
}

bool CCityScenePositions::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Read(text);
}

bool CCityScenePositions::GetMatrix(const std::string& name, CMatrix& matrix) const {
    const auto found = m_matrices.find(name);
    if (found == m_matrices.end()) return false;
    matrix = found->second;
    // The indices are row times 4 plus column. Working on the copy matters: negating the stored
    // matrix would flip it back on every second call.
    for (const size_t index : {size_t(2), size_t(8), size_t(14)}) matrix[index] = -matrix[index];
    return true;
}
