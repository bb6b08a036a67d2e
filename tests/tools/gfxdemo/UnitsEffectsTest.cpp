// gfxdemo's map effects on the offscreen GL device, added to the empty
// scene: the arrow's colours leg by leg at progress 150, the smoke above its
// emitter, and (for the smoke's part) a shot without smoke, where the column
// is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "OffscreenScene.h"
#include "DemoScene.h"
#include "SceneUnitsEffects.h"
#include "UnitsEffectsChecks.h"
#include "graphics/ParticleEffect.h"

namespace {

constexpr int32_t kEffectsSize = 128;

class UnitsEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    std::unique_ptr<CDemoSession> Start() { return StartOffscreenScene("empty", kEffectsSize); }
};

TEST_F(UnitsEffectsTest, TheArrowShowsItsFillAndTheSmokeRises) {
    std::unique_ptr<CDemoSession> session = Start();
    if (!session) GTEST_SKIP() << "no GL context on this machine";
    std::ostringstream out;
    std::unique_ptr<CUnitsEffects> effects =
        AddUnitsEffects(session->GetWorld(), {0.0f, 0.0f, -1.5f}, 9.0f, {0.0f, 0.0f, 2.0f}, out);
    ASSERT_NE(effects, nullptr) << out.str();
    std::vector<uint32_t> pixels;
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(session->DrawFrame(frame == 2 ? &pixels : nullptr));
    ExpectUnitsEffects(session->GetWorld(), *effects, pixels, kEffectsSize, kEffectsSize);
    ExpectMatchesGolden(CropPixels(pixels, kEffectsSize, 0, 0, kEffectsSize, kEffectsSize), kEffectsSize, kEffectsSize,
                        "units_effects.png");

    // The smoke hidden: the window above the emitter matches the one beside it.
    effects->GetSmoke()->Hide();
    std::vector<uint32_t> without;
    EXPECT_TRUE(session->DrawFrame(&without));
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(UnitsEffectsPixel(session->GetWorld(), effects->GetProbes().smoke, kEffectsSize, kEffectsSize, sx, sy));
    EXPECT_EQ(without[size_t(sy * kEffectsSize + sx)] & 0xFFFFFFu, 0u);
    effects.reset();
}

}  // namespace
