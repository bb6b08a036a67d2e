// The city view's placement files in their text .x form: the frames that
// get objects, the matrices kept (the first of a twice-named frame, water's
// without an object), the depth mirror of GetMatrix, and broken files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapview/CityScenePositions.h"

namespace {

// A frame of the name whose matrix is the identity moved to (x, 0, z) with
// 2 in row 0 column 2 and 3 in row 2 column 0.
std::string Frame(const std::string& name, int x, int z, const std::string& inside = "") {
    return "Frame " + name + " {\n FrameTransformMatrix {\n  1.0,0.0,2.0,0.0,\n  0.0,1.0,0.0,0.0,\n  3.0,0.0,1.0,0.0,\n  " +
           std::to_string(x) + ".0,0.0," + std::to_string(z) + ".0,1.0;;\n }\n" + inside + "}\n";
}

const std::string kHeader = "xof 0303txt 0032\n";
const std::string kTemplate =
    "template Frame {\n <3d82ab46-62da-11cf-ab39-0020af71e433>\n [...]\n}\n"
    "template FrameTransformMatrix {\n <f6f23f41-7686-11cf-8f52-0040333594a3>\n Matrix4x4 frameMatrix;\n}\n";

}  // namespace

TEST(CityScenePositionsTest, FramesThatGetObjects) {
    const std::string text =
        kHeader + kTemplate + "# the scene\n" +
        Frame("SCENE_ROOT", 0, 0,
              Frame("temple_0", 10, 20) + Frame("temple_1", 11, 21) + Frame("seaside_0", 1, 1) +
                  Frame("rooftop_1", 2, 2) + Frame("water_0", 3, 4) + Frame("antiwater_0", 5, 6) +
                  Frame("Temple_0", 7, 8) + Frame("temple_0", 99, 99) + Frame("camera_main", 40, -800) +
                  Frame("persp", 1, 1) + "Mesh skybox_0 { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; }\n") +
        Frame("groundPlane_transform", 0, 0);
    CCityScenePositions positions;
    ASSERT_TRUE(positions.Read(text));
    EXPECT_EQ(positions.GetFrameNames(),
              (std::vector<std::string>{"temple_0", "temple_1", "antiwater_0", "Temple_0", "camera_main"}));
    // Every named frame with a matrix keeps it, those without objects too;
    // the mesh's numbers are no frame's.
    EXPECT_EQ(positions.GetMatrixCount(), 11u);
    CCityScenePositions::CMatrix matrix{};
    ASSERT_TRUE(positions.GetMatrix("water_0", matrix));
    EXPECT_EQ(matrix[12], 3.0f);
    EXPECT_EQ(matrix[14], -4.0f);
    // The first matrix of the twice-named frame, mirrored in depth.
    ASSERT_TRUE(positions.GetMatrix("temple_0", matrix));
    EXPECT_EQ(matrix, (CCityScenePositions::CMatrix{1, 0, -2, 0, 0, 1, 0, 0, -3, 0, 1, 0, 10, 0, -20, 1}));
    EXPECT_FALSE(positions.GetMatrix("skybox_0", matrix));
    EXPECT_FALSE(positions.GetMatrix("TEMPLE_0", matrix));
}

TEST(CityScenePositionsTest, ANameTakesOnlyTheFirstUnnamedObjectAfterIt) {
    // The second unnamed object after a frame's matrix is nobody's; a frame
    // whose first unnamed object holds fewer than 16 numbers has none.
    const std::string text = kHeader + "Frame a_0 { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1;; }\n"
                                       "  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 9,9,9,1;; } }\n"
                                       "Frame b_0 { Short { 1.0, 2.0; } FrameTransformMatrix { 1,0,0,0, 0,1,0,0, "
                                       "0,0,1,0, 1,1,1,1;; } }\n";
    CCityScenePositions positions;
    ASSERT_TRUE(positions.Read(text));
    EXPECT_EQ(positions.GetFrameNames(), std::vector<std::string>{"a_0"});
    CCityScenePositions::CMatrix matrix{};
    ASSERT_TRUE(positions.GetMatrix("a_0", matrix));
    EXPECT_EQ(matrix[12], 5.0f);
    EXPECT_FALSE(positions.GetMatrix("b_0", matrix));
}

TEST(CityScenePositionsTest, BrokenFilesReadAsNothing) {
    std::string deep = kHeader;
    for (int i = 0; i < 70; ++i) deep += "Frame f" + std::to_string(i) + " {";
    for (int i = 0; i < 70; ++i) deep += "}";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"binary", "xof 0303bin 0032" + Frame("a_0", 1, 1)},
        {"short header", "xof 03"},
        {"empty", ""},
        {"unclosed object", kHeader + "Frame a_0 { FrameTransformMatrix { 1,0,0,0"},
        {"unclosed template", kHeader + "template Frame { <guid> [...]"},
        {"unclosed reference", kHeader + "Frame a_0 { { b_0 "},
        {"no brace", kHeader + "Frame a_0 b_0 c_0"},
        {"bad number", kHeader + "Frame a_0 { Matrix { 1.0.0 } }"},
        {"too deep", deep},
        {"stray brace", kHeader + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SXDataObject> objects;
        std::string error;
        EXPECT_FALSE(ReadTextXFile(c.text, objects, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(objects.empty());
        CCityScenePositions positions;
        EXPECT_FALSE(positions.Read(c.text));
        EXPECT_TRUE(positions.GetFrameNames().empty());
    }
    // Sixty-four levels are read.
    std::string fits = kHeader;
    for (int i = 0; i < 64; ++i) fits += "Frame f" + std::to_string(i) + " {";
    for (int i = 0; i < 64; ++i) fits += "}";
    std::vector<SXDataObject> objects;
    std::string error;
    EXPECT_TRUE(ReadTextXFile(fits, objects, error)) << error;
}
