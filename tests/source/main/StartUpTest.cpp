/*
 * Drives the program's start and end and checks the log files, the routing of log channels, the
 * settings save and the token dictionary. CStartUp is called in the program's order: the system
 * first, then the logging, then the data language, with TearDown or the destructor undoing them.
 * The last tests of the group run the whole program through the fixture instead and look at its
 * exit code. The results are read from the files in the temporary folder, from the debug stream
 * and from the descriptors the process holds open.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "main/StartUp.h"
#include "platform/LinuxSystem.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/CallStack.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "system/System.h"

namespace {

// The order matters: the first test compares entry i with the program's own name number i.
const char* const kFiles[] = {"game.log",   "ai.log",   "setup.log",   "error.log", "system.log",      "memory.log",
                              "time.log",   "message.log", "text.log", "random.log", "system_error.log"};

// Files of this process that are open in the folder.
std::vector<std::string> OpenFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> open;
    // The links under /proc/self/fd show resolved paths, so the folder has to be resolved as well
    // or a symlink on the way would hide every match. The closing slash keeps a neighbour such as
    // "logs2" from matching "logs".
    std::string prefix = std::filesystem::canonical(folder).string() + "/";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(entry.path(), ec);
        // A link that cannot be read is skipped instead of throwing, since a descriptor can close
        // while the folder is being listed. Pipes and sockets have targets that do not begin with
        // the folder's path.
        if (!ec && target.string().rfind(prefix, 0) == 0) open.push_back(target.string());
    }
    return open;
}

// Reports on its way down, as a system may.
class CReportingSystem : public CLinuxSystem {
public:
    // The line can reach system.log only if logging outlives the system, which is how the teardown
    // test observes the order.
    ~CReportingSystem() override { LogLine(LOG_KERNEL_RELEASE, "test", 1) << "system down\n"; }
};


class StartUpTest : public CProgramFixture {};

TEST_F(StartUpTest, CreatesTheElevenLogFilesInOrderAndEmpty) {
    // Fatal, because the loop below uses this count to index kFiles.
    ASSERT_EQ(CStartUp::LOG_FILE_COUNT, 11);
    for (int i = 0; i < CStartUp::LOG_FILE_COUNT; ++i)
        EXPECT_EQ(CStartUp::kLogFileNames[i], std::string("logs\\") + kFiles[i]);

    // Old content is planted so that an empty file afterwards proves the log was truncated and not
    // merely left alone.
    dir.WriteFile("logs/game.log", "left over from the last run\n");
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartLogging();
    for (const char* name : kFiles) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "logs" / name)) << name;
        EXPECT_EQ(dir.ReadFile(std::string("logs/") + name), "") << name;
    }
    EXPECT_EQ(OpenFilesIn(dir.Path() / "logs").size(), 11u);
}

TEST_F(StartUpTest, RoutesFourChannelsToFilesAndEveryOtherToTheDebugOutput) {
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartLogging(&debug);

    // Four of these have a file: 3 goes to system.log, 0x1000 to system_error.log, 0x10000 to
    // setup.log and 0x10002 to game.log. The other 19 appear in the debug text in this same order,
    // and 77 stands for a channel without a name.
    const uint32_t channels[] = {0,      1,      2,      3,      4,      5,       0x101,   0x102,
                                 0x104,  0x105,  0x106,  0x107,  0x301,  0x302,   0x1000,  0xF00D,
                                 0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 77};
    for (uint32_t channel : channels) LogLine(channel, "dir\\src", 10) << "c" << channel << "\n";

    // The files are read while still open, so a line must have reached the disk when LogLine is
    // done. The file turns the line end into CR LF, prints the channel in decimal as the test
    // wrote it, and shows "dir\src" as "src".
    EXPECT_EQ(dir.ReadFile("logs/system.log"), "Kernel Release[src:10]: c3\r\n");
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "Game[src:10]: c65538\r\n");
    EXPECT_EQ(dir.ReadFile("logs/system_error.log"), "Ostrevaine Error[src:10]: c4096\r\n");
    EXPECT_EQ(dir.ReadFile("logs/setup.log"), "Setup[src:10]: c65536\r\n");
    for (const char* name : {"ai.log", "error.log", "memory.log", "time.log", "message.log", "text.log", "random.log"})
        EXPECT_EQ(dir.ReadFile(std::string("logs/") + name), "") << name;

    EXPECT_EQ(debug.str(),
              "Kernel Debug[src:10]: c0\n\n"
              "Kernel Coarse[src:10]: c1\n\n"
              "Kernel Fine[src:10]: c2\n\n"
              "Metaserver[src:10]: c4\n\n"
              "Random[src:10]: c5\n\n"
              "System Debug[src:10]: c257\n\n"
              "System Coarse[src:10]: c258\n\n"
              "Clock Debug[src:10]: c260\n\n"
              "Clock Coarse[src:10]: c261\n\n"
              "Clock Fine[src:10]: c262\n\n"
              "System Interface[src:10]: c263\n\n"
              "Messaging debug[src:10]: c769\n\n"
              "Application debug[src:10]: c770\n\n"
              "Text warnings[src:10]: c61453\n\n"
              "AI[src:10]: c65537\n\n"
              "Error[src:10]: c65539\n\n"
              "Memory[src:10]: c65540\n\n"
              "Timing[src:10]: c65541\n\n"
              "UNKNOWN CATEGORY: 77  [src:10]: c77\n\n");
}

TEST_F(StartUpTest, WithoutADebugOutputTheOtherChannelsAreDropped) {
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartLogging();
    EXPECT_EQ(GetDefaultLogSink(), nullptr);
    for (uint32_t channel : {0u, 0x10003u, 0x10005u, 77u}) LogLine(channel, "dir\\src", 10) << "c" << channel << "\n";
    // A line on a channel with a file shows that logging works, so the empty files below mean that
    // the others were dropped.
    LogLine(LOG_GAME, "dir\\src", 10) << "kept\n";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "Game[src:10]: kept\r\n");
    for (const char* name : {"ai.log", "error.log", "memory.log", "time.log", "system.log", "setup.log"})
        EXPECT_EQ(dir.ReadFile(std::string("logs/") + name), "") << name;
}

TEST_F(StartUpTest, TheSystemClockRunsFromStartUp) {
    CStartUp startUp;
    startUp.StartSystem();
    EXPECT_NE(dynamic_cast<CLinuxSystem*>(GetSystem()), nullptr);
    EXPECT_GE(startUp.GetProgramStartTime(), 0.0f);
    EXPECT_LT(startUp.GetProgramStartTime(), 1.0f);
    // The start time was read from the same clock earlier, so a later reading can be equal but not
    // smaller.
    EXPECT_GE(GetSystem()->GetTime(), double(startUp.GetProgramStartTime()));
}

TEST_F(StartUpTest, AFileChannelCanDumpTheCallStack) {
    CStartUp startUp;
    startUp.StartSystem();
    startUp.StartLogging();
    // This text is a request: the call stack is written to the file in its place. The checks look
    // for a filled stack and for its ending of three CR LF pairs, which are the last 6 characters.
    LogLine(LOG_SETUP, "main", 1) << "CALL_STACK";
    std::string bytes = dir.ReadFile("logs/setup.log");
    EXPECT_EQ(bytes.find("StackWalk not initialized."), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(" bytes ("), std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "\r\n\r\n\r\n");
}

TEST_F(StartUpTest, TeardownShutsTheSystemDownWhileLoggingThenClosesEveryFile) {
    CStartUp startUp;
    startUp.StartSystem(std::make_unique<CReportingSystem>());
    startUp.StartLogging(&debug);
    startUp.ReportMemoryInfo();
    startUp.TearDown();

    // The system went first: its last line still reached system.log.
    EXPECT_EQ(dir.ReadFile("logs/system.log"), "Kernel Release[test:1]: system down\r\n");
    // The stream holds the memory line alone, as the system's last line belongs to a channel with
    // its own file.
    EXPECT_EQ(debug.str(), "Memory[main:5]: Not compiled with _DEBUG. Memory usage info will be limited.\n");
    EXPECT_TRUE(OpenFilesIn(dir.Path() / "logs").empty());
    EXPECT_NE(dynamic_cast<CNullLogManager*>(GetLogManager()), nullptr);
    EXPECT_EQ(GetDefaultLogSink(), nullptr);
    for (int i = 0; i < CStartUp::LOG_FILE_COUNT; ++i)
        EXPECT_EQ(startUp.GetLogSink(CStartUp::ELogFile(i)), nullptr);

    // Later lines are lost quietly; a second teardown does nothing.
    LogLine(LOG_KERNEL_RELEASE, "main", 2) << "too late\n";
    startUp.TearDown();
    EXPECT_EQ(dir.ReadFile("logs/system.log"), "Kernel Release[test:1]: system down\r\n");
}

TEST_F(StartUpTest, LeavingTheScopeTearsDownToo) {
    {
        CStartUp startUp;
        startUp.StartSystem();
        startUp.StartLogging();
    }
    EXPECT_TRUE(OpenFilesIn(dir.Path() / "logs").empty());
    EXPECT_NE(dynamic_cast<CNullLogManager*>(GetLogManager()), nullptr);
}

TEST_F(StartUpTest, ALogFileThatCannotBeCreatedStopsStartUp) {
    // Writing a file below "logs/ai.log" makes ai.log a folder, which cannot be opened as a log.
    // It is the second name in the order, so the failure comes partway through.
    dir.WriteFile("logs/ai.log/blocker", "a folder where a log file belongs");
    CStartUp startUp;
    startUp.StartSystem();
    EXPECT_THROW(startUp.StartLogging(), CFileException);
    // Tearing down after a failed start must also close whatever logs had been opened before the
    // exception.
    startUp.TearDown();
    EXPECT_TRUE(OpenFilesIn(dir.Path() / "logs").empty());
}

// A settings file that cannot be written does not stop the end, but is
// reported with the file's name instead of passing for a good save.
TEST_F(StartUpTest, ASettingsFileThatCannotBeWrittenIsLoggedWithItsName) {
    // The save goes through a temporary file that then replaces the real one, and each case blocks
    // one of these two steps with a folder of that name.
    const struct {
        const char* what;
        const char* blocker;  // a folder where a file must go
    } cases[] = {
        {"the temporary file cannot be made", "settings.txt.tmp"},
        {"the file cannot be replaced", "settings.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile(std::string(c.blocker) + "/blocker", "a folder where the file belongs");
        CStartUp startUp;
        startUp.StartSystem();
        // The capture is set up before the save, so that the error line is caught.
        CLogCapture capture;
        startUp.SaveSettings();
        std::vector<std::string> errors;
        for (const auto& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        ASSERT_EQ(errors.size(), 1u);
        // Only the beginning is compared, because the reason after the colon depends on which step
        // failed.
        EXPECT_EQ(errors[0].rfind("Could not save the settings to settings.txt: ", 0), 0u) << errors[0];
        // Without this the temporary file would still be blocked in the second case, which would
        // then fail at the first step and never reach the replacing.
        std::filesystem::remove_all(dir.Path() / c.blocker);
    }
}

TEST_F(StartUpTest, TheProgramRunsAndEndsWithZero) {
    CopyGameData(dir);
    debugLog = "-";
    EXPECT_EQ(Run(""), 0);
    for (const char* name : kFiles) EXPECT_TRUE(std::filesystem::exists(dir.Path() / "logs" / name)) << name;
    EXPECT_TRUE(OpenFilesIn(dir.Path() / "logs").empty());
    EXPECT_NE(progress.str().find("shut down"), std::string::npos) << progress.str();
    const std::string memoryLine = "Memory[main:5]: Not compiled with _DEBUG. Memory usage info will be limited.\n";
    // The memory line must come first; what the run writes after it is left open.
    EXPECT_EQ(debug.str().substr(0, memoryLine.size()), memoryLine);
}

TEST_F(StartUpTest, TheProgramEndsWithOneWhenTheLogsCannotBeWritten) {
    // A plain file named "logs" makes it impossible to create anything below it. The message names
    // game.log because that is the first log to be opened.
    dir.WriteFile("logs", "a file where the logs folder belongs");
    EXPECT_EQ(Run(""), 1);
    EXPECT_NE(debug.str().find("Could not open file: logs/game.log"), std::string::npos) << debug.str();
}

}  // namespace

#include "data/ObjectId.h"
#include "data/Token.h"

TEST_F(StartUpTest, TheDataLanguageStartsWithPrefixOneAndEndsAfterTheLogs) {
    int32_t addedBeforeTearDown = 0;
    {
        CStartUp startUp;
        startUp.StartSystem();
        startUp.StartLogging();
        startUp.StartDataLanguage();
        EXPECT_TRUE(IsIdsInitialised());
        EXPECT_EQ(GetIdPrefix(), 1);
        EXPECT_EQ(GetKeywordCount(), 1297);
        EXPECT_EQ(GetTokenId("yes"), 435);
        // Asking for the id of an unknown name adds it to the dictionary, so this is a new entry
        // and not a lookup.
        addedBeforeTearDown = GetTokenId("anamefirstmetindata");
        EXPECT_GT(addedBeforeTearDown, 1316);
        startUp.TearDown();
        EXPECT_FALSE(IsIdsInitialised());
    }
    // The dictionary stays: a name the data added keeps its id for a program
    // started again in the process, and a new name takes the next free id.
    const int32_t next = GetNextFreeTokenId();
    EXPECT_EQ(FindTokenId("anamefirstmetindata"), addedBeforeTearDown);
    EXPECT_EQ(GetTokenId("anothername"), next);
}
