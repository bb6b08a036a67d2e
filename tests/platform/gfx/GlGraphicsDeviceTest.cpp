// The GL device on SDL's offscreen driver: what it draws, read back.
#include "tests/platform/gfx/GlTestWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/Matrix.h"
#include "graphics/TextureImage.h"
#include "platform/gfx/GlGraphics.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Drives the GL device through its own interface and checks the pixels, buffers and results that
// come back. The usual path sets render and stage states, clears, draws a quad and compares chosen
// pixels of the 64 x 64 window read back. Tables of cases feed the parameterised tests of stage
// operations, texture formats and the alpha test, and a flag runs the depth test with and without
// clip control. States stay on the device until they are changed, so the order of calls within a
// test matters. Colours are 32-bit ARGB, and pixel rows count from the top.
constexpr uint32_t kDeviceRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kDeviceBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The centres of the four quarters of the 64 x 64 window.
constexpr int32_t kQuarterCentres[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

TEST_F(GlDeviceTest, ClearFillsTheViewportCountedFromTheTop) {
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
    // Covers columns 4 to 19 and rows 2 to 9, so the pixels checked at (4, 2) and (19, 9) are its
    // opposite corners.
    device->SetViewport(SViewport{4, 2, 16, 8, 0.0f, 1.0f});
    device->Clear(CLEAR_TARGET, kDeviceRed, 1.0f, 0);
    const auto pixels = ReadPixels();
    EXPECT_EQ(Pixel(pixels, 4, 2), kDeviceRed);
    EXPECT_EQ(Pixel(pixels, 19, 9), kDeviceRed);
    // The neighbours to the left, above and below keep the first clear's colour. Counted from the
    // bottom, the rectangle would have landed on rows 54 to 61 instead.
    EXPECT_EQ(Pixel(pixels, 3, 2), 0xFF102030u);
    EXPECT_EQ(Pixel(pixels, 4, 1), 0xFF102030u);
    EXPECT_EQ(Pixel(pixels, 4, 10), 0xFF102030u);
    EXPECT_EQ(Pixel(pixels, 63, 63), 0xFF102030u);
}

// A 2 x 2 texture (red, green / blue, white) over the window under the stage
// states of a case; the four quarters show the four texels' results.
struct SStageCase {
    const char* name;
    uint32_t colorOp;
    uint32_t arg1;
    uint32_t arg2;
    // Colour of all the quad's vertices, read by the stage as TA_DIFFUSE.
    uint32_t diffuse;
    // Value of RS_TEXTUREFACTOR, read by the stage as TA_TFACTOR.
    uint32_t factor;
    // In the order of kQuarterCentres: the results for the red, green, blue and white texel.
    uint32_t expected[4];
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages
// instead of the struct's bytes.
void PrintTo(const SStageCase& c, std::ostream* out) { *out << c.name; }

class GlStageTest : public GlDeviceTest, public ::testing::WithParamInterface<SStageCase> {};

TEST_P(GlStageTest, QuadShowsTheStageResultPerTexel) {
    const SStageCase& c = GetParam();
    // The texels are given row by row from the top, so texel i fills the quarter whose centre is
    // kQuarterCentres[i].
    auto texture = MakeTexture(2, 2, {kDeviceRed, kGreen, kBlue, kWhite});
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture.get());
    device->SetTextureStageState(0, TSS_COLOROP, c.colorOp);
    device->SetTextureStageState(0, TSS_COLORARG1, c.arg1);
    device->SetTextureStageState(0, TSS_COLORARG2, c.arg2);
    device->SetRenderState(RS_TEXTUREFACTOR, c.factor);
    device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
    DrawFullQuad(c.diffuse);
    const auto pixels = ReadPixels();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(RgbNear(Pixel(pixels, kQuarterCentres[i][0], kQuarterCentres[i][1]), c.expected[i], 1))
            << "quarter " << i;
}

// Modulate multiplies channels as fractions of 255: 255 x 128 / 255 = 128, or 0x80. Modulate2x
// doubles the product, so half the vertex colour, 0x40, gives the same 0x80. Add stops at 255:
// red's 255 + 64 stays 0xFF while its empty channels become 0x40. The cyan factor has no red, so
// it turns the red texel black and the white one cyan.
const SStageCase kStageCases[] = {
    {"texture", TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, 0xFF808080u, kWhite, {kDeviceRed, kGreen, kBlue, kWhite}},
    {"vertex_colour", TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE, 0xFF204080u, kWhite,
     {0xFF204080u, 0xFF204080u, 0xFF204080u, 0xFF204080u}},
    {"modulate", TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFF808080u, kWhite,
     {0xFF800000u, 0xFF008000u, 0xFF000080u, 0xFF808080u}},
    {"modulate2x", TOP_MODULATE2X, TA_TEXTURE, TA_DIFFUSE, 0xFF404040u, kWhite,
     {0xFF800000u, 0xFF008000u, 0xFF000080u, 0xFF808080u}},
    {"add", TOP_ADD, TA_TEXTURE, TA_DIFFUSE, 0xFF404040u, kWhite,
     {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu, kWhite}},
    {"factor", TOP_MODULATE, TA_TEXTURE, TA_TFACTOR, kWhite, 0xFF00FFFFu, {kDeviceBlack, kGreen, kBlue, 0xFF00FFFFu}},
    {"factor_only", TOP_SELECTARG1, TA_TFACTOR, TA_TEXTURE, kWhite, 0xFFC08040u,
     {0xFFC08040u, 0xFFC08040u, 0xFFC08040u, 0xFFC08040u}},
};
// The case's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stages, GlStageTest, ::testing::ValuesIn(kStageCases),
                         [](const ::testing::TestParamInfo<SStageCase>& info) { return std::string(info.param.name); });

// A second stage adds the factor to what the first made.
TEST_F(GlDeviceTest, SecondStageWorksOnTheFirstStagesResult) {
    auto texture = MakeTexture(2, 2, {kDeviceRed, kGreen, kBlue, kWhite});
    device->SetTexture(0, texture.get());
    // Stage 0 hands the texel on unchanged, so what the window shows beyond it comes from stage 1.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
    // TA_CURRENT is the result of the stage before. With the factor's blue of 0x40 added, the red
    // texel becomes 0xFF0040 and the green one 0x00FF40.
    device->SetTextureStageState(1, TSS_COLORARG1, TA_CURRENT);
    device->SetTextureStageState(1, TSS_COLORARG2, TA_TFACTOR);
    device->SetRenderState(RS_TEXTUREFACTOR, 0xFF000040u);
    DrawFullQuad(kWhite);
    const auto pixels = ReadPixels();
    EXPECT_TRUE(RgbNear(Pixel(pixels, 16, 16), 0xFFFF0040u, 1));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 48, 16), 0xFF00FF40u, 1));
}

// One texel of each format drawn alone: the colour and alpha it samples as.
struct SFormatCase {
    const char* name;
    ETextureFormat format;
    // One texel's bytes in memory order, lowest first; the vector's length is also the texel's
    // size in the copy loop.
    std::vector<uint8_t> texel;
    // The ARGB the texel should sample as; alpha is compared too.
    uint32_t expected;
};

void PrintTo(const SFormatCase& c, std::ostream* out) { *out << c.name; }

class GlFormatTest : public GlDeviceTest, public ::testing::WithParamInterface<SFormatCase> {};

TEST_P(GlFormatTest, TexelSamplesAsItsArgb) {
    const SFormatCase& c = GetParam();
    auto texture = device->CreateTexture(4, 4, 1, USAGE_NONE, c.format, POOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    int64_t rowPitch = 0, slicePitch = 0;
    uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
    ASSERT_NE(bytes, nullptr);
    // Every texel gets the same bytes, so neither the texture filter nor the exact sampling point
    // can alter the result. Rows are stepped by the pitch that Lock returned, which need not equal
    // the width times the texel size.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            std::memcpy(bytes + y * rowPitch + x * int64_t(c.texel.size()), c.texel.data(), c.texel.size());
    texture->Unlock(0);
    device->SetTexture(0, texture.get());
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    // Alpha has its own operation beside the colour's; selecting the texture here too lets the
    // sampled alpha reach the pixel that is read back.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    DrawFullQuad(kWhite);
    EXPECT_TRUE(ArgbNear(Pixel(ReadPixels(), 32, 32), c.expected, 1));
}

// Gives a float's bytes as they lie in memory, the form the table's texels take.
std::vector<uint8_t> FloatBytes(float value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Multi-byte texels are little-endian: {0x00, 0xF8} is 0xF800, the five red bits of R5G6B5.
// Four-bit channels widen by repeating, so A4R4G4B4's alpha 8 becomes 0x88. The X formats read as
// opaque whatever their spare bits hold, as the 0x80 in X8R8G8B8 shows. The half float 0x3800 is
// 0.5, or 0x80, and 0.25 gives 0x40; the one-channel float formats read green and blue as 1. A8
// has black for its colour.
const SFormatCase kFormatCases[] = {
    {"A8R8G8B8", FORMAT_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0x80102030u},
    {"X8R8G8B8", FORMAT_X8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0xFF102030u},
    {"R5G6B5", FORMAT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000u},
    {"A1R5G5B5", FORMAT_A1R5G5B5, {0x00, 0x7C}, 0x00FF0000u},
    {"X1R5G5B5", FORMAT_X1R5G5B5, {0xE0, 0x03}, 0xFF00FF00u},
    {"A4R4G4B4", FORMAT_A4R4G4B4, {0x0F, 0x80}, 0x880000FFu},
    {"X4R4G4B4", FORMAT_X4R4G4B4, {0x0F, 0x00}, 0xFF0000FFu},
    {"L8", FORMAT_L8, {0x40}, 0xFF404040u},
    {"A8", FORMAT_A8, {0x40}, 0x40000000u},
    {"R16F", FORMAT_R16F, {0x00, 0x38}, 0xFF80FFFFu},
    {"R32F", FORMAT_R32F, FloatBytes(0.25f), 0xFF40FFFFu},
};
INSTANTIATE_TEST_SUITE_P(Formats, GlFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<SFormatCase>& info) { return std::string(info.param.name); });

// Four DXT1 blocks (red, blue, two thirds red, transparent): drawn as the
// engine's own block decoder reads them, within the compressed tolerance.
TEST_F(GlDeviceTest, DxtTextureDrawnAsItsBlocksDecode) {
    // A block is two little-endian 5-6-5 colours followed by sixteen two-bit indices. With the
    // first colour greater (0xF800 over 0x001F) indices 2 and 3 are mixtures; the last block swaps
    // the colours, which makes index 3 transparent.
    const uint8_t blocks[4][8] = {
        {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00},  // colour 0 everywhere
        {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55},  // colour 1
        {0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA},  // two thirds colour 0
        {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF},  // three-colour mode: transparent black
    };
    auto texture = device->CreateTexture(8, 8, 1, USAGE_NONE, FORMAT_DXT1, POOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    int64_t rowPitch = 0, slicePitch = 0;
    uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
    // A row here is a row of blocks: 8 texels across are two blocks of 8 bytes. Adding rowPitch
    // therefore moves down four texel rows, to the lower pair of blocks.
    ASSERT_EQ(rowPitch, 16);
    std::memcpy(bytes, blocks[0], 8);
    std::memcpy(bytes + 8, blocks[1], 8);
    std::memcpy(bytes + rowPitch, blocks[2], 8);
    std::memcpy(bytes + rowPitch + 8, blocks[3], 8);
    texture->Unlock(0);
    device->SetTexture(0, texture.get());
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    // No block decodes to green, so a quad that failed to draw would show up in the comparison.
    device->Clear(CLEAR_TARGET, kGreen, 1.0f, 0);
    DrawFullQuad(kWhite);
    const auto pixels = ReadPixels();
    for (int32_t i = 0; i < 4; ++i) {
        uint32_t decoded[16];
        // Each block uses one index throughout, so any of the sixteen decoded texels would serve;
        // 5 is the second texel of the second row. The tolerance of 8 leaves room for decoders
        // that round the two-thirds mixture differently.
        DecodeDxtBlock(FORMAT_DXT1, blocks[i], decoded);
        EXPECT_TRUE(ArgbNear(Pixel(pixels, kQuarterCentres[i][0], kQuarterCentres[i][1]), decoded[5], 8))
            << "block " << i;
    }
}

// Drawn into a render target: its top row is the viewport's top, and drawn
// back with v = 0 at the quad's top it stands upright.
TEST_F(GlDeviceTest, RenderTargetRowsRunFromTheTop) {
    auto target = device->CreateTexture(16, 16, 1, USAGE_RENDERTARGET, FORMAT_A8R8G8B8, POOL_DEFAULT);
    ASSERT_NE(target, nullptr);
    device->SetRenderTarget(target.get());
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlue, 1.0f, 0);
    // The second argument is the vertex colour, so no texture is needed for this draw.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    DrawQuad(-1, 1, 1, 0, kDeviceRed);  // the upper half
    // Drawing goes back to the window, so the target can then be locked and used as a texture
    // without being drawn into at the same time.
    device->SetRenderTarget(nullptr);

    int64_t rowPitch = 0, slicePitch = 0;
    const uint8_t* bytes = target->Lock(0, rowPitch, slicePitch);
    ASSERT_NE(bytes, nullptr);
    // Copies the four bytes out instead of casting the pointer; in A8R8G8B8 they read as one ARGB
    // value on a little-endian machine.
    auto texel = [&](int32_t x, int32_t y) {
        uint32_t argb = 0;
        std::memcpy(&argb, bytes + y * rowPitch + x * 4, 4);
        return argb;
    };
    // The quad from y = 1 to 0 fills rows 0 to 7 of the 16. GL's own rows start at the bottom, so
    // an unflipped target would have red in rows 8 to 15.
    EXPECT_EQ(texel(0, 0), kDeviceRed);
    EXPECT_EQ(texel(15, 7), kDeviceRed);
    EXPECT_EQ(texel(0, 8), kBlue);
    EXPECT_EQ(texel(15, 15), kBlue);
    target->Unlock(0);

    device->SetTexture(0, target.get());
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    DrawFullQuad(kWhite);
    const auto pixels = ReadPixels();
    // Each texel covers 4 x 4 pixels: window row 8 shows the target's row 2, which is red, and row
    // 56 shows row 14, which is blue.
    EXPECT_EQ(Pixel(pixels, 32, 8), kDeviceRed);
    EXPECT_EQ(Pixel(pixels, 32, 56), kBlue);
}

// The alpha test compares whole steps with the reference: alpha 7 dropped
// and 8 kept against 8 with GREATEREQUAL.
struct SAlphaTestCase {
    const char* name;
    // The quad's alpha, 0 to 255, since it is shifted into the top byte of the vertex colour.
    uint32_t alpha;
    uint32_t func;
    // Whether the white quad should replace the black clear.
    bool kept;
};

void PrintTo(const SAlphaTestCase& c, std::ostream* out) { *out << c.name; }

class GlAlphaTestTest : public GlDeviceTest, public ::testing::WithParamInterface<SAlphaTestCase> {};

TEST_P(GlAlphaTestTest, PixelKeptOrDropped) {
    const SAlphaTestCase& c = GetParam();
    device->SetRenderState(RS_ALPHATESTENABLE, 1);
    device->SetRenderState(RS_ALPHAREF, 8);
    device->SetRenderState(RS_ALPHAFUNC, c.func);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    // The test compares the alpha that leaves the stages, so the stage must pass on the vertex's
    // alpha, which carries the case's value.
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
    DrawFullQuad((c.alpha << 24) | 0x00FFFFFFu);
    EXPECT_TRUE(RgbNear(Pixel(ReadPixels(), 32, 32), c.kept ? kWhite : kDeviceBlack, 0));
}

// The cases sit next to the reference of 8, where a rounding slip in the comparison would change
// the outcome. NEVER drops even alpha 255.
const SAlphaTestCase kAlphaTestCases[] = {
    {"seven_dropped", 7, CMP_GREATEREQUAL, false}, {"eight_kept", 8, CMP_GREATEREQUAL, true},
    {"eight_not_greater", 8, CMP_GREATER, false}, {"nine_greater", 9, CMP_GREATER, true},
    {"seven_less", 7, CMP_LESS, true},            {"never", 255, CMP_NEVER, false},
};
INSTANTIATE_TEST_SUITE_P(Alpha, GlAlphaTestTest, ::testing::ValuesIn(kAlphaTestCases),
                         [](const ::testing::TestParamInfo<SAlphaTestCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GlDeviceTest, AlphaBlendingMixesWithTheTarget) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kBlue, 1.0f, 0);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // Alpha 0x80 is 128 of 255: red becomes 128, or 0x80, and the blue beneath keeps 127 of 255,
    // or 0x7F.
    DrawQuad(-1, 1, 0, -1, 0x80FF0000u);  // the left half
    device->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device->SetRenderState(RS_DESTBLEND, BLEND_ONE);
    // With both factors ONE, source and target are simply added: red over blue gives 0xFF00FF with
    // no rounding, hence the tolerance of 0.
    DrawQuad(0, 1, 1, -1, kDeviceRed);  // the right half
    const auto pixels = ReadPixels();
    EXPECT_TRUE(RgbNear(Pixel(pixels, 16, 32), 0xFF80007Fu, 1));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 48, 32), 0xFFFF00FFu, 0));
}

// The parameter says whether the device may use the driver's clip control.
class GlDepthTest : public GlDeviceTest, public ::testing::WithParamInterface<bool> {};

// With the driver's clip control, and with the generated programs' remap of
// drivers without it: depth 0 is near, 1 far, below 0 clipped, and the
// viewport's depth range scales it.
TEST_P(GlDepthTest, DepthKeepsTheNearerQuadWhenEnabled) {
    // Replaces the fixture's device before any state is set, since the states belong to the
    // device.
    MakeDevice(0, kSide, GetParam());
    EXPECT_EQ(device->HasClipControl(), GetParam());
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kDeviceBlack, 1.0f, 0);
    DrawQuad(-1, 1, 0, -1, kDeviceRed, 0.2f);
    DrawQuad(-1, 1, 0, -1, kGreen, 0.8f);  // behind: hidden
    device->SetRenderState(RS_ZWRITEENABLE, 0);
    // With depth writes off, the buffer keeps the 1.0 of the clear, so the green quad at 0.8 still
    // passes and covers this one.
    DrawQuad(0, 1, 1, -1, kDeviceRed, 0.2f);  // not written
    DrawQuad(0, 1, 1, -1, kGreen, 0.8f);
    device->SetRenderState(RS_ZWRITEENABLE, 1);
    device->SetRenderState(RS_ZENABLE, 0);
    // With the depth test off, 0.9 draws over the red stored at 0.2. The quad from y = -0.5 down
    // to -1 covers rows 48 to 63.
    DrawQuad(-1, -0.5f, 1, -1, kBlue, 0.9f);  // the bottom rows, over everything
    const auto pixels = ReadPixels();
    EXPECT_EQ(Pixel(pixels, 16, 16), kDeviceRed);
    EXPECT_EQ(Pixel(pixels, 48, 16), kGreen);
    EXPECT_EQ(Pixel(pixels, 16, 60), kBlue);

    // Depth 0.9 squeezed into 0..0.5 lies before 0.6; 0.5 moved into 0.5..1 behind it.
    device->SetRenderState(RS_ZENABLE, 1);
    // Clears the depth alone; the colours drawn so far stay and are checked again further on.
    device->Clear(CLEAR_ZBUFFER, kDeviceBlack, 1.0f, 0);
    DrawQuad(-1, -0.5f, 1, -1, kGreen, 0.6f);
    device->SetViewport(SViewport{0, 0, kSide, kSide, 0.0f, 0.5f});
    // Its stored depth is 0.9 x 0.5 = 0.45, nearer than the green's 0.6, so red wins on the left.
    // Without the range, 0.9 would lose.
    DrawQuad(-1, -0.5f, 0, -1, kDeviceRed, 0.9f);
    device->SetViewport(SViewport{0, 0, kSide, kSide, 0.5f, 1.0f});
    // Its stored depth is 0.5 + 0.5 x 0.5 = 0.75, behind 0.6, so green stays on the right. Without
    // the range, 0.5 would win.
    DrawQuad(0, -0.5f, 1, -1, kDeviceRed, 0.5f);
    // Depth below 0 lies before the near plane: clipped, depth test or not.
    device->SetViewport(SViewport{0, 0, kSide, kSide, 0.0f, 1.0f});
    // With the test off, only clipping can remove the next quad, so the red left at (16, 4) shows
    // that it was clipped.
    device->SetRenderState(RS_ZENABLE, 0);
    DrawQuad(-1, 1, 1, 0.5f, kBlue, -0.25f);
    const auto ranged = ReadPixels();
    EXPECT_EQ(Pixel(ranged, 16, 60), kDeviceRed);
    EXPECT_EQ(Pixel(ranged, 48, 60), kGreen);
    EXPECT_EQ(Pixel(ranged, 16, 4), kDeviceRed);
}
INSTANTIATE_TEST_SUITE_P(ClipControl, GlDepthTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "clip_control" : "remapped");
                         });

// A triangle clockwise on the screen is a front face: culled by CULL_CW only.
TEST_F(GlDeviceTest, CullModesCountWindingOnTheScreen) {
    // Top left, top right, bottom left: clockwise as seen on the screen. The pixel at (8, 8) lies
    // well inside it.
    const SGlTestVertex clockwise[3] = {{-1, 1, 0.5f, kDeviceRed, 0, 0}, {1, 1, 0.5f, kDeviceRed, 0, 0}, {-1, -1, 0.5f, kDeviceRed, 0, 0}};
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    for (uint32_t cull : {CULL_NONE, CULL_CCW, CULL_CW}) {
        // Clearing in each round keeps a triangle drawn under one mode from passing for a result
        // of the next.
        device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
        device->SetRenderState(RS_CULLMODE, cull);
        device->DrawPrimitiveUP(PRIM_TRIANGLELIST, 1, clockwise, sizeof(SGlTestVertex));
        EXPECT_EQ(Pixel(ReadPixels(), 8, 8), cull == CULL_CW ? kDeviceBlack : kDeviceRed) << "cull mode " << cull;
    }
}

// A directional light straight at the quad lights it with its colour; turned
// away, only the (black) emissive colour is left.
TEST_F(GlDeviceTest, DirectionalLightShadesByTheNormal) {
    // Position then normal, matching the order of FVF_XYZ | FVF_NORMAL; its size is the stride
    // given to the draws.
    struct SLitVertex {
        float x, y, z, nx, ny, nz;
    };
    device->SetVertexFormat(FVF_XYZ | FVF_NORMAL);
    device->SetRenderState(RS_LIGHTING, 1);
    // Takes the vertex colour, which with lighting on is the lit result, as the pixel's colour.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    SLight light;
    light.type = LIGHT_DIRECTIONAL;
    light.diffuse = SColorValue{1.0f, 0.5f, 0.0f, 1.0f};
    // The light travels along +z. A normal of -z faces it fully, so the diffuse (1, 0.5, 0) shows
    // as 0xFF8000; a normal of +z gives a negative product, which counts as no light.
    light.direction = SVector3{0, 0, 1};
    device->SetLight(0, light);
    device->LightEnable(0, true);
    // Blue lets an unlit black quad be told apart from one that was never drawn.
    device->Clear(CLEAR_TARGET, kBlue, 1.0f, 0);
    const SLitVertex facing[4] = {
        {-1, 1, 0.5f, 0, 0, -1}, {0, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {0, -1, 0.5f, 0, 0, -1}};
    const SLitVertex away[4] = {{0, 1, 0.5f, 0, 0, 1}, {1, 1, 0.5f, 0, 0, 1}, {0, -1, 0.5f, 0, 0, 1}, {1, -1, 0.5f, 0, 0, 1}};
    device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, facing, sizeof(SLitVertex));
    device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, away, sizeof(SLitVertex));
    const auto pixels = ReadPixels();
    EXPECT_TRUE(RgbNear(Pixel(pixels, 16, 32), 0xFFFF8000u, 1));
    EXPECT_TRUE(RgbNear(Pixel(pixels, 48, 32), kDeviceBlack, 0));
}

// One generated program per distinct setting: states that only change a
// uniform reuse the program.
TEST_F(GlDeviceTest, GeneratedProgramsAreCachedPerSetting) {
    // Programs are generated when a draw first needs them, so a new device has none.
    EXPECT_EQ(device->GetProgramCount(), 0u);
    DrawFullQuad(kDeviceRed);
    // The vertex colour is data of the draw and no part of the setting, so the count stays at one.
    DrawFullQuad(kGreen);
    EXPECT_EQ(device->GetProgramCount(), 1u);
    device->SetRenderState(RS_TEXTUREFACTOR, 0xFF123456u);
    device->SetTransform(TRANSFORM_WORLD, MatrixTranslation(0.1f, 0, 0));
    DrawFullQuad(kDeviceRed);
    EXPECT_EQ(device->GetProgramCount(), 1u);
    // A different colour operation changes the generated code and so needs a second program.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    DrawFullQuad(kDeviceRed);
    EXPECT_EQ(device->GetProgramCount(), 2u);
    device->SetRenderState(RS_ALPHATESTENABLE, 1);  // comparing with ALWAYS: no test to generate
    DrawFullQuad(kDeviceRed);
    EXPECT_EQ(device->GetProgramCount(), 2u);
    device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    DrawFullQuad(kDeviceRed);
    EXPECT_EQ(device->GetProgramCount(), 3u);
    // The comparison function is built into the program, but its reference value is passed as a
    // uniform.
    device->SetRenderState(RS_ALPHAREF, 100);
    DrawFullQuad(kDeviceRed);
    EXPECT_EQ(device->GetProgramCount(), 3u);
    // Returns to the setting of the first draws: its program is found again, so the count stays at
    // three.
    device->SetRenderState(RS_ALPHATESTENABLE, 0);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    DrawFullQuad(kDeviceRed);
    EXPECT_EQ(device->GetProgramCount(), 3u);
}

// Engine matrices are row vectors with the translation in the fourth row.
TEST_F(GlDeviceTest, WorldMatrixTranslatesAsARowVectorMatrix) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
    // A shift of 1 is half of the -1 to 1 range, or 32 pixels: the quad from x = -1 to 0 lands on
    // 0 to 1.
    device->SetTransform(TRANSFORM_WORLD, MatrixTranslation(1.0f, 0.0f, 0.0f));
    DrawQuad(-1, 1, 0, 0, kDeviceRed);  // the top-left quarter, moved right by half the window
    const auto pixels = ReadPixels();
    // Black here shows that the quad was moved and not stretched; black at (48, 48) shows that it
    // did not move down.
    EXPECT_EQ(Pixel(pixels, 16, 16), kDeviceBlack);
    EXPECT_EQ(Pixel(pixels, 48, 16), kDeviceRed);
    EXPECT_EQ(Pixel(pixels, 48, 48), kDeviceBlack);
}

// Draws that would read past their buffers draw nothing.
TEST_F(GlDeviceTest, DrawsPastTheirBuffersAreRefused) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
    auto vertices = device->CreateVertexBuffer(4 * sizeof(SGlTestVertex), USAGE_WRITEONLY, kGlTestVertexFormat,
                                               POOL_MANAGED);
    // The size counts indices, not bytes, so this holds exactly the six of the list.
    auto indices = device->CreateIndexBuffer(6, USAGE_WRITEONLY, POOL_MANAGED);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    const SGlTestVertex quad[4] = {
        {-1, 1, 0.5f, kDeviceRed, 0, 0}, {1, 1, 0.5f, kDeviceRed, 0, 0}, {-1, -1, 0.5f, kDeviceRed, 0, 0}, {1, -1, 0.5f, kDeviceRed, 0, 0}};
    std::memcpy(vertices->Lock(), quad, sizeof(quad));
    vertices->Unlock();
    // The first triangle is good; the second names vertex 40 of a buffer that holds four.
    const uint16_t list[6] = {0, 1, 2, 1, 3, 40};
    std::memcpy(indices->Lock(), list, sizeof(list));
    indices->Unlock();
    device->SetStreamSource(vertices.get(), sizeof(SGlTestVertex));
    device->SetIndices(indices.get());
    device->DrawPrimitive(PRIM_TRIANGLESTRIP, 1, 2);          // vertices 1 to 4 of 4
    // The last two arguments are the first index and the number of triangles; two triangles read
    // six indices.
    device->DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, 4, 0, 2);  // index 40
    device->DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, 4, 3, 2);  // indices 3 to 8 of 6
    EXPECT_EQ(Pixel(ReadPixels(), 32, 32), kDeviceBlack);
    device->DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, 4, 0, 1);  // the good half
    // Two strip triangles from vertex 0 use vertices 0 to 3, exactly the whole buffer. The range
    // check must accept this limit, and states set before the refused draws still hold.
    device->DrawPrimitive(PRIM_TRIANGLESTRIP, 0, 2);
    EXPECT_EQ(Pixel(ReadPixels(), 32, 32), kDeviceRed);
}

// 32-bit indices reach vertices past the 16-bit range: a quad at vertices
// 70,000 to 70,003 of a buffer.
TEST_F(GlDeviceTest, WideIndicesReachPastTheSixteenBitVertices) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
    constexpr int32_t kVertices = 70004;
    auto vertices = device->CreateVertexBuffer(kVertices * int64_t(sizeof(SGlTestVertex)), USAGE_WRITEONLY,
                                               kGlTestVertexFormat, POOL_MANAGED);
    auto indices = device->CreateIndexBuffer(6, USAGE_WRITEONLY | USAGE_INDEX32, POOL_MANAGED);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    // A buffer made with USAGE_INDEX32 gives no 16-bit pointer; its indices are written through
    // LockWide.
    EXPECT_EQ(indices->Lock(), nullptr);
    const SGlTestVertex quad[4] = {
        {-1, 1, 0.5f, kGreen, 0, 0}, {1, 1, 0.5f, kGreen, 0, 0}, {-1, -1, 0.5f, kGreen, 0, 0}, {1, -1, 0.5f, kGreen, 0, 0}};
    uint8_t* bytes = vertices->Lock();
    // The vertices before the quad are all zero. Cut to 16 bits, index 70,000 would become 4,464,
    // and triangles of such equal vertices have no area, so nothing would be drawn.
    std::memset(bytes, 0, size_t(kVertices) * sizeof(SGlTestVertex));
    std::memcpy(bytes + size_t(kVertices - 4) * sizeof(SGlTestVertex), quad, sizeof(quad));
    vertices->Unlock();
    const uint32_t list[6] = {70000, 70001, 70002, 70001, 70003, 70002};
    std::memcpy(indices->LockWide(), list, sizeof(list));
    indices->Unlock();
    device->SetStreamSource(vertices.get(), sizeof(SGlTestVertex));
    device->SetIndices(indices.get());
    device->DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, kVertices, 0, 2);
    EXPECT_EQ(Pixel(ReadPixels(), 32, 32), kGreen);
    EXPECT_EQ(Pixel(ReadPixels(), 5, 60), kGreen);
}

TEST_F(GlDeviceTest, MultisamplingDrawsWithTheCountAskedFor) {
    MakeDevice(4);
    // The count is read from the device made, as the driver may give another than was asked for.
    EXPECT_EQ(device->GetMultiSamples(), 4);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kDeviceBlack, 1.0f, 0);
    // The quad's edge at x = 0 falls between columns 31 and 32, so no pixel is partly covered and
    // the resolved colours stay exact.
    DrawQuad(-1, 1, 0, -1, kDeviceRed);
    const auto pixels = ReadPixels();
    EXPECT_EQ(Pixel(pixels, 16, 32), kDeviceRed);
    EXPECT_EQ(Pixel(pixels, 48, 32), kDeviceBlack);
    EXPECT_EQ(device->Present(), DEVICE_OK);

    MakeDevice(0);
    EXPECT_EQ(device->GetMultiSamples(), 0);
}

// The driver rounds a count it does not list up to one it does: llvmpipe
// lists only 4, so a back buffer asked for 2 gets 4.
TEST_F(GlDeviceTest, UnlistedSampleCountGetsTheDriversNextOne) {
    // The probe is closed before the new device is made; only its list of counts is kept.
    CGlGraphicsProbe probe;
    ASSERT_TRUE(probe.Open());
    const std::vector<int32_t> listed = probe.GetDriverSampleCounts();
    probe.Close();
    ASSERT_FALSE(listed.empty());
    MakeDevice(2);
    // Takes the first listed count of at least 2, which is the smallest such count only if the
    // list ascends. From a list holding just 4 it finds 4.
    const auto next = std::find_if(listed.begin(), listed.end(), [](int32_t count) { return count >= 2; });
    ASSERT_NE(next, listed.end());
    EXPECT_EQ(device->GetMultiSamples(), *next);
}

// The PNG's top-left pixel is the window's.
TEST_F(GlDeviceTest, ShotIsThePngOfTheBackBuffer) {
    TempDir dir;
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kBlue, 1.0f, 0);
    // The full quad is confined to columns 0 to 7 and rows 0 to 3, a mark in one corner that would
    // show a flipped or mirrored picture.
    device->SetViewport(SViewport{0, 0, 8, 4, 0.0f, 1.0f});
    DrawFullQuad(kDeviceRed);
    const std::string path = dir / "shot.png";
    ASSERT_TRUE(device->SaveShot(path));
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image return four bytes per pixel whatever the file holds, which the
    // indexing below relies on.
    uint8_t* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(width, kSide);
    EXPECT_EQ(height, kSide);
    // Packs the file's red, green, blue, alpha bytes into ARGB, so they compare directly with the
    // colour constants.
    auto at = [&](int32_t x, int32_t y) {
        const uint8_t* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(at(0, 0), kDeviceRed);
    EXPECT_EQ(at(7, 3), kDeviceRed);
    EXPECT_EQ(at(0, 4), kBlue);
    EXPECT_EQ(at(63, 63), kBlue);
    // The pixels belong to the caller and must outlive the last use of the lambda, which reads
    // them through the captured pointer.
    stbi_image_free(rgba);
}

// A simulated loss: lost once, then resettable until a reset; nothing is
// presented or drawn meanwhile.
TEST_F(GlDeviceTest, SimulatedLossGoesThroughLostThenResettable) {
    EXPECT_EQ(device->TestCooperativeLevel(), DEVICE_OK);
    device->SimulateDeviceLoss();
    EXPECT_EQ(device->Present(), DEVICE_LOST);
    // The first query after the loss answers DEVICE_LOST and moves the device on; later queries
    // answer DEVICE_NOT_RESET without changing it. Only Reset brings back DEVICE_OK.
    EXPECT_EQ(device->TestCooperativeLevel(), DEVICE_LOST);
    EXPECT_EQ(device->TestCooperativeLevel(), DEVICE_NOT_RESET);
    EXPECT_EQ(device->TestCooperativeLevel(), DEVICE_NOT_RESET);
    EXPECT_FALSE(device->BeginScene());
    SPresentParameters parameters;
    parameters.vsync = false;
    ASSERT_TRUE(device->Reset(parameters));
    EXPECT_EQ(device->TestCooperativeLevel(), DEVICE_OK);
    EXPECT_TRUE(device->BeginScene());
    // Clearing and reading back after the reset shows that the device draws again and does not
    // merely report that it is well.
    device->Clear(CLEAR_TARGET, kGreen, 1.0f, 0);
    device->EndScene();
    EXPECT_EQ(device->Present(), DEVICE_OK);
    EXPECT_EQ(Pixel(ReadPixels(), 0, 0), kGreen);
}

TEST_F(GlDeviceTest, ResetTakesTheNewBackBufferSize) {
    SPresentParameters parameters;
    parameters.backBufferWidth = 32;
    parameters.backBufferHeight = 16;
    parameters.vsync = false;
    ASSERT_TRUE(device->Reset(parameters));
    int32_t width = 0, height = 0;
    device->GetBackBufferSize(width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    device->Clear(CLEAR_TARGET, kDeviceRed, 1.0f, 0);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height));
    // 32 x 16 is 512 pixels. The last one being red shows that the clear reached the far corner of
    // the new size.
    EXPECT_EQ(pixels.size(), 32u * 16u);
    EXPECT_EQ(pixels.back(), kDeviceRed);
}

// The offscreen display takes no gamma ramp: one line says so, once.
TEST_F(GlDeviceTest, RefusedGammaRampIsLoggedOnce) {
    // Set up before the first call, as the single line is written then.
    CLogCapture capture;
    SGammaRamp ramp;
    // An even ramp: 257 spreads 0 to 255 over the whole 16-bit range, with 255 x 257 = 65,535.
    for (int32_t i = 0; i < 256; ++i) ramp.red[size_t(i)] = ramp.green[size_t(i)] = ramp.blue[size_t(i)] = uint16_t(i * 257);
    device->SetGammaRamp(ramp);
    device->SetGammaRamp(ramp);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].channel, uint32_t(LOG_KERNEL_RELEASE));
    EXPECT_NE(capture.Lines()[0].text.find("gamma ramp"), std::string::npos);
}

}  // namespace

namespace {

// A volume's slices are chosen by the third coordinate, here made by the
// stage's texture matrix from the quad's (u, v, 1, 0).
TEST_F(GlDeviceTest, VolumeTextureSliceChosenByTheTransformedCoordinate) {
    auto volume = device->CreateVolumeTexture(2, 2, 2, 1, FORMAT_A8R8G8B8, POOL_MANAGED);
    ASSERT_NE(volume, nullptr);
    int64_t rowPitch = 0, slicePitch = 0;
    uint8_t* bytes = volume->Lock(0, rowPitch, slicePitch);
    // Two rows of two texels at 4 bytes each. The slices are thus packed without gaps, which lets
    // the loop step through a slice by i * 4.
    ASSERT_EQ(slicePitch, 16);
    for (int32_t z = 0; z < 2; ++z)
        for (int32_t i = 0; i < 4; ++i) {
            const uint32_t argb = z == 0 ? kDeviceRed : kBlue;
            std::memcpy(bytes + z * slicePitch + i * 4, &argb, 4);
        }
    volume->Unlock(0);
    device->SetTexture(0, volume.get());
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    // Three coordinates leave the stage's matrix, so its third result can choose the slice.
    device->SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, 3);
    for (const auto& [depth, expected] : {std::pair{0.25f, kDeviceRed}, std::pair{0.75f, kBlue}}) {
        SMatrix matrix;
        // The third coordinate comes in as 1 and leaves as depth. Of two slices, 0.25 and 0.75 are
        // the centres, so filtering does not mix their colours.
        matrix.m[2][2] = depth;
        device->SetTransform(ETransform(TRANSFORM_TEXTURE0), matrix);
        DrawFullQuad(kWhite);
        EXPECT_EQ(Pixel(ReadPixels(), 32, 32), expected) << "depth " << depth;
    }
}

// The video memory report's counts: the bytes of the live textures and
// buffers by kind, back to where they were once they go.
TEST_F(GlDeviceTest, MemoryUsageCountsTheLiveResourcesByKind) {
    // Taken before, during and after the resources' lives; comparing differences leaves out
    // whatever the device itself already holds.
    SVideoMemoryUsage before, after, gone;
    ASSERT_TRUE(device->GetVideoMemoryUsage(before));
    {
        auto texture = device->CreateTexture(64, 64, 2, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
        auto volume = device->CreateVolumeTexture(8, 8, 8, 1, FORMAT_A8R8G8B8, POOL_MANAGED);
        auto vertices = device->CreateVertexBuffer(3000, USAGE_NONE, FVF_XYZ, POOL_MANAGED);
        auto indices = device->CreateIndexBuffer(500, USAGE_NONE, POOL_MANAGED);
        ASSERT_TRUE(texture && volume && vertices && indices);
        ASSERT_TRUE(device->GetVideoMemoryUsage(after));
    }
    ASSERT_TRUE(device->GetVideoMemoryUsage(gone));
    const auto grew = [&](SVideoMemoryUsage::EKind kind) { return after.bytes[kind] - before.bytes[kind]; };
    // Both mip levels count: 4,096 + 1,024 texels at 4 bytes are 20,480 bytes.
    EXPECT_EQ(grew(SVideoMemoryUsage::KIND_TEXTURE), (64 * 64 + 32 * 32) * 4);
    EXPECT_EQ(grew(SVideoMemoryUsage::KIND_VOLUME_TEXTURE), 8 * 8 * 8 * 4);
    EXPECT_EQ(grew(SVideoMemoryUsage::KIND_VERTEX_BUFFER), 3000);
    // The 500 indices are 16 bits wide, so they take 1,000 bytes.
    EXPECT_EQ(grew(SVideoMemoryUsage::KIND_INDEX_BUFFER), 1000);
    EXPECT_EQ(gone.bytes, before.bytes);
}

// The maker the program installs: one adapter, a window made for GL.
TEST_F(GlDeviceTest, MakerRefusesOtherAdaptersAndWindowsWithoutGl) {
    SDeviceCreation creation;
    creation.window = window;
    creation.adapter = 1;
    std::string error;
    EXPECT_EQ(CreateGlGraphicsDevice(creation, error), nullptr);
    EXPECT_NE(error, "");
    // Made without SDL_WINDOW_OPENGL, the one thing the maker should object to once the adapter is
    // back at 0.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    creation.window = plain;
    creation.adapter = 0;
    // Emptied so that the text compared below can only come from the second call.
    error.clear();
    EXPECT_EQ(CreateGlGraphicsDevice(creation, error), nullptr);
    EXPECT_EQ(error, "the window was not made for OpenGL");
    SDL_DestroyWindow(plain);
}

}  // namespace
