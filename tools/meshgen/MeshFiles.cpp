// The sample world's model files in the .x text format (meshgen/MeshFiles.h).
#include "meshgen/MeshFiles.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Corners are kept per face, not shared between faces, so one index serves position, normal and
// texture coordinates alike. The texture's v runs downwards: AddQuad gives the bottom corners 1
// and the top ones 0.
struct SGenVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<float, 2> coordinates;
};

// The colour is red, green, blue, alpha. The name goes into the file unquoted as an identifier, so
// it must hold no spaces.
struct SGenMaterial {
    std::string name;
    std::array<float, 4> colour;
    float power;
    std::array<float, 3> specular;
    std::string texture;  // empty: none
};

// One bone's share of the mesh: vertices and weights run in parallel, weights[i] belonging to
// vertices[i], so they must be equally long. The offset takes mesh space into the bone's own
// space, undoing where the bone stands at rest.
struct SGenWeights {
    std::string bone;
    std::vector<int32_t> vertices;
    std::vector<float> weights;
    std::array<float, 16> offset;
};

// Numbers in fixed notation with six decimals, whatever the locale.
std::string Number(float value) {
    // Negative zero compares equal to zero, so this assignment drops its sign. FileMatrix in
    // CityViewFiles.cpp, for one, yields -0.0f when it mirrors a depth of 0.
    if (value == 0.0f) value = 0.0f;  // no "-0.000000"
    // The longest finite float takes 47 characters here: a sign, 39 digits, the point and six
    // decimals. The conversion therefore fits, and its error code is not looked at.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Lines ending in CR LF, indented by four spaces a level.
class CXWriter {
public:
    void Line(const std::string& text) {
        m_out.append(size_t(m_depth) * 4, ' ');
        m_out += text;
        m_out += "\r\n";
    }
    // The head is written at the outer level before the depth grows, so what follows is indented
    // one step further than its brace.
    void Open(const std::string& head) {
        Line(head + " {");
        ++m_depth;
    }
    // The depth shrinks first, so that the closing brace lines up with its head. Each Close needs
    // an earlier Open: a depth of -1 would become a huge unsigned count in Line.
    void Close() {
        --m_depth;
        Line("}");
    }
    const std::string& Text() const { return m_out; }

private:
    std::string m_out;
    int32_t m_depth = 0;
};

constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Matrices run row by row with the shift in the last row, so x, y and z land at indices 12 to 14.
std::array<float, 16> Translation(float x, float y, float z) {
    std::array<float, 16> matrix = kIdentity;
    matrix[12] = x;
    matrix[13] = y;
    matrix[14] = z;
    return matrix;
}

// Commas part the sixteen numbers. Of the two final semicolons, one ends the array and the other
// the matrix that holds it.
std::string MatrixText(const std::array<float, 16>& matrix) {
    std::string text;
    for (size_t i = 0; i < matrix.size(); ++i) text += Number(matrix[i]) + (i + 1 < matrix.size() ? "," : ";;");
    return text;
}

void WriteHeader(CXWriter& out) { out.Line("xof 0303txt 0032"); }

void WriteFrameMatrix(CXWriter& out, const std::array<float, 16>& matrix) {
    out.Open("FrameTransformMatrix");
    out.Line(MatrixText(matrix));
    out.Close();
}

// The values are told apart by position alone, so their order must stay: face colour with alpha,
// power, specular colour, emissive colour. The emissive colour is always black here.
void WriteMaterial(CXWriter& out, const SGenMaterial& material) {
    out.Open("Material " + material.name);
    out.Line(Number(material.colour[0]) + ";" + Number(material.colour[1]) + ";" + Number(material.colour[2]) + ";" +
             Number(material.colour[3]) + ";;");
    out.Line(Number(material.power) + ";");
    out.Line(Number(material.specular[0]) + ";" + Number(material.specular[1]) + ";" + Number(material.specular[2]) +
             ";;");
    out.Line(Number(0.0f) + ";" + Number(0.0f) + ";" + Number(0.0f) + ";;");
    // An empty name leaves the block out altogether, rather than naming an empty file.
    if (!material.texture.empty()) {
        out.Open("TextureFilename");
        out.Line("\"" + material.texture + "\";");
        out.Close();
    }
    out.Close();
}

// A list's entries, each ended by the separator and the last by ";".
template <class TItem, class TText>
void WriteList(CXWriter& out, const std::vector<TItem>& items, TText text) {
    // The count comes first, so an empty list is just "0;" with no entries after it.
    out.Line(std::to_string(items.size()) + ";");
    // The separator is added to whatever the entry ends in. Two triangles thus give "3;0,1,2;,"
    // and then "3;0,2,3;;", the last semicolon closing the list.
    for (size_t i = 0; i < items.size(); ++i) out.Line(text(items[i]) + (i + 1 < items.size() ? "," : ";"));
}

// A mesh of triangles with its normals, texture coordinates, material list
// (one material index a triangle) and skin weights.
void WriteMesh(CXWriter& out, const std::string& name, const std::vector<SGenVertex>& vertices,
               const std::vector<std::array<int32_t, 3>>& triangles, const std::vector<int32_t>& faceMaterials,
               const std::vector<SGenMaterial>& materials, const std::vector<SGenWeights>& skin) {
    auto triangleText = [](const std::array<int32_t, 3>& t) {
        return "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";";
    };
    out.Open("Mesh " + name);
    WriteList(out, vertices, [](const SGenVertex& v) {
        return Number(v.position[0]) + ";" + Number(v.position[1]) + ";" + Number(v.position[2]) + ";";
    });
    WriteList(out, triangles, triangleText);
    out.Open("MeshNormals");
    WriteList(out, vertices, [](const SGenVertex& v) {
        return Number(v.normal[0]) + ";" + Number(v.normal[1]) + ";" + Number(v.normal[2]) + ";";
    });
    // Normals stand in the same order as the vertices, so the triangles' indices are simply
    // written again. A corner where two faces with different normals meet therefore needs a vertex
    // for each face.
    WriteList(out, triangles, triangleText);
    out.Close();
    out.Open("MeshTextureCoords");
    WriteList(out, vertices,
              [](const SGenVertex& v) { return Number(v.coordinates[0]) + ";" + Number(v.coordinates[1]) + ";"; });
    out.Close();
    out.Open("MeshMaterialList");
    // The material count stands before the face list, whose own count WriteList adds.
    // faceMaterials needs one entry per triangle, each an index into materials; neither is checked
    // here.
    out.Line(std::to_string(materials.size()) + ";");
    WriteList(out, faceMaterials, [](int32_t index) { return std::to_string(index); });
    for (const SGenMaterial& material : materials) WriteMaterial(out, material);
    out.Close();
    // Models without bones pass an empty skin and get neither the header nor any weights.
    if (!skin.empty()) {
        out.Open("XSkinMeshHeader");
        // These are the most bones that act on one vertex and on one face, then the bone count.
        // Both 2s are fixed to suit swing.x, whose middle row is shared by two bones; a skin with
        // more bones on a vertex or face needs them raised.
        out.Line("2;");
        out.Line("2;");
        out.Line(std::to_string(skin.size()) + ";");
        out.Close();
        for (const SGenWeights& weights : skin) {
            out.Open("SkinWeights");
            out.Line("\"" + weights.bone + "\";");
            out.Line(std::to_string(weights.vertices.size()) + ";");
            // The format wants all the indices and then all the weights, so one pass fills two
            // strings that are written one after the other.
            std::string indices, values;
            for (size_t i = 0; i < weights.vertices.size(); ++i) {
                const char* end = i + 1 < weights.vertices.size() ? "," : ";";
                indices += std::to_string(weights.vertices[i]) + end;
                values += Number(weights.weights[i]) + end;
            }
            out.Line(indices);
            out.Line(values);
            out.Line(MatrixText(weights.offset));
            out.Close();
        }
    }
    out.Close();
}

// A quad's four corners about a centre: u the viewer's right and v up as the
// face is seen from outside (the normal towards the viewer), clockwise.
void AddQuad(std::vector<SGenVertex>& vertices, std::vector<std::array<int32_t, 3>>& triangles,
             const std::array<float, 3>& centre, const std::array<float, 3>& normal, const std::array<float, 3>& u,
             const std::array<float, 3>& v, float halfU, float halfV) {
    // Indices count from what the mesh already holds: the second quad of a model starts at 4 and
    // uses 4, 5, 6 and 4, 6, 7.
    const int32_t first = int32_t(vertices.size());
    // The corners go bottom left, top left, top right, bottom right. For the crate's top, with u
    // along x and v along z, that is (-0.5, 0.5, -0.5), (-0.5, 0.5, 0.5), (0.5, 0.5, 0.5), (0.5,
    // 0.5, -0.5).
    const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    const float coordinates[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int32_t corner = 0; corner < 4; ++corner) {
        SGenVertex vertex{};
        // u and v must be unit vectors at right angles for the half sides to be true lengths. The
        // normal must equal v cross u, or the winding would disagree with it.
        for (int32_t axis = 0; axis < 3; ++axis)
            vertex.position[axis] =
                centre[axis] + signs[corner][0] * halfU * u[axis] + signs[corner][1] * halfV * v[axis];
        vertex.normal = normal;
        vertex.coordinates = {coordinates[corner][0], coordinates[corner][1]};
        vertices.push_back(vertex);
    }
    // Both triangles start at the bottom left corner and keep the clockwise order. Callers rely on
    // there being exactly two, as they add two material entries a quad.
    triangles.push_back({first, first + 1, first + 2});
    triangles.push_back({first, first + 2, first + 3});
}

// Six quads give 24 vertices and 12 triangles.
std::string MakeCrate() {
    std::vector<SGenVertex> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
    std::vector<int32_t> faceMaterials;
    struct SFace {
        std::array<float, 3> normal, u, v;
        int32_t material;
    };
    const SFace faces[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 0},    {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, 0},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1},    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 1},   {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1},
    };
    for (const SFace& face : faces) {
        // The cube's centre is the origin, so each face's centre is its normal times half a side.
        const std::array<float, 3> centre = {face.normal[0] * 0.5f, face.normal[1] * 0.5f, face.normal[2] * 0.5f};
        AddQuad(vertices, triangles, centre, face.normal, face.u, face.v, 0.5f, 0.5f);
        faceMaterials.push_back(face.material);
        faceMaterials.push_back(face.material);
    }
    // The order matters: faces above name these by index, 0 for top and bottom, 1 for the sides.
    const std::vector<SGenMaterial> materials = {
        {"CrateEnds", {1, 1, 1, 1}, 8.0f, {0.2f, 0.2f, 0.2f}, "crate_color.tga"},
        {"CrateSides", {1, 1, 1, 1}, 8.0f, {0.2f, 0.2f, 0.2f}, "crate_color.tga"},
    };
    CXWriter out;
    WriteHeader(out);
    out.Open("Frame Crate");
    WriteFrameMatrix(out, kIdentity);
    WriteMesh(out, "CrateMesh", vertices, triangles, faceMaterials, materials, {});
    out.Close();
    return out.Text();
}

std::string MakeBanner() {
    std::vector<SGenVertex> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
    // Half sides of 1 and 0.5 about the origin put the corners at x -1 and 1, y -0.5 and 0.5.
    AddQuad(vertices, triangles, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1.0f, 0.5f);
    const std::vector<SGenMaterial> materials = {{"BannerText", {1, 1, 1, 1}, 0.0f, {0, 0, 0}, "text.tga"}};
    CXWriter out;
    WriteHeader(out);
    out.Open("Frame Banner");
    WriteFrameMatrix(out, kIdentity);
    WriteMesh(out, "BannerMesh", vertices, triangles, {0, 0}, materials, {});
    out.Close();
    return out.Text();
}

// The frames both swing files share: Root holding Bone0 at the origin and
// Bone1 one up from it (and, in swing.x, the strip's mesh).
void OpenSwingFrames(CXWriter& out) {
    // Root is left open on purpose, so that the caller can put bones and a mesh inside it; the
    // caller must then call Close itself.
    out.Open("Frame Root");
    WriteFrameMatrix(out, kIdentity);
}

void WriteBones(CXWriter& out) {
    out.Open("Frame Bone0");
    WriteFrameMatrix(out, kIdentity);
    // Bone1 opens before Bone0 closes, so its matrix is relative to Bone0 and it is carried along
    // when Bone0 turns.
    out.Open("Frame Bone1");
    WriteFrameMatrix(out, Translation(0, 1, 0));
    out.Close();
    out.Close();
}

// Rotation keys (w, x, y, z) of a turn about an axis: none at 0 and at the
// end, `degrees` at the half.
void WriteTurnKeys(CXWriter& out, int32_t axis, float degrees) {
    // A quaternion holds half the turn's angle, in radians, hence 360 and not 180. For 60 degrees
    // this is 30 degrees, giving w 0.866025 and 0.5 on the axis.
    const float half = degrees * 3.14159265f / 360.0f;
    std::array<float, 4> turned = {std::cos(half), 0, 0, 0};
    // Axis 0, 1 or 2 means x, y or z; w takes the first place, so the axis moves up by one.
    turned[size_t(axis) + 1] = std::sin(half);
    const std::array<float, 4> still = {1, 0, 0, 0};
    // Times are in ticks. At the 4800 a second both swing files declare, the turn peaks at half a
    // second and ends at one.
    const std::array<std::pair<int32_t, std::array<float, 4>>, 3> keys = {
        {{0, still}, {2400, turned}, {4800, still}}};
    out.Open("AnimationKey");
    out.Line("0;");
    out.Line(std::to_string(keys.size()) + ";");
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& q = keys[i].second;
        out.Line(std::to_string(keys[i].first) + ";4;" + Number(q[0]) + "," + Number(q[1]) + "," + Number(q[2]) +
                 "," + Number(q[3]) + ";;" + (i + 1 < keys.size() ? "," : ";"));
    }
    out.Close();
}

// Position keys holding a frame where it stands.
void WriteStillPosition(CXWriter& out, float x, float y, float z) {
    out.Open("AnimationKey");
    out.Line("2;");
    out.Line("2;");
    const std::string at = Number(x) + "," + Number(y) + "," + Number(z) + ";;";
    out.Line("0;3;" + at + ",");
    out.Line("4800;3;" + at + ";");
    out.Close();
}

// The frame is named by reference, so the name must match one that WriteBones wrote.
void WriteAnimation(CXWriter& out, const std::string& frame, int32_t axis, float degrees, bool bone1) {
    out.Open("Animation");
    out.Line("{ " + frame + " }");
    WriteTurnKeys(out, axis, degrees);
    // This repeats the shift Bone1 has in WriteBones; change the two together.
    if (bone1) WriteStillPosition(out, 0, 1, 0);
    out.Close();
}

std::string MakeSwing() {
    std::vector<SGenVertex> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
    // Rows at heights 0, 1 and 2 have two vertices each, so a vertex's index is row * 2 + side.
    // The texture's v falls from 1 at the foot through 0.5 to 0 at the top.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t side = 0; side < 2; ++side)
            vertices.push_back({{side ? 0.1f : -0.1f, float(row), 0.0f},
                                {0, 0, -1},
                                {float(side), 1.0f - float(row) * 0.5f}});
    // Each band joins a row to the one above with the same clockwise winding as AddQuad. The upper
    // band starts at 2 and gives 2, 4, 5 and 2, 5, 3.
    for (int32_t band = 0; band < 2; ++band) {
        const int32_t bottom = band * 2;
        triangles.push_back({bottom, bottom + 2, bottom + 3});
        triangles.push_back({bottom, bottom + 3, bottom + 1});
    }
    const std::vector<SGenMaterial> materials = {{"SwingStrip", {1, 1, 1, 1}, 0.0f, {0, 0, 0}, ""}};
    // The weights of each vertex add up to 1 over both bones: vertices 2 and 3 take half from
    // each. Bone1's offset of -1 in y cancels its rest position one above Bone0.
    const std::vector<SGenWeights> skin = {
        {"Bone0", {0, 1, 2, 3}, {1.0f, 1.0f, 0.5f, 0.5f}, kIdentity},
        {"Bone1", {2, 3, 4, 5}, {0.5f, 0.5f, 1.0f, 1.0f}, Translation(0, -1, 0)},
    };
    CXWriter out;
    WriteHeader(out);
    out.Open("AnimTicksPerSecond");
    out.Line("4800;");
    out.Close();
    OpenSwingFrames(out);
    WriteBones(out);
    WriteMesh(out, "SwingMesh", vertices, triangles, {0, 0, 0, 0}, materials, skin);
    // Closes Root, which OpenSwingFrames left open; the animation sets stand outside it.
    out.Close();
    out.Open("AnimationSet idle");
    // A turn of 0 degrees makes all three keys the same, so the set lasts its full second without
    // moving.
    WriteAnimation(out, "Bone0", 2, 0.0f, false);
    out.Close();
    out.Open("AnimationSet swing");
    WriteAnimation(out, "Bone0", 2, 60.0f, false);
    out.Close();
    return out.Text();
}

// Carries no mesh: its set moves Bone1 by name, which is why the frames must stay the same as in
// swing.x.
std::string MakeSwingExtra() {
    CXWriter out;
    WriteHeader(out);
    out.Open("AnimTicksPerSecond");
    out.Line("4800;");
    out.Close();
    OpenSwingFrames(out);
    WriteBones(out);
    out.Close();
    out.Open("AnimationSet nod");
    WriteAnimation(out, "Bone1", 0, 45.0f, true);
    out.Close();
    return out.Text();
}

}  // namespace

std::vector<SMeshGenFile> MakeMeshFiles() {
    return {
        {"gfx/models/crate.x", MakeCrate()},
        {"gfx/models/banner.x", MakeBanner()},
        {"gfx/models/swing.x", MakeSwing()},
        {"gfx/models/swing_extra.x", MakeSwingExtra()},
    };
}

// Quads refer to colours by index, so quad.material must lie within the colours given. In
// CityViewFiles.cpp a house uses 0 for its walls and 1 for its roof.
std::string MakeStaticModel(const std::string& frame, const std::vector<SMeshGenQuad>& quads,
                            const std::vector<SMeshGenColour>& colours) {
    std::vector<SGenVertex> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
    std::vector<int32_t> faceMaterials;
    for (const SMeshGenQuad& quad : quads) {
        AddQuad(vertices, triangles, quad.centre, quad.normal, quad.u, quad.v, quad.halfU, quad.halfV);
        // Entered twice, once for each triangle of the quad.
        faceMaterials.push_back(quad.material);
        faceMaterials.push_back(quad.material);
    }
    std::vector<SGenMaterial> materials;
    for (const SMeshGenColour& colour : colours) materials.push_back({colour.name, colour.rgba, 0.0f, {0, 0, 0}, ""});
    CXWriter out;
    WriteHeader(out);
    out.Open("Frame " + frame);
    WriteFrameMatrix(out, kIdentity);
    WriteMesh(out, frame + "Mesh", vertices, triangles, faceMaterials, materials, {});
    out.Close();
    return out.Text();
}

namespace {

// Writes a frame's matrix and then its children inside its braces, depth first, so a child's
// matrix is relative to its parent's.
void WriteFrameTree(CXWriter& out, const SMeshGenFrame& frame) {
    out.Open("Frame " + frame.name);
    WriteFrameMatrix(out, frame.matrix);
    for (const SMeshGenFrame& child : frame.children) WriteFrameTree(out, child);
    out.Close();
}

}  // namespace

// The frames given stand side by side at the top level; an empty list leaves just the header.
std::string MakeFrameFile(const std::vector<SMeshGenFrame>& frames) {
    CXWriter out;
    WriteHeader(out);
    for (const SMeshGenFrame& frame : frames) WriteFrameTree(out, frame);
    return out.Text();
}
