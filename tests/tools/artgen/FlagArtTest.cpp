// The countries' flags: the committed ones are what artgen makes for the
// sample world's countries, each reads back upright with its country's map
// colour in the middle, every pattern shows whatever the second colour, and
// a broken countries list or country file is refused with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "artgen/FlagArt.h"
#include "graphics/TextureImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kFlagDataFolder = std::string(KT7_SOURCE_DIR) + "/data";

std::string ReadFlagCommitted(const std::string& path) {
    std::ifstream file(kFlagDataFolder + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The decoded picture's pixel (x, y), y from the top, as A8R8G8B8.
uint32_t FlagDecodedPixel(const STextureImage& image, int32_t x, int32_t y) {
    const STextureLevel& level = image.levels.front();
    const size_t at = (size_t(y) * size_t(level.width) + size_t(x)) * 4;
    return uint32_t(level.bytes[at]) | (uint32_t(level.bytes[at + 1]) << 8) | (uint32_t(level.bytes[at + 2]) << 16) |
           (uint32_t(level.bytes[at + 3]) << 24);
}

STextureImage DecodeFlag(const std::string& bytes) {
    STextureImage image;
    EXPECT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, image), "");
    return image;
}

void WriteFlagText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Two runs agree, the committed files are what artgen makes now, and the
// flags folder holds a flag for exactly the countries of the list.
TEST(FlagArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    std::vector<SArtFile> first, second;
    std::string error;
    ASSERT_TRUE(MakeFlagArtFiles(kFlagDataFolder, first, error)) << error;
    ASSERT_TRUE(MakeFlagArtFiles(kFlagDataFolder, second, error)) << error;
    ASSERT_EQ(first.size(), second.size());
    std::set<std::string> made;
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadFlagCommitted(first[i].path) == first[i].bytes) << "run artgen data and commit its output";
        made.insert(first[i].path);
    }
    EXPECT_EQ(made.count("gfx/interface/flag_retreat.tga"), 1u);
    EXPECT_EQ(made.count(kSelectionRingPath), 1u);
    EXPECT_EQ(made.count(kShieldMaskPath), 1u);
    EXPECT_EQ(made.count(kShieldFramePath), 1u);
    std::set<std::string> committed;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFlagDataFolder + "/gfx/flags"))
        if (entry.path().extension() == ".tga") committed.insert("gfx/flags/" + entry.path().filename().string());
    for (const std::string& path : committed) EXPECT_EQ(made.count(path), 1u) << path << " belongs to no country";
    EXPECT_EQ(committed.size() + 4, made.size());
}

// The selection ring: opaque white at its middle radius, transparent at the
// centre and along every edge, so a clamped decal leaves nothing beyond it.
TEST(FlagArtTest, TheSelectionRingFadesToNothingAtItsEdges) {
    const std::string bytes = MakeSelectionRingTga();
    STextureImage image;
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, image), "");
    EXPECT_EQ(image.fileWidth, kSelectionRingSide);
    EXPECT_EQ(FlagDecodedPixel(image, 32, 32) >> 24, 0u);
    EXPECT_GT(FlagDecodedPixel(image, 32 + 26, 32) >> 24, 200u);
    for (int32_t i = 0; i < kSelectionRingSide; ++i) {
        EXPECT_EQ(FlagDecodedPixel(image, i, 0) >> 24, 0u) << i;
        EXPECT_EQ(FlagDecodedPixel(image, 0, i) >> 24, 0u) << i;
        EXPECT_EQ(FlagDecodedPixel(image, i, kSelectionRingSide - 1) >> 24, 0u) << i;
        EXPECT_EQ(FlagDecodedPixel(image, kSelectionRingSide - 1, i) >> 24, 0u) << i;
    }
}

// The shield's mask is solid inside its outline and clear outside; the frame
// is a rim around the centred mask: clear where the mask is solid, solid just
// outside the mask's outline, clear at its corners.
TEST(FlagArtTest, TheShieldsFrameRimsItsMask) {
    STextureImage mask, frame;
    const std::string maskBytes = MakeShieldMaskTga(), frameBytes = MakeShieldFrameTga();
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(maskBytes.data()), maskBytes.size(), false, mask), "");
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(frameBytes.data()), frameBytes.size(), false, frame),
              "");
    EXPECT_EQ(mask.fileWidth, kShieldMaskWidth);
    EXPECT_EQ(frame.fileHeight, kShieldFrameHeight);
    EXPECT_EQ(FlagDecodedPixel(mask, 16, 10) >> 24, 255u);
    EXPECT_EQ(FlagDecodedPixel(mask, 1, kShieldMaskHeight - 2) >> 24, 0u);  // beside the point
    EXPECT_EQ(FlagDecodedPixel(frame, 20, 20) >> 24, 0u);                   // over the mask's middle
    EXPECT_EQ(FlagDecodedPixel(frame, 1, 10) >> 24, 255u);                  // the rim's left side
    EXPECT_EQ(FlagDecodedPixel(frame, 0, kShieldFrameHeight - 1) >> 24, 0u);
}

// Every sample country's flag: 64 x 64, the black corner at the top left
// only, the map colour of the country's file all over the middle, and no two
// flags alike.
TEST(FlagArtTest, EveryFlagReadsBackUprightInItsCountrysColour) {
    std::vector<SFlagCountry> countries;
    std::string error;
    ASSERT_TRUE(ReadFlagCountries(kFlagDataFolder, countries, error)) << error;
    ASSERT_GE(countries.size(), 14u);
    std::set<std::string> pictures;
    for (const SFlagCountry& country : countries) {
        SCOPED_TRACE(country.tag);
        const std::string bytes = ReadFlagCommitted(FlagArtPath(country.tag));
        pictures.insert(bytes);
        const STextureImage image = DecodeFlag(bytes);
        ASSERT_EQ(image.fileWidth, kFlagSide);
        ASSERT_EQ(image.fileHeight, kFlagSide);
        for (int32_t y = 0; y < kFlagCornerSide; ++y)
            for (int32_t x = 0; x < kFlagCornerSide; ++x) ASSERT_EQ(FlagDecodedPixel(image, x, y), kFlagCornerColour);
        EXPECT_NE(FlagDecodedPixel(image, kFlagCornerSide, kFlagCornerSide), kFlagCornerColour);
        // The other three corners: a picture mirrored or upside down would show black there.
        EXPECT_NE(FlagDecodedPixel(image, kFlagSide - 1, 0), kFlagCornerColour);
        EXPECT_NE(FlagDecodedPixel(image, 0, kFlagSide - 1), kFlagCornerColour);
        EXPECT_NE(FlagDecodedPixel(image, kFlagSide - 1, kFlagSide - 1), kFlagCornerColour);
        for (int32_t y = kFlagMiddleFrom; y < kFlagMiddleTo; ++y)
            for (int32_t x = kFlagMiddleFrom; x < kFlagMiddleTo; ++x)
                ASSERT_EQ(FlagDecodedPixel(image, x, y), 0xFF000000u | country.main) << x << ", " << y;
    }
    EXPECT_EQ(pictures.size(), countries.size());
}

// Whatever the second colour, every pattern draws some of the flag in a
// colour clearly apart from the map colour, leaves the middle alone and keeps
// its edges on the 4 x 4 blocks.
TEST(FlagArtTest, EveryPatternShowsWhateverTheSecondColour) {
    std::vector<std::string> tagOfPattern(kFlagPatterns);
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b) tagOfPattern[size_t(FlagPatternOf({'X', a, b}))] = std::string{'X', a, b};
    struct SColours {
        uint32_t main, second;
    };
    const SColours cases[] = {{0x3C6E28, 0xE6D25A},   // apart: the second as given
                              {0x3C6E28, 0x3C6E28},   // equal, dark: a lighter shade
                              {0xE6D25A, 0xE0D060},   // close, light: a darker shade
                              {0x000000, 0x000000}};  // black on black still shows
    for (int32_t pattern = 0; pattern < kFlagPatterns; ++pattern) {
        const std::string& tag = tagOfPattern[size_t(pattern)];
        ASSERT_FALSE(tag.empty()) << "no tag draws pattern " << pattern;
        for (const SColours& c : cases) {
            SCOPED_TRACE(tag + " " + std::to_string(c.main) + " " + std::to_string(c.second));
            int32_t apart = 0, greatest = 0;
            for (int32_t y = 0; y < kFlagSide; ++y)
                for (int32_t x = 0; x < kFlagSide; ++x) {
                    const uint32_t pixel = FlagArtPixel(tag, c.main, c.second, x, y);
                    if ((x < kFlagCornerSide && y < kFlagCornerSide) || pixel == (0xFF000000u | c.main)) continue;
                    ++apart;
                    int32_t difference = 0;
                    for (int32_t shift : {16, 8, 0})
                        difference += std::abs(int32_t((pixel >> shift) & 0xFF) - int32_t((c.main >> shift) & 0xFF));
                    greatest = std::max(greatest, difference);
                    if (x >= kFlagMiddleFrom && x < kFlagMiddleTo && y >= kFlagMiddleFrom && y < kFlagMiddleTo)
                        ADD_FAILURE() << "the middle is not the map colour at " << x << ", " << y;
                }
            EXPECT_GE(apart, 256);
            EXPECT_GE(greatest, 96);
            // Every 4 x 4 block of one colour: the atlas stored as blocks keeps each flag whole.
            for (int32_t y = 0; y < kFlagSide; ++y)
                for (int32_t x = 0; x < kFlagSide; ++x)
                    if (FlagArtPixel(tag, c.main, c.second, x, y) != FlagArtPixel(tag, c.main, c.second, x & ~3, y & ~3))
                        ADD_FAILURE() << "block of two colours at " << x << ", " << y;
        }
    }
}

// The retreat overlay: only its alpha counts, in diagonal bands, half cut away.
TEST(FlagArtTest, TheRetreatOverlayCutsDiagonalBands) {
    const STextureImage image = DecodeFlag(MakeFlagRetreatTga());
    ASSERT_EQ(image.fileWidth, 32);
    ASSERT_EQ(image.fileHeight, 32);
    int32_t clear = 0;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const uint32_t alpha = FlagDecodedPixel(image, x, y) >> 24;
            ASSERT_TRUE(alpha == 0 || alpha == 255);
            clear += alpha == 0;
            if (x > 0 && y + 1 < 32) {
                ASSERT_EQ(alpha, FlagDecodedPixel(image, x - 1, y + 1) >> 24);
            }
        }
    EXPECT_EQ(clear, 32 * 32 / 2);
}

// A countries list or a country file artgen cannot take is refused with a
// reason; a tag that does not begin with a letter simply has no flag.
TEST(FlagArtTest, BrokenCountriesAreRefusedWithAReason) {
    struct SCase {
        const char* name;
        const char* list;     // common/countries.txt, or null for none
        const char* country;  // common/countries/A.txt, or null for none
        bool made;
        const char* reason;   // a part of the error
    };
    const SCase cases[] = {
        {"good", "ABC = \"countries\\A.txt\"\r\n", "color = { 1 2 3 }\r\ncolor2 = { 200 100 50 }\r\n", true, ""},
        {"no list", nullptr, nullptr, false, "countries.txt"},
        {"no file", "ABC = \"countries\\A.txt\"\r\n", nullptr, false, "A.txt"},
        {"no colour", "ABC = \"countries\\A.txt\"\r\n", "color2 = { 1 2 3 }\r\n", false, "no colour"},
        {"nested colour only", "ABC = \"countries\\A.txt\"\r\n", "x = { color = { 1 2 3 } }\r\n", false, "no colour"},
        {"colour too bright", "ABC = \"countries\\A.txt\"\r\n", "color = { 300 2 3 }\r\n", false, "no colour"},
        {"colour cut short", "ABC = \"countries\\A.txt\"\r\n", "color = { 1 2", false, "no colour"},
        {"file outside", "ABC = \"..\\..\\A.txt\"\r\n", nullptr, false, "outside"},
        {"tag with a slash", "A/B = \"countries\\A.txt\"\r\n", "color = { 1 2 3 }\r\n", false, "cannot name"},
        {"only a digit tag", "1BC = \"countries\\A.txt\"\r\n", "color = { 1 2 3 }\r\n", false, "no country"},
        {"unclosed quote", "ABC = \"countries\\A.txt", "color = { 1 2 3 }\r\n", true, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.list) WriteFlagText(dir.Path() / "common/countries.txt", c.list);
        if (c.country) WriteFlagText(dir.Path() / "common/countries/A.txt", c.country);
        std::vector<SArtFile> files;
        std::string error;
        EXPECT_EQ(MakeFlagArtFiles(dir.Path().string(), files, error), c.made);
        if (c.made) {
            // The flag, the retreat overlay, the selection ring and the shield's two pictures.
            ASSERT_EQ(files.size(), 5u);
            EXPECT_EQ(files[0].path, "gfx/flags/ABC.tga");
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // A digit tag beside a lettered one: only the lettered one has a flag.
    TempDir dir;
    WriteFlagText(dir.Path() / "common/countries.txt", "1BC = \"countries\\A.txt\"\r\nDEF = \"countries\\A.txt\"\r\n");
    WriteFlagText(dir.Path() / "common/countries/A.txt", "color = { 1 2 3 }\r\n");
    std::vector<SFlagCountry> countries;
    std::string error;
    ASSERT_TRUE(ReadFlagCountries(dir.Path().string(), countries, error)) << error;
    ASSERT_EQ(countries.size(), 1u);
    EXPECT_EQ(countries[0].tag, "DEF");
    EXPECT_EQ(countries[0].main, 0x010203u);
}
