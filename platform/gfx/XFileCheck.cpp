// The check of a .x file's text before the model library reads it.
#include "platform/gfx/XFileCheck.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

// Counts and indices above this are refused: no model of the game comes near.
constexpr int64_t kXCheckLimit = 1 << 22;

// A forward-only cursor over text it does not own. The views it returns point into the caller's
// bytes, so those must outlive them. Reads are checked against m_end, so the text needs no
// terminating zero.
class CXTokens {
public:
    CXTokens(const char* text, size_t size) : m_at(text), m_end(text + size) {}

    // The next token: a brace, a word or number, or a quoted text (quotes
    // kept); separators (';' ',') and comments are passed over. Empty at the end.
    std::string_view Next() {
        for (;;) {
            while (m_at < m_end && (std::isspace(uint8_t(*m_at)) || *m_at == ';' || *m_at == ',')) ++m_at;
            // A comment is recognised where a token would start. After it the loop goes round
            // again, since more spaces, separators or comments may follow.
            if (m_at < m_end && (*m_at == '#' || (*m_at == '/' && m_at + 1 < m_end && m_at[1] == '/'))) {
                while (m_at < m_end && *m_at != '\n') ++m_at;
                continue;
            }
            break;
        }
        if (m_at >= m_end) return {};
        const char* start = m_at;
        if (*m_at == '{' || *m_at == '}') return {start, size_t(++m_at - start)};
        if (*m_at == '"') {
            // A quoted text ends on its own line.
            ++m_at;
            while (m_at < m_end && *m_at != '"' && *m_at != '\n') ++m_at;
            if (m_at >= m_end || *m_at != '"') return Malformed();
            ++m_at;
            return {start, size_t(m_at - start)};
        }
        // The word stops before a brace without taking it, so "Mesh{" comes back as "Mesh" and
        // then "{".
        while (m_at < m_end && !std::isspace(uint8_t(*m_at)) && *m_at != ';' && *m_at != ',' && *m_at != '{' &&
               *m_at != '}') {
            // A quote inside a word or number.
            if (*m_at == '"') return Malformed();
            ++m_at;
        }
        return {start, size_t(m_at - start)};
    }

    // A whole number in range, else false.
    bool Count(int64_t& out) {
        // The number must use up its whole token: "12.5" stops at the point and is refused. The
        // empty token at the end of the text is refused too.
        const std::string_view token = Next();
        const auto [end, problem] = std::from_chars(token.data(), token.data() + token.size(), out);
        return problem == std::errc() && end == token.data() + token.size() && out >= 0 && out <= kXCheckLimit;
    }
    // Passes over n tokens that must be no braces.
    bool Skip(int64_t n) {
        // Refusing braces keeps a list that is too short from running on into the next block. The
        // tokens are not checked to be numbers.
        for (int64_t i = 0; i < n; ++i) {
            const std::string_view token = Next();
            if (token.empty() || token == "{" || token == "}") return false;
        }
        return true;
    }
    // Passes over the rest of a block whose "{" has been taken.
    bool SkipBlock() {
        // Depth starts at 1 for the brace already taken. A brace inside quotes does not count,
        // because that token keeps its quotes and compares unequal.
        for (int32_t depth = 1; depth > 0;) {
            const std::string_view token = Next();
            if (token.empty()) return false;
            if (token == "{") ++depth;
            if (token == "}") --depth;
        }
        return true;
    }
    // Takes an optional name, then "{".
    bool OpenBlock() {
        std::string_view token = Next();
        if (token != "{") token = Next();
        return token == "{";
    }

    // Next gives an empty token both at the true end and after a misplaced quote; this tells the
    // two apart.
    bool IsMalformed() const { return m_malformed; }

private:
    // Ends the tokens: the rest of the text cannot be told apart.
    std::string_view Malformed() {
        m_malformed = true;
        // Moving to the end makes every later Next return empty, so a check in progress fails soon
        // instead of reading on.
        m_at = m_end;
        return {};
    }

    const char* m_at;
    const char* m_end;
    bool m_malformed = false;
};

// What the blocks inside a mesh are measured against: its vertex count and the corner count of
// each face, in file order.
struct SXMesh {
    int64_t vertices = 0;
    std::vector<int64_t> faceSizes;
};

// The faces of a list of `vertices`: each a size, then that many indices in range.
bool CheckXFaces(CXTokens& tokens, int64_t vertices, std::vector<int64_t>& sizes) {
    // With 3 vertices, "3;0,1,2;" passes and an index of 3 is refused. Sizes are appended as faces
    // are read, so a large declared count alone takes no memory.
    int64_t faces = 0;
    if (!tokens.Count(faces)) return false;
    for (int64_t f = 0; f < faces; ++f) {
        int64_t corners = 0;
        if (!tokens.Count(corners) || corners > 64) return false;
        for (int64_t c = 0; c < corners; ++c) {
            int64_t index = 0;
            if (!tokens.Count(index) || index >= vertices) return false;
        }
        sizes.push_back(corners);
    }
    return true;
}

// Begins after the mesh's "{" has been taken and, on success, has consumed the matching "}".
// Vertices and faces must come first, because the inner blocks are checked against them.
bool CheckXMeshBlock(CXTokens& tokens, std::string& error) {
    SXMesh mesh;
    if (!tokens.Count(mesh.vertices) || !tokens.Skip(mesh.vertices * 3) ||
        !CheckXFaces(tokens, mesh.vertices, mesh.faceSizes)) {
        error = "a mesh's vertices or faces do not fit";
        return false;
    }
    for (;;) {
        const std::string_view token = tokens.Next();
        if (token.empty()) {
            error = "a mesh is not closed";
            return false;
        }
        if (token == "}") return true;
        // A brace without a word before it is a reference to something defined elsewhere and holds
        // no counts to check.
        if (token == "{") {
            if (!tokens.SkipBlock()) return false;
            continue;
        }
        if (!tokens.OpenBlock()) {
            error = "a mesh holds a malformed block";
            return false;
        }
        bool ok = true;
        if (token == "MeshNormals") {
            int64_t normals = 0;
            std::vector<int64_t> sizes;
            // Normal indices are bounded by the normals' own count, but the face sizes must agree
            // one by one: faces of 3 and 4 corners with normal faces of 3 and 3 are refused.
            ok = tokens.Count(normals) && tokens.Skip(normals * 3) && CheckXFaces(tokens, normals, sizes) &&
                 sizes == mesh.faceSizes;
        } else if (token == "MeshTextureCoords") {
            int64_t coordinates = 0;
            ok = tokens.Count(coordinates) && coordinates == mesh.vertices && tokens.Skip(coordinates * 2);
        } else if (token == "MeshVertexColors") {
            int64_t colours = 0;
            ok = tokens.Count(colours);
            // Each entry is a vertex index and four numbers. There may be fewer or more entries
            // than vertices.
            for (int64_t i = 0; ok && i < colours; ++i) {
                int64_t index = 0;
                ok = tokens.Count(index) && index < mesh.vertices && tokens.Skip(4);
            }
        } else if (token == "SkinWeights") {
            int64_t weights = 0;
            // One token stands before the count. The indices follow, and after them one number per
            // index and sixteen more.
            ok = tokens.Skip(1) && tokens.Count(weights);
            for (int64_t i = 0; ok && i < weights; ++i) {
                int64_t index = 0;
                ok = tokens.Count(index) && index < mesh.vertices;
            }
            ok = ok && tokens.Skip(weights + 16);
        } else if (token == "MeshMaterialList") {
            int64_t materials = 0, indices = 0;
            // A list may name fewer materials than there are faces, but not more.
            ok = tokens.Count(materials) && tokens.Count(indices) &&
                 indices <= int64_t(mesh.faceSizes.size());
            for (int64_t i = 0; ok && i < indices; ++i) {
                int64_t index = 0;
                // With no materials counted, index 0 is still accepted.
                ok = tokens.Count(index) && index < std::max<int64_t>(materials, 1);
            }
            // Every material it counts is given (in place or by reference).
            // Only materials stand in the list: "Material [name] { ... }" or "{ name }".
            int64_t given = 0;
            // For "Material red { ... } { blue }" the word Material counts one, red is taken as
            // its name, and its brace adds nothing; the bare brace then counts the second.
            bool materialBody = false, named = false;
            for (int32_t depth = 1; ok && depth > 0;) {
                const std::string_view inner = tokens.Next();
                if (inner.empty()) {
                    ok = false;
                } else if (inner == "{") {
                    if (depth == 1 && !materialBody) ++given;  // a reference
                    materialBody = named = false;
                    ++depth;
                } else if (inner == "}") {
                    --depth;
                } else if (depth == 1 && inner == "Material" && !materialBody) {
                    ++given;
                    materialBody = true;
                } else if (depth == 1 && materialBody && !named) {
                    named = true;
                } else if (depth == 1) {
                    ok = false;
                }
            }
            ok = ok && given >= materials;
            // The loop above has already taken the list's closing brace. Going on to SkipBlock
            // would swallow the rest of the mesh.
            if (ok) continue;
        }
        if (!ok) {
            error = "a mesh's " + std::string(token) + " do not fit its vertices and faces";
            return false;
        }
        // Passes over what is left of a checked block, or the whole of a block whose name is not
        // known here.
        if (!tokens.SkipBlock()) {
            error = "a mesh's block is not closed";
            return false;
        }
    }
}

}  // namespace

bool CheckXFileText(const uint8_t* bytes, size_t size, std::string& error) {
    const char* text = reinterpret_cast<const char*>(bytes);
    // The size is tested first so that both four-byte views stay inside the bytes. The other
    // header bytes are not looked at.
    if (size < 16 || std::string_view(text, 4) != "xof " || std::string_view(text + 8, 4) != "txt ") {
        error = "not a .x file in text form";
        return false;
    }
    CXTokens tokens(text + 16, size - 16);
    for (;;) {
        // Other words and braces are passed over singly, so a mesh nested inside other blocks is
        // found at whatever depth it stands.
        const std::string_view token = tokens.Next();
        if (token.empty()) {
            if (tokens.IsMalformed()) error = "a quote out of place";
            return !tokens.IsMalformed();
        }
        // Templates are skipped whole, so "template Mesh { ... }" is not taken for a mesh:
        // OpenBlock consumes the word Mesh as the name.
        if (token == "template") {
            if (!tokens.OpenBlock() || !tokens.SkipBlock()) {
                error = "a template is not closed";
                return false;
            }
        } else if (token == "Mesh") {
            if (!tokens.OpenBlock()) {
                error = "a malformed mesh";
                return false;
            }
            if (!CheckXMeshBlock(tokens, error)) return false;
        }
    }
}
