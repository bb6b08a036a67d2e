// Start-up makes the game's graphics through the installed factory and reads
// every interface .gfx file into its registries, on the one path a headless
// and a windowed run share. Types whose drawing code is still to come pass
// over their blocks without an error; a file the reader cannot place is
// reported against its name, and start-up goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameGraphicsFactory.h"
#include "graphics/Graphics.h"
#include "main/StartUp.h"
#include "mapview/KT7Graphics.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

// The game's factory, noting each file read and whether the game's graphics
// were the current ones when it was.
class CNotingGraphicsFactory : public CGameGraphicsFactory {
public:
    explicit CNotingGraphicsFactory(std::vector<std::string>& reads) : m_reads(reads) {}
    std::unique_ptr<CGraphics> CreateGraphics() override { return m_game->CreateGraphics(); }
    bool ReadTypeFile(const std::string& path) override {
        const bool intoGameGraphics = dynamic_cast<CKT7Graphics*>(GetGraphics()) != nullptr;
        m_reads.push_back(intoGameGraphics ? path : "(not the game's graphics) " + path);
        return m_game->ReadTypeFile(path);
    }

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7GraphicsFactory();
    std::vector<std::string>& m_reads;
};

// Every registry block with entries of several kinds (a mesh type of the
// sample crate, types that have no drawing code yet), and a light type
// written as the data writes one (colours of four numbers). The framed
// picture names its file: a windowed run's in-game screen loads the pictures.
constexpr const char* kLaterTypesGfx =
    "objectTypes = {\r\n    meshType = { name = \"ship\" xfile = \"gfx\\models\\crate.x\" }\r\n"
    "    particleType = { name = \"smoke\" }\r\n}\r\n"
    "lightTypes = {\r\n    lightType = { name = \"sun\" ambient = { 0.1 0.1 0.1 1.0 } }\r\n}\r\n"
    "spriteTypes = {\r\n    progressbartype = { name = \"bar\" size = { x = 10 y = 2 } }\r\n"
    "    corneredTileSpriteType = { name = \"frame\" textureFile = \"gfx/interface/panel_frames.tga\"\r\n"
    "        borderSize = { x = 4 y = 4 } }\r\n}\r\n";

class GameGraphicsStartUpTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
        InstallGameGraphicsFactory(std::make_unique<CNotingGraphicsFactory>(reads));
    }
    void TearDown() override {
        InstallGameGraphicsFactory(nullptr);
        CProgramFixture::TearDown();
    }
    int RunFor3Frames(bool headless) {
        SProgramOptions options = QuickOptions("", 3);
        options.headless = headless;
        return RunProgram(options, progress, debug);
    }
    std::vector<std::string> reads;
};

class GameGraphicsRunTest : public GameGraphicsStartUpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameGraphicsRunTest, ReadsEveryGfxFileThroughTheGameGraphicsWithoutErrors) {
    dir.WriteFile("interface/later.gfx", kLaterTypesGfx);
    ASSERT_EQ(RunFor3Frames(GetParam()), 0) << debug.str();
    EXPECT_EQ(reads, (std::vector<std::string>{"interface\\chronicle.gfx", "interface\\core.gfx", "interface\\countryview.gfx",
                                               "interface\\diplomacy.gfx", "interface\\fonts.gfx",
                                               "interface\\later.gfx", "interface\\ledger.gfx",
                                               "interface\\lights.gfx", "interface\\map.gfx",
                                               "interface\\militaryviews.gfx", "interface\\outliner.gfx"}));
    EXPECT_EQ(dir.ReadFile("logs/system_error.log"), "");
    // Graphics go at teardown.
    EXPECT_EQ(GetGraphics(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, GameGraphicsRunTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Headless" : "OffscreenWindow");
                         });

TEST_F(GameGraphicsStartUpTest, AnEntryNoRegistryTakesIsReportedAgainstItsFileAndStartUpGoesOn) {
    dir.WriteFile("interface/broken.gfx",
                  "spriteTypes = {\r\n    notAType = { name = \"x\" }\r\n}\r\n"
                  "spriteTypes = {\r\n    spriteType = { name = \"after\" }\r\n}\r\n");
    ASSERT_EQ(RunFor3Frames(true), 0) << debug.str();
    EXPECT_EQ(reads.size(), 11u);
    const std::string errors = dir.ReadFile("logs/system_error.log");
    EXPECT_NE(errors.find("notAType"), std::string::npos) << errors;
    EXPECT_NE(errors.find("in file: \"interface/broken.gfx\""), std::string::npos) << errors;
    // The later block is read in step: only the one entry is reported.
    EXPECT_EQ(errors.find("after"), std::string::npos) << errors;
}

}  // namespace
