// artgen's sample pictures loaded through the texture handler onto the GL
// device and drawn over the 64 x 64 window under point sampling: every pixel
// shows the texel the decoder made for it (exactly for uncompressed pictures,
// within 8 for DXT, which the driver decodes), and a picture padded to a
// power of two is transparent black beyond its own width.
#include "tests/platform/gfx/GlTestWindow.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/TextureHandler.h"
#include "graphics/TextureImage.h"
#include "support/DiscOnlySystem.h"
#include "system/System.h"

namespace {

// Draws every picture kept from the sample folder as its own parameterised test and compares two
// routes from the same file. One route decodes the bytes straight into ARGB texels. The other
// loads the path through a CTextureHandler, draws it over the window and reads the pixels back.
// The list of names is made when tests are registered, before the fixture's SetUp has installed a
// system, so it uses the standard filesystem library alone.
std::string SampleFolder() { return std::string(KT7_SOURCE_DIR) + "/data/gfx/samples/"; }

// Directory order is unspecified, so the names are sorted to keep the test order steady. With the
// error code passed in, a folder that can't be opened gives an empty list instead of an exception.
std::vector<std::string> SampleNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.find("-VOLUME") == std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The decoded picture's level 0 as ARGB words, row by row.
std::vector<uint32_t> DecodedTexels(const std::string& path, int32_t& width, int32_t& height, bool& compressed,
                                    int32_t& fileWidth) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    STextureImage image;
    // The decoder answers with an error text, so the empty string means success.
    EXPECT_EQ(DecodeTextureImage(bytes.data(), bytes.size(), false, image), "");
    const STextureLevel& level = image.levels.at(0);
    width = level.width;
    height = level.height;
    fileWidth = image.fileWidth;
    compressed = IsCompressedFormat(image.format);
    std::vector<uint32_t> texels(size_t(width) * size_t(height), 0);
    if (compressed) {
        // A DXT1 block packs 4 x 4 texels into 8 bytes, the other DXT formats into 16.
        const int64_t blockBytes = image.format == FORMAT_DXT1 ? 8 : 16;
        for (int32_t by = 0; by < height / 4; ++by)
            for (int32_t bx = 0; bx < width / 4; ++bx) {
                uint32_t block[16];
                // Blocks are stored row by row. At width 64 a row has 16 blocks, so block bx 3, by
                // 2 is number 35 and starts at byte 280 in DXT1.
                DecodeDxtBlock(image.format, level.bytes.data() + (int64_t(by) * (width / 4) + bx) * blockBytes, block);
                // Texel i of a block lies at row i / 4, column i % 4. In that same block i = 6 is
                // picture row 9, column 14, which is index 9 * 64 + 14 = 590.
                for (int32_t i = 0; i < 16; ++i)
                    texels[size_t((by * 4 + i / 4) * width + bx * 4 + i % 4)] = block[i];
            }
    } else {
        for (size_t i = 0; i < texels.size(); ++i)
            std::memcpy(&texels[i], level.bytes.data() + i * 4, 4);
    }
    return texels;
}

class GlTextureHandlerTest : public GlDeviceTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        // The hint is set through a static call rather than on one handler, so each test sets it
        // again and doesn't depend on the test before.
        CTextureHandler::SetSlotHint(0);
    }
    // Undoes SetUp in reverse. The test's handler is a local, so it is gone before the system and
    // the base fixture are taken down.
    void TearDown() override {
        ShutdownSystem();
        GlDeviceTest::TearDown();
    }
};

TEST_P(GlTextureHandlerTest, SampleDrawnGivesItsTexels) {
    const std::string path = SampleFolder() + GetParam();
    int32_t width = 0, height = 0, fileWidth = 0;
    bool compressed = false;
    const std::vector<uint32_t> texels = DecodedTexels(path, width, height, compressed, fileWidth);

    CTextureHandler handler;
    handler.SetDevice(device.get());
    const int32_t handle = handler.LoadTexture(path, true);
    ASSERT_NE(handler.GetTexture(handle), nullptr);
    EXPECT_EQ(handler.GetTexture(handle)->GetFormat() != FORMAT_A8R8G8B8, compressed);
    device->SetTexture(0, handler.GetTexture(handle));
    // Selecting one argument for colour and alpha passes the texel through unblended, so the
    // quad's own colour plays no part.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    // The green background makes a pixel the quad missed differ from a texel of another colour.
    device->Clear(CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    DrawFullQuad(0xFFFFFFFFu);
    const auto pixels = ReadPixels();
    int32_t wrong = 0;
    bool paddingSeen = false;
    for (int32_t y = 0; y < kSide && wrong < 5; ++y)
        for (int32_t x = 0; x < kSide && wrong < 5; ++x) {
            // The texel under the pixel's centre, (x + 0.5) * width / kSide, kept in integers.
            // With kSide 64 and width 16, pixel 10 gives 21 * 16 / 128 = 2. The last pixel gives
            // 127 * width / 128, which stays below width.
            const int32_t u = (2 * x + 1) * width / (2 * kSide);
            const int32_t v = (2 * y + 1) * height / (2 * kSide);
            const uint32_t expected = texels[size_t(v * width + u)];
            if (u >= fileWidth) {
                paddingSeen = true;
                EXPECT_EQ(expected, 0u) << "padding at texel " << u;
            }
            if (!ArgbNear(Pixel(pixels, x, y), expected, compressed ? 8 : 0)) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " (texel " << u << "," << v << "): "
                              << ArgbNear(Pixel(pixels, x, y), expected, compressed ? 8 : 0).message();
            }
        }
    // Checked both ways: a padded picture must have had padding sampled, an unpadded one none. The
    // first row alone visits every sampled column, so stopping early after five wrong pixels
    // rarely matters here.
    EXPECT_EQ(paddingSeen, fileWidth < width);
    handler.ReleaseTexture(handle);
}

INSTANTIATE_TEST_SUITE_P(Samples, GlTextureHandlerTest, ::testing::ValuesIn(SampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique, so two samples may not differ in
                             // extension alone. A file "wall-01.tga" would become "wall_01".
                             std::string name = info.param.substr(0, info.param.rfind('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
