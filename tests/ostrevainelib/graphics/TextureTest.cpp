// Texture files to device textures: the decoder (padding, compressed and
// volume pictures, refusal of broken files) and the handler (names, counts,
// handles, the log lines and the summary).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "graphics/TextureImage.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/NullSystem.h"

namespace {

// These tests build texture files in memory from a pixel function and compare what comes back with
// that same function. The decoder tests turn the bytes straight into an STextureImage and look at
// its sizes, levels and pixels, or at the error message. The handler tests write the files to a
// temporary directory, load them by path and then inspect the textures and calls kept by the
// recording device, together with the captured log lines. The handler needs both a system that can
// answer for files and a device, so the fixture sets these up before each test.
constexpr uint32_t kTextureRed = 0xFFFF0000u, kTextureBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
// Alpha 0x80 makes a lost or forced alpha channel show up in the comparison, which an opaque
// colour could not do.
constexpr uint32_t kGreenHalf = 0x8000FF00u;

// Returns the decoder's error message, which is empty on success, so tests compare with "". The
// length is passed along because the bytes may contain zeros.
std::string Decode(const std::string& file, STextureImage& image, bool volume = false) {
    return DecodeTextureImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), volume, image);
}

// Works only for uncompressed four-byte pixels: rows lie without gaps, slices follow one another
// and blue is the lowest byte. In a 4x4x4 volume, (2, 1, 3) is pixel (3 * 4 + 1) * 4 + 2 = 54 and
// so starts at byte 216. Nothing checks the range, so the coordinates must lie inside the level.
uint32_t PixelOf(const STextureImage& image, int32_t level, int32_t x, int32_t y, int32_t z = 0) {
    const STextureLevel& l = image.levels[size_t(level)];
    const uint8_t* p = l.bytes.data() + ((size_t(z) * l.height + y) * l.width + x) * 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Every pixel of the picture as the function says, transparent black beyond.
void ExpectPadded(const STextureImage& image, int32_t width, int32_t height, const FPixel& pixel, const char* name) {
    const STextureLevel& level = image.levels.front();
    for (int32_t y = 0; y < level.height; ++y)
        for (int32_t x = 0; x < level.width; ++x) {
            // The pixel function also gives colours beyond the picture, so it may only be asked
            // inside it; the padding must be 0 in alpha as well.
            const uint32_t expected = x < width && y < height ? pixel(x, y) : 0u;
            // ASSERT leaves this helper at the first wrong pixel, which keeps a bad 128 x 64
            // picture from reporting thousands of failures. It does not end the calling test.
            ASSERT_EQ(PixelOf(image, 0, x, y), expected) << name << " at " << x << "," << y;
        }
}

// File existence through the disc, as the platform's system answers it.
class CDiscSystem : public CNullSystem {
public:
    // A directory of the asked name does not count as a file.
    bool FileExists(const std::string& path) override { return std::filesystem::is_regular_file(path); }
};

class TextureHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The slot hint belongs to the class and not to one handler, so it would carry over from
        // the test before; setting it to 0 gives every test the same start.
        SetSystem(std::make_unique<CDiscSystem>());
        CTextureHandler::SetSlotHint(0);
        handler.SetDevice(&device);
    }
    // Runs before the members are destroyed, so the handler's destructor comes after the system
    // has been shut down.
    void TearDown() override { ShutdownSystem(); }

    // Returns the full path, which is also the name the handler files the texture under.
    std::string Write(const std::string& name, const std::string& bytes) {
        dir.WriteFile(name, bytes);
        return dir / name;
    }

    // Members are destroyed in reverse order: the handler goes before the device it points to, and
    // the directory goes last. Keep this order.
    TempDir dir;
    CRecordingGraphicsDevice device;
    CTextureHandler handler;
};

}  // namespace

// ---------------------------------------------------------------------------
// Decoder

TEST(TextureImageTest, PadsTargaPicturesOfEitherOriginToPowersOfTwo) {
    const FPixel checker = Checker(kTextureRed, kGreenHalf, 10);
    struct SCase {
        const char* name;
        int32_t bits;
        bool top;
        FPixel pixel;
    };
    // A 24-bit Targa stores no alpha, so its pixels are expected back with alpha 255 and only
    // opaque colours can match.
    const FPixel opaque = Checker(kTextureRed, kTextureBlue, 10);
    const SCase cases[] = {
        {"24 bits bottom-up", 24, false, opaque},
        {"24 bits top-down", 24, true, opaque},
        {"32 bits bottom-up", 32, false, checker},
        {"32 bits top-down", 32, true, checker},
    };
    for (const SCase& c : cases) {
        STextureImage image;
        ASSERT_EQ(Decode(MakeTga(100, 50, c.bits, c.top, c.pixel), image), "") << c.name;
        // The file's own size is kept beside the padded one: 100 x 50 stays known although the
        // level grows to the next powers of two, 128 x 64.
        EXPECT_EQ(image.fileWidth, 100) << c.name;
        EXPECT_EQ(image.fileHeight, 50) << c.name;
        EXPECT_EQ(image.format, FORMAT_A8R8G8B8) << c.name;
        ASSERT_EQ(image.levels.size(), 1u) << c.name;
        // A Targa brings a single level, so the smaller ones are left to be generated.
        EXPECT_TRUE(image.generateLevels) << c.name;
        EXPECT_EQ(image.levels[0].width, 128) << c.name;
        EXPECT_EQ(image.levels[0].height, 64) << c.name;
        ExpectPadded(image, 100, 50, c.pixel, c.name);
    }
}

TEST(TextureImageTest, KeepsPowerOfTwoDxtCompressedAndDecodesOtherSizes) {
    // Cells of 4 pixels line up with the 4 x 4 blocks, so each block of the full-size level has
    // one colour and the test encoder is exact.
    const FPixel checker = Checker(kWhite, kTextureBlue, 4);
    STextureImage square;
    // Seven levels are the full chain of 64: 64, 32, 16, 8, 4, 2 and 1.
    const std::string file = MakeDdsDxt(FORMAT_DXT1, 64, 64, 7, checker);
    ASSERT_EQ(Decode(file, square), "");
    EXPECT_EQ(square.format, FORMAT_DXT1);
    EXPECT_FALSE(square.generateLevels);
    ASSERT_EQ(square.levels.size(), 7u);
    EXPECT_EQ(square.levels[0].bytes.size(), 2048u);  // 16 x 16 blocks of 8 bytes
    EXPECT_EQ(square.levels[6].bytes.size(), 8u);     // 1 x 1 still takes a block
    // The blocks must pass through byte for byte; they begin right after the 128-byte header.
    EXPECT_EQ(std::string(square.levels[0].bytes.begin(), square.levels[0].bytes.end()), file.substr(128, 2048));

    // 100 x 52 is no power of two: decoded, padded to 128 x 64.
    for (ETextureFormat format : {FORMAT_DXT1, FORMAT_DXT3, FORMAT_DXT5}) {
        // DXT1 would turn alpha 0x44 into transparent black, so it gets opaque colours. The other
        // two keep it exactly: DXT3 stores the four bits 4, which widen to 4 * 17 = 0x44, and DXT5
        // stores it as an end point.
        const FPixel pixel = format == FORMAT_DXT1 ? checker : Checker(kTextureRed, 0x44FFFFFFu, 4);
        STextureImage image;
        ASSERT_EQ(Decode(MakeDdsDxt(format, 100, 52, 1, pixel), image), "") << GetTextureFormatName(format);
        EXPECT_EQ(image.format, FORMAT_A8R8G8B8);
        EXPECT_EQ(image.fileWidth, 100);
        EXPECT_EQ(image.levels[0].width, 128);
        EXPECT_EQ(image.levels[0].height, 64);
        ExpectPadded(image, 100, 52, pixel, GetTextureFormatName(format));
    }
}

TEST(TextureImageTest, DecodesDxtBlocks) {
    // DXT1 with its first colour not above the second: three colours and
    // transparent black.
    const uint8_t threeColour[8] = {0x1F, 0x00, 0x00, 0xF8, 0b11100100, 0, 0, 0};  // blue, red; indices 0 1 2 3
    uint32_t pixels[16];
    DecodeDxtBlock(FORMAT_DXT1, threeColour, pixels);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    // Halfway between blue and red, rounded down: 255 / 2 gives 127, or 0x7F.
    EXPECT_EQ(pixels[2], 0xFF7F007Fu);
    EXPECT_EQ(pixels[3], 0u);
    // DXT5: eight alpha steps between 255 and 0 (index 2 is 6/7 of the way up).
    const uint8_t dxt5[16] = {255, 0, 2, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    DecodeDxtBlock(FORMAT_DXT5, dxt5, pixels);
    // The lowest three bits of the index bytes are 2, which mixes (6 * 255 + 1 * 0) / 7 = 218,
    // rounded down. The second pixel has index 0, the first end point.
    EXPECT_EQ(pixels[0] >> 24, 218u);
    EXPECT_EQ(pixels[1] >> 24, 255u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(TextureImageTest, ReadsPackedDdsBitmapsAndVolumes) {
    // Green carries x and blue carries y, so swapped axes, rows or slices give a different colour.
    // The largest row used is 3 + 3 * 4 = 15, and 15 * 16 = 240 still fits in a byte.
    const FPixel pixel = [](int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x * 16) << 8 | uint32_t(y * 16); };
    STextureImage image;
    ASSERT_EQ(Decode(MakeDdsArgb(8, 4, 1, 3, pixel), image), "");
    EXPECT_EQ(image.format, FORMAT_A8R8G8B8);
    ASSERT_EQ(image.levels.size(), 3u);  // the file's levels, sides already powers of two
    EXPECT_EQ(PixelOf(image, 0, 7, 3), pixel(7, 3));
    // Level 2 of 8 x 4 is 2 x 1, so this is its last pixel.
    EXPECT_EQ(PixelOf(image, 2, 1, 0), pixel(1, 0));

    // A volume: every slice, its own depth.
    STextureImage volume;
    ASSERT_EQ(Decode(MakeDdsArgb(4, 4, 4, 1, pixel), volume, true), "");
    EXPECT_TRUE(volume.volume);
    EXPECT_EQ(volume.fileDepth, 4);
    EXPECT_EQ(volume.levels[0].depth, 4);
    // Slice 3 starts at row 12 of the stacked picture, so the pixel expected is (2, 13).
    EXPECT_EQ(PixelOf(volume, 0, 2, 1, 3), pixel(2, 1 + 3 * 4));
    // As a flat texture it is refused; a flat picture is a volume of one slice.
    EXPECT_EQ(Decode(MakeDdsArgb(4, 4, 4, 1, pixel), image), "A DDS volume cannot be a flat texture.");
    ASSERT_EQ(Decode(MakeTga(3, 3, 24, false, pixel), volume, true), "");
    EXPECT_TRUE(volume.volume);
    EXPECT_EQ(volume.levels[0].depth, 1);

    // A 24-bit Windows bitmap, read through the bitmap reader.
    CBitmap bitmap(3, 2, 24);
    // This is the last pixel of the last row, so a picture read upside down or with a wrong row
    // length would miss it.
    bitmap.SetRgb(2, 1, 0x123456);
    const std::vector<uint8_t> bmp = bitmap.SaveToBytes();
    ASSERT_EQ(Decode(std::string(bmp.begin(), bmp.end()), image), "");
    EXPECT_EQ(image.levels[0].width, 4);
    EXPECT_EQ(image.levels[0].height, 2);
    EXPECT_EQ(PixelOf(image, 0, 2, 1), 0xFF123456u);
    // An unset pixel of the bitmap is opaque black, while the padding column next to it is
    // transparent black; the two must stay distinct.
    EXPECT_EQ(PixelOf(image, 0, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelOf(image, 0, 3, 0), 0u);
}

// Every size, level count and block is checked before anything is made.
TEST(TextureImageTest, RefusesBrokenFiles) {
    const FPixel pixel = Checker(kTextureRed, kTextureBlue, 1);
    std::string truncated = MakeDdsDxt(FORMAT_DXT1, 8, 8, 1, pixel);
    // 8 x 8 in DXT1 is four blocks of 8 bytes, so 31 of the 32 bytes remain.
    truncated.resize(truncated.size() - 1);
    std::string tooManyLevels = MakeDdsArgb(4, 4, 1, 1, pixel);
    tooManyLevels[8] |= 0x2;   // mip count flag (bit 17: byte 10)
    tooManyLevels[10] |= 0x2;
    // Byte 28 is the low byte of the header's level count.
    tooManyLevels[28] = 4;     // 4 x 4 has a chain of 3
    std::string huge = DdsHeader(65535, 65535, 1, 1, FourCcOf("DXT1"));
    // 1024 x 1024 x 1024 pixels of 4 bytes are 2^32 bytes, which a 32-bit size would wrap to 0.
    // Like the case above it has no pixel data, so the message shows that the size is judged
    // before the length.
    std::string hugeVolume = DdsHeader(1024, 1024, 1024, 1, 0, 32);
    std::string badHeader = MakeDdsArgb(2, 2, 1, 1, pixel);
    // Low byte of the header size, which has to be 124.
    badHeader[4] = 100;
    std::string cube = MakeDdsArgb(2, 2, 1, 1, pixel);
    cube[112] = 0x00;
    cube[113] = 0x02;  // caps2: cube map
    // Sixteen bytes are a full 4 x 4 block, so the four-character code is what gets refused and
    // not the length.
    std::string unknownFourCc = DdsHeader(4, 4, 1, 1, FourCcOf("ATI2")) + std::string(16, '\0');
    std::string tgaHuge = MakeTga(2, 2, 24, false, pixel);
    tgaHuge[12] = char(0xFF);
    tgaHuge[13] = char(0xFF);  // 65535 wide
    // The whole file would be 18 + 16 * 16 * 4 = 1042 bytes.
    std::string tgaCut = MakeTga(16, 16, 32, false, pixel).substr(0, 100);
    std::string tgaBits = MakeTga(2, 2, 24, false, pixel);
    // A Targa has no signature at its start, so an impossible bit count leaves the file
    // unrecognised, and the message names all three formats.
    tgaBits[16] = 12;
    struct SCase {
        const char* name;
        std::string file;
        std::string message;
    };
    const SCase cases[] = {
        {"empty", "", "Texture file is empty."},
        {"short DDS", "DDS 1234", "DDS file is too short."},
        {"DDS header size", badHeader, "DDS header is malformed."},
        {"DDS cut short", truncated, "DDS pixel data is truncated."},
        {"DDS level count", tooManyLevels, "DDS level count 4 exceeds the chain of its size."},
        {"DDS huge", huge, "DDS size is invalid: 65535x65535."},
        {"DDS huge volume", hugeVolume, "Texture is too large: 1024x1024x1024."},
        {"DDS cube map", cube, "DDS cube maps are not supported."},
        {"DDS four-character code", unknownFourCc, "DDS pixel format is not supported."},
        {"TGA huge", tgaHuge, "Texture is too large: 65535x2."},
        {"TGA bit count", tgaBits, "Texture file is neither DDS, BMP nor TGA."},
        {"BMP header", "BM", "Bitmap file is too short."},
    };
    for (const SCase& c : cases) {
        STextureImage image;
        // Only the huge volume is decoded as a volume; the other cases are asked for as flat
        // textures.
        EXPECT_EQ(Decode(c.file, image, c.name == std::string("DDS huge volume")), c.message) << c.name;
        // A refused file must leave no levels behind, so a caller cannot pick up half a picture.
        EXPECT_TRUE(image.levels.empty()) << c.name;
    }
    STextureImage image;
    EXPECT_EQ(Decode(tgaCut, image), "TGA pixel data is truncated.");
    EXPECT_TRUE(image.levels.empty());
}

// ---------------------------------------------------------------------------
// Handler

TEST_F(TextureHandlerTest, CountsReferencesAndFreesTheEntryWithTheLast) {
    const std::string a = Write("a.tga", MakeTga(4, 4, 24, false, Checker(kTextureRed, kTextureBlue, 2)));
    const int32_t handle = handler.LoadTexture(a, true);
    ASSERT_GE(handle, 0);
    // The second load of a name adds a reference and returns the same handle without reading or
    // creating anything.
    EXPECT_EQ(handler.LoadTexture(a, true), handle);
    EXPECT_EQ(handler.GetReferenceCount(handle), 2);
    EXPECT_EQ(handler.GetTextureCount(), 1);
    EXPECT_EQ(device.GetCalls("CreateTexture").size(), 1u);  // read once
    ASSERT_NE(handler.GetTexture(handle), nullptr);
    EXPECT_EQ(handler.FindTexture(a), handler.GetTexture(handle));
    EXPECT_EQ(handler.GetTextureHandle(a), handle);

    // The count goes from 2 to 1 here, so the texture has to survive; the next release frees the
    // entry, its name and its device texture.
    handler.ReleaseTexture(handle);
    EXPECT_NE(handler.GetTexture(handle), nullptr);
    handler.ReleaseTexture(handle);
    EXPECT_EQ(handler.GetTexture(handle), nullptr);
    EXPECT_EQ(handler.GetTextureCount(), 0);
    EXPECT_EQ(handler.GetMemoryTotal(), 0);
    EXPECT_EQ(handler.FindTexture(a), nullptr);
    EXPECT_TRUE(device.GetTextures().empty());
    // A third load reads the file again.
    EXPECT_GE(handler.LoadTexture(a, true), 0);
    EXPECT_EQ(device.GetCalls("CreateTexture").size(), 2u);
}

TEST_F(TextureHandlerTest, ServesATargaNameFromItsDdsFile) {
    // The two files differ in size and colour, 4 x 4 red against 8 x 8 blue, so either one tells
    // which was read.
    const std::string tga = Write("x.tga", MakeTga(4, 4, 24, false, Checker(kTextureRed, kTextureRed, 1)));
    Write("x.dds", MakeDdsArgb(8, 8, 1, 1, Checker(kTextureBlue, kTextureBlue, 1)));
    const int32_t handle = handler.LoadTexture(tga, true);
    uint32_t width = 0, height = 0;
    handler.GetTextureSize(handle, width, height);
    EXPECT_EQ(width, 8u);  // the DDS file's size
    EXPECT_EQ(handler.GetTextureHandle(tga), handle);  // under the requested name
    // The cast holds because the textures come from the recording device.
    const auto* texture = static_cast<const CRecordedTexture*>(handler.GetTexture(handle));
    EXPECT_EQ(texture->GetArgb(0, 1, 1), kTextureBlue);
    // Only the first ".tga" becomes ".dds".
    Write("y.tga.tga", MakeTga(2, 2, 24, false, Checker(kTextureRed, kTextureRed, 1)));
    Write("y.dds.tga", MakeTga(4, 4, 24, false, Checker(kTextureBlue, kTextureBlue, 1)));
    // "y.tga.tga" is looked up as "y.dds.tga", which is 4 wide; a width of 2 would mean the named
    // file itself was read.
    const int32_t other = handler.LoadTexture(dir / "y.tga.tga", true);
    handler.GetTextureSize(other, width, height);
    EXPECT_EQ(width, 4u);
}

TEST_F(TextureHandlerTest, UploadsPaddedPicturesAndCompressedLevels) {
    const FPixel checker = Checker(kTextureRed, kGreenHalf, 10);
    const int32_t handle = handler.LoadTexture(Write("wide.tga", MakeTga(100, 50, 32, true, checker)), true);
    const auto* texture = static_cast<const CRecordedTexture*>(handler.GetTexture(handle));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 64);
    EXPECT_EQ(texture->GetDescription().usage, uint32_t(USAGE_AUTOGENMIPMAP));
    EXPECT_EQ(texture->GetArgb(0, 0, 0), kTextureRed);
    EXPECT_EQ(texture->GetArgb(0, 15, 0), kGreenHalf);
    // Cell (9, 4) has an odd sum, so the last pixel of the picture is the half-transparent green;
    // the two checks below look just past its right and bottom edges.
    EXPECT_EQ(texture->GetArgb(0, 99, 49), checker(99, 49));
    EXPECT_EQ(texture->GetArgb(0, 100, 0), 0u);
    EXPECT_EQ(texture->GetArgb(0, 0, 50), 0u);
    uint32_t width = 0, height = 0;
    // Callers get the size of the file, not the padded 128 x 64 of the device texture.
    handler.GetTextureSize(handle, width, height);
    EXPECT_EQ(width, 100u);
    EXPECT_EQ(height, 50u);

    // Only two of the seven possible levels are in the file, and the texture must have just those
    // two.
    const std::string dxt = MakeDdsDxt(FORMAT_DXT1, 64, 64, 2, Checker(kWhite, kBlack, 8));
    const auto* compressed =
        static_cast<const CRecordedTexture*>(handler.GetTexture(handler.LoadTexture(Write("c.dds", dxt), true)));
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressed->GetFormat(), FORMAT_DXT1);
    EXPECT_EQ(compressed->GetLevelCount(), 2);
    const std::vector<uint8_t>& level1 = compressed->GetLevelData(1);
    // Level 1 is 32 x 32, or 8 x 8 blocks of 8 bytes = 512, and follows the header and the 2048
    // bytes of level 0.
    EXPECT_EQ(std::string(level1.begin(), level1.end()), dxt.substr(128 + 2048, 512));

    // "-VOLUME" anywhere in the name makes a volume texture.
    const std::string volumeFile = Write("fog-VOLUME.dds", MakeDdsArgb(4, 4, 2, 1, Checker(kWhite, kTextureBlue, 1)));
    const auto* volume = static_cast<const CRecordedTexture*>(handler.GetTexture(handler.LoadTexture(volumeFile, true)));
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsVolume());
    EXPECT_EQ(volume->GetDepth(), 2);
    EXPECT_EQ(volume->GetArgb(0, 0, 0, 1), kWhite);  // (0, 4) of the slice-stacked checker
}

TEST_F(TextureHandlerTest, MissingAndBrokenFilesTakeAnEntryWithoutTexture) {
    CLogCapture log;
    const std::string missing = dir / "none.tga";
    // The second argument decides whether a missing file is logged. The handle is valid either
    // way, so callers must check the texture for null.
    const int32_t quiet = handler.LoadTexture(missing, false);
    EXPECT_GE(quiet, 0);
    EXPECT_EQ(handler.GetTexture(quiet), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(handler.LoadTexture(missing, true), quiet);  // remembered: nothing more is said
    EXPECT_TRUE(log.Lines().empty());

    const std::string other = dir / "other.dds";
    handler.LoadTexture(other, true);
    const std::string broken = Write("broken.dds", "DDS 12345");
    const int32_t failed = handler.LoadTexture(broken, true);
    EXPECT_EQ(handler.GetTexture(failed), nullptr);
    // Each failure writes two lines: the cause on channel 4096, then the texture's name on channel
    // 770.
    EXPECT_EQ(log.Summaries(), (std::vector<std::string>{
                                   "4096|texturehandler|Couldn't find texture file: " + other + ".\n",
                                   "770|texturehandler|Couldn't find texture: " + other + "\n",
                                   "4096|texturehandler|D3DXCreateTextureFromFileEx failed for file: " + broken +
                                       " with error: DDS file is too short.\n",
                                   "770|texturehandler|Failed to load texture: " + broken + "\n",
                               }));
    // The recorded line numbers are compared as well, so a different number fails the test even
    // when the text is unchanged.
    EXPECT_EQ(log.Lines()[0].line, 106);
    EXPECT_EQ(log.Lines()[1].line, 107);
    EXPECT_EQ(log.Lines()[2].line, 113);
    EXPECT_EQ(log.Lines()[3].line, 114);
}

TEST_F(TextureHandlerTest, TheSummaryListsEntriesInHandleOrder) {
    CLogCapture log;
    const std::string big = Write("big.dds", MakeDdsArgb(256, 128, 1, 1, Checker(kTextureRed, kTextureBlue, 16)));
    handler.LoadTexture(big, true);
    handler.LoadTexture(big, true);
    const std::string missing = dir / "gone.tga";
    // The missing file still takes an entry, which is why the summary counts two textures.
    handler.LoadTexture(missing, false);
    handler.LogInfo();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].line, 410);
    EXPECT_EQ(log.Lines()[0].channel, 0x302u);
    // The memory figure is 256 * 128 * 4 = 131072; the missing texture adds nothing. The "(2)" is
    // the reference count from loading the same file twice.
    EXPECT_EQ(log.Lines()[0].text,
              "Texture manager info:\n--------------------\n\nNumber of textures: 2\n\nTextures:\n" + big +
                  " (2)  [256x128]\n *** ERROR *** " + missing +
                  " (1)  This texture wasn't loaded!\n\nMemory (not very accurate): 131072\n");
    // ReleaseAll drops the device textures and keeps the rest.
    handler.ReleaseAll();
    // The texture count drops to 0 although the names, reference counts and memory total remain,
    // so a handle is still found but has no texture.
    EXPECT_EQ(handler.GetTextureCount(), 0);
    EXPECT_EQ(handler.GetTexture(handler.GetTextureHandle(big)), nullptr);
    EXPECT_EQ(handler.GetReferenceCount(handler.GetTextureHandle(big)), 2);
    EXPECT_EQ(handler.GetMemoryTotal(), 131072);
}

TEST_F(TextureHandlerTest, HandlesOutsideTheTableAnswerNothing) {
    // Starting from 7 proves that the call writes zeros and does not merely leave the values
    // alone.
    uint32_t width = 7, height = 7;
    handler.GetTextureSize(1000, width, height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    EXPECT_EQ(handler.GetTexture(-1), nullptr);
    EXPECT_EQ(handler.GetTexture(1000), nullptr);
    // Nothing is compared after these two calls; the test only needs them to return.
    handler.ReleaseTexture(-1);
    handler.ReleaseTexture(1000);
}

TEST_F(TextureHandlerTest, TheThousandAndFirstNameGetsNoHandle) {
    // No files are needed, since a missing one fills an entry too. The names must differ, or the
    // loads would only add references.
    for (int32_t i = 0; i < CTextureHandler::kMaxTextures; ++i)
        ASSERT_GE(handler.LoadTexture(dir / ("t" + std::to_string(i) + ".tga"), false), 0) << i;
    // A full table answers -1, which GetTexture and ReleaseTexture accept without effect.
    EXPECT_EQ(handler.LoadTexture(dir / "one-too-many.tga", false), -1);
    EXPECT_EQ(handler.GetTextureCount(), 1000);
    // A freed entry is found again from where the search stands.
    const int32_t freed = handler.GetTextureHandle(dir / "t500.tga");
    handler.ReleaseTexture(freed);
    // The freed entry is the only one open in the table, so the new name must receive that very
    // handle.
    EXPECT_EQ(handler.LoadTexture(dir / "again.tga", false), freed);
}

// Names that are not loaded are refused with an error line, and a free
// entry's count never goes below 0.
TEST_F(TextureHandlerTest, NamesThatAreNotLoadedAreRefused) {
    const std::string a = Write("a.tga", MakeTga(2, 2, 24, false, Checker(kTextureRed, kTextureBlue, 1)));
    const int32_t first = handler.LoadTexture(a, true);
    // Capture starts after the successful load, so the counts below cover only the refused names
    // and the later releases.
    CLogCapture log;
    handler.ReleaseTextureByName(dir / "never.tga");
    EXPECT_EQ(handler.GetTextureHandle(dir / "never.tga"), -1);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].channel, 0x1000u);
    EXPECT_EQ(log.Lines()[1].channel, 0x1000u);
    EXPECT_EQ(handler.GetReferenceCount(first), 1);  // entry 0 untouched

    handler.ReleaseTextureByName(a);
    handler.ReleaseTexture(first);  // already free
    EXPECT_EQ(handler.GetReferenceCount(first), 0);
    EXPECT_EQ(handler.GetTextureCount(), 0);
    // The two releases above add just one line to the earlier two.
    EXPECT_EQ(log.Lines().size(), 3u);
}
