// The game's bitmap font: made by the game's graphics for "bitmapfont", with
// the gold coin and the countries' flags drawn inline (a flag only on the
// game's graphics, which hold the flag atlas).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "graphics/TextureHandler.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7BitmapFont.h"
#include "mapview/KT7Graphics.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// The fixture's graphics making the game's font, as the game's graphics does.
class CGameFontGraphics : public CTestGraphics {
public:
    using CTestGraphics::CTestGraphics;
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CKT7BitmapFont>(*this);
        return CTestGraphics::CreateType(reader, keyId);
    }
};

class KT7BitmapFontTest : public ::testing::Test {
protected:
    KT7BitmapFontTest() {
        fixture.dir.WriteFile("gfx/interface/icon_gold.tga",
                              MakeTga(15, 15, 32, true, [](int32_t, int32_t) { return 0xFFFFC800u; }));
        ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"game\" fontName = \"fixture\" } }");
    }
    CFontFixture fixture;
    double now = 0.0;
    CGameFontGraphics graphics{&now};
};

TEST(KT7GraphicsFontTest, TheGameGraphicsMakeTheGameFont) {
    CKT7Graphics graphics;
    ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"game\" fontName = \"none\" } }");
    EXPECT_NE(dynamic_cast<CKT7BitmapFont*>(graphics.GetFont("game")), nullptr);
}

TEST_F(KT7BitmapFontTest, TheGoldIconIsA15PixelFanAndThePenMoves16) {
    auto* font = dynamic_cast<CKT7BitmapFont*>(graphics.GetFont("game"));
    ASSERT_NE(font, nullptr);
    ASSERT_GE(font->GetGoldIconHandle(), 0);
    auto& device = static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice());
    STextExtent screen;
    font->DrawText("A\xA4" "B@SWEA", 0, 0, 10, 20, 200, 20, 0, 0, screen);
    const auto& draws = device.GetDraws();
    ASSERT_EQ(draws.size(), 2u);  // the coin at once, then the glyphs
    EXPECT_EQ(draws[0].call.primitive, PRIM_TRIANGLEFAN);
    EXPECT_EQ(draws[0].call.primitiveCount, 2);
    EXPECT_EQ(draws[0].state.textures[0], graphics.GetTextureHandler().GetTexture(font->GetGoldIconHandle()));
    SPlainTextVertex fan[4];
    ASSERT_EQ(draws[0].userVertices.size(), sizeof fan);
    std::memcpy(fan, draws[0].userVertices.data(), sizeof fan);
    // The pen after "A" (7): x = 10 - 400 + 7, y = 300 - 20; top left at (x - 0.5, y - 0.5).
    const float x = 10 - 400 + 7, y = 300 - 20;
    EXPECT_FLOAT_EQ(fan[0].x, x - 0.5f);
    EXPECT_FLOAT_EQ(fan[0].y, y - 0.5f);
    EXPECT_FLOAT_EQ(fan[2].x - fan[0].x, 15.0f);
    EXPECT_FLOAT_EQ(fan[0].y - fan[2].y, 15.0f);
    EXPECT_FLOAT_EQ(fan[2].u, 15.0f / 16.0f);
    // "B" 16 pixels after the coin; the flag leaves 24 empty before the last "A".
    std::vector<SColoredTextVertex> glyphs(draws[1].userVertices.size() / sizeof(SColoredTextVertex));
    std::memcpy(glyphs.data(), draws[1].userVertices.data(), draws[1].userVertices.size());
    ASSERT_EQ(glyphs.size(), 18u);
    EXPECT_FLOAT_EQ(glyphs[6].x - glyphs[0].x, 7.0f + 16.0f);
    EXPECT_FLOAT_EQ(glyphs[12].x - glyphs[6].x, 7.0f + 24.0f);
    // With icons the text is not kept.
    EXPECT_EQ(font->GetCacheKey(0), 0);
}

// On the game's graphics: the flag of the tag's cell, 23 x 11 pixels from 3
// below the pen, corners shifted by half a pixel; lower-case letters find the
// same country, letters of no country show the first country's cell.
TEST(KT7BitmapFontFlagTest, AFlagIsItsCellsFanUnderThePen) {
    CFontFixture fixture;
    GetCountryDatabase()->Reset();
    for (const char* tag : {"ABC", "DEF", "GHI"}) {
        GetCountryDatabase()->AddTag(tag);
        fixture.dir.WriteFile(std::string("gfx/flags/") + tag + ".tga",
                              MakeTga(64, 64, 24, true, [](int32_t, int32_t) { return 0xFF808080u; }));
    }
    auto graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600);
    ReadFromText(*graphics, "bitmapfonts = { bitmapfont = { name = \"game\" fontName = \"fixture\" } }");
    graphics->BuildFlagAtlas();
    const CDeviceTexture* atlas = graphics->GetFlagTextureMap().GetTexture();
    ASSERT_NE(atlas, nullptr);
    auto* font = dynamic_cast<CKT7BitmapFont*>(graphics->GetFont("game"));
    ASSERT_NE(font, nullptr);
    auto& device = static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice());
    struct SCase {
        const char* text;
        float u, v;  // the cell's corner: a 2 x 2 grid
    };
    for (const SCase& c : std::vector<SCase>{{"A@DEF", 0.5f, 0.0f}, {"A@def", 0.5f, 0.0f}, {"A@GHI", 0.0f, 0.5f},
                                             {"A@QQQ", 0.0f, 0.0f}}) {
        const size_t before = device.GetDraws().size();
        STextExtent screen;
        font->DrawText(c.text, 0, 0, 10, 20, 200, 20, 0, 0, screen);
        const auto& draws = device.GetDraws();
        const CRecordingGraphicsDevice::SRecordedDraw* flag = nullptr;
        for (size_t i = before; i < draws.size(); ++i)
            if (draws[i].state.textures[0] == atlas) flag = &draws[i];
        ASSERT_NE(flag, nullptr) << c.text;
        EXPECT_EQ(flag->call.primitive, PRIM_TRIANGLEFAN);
        EXPECT_EQ(flag->state.vertexFormat, uint32_t(FVF_XYZ | FVF_TEX1));
        SPlainTextVertex fan[4];
        ASSERT_EQ(flag->userVertices.size(), sizeof fan);
        std::memcpy(fan, flag->userVertices.data(), sizeof fan);
        // The pen after "A" (7): x = 10 - 400 + 7, y = 300 - 20.
        const float x = 10 - 400 + 7, y = 300 - 20;
        EXPECT_FLOAT_EQ(fan[0].x, x - 0.5f) << c.text;
        EXPECT_FLOAT_EQ(fan[0].y, y - 3.0f - 0.5f) << c.text;
        EXPECT_FLOAT_EQ(fan[1].y, y - 14.0f - 0.5f) << c.text;
        EXPECT_FLOAT_EQ(fan[2].x, x + 23.0f - 0.5f) << c.text;
        EXPECT_FLOAT_EQ(fan[0].u, c.u) << c.text;
        EXPECT_FLOAT_EQ(fan[0].v, c.v) << c.text;
        EXPECT_FLOAT_EQ(fan[2].u, c.u + 0.5f) << c.text;
        EXPECT_FLOAT_EQ(fan[2].v, c.v + 0.5f) << c.text;
    }
    graphics.reset();
    DestroyCountryDatabase();
}

}  // namespace
