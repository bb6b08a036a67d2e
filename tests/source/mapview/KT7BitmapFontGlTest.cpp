// The game's font on the offscreen GL device: the gold coin inked 15 pixels
// wide in the text and the pen moved 16 past it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "mapview/KT7BitmapFont.h"
#include "mapview/KT7Graphics.h"
#include "GlDataWindow.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "support/DiscOnlySystem.h"
#include "system/System.h"

namespace {

// Draws two strings through the GL device, reads the frame back and measures the result by pixel
// colour. The fixture opens the window, hands its device to the graphics and reads the font list
// through them, so the font under test is made by CreateType. The test then compares where the
// same letter lands with and without the coin ahead of it.
constexpr int32_t kGameFontGlWidth = 64;
constexpr int32_t kGameFontGlHeight = 64;

// The engine's graphics on the GL device, making the game's font as the
// game's graphics does.
class CGameFontGlGraphics : public CGraphics {
public:
    using CGraphics::CGraphics;
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CKT7BitmapFont>(*this);
        return CGraphics::CreateType(reader, keyId);
    }
};

class KT7BitmapFontGlTest : public ::testing::Test {
protected:
    // Open must come first: it also moves the current folder to the data folder, from which the
    // relative font path below is named.
    void SetUp() override {
        std::string error;
        std::unique_ptr<CGlGraphicsDevice> device = m_gl.Open("game font", kGameFontGlWidth, kGameFontGlHeight, error);
        ASSERT_NE(device, nullptr) << error;
        graphics = std::make_unique<CGameFontGlGraphics>(std::move(device), kGameFontGlWidth, kGameFontGlHeight);
        CReader reader(std::make_unique<CTextLexer>("interface/fonts.gfx"), "interface/fonts.gfx");
        graphics->Read(reader);
        font = dynamic_cast<CKT7BitmapFont*>(graphics->GetFont("normal_12"));
        ASSERT_NE(font, nullptr);
        // A coin picture that failed to load stops the test here, not later as a puzzling count of
        // gold columns.
        ASSERT_NE(graphics->GetTextureHandler().GetTexture(font->GetGoldIconHandle()), nullptr);
    }
    // Runs even when an ASSERT in SetUp failed, so graphics may still be null. The graphics own
    // the device and must go before Close destroys its window.
    void TearDown() override {
        font = nullptr;
        graphics.reset();
        m_gl.Close();
    }

    // The texts drawn in the 2D pass, one to a band of 32 rows, left-aligned
    // at column 0; the frame read back.
    std::vector<uint32_t> DrawTexts(const std::vector<std::string>& texts) {
        CGraphicsDevice& device = graphics->GetDevice();
        device.BeginScene();
        device.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        graphics->Begin2d();
        SMatrix layer;
        layer.SetTranslation({0.0f, 0.0f, -1.0f});
        device.SetTransform(TRANSFORM_WORLD, layer);
        STextExtent screen;
        // The 64 rows hold two bands; a third text would start at row 64, below the frame.
        for (size_t band = 0; band < texts.size(); ++band)
            font->DrawText(texts[band], CFont::ALIGN_LEFT, 0, 0, int32_t(band) * 32, kGameFontGlWidth, 32, 0, 0, screen);
        device.EndScene();
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(device.ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(width, kGameFontGlWidth);
        return pixels;
    }

    CGlDataWindow m_gl;
    std::unique_ptr<CGraphics> graphics;
    CKT7BitmapFont* font = nullptr;
};

// Channel 0 is red, 1 green, 2 blue: 0xFFFFC800 gives 255, 200 and 0, which counts as gold.
uint32_t GameFontGlChannel(uint32_t argb, int channel) { return (argb >> (16 - 8 * channel)) & 0xFF; }
bool GameFontGlGold(uint32_t argb) {
    return GameFontGlChannel(argb, 0) > 200 && GameFontGlChannel(argb, 1) > 150 && GameFontGlChannel(argb, 2) < 80;
}
// Blue above 100 keeps gold out, since gold needs blue below 80.
bool GameFontGlWhite(uint32_t argb) {
    return GameFontGlChannel(argb, 0) > 100 && GameFontGlChannel(argb, 2) > 100;
}

TEST_F(KT7BitmapFontGlTest, TheGoldIconInks15ColumnsAndThePenMoves16) {
    // Band 0: the coin then "I"; band 1: "I" alone, where the pen starts.
    const std::vector<uint32_t> pixels = DrawTexts({"\xA4" "I", "I"});
    ASSERT_EQ(pixels.size(), size_t(kGameFontGlWidth * kGameFontGlHeight));
    int32_t goldFirst = -1, goldLast = -1, goldTop = -1, goldBottom = -1;
    // Marked by column, so a gap inside the coin lowers the count even when its first and last
    // columns are right.
    std::vector<bool> goldColumns(kGameFontGlWidth, false);
    int32_t inkAfterCoin = -1, inkAlone = -1;
    for (int32_t y = 0; y < kGameFontGlHeight; ++y)
        for (int32_t x = 0; x < kGameFontGlWidth; ++x) {
            const uint32_t p = pixels[size_t(y * kGameFontGlWidth + x)];
            if (y < 32 && GameFontGlGold(p)) {
                goldColumns[size_t(x)] = true;
                if (goldFirst < 0 || x < goldFirst) goldFirst = x;
                goldLast = std::max(goldLast, x);
                // Rows are scanned downwards, so the first gold row is the top and the latest one
                // the bottom.
                if (goldTop < 0) goldTop = y;
                goldBottom = y;
            }
            if (!GameFontGlWhite(p)) continue;
            int32_t& first = y < 32 ? inkAfterCoin : inkAlone;
            if (first < 0 || x < first) first = x;
        }
    int32_t goldCount = 0;
    for (bool gold : goldColumns) goldCount += gold ? 1 : 0;
    EXPECT_EQ(goldCount, 15);
    EXPECT_EQ(goldFirst, 0);
    EXPECT_EQ(goldLast, 14);
    EXPECT_EQ(goldBottom - goldTop + 1, 15);
    // Without this, a missing lone letter (-1) and ink at column 15 would still differ by 16.
    ASSERT_GE(inkAlone, 0);
    // The difference cancels the letter's own left margin: ink at column 1 alone must be at 17
    // after the coin.
    EXPECT_EQ(inkAfterCoin - inkAlone, 16);
}

}  // namespace
