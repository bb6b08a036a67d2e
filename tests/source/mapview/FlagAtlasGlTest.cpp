// The sample world's flag atlas drawn on the offscreen GL device: every
// flag's middle colour at its cell's middle and its marked corner at the
// cell's top left (upright), the rest of the grid white; a second start loads
// the cache and leaves both files as they were; a country whose tag begins
// with a digit has no flag and a white cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureImage.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/Shields.h"
#include "GlDataWindow.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFlagAtlasGlSide = 64;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The tags of the sample world's countries list, in order.
std::vector<std::string> SampleTags() {
    const std::string text = ReadBytes(fs::path(KT7_SOURCE_DIR) / "data/common/countries.txt");
    std::vector<std::string> tags;
    const std::regex entry("^([A-Z]{3}) = ", std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        tags.push_back((*it)[1]);
    return tags;
}

// An A8R8G8B8 picture of a decoded file (DXT blocks unpacked), top row first.
std::vector<uint32_t> Pixels(const std::string& file, int32_t& width, int32_t& height) {
    STextureImage image;
    EXPECT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, image), "");
    if (image.levels.empty()) return {};
    const STextureLevel& level = image.levels.front();
    width = level.width;
    height = level.height;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    if (image.format == FORMAT_A8R8G8B8) {
        std::memcpy(pixels.data(), level.bytes.data(), pixels.size() * 4);
        return pixels;
    }
    const size_t blockBytes = image.format == FORMAT_DXT1 ? 8 : 16;
    for (int32_t by = 0; by < height / 4; ++by)
        for (int32_t bx = 0; bx < width / 4; ++bx) {
            uint32_t block[16];
            DecodeDxtBlock(image.format, level.bytes.data() + (size_t(by) * size_t(width / 4) + size_t(bx)) * blockBytes,
                           block);
            for (int32_t i = 0; i < 16; ++i)
                pixels[size_t(by * 4 + i / 4) * size_t(width) + size_t(bx * 4 + i % 4)] = block[i];
        }
    return pixels;
}

bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int32_t shift : {0, 8, 16}) {
        const int32_t d = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

TEST(FlagAtlasGlTest, TheSampleWorldsFlagsStandUprightInTheirCells) {
    CGlDataWindow gl;
    std::string error;
    std::unique_ptr<CGlGraphicsDevice> device = gl.Open("flag atlas", kFlagAtlasGlSide, kFlagAtlasGlSide, error);
    ASSERT_NE(device, nullptr) << error;
    // The cache is written in a copy of the flags, never beside the sample's.
    TempDir copy;
    fs::create_directories(copy.Path() / "gfx");
    fs::copy(fs::path(KT7_SOURCE_DIR) / "data/gfx/flags", copy.Path() / "gfx/flags");
    for (const char* cache : {"gfx/flags/flagfiles.txt", "gfx/flags/flagfiles.dds"}) fs::remove(copy.Path() / cache);
    const fs::path dataFolder = fs::current_path();
    fs::current_path(copy.Path());

    CCountryDatabase& countries = *GetCountryDatabase();
    countries.Reset();
    const std::vector<std::string> tags = SampleTags();
    ASSERT_GE(tags.size(), 10u);
    for (const std::string& tag : tags) countries.AddTag(tag);
    // A tag of no flag name: its cell stays white.
    const int32_t digitIndex = countries.AddTag("1AB").GetIndex();
    {
        auto graphics = std::make_unique<CKT7Graphics>(std::move(device), kFlagAtlasGlSide, kFlagAtlasGlSide);
        CFlagTextureMap& atlas = graphics->GetFlagTextureMap();
        CLogCapture log;
        atlas.Build(CFlagTextureMap::kBaseFlagFolder, countries, *graphics);
        EXPECT_TRUE(atlas.WasRebuilt());
        ASSERT_NE(atlas.GetTexture(), nullptr);
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.channel == uint32_t(LOG_ERROR)) errors.push_back(line.text);
        EXPECT_EQ(errors, (std::vector<std::string>{"Missing flag for 1AB\n"}));

        int32_t width = 0, height = 0;
        const std::vector<uint32_t> pixels = Pixels(ReadBytes(copy.Path() / "gfx/flags/flagfiles.dds"), width, height);
        const auto [columns, rows] = atlas.GetGridSize();
        ASSERT_EQ(width, 64 * columns);
        ASSERT_EQ(height, 64 * rows);
        for (size_t t = 0; t < tags.size(); ++t) {
            const int32_t index = countries.FindTag(tags[t]).GetIndex();
            const auto [u, v] = atlas.GetCellUV(index);
            const int32_t left = int32_t(u * float(width)), top = int32_t(v * float(height));
            int32_t fw = 0, fh = 0;
            const std::vector<uint32_t> flag = Pixels(ReadBytes(copy.Path() / ("gfx/flags/" + tags[t] + ".tga")), fw, fh);
            ASSERT_EQ(fw, 64);
            auto atlasAt = [&](int32_t x, int32_t y) { return pixels[size_t(top + y) * size_t(width) + size_t(left + x)]; };
            EXPECT_TRUE(Near(atlasAt(32, 32), flag[32 * 64 + 32], 8)) << tags[t] << std::hex << " " << atlasAt(32, 32);
            // The marked corner is black at the top left, not at the bottom left.
            EXPECT_TRUE(Near(atlasAt(2, 2), 0xFF000000u, 8)) << tags[t] << std::hex << " " << atlasAt(2, 2);
            EXPECT_FALSE(Near(atlasAt(2, 61), 0xFF000000u, 8)) << tags[t];
        }
        const auto [digitU, digitV] = atlas.GetCellUV(digitIndex);
        const int32_t digitX = int32_t(digitU * float(width)) + 32, digitY = int32_t(digitV * float(height)) + 32;
        EXPECT_TRUE(Near(pixels[size_t(digitY) * size_t(width) + size_t(digitX)], 0xFFFFFFFFu, 8));
        // The cells beyond the last country stay opaque white.
        const int32_t unused = int32_t(tags.size());
        if (unused < columns * rows) {
            const int32_t x = unused % columns * 64 + 32, y = unused / columns * 64 + 32;
            EXPECT_TRUE(Near(pixels[size_t(y) * size_t(width) + size_t(x)], 0xFFFFFFFFu, 8));
        }

        // The next start (the same decision on the same device) loads the
        // cache: nothing drawn, both files untouched in bytes and time.
        const fs::path listPath = copy.Path() / "gfx/flags/flagfiles.txt";
        const fs::path filePath = copy.Path() / "gfx/flags/flagfiles.dds";
        const std::string list = ReadBytes(listPath), file = ReadBytes(filePath);
        const auto listTime = fs::last_write_time(listPath), fileTime = fs::last_write_time(filePath);
        atlas.Build(CFlagTextureMap::kBaseFlagFolder, countries, *graphics);
        EXPECT_FALSE(atlas.WasRebuilt());
        EXPECT_NE(atlas.GetTexture(), nullptr);
        EXPECT_EQ(ReadBytes(listPath), list);
        EXPECT_EQ(ReadBytes(filePath), file);
        EXPECT_EQ(fs::last_write_time(listPath), listTime);
        EXPECT_EQ(fs::last_write_time(filePath), fileTime);

        // The loaded atlas in a text: "@OST" shows Ostra's flag 3 pixels
        // below the pen, its middle colour in the middle of the 23 x 11 icon.
        fs::current_path(dataFolder);
        CReader reader(std::make_unique<CTextLexer>("interface/fonts.gfx"), "interface/fonts.gfx");
        graphics->Read(reader);
        auto* font = dynamic_cast<CFont*>(graphics->GetFont("normal_12"));
        ASSERT_NE(font, nullptr);
        CGraphicsDevice& gl = graphics->GetDevice();
        gl.BeginScene();
        gl.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        graphics->Begin2d();
        SMatrix layer;
        layer.SetTranslation({0.0f, 0.0f, -1.0f});
        gl.SetTransform(TRANSFORM_WORLD, layer);
        STextExtent screen;
        font->DrawText("@OST", CFont::ALIGN_LEFT, 0, 0, 0, kFlagAtlasGlSide, 32, 0, 0, screen);
        gl.EndScene();
        std::vector<uint32_t> shot;
        int32_t shotWidth = 0, shotHeight = 0;
        ASSERT_TRUE(gl.ReadBackBuffer(shot, shotWidth, shotHeight));
        int32_t fw = 0, fh = 0;
        const std::vector<uint32_t> ostra = Pixels(ReadBytes(copy.Path() / "gfx/flags/OST.tga"), fw, fh);
        const uint32_t probe = shot[size_t(3 + 5) * size_t(shotWidth) + 11];
        EXPECT_TRUE(Near(probe, ostra[32 * 64 + 32], 8)) << std::hex << probe << " " << ostra[32 * 64 + 32];
        // Nothing of it above its top nor right of its 23 columns.
        EXPECT_TRUE(Near(shot[size_t(1) * size_t(shotWidth) + 11], 0xFF000000u, 8));
        EXPECT_TRUE(Near(shot[size_t(8) * size_t(shotWidth) + 26], 0xFF000000u, 8));

        // The interface's shield of the sample world's type: Velmar's flag
        // inside the mask, its frame at 8, 8 on the screen, the mask 4 pixels
        // in; a click outside the mask where the frame is clear is no hit.
        CReader map(std::make_unique<CTextLexer>("interface/map.gfx"), "interface/map.gfx");
        graphics->Read(map);
        auto* type = dynamic_cast<CMaskedSpriteType*>(graphics->Find2dObjectType("GFX_shield"));
        ASSERT_NE(type, nullptr);
        type->LoadResources(*graphics);
        auto* shield = dynamic_cast<CShieldObject*>(graphics->Create2dObject("GFX_shield", nullptr, false, ""));
        ASSERT_NE(shield, nullptr);
        shield->SetIndex(countries.FindTag("VEL").GetIndex());
        shield->SetPosition(8, 8);
        shield->Show();
        gl.BeginScene();
        gl.Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        graphics->RenderScreen(false);
        gl.EndScene();
        ASSERT_TRUE(gl.ReadBackBuffer(shot, shotWidth, shotHeight));
        const std::vector<uint32_t> velmar = Pixels(ReadBytes(copy.Path() / "gfx/flags/VEL.tga"), fw, fh);
        const uint32_t inside = shot[size_t(8 + 4 + 18) * size_t(shotWidth) + size_t(8 + 4 + 16)];
        EXPECT_TRUE(Near(inside, velmar[32 * 64 + 32], 8)) << std::hex << inside << " " << velmar[32 * 64 + 32];
        // The frame's lower corner, beside the shield's point and below the
        // mask, shows the background and is no hit; the rim at the top is one.
        EXPECT_TRUE(Near(shot[size_t(8 + 42) * size_t(shotWidth) + size_t(8 + 1)], 0xFF000000u, 8));
        EXPECT_GT(shield->HitTest(8 + 4 + 16, 8 + 4 + 18, SMatrix::Identity(), {}, 0, false), 0.0f);
        EXPECT_EQ(shield->HitTest(8 + 1, 8 + 42, SMatrix::Identity(), {}, 0, false), 0.0f);
        EXPECT_GT(shield->HitTest(8 + 1, 8 + 2, SMatrix::Identity(), {}, 0, false), 0.0f);
        graphics.reset();
    }
    DestroyCountryDatabase();
    fs::current_path(dataFolder);
}

}  // namespace
