// The application's initialisation: the interface files it gathers, the
// cursors, the hardware checks and the expansion check, and a failure that
// escapes the database loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/TextureImage.h"
#include "gui/Gui.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "mapview/KT7Graphics.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "game/GameState.h"
#include "rules/Defines.h"
#include "rules/GraphicalCultureType.h"
#include "platform/InstanceLock.h"
#include "platform/LinuxSystem.h"
#include "rules/DataFolders.h"
#include "settings/Version.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "support/LogCapture.h"
#include "system/Input.h"
#include "system/Log.h"

namespace {

// The data folders over a folder of the test's own.
class InterfaceFilesTest : public CDataFoldersFixture {};

TEST_F(InterfaceFilesTest, GathersByLowerCasedNameWithTheModsReplacingTheGamesOfTheirName) {
    for (const char* file : {"interface/b.gui", "interface/TopBar.gui", "interface/A.GUI", "interface/core.gfx",
                             "interface/notes.txt", "interface/old.gui.bak", "mod/rep/interface/Menu.gui",
                             "mod/ext/interface/topbar.GUI", "mod/ext/interface/c.gui", "mod/ext/interface/x.gfx",
                             "mod/none/interface/b.gui"})
        dir.WriteFile(file, "guiTypes = {\r\n}\r\n");
    dir.WriteFile("mod/rep.mod", "replace = interface\r\n");
    dir.WriteFile("mod/ext.mod", "extend = interface\r\n");
    dir.WriteFile("mod/none.mod", "extend = events\r\n");
    const struct {
        const char* mod;
        const char* extension;
        std::vector<std::string> paths;
    } cases[] = {
        {"", ".gui", {"interface\\a.gui", "interface\\b.gui", "interface\\topbar.gui"}},
        {"", ".gfx", {"interface\\core.gfx"}},
        // Names are compared in lower case: "topbar.GUI" replaces "TopBar.gui".
        {"ext", ".gui", {"interface\\a.gui", "interface\\b.gui", "mod\\ext\\interface\\c.gui",
                         "mod\\ext\\interface\\topbar.gui"}},
        {"ext", ".gfx", {"interface\\core.gfx", "mod\\ext\\interface\\x.gfx"}},
        {"rep", ".gui", {"mod\\rep\\interface\\menu.gui"}},
        {"rep", ".gfx", {}},
        // A mod that leaves the folder alone is not listed.
        {"none", ".gui", {"interface\\a.gui", "interface\\b.gui", "interface\\topbar.gui"}},
    };
    for (const auto& c : cases) {
        startUp->CreateDataFolders();
        if (*c.mod) {
            ASSERT_TRUE(GetDirectorySettings()->LoadMod(c.mod)) << c.mod;
        }
        const std::vector<std::string> paths = GatherInterfaceFiles(*GetDirectorySettings(), c.extension);
        EXPECT_EQ(paths, c.paths) << c.mod << c.extension;
        // The lowered paths still reach the files as written.
        for (const std::string& path : paths) EXPECT_NO_THROW((CDiscFile{path, CFile::KIND_TEXT, false})) << path;
    }
}

TEST_F(InterfaceFilesTest, AFileThatCannotBeReadIsLoggedAndNotKept) {
    dir.WriteFile("interface/good.gui", "guiTypes = {\r\n}\r\n");
    CGui gui;
    CLogCapture log;
    EXPECT_FALSE(gui.ReadFile("interface\\gone.gui"));
    EXPECT_TRUE(gui.ReadFile("interface\\good.gui"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, uint32_t(LOG_ERROR));
    EXPECT_EQ(log.Lines()[0].text.rfind("Could not read interface\\gone.gui: ", 0), 0u) << log.Lines()[0].text;
}

TEST_F(InterfaceFilesTest, TheCursorsComeFromTheGfxFolderOrTheModsCopy) {
    dir.WriteFile("mod/ext/gfx/cursors/busy.ani", "x");
    dir.WriteFile("mod/ext.mod", "extend = gfx\r\n");
    dir.WriteFile("mod/rep.mod", "replace = gfx\r\n");
    const std::vector<std::string> names = {"normal.cur",    "busy.ani",    "cant_move.cur",     "dragselect.ani",
                                            "selected.cur",  "no_move.ani", "friendly_move.ani", "attack_move.ani",
                                            "embark.cur",    "exploration.cur"};
    const struct {
        const char* mod;
        const char* folder;     // of every cursor but the busy one
        const char* busyFolder;
    } cases[] = {{"", "gfx", "gfx"}, {"ext", "gfx", "mod\\ext\\gfx"}, {"rep", "mod\\rep\\gfx", "mod\\rep\\gfx"}};
    for (const auto& c : cases) {
        startUp->CreateDataFolders();
        if (*c.mod) {
            ASSERT_TRUE(GetDirectorySettings()->LoadMod(c.mod));
        }
        std::vector<std::string> expected;
        for (const std::string& name : names)
            expected.push_back(std::string(name == "busy.ani" ? c.busyFolder : c.folder) + "\\cursors\\" + name);
        // The mouse of a machine without a pointer device keeps what it is given.
        CNullMouse mouse;
        CLogCapture log;
        LoadCursorFiles(mouse, *GetDirectorySettings());
        EXPECT_EQ(mouse.GetCursorFiles(), expected) << c.mod;
        EXPECT_EQ(mouse.GetCursor(), 1);  // the busy cursor while the game loads
        EXPECT_EQ(log.Summaries(), (std::vector<std::string>{"3|kt7application|Cursors Defines\n"}));
    }
}

// The sample world's expansion file is a picture the texture decoder takes.
TEST(ExpansionFileTest, TheSampleWorldsCancelButtonDecodes) {
    TempDir dir;
    CopyGameData(dir);
    const std::string bytes = dir.ReadFile("gfx/interface/tesseran_interface/cancel_cot.dds");
    STextureImage image;
    EXPECT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, image), "");
    EXPECT_EQ(image.fileWidth, 16);
    EXPECT_EQ(image.fileHeight, 16);
}

// The whole program with the hardware the graphics report, or without the
// expansion's data, or with a failing database load.
class InitProgramTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
    }
    void TearDown() override {
        for (int slot = 0; slot < LATE_LOAD_COUNT; ++slot) SetLateDatabaseLoad(ELateDatabaseLoad(slot), nullptr);
        CProgramFixture::TearDown();
    }
    int RunWith(const SProgramOptions& base) {
        progress.str("");
        debug.str("");
        SProgramOptions options = base;
        options.debugLog = "-";
        return RunProgram(options, progress, debug);
    }
    // Everything the start-up made is gone and the logs are on disc.
    void ExpectTornDown() {
        EXPECT_EQ(GetDirectorySettings(), nullptr);
        // The log files are closed (so their lines are on disc).
        size_t openLogs = 0;
        const std::string logs = std::filesystem::canonical(dir.Path() / "logs").string() + "/";
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind(logs, 0) == 0) ++openLogs;
        }
        EXPECT_EQ(openLogs, 0u);
        CInstanceLock lock;
        EXPECT_TRUE(lock.Acquire());
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "settings.txt"));
    }
};

TEST_F(InitProgramTest, VideoMemoryBelowFiftyOnlyWarnsAndShadersBelowTwoStop) {
    const struct {
        int32_t videoMemory;
        int32_t pixelShader;
        int exitCode;
        bool warned;
    } cases[] = {
        {128, 0x200, 0, false},
        {50, 0x200, 0, false},
        {49, 0x200, 0, true},
        {0, 0x300, 0, true},
        {128, 0x1FF, 1, false},
        {49, 0x100, 1, true},
    };
    for (const auto& c : cases) {
        SProgramOptions options = QuickOptions("");
        // No probe: the checks take the answers given here.
        options.installGraphics = [] {};
        options.videoMemory = c.videoMemory;
        options.pixelShaderVersion = c.pixelShader;
        EXPECT_EQ(RunWith(options), c.exitCode) << c.videoMemory << " " << c.pixelShader << debug.str();
        const std::string systemLog = dir.ReadFile("logs/system.log");
        const std::string warning =
            "Kernel Release[main:17]: ERROR, 128MB of video memory is required, you have " +
            std::to_string(c.videoMemory) + ".\r\n";
        EXPECT_EQ(systemLog.find(warning) != std::string::npos, c.warned) << systemLog;
        EXPECT_EQ(debug.str().find("128MB of video memory is required to run this game!\n However the game will "
                                   "start but this may cause instability and reduced graphics preformance.\n") !=
                      std::string::npos,
                  c.warned);
        const bool stopped = c.exitCode != 0;
        EXPECT_EQ(systemLog.find("Kernel Release[main:18]: ERROR, this game require PixelShader 2.0 or higher to "
                                 "run.\r\n") != std::string::npos,
                  stopped);
        EXPECT_EQ(debug.str().find("This game require PixelShader 2.0 or higher to run.\n") != std::string::npos,
                  stopped);
        EXPECT_EQ(systemLog.find("Init Application...") == std::string::npos, stopped);
        if (stopped) ExpectTornDown();
        std::filesystem::remove(dir.Path() / "settings.txt");
    }
}

TEST_F(InitProgramTest, WithoutTheExpansionFileTheProgramSaysSoAndStops) {
    std::filesystem::remove(dir.Path() / "gfx/interface/tesseran_interface/cancel_cot.dds");
    EXPECT_EQ(RunWith(QuickOptions("")), 1);
    EXPECT_NE(debug.str().find("kt7game: The expansion's data is missing "
                               "(gfx/interface/tesseran_interface/cancel_cot.dds); the game cannot start.\n"),
              std::string::npos)
        << debug.str();
    // The check follows the text database; the logs hold it and nothing after.
    const std::string systemLog = dir.ReadFile("logs/system.log");
    const size_t done = systemLog.find("Kernel Release[main:13]: Text Database Done\r\n");
    const size_t missing = systemLog.find(
        "Kernel Release[main:14]: The expansion's data is missing: gfx/interface/tesseran_interface/cancel_cot.dds\r\n");
    ASSERT_NE(done, std::string::npos) << systemLog;
    ASSERT_NE(missing, std::string::npos) << systemLog;
    EXPECT_LT(done, missing);
    EXPECT_EQ(systemLog.find("Creating application..."), std::string::npos);
    ExpectTornDown();
}

TEST_F(InitProgramTest, AFailureEscapingTheDatabaseLoadsStopsTheProgramAfterTeardown) {
    const struct {
        const char* name;
        std::function<void()> failure;
        const char* logged;  // on the Error channel
        const char* told;    // to the person running the program
    } cases[] = {
        {"file", [] { throw CFileException(1, "test", "Could not open file: common\\spy_actions.txt"); },
         "Error[kt7application:340]: File exception:\nCould not open file: common\\spy_actions.txt",
         "File exception:\nCould not open file: common\\spy_actions.txt\n"},
        {"other", [] { throw std::runtime_error("broken"); },
         "Error[kt7application:340]: Unknown error while loading files!\n", "Unknown error while loading files!\n"},
    };
    for (const auto& c : cases) {
        SetLateDatabaseLoad(LATE_LOAD_SPY_ACTIONS, c.failure);
        EXPECT_EQ(RunWith(QuickOptions("")), 1) << c.name;
        EXPECT_NE(debug.str().find(c.logged), std::string::npos) << c.name << debug.str();
        EXPECT_NE(debug.str().find(c.told), std::string::npos) << c.name << debug.str();
        // The loads before it were logged and the logs were closed in order.
        const std::string setupLog = dir.ReadFile("logs/setup.log");
        EXPECT_NE(setupLog.find("Triggered Modifiers Initialized"), std::string::npos) << setupLog;
        EXPECT_EQ(setupLog.find("TradeGoods Prices Initialized"), std::string::npos) << setupLog;
        EXPECT_EQ(dir.ReadFile("logs/system.log").find("Run Application..."), std::string::npos);
        ExpectTornDown();
        DestroyDatabases();
    }
}

// A file whose rules have no stand-in stops the start-up where it is read:
// told on the Error channel and to the person running the program, exit 1,
// the loads after it never run. Only the map's colour list may be missing.
TEST_F(InitProgramTest, AMissingRulesFileStopsTheStartUpAndAnOptionalOneDoesNot) {
    const struct {
        const char* file;
        int exitCode;
        const char* notLoaded;  // the setup line that must not be there; null: none
        const char* loaded;     // the setup line of a load before it; null: none
    } cases[] = {
        {"common/policies.txt", 1, "PolicyDatabase Initialized", "Static Modifiers Initialized"},
        {"common/religion.txt", 1, "ReligionDatabase Initialized", "PolicyDatabase Initialized"},
        {"common/event_modifiers.txt", 1, "Static Modifiers Initialized", "TechnologyDatabase Phase #1 Initialized"},
        {"common/country_colors.txt", 1, "CountryDatabase Initialized", "IdeaDatabase Initialized"},
        {"interface/messagetypes.txt", 1, "Map Initialized", "On Actions Initialized"},
        {"common/prices.txt", 1, "TradeGoods Prices Initialized", "Rebel Types Initialized"},
        // Read with the graphics, before any database.
        {"common/graphicalculturetype.txt", 1, "TechnologyDatabase Phase #1 Initialized", nullptr},
        {"common/cot_colors.txt", 0, nullptr, "TradeGoods Prices Initialized"},
    };
    const std::filesystem::path source = std::filesystem::path(KT7_SOURCE_DIR) / "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(dir.Path() / c.file);
        EXPECT_EQ(RunWith(QuickOptions("")), c.exitCode) << debug.str();
        const std::string name = std::filesystem::path(c.file).filename().string();
        const std::string error = "Error[kt7application:340]: File exception:\nCould not open file: ";
        const size_t told = debug.str().find(error);
        if (c.exitCode != 0) {
            ASSERT_NE(told, std::string::npos) << debug.str();
            const std::string path = debug.str().substr(told + error.size(), debug.str().find('\n', told + error.size()) -
                                                                                 told - error.size());
            EXPECT_EQ(path.substr(path.size() - name.size()), name) << path;
            EXPECT_NE(debug.str().find("File exception:\nCould not open file: " + path + "\n"), std::string::npos);
            EXPECT_EQ(dir.ReadFile("logs/system.log").find("Run Application..."), std::string::npos);
            ExpectTornDown();
        } else {
            EXPECT_EQ(told, std::string::npos) << debug.str();
            EXPECT_EQ(debug.str().find(name), std::string::npos) << debug.str();
            std::filesystem::remove(dir.Path() / "settings.txt");
        }
        const std::string setupLog = dir.ReadFile("logs/setup.log");
        if (c.notLoaded) { EXPECT_EQ(setupLog.find(c.notLoaded), std::string::npos) << setupLog; }
        if (c.loaded) { EXPECT_NE(setupLog.find(c.loaded), std::string::npos) << setupLog; }
        DestroyDatabases();
        std::filesystem::copy_file(source / c.file, dir.Path() / c.file);
    }
}

TEST_F(InitProgramTest, TheLateSlotsLogTheirLinesOnlyOnceInstalled) {
    std::vector<std::string> order;
    SetLateDatabaseLoad(LATE_LOAD_SPY_ACTIONS, [&] { order.push_back("spies"); });
    SetLateDatabaseLoad(LATE_LOAD_HISTORY, [&] { order.push_back("history"); });
    ASSERT_EQ(RunWith(QuickOptions("")), 0) << debug.str();
    EXPECT_EQ(order, (std::vector<std::string>{"spies", "history"}));
    const std::string setupLog = dir.ReadFile("logs/setup.log");
    const size_t spies = setupLog.find("SpyActionDatabase Initialized\r\n");
    const size_t prices = setupLog.find("TradeGoods Prices Initialized\r\n");
    const size_t history = setupLog.find("History Initialized\r\n");
    ASSERT_NE(spies, std::string::npos) << setupLog;
    EXPECT_LT(spies, prices);
    EXPECT_LT(prices, history);
    // The rebel types are no late slot: they load between the two.
    const size_t rebels = setupLog.find("Rebel Types Initialized\r\n");
    EXPECT_LT(spies, rebels);
    EXPECT_LT(rebels, prices);
}

// Every start-up loads the spy actions between the decisions and the rebel
// types: a line per action with its place, name and localised name, then
// the database's own line.
TEST_F(InitProgramTest, TheSpyActionsLoadBetweenTheDecisionsAndTheRebelTypes) {
    ASSERT_EQ(RunWith(QuickOptions("")), 0) << debug.str();
    std::string excerpt;
    std::istringstream lines(dir.ReadFile("logs/setup.log"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const char* part : {"Decisions loaded", "SpyAction", "Rebel Types Initialized"})
            if (line.find(part) != std::string::npos) {
                excerpt += line + "\n";
                break;
            }
    }
    const std::filesystem::path golden =
        std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/main/golden/setup-spies.log";
    if (std::getenv("KT7_BLESS")) std::ofstream(golden, std::ios::binary) << excerpt;
    std::ifstream in(golden, std::ios::binary);
    EXPECT_EQ(excerpt, std::string(std::istreambuf_iterator<char>(in), {}));
}

// The Linux system on a clock the test sets.
class CSetClockSystem : public CLinuxSystem {
public:
    explicit CSetClockSystem(const double& now) : m_now(now) {}
    double GetTime() override { return m_now; }

private:
    const double& m_now;
};

// Each stage line (the start-up's own Timing lines) holds its own stage's
// time only: the loads between the databases' line and the history's (the
// map, missions, decisions ...) are in neither, the history's line holds the
// history alone, and the stage after the databases counts from their end.
TEST_F(InitProgramTest, TheDatabaseLoadsTimeStaysOutOfTheOtherStageLines) {
    double now = 0.0;
    CStartUp startUp;
    startUp.StartSystem(std::make_unique<CSetClockSystem>(now));
    startUp.StartDataLanguage();
    startUp.CreateDataFolders();
    ASSERT_TRUE(startUp.BuildTextDatabase());
    startUp.LoadDefines();
    LoadGraphicalCultureTypes();
    SetLateDatabaseLoad(LATE_LOAD_MISSIONS_AND_DECISIONS, [&now] { now += 100.0; });
    SetLateDatabaseLoad(LATE_LOAD_HISTORY, [&now] { now += 1.0; });
    CStageTimer stages;  // marked at 0
    // Time before the loads belongs to the stage before them.
    now = 10.0;
    std::vector<std::string> lines;
    {
        CLogCapture capture;
        LoadDatabases(stages);
        now += 7.0;
        stages.Stage("Loading Events <");
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_TIMING && line.file == "kt7application") lines.push_back(line.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Loading Databases <0.000000>", "Loading History Database <1.000000>",
                                               "Loading Events <7.000000>"}));
    startUp.TearDown();
    DestroyDatabases();
}

// Step 15: the game state, when there is one, starts at the defines' start
// date with the gameplay settings file read; without one nothing happens.
TEST_F(InterfaceFilesTest, TheStartingGameStateTakesTheStartDateAndTheGameplaySettings) {
    CopyGameData(dir);
    dir.WriteFile("gameplaysettings.txt",
                  "gameplaysettings = { setgameplayoptions = { 0 0 0 0 0 0 0 0 2 0 1 0 0 3 } }\r\n");
    ASSERT_TRUE(startUp->BuildTextDatabase());
    startUp->LoadDefines();
    LoadGraphicalCultureTypes();
    LoadDatabases();
    SetUpStartingGameState();  // no game state yet: nothing to do

    CGameState game;
    SetGameState(&game);
    SetUpStartingGameState();
    EXPECT_EQ(game.GetCurrentDate().ToString(), GetDefines()->GetStartDate().ToString());
    EXPECT_NE(game.GetCurrentDate().ToString(), CKT7Date().ToString());
    EXPECT_EQ(game.GetGameplayOption(13), 3);
    SetGameState(nullptr);
}

}  // namespace

// The start-up steps' loading screens: the text of the key over the next or
// the same picture on a device that shows it, nothing on the null device.
TEST(StartUpLoadingScreenTest, KeysDrawThroughTheGameGraphicsButNotOnTheNullDevice) {
    TempDir dir;
    SetSystem(std::make_unique<CDiscOnlySystem>());
    dir.Enter();
    for (const char* name : {"a.dds", "b.dds"})
        dir.WriteFile(std::string(CKT7Graphics::kLoadingScreenFolder) + "/" + name,
                      MakeDdsArgb(4, 4, 1, 1, [](int32_t, int32_t) { return 0xFF000000u; }));
    auto owned = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(), 1024, 768);
    CKT7Graphics& graphics = *owned;
    auto& device = static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice());
    SetGraphics(std::move(owned));
    device.ClearCalls();
    ShowLoadingScreen("LOADING_DATABASES", true);
    EXPECT_EQ(graphics.GetLoadingPictureIndex(), 1);
    ShowLoadingScreen("INIT_MAP_LOGIC", false);
    EXPECT_EQ(graphics.GetLoadingPictureIndex(), 1);
    EXPECT_EQ(device.GetCalls("Present").size(), 2u);

    SetGraphics(std::make_unique<CKT7Graphics>());
    ShowLoadingScreen("LOADING_HISTORY", true);  // nothing to see, nothing done
    EXPECT_EQ(static_cast<CKT7Graphics*>(GetGraphics())->GetLoadingPictureIndex(), 0);
    SetGraphics(nullptr);
    ShutdownSystem();
}
