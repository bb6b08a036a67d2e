// gfxdemo's text scene on the offscreen GL device: a line of a generated font
// lies where its placement and GetTextWidth say, and a colour code inks red.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"

namespace {

uint32_t TextSceneChannel(uint32_t argb, int channel) { return (argb >> (16 - 8 * channel)) & 0xFF; }

// The first and last column inked (brighter than 40) in a band of rows; -1 for none.
void InkedColumns(const std::vector<uint32_t>& pixels, int32_t width, int32_t top, int32_t bottom, int32_t& first,
                  int32_t& last) {
    first = last = -1;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y * width + x)];
            if (TextSceneChannel(p, 0) + TextSceneChannel(p, 1) + TextSceneChannel(p, 2) <= 120) continue;
            if (first < 0 || x < first) first = x;
            if (x > last) last = x;
        }
}

TEST(GfxDemoTextTest, OneLinePlacedLeftCentreAndRightAndAColourCode) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDemoOptions options;
    options.scene = "text";
    options.width = 256;
    options.height = 256;
    options.shadows = false;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    CDemoSession session(options);
    std::ostringstream out;
    ASSERT_TRUE(session.Start(out)) << out.str();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(session.DrawFrame(&pixels));
    ASSERT_EQ(pixels.size(), size_t(256 * 256));
    const auto* font = dynamic_cast<const CBitmapFont*>(session.GetGraphics().GetFont("normal_12"));
    ASSERT_NE(font, nullptr);
    const int32_t width = font->GetTextWidth("Fonts on the map");
    // Each band's ink lies within the line's width from its placement's X.
    const int32_t starts[3] = {0, 128 - width / 2, 256 - width};
    for (int32_t band = 0; band < 3; ++band) {
        int32_t first = 0, last = 0;
        InkedColumns(pixels, 256, band * 64, band * 64 + 64, first, last);
        SCOPED_TRACE(band);
        ASSERT_GE(first, 0);
        EXPECT_GE(first, starts[band] - 1);
        EXPECT_LE(last, starts[band] + width + 1);
        EXPECT_GE(last - first + 1, width - 4);
    }
    // The colour code's line is red.
    int32_t red = 0, other = 0;
    for (int32_t y = 192; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const uint32_t p = pixels[size_t(y * 256 + x)];
            if (TextSceneChannel(p, 0) > 160 && TextSceneChannel(p, 1) < 60 && TextSceneChannel(p, 2) < 60) ++red;
            else if (TextSceneChannel(p, 1) > 60) ++other;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

}  // namespace
