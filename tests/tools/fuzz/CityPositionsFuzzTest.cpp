// The placement files' fuzz target keeps its promises for a scene, its
// broken cuts and inputs at the limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CorpusFiles.h"
#include "fuzz/citypositions/CityPositionsHarness.h"

namespace {

std::string RunCityPositions(const std::string& bytes) {
    return FuzzCityPositions(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const std::string kScene =
    "xof 0303txt 0032\ntemplate Frame { <3d82ab46-62da-11cf-ab39-0020af71e433> [...] }\n"
    "Frame SCENE_ROOT { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    " Frame temple_0 { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 4,0,5,1;; } { temple_ref }\n"
    "  Mesh temple_mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; \"text\" } }\n"
    " Frame water_0 { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1;; } } }\n";

}  // namespace

TEST(CityPositionsFuzzTest, EveryCutOfASceneKeepsThePromises) {
    for (size_t size = 0; size <= kScene.size(); ++size) EXPECT_EQ(RunCityPositions(kScene.substr(0, size)), "") << size;
}

TEST(CityPositionsFuzzTest, InputsAtTheLimitsKeepThePromises) {
    std::string deep = "xof 0302txt 0064";
    for (int i = 0; i < 5000; ++i) deep += "F {";
    std::string wide = "xof 0302txt 0064 Frame a_0 { M {";
    for (int i = 0; i < 100000; ++i) wide += " 1e39,-0.5;";
    wide += " } }";
    for (const std::string& bytes : {deep, wide, std::string("xof 0303txt 0032\0\0{}", 20),
                                     std::string("xof 0303txt 0032 Frame \"a\" { <x> } ]] [[")})
        EXPECT_EQ(RunCityPositions(bytes), "");
}

// The committed corpus: the sample world's two scenes and a small one with a
// twice-named frame, a reference, a mesh and a short matrix.
TEST(CityPositionsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("CityPositions");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunCityPositions(bytes), "") << path;
    EXPECT_GE(files.size(), 3u);
}
