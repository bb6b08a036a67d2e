// gfxdemo's text scene on the offscreen GL device: a line of a generated font
// lies where its placement and GetTextWidth say, its glyphs land texel for
// pixel, a colour code inks red, and the text sprites stand upright in the
// button effect's four looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "graphics/TextureImage.h"

namespace {

constexpr int32_t kTextSceneWidth = 256;
constexpr int32_t kTextSceneHeight = 320;
constexpr const char* kTextSceneTestLine = "Fonts on the map";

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

// The font's picture as decoded from its file: ARGB words, rows top first.
std::vector<uint32_t> FontTexels(const std::string& path, int32_t& width) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    STextureImage image;
    EXPECT_EQ(DecodeTextureImage(bytes.data(), bytes.size(), false, image), "");
    if (image.levels.empty()) return {};
    const STextureLevel& level = image.levels.front();
    width = level.width;
    std::vector<uint32_t> texels(size_t(level.width) * size_t(level.height));
    std::memcpy(texels.data(), level.bytes.data(), texels.size() * 4);
    return texels;
}

class GfxDemoTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDemoOptions options;
        options.scene = "text";
        options.width = kTextSceneWidth;
        options.height = kTextSceneHeight;
        options.shadows = false;
        options.data = std::string(KT7_SOURCE_DIR) + "/data";
        session = new CDemoSession(options);
        std::ostringstream out;
        started = session->Start(out);
        startLog = out.str();
        if (started) drawn = session->DrawFrame(&pixels);
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started) << startLog;
        ASSERT_TRUE(drawn);
        ASSERT_EQ(pixels.size(), size_t(kTextSceneWidth * kTextSceneHeight));
        font = dynamic_cast<const CBitmapFont*>(session->GetGraphics().GetFont("normal_12"));
        ASSERT_NE(font, nullptr);
    }
    static uint32_t Pixel(int32_t x, int32_t y) { return pixels[size_t(y * kTextSceneWidth + x)]; }

    static CDemoSession* session;
    static bool started;
    static bool drawn;
    static std::string startLog;
    static std::vector<uint32_t> pixels;
    const CBitmapFont* font = nullptr;
};

CDemoSession* GfxDemoTextTest::session = nullptr;
bool GfxDemoTextTest::started = false;
bool GfxDemoTextTest::drawn = false;
std::string GfxDemoTextTest::startLog;
std::vector<uint32_t> GfxDemoTextTest::pixels;

TEST_F(GfxDemoTextTest, OneLinePlacedLeftCentreAndRight) {
    const int32_t width = font->GetTextWidth(kTextSceneTestLine);
    // Each band's ink lies within the line's width from its placement's X.
    const int32_t starts[3] = {0, 128 - width / 2, 256 - width};
    for (int32_t band = 0; band < 3; ++band) {
        int32_t first = 0, last = 0;
        InkedColumns(pixels, kTextSceneWidth, band * 64, band * 64 + 64, first, last);
        SCOPED_TRACE(band);
        ASSERT_GE(first, 0);
        EXPECT_GE(first, starts[band] - 1);
        EXPECT_LE(last, starts[band] + width + 1);
        EXPECT_GE(last - first + 1, width - 4);
    }
}

TEST_F(GfxDemoTextTest, EveryGlyphOfTheLeftLineShowsItsFontTexels) {
    int32_t textureWidth = 0;
    const std::vector<uint32_t> texels =
        FontTexels(std::string(KT7_SOURCE_DIR) + "/data/gfx/fonts/" + font->GetFileName() + ".tga", textureWidth);
    ASSERT_FALSE(texels.empty());
    // White glyphs blended over black: each pixel's channels are the texel's
    // coverage. A blurred glyph mixes its neighbours in. The quads' half
    // pixel towards the right and up, with the 2D pass's half pixel right and
    // down, puts a glyph's first column one right of the pen's and its top
    // row on the pen's.
    const std::string line = kTextSceneTestLine;
    int32_t penX = 0, glyphs = 0, mismatches = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const SBitmapGlyph* glyph = font->GetGlyph(uint8_t(line[i]));
        ASSERT_NE(glyph, nullptr);
        if (!glyph->IsBlank()) {
            ++glyphs;
            for (int32_t gy = 0; gy < glyph->height; ++gy)
                for (int32_t gx = 0; gx < glyph->width; ++gx) {
                    const uint32_t coverage = texels[size_t((glyph->y + gy) * textureWidth + glyph->x + gx)] >> 24;
                    const uint32_t p = Pixel(penX + glyph->xOffset + 1 + gx, glyph->yOffset + gy);
                    bool same = true;
                    for (int channel = 0; channel < 3; ++channel)
                        same = same && std::abs(int32_t(TextSceneChannel(p, channel)) - int32_t(coverage)) <= 1;
                    if (!same && ++mismatches <= 5)
                        ADD_FAILURE() << "glyph '" << line[i] << "' texel (" << gx << ", " << gy << ") coverage "
                                      << coverage << ", pixel 0x" << std::hex << p;
                }
        }
        penX += glyph->xAdvance + (i + 1 < line.size() ? glyph->KerningWith(uint8_t(line[i + 1])) : 0);
    }
    EXPECT_EQ(glyphs, 13);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(GfxDemoTextTest, AColourCodeInksRed) {
    int32_t red = 0, other = 0;
    for (int32_t y = 192; y < 256; ++y)
        for (int32_t x = 0; x < kTextSceneWidth; ++x) {
            const uint32_t p = Pixel(x, y);
            if (TextSceneChannel(p, 0) > 160 && TextSceneChannel(p, 1) < 60 && TextSceneChannel(p, 2) < 60) ++red;
            else if (TextSceneChannel(p, 1) > 60) ++other;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

// The four sprites from the left: up, over, down, disable, each 64 x 32 from
// row 256. Their background's inside (far from the label) probes the look.
TEST_F(GfxDemoTextTest, TheFourLooksGiveFourColours) {
    std::set<uint32_t> probes;
    for (int32_t look = 0; look < 4; ++look) {
        const uint32_t probe = Pixel(look * 64 + 40, 256 + 14) & 0xFFFFFFu;
        SCOPED_TRACE(::testing::Message() << "look " << look << " probe 0x" << std::hex << probe);
        EXPECT_NE(probe, 0u);
        probes.insert(probe);
    }
    EXPECT_EQ(probes.size(), 4u);
    // "up" shows the background as it is: dark blue.
    const uint32_t up = Pixel(40, 256 + 14);
    EXPECT_NEAR(int32_t(TextSceneChannel(up, 0)), 0x10, 2);
    EXPECT_NEAR(int32_t(TextSceneChannel(up, 1)), 0x20, 2);
    EXPECT_NEAR(int32_t(TextSceneChannel(up, 2)), 0x40, 2);
}

TEST_F(GfxDemoTextTest, ATextSpriteShowsItsTextUpright) {
    // The label "T" in the up sprite: white ink over the dark blue. Upright,
    // its bar is the first inked row and the widest; on its head the bar
    // would be the last.
    std::vector<int32_t> inkPerRow;
    for (int32_t y = 256 + 2; y < 256 + 30; ++y) {
        int32_t ink = 0;
        for (int32_t x = 2; x < 40; ++x)
            if (TextSceneChannel(Pixel(x, y), 0) > 128) ++ink;
        if (ink > 0 || !inkPerRow.empty()) inkPerRow.push_back(ink);
    }
    while (!inkPerRow.empty() && inkPerRow.back() == 0) inkPerRow.pop_back();
    ASSERT_GE(inkPerRow.size(), 6u);
    const int32_t widest = *std::max_element(inkPerRow.begin(), inkPerRow.end());
    EXPECT_EQ(inkPerRow.front(), widest);
    EXPECT_GE(inkPerRow.front(), 3 * inkPerRow.back());
}

}  // namespace

namespace {

// A reset puts the device's blend factors back to ONE / ZERO: the texts set
// their own, so the lines come out as before the loss (unblended, every
// glyph's inked pixels came out full white); the text sprites, drawn again
// at the reset, come out as before too.
TEST(GfxDemoTextResetTest, TheTextsAfterALostDeviceEqualTheFirstFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDemoOptions options;
    options.scene = "text";
    options.width = kTextSceneWidth;
    options.height = kTextSceneHeight;
    options.shadows = false;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    CDemoSession session(options);
    std::ostringstream out;
    ASSERT_TRUE(session.Start(out)) << out.str();
    std::vector<uint32_t> first, after;
    ASSERT_TRUE(session.DrawFrame(&first));
    session.LoseDevice();
    bool drawn = false;
    for (int32_t frame = 0; frame < 4 && !drawn; ++frame) drawn = session.DrawFrame(&after);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(session.GetResetCount(), 1);
    ASSERT_EQ(after.size(), first.size());
    // The four bands of lines and the sprites, their texts drawn again at the
    // reset into the whole of their textures whatever viewport the screen
    // left. The reset's default states test alpha against 8, so the faintest
    // edge pixels (below 8) may go.
    int32_t differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(int32_t(TextSceneChannel(first[i], channel)) - int32_t(TextSceneChannel(after[i], channel))) > 7) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0);
}

}  // namespace
