// The flag atlas on the recording device: its grid, the cells, the list file's
// bytes, when the cache is drawn again and when it is loaded, the mod's
// folders, and the two files staying together when the atlas cannot be saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/TextureImage.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "rules/DataFolders.h"
#include "support/DiscOnlySystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

namespace fs = std::filesystem;

// How many lines on the Error channel of the atlas contain the text.
int32_t CountErrors(const CLogCapture& log, const std::string& text) {
    int32_t count = 0;
    for (const SCapturedLogLine& line : log.Lines())
        count += line.channel == LOG_ERROR && line.file == "flagtexturemap" && line.text.find(text) != std::string::npos;
    return count;
}

// A recording device that takes no DXT1 textures.
class CNoDxtDevice : public CRecordingGraphicsDevice {
public:
    bool IsTextureFormatSupported(ETextureFormat format, bool renderTarget) const override {
        return format != FORMAT_DXT1 && CRecordingGraphicsDevice::IsTextureFormatSupported(format, renderTarget);
    }
};

class FlagTextureMapTest : public ::testing::Test {
public:
    FlagTextureMapTest() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
    }
    ~FlagTextureMapTest() override {
        graphics.reset();
        DestroyDirectorySettings();
        ShutdownSystem();
    }

    static std::unique_ptr<CCountryDatabase> Countries(const std::vector<std::string>& tags) {
        auto countries = std::make_unique<CCountryDatabase>();
        countries->Reset();
        for (const std::string& tag : tags) countries->AddTag(tag);
        return countries;
    }
    void WriteFlag(const std::string& folder, const std::string& tag, uint32_t colour = 0xFF336699u) {
        dir.WriteFile(folder + "/flags/" + tag + ".tga", MakeTga(64, 64, 24, true, [colour](int32_t, int32_t) { return colour; }));
    }
    void WriteFlags(const std::vector<std::string>& tags) {
        for (const std::string& tag : tags) WriteFlag("gfx", tag);
    }
    // A build on a fresh graphics object, as one start of the program.
    CFlagTextureMap& Start(const CCountryDatabase& countries, std::unique_ptr<CGraphicsDevice> device = nullptr) {
        graphics.reset();
        if (!device) device = std::make_unique<CRecordingGraphicsDevice>();
        graphics = std::make_unique<CKT7Graphics>(std::move(device), 1024, 768);
        graphics->GetFlagTextureMap().Build(CFlagTextureMap::kBaseFlagFolder, countries, *graphics);
        return graphics->GetFlagTextureMap();
    }
    std::string Read(const std::string& path) { return fs::exists(dir / path) ? dir.ReadFile(path) : std::string("<none>"); }
    void SetTime(const std::string& path, fs::file_time_type time) { fs::last_write_time(dir / path, time); }
    fs::file_time_type Time(const std::string& path) { return fs::last_write_time(dir / path); }

    static constexpr const char* kList = "gfx/flags/flagfiles.txt";
    static constexpr const char* kAtlas = "gfx/flags/flagfiles.dds";

    TempDir dir;
    std::unique_ptr<CKT7Graphics> graphics;
};

TEST(FlagTextureMapGridTest, GridsOfCountryCounts) {
    struct SCase {
        int32_t countries, columns, rows;
    };
    for (const SCase& c : std::vector<SCase>{{0, 1, 1},
                                             {1, 1, 1},
                                             {2, 2, 1},
                                             {15, 4, 4},
                                             {24, 8, 4},
                                             {200, 16, 16},
                                             {250, 16, 16},
                                             {256, 16, 16},
                                             {257, 32, 16}}) {
        int32_t columns = 0, rows = 0;
        CFlagTextureMap::ComputeGrid(c.countries, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.countries;
        EXPECT_EQ(rows, c.rows) << c.countries;
        // Every country from index 1 has a cell.
        EXPECT_GE(int64_t(columns) * rows, c.countries - 1) << c.countries;
    }
}

TEST(FlagTextureMapGridTest, PendingFlagsStayInIndexOrderEqualOnesAfter) {
    CFlagTextureMap atlas(64, 64);
    for (int32_t index : {5, 2, 9, 2, 1}) atlas.AddPending({index, nullptr});
    std::vector<int32_t> order;
    for (const CFlagTextureMap::SPending& entry : atlas.GetPending()) order.push_back(entry.index);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 2, 5, 9}));
}

TEST_F(FlagTextureMapTest, TheListIsEveryLetterTagsNameAndOneBlankNothingElse) {
    WriteFlags({"ABC", "DEF"});
    const auto countries = Countries({"ABC", "1XY", "DEF"});
    CLogCapture log;
    const CFlagTextureMap& atlas = Start(*countries);
    EXPECT_TRUE(atlas.WasRebuilt());
    EXPECT_EQ(Read(kList), "ABC.tga DEF.tga ");
    EXPECT_EQ(Read(kList).size(), 16u);
    ASSERT_NE(atlas.GetTexture(), nullptr);
    // The digit tag has no flag: its cell stays white and it is named.
    EXPECT_EQ(CountErrors(log, "Missing flag for 1XY\n"), 1);
    // The atlas file: one 64 x 64 cell per country in a 2 x 2 grid, DXT1 as the device takes it.
    const std::string file = Read(kAtlas);
    STextureImage image;
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, image), "");
    EXPECT_EQ(image.fileWidth, 128);
    EXPECT_EQ(image.fileHeight, 128);
    EXPECT_EQ(image.format, FORMAT_DXT1);
}

TEST_F(FlagTextureMapTest, WithoutDxt1TheAtlasIsKeptAsArgb) {
    WriteFlags({"ABC"});
    const auto countries = Countries({"ABC"});
    Start(*countries, std::make_unique<CNoDxtDevice>());
    const std::string file = Read(kAtlas);
    STextureImage image;
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, image), "");
    EXPECT_EQ(image.format, FORMAT_A8R8G8B8);
}

// Each flag into its cell: the target cleared white, one fan per flag at the
// cell's place in the centred projection, the flag's picture on stage 0.
TEST_F(FlagTextureMapTest, EachFlagIsOneFanInItsCell) {
    WriteFlags({"AAA", "BBB", "CCC"});
    const auto countries = Countries({"AAA", "BBB", "CCC"});
    auto owned = std::make_unique<CRecordingGraphicsDevice>();
    CRecordingGraphicsDevice& device = *owned;
    Start(*countries, std::move(owned));
    std::vector<const CRecordingGraphicsDevice::SRecordedDraw*> fans;
    for (const auto& draw : device.GetDraws())
        if (draw.state.renderTarget && draw.call.primitive == PRIM_TRIANGLEFAN) fans.push_back(&draw);
    ASSERT_EQ(fans.size(), 3u);
    // 4 countries: s = 2, a 2 x 2 grid of 128 x 128 pixels.
    const float expected[3][2] = {{-64.0f, 64.0f}, {0.0f, 64.0f}, {-64.0f, 0.0f}};
    for (size_t i = 0; i < fans.size(); ++i) {
        ASSERT_EQ(fans[i]->userVertices.size(), 4u * 20u);
        float v[20];
        std::memcpy(v, fans[i]->userVertices.data(), sizeof(v));
        EXPECT_EQ(v[0], expected[i][0]) << i;
        EXPECT_EQ(v[1], expected[i][1]) << i;
        EXPECT_EQ(v[5], expected[i][0] + 64.0f) << i;
        EXPECT_EQ(v[11], expected[i][1] - 64.0f) << i;
        // Texture corners (0, 0) at the top left, (1, 1) at the bottom right.
        EXPECT_EQ(v[3], 0.0f);
        EXPECT_EQ(v[4], 0.0f);
        EXPECT_EQ(v[13], 1.0f);
        EXPECT_EQ(v[14], 1.0f);
        EXPECT_NE(fans[i]->state.textures[0], nullptr);
        EXPECT_EQ(fans[i]->state.samplerStates[0][SAMP_MINFILTER], FILTER_POINT);
        EXPECT_EQ(fans[i]->state.samplerStates[0][SAMP_MAGFILTER], FILTER_POINT);
        EXPECT_EQ(fans[i]->state.renderStates[RS_ALPHABLENDENABLE], 0u);
    }
    const std::vector<std::string> clears = device.GetCalls("Clear ");
    ASSERT_FALSE(clears.empty());
    EXPECT_NE(clears.back().find("FFFFFFFF"), std::string::npos) << clears.back();
    // Afterwards the back buffer is the target again and stage 0 selects its alpha.
    EXPECT_EQ(device.GetState().renderTarget, nullptr);
    EXPECT_EQ(device.GetTextureStageState(0, TSS_ALPHAOP), uint32_t(TOP_SELECTARG1));
}

TEST_F(FlagTextureMapTest, CellsAreTheGridCornersAndIndexZeroIsIndexOne) {
    std::vector<std::string> tags;
    for (int32_t i = 1; i < 200; ++i) tags.push_back(std::string(1, char('A' + i / 26 % 26)) + char('A' + i % 26) + "Q");
    const auto countries = Countries(tags);
    // The null device works out the cells alone.
    graphics = std::make_unique<CKT7Graphics>();
    CFlagTextureMap& atlas = graphics->GetFlagTextureMap();
    atlas.Build(CFlagTextureMap::kBaseFlagFolder, *countries, *graphics);
    EXPECT_EQ(atlas.GetGridSize(), (std::pair<int32_t, int32_t>{16, 16}));
    EXPECT_EQ(atlas.GetCellUV(0), atlas.GetCellUV(1));
    EXPECT_EQ(atlas.GetCellUV(1), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(atlas.GetCellUV(2), (std::pair<float, float>{1.0f / 16, 0.0f}));
    EXPECT_EQ(atlas.GetCellUV(17), (std::pair<float, float>{0.0f, 1.0f / 16}));
    EXPECT_EQ(atlas.GetCellUV(199), (std::pair<float, float>{6.0f / 16, 12.0f / 16}));
    // Headless: no picture, no file read or written.
    EXPECT_EQ(atlas.GetTexture(), nullptr);
    EXPECT_FALSE(fs::exists(dir / kList));
    EXPECT_FALSE(fs::exists(dir / kAtlas));
}

// The decision at the next start, case by case, from a cache just made.
TEST_F(FlagTextureMapTest, TheCacheIsLoadedUnlessSomethingChanged) {
    struct SCase {
        const char* name;
        std::vector<std::string> tags;  // the second start's countries
        void (*change)(FlagTextureMapTest& test);
        bool rebuilt;
    };
    const std::vector<SCase> cases = {
        {"nothing", {"ABC", "DEF"}, [](FlagTextureMapTest&) {}, false},
        {"a picture as old as the list", {"ABC", "DEF"},
         [](FlagTextureMapTest& t) { t.SetTime("gfx/flags/DEF.tga", t.Time(kList)); }, false},
        {"a newer picture", {"ABC", "DEF"},
         [](FlagTextureMapTest& t) { t.SetTime("gfx/flags/DEF.tga", t.Time(kList) + std::chrono::seconds(2)); }, true},
        {"no atlas file", {"ABC", "DEF"}, [](FlagTextureMapTest& t) { fs::remove(t.dir / kAtlas); }, true},
        {"no list file", {"ABC", "DEF"}, [](FlagTextureMapTest& t) { fs::remove(t.dir / kList); }, true},
        {"a country more", {"ABC", "DEF", "GHI"}, [](FlagTextureMapTest& t) { t.WriteFlag("gfx", "GHI"); }, true},
        {"a country less", {"ABC"}, [](FlagTextureMapTest&) {}, true},
        {"a tag changed", {"ABC", "DEG"}, [](FlagTextureMapTest& t) { t.WriteFlag("gfx", "DEG"); }, true},
        {"the same names reordered", {"DEF", "ABC"}, [](FlagTextureMapTest&) {}, false},
    };
    for (const SCase& c : cases) {
        fs::remove_all(dir / "gfx");
        WriteFlags({"ABC", "DEF"});
        const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        SetTime("gfx/flags/ABC.tga", old);
        SetTime("gfx/flags/DEF.tga", old);
        ASSERT_TRUE(Start(*Countries({"ABC", "DEF"})).WasRebuilt()) << c.name;
        c.change(*this);
        const auto countries = Countries(c.tags);
        const CFlagTextureMap& atlas = Start(*countries);
        EXPECT_EQ(atlas.WasRebuilt(), c.rebuilt) << c.name;
        EXPECT_NE(atlas.GetTexture(), nullptr) << c.name;
    }
}

// Reordering keeps the cache but the cells follow the new order.
TEST_F(FlagTextureMapTest, ReorderedCountriesTakeTheirNewCells) {
    WriteFlags({"ABC", "DEF"});
    Start(*Countries({"ABC", "DEF"}));
    const auto reordered = Countries({"DEF", "ABC"});
    const CFlagTextureMap& atlas = Start(*reordered);
    EXPECT_FALSE(atlas.WasRebuilt());
    EXPECT_EQ(atlas.GetCellUV(reordered->FindTag("DEF").GetIndex()), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(atlas.GetCellUV(reordered->FindTag("ABC").GetIndex()), (std::pair<float, float>{0.5f, 0.0f}));
}

TEST_F(FlagTextureMapTest, AMissingPictureRebuildsAtEveryStart) {
    WriteFlags({"ABC"});
    const auto countries = Countries({"ABC", "DEF"});
    CLogCapture log;
    for (int32_t start = 0; start < 3; ++start) EXPECT_TRUE(Start(*countries).WasRebuilt()) << start;
    EXPECT_EQ(CountErrors(log, "Missing flag for DEF"), 3);
    EXPECT_EQ(Read(kList), "ABC.tga DEF.tga ");
}

// A failed save leaves the old list beside the old atlas, so the old atlas
// is never taken for the new countries' flags.
TEST_F(FlagTextureMapTest, AFailedSaveWritesNeitherFile) {
    WriteFlags({"ABC", "DEF", "GHI"});
    Start(*Countries({"ABC", "DEF"}));
    const std::string oldList = Read(kList), oldAtlas = Read(kAtlas);
    // The atlas's temporary file cannot be made.
    const std::string temporary = std::string(kAtlas) + "." + std::to_string(getpid()) + ".tmp";
    fs::create_directories(dir / temporary);
    CLogCapture log;
    const auto countries = Countries({"ABC", "GHI"});
    const CFlagTextureMap& atlas = Start(*countries);
    EXPECT_TRUE(atlas.WasRebuilt());
    EXPECT_NE(atlas.GetTexture(), nullptr);  // this start still shows the new flags
    EXPECT_EQ(Read(kList), oldList);
    EXPECT_EQ(Read(kAtlas), oldAtlas);
    EXPECT_EQ(CountErrors(log, "Could not save the flag atlas gfx\\flags\\flagfiles.dds\n"), 1);
    // So the next start draws again, and saves once it can.
    fs::remove_all(dir / temporary);
    EXPECT_TRUE(Start(*countries).WasRebuilt());
    EXPECT_EQ(Read(kList), "ABC.tga GHI.tga ");
}

// A cache that does not load is drawn again at once, not left empty.
TEST_F(FlagTextureMapTest, AnUnreadableAtlasIsDrawnAgainAtOnce) {
    WriteFlags({"ABC"});
    const auto countries = Countries({"ABC"});
    Start(*countries);
    const fs::file_time_type listTime = Time(kList);
    dir.WriteFile(kAtlas, "DDS broken");
    SetTime(kList, listTime);
    const CFlagTextureMap& atlas = Start(*countries);
    EXPECT_TRUE(atlas.WasRebuilt());
    ASSERT_NE(atlas.GetTexture(), nullptr);
    const std::string file = Read(kAtlas);
    STextureImage image;
    EXPECT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, image), "");
    EXPECT_FALSE(Start(*countries).WasRebuilt());
}

TEST_F(FlagTextureMapTest, ModFoldersForTheCacheAndThePictures) {
    struct SCase {
        const char* mod;
        std::string list;
        std::string pictureOfAbc;  // with pictures in both folders
        std::string pictureOfDef;  // in the game's folder only
    };
    const std::vector<SCase> cases = {
        {"", "gfx\\flags\\flagfiles.txt", "gfx/flags/ABC.tga", "gfx/flags/DEF.tga"},
        {"replace = gfx\r\n", "mod\\m\\gfx/flags/flagfiles.txt", "mod\\m\\gfx/flags/ABC.tga", "mod\\m\\gfx/flags/DEF.tga"},
        {"extend = gfx\r\n", "mod\\m\\gfx/flags/flagfiles.txt", "mod\\m\\gfx/flags/ABC.tga", "gfx/flags/DEF.tga"},
    };
    WriteFlags({"ABC", "DEF"});
    WriteFlag("mod/m/gfx", "ABC");
    for (const SCase& c : cases) {
        CreateDirectorySettings();
        if (*c.mod) {
            dir.WriteFile("mod/m.mod", c.mod);
            ASSERT_TRUE(GetDirectorySettings()->LoadMod("m")) << c.mod;
        }
        EXPECT_EQ(CFlagTextureMap::GetCachePaths(CFlagTextureMap::kBaseFlagFolder).list, c.list) << c.mod;
        EXPECT_EQ(CFlagTextureMap::GetPicturePath("ABC.tga"), c.pictureOfAbc) << c.mod;
        EXPECT_EQ(CFlagTextureMap::GetPicturePath("DEF.tga"), c.pictureOfDef) << c.mod;
    }
    // Replaced: only the mod's folder is searched, so DEF's flag is missing
    // and the cache lives in the mod's folder.
    dir.WriteFile("mod/m.mod", "replace = gfx\r\n");
    CreateDirectorySettings();
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));
    CLogCapture log;
    Start(*Countries({"ABC", "DEF"}));
    EXPECT_EQ(Read("mod/m/gfx/flags/flagfiles.txt"), "ABC.tga DEF.tga ");
    EXPECT_FALSE(fs::exists(dir / kList));
    EXPECT_EQ(CountErrors(log, "Missing flag for DEF"), 1);
}

}  // namespace
