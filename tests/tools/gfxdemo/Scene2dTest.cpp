// gfxdemo's 2d scene: on the offscreen GL device each element against its
// golden crop and its probes (the panels' corners, edges and middles as
// their picture has them, the strip's frame on the fixed clock, the bar's
// two colours either side of 30 %, the pie's slices at their own angles, the
// frame line, the label's glyphs as their atlas has them, the upright
// caption), a lost device giving the same picture again; on the recording
// device the panels built once over a hundred frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GoldenImage.h"
#include "graphics/BitmapFont.h"
#include "graphics/CorneredTileSpriteType.h"
#include "graphics/Graphics.h"
#include "graphics/TextureImage.h"

namespace {

// Probes one drawn frame of the 2d scene, pixel by pixel and by cropped goldens. The fixture
// starts a single session for the suite, draws once and keeps the picture in static storage, so
// its tests read shared pixels instead of drawing their own. Expected colours come from constants
// or from the scene's own picture and font files, decoded here. The lost device test draws again
// with the shared session but into its own buffer, leaving the shared picture as it was. The build
// count test stands outside the fixture with a session of its own.
constexpr int32_t kScene2dWidth = 512;
constexpr int32_t kScene2dHeight = 384;

std::string DataFile(const std::string& path) { return std::string(KT7_SOURCE_DIR) + "/data/" + path; }

SDemoOptions Options2d(bool record) {
    SDemoOptions options;
    options.scene = "2d";
    options.width = kScene2dWidth;
    options.height = kScene2dHeight;
    options.shadows = false;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    // Any session built with this set differs from the fixture's in nothing but the record name.
    if (record) options.record = "unused";
    return options;
}

// A picture file decoded: ARGB words, rows top first.
struct STexels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;
    // Row-major with no range check: the caller keeps x below width and y below height, which is
    // why the tests assert the size before they sample.
    uint32_t At(int32_t x, int32_t y) const { return argb[size_t(y * width + x)]; }
};

// A missing, undecodable or level-less file gives back an empty STexels with width 0. Callers must
// assert the width before calling At.
STexels ReadTexels(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    STextureImage image;
    STexels texels;
    if (!DecodeTextureImage(bytes.data(), bytes.size(), false, image).empty() || image.levels.empty()) return texels;
    const STextureLevel& level = image.levels.front();
    texels.width = level.width;
    texels.height = level.height;
    texels.argb.resize(size_t(level.width) * size_t(level.height));
    // Copies four bytes a texel from the first level alone, so the level has to hold 32-bit texels
    // in the layout of the ARGB words.
    std::memcpy(texels.argb.data(), level.bytes.data(), texels.argb.size() * 4);
    return texels;
}

// The mean of each channel over a rectangle.
std::vector<double> MeanColour(const std::vector<uint32_t>& argb, int32_t width, int32_t x0, int32_t y0, int32_t w,
                               int32_t h) {
    // Here width is the row length of the whole picture, not of the rectangle. The rectangle must
    // lie inside the picture and have an area above zero, as the sums are divided by w * h. Alpha
    // is left out.
    std::vector<double> mean(3, 0.0);
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x)
            for (int channel = 0; channel < 3; ++channel) mean[size_t(channel)] += Channel(argb[size_t(y * width + x)], channel);
    for (double& m : mean) m /= double(w * h);
    return mean;
}

// The largest difference of a single channel, not a sum: (10, 20, 30) against (12, 20, 25) gives
// 5. That makes it comparable with the tolerance of 8 used by the probes.
double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double most = 0.0;
    for (size_t i = 0; i < 3; ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// The state is static because googletest makes a new fixture object for each test, while the
// session and its picture have to outlive them.
class Scene2dTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to come before Start, since SDL reads the variable when it opens its video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        session = new CDemoSession(Options2d(false));
        std::ostringstream out;
        // The outcome is stored rather than asserted here, so that SetUp can decide for each test
        // between a skip and a failure with the log.
        started = session->Start(out);
        startLog = out.str();
        if (started) drawn = session->DrawFrame(&pixels);
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        // A machine that makes no GL context has nothing to draw with.
        if (!started && (startLog.find("no video") != std::string::npos ||
                         startLog.find("no window") != std::string::npos ||
                         startLog.find("no GL device") != std::string::npos))
            GTEST_SKIP() << "no GL context on this machine: " << startLog;
        ASSERT_TRUE(started) << startLog;
        ASSERT_TRUE(drawn);
        // This size is what keeps the unchecked index in Pixel within the buffer for places inside
        // the 512 x 384 frame.
        ASSERT_EQ(pixels.size(), size_t(kScene2dWidth * kScene2dHeight));
    }
    static uint32_t Pixel(int32_t x, int32_t y) { return pixels[size_t(y * kScene2dWidth + x)]; }
    // Each channel of the pixel within 8 of the colour's.
    static void ExpectProbe(int32_t x, int32_t y, uint32_t rgb, const char* what) {
        const uint32_t p = Pixel(x, y);
        // Alpha is not compared, so the expected colour may be written as plain RGB or taken from
        // an ARGB texel.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(double(Channel(p, channel)), double(Channel(rgb, channel)), 8.0)
                << what << " at (" << x << ", " << y << "): 0x" << std::hex << p << " against 0x" << rgb;
    }
    static void ExpectCrop(int32_t x, int32_t y, int32_t w, int32_t h, const char* golden) {
        ExpectMatchesGolden(CropPixels(pixels, kScene2dWidth, x, y, w, h), w, h, golden);
    }

    // Set once by SetUpTestSuite. The session stays alive until the suite ends because later tests
    // ask it for fonts and further frames.
    static CDemoSession* session;
    static bool started;
    static bool drawn;
    static std::string startLog;
    static std::vector<uint32_t> pixels;
};

CDemoSession* Scene2dTest::session = nullptr;
bool Scene2dTest::started = false;
bool Scene2dTest::drawn = false;
std::string Scene2dTest::startLog;
std::vector<uint32_t> Scene2dTest::pixels;

TEST_F(Scene2dTest, ThePanelsShowTheirPicturesCornersEdgesAndMiddles) {
    // Three frames of 32 x 32 with a border of 8; state 1 draws frame 0
    // through the "up" look, which shows the texels as they are.
    const STexels texture = ReadTexels(DataFile("gfx/interface/panel_frames.tga"));
    // 96 x 32, padded to 128 across.
    ASSERT_GE(texture.width, 96);
    // Together with the width check this keeps the texel reads below in range, the furthest being
    // (28, 28). A failed read has already stopped at the width.
    ASSERT_EQ(texture.height, 32);
    struct SPanel {
        int32_t left, top, width, height;
    };
    for (const SPanel& panel : {SPanel{16, 16, 200, 100}, SPanel{16, 136, 300, 40}}) {
        SCOPED_TRACE(panel.width);
        // Right and bottom are the last pixels inside. The first panel gives right 215, bottom 115
        // and middle (116, 66); the second gives 315, 175 and (166, 156).
        const int32_t right = panel.left + panel.width - 1, bottom = panel.top + panel.height - 1;
        const int32_t midX = panel.left + panel.width / 2, midY = panel.top + panel.height / 2;
        // The four corners, three pixels in, as the texture's corners.
        ExpectProbe(panel.left + 3, panel.top + 3, texture.At(3, 3), "top-left corner");
        // Texel 28 mirrors texel 3: the frame's last column is 31, and 31 - 3 = 28. Both lie
        // inside the 8 wide border, which keeps its size however large the panel is.
        ExpectProbe(right - 3, panel.top + 3, texture.At(28, 3), "top-right corner");
        ExpectProbe(panel.left + 3, bottom - 3, texture.At(3, 28), "bottom-left corner");
        ExpectProbe(right - 3, bottom - 3, texture.At(28, 28), "bottom-right corner");
        // The edges half way along and the middle.
        ExpectProbe(midX, panel.top + 3, texture.At(16, 3), "top edge");
        ExpectProbe(panel.left + 3, midY, texture.At(3, 16), "left edge");
        ExpectProbe(right - 3, midY, texture.At(28, 16), "right edge");
        ExpectProbe(midX, bottom - 3, texture.At(16, 28), "bottom edge");
        ExpectProbe(midX, midY, texture.At(16, 16), "middle");
        // Nothing outside.
        ExpectProbe(panel.left - 2, midY, 0x000000, "left of the panel");
        ExpectProbe(right + 2, midY, 0x000000, "right of the panel");
    }
    // Takes in the panel's two left corners with a black margin; the next crop takes the right end
    // of the wide panel.
    ExpectCrop(8, 8, 128, 120, "2d_panel_large.png");
    ExpectCrop(200, 128, 128, 56, "2d_panel_wide.png");
}

TEST_F(Scene2dTest, TheStripShowsFrameTwoOnItsFixedClock) {
    // 1.5 s of a one-second pass over four frames: frame 2. The strip's
    // colour is that frame's and no other's.
    const STexels texture = ReadTexels(DataFile("gfx/interface/strip_frames.tga"));
    ASSERT_GT(texture.width, 0);
    // The frames lie side by side, so frame 2 starts at twice this width.
    const int32_t frameWidth = texture.width / 4;
    // Means are compared instead of single pixels, so the match does not depend on how the frame
    // is scaled to the strip.
    const std::vector<double> shown = MeanColour(pixels, kScene2dWidth, 340, 16, 120, 24);
    std::vector<double> distances;
    for (int32_t frame = 0; frame < 4; ++frame)
        distances.push_back(Distance(shown, MeanColour(texture.argb, texture.width, frame * frameWidth, 0, frameWidth,
                                                       texture.height)));
    EXPECT_LT(distances[2], 8.0);
    // Being near frame 2 is not enough: with a distance of 3 to frame 2, each other frame must be
    // more than 11 away, or the picture would not tell them apart.
    for (int32_t frame : {0, 1, 3}) EXPECT_GT(distances[size_t(frame)], distances[2] + 8.0) << frame;
    ExpectProbe(338, 28, 0x000000, "left of the strip");
    ExpectProbe(462, 28, 0x000000, "right of the strip");
}

TEST_F(Scene2dTest, TheBarIsTheFirstColourUpToThirtyPerCentAndTheSecondBeyond) {
    // 160 wide at (340, 64): 30 % ends at x = 388.
    const uint32_t first = 0x28C83C, second = 0x781414;
    // 30 % of 160 is 48, and 340 + 48 = 388. The probes stop at 386 and resume at 390, leaving the
    // seam itself untested.
    for (int32_t x : {341, 360, 386}) ExpectProbe(x, 72, first, "the filled part");
    for (int32_t x : {390, 450, 498}) ExpectProbe(x, 72, second, "the rest");
    ExpectProbe(420, 65, second, "the top row");
    ExpectProbe(420, 62, 0x000000, "above the bar");
    ExpectProbe(420, 81, 0x000000, "below the bar");
    ExpectCrop(336, 8, 128, 80, "2d_strip_bar.png");
}

TEST_F(Scene2dTest, ThePieShowsItsSlicesAtTheirOwnAngles) {
    // Centred at (388, 148), radius 48; 30 % runs from angle 0 to 108
    // degrees counter-clockwise on the screen.
    const uint32_t red = 0xE53333, blue = 0x3366E5;
    // Turns an angle and radius into a pixel. The sine is subtracted because rows count downwards:
    // 45 degrees at radius 30 gives (409, 127), above and right of the centre.
    auto at = [](double degrees, double radius, int32_t& x, int32_t& y) {
        const double a = degrees * 3.14159265358979 / 180.0;
        x = int32_t(std::lround(388.0 + radius * std::cos(a)));
        y = int32_t(std::lround(148.0 - radius * std::sin(a)));
    };
    int32_t x = 0, y = 0;
    at(45.0, 30.0, x, y);
    ExpectProbe(x, y, red, "45 degrees");
    at(200.0, 30.0, x, y);
    ExpectProbe(x, y, blue, "200 degrees");
    // 100 and 120 degrees lie either side of the slice's end at 108, and -10 lies just before its
    // start at 0, so a turned or mirrored pie fails.
    at(100.0, 40.0, x, y);
    ExpectProbe(x, y, red, "100 degrees");
    at(120.0, 40.0, x, y);
    ExpectProbe(x, y, blue, "120 degrees");
    at(-10.0, 40.0, x, y);
    ExpectProbe(x, y, blue, "350 degrees");
    // Radius 56 is 8 beyond the pie's edge.
    at(45.0, 56.0, x, y);
    ExpectProbe(x, y, 0x000000, "outside");
    ExpectCrop(336, 96, 104, 104, "2d_pie.png");
}

TEST_F(Scene2dTest, TheFrameLineIsThreePixelsWideWithItsCornersFilled) {
    const uint32_t yellow = 0xFFD819;
    // The side is centred on x = 24 and the top on y = 200, so three pixels cover 23 to 25 and 199
    // to 201.
    for (int32_t x : {23, 24, 25}) ExpectProbe(x, 240, yellow, "left side");
    for (int32_t y : {199, 200, 201}) ExpectProbe(120, y, yellow, "top side");
    // This corner lies outside the crop below, which ends at x = 143, so the probe alone checks
    // it.
    ExpectProbe(216, 280, yellow, "bottom-right corner");
    // Two sides that merely met at (24, 200) without a filled join would leave this pixel black.
    ExpectProbe(23, 199, yellow, "top-left corner's outer pixel");
    ExpectProbe(120, 240, 0x000000, "inside");
    ExpectProbe(120, 203, 0x000000, "under the top side");
    ExpectProbe(21, 240, 0x000000, "outside");
    ExpectCrop(16, 192, 128, 96, "2d_line.png");
}

// One glyph of the atlas's descriptor.
struct SAtlasGlyph {
    int32_t x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
};

// Reads the text form of a BMFont descriptor into a map by character id. A missing file gives an
// empty map, which the label test catches at its first lookup; a repeated id keeps the last line.
std::map<int32_t, SAtlasGlyph> ReadAtlasGlyphs(const std::string& path) {
    std::map<int32_t, SAtlasGlyph> glyphs;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        // The space after "char" matters: it passes over the "chars count=" line.
        if (line.rfind("char ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::string field;
        SAtlasGlyph glyph;
        // Stays -1 when a line has no id, and such a line is dropped below.
        int32_t id = -1;
        while (fields >> field) {
            const size_t equals = field.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = field.substr(0, equals);
            const int32_t value = std::atoi(field.c_str() + equals + 1);
            if (key == "id") id = value;
            else if (key == "x") glyph.x = value;
            else if (key == "y") glyph.y = value;
            else if (key == "width") glyph.width = value;
            else if (key == "height") glyph.height = value;
            else if (key == "xoffset") glyph.xOffset = value;
            else if (key == "yoffset") glyph.yOffset = value;
            else if (key == "xadvance") glyph.xAdvance = value;
        }
        if (id >= 0) glyphs[id] = glyph;
    }
    return glyphs;
}

TEST_F(Scene2dTest, TheLabelShowsItsGlyphsAsTheAtlasHasThem) {
    const std::map<int32_t, SAtlasGlyph> glyphs = ReadAtlasGlyphs(DataFile("gfx/fonts/device/dejavu_sans_20.fnt"));
    const STexels atlas = ReadTexels(DataFile("gfx/fonts/device/dejavu_sans_20.tga"));
    ASSERT_GT(atlas.width, 0);
    // White over black: each pixel's channels are its texel's coverage. Each
    // glyph is looked for within two pixels of its pen place.
    const uint8_t text[] = {0xC4, 0x20, 0xF6, 0x20, 0xE9};
    int32_t penX = 240;
    int32_t matched = 0;
    for (uint8_t byte : text) {
        // Must stop the test here, as at() below throws for an id that is not in the map.
        ASSERT_TRUE(glyphs.count(byte)) << int(byte);
        const SAtlasGlyph& glyph = glyphs.at(byte);
        if (glyph.width > 0) {
            // Tries the 25 shifts from -2 to 2 both ways and keeps the best count of agreeing
            // texels.
            int32_t best = -1;
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx) {
                    int32_t same = 0;
                    for (int32_t gy = 0; gy < glyph.height; ++gy)
                        for (int32_t gx = 0; gx < glyph.width; ++gx) {
                            // The atlas keeps coverage in alpha, the top byte. The screen's green
                            // channel stands for it, as white text over black has equal channels.
                            const uint32_t coverage = atlas.At(glyph.x + gx, glyph.y + gy) >> 24;
                            const uint32_t p = Pixel(penX + glyph.xOffset + gx + dx, 220 + glyph.yOffset + gy + dy);
                            if (std::abs(int32_t(Channel(p, 1)) - int32_t(coverage)) <= 8) ++same;
                        }
                    best = std::max(best, same);
                }
            SCOPED_TRACE(int(byte));
            // The whole glyph box has to agree at one and the same shift, empty texels included: a
            // 10 x 14 glyph needs 140.
            EXPECT_EQ(best, glyph.width * glyph.height);
            ++matched;
        }
        // Also done for glyphs without ink, so a space still moves the pen.
        penX += glyph.xAdvance;
    }
    // Without this the test would pass on a descriptor whose glyphs had no width.
    EXPECT_EQ(matched, 3);
    ExpectCrop(232, 208, 80, 40, "2d_label.png");
}

TEST_F(Scene2dTest, TheCaptionStandsUpright) {
    // "Caption" in normal_12 four pixels into its sprite at (240, 280): the
    // lowest ink is the descender of its "p", not the top of its "C".
    const CBitmapFont* font = dynamic_cast<const CBitmapFont*>(session->GetGraphics().GetFont("normal_12"));
    ASSERT_NE(font, nullptr);
    // Rows are scanned downwards and columns to the right, so the last bright pixel found is the
    // rightmost one of the lowest row.
    int32_t lowestY = -1, lowestX = -1;
    for (int32_t y = 280; y < 320; ++y)
        for (int32_t x = 240; x < 320; ++x) {
            const uint32_t p = Pixel(x, y);
            // The text is white over the darker background.
            if (Channel(p, 0) > 200 && Channel(p, 1) > 200 && Channel(p, 2) > 200) {
                lowestY = y;
                lowestX = x;
            }
        }
    ASSERT_GE(lowestY, 0);
    const std::string caption = "Caption";
    int32_t penX = 244;
    // The first "p" is at index 2, so the advances of "C" and "a" are added to the start at 240 +
    // 4.
    for (size_t i = 0; i < caption.find('p'); ++i) penX += font->GetGlyph(uint8_t(caption[i]))->xAdvance;
    const SBitmapGlyph* p = font->GetGlyph(uint8_t('p'));
    EXPECT_GE(lowestX, penX - 2);
    EXPECT_LE(lowestX, penX + p->xOffset + p->width + 2);
    ExpectCrop(232, 272, 80, 40, "2d_caption.png");
}

TEST_F(Scene2dTest, AfterALostDeviceTheNextFrameIsTheSame) {
    session->LoseDevice();
    std::vector<uint32_t> after;
    bool redrawn = false;
    // DrawFrame may fail while the device is coming back, so up to four tries are allowed and the
    // first frame drawn is taken.
    for (int frame = 0; frame < 4 && !redrawn; ++frame) redrawn = session->DrawFrame(&after);
    ASSERT_TRUE(redrawn);
    ASSERT_EQ(after.size(), pixels.size());
    size_t differing = 0;
    // The comparison is exact, alpha included. Each differing pixel is counted, but no more than
    // five are printed.
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != pixels[i] && ++differing <= 5)
            ADD_FAILURE() << "pixel (" << i % kScene2dWidth << ", " << i / kScene2dWidth << ") 0x" << std::hex << pixels[i] << " then 0x"
                          << after[i];
    EXPECT_EQ(differing, 0u);
}

TEST(Scene2dRecordedTest, ThePanelsAreNotBuiltAgainOverAHundredUnchangedFrames) {
    CDemoSession session(Options2d(true));
    std::ostringstream out;
    ASSERT_TRUE(session.Start(out)) << out.str();
    // The first frame is drawn before the counts are read, so that the panels' first build is part
    // of the baseline.
    ASSERT_TRUE(session.DrawFrame(nullptr));
    std::vector<CCorneredTileSpriteType*> panels;
    for (const char* name : {"GFX_panel_frame", "GfxDemoPanelWide"}) {
        panels.push_back(dynamic_cast<CCorneredTileSpriteType*>(session.GetGraphics().Find2dObjectType(name)));
        ASSERT_NE(panels.back(), nullptr) << name;
    }
    std::vector<int32_t> builds;
    for (CCorneredTileSpriteType* panel : panels) builds.push_back(panel->GetBuildCount());
    for (int frame = 0; frame < 100; ++frame) ASSERT_TRUE(session.DrawFrame(nullptr));
    // Compares with the baseline rather than a fixed number: a panel built anew each frame would
    // stand 100 higher.
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->GetBuildCount(), builds[i]) << i;
}

}  // namespace
