// gfxdemo's units scene on the offscreen GL device: each owner's colour on
// its model's coat (the masked quarter) and the picture's own colours on the
// face, the march moving the legs between frames 0.2 s apart, and the map
// effects in front of the models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "OffscreenScene.h"
#include "DemoScene.h"
#include "GoldenImage.h"
#include "SceneUnits.h"
#include "SceneUnitsEffects.h"
#include "UnitsEffectsChecks.h"

namespace {

constexpr int32_t kUnitsSize = 128;

class UnitsSceneTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    std::unique_ptr<CDemoSession> Start() { return StartOffscreenScene("units", kUnitsSize); }
    uint32_t At(CDemoWorld& world, const std::vector<uint32_t>& pixels, const SVector3& point) {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(UnitsEffectsPixel(world, point, kUnitsSize, kUnitsSize, x, y));
        x = std::clamp(x, 0, kUnitsSize - 1);
        y = std::clamp(y, 0, kUnitsSize - 1);
        return pixels[size_t(y) * kUnitsSize + size_t(x)];
    }
};

TEST_F(UnitsSceneTest, OwnersColoursTheMarchAndTheEffects) {
    std::unique_ptr<CDemoSession> session = Start();
    if (!session) GTEST_SKIP() << "no GL context on this machine";
    CDemoWorld& world = session->GetWorld();
    CUnitsScene* scene = GetUnitsScene();
    ASSERT_NE(scene, nullptr);
    const SUnitsProbes& probes = GetUnitsProbes(*scene);
    std::vector<uint32_t> pixels;
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(session->DrawFrame(frame == 2 ? &pixels : nullptr));
    ASSERT_EQ(pixels.size(), size_t(kUnitsSize * kUnitsSize));

    // Coats: the owner's colour leads clearly; faces: the picture's skin
    // (red over green over blue), alike on both models.
    const uint32_t redCoat = At(world, pixels, probes.redCoat);
    const uint32_t blueCoat = At(world, pixels, probes.blueCoat);
    EXPECT_GT(int(Channel(redCoat, 0)), int(Channel(redCoat, 1)) + 60) << std::hex << redCoat;
    EXPECT_GT(int(Channel(redCoat, 0)), int(Channel(redCoat, 2)) + 60) << std::hex << redCoat;
    EXPECT_GT(int(Channel(blueCoat, 2)), int(Channel(blueCoat, 0)) + 60) << std::hex << blueCoat;
    EXPECT_GT(int(Channel(blueCoat, 2)), int(Channel(blueCoat, 1)) + 60) << std::hex << blueCoat;
    for (const SVector3& face : {probes.redFace, probes.blueFace}) {
        const uint32_t skin = At(world, pixels, face);
        EXPECT_GT(Channel(skin, 0), Channel(skin, 2) + 20) << std::hex << skin;
        EXPECT_GT(Channel(skin, 1), Channel(skin, 2)) << std::hex << skin;
    }
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(double(Channel(At(world, pixels, probes.redFace), channel)),
                    double(Channel(At(world, pixels, probes.blueFace), channel)), 8.0);

    ExpectUnitsEffects(world, *GetUnitsEffects(*scene), pixels, kUnitsSize, kUnitsSize);
    // The goldens leave the smoke's column out: its particles' spread follows
    // how many effects the process made before.
    ExpectMatchesGolden(CropPixels(pixels, kUnitsSize, 0, 0, 48, kUnitsSize), 48, kUnitsSize, "units_left.png");
    ExpectMatchesGolden(CropPixels(pixels, kUnitsSize, 80, 0, 48, kUnitsSize), 48, kUnitsSize, "units_right.png");

    // 0.2 s on (the demo's frames are 1/60 s), the legs stand elsewhere.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(UnitsEffectsPixel(world, probes.legsLow, kUnitsSize, kUnitsSize, x0, y0));
    ASSERT_TRUE(UnitsEffectsPixel(world, probes.legsHigh, kUnitsSize, kUnitsSize, x1, y1));
    std::vector<uint32_t> later;
    for (int frame = 0; frame < 12; ++frame) EXPECT_TRUE(session->DrawFrame(frame == 11 ? &later : nullptr));
    int32_t changed = 0;
    for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            if ((pixels[size_t(y) * kUnitsSize + size_t(x)] & 0xFFFFFFu) !=
                (later[size_t(y) * kUnitsSize + size_t(x)] & 0xFFFFFFu))
                ++changed;
    EXPECT_GT(changed, 4);
}

}  // namespace
