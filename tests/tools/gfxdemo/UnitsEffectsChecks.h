#pragma once
// The checks of gfxdemo's map effects (SceneUnitsEffects.h) on a shot of the
// world they were added to: the arrow's first colour on its first leg, both
// colours on its second (filled half, open half), the second colour on its
// third, and the smoke's column inking the pixels above its emitter where
// the same height beside it stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GoldenImage.h"
#include "SceneUnitsEffects.h"

inline void ExpectUnitsEffects(CDemoWorld& world, const CUnitsEffects& effects, const std::vector<uint32_t>& pixels,
                               int32_t width, int32_t height) {
    ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
    const SUnitsEffectsProbes& probes = effects.GetProbes();
    const auto at = [&](const SVector3& point, const char* what) -> uint32_t {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(UnitsEffectsPixel(world, point, width, height, x, y)) << what << " lies outside the shot";
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    };
    const auto expectColour = [](uint32_t argb, uint32_t rgb, const char* what) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(double(Channel(argb, channel)), double(Channel(rgb, channel)), 8.0)
                << what << ", channel " << channel << " of " << std::hex << argb;
    };
    expectColour(at(probes.legOne, "leg one"), probes.firstColour, "leg one");
    expectColour(at(probes.legTwoFilled, "leg two, filled"), probes.firstColour, "leg two, filled");
    expectColour(at(probes.legTwoOpen, "leg two, open"), probes.secondColour, "leg two, open");
    expectColour(at(probes.legThree, "leg three"), probes.secondColour, "leg three");

    // The smoke: somewhere in a small window above the emitter a pixel
    // differs clearly from the same place level with it beside the column.
    int32_t sx = 0, sy = 0, bx = 0, by = 0;
    ASSERT_TRUE(UnitsEffectsPixel(world, probes.smoke, width, height, sx, sy));
    ASSERT_TRUE(UnitsEffectsPixel(world, probes.beside, width, height, bx, by));
    int32_t inked = 0;
    for (int32_t dy = -3; dy <= 3; ++dy) {
        for (int32_t dx = -3; dx <= 3; ++dx) {
            const int32_t x = sx + dx, y = sy + dy, rx = bx + dx, ry = by + dy;
            if (x < 0 || y < 0 || x >= width || y >= height || rx < 0 || ry < 0 || rx >= width || ry >= height)
                continue;
            const uint32_t smoke = pixels[size_t(y) * size_t(width) + size_t(x)];
            const uint32_t beside = pixels[size_t(ry) * size_t(width) + size_t(rx)];
            int32_t difference = 0;
            for (int channel = 0; channel < 3; ++channel)
                difference += std::abs(int32_t(Channel(smoke, channel)) - int32_t(Channel(beside, channel)));
            if (difference > 60) ++inked;
        }
    }
    EXPECT_GT(inked, 3) << "no smoke above the emitter";
}
