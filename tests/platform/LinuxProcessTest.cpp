/*
 * Starts real programs through both constructors of CLinuxProcess, one taking an argument vector
 * and one a command line, and checks exit status, failed starts, termination and destruction.
 * Programs end in their own time, so the tests poll with WaitForEnd before they read the status of
 * one that ends by itself. SplitCommandLine is also tested alone, without starting anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/LinuxProcess.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Polls until the program has ended (at most ten seconds).
bool WaitForEnd(CLinuxProcess& process) {
    for (int i = 0; i < 1000; ++i) {
        if (!process.IsRunning()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(LinuxProcessTest, ArgumentVectorIsPassedAsGiven) {
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"/bin/true"}, 0},
        {{"/bin/false"}, 1},
        {{"/bin/sh", "-c", "exit 3"}, 3},
        {{"sh", "-c", "exit 4"}, 4},  // found on the search path
    };
    for (const auto& c : cases) {
        CLinuxProcess process(c.arguments);
        EXPECT_NE(process.GetProcessId(), 0);
        ASSERT_TRUE(WaitForEnd(process)) << c.arguments[0];
        EXPECT_EQ(process.GetExitStatus(), c.status) << c.arguments[0];
    }
}

TEST(LinuxProcessTest, CommandLineIsSplitNotHandedToAShell) {
    TempDir dir;
    dir.Enter();
    // The quotes group the script; a shell would also have done the redirection.
    CLinuxProcess quoted("/bin/sh -c \"exit 3\"");
    ASSERT_TRUE(WaitForEnd(quoted));
    EXPECT_EQ(quoted.GetExitStatus(), 3);

    // echo receives "hello", ">" and "redirected.txt" as three ordinary arguments and prints them.
    // The relative file name would appear in the entered folder, which is where the last check
    // looks.
    CLinuxProcess echo("/bin/echo hello > redirected.txt");
    ASSERT_TRUE(WaitForEnd(echo));
    EXPECT_EQ(echo.GetExitStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "redirected.txt"));
}

TEST(LinuxProcessTest, SplitCommandLineFollowsQuotesAndEscapes) {
    const struct {
        const char* line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"player.exe", {"player.exe"}},
        {"  movies\\player.exe   intro.bik  -fullscreen ", {"movies\\player.exe", "intro.bik", "-fullscreen"}},
        {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\" x", {"", "x"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"tail\\\\\" x\"", {"tail\\ x"}},
        {"a\\\\b", {"a\\\\b"}},
        {"\"unterminated arg", {"unterminated arg"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(LinuxProcessTest, FailedStartLeavesAProcessThatIsNotRunning) {
    // Three ways to fail: no program at all, a missing path, and a name that the search path does
    // not hold.
    for (const std::string line : {"", "/nonexistent/program", "no-such-program-here"}) {
        CLinuxProcess process(line);
        EXPECT_EQ(process.GetProcessId(), 0) << line;
        EXPECT_FALSE(process.IsRunning()) << line;
        // Must be harmless without a process, and must not make up an exit status.
        process.Terminate();
        EXPECT_FALSE(process.GetExitStatus().has_value()) << line;
    }
}

TEST(LinuxProcessTest, TerminateEndsARunningProgramAndIgnoresAnEndedOne) {
    // The vector type is spelled out because a bare list of two literals could also be read as a
    // pair of pointers that build one std::string.
    CLinuxProcess sleeper(std::vector<std::string>{"/bin/sleep", "30"});
    EXPECT_TRUE(sleeper.IsRunning());
    sleeper.Terminate();
    // There is no polling here: the program has to be known as ended when Terminate returns.
    EXPECT_FALSE(sleeper.IsRunning());
    EXPECT_EQ(sleeper.GetExitStatus(), -1);  // ended by a signal

    CLinuxProcess ended(std::vector<std::string>{"/bin/sh", "-c", "exit 5"});
    ASSERT_TRUE(WaitForEnd(ended));
    // The status 5 already collected has to survive and not turn into the -1 of a signal.
    ended.Terminate();
    EXPECT_EQ(ended.GetExitStatus(), 5);
}

TEST(LinuxProcessTest, DestroyingTheObjectLeavesTheProgramRunning) {
    TempDir dir;
    const std::string marker = dir / "done";
    {
        // After the script, sh takes the next argument as $0, so the marker path needs no quoting
        // inside the script. The file appears after 0.2 seconds, when the inner block has normally
        // destroyed the object already.
        CLinuxProcess writer(std::vector<std::string>{"/bin/sh", "-c", "sleep 0.2; : > \"$0\"", marker});
        EXPECT_TRUE(writer.IsRunning());
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
