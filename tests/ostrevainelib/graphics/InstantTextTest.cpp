// The instant text object: its box, fit, measure, hits, drawing through the
// font each frame, and an unknown font.
#include <gtest/gtest.h>

#include "data/Keywords.h"
#include "graphics/InstantText.h"
#include "ostrevainelib/graphics/FixedWidthFont.h"
#include "ostrevainelib/graphics/FontTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Graphics whose bitmap fonts are 8-pixel fixed-width fonts.
class CFixedFontGraphics : public CTestGraphics {
public:
    using CTestGraphics::CTestGraphics;
    // Swapping the type here means a font block in a .gfx text needs no real bitmap font. Other
    // keys go on to the base class, so the rest of a text still reads as in CTestGraphics.
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CFixedWidthFont>();
        return CTestGraphics::CreateType(reader, keyId);
    }
};

class InstantTextTest : public ::testing::Test {
protected:
    InstantTextTest() {
        ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"eight\" } }");
        // The cast is unchecked. It holds because CreateType above answers the bitmap font key
        // with a CFixedWidthFont.
        font = static_cast<CFixedWidthFont*>(graphics.GetFont("eight"));
        // Orange is set before a test builds its object, so a test can tell the colour an object
        // took from one the font gets later.
        font->SetColor(CColor(1.0f, 0.5f, 0.0f, 1.0f));
    }
    // This hides the test base's SetUp() by name but does not override it, so the framework still
    // calls its own. The borders of 2 and 1 count in the sizes the tests expect.
    SInstantTextSetUp SetUp(const std::string& text, int32_t width, int32_t height, bool fit = false) {
        SInstantTextSetUp setUp;
        setUp.fontName = "eight";
        setUp.x = 10;
        setUp.y = 20;
        setUp.maxWidth = width;
        setUp.maxHeight = height;
        setUp.text = text;
        setUp.borderX = 2;
        setUp.borderY = 1;
        setUp.alignment = CFont::ALIGN_CENTRE;
        setUp.fit = fit;
        return setUp;
    }
    static std::pair<int, int> Size(const CInstantTextObject& object) {
        uint16_t w = 0, h = 0;
        object.GetSize(w, h);
        return {w, h};
    }
    // The other arguments stay fixed, so results differ by the point and the object alone.
    static float Hit(CInstantTextObject& object, int32_t x, int32_t y) {
        return object.HitTest(x, y, SMatrix(), SVector3(), 0, true);
    }

    // Declared before graphics, which is built with its address and destroyed first.
    double now = 0.0;
    CFixedFontGraphics graphics{&now};
    CFixedWidthFont* font = nullptr;
};

TEST_F(InstantTextTest, DrawsItsTextInTheFontsColourAtItsBoxEveryFrame) {
    CInstantTextObject object(graphics, SetUp("Treasury", 120, 30));
    font->SetColor(CColor(0.0f, 0.0f, 1.0f, 1.0f));  // changed after the object took its colour
    object.Render(graphics, graphics.GetDevice(), SMatrix(), 0.0f, 0, 0);
    object.Render(graphics, graphics.GetDevice(), SMatrix(), 0.0f, 0, 0);
    ASSERT_EQ(font->draws.size(), 2u);
    const CFixedWidthFont::SDrawCall& draw = font->draws[0];
    EXPECT_EQ(draw.text, "Treasury");
    EXPECT_EQ(draw.alignment, CFont::ALIGN_CENTRE);
    EXPECT_EQ(draw.placement, 0);
    EXPECT_EQ((std::vector<int32_t>{draw.x, draw.y, draw.width, draw.height, draw.borderX, draw.borderY}),
              (std::vector<int32_t>{10, 20, 120, 30, 2, 1}));
    // Red 1 and green 0.5 are the orange from the fixture's constructor; the font itself was blue
    // by the time of both draws.
    EXPECT_FLOAT_EQ(draw.color.GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(draw.color.GetGreen(), 0.5f);
    // The font's own colour is back after each draw.
    EXPECT_FLOAT_EQ(font->GetColor().GetBlue(), 1.0f);
}

TEST_F(InstantTextTest, FitCutsWithDotsAndTheCutTextIsMeasured) {
    CInstantTextObject fitted(graphics, SetUp("abcdefghijklmn", 80, 12, true));
    // At 8 pixels a character and a border of 2 on both sides, nine characters take 72 + 4 = 76 of
    // the 80 pixels and a tenth would make 84. The dots with their space use four of the nine,
    // leaving five letters.
    EXPECT_EQ(fitted.GetText(), "abcde ...");
    EXPECT_EQ(Size(fitted), (std::pair<int, int>{80, 12}));
    // A longer text gives the same cut, and the short one after it comes back whole: the fit
    // starts from the text passed in, not from the last cut.
    fitted.SetTextOnly("abcdefghijklmnopq");
    EXPECT_EQ(fitted.GetText(), "abcde ...");
    fitted.SetTextOnly("abc");
    EXPECT_EQ(fitted.GetText(), "abc");
    // Without fit the text stays whole and measures wider than the box.
    CInstantTextObject whole(graphics, SetUp("abcdefghijklmn", 80, 12));
    EXPECT_EQ(whole.GetText(), "abcdefghijklmn");
    // Fourteen letters are 112 pixels, and the two side borders make it 116.
    EXPECT_EQ(Size(whole), (std::pair<int, int>{116, 12}));
}

TEST_F(InstantTextTest, ASizeOfZeroIsTwoHundredAfterTheFit) {
    CInstantTextObject object(graphics, SetUp("abc", 0, 0, true));
    // The fit saw the width 0 it was given.
    EXPECT_EQ(object.GetText(), " ...");
    EXPECT_EQ(object.GetMaxWidth(), 200);
    EXPECT_EQ(object.GetMaxHeight(), 200);
    EXPECT_EQ(Size(object), (std::pair<int, int>{200, 200}));
    object.SetTextOnly("abc");
    EXPECT_EQ(object.GetText(), "abc");  // later fits use the box of 200
}

struct SHitCase {
    int32_t x, y;
    float hit;
};

TEST_F(InstantTextTest, HitsAreStrictlyInsideTheBox) {
    // A size of zero becomes 200, so the box runs from (10, 20) to (210, 220). Points on those
    // edges miss; one pixel further in hits.
    CInstantTextObject object(graphics, SetUp("abc", 0, 0));
    const SHitCase cases[] = {{11, 21, 1.0f},  {10, 21, 0.0f},  {11, 20, 0.0f},  {209, 219, 1.0f},
                              {210, 100, 0.0f}, {100, 220, 0.0f}, {100, 100, 1.0f}};
    for (const SHitCase& c : cases) EXPECT_EQ(Hit(object, c.x, c.y), c.hit) << c.x << "," << c.y;
    object.SetPosition(300, 300);
    EXPECT_EQ(Hit(object, 100, 100), 0.0f);
    EXPECT_EQ(Hit(object, 301, 301), 1.0f);
    float cx = 0, cy = 0;
    object.GetCentre(cx, cy);
    // The centre reported is the position that was set, not the middle of the 200-pixel box, which
    // would be 400.
    EXPECT_EQ(cx, 300.0f);
    EXPECT_EQ(cy, 300.0f);
}

TEST_F(InstantTextTest, ClickThroughNeverHits) {
    SInstantTextSetUp setUp = SetUp("abc", 0, 0);
    setUp.clickThrough = true;
    CInstantTextObject object(graphics, setUp);
    // The same point hits in the test above with the same box, so the flag alone makes the
    // difference.
    EXPECT_EQ(Hit(object, 100, 100), 0.0f);
}

TEST_F(InstantTextTest, SetTextTakesAFontAndAnAlignment) {
    ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"other\" } }");
    auto* other = static_cast<CFixedWidthFont*>(graphics.GetFont("other"));
    CInstantTextObject object(graphics, SetUp("abc", 100, 20));
    // A null font keeps the one the object has, while the text and alignment still change.
    object.SetText("def", nullptr, CFont::ALIGN_RIGHT);
    EXPECT_EQ(object.GetFont(), font);
    object.SetText("ghi", other, CFont::ALIGN_LEFT);
    object.Render(graphics, graphics.GetDevice(), SMatrix(), 0.0f, 0, 0);
    ASSERT_EQ(other->draws.size(), 1u);
    EXPECT_EQ(other->draws[0].text, "ghi");
    EXPECT_EQ(other->draws[0].alignment, CFont::ALIGN_LEFT);
}

// A font the graphics does not know: nothing drawn, the box measured, one
// error line (the object once drew and measured through a null font).
TEST_F(InstantTextTest, AnUnknownFontDrawsNothingAndMeasuresTheBox) {
    // Capturing starts before the object is built, so a line written by the constructor is counted
    // too.
    CLogCapture log;
    SInstantTextSetUp setUp = SetUp("abcdefghijklmnopqrstuvwxyz", 50, 0, true);
    setUp.fontName = "missing";
    CInstantTextObject object(graphics, setUp);
    EXPECT_EQ(object.GetFont(), nullptr);
    // Fit is on and 26 letters would not go into 50 pixels, yet the text stays whole as there is
    // no font to measure it with.
    EXPECT_EQ(object.GetText(), "abcdefghijklmnopqrstuvwxyz");
    object.Render(graphics, graphics.GetDevice(), SMatrix(), 0.0f, 0, 0);
    object.SetTextOnly("x");
    // The width of 50 is kept, and the height of 0 has become 200 as with a known font.
    EXPECT_EQ(Size(object), (std::pair<int, int>{50, 200}));
    EXPECT_EQ(Hit(object, 20, 30), 1.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("missing"), std::string::npos);
    EXPECT_TRUE(font->draws.empty());
}

// With the real bitmap font, the same text drawn every frame keeps one entry
// of the font's vertex cache.
TEST(InstantTextBitmapFontTest, AnUnchangedTextUsesOneCacheEntry) {
    CFontFixture fixture;
    CBitmapFont& font = fixture.Font();
    SInstantTextSetUp setUp;
    setUp.fontName = "fixture";
    setUp.x = 5;
    setUp.y = 5;
    setUp.text = "HOB";
    CInstantTextObject object(fixture.graphics, setUp);
    for (int frame = 0; frame < 3; ++frame) {
        // The text is set again before each draw, so setting an equal text must not lead to a
        // second entry.
        object.SetTextOnly("HOB");
        object.Render(fixture.graphics, fixture.graphics.GetDevice(), SMatrix(), 0.0f, 0, 0);
    }
    int32_t used = 0;
    // A key of zero counts as a free entry.
    for (int32_t entry = 0; entry < CBitmapFont::kCacheEntries; ++entry) used += font.GetCacheKey(entry) != 0 ? 1 : 0;
    EXPECT_EQ(used, 1);
}

}  // namespace
