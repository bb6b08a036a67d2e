// The program around its window: the single-instance lock taken before the
// logs are touched, the window checked, the frames option, and the argument
// parsing that keeps the option out of the mod name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "main/StartUp.h"
#include "platform/InstanceLock.h"
#include "rules/DataFolders.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "support/TempDir.h"
#include "system/CallStack.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "text/Localisation.h"

namespace {

// One row of the frames table. When ok is false the loop stops after checking the error text, so
// commandLine, frames and mod are only fillers there.
struct SArgumentCase {
    std::vector<const char*> argv;
    bool ok;
    const char* commandLine;
    int32_t frames;
    const char* mod;
};

TEST(ProgramArgumentsTest, TheFramesOptionIsTakenOutOfTheCommandLine) {
    // A row without the option expects frames 0, so 0 means no limit was asked for and cannot also
    // be a legal value. The failing rows cover a missing, zero, negative, partly numeric, empty
    // and too large number; 99999999999 does not fit in an int32_t.
    const SArgumentCase cases[] = {
        {{"kt7game"}, true, "kt7game", 0, ""},
        {{"kt7game", "-mod", "demo", "--frames", "60"}, true, "kt7game -mod demo", 60, "demo"},
        {{"kt7game", "--frames", "1", "-mod", "demo"}, true, "kt7game -mod demo", 1, "demo"},
        {{"--frames", "-mod", "x"}, true, "--frames -mod x", 0, "x"},  // the program's own path is no option
        {{"kt7game", "--frames"}, false, "", 0, ""},
        {{"kt7game", "--frames", "0"}, false, "", 0, ""},
        {{"kt7game", "--frames", "-3"}, false, "", 0, ""},
        {{"kt7game", "--frames", "60x"}, false, "", 0, ""},
        {{"kt7game", "--frames", ""}, false, "", 0, ""},
        {{"kt7game", "--frames", "99999999999"}, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SProgramOptions options;
        std::string error;
        const bool ok = ParseProgramArguments(static_cast<int>(c.argv.size()), c.argv.data(), options, error);
        EXPECT_EQ(ok, c.ok) << c.argv.size();
        if (!ok) {
            // rfind with start 0 can only match at the very beginning, so this is a prefix test
            // and the rest of the message may vary.
            EXPECT_EQ(error.rfind("--frames needs a positive number of frames", 0), 0u) << error;
            continue;
        }
        EXPECT_EQ(options.commandLine, c.commandLine);
        EXPECT_EQ(options.frames, c.frames);
        // The mod name is parsed from what is left after the option is removed: "-mod demo
        // --frames 60" leaves "kt7game -mod demo", which gives "demo".
        EXPECT_EQ(ParseModArgument(options.commandLine), c.mod);
    }
}

TEST(ProgramArgumentsTest, TheBindAddressMustBeFourDottedNumbers) {
    struct SCase {
        const char* value;
        bool ok;
    };
    // The refused values have too few numbers, a host name instead of numbers, and a first number
    // above 255.
    const SCase cases[] = {{"127.0.0.2", true}, {"127.0.0", false}, {"localhost", false}, {"300.0.0.1", false}};
    for (const SCase& c : cases) {
        const char* argv[] = {"kt7game", "--bind", c.value};
        SProgramOptions options;
        std::string error;
        EXPECT_EQ(ParseProgramArguments(3, argv, options, error), c.ok) << c.value;
        if (c.ok) EXPECT_EQ(options.bindAddress, c.value);
        else EXPECT_EQ(error, std::string("--bind needs a local address of four dotted numbers, not ") + c.value);
    }
}

TEST(ProgramArgumentsTest, TheDebugLogOptionIsTakenOutOfTheCommandLine) {
    // Given twice, the option keeps its last value, b.log, and both pairs leave the command line.
    // A lone "-" is a value, while an empty string counts as a missing one.
    const struct {
        std::vector<const char*> argv;
        bool ok;
        const char* commandLine;
        const char* debugLog;
    } cases[] = {
        {{"kt7game"}, true, "kt7game", ""},
        {{"kt7game", "--debug-log", "-"}, true, "kt7game", "-"},
        {{"kt7game", "-mod", "demo", "--debug-log", "out.log", "--frames", "5"}, true, "kt7game -mod demo", "out.log"},
        {{"kt7game", "--debug-log", "a.log", "--debug-log", "b.log"}, true, "kt7game", "b.log"},
        {{"--debug-log", "x"}, true, "--debug-log x", ""},  // the program's own path is no option
        {{"kt7game", "--debug-log"}, false, "", ""},
        {{"kt7game", "--debug-log", ""}, false, "", ""},
    };
    for (const auto& c : cases) {
        SProgramOptions options;
        std::string error;
        const bool ok = ParseProgramArguments(static_cast<int>(c.argv.size()), c.argv.data(), options, error);
        EXPECT_EQ(ok, c.ok) << c.argv.size();
        if (!ok) {
            EXPECT_EQ(error, "--debug-log needs a file name (- for the console)");
            continue;
        }
        EXPECT_EQ(options.commandLine, c.commandLine);
        EXPECT_EQ(options.debugLog, c.debugLog);
    }
}

class WindowStartUpTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        CopyGameData(dir);
    }
};

TEST_F(WindowStartUpTest, TheFramesOptionEndsTheMainLoop) {
    ASSERT_EQ(Run(" -mod demo", 60), 0) << debug.str();
    // The three lines are searched for as one string, so they must follow each other directly and
    // in this order.
    EXPECT_NE(progress.str().find("kt7game: main window created\nkt7game: defines read\nkt7game: main loop ended\n"),
              std::string::npos)
        << progress.str();
    const std::string systemLog = dir.ReadFile("logs/system.log");
    const size_t run = systemLog.find("Kernel Release[main:20]: Run Application...\r\n");
    // Without this stop a missing line would leave run at npos, the largest size_t, and the order
    // check below would pass for any position found.
    ASSERT_NE(run, std::string::npos) << systemLog;
    // This checks presence as well as order, since a missing line gives npos, which is never less
    // than run.
    EXPECT_LT(systemLog.find("Kernel Release[main:16]: Creating application...\r\n"), run);
    // The lock file stays, unlocked, for the next start.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / CInstanceLock::kFileName));
    CInstanceLock lock;
    EXPECT_TRUE(lock.Acquire());
}

TEST_F(WindowStartUpTest, ASecondCopyStopsBeforeTouchingTheFirstCopysFiles) {
    ASSERT_EQ(Run(""), 0) << debug.str();
    // Reads the files whole and in a fixed order, so two snapshots compare by content and index 2
    // is logs/system.log.
    auto snapshot = [this] {
        std::vector<std::string> files;
        for (const char* name : {"logs/game.log", "logs/setup.log", "logs/system.log", "logs/system_error.log",
                                 "settings.txt"})
            files.push_back(dir.ReadFile(name));
        return files;
    };
    const std::vector<std::string> before = snapshot();
    // Guards the comparison below: had the first run logged nothing, an unchanged file would prove
    // little.
    ASSERT_FALSE(before[2].empty());

    {
        // The lock lasts until the end of this block. The run after it expects 0, so destroying
        // the object has to release the lock.
        CInstanceLock first;  // the first copy, still running
        ASSERT_TRUE(first.Acquire());
        // The holder and the refused run share one process here, so the lock has to refuse a
        // second holder even within the same process.
        EXPECT_EQ(Run(""), 1);
        // Both streams are compared whole although an earlier run has used them, so this relies on
        // Run starting them empty.
        EXPECT_EQ(debug.str(), "An instance of this game is already running on this computer! Exiting.\n");
        EXPECT_EQ(progress.str(), "");
        EXPECT_EQ(snapshot(), before);
    }
    // Once the first copy is gone the next one starts.
    EXPECT_EQ(Run(""), 0) << debug.str();
}

TEST_F(WindowStartUpTest, AWindowThatCannotBeCreatedStopsTheProgram) {
    // SDL picks its video driver from this variable, and an unknown name makes its video start-up
    // fail. The final 1 replaces a value that is already set.
    setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
    EXPECT_EQ(Run(""), 1);
    EXPECT_NE(debug.str().find("kt7game: the main window could not be created: "), std::string::npos) << debug.str();
    const std::string errors = dir.ReadFile("logs/system_error.log");
    // Matching at position 0 also shows that no other error was logged before this one.
    EXPECT_EQ(errors.rfind("Ostrevaine Error[application:3]: Could not create the main window: ", 0), 0u) << errors;
    const std::string systemLog = dir.ReadFile("logs/system.log");
    EXPECT_NE(systemLog.find("Creating application..."), std::string::npos);
    // Together with the check above this places the stop: after the application is created, before
    // it is initialised.
    EXPECT_EQ(systemLog.find("Init Application..."), std::string::npos);
    // The lock went with the program.
    CInstanceLock lock;
    EXPECT_TRUE(lock.Acquire());
}

TEST(InstanceLockTest, OneHolderAtATime) {
    TempDir dir;
    const std::string path = dir / "game.lock";
    CInstanceLock first;
    CInstanceLock second;
    ASSERT_TRUE(first.Acquire(path));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_FALSE(second.Acquire(path));
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    // The same object that was refused above tries again, so a failed Acquire must leave it
    // usable.
    EXPECT_TRUE(second.Acquire(path));
    // A folder that does not exist makes Acquire return false; it neither throws nor creates the
    // folder.
    EXPECT_FALSE(CInstanceLock().Acquire(dir / "no/such/folder/game.lock"));
}

}  // namespace
