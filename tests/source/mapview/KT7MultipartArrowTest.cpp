// The game's movement arrow on the game's graphics: its types come from the
// sample world's .gfx, and until the map answers heights its ribbons lie
// 0.6 above flat ground whatever the route's own heights.
#include <gtest/gtest.h>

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

namespace {

std::string ReadEffectsGfx() {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/interface/core.gfx", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(KT7MultipartArrowTest, TheSampleWorldsArrowLiesOnFlatGround) {
    CKT7Graphics graphics;
    const auto errors = ReadFromText(graphics, ReadEffectsGfx());
    ASSERT_TRUE(errors.empty()) << errors[0].GetText();
    auto* type = dynamic_cast<CArrowType*>(graphics.Find3dObjectType("movearrow"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetEffectFile(), "gfx/FX/arrow.fx");
    EXPECT_NE(dynamic_cast<CFlareType*>(graphics.Find3dObjectType("gunsmoke")), nullptr);
    EXPECT_NE(dynamic_cast<CFlareType*>(graphics.Find3dObjectType("muzzleflare")), nullptr);

    CScene scene;
    CKT7MultipartArrow arrow(type, graphics, scene, {SArrowLeg{{{0, 5, 0}, {3, 9, 0}, {6, 2, 1}}, true}},
                             std::vector<SVector3>(1), 0, true);
    arrow.Build();
    ASSERT_EQ(arrow.GetSegmentCount(), 1u);
    const std::vector<SVector3>& positions = arrow.GetSegments().front()->GetPositions();
    ASSERT_EQ(positions.size(), 20u);
    for (const SVector3& p : positions) EXPECT_FLOAT_EQ(p.y, 0.6f);
    EXPECT_FLOAT_EQ(arrow.GetHeight(123.0f, -7.0f), 0.0f);
}

}  // namespace
