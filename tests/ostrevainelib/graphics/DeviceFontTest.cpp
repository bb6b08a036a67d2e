// The device font on the recording device: finding its atlas (and the one
// error line without it), the width with trailing blanks, the box measure,
// the fit with "...", the colour bytes, DrawText's rectangles and flags, and
// text into textures over a nine-patch background.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/DeviceFont.h"
#include "graphics/TextSprite.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"
#include "support/LogCapture.h"

namespace {

// The fixture font's glyphs with a period (3 wide) and the marker byte 0xE4 (6 wide).
std::string DeviceFixtureDescriptor() {
    std::string descriptor = kFixtureFontDescriptor;
    descriptor.insert(descriptor.find("kerning"),
                      "char id=46 x=48 y=0 width=1 height=1 xoffset=1 yoffset=9 xadvance=3 page=0\r\n"
                      "char id=228 x=48 y=10 width=5 height=8 xoffset=0 yoffset=2 xadvance=6 page=0\r\n");
    return descriptor;
}

std::string ReadDeviceSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class DeviceFontTest : public ::testing::Test {
protected:
    DeviceFontTest() {
        fixture.dir.WriteFile("gfx/fonts/device/fixture_10.fnt", DeviceFixtureDescriptor());
        fixture.dir.WriteFile("gfx/fonts/device/fixture_10.tga",
                              MakeTga(64, 64, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    }
    CDeviceFont& Font(const std::string& keys = "fontName = \"Fixture\" height = 10") {
        const auto errors = fixture.ReadGfx("fonts = { font = { name = \"dev\" " + keys + " } }");
        EXPECT_TRUE(errors.empty());
        auto* font = dynamic_cast<CDeviceFont*>(fixture.graphics.GetFont("dev"));
        EXPECT_NE(font, nullptr);
        return *font;
    }

    CFontFixture fixture;
};

TEST_F(DeviceFontTest, ReadsItsKeysAndFindsTheAtlasOfItsFaceAndHeight) {
    EXPECT_EQ(CDeviceFont::GetAtlasName("DejaVu Sans", 14), "gfx/fonts/device/dejavu_sans_14");
    EXPECT_EQ(CDeviceFont::GetAtlasName("Fixture", 10), "gfx/fonts/device/fixture_10");
    CDeviceFont& font = Font("fontName = \"Fixture\" height = 10 charSet = \"RUSSIAN\" color = 0xFF00FF00");
    EXPECT_TRUE(font.HasAtlas());
    EXPECT_EQ(font.GetFontName(), "Fixture");
    EXPECT_EQ(font.GetFontHeight(), 10);
    EXPECT_EQ(font.GetCharSet(), "RUSSIAN");
    EXPECT_EQ(font.GetArgb(), 0xFF00FF00u);
    EXPECT_EQ(font.GetLineHeight(), 12);
    EXPECT_EQ(font.GetEmWidth(), 8);
}

TEST_F(DeviceFontTest, AFaceWithoutAtlasIsOneErrorLineMeasuresNothingAndDrawsNothing) {
    CLogCapture log;
    CDeviceFont& font = Font("fontName = \"No Such Face\" height = 12");
    int32_t errors = 0;
    for (const SCapturedLogLine& line : log.Lines()) errors += line.text.find("Error") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(font.HasAtlas());
    EXPECT_EQ(font.GetTextWidth("AB"), 0);
    const size_t draws = fixture.Device().GetDraws().size();
    STextExtent screen;
    font.DrawText("AB", 0, 0, 10, 10, 100, 40, 0, 0, screen);
    EXPECT_EQ(fixture.Device().GetDraws().size(), draws);
}

TEST_F(DeviceFontTest, TrailingBlanksCountInTheWidthAndTheMarkerIsMeasuredOnce) {
    CDeviceFont& font = Font();
    EXPECT_EQ(font.GetTextWidth(""), 0);
    EXPECT_EQ(font.GetTextWidth("a"), 6);
    EXPECT_EQ(font.GetTextWidth("a "), 10);
    EXPECT_GT(font.GetTextWidth("a "), font.GetTextWidth("a"));
    EXPECT_EQ(font.GetTextWidth("AB"), 14);  // no kerning in the device layout
    EXPECT_EQ(font.GetMarkerMeasures(), 1);
    // The layout itself leaves a line's trailing blanks out.
    STextRect rect{0, 0, 10, 10};
    font.LayoutText("a  ", rect, DTF_CALCRECT);
    EXPECT_EQ(rect.Width(), 6);
}

TEST_F(DeviceFontTest, TheTextHeightCountsLines) {
    CDeviceFont& font = Font();
    EXPECT_EQ(font.GetTextHeight(""), 0);
    EXPECT_EQ(font.GetTextHeight("AB"), 12);
    EXPECT_EQ(font.GetTextHeight("A\nB"), 24);
    // No word breaks: a long text is one line.
    EXPECT_EQ(font.GetTextHeight("AB AB AB AB AB"), 12);
}

TEST_F(DeviceFontTest, TheBoxMeasureBreaksWordsInTheBoxLessItsMargins) {
    CDeviceFont& font = Font();
    // The rectangle runs from 2 to 40 - 4: 34 pixels for "AB AB" (32), not "AB AB AB" (50).
    STextExtent size{-1, -1};
    font.MeasureTextBox("AB AB AB", 40, 100, {2, 2}, size);
    EXPECT_EQ(size.x, 32);
    EXPECT_EQ(size.y, 24);
    STextExtent untouched{7, 9};
    font.MeasureTextBox("", 40, 100, {2, 2}, untouched);
    EXPECT_EQ(untouched.x, 7);
    EXPECT_EQ(untouched.y, 9);
}

TEST_F(DeviceFontTest, FitTextEndsWithThreeDotsWithoutABlankOrLeavesTheResultAlone) {
    CDeviceFont& font = Font();
    std::string result = "unchanged";
    // One line of 34 pixels fits in 16 high less the margin.
    EXPECT_FALSE(font.FitText("AB AB", result, 40, 16, {2, 2}));
    EXPECT_EQ(result, "unchanged");
    EXPECT_TRUE(font.FitText("AB AB AB", result, 40, 16, {2, 2}));
    EXPECT_EQ(result, "AB A...");
    result = "unchanged";
    EXPECT_FALSE(font.FitText("AB AB AB", result, 40, 5, {2, 2}));
    EXPECT_EQ(result, "unchanged");
    EXPECT_EQ(font.FitText("AB AB", 40, 16, {2, 2}), "AB AB");
    EXPECT_EQ(font.FitText("AB AB AB", 40, 16, {2, 2}), "AB A...");
}

TEST_F(DeviceFontTest, ColourBytesAreTruncated) {
    CDeviceFont& font = Font();
    font.SetColor(CColor(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(font.GetArgb(), 0xFF7F7F7Fu);
    EXPECT_NEAR(font.GetColor().GetRed(), 0.498f, 0.0005f);
    EXPECT_NEAR(font.GetColor().GetBlue(), 0.498f, 0.0005f);
    EXPECT_FLOAT_EQ(font.GetColor().GetAlpha(), 1.0f);
    font.RestoreColor();
    EXPECT_EQ(font.GetArgb(), 0xFFFFFFFFu);
}

struct SDrawCase {
    const char* name;
    int32_t alignment;
    int32_t placement;
    int32_t width;
    uint32_t flags;
    STextRect rect;
};

class DeviceFontDrawTest : public DeviceFontTest, public ::testing::WithParamInterface<SDrawCase> {};

TEST_P(DeviceFontDrawTest, TheRectangleFollowsTheAnchorAndTheFlagsTheAlignment) {
    CDeviceFont& font = Font();
    const SDrawCase& c = GetParam();
    STextExtent screen;  // 0 x 0: the screen's 800 x 600
    uint32_t flags = 0;
    const STextRect rect = font.GetDrawRectangle(c.alignment, c.placement, 10, 20, c.width, 50, 2, 3, screen, flags);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(rect, c.rect);
    EXPECT_EQ(screen.x, 800);
    EXPECT_EQ(screen.y, 600);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFontDrawTest,
    ::testing::Values(SDrawCase{"LeftAnchor0", 0, 0, 100, 0x110, {12, 23, 108, 67}},
                      SDrawCase{"RightAnchor0", 1, 0, 100, 0x112, {12, 23, 108, 67}},
                      SDrawCase{"CentreAnchor0", 2, 0, 100, 0x111, {12, 23, 108, 67}},
                      SDrawCase{"CentreAnchor4", 2, 4, 100, 0x115, {412, 323, 508, 367}},
                      SDrawCase{"LeftAnchor4", 0, 4, 100, 0x110, {412, 323, 508, 367}},
                      SDrawCase{"LeftAnchor2", 0, 2, 100, 0x110, {12, 623, 108, 667}},
                      SDrawCase{"NoWidth", 0, 0, 0, 0x110, {0, 0, 800, 600}}),
    [](const ::testing::TestParamInfo<SDrawCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceFontTest, DrawTextMovesByTheWorldTranslationAndDrawsGlyphsInItsColour) {
    CDeviceFont& font = Font();
    CRecordingGraphicsDevice& device = fixture.Device();
    SMatrix world;
    world.SetTranslation({5.0f, 7.0f, 0.0f});
    device.SetTransform(TRANSFORM_WORLD, world);
    STextExtent screen;
    uint32_t flags = 0;
    const STextRect rect = font.GetDrawRectangle(2, 0, 10, 20, 100, 50, 2, 3, screen, flags);
    EXPECT_EQ(rect.left, 17);
    EXPECT_EQ(rect.top, 16);

    font.SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    const size_t before = device.GetDraws().size();
    font.DrawText("A B", 2, 0, 10, 20, 100, 50, 2, 3, screen);
    ASSERT_EQ(device.GetDraws().size(), before + 1);
    const auto& draw = device.GetDraws().back();
    EXPECT_EQ(draw.call.primitiveCount, 4);  // two glyphs; the blank is not drawn
    const auto* vertices = reinterpret_cast<const SColoredTextVertex*>(draw.userVertices.data());
    // Centred: "A B" is 18 wide in 96 from 17: the pen starts at 17 + 39.
    EXPECT_FLOAT_EQ(vertices[1].x, 56.0f);
    EXPECT_FLOAT_EQ(vertices[1].y, 18.0f);  // the line's top plus the glyph's offset of 2
    EXPECT_EQ(vertices[1].color, 0xFFFF0000u);
    // The screen's pixels, y down, whatever the 2D pass had set.
    EXPECT_FLOAT_EQ(draw.state.transforms[TRANSFORM_WORLD].m[3][0], 0.0f);
    EXPECT_EQ(draw.state.renderStates[RS_ALPHABLENDENABLE], 1u);
    // And the states are put back.
    EXPECT_FLOAT_EQ(device.GetTransform(TRANSFORM_WORLD).m[3][0], 5.0f);
}

TEST_F(DeviceFontTest, TextIntoATextureWrapsAtTheBoxLessThreeBordersInPowersOfTwo) {
    CDeviceFont& font = Font();
    CRecordingGraphicsDevice& device = fixture.Device();
    STextExtent textureSize, boxSize;
    // Unwrapped and unfixed: the text's size plus the borders.
    auto texture = font.RenderTextToTexture(nullptr, textureSize, boxSize, "AB AB", -1, 0, 0, {2, 3}, 0, false, 1, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(boxSize.x, 32 + 4);
    EXPECT_EQ(boxSize.y, 12 + 6);
    EXPECT_EQ(textureSize.x, 64);
    EXPECT_EQ(textureSize.y, 32);
    // Wrapped at 40 - 3 x 2 = 34 with an em (8) kept free: "AB AB AB" takes three lines.
    const size_t before = device.GetDraws().size();
    texture = font.RenderTextToTexture(std::move(texture), textureSize, boxSize, "AB AB AB", -1, 40, 0, {2, 3}, 0,
                                       false, 1, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(boxSize.y, 36 + 6);
    ASSERT_EQ(device.GetDraws().size(), before + 1);
    EXPECT_EQ(device.GetDraws().back().call.primitiveCount, 12);
    EXPECT_EQ(device.GetDraws().back().state.renderTarget, texture.get());
    // The target is put back.
    EXPECT_EQ(device.GetState().renderTarget, nullptr);
    // A fixed box keeps its size; the same size reuses the texture.
    texture = font.RenderTextToTexture(std::move(texture), textureSize, boxSize, "AB", -1, 60, 30, {2, 3}, 0, false, 1,
                                       true);
    EXPECT_EQ(boxSize.x, 60);
    EXPECT_EQ(boxSize.y, 30);
    const CDeviceTexture* kept = texture.get();
    texture = font.RenderTextToTexture(std::move(texture), textureSize, boxSize, "AB AB", -1, 60, 30, {2, 3}, 0, false,
                                       1, true);
    EXPECT_EQ(texture.get(), kept);
}

TEST_F(DeviceFontTest, ANinePatchBackgroundIsFiftyFourVerticesTopRowFirstAndTheTextOncePerFrame) {
    CDeviceFont& font = Font();
    fixture.dir.WriteFile("gfx/back.tga", MakeTga(40, 20, 32, true, [](int32_t, int32_t) { return 0xFF102040u; }));
    const int32_t background = fixture.graphics.GetTextureHandler().LoadTexture("gfx/back.tga", true);
    CRecordingGraphicsDevice& device = fixture.Device();
    STextExtent textureSize, boxSize{40, 20};
    const size_t before = device.GetDraws().size();
    auto texture =
        font.RenderTextToTexture(nullptr, textureSize, boxSize, "AB", background, 50, 20, {4, 4}, 0, true, 2, true);
    ASSERT_NE(texture, nullptr);
    // Two frames of 50: 128 wide.
    EXPECT_EQ(textureSize.x, 128);
    EXPECT_EQ(textureSize.y, 32);
    ASSERT_EQ(device.GetDraws().size(), before + 3);
    const auto& box = device.GetDraws()[before];
    EXPECT_EQ(box.call.primitiveCount, 18);
    EXPECT_EQ(box.state.renderStates[RS_SRCBLEND], uint32_t(BLEND_ONE));
    EXPECT_EQ(box.state.renderStates[RS_DESTBLEND], uint32_t(BLEND_ZERO));
    ASSERT_EQ(box.userVertices.size(), 54 * sizeof(SPlainTextVertex));
    const auto* v = reinterpret_cast<const SPlainTextVertex*>(box.userVertices.data());
    // The top left corner first: x from -64, y from 16 down by the border, less half a pixel.
    EXPECT_FLOAT_EQ(v[1].x, -64.5f);
    EXPECT_FLOAT_EQ(v[1].y, 15.5f);
    EXPECT_FLOAT_EQ(v[0].y, 11.5f);
    EXPECT_FLOAT_EQ(v[2].x, -60.5f);
    EXPECT_FLOAT_EQ(v[2].u, 4.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[0].v, 4.0f / 32.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.5f);
    // The bottom right corner last: the box's 50 x 20.
    EXPECT_FLOAT_EQ(v[52].x, 50.0f - 64.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[52].y, 16.0f - 20.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[52].u, 40.0f / 64.0f);
    // The text once per frame, the second shifted by the box width.
    const auto* first = reinterpret_cast<const SColoredTextVertex*>(device.GetDraws()[before + 1].userVertices.data());
    const auto* second = reinterpret_cast<const SColoredTextVertex*>(device.GetDraws()[before + 2].userVertices.data());
    EXPECT_FLOAT_EQ(second[0].x - first[0].x, 50.0f);
}

TEST_F(DeviceFontTest, FramesWithoutTheNinePatchFlagAllFitOnTheTexture) {
    CDeviceFont& font = Font();
    fixture.dir.WriteFile("gfx/strip.tga", MakeTga(80, 20, 32, true, [](int32_t, int32_t) { return 0xFF102040u; }));
    const int32_t background = fixture.graphics.GetTextureHandler().LoadTexture("gfx/strip.tga", true);
    CRecordingGraphicsDevice& device = fixture.Device();
    STextExtent textureSize, boxSize{80, 20};
    const size_t before = device.GetDraws().size();
    auto texture =
        font.RenderTextToTexture(nullptr, textureSize, boxSize, "AB", background, 20, 20, {2, 2}, 0, true, 4, false);
    ASSERT_NE(texture, nullptr);
    // Four frames of 20: 128 wide; the whole background once, then the text four times.
    EXPECT_EQ(textureSize.x, 128);
    ASSERT_EQ(device.GetDraws().size(), before + 5);
    EXPECT_EQ(device.GetDraws()[before].call.primitiveCount, 2);
    const auto* last = reinterpret_cast<const SColoredTextVertex*>(device.GetDraws()[before + 4].userVertices.data());
    EXPECT_LT(last[2].x, 128.0f);
}

TEST_F(DeviceFontTest, ATextSpriteDrawsItsCaptionWithTheDeviceFontOverItsBackground) {
    Font();
    fixture.dir.WriteFile("gfx/back.tga", MakeTga(40, 20, 32, true, [](int32_t, int32_t) { return 0xFF102040u; }));
    fixture.ReadGfx("spriteTypes = { textSpriteType = { name = \"caption\" textureFile = \"gfx/back.tga\" } }");
    STextObjectSetUp setUp;
    setUp.text = "AB AB";
    setUp.fontName = "dev";
    setUp.offsetX = 4;
    setUp.offsetY = 3;
    auto* caption = dynamic_cast<CTextSprite*>(fixture.graphics.CreateTextObject("caption", setUp, nullptr));
    ASSERT_NE(caption, nullptr);
    const size_t before = fixture.Device().GetDraws().size();
    caption->Show();
    ASSERT_NE(caption->GetTextTexture(), nullptr);
    // Unwrapped: the text's 32 x 12 and the borders; the background box and the text drawn.
    EXPECT_EQ(caption->GetContentSize().x, 32 + 8);
    EXPECT_EQ(caption->GetContentSize().y, 12 + 6);
    EXPECT_EQ(fixture.Device().GetDraws().size(), before + 2);
}

TEST_F(DeviceFontTest, WesternLettersComeFromTheCodePageWhateverTheCharacterSet) {
    // The committed atlas of the sample world's face.
    for (const char* extension : {".fnt", ".tga"})
        fixture.dir.WriteFile(std::string("gfx/fonts/device/dejavu_sans_14") + extension,
                              ReadDeviceSourceFile(std::string("data/gfx/fonts/device/dejavu_sans_14") + extension));
    CDeviceFont& font = Font("fontName = \"DejaVu Sans\" height = 14 charSet = \"RUSSIAN\"");
    ASSERT_TRUE(font.HasAtlas());
    for (const char* letter : {"\xC4", "\xF6", "\xE9"}) {
        SCOPED_TRACE(letter);
        EXPECT_GT(font.GetTextWidth(letter), 0);
    }
    EXPECT_EQ(font.GetTextWidth("\xC4 \xF6"), font.GetTextWidth("\xC4") + font.GetTextWidth(" ") + font.GetTextWidth("\xF6"));
}

}  // namespace
