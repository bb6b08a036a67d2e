// gfxdemo's skinned scenes on the offscreen GL device: the strip in pose 2
// leans away from the upright strip in pose 0, its tip more than 10 pixels
// from where the upright tip stands against its base, and the picture
// matches its golden; a hundred moving strips look the same blended on the
// device and skinned in software.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GoldenImage.h"
#include "graphics/AllocateHierarchy.h"

namespace {

constexpr int32_t kSkinnedSize = 128;

bool SkinnedLit(uint32_t argb) { return Channel(argb, 0) + Channel(argb, 1) + Channel(argb, 2) > 150; }

// The lowest lit pixel of the columns (the strip's base) and the lit pixel
// farthest from it (its tip); false when none is lit.
bool BaseAndTip(const std::vector<uint32_t>& pixels, int32_t fromColumn, int32_t toColumn, int32_t& baseX,
                int32_t& baseY, int32_t& tipX, int32_t& tipY) {
    baseY = -1;
    for (int32_t y = 0; y < kSkinnedSize; ++y)
        for (int32_t x = fromColumn; x < toColumn; ++x)
            if (SkinnedLit(pixels[size_t(y * kSkinnedSize + x)]) && y >= baseY) {
                baseX = x;
                baseY = y;
            }
    if (baseY < 0) return false;
    double farthest = -1.0;
    for (int32_t y = 0; y < kSkinnedSize; ++y)
        for (int32_t x = fromColumn; x < toColumn; ++x) {
            if (!SkinnedLit(pixels[size_t(y * kSkinnedSize + x)])) continue;
            const double distance = std::hypot(double(x - baseX), double(y - baseY));
            if (distance > farthest) {
                farthest = distance;
                tipX = x;
                tipY = y;
            }
        }
    return true;
}

TEST(GfxDemoSkinnedTest, TheStripsTipMovesBetweenPosesZeroAndTwo) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDemoOptions options;
    options.scene = "skinned";
    options.width = kSkinnedSize;
    options.height = kSkinnedSize;
    options.shadows = false;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    std::vector<uint32_t> pixels;
    {
        CDemoSession session(options);
        std::ostringstream out;
        if (!session.Start(out)) {
            if (out.str().find("no GL device") != std::string::npos || out.str().find("no video") != std::string::npos)
                GTEST_SKIP() << out.str();
            FAIL() << out.str();
        }
        for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(session.DrawFrame(frame == 1 ? &pixels : nullptr));
    }
    ASSERT_EQ(pixels.size(), size_t(kSkinnedSize * kSkinnedSize));
    // Pose 0 stands in the left third, pose 2 leans from the right.
    int32_t base0X = 0, base0Y = 0, tip0X = 0, tip0Y = 0, base2X = 0, base2Y = 0, tip2X = 0, tip2Y = 0;
    ASSERT_TRUE(BaseAndTip(pixels, 0, 32, base0X, base0Y, tip0X, tip0Y));
    ASSERT_TRUE(BaseAndTip(pixels, 40, kSkinnedSize, base2X, base2Y, tip2X, tip2Y));
    // Upright: the tip straight above the base, the strip two units tall.
    EXPECT_LE(std::abs(tip0X - base0X), 8);
    EXPECT_GT(base0Y - tip0Y, 40);
    const double moved = std::hypot(double((tip2X - base2X) - (tip0X - base0X)), double((tip2Y - base2Y) - (tip0Y - base0Y)));
    EXPECT_GT(moved, 10.0) << "pose 0 tip " << tip0X << "," << tip0Y << " pose 2 tip " << tip2X << "," << tip2Y;
    ExpectMatchesGolden(pixels, kSkinnedSize, kSkinnedSize, "skinned.png");
    SetSkinningLimits({});
}

// The hundred animated strips drawn blended on the device and skinned in
// software: the same picture.
TEST(GfxDemoSkinnedTest, DeviceBlendingAndSoftwareSkinningDrawTheSamePicture) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::vector<uint32_t> shots[2];
    const char* const scenes[2] = {"skinned100", "skinned100sw"};
    for (int which = 0; which < 2; ++which) {
        SDemoOptions options;
        options.scene = scenes[which];
        options.width = kSkinnedSize;
        options.height = kSkinnedSize;
        options.shadows = false;
        options.data = std::string(KT7_SOURCE_DIR) + "/data";
        CDemoSession session(options);
        std::ostringstream out;
        if (!session.Start(out)) {
            if (out.str().find("no GL device") != std::string::npos || out.str().find("no video") != std::string::npos)
                GTEST_SKIP() << out.str();
            FAIL() << out.str();
        }
        for (int frame = 0; frame < 20; ++frame) ASSERT_TRUE(session.DrawFrame(frame == 19 ? &shots[which] : nullptr));
    }
    SetSkinningLimits({});
    ASSERT_EQ(shots[0].size(), shots[1].size());
    const std::vector<double> device = BlockMeans(shots[0], kSkinnedSize, kSkinnedSize);
    const std::vector<double> software = BlockMeans(shots[1], kSkinnedSize, kSkinnedSize);
    double lit = 0.0;
    for (size_t i = 0; i < device.size(); ++i) {
        EXPECT_NEAR(device[i], software[i], 6.0) << "block " << i / 3;
        lit += device[i];
    }
    EXPECT_GT(lit, 1000.0);  // the strips are there at all
}

}  // namespace
