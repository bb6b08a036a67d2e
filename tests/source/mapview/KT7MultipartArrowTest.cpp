// The game's movement arrow on the game's graphics: its types come from the
// sample world's .gfx, and its ribbons lie 0.6 above the higher of the map's
// smoothed ground heights at their two edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/ArrowType.h"
#include "graphics/FlareType.h"
#include "graphics/Scene.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7MultipartArrow.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/map/RecordingGraphicalMap.h"

namespace {

std::string ReadEffectsGfx() {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/interface/core.gfx", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Ground whose smoothed height rises southwards; its unsmoothed terrain
// answers something else, so a ribbon on the wrong one shows.
class CSlopedMap : public CRecordingGraphicalMap {
public:
    float GetSmoothedHeight(float x, float z) const override { return 10.0f + z * 2.0f + x * 0.25f; }
};

class KT7MultipartArrowTest : public ::testing::Test {
protected:
    KT7MultipartArrowTest() {
        const auto errors = ReadFromText(graphics, ReadEffectsGfx());
        EXPECT_TRUE(errors.empty()) << errors[0].GetText();
        type = dynamic_cast<CArrowType*>(graphics.Find3dObjectType("movearrow"));
    }
    CKT7Graphics graphics;
    CArrowType* type = nullptr;
    CScene scene;
};

TEST_F(KT7MultipartArrowTest, TheSampleWorldHasTheArrowAndItsEffects) {
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetEffectFile(), "gfx/FX/arrow.fx");
    EXPECT_NE(dynamic_cast<CFlareType*>(graphics.Find3dObjectType("gunsmoke")), nullptr);
    EXPECT_NE(dynamic_cast<CFlareType*>(graphics.Find3dObjectType("muzzleflare")), nullptr);
}

TEST_F(KT7MultipartArrowTest, RibbonsLieOnTheHigherSmoothedHeightOfTheirEdges) {
    ASSERT_NE(type, nullptr);
    CSlopedMap map;
    map.terrainHeight = -50.0f;
    // A leg running east then turning south, away from the origin: the map
    // is asked at map positions, not at the leg's own.
    const SVector3 origin{100.0f, 0.0f, 40.0f};
    CKT7MultipartArrow arrow(type, graphics, scene, {SArrowLeg{{{100, 5, 40}, {103, 9, 40}, {106, 2, 44}}, true}},
                             {origin}, 0, true, map);
    EXPECT_FLOAT_EQ(arrow.GetHeight(8.0f, 1.0f), 14.0f);
    arrow.Build();
    ASSERT_EQ(arrow.GetSegmentCount(), 1u);
    const std::vector<SVector3>& positions = arrow.GetSegments().front()->GetPositions();
    ASSERT_EQ(positions.size(), 20u);
    int32_t sloped = 0;
    for (size_t i = 0; i + 1 < positions.size(); i += 2) {
        const SVector3& left = positions[i];
        const SVector3& right = positions[i + 1];
        const float expected = std::max(map.GetSmoothedHeight(left.x + origin.x, left.z + origin.z),
                                        map.GetSmoothedHeight(right.x + origin.x, right.z + origin.z)) +
                               0.6f;
        EXPECT_FLOAT_EQ(left.y, expected) << i;
        EXPECT_FLOAT_EQ(right.y, expected) << i;
        if (left.y > 90.0f + 0.6f + 0.01f) ++sloped;
    }
    // The turn south lifts the later pairs above the start's height.
    EXPECT_GT(sloped, 0);
}

TEST_F(KT7MultipartArrowTest, AMapWithoutSmoothingGivesItsTerrainHeight) {
    ASSERT_NE(type, nullptr);
    CRecordingGraphicalMap map;
    map.terrainHeight = 3.0f;
    CKT7MultipartArrow arrow(type, graphics, scene, {SArrowLeg{{{0, 5, 0}, {3, 9, 0}, {6, 2, 1}}, true}},
                             std::vector<SVector3>(1), 0, true, map);
    arrow.Build();
    ASSERT_EQ(arrow.GetSegmentCount(), 1u);
    for (const SVector3& p : arrow.GetSegments().front()->GetPositions()) EXPECT_FLOAT_EQ(p.y, 3.6f);
}

}  // namespace
