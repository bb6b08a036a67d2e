#pragma once
// The city view's placement files (positions.x): DirectX .x files in their
// text form whose frames carry the names and transformation matrices of a
// town scene's objects. Our own reader: the header, templates passed over,
// data objects with their type, optional name, numbers and nested objects
// (references and strings passed over). Outside input (mods): nesting,
// object and value counts are bounded, and a file that breaks any rule
// reads as nothing.
//
// The scene's walk: every top-level object depth-first with one current
// name; a named object makes its name current, and an unnamed one while a
// name is current is that frame's matrix (its first 16 numbers), stored
// under the name the first time only, after which no name is current. The
// frame names get an object unless they name the scene's root, the ground,
// a camera view or the water's plane (whose matrix is kept all the same);
// "antiwater_0" gets one.
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SXDataObject {
    std::string type;
    std::string name;
    std::vector<float> values;
    std::vector<SXDataObject> children;
};

// The limits a placement file is read within.
constexpr size_t kXMaxDepth = 64;
constexpr size_t kXMaxObjects = 200000;
constexpr size_t kXMaxValues = 4000000;

// The top-level data objects of a text .x file; false, with the reason,
// for another header or a broken file (the objects are then empty).
bool ReadTextXFile(std::string_view text, std::vector<SXDataObject>& objects, std::string& error);

class CCityScenePositions {
public:
    // Row by row, 16 floats.
    using CMatrix = std::array<float, 16>;

    // The walk over the file's text; false when it cannot be read.
    bool Read(std::string_view text);
    // The same from a file; false when it cannot be opened or read.
    bool Load(const std::string& path);

    // The names that get an object, in file order, each once.
    const std::vector<std::string>& GetFrameNames() const { return m_frameNames; }
    size_t GetMatrixCount() const { return m_matrices.size(); }
    // The frame's matrix as the scene places it: rows 0 and 2 and the
    // translation mirrored in depth ([0][2], [2][0] and [3][2] negated).
    bool GetMatrix(const std::string& name, CMatrix& matrix) const;
    // Whether the name gets an object.
    static bool IsObjectFrameName(const std::string& name);

private:
    void Walk(const SXDataObject& object, std::string& current);

    std::map<std::string, CMatrix> m_matrices;
    std::vector<std::string> m_frameNames;
};
