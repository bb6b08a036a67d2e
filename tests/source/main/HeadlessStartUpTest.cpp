// The program without window, display or sound device: "--headless" runs the
// whole start-up and the main loop on the null window system and the silent
// players, where a windowed run with the same (broken) devices stops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/MathTables.h"
#include "main/StartUp.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "system/Sound.h"

namespace {

class HeadlessStartUpTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
        // Any attempt at a real window or audio device would fail.
        setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
        setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    }
    int RunHeadless(int32_t frames) {
        SProgramOptions options = QuickOptions("", frames);
        options.headless = true;
        return RunProgram(options, progress, debug);
    }
};

TEST_F(HeadlessStartUpTest, RunsTheMainLoopWithoutWindowOrSoundDevice) {
    ASSERT_EQ(RunHeadless(5), 0) << debug.str();
    EXPECT_NE(progress.str().find("kt7game: headless, no window\nkt7game: defines read\nkt7game: main loop ended\n"),
              std::string::npos)
        << progress.str();
    const std::string systemLog = dir.ReadFile("logs/system.log");
    const size_t appInit = systemLog.find("App Init\r\n");
    const size_t run = systemLog.find("Kernel Release[main:20]: Run Application...\r\n");
    ASSERT_NE(appInit, std::string::npos) << systemLog;
    ASSERT_NE(run, std::string::npos) << systemLog;
    EXPECT_LT(appInit, run);
    // The silent players were taken without asking for a device, so the
    // missing sound card is not reported.
    EXPECT_EQ(dir.ReadFile("logs/setup.log").find("Sound card not installed"), std::string::npos);
    // No window is expected, so its absence is no error.
    EXPECT_EQ(dir.ReadFile("logs/system_error.log").find("main window"), std::string::npos);
    // Start-up fills the sine table before anything draws.
    EXPECT_EQ(GetSine(90), 1.0f);
}

TEST_F(HeadlessStartUpTest, AWindowedRunWithTheSameDevicesStops) {
    SProgramOptions options = QuickOptions("", 5);
    EXPECT_EQ(RunProgram(options, progress, debug), 1);
    EXPECT_NE(debug.str().find("kt7game: the main window could not be created: "), std::string::npos) << debug.str();
}

// A world without a map cannot be played: the headless run stops before its
// main loop with one Error line and exit code 1 (it used to go on and fall
// over in the first month's trade step).
TEST_F(HeadlessStartUpTest, AWorldWithoutAMapStopsStartUp) {
    std::filesystem::remove_all(dir.Path() / "map");
    SProgramOptions options = QuickOptions("", 5);
    options.headless = true;
    options.debugLog = "-";
    EXPECT_EQ(RunProgram(options, progress, debug), 1);
    const std::string message = "no map was built from map/default.map; a game needs one";
    EXPECT_NE(debug.str().find("Error[main:14]: Start-up stopped: " + message + "\n"), std::string::npos) << debug.str();
    EXPECT_NE(debug.str().find("kt7game: start-up stopped: " + message + "\n"), std::string::npos) << debug.str();
    EXPECT_EQ(progress.str().find("main loop"), std::string::npos) << progress.str();
}

TEST(HeadlessArgumentTest, TheOptionIsTakenOutOfTheCommandLine) {
    struct SCase {
        std::vector<const char*> argv;
        bool headless;
        const char* commandLine;
    };
    const SCase cases[] = {
        {{"kt7game", "--headless"}, true, "kt7game"},
        {{"kt7game", "-mod", "demo", "--headless", "--frames", "3"}, true, "kt7game -mod demo"},
        {{"kt7game", "-mod", "demo"}, false, "kt7game -mod demo"},
        {{"--headless"}, false, "--headless"},  // the program's own path is no option
    };
    for (const SCase& c : cases) {
        SProgramOptions options;
        std::string error;
        ASSERT_TRUE(ParseProgramArguments(static_cast<int>(c.argv.size()), c.argv.data(), options, error)) << error;
        EXPECT_EQ(options.headless, c.headless) << c.commandLine;
        EXPECT_EQ(options.commandLine, c.commandLine);
    }
}

}  // namespace
