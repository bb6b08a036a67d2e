#include <dlfcn.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/LinuxCallStack.h"
#include "support/TempDir.h"
#include "system/CallStack.h"
#include "system/Log.h"
#include "system/LogRouter.h"

// A file-local function (no exported symbol of its own) that dumps from its
// own frame; the capture is inlined into it.
static constexpr unsigned long kDumpHereFirstLine = __LINE__ + 1;
[[gnu::noinline]] static std::string DumpHere() {
    std::string out;
    WriteLinuxCallStack(CaptureStackContext(), out);
    asm volatile("" ::: "memory");  // keeps this a frame of its own, not a tail call
    return out;
}
static constexpr unsigned long kDumpHereLastLine = __LINE__ - 1;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The frame lines of a dump: everything between the time line and the closing
// empty lines.
std::vector<std::string> Frames(const std::string& dump) {
    std::vector<std::string> lines = SplitLines(dump);
    std::vector<std::string> frames;
    for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) frames.push_back(lines[i]);
    return frames;
}

const std::regex kTimeLine(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)");
// A source file and line, or a module file and the address in it.
const std::regex kFrameLine(
    R"(.+\((\d+|0x[0-9a-f]+)\) [+-]\d+ bytes \(.*\)|\(-nosymbols- PC == 0\)|\(-nomodule- PC == 0x[0-9a-f]+\))");

void ExpectWellFormed(const std::string& dump) {
    std::vector<std::string> lines = SplitLines(dump);
    ASSERT_GE(lines.size(), 3u) << dump;
    EXPECT_TRUE(std::regex_match(lines[0], kTimeLine)) << lines[0];
    std::vector<std::string> frames = Frames(dump);
    EXPECT_GE(frames.size(), 3u) << dump;
    for (const auto& frame : frames) EXPECT_TRUE(std::regex_match(frame, kFrameLine)) << frame;
    // Every frame line ends with a line feed, then two more close the dump.
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump.substr(dump.size() - 3), "\n\n\n");
    EXPECT_EQ(lines.size(), 1 + frames.size() + 2) << dump;
}

[[gnu::noinline]] std::string DumpFrom(const SStackContext& context) {
    std::string out;
    WriteLinuxCallStack(context, out);
    asm volatile("" ::: "memory");  // keeps this a frame of its own, not a tail call
    return out;
}

struct SDumps {
    std::string whole, fromInner, fromOuter;
};

[[gnu::noinline]] void Inner(const SStackContext& outer, SDumps& dumps) {
    dumps.whole = DumpFrom(SStackContext{});
    dumps.fromInner = DumpFrom(CaptureStackContext());
    dumps.fromOuter = DumpFrom(outer);
    asm volatile("" ::: "memory");
}

[[gnu::noinline]] SDumps Outer() {
    SDumps dumps;
    Inner(CaptureStackContext(), dumps);
    asm volatile("" ::: "memory");
    return dumps;
}

TEST(CallStackTest, ADumpHasTheTimeOneLinePerFrameAndClosingEmptyLines) {
    std::string dump;
    WriteLinuxCallStack(CaptureStackContext(), dump);
    ExpectWellFormed(dump);
}

TEST(CallStackTest, ResolvesModulesAndFunctionNames) {
    std::string dump = DumpFrom(SStackContext{});
    // The program's own frames name the program file and their functions, the
    // C library's exported start routine has its name too.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(dump.find("\n" + program + "(0x"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" bytes ((anonymous namespace)::DumpFrom)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" bytes (WriteLinuxCallStack)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("libc.so"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" bytes (__libc_start_main)\n"), std::string::npos) << dump;
}

// Whether the program carries debug information for the code at an address:
// asked of the debug information directly, not through the walker.
bool HasDebugInformationAt(const void* code) {
    Dl_info info{};
    link_map* module = nullptr;
    if (dladdr1(code, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || !module) return false;
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool found = false;
    if (Dwarf* dwarf = dwarf_begin(fd, DWARF_C_READ)) {
        Dwarf_Die unit;
        found = dwarf_addrdie(dwarf, reinterpret_cast<uintptr_t>(code) - module->l_addr, &unit) != nullptr;
        dwarf_end(dwarf);
    }
    close(fd);
    return found;
}

struct SFrameLine {
    std::string place;  // source file or module file
    std::string at;     // line number or address in the module file
    long bytes = 0;
    std::string function;
};

SFrameLine ParseFrame(const std::string& line) {
    static const std::regex form(R"((.+)\((\d+|0x[0-9a-f]+)\) ([+-]\d+) bytes \((.*)\))");
    std::smatch match;
    if (!std::regex_match(line, match, form)) return {};
    return {match[1], match[2], std::stol(match[3]), match[4]};
}

TEST(CallStackTest, FramesNameTheirSourceFileAndLine) {
    const std::string dump = DumpHere(); const unsigned long callLine = __LINE__;
    ExpectWellFormed(dump);
    const std::vector<std::string> frames = Frames(dump);
    ASSERT_GE(frames.size(), 2u) << dump;
    const SFrameLine here = ParseFrame(frames[0]), caller = ParseFrame(frames[1]);
    // A static function is named by its own symbol, not a nearby exported one.
    EXPECT_EQ(here.function, "DumpHere") << dump;
    EXPECT_EQ(caller.function, "(anonymous namespace)::CallStackTest_FramesNameTheirSourceFileAndLine_Test::TestBody")
        << dump;
    if (!HasDebugInformationAt(reinterpret_cast<const void*>(&DumpHere))) {
        // A build without debug information shows the module form.
        const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_EQ(here.place, program) << dump;
        EXPECT_TRUE(here.at.starts_with("0x")) << dump;
        return;
    }
    // The capture inlined into DumpHere is shown at DumpHere's own line, and
    // the caller at the line of the call (a return address belongs to the call
    // before it).
    for (const SFrameLine* frame : {&here, &caller}) {
        EXPECT_TRUE(frame->place.starts_with("/")) << dump;
        EXPECT_TRUE(frame->place.ends_with("/tests/platform/CallStackTest.cpp")) << dump;
        EXPECT_EQ(frame->place.find("/../"), std::string::npos) << dump;
        EXPECT_GE(frame->bytes, 1) << dump;
        EXPECT_LT(frame->bytes, 256) << dump;
    }
    ASSERT_FALSE(here.at.empty() || here.at.starts_with("0x")) << dump;
    EXPECT_GE(std::stoul(here.at), kDumpHereFirstLine) << dump;
    EXPECT_LE(std::stoul(here.at), kDumpHereLastLine) << dump;
    EXPECT_EQ(caller.at, std::to_string(callLine)) << dump;
}

TEST(CallStackTest, TheDumpStartsAtTheCapturingFrame) {
    SDumps dumps = Outer();
    std::vector<std::string> whole = Frames(dumps.whole);
    std::vector<std::string> inner = Frames(dumps.fromInner);
    std::vector<std::string> outer = Frames(dumps.fromOuter);
    ASSERT_GE(outer.size(), 3u) << dumps.fromOuter;
    // From Inner: Inner's own frame, then Outer's and its callers'; the walker's
    // frames and DumpFrom's are left out.
    EXPECT_EQ(inner.size(), outer.size() + 1) << dumps.fromInner << dumps.fromOuter;
    EXPECT_GE(whole.size(), inner.size() + 2) << dumps.whole;
    EXPECT_TRUE(inner[0].ends_with(" bytes ((anonymous namespace)::Inner)")) << dumps.fromInner;
    EXPECT_TRUE(inner[1].ends_with(" bytes ((anonymous namespace)::Outer)")) << dumps.fromInner;
    EXPECT_TRUE(outer[0].ends_with(" bytes ((anonymous namespace)::Outer)")) << dumps.fromOuter;
    // Above the capturing frames both dumps show the same callers.
    ASSERT_GE(inner.size(), 3u);
    std::vector<std::string> innerCallers(inner.begin() + 2, inner.end());
    std::vector<std::string> outerCallers(outer.begin() + 1, outer.end());
    EXPECT_EQ(innerCallers, outerCallers);
    // And the whole stack ends the same way.
    EXPECT_EQ(std::vector<std::string>(whole.end() - outerCallers.size(), whole.end()), outerCallers);
}

TEST(CallStackTest, BareFunctionNames) {
    const struct {
        const char* demangled;
        const char* bare;
    } cases[] = {
        {"Outer()", "Outer"},
        {"ns::Klass::Method(int, char const*) const", "ns::Klass::Method"},
        {"(anonymous namespace)::Helper(std::string&)", "(anonymous namespace)::Helper"},
        {"Klass::operator()(int)", "Klass::operator()"},
        {"Run()::{lambda(int)#1}::operator()(int) const", "Run()::{lambda(int)#1}::operator()"},
        {"f(void (*)(int))", "f"},
        {"f(int) [clone .cold]", "f"},
        {"plain_c_function", "plain_c_function"},
        {"", ""},
        {"(odd", "(odd"},
    };
    for (const auto& c : cases) EXPECT_EQ(BareFunctionName(c.demangled), c.bare) << c.demangled;
}

TEST(CallStackTest, DumpsFromManyThreadsAreEachWholeAndCounted) {
    const uint64_t before = GetLinuxCallStackDumpCount();
    constexpr int kThreads = 4, kDumps = 25;
    std::vector<std::vector<std::string>> dumps(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&dumps, t] {
            for (int i = 0; i < kDumps; ++i) dumps[t].push_back(DumpFrom(CaptureStackContext()));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(GetLinuxCallStackDumpCount() - before, uint64_t(kThreads * kDumps));
    for (const auto& list : dumps)
        for (const auto& dump : list) ExpectWellFormed(dump);
}

TEST(CallStackTest, TheEngineDumpsThroughTheInstalledWalker) {
    SetCallStackWriter(nullptr);
    std::string missing;
    WriteCallStack(CaptureStackContext(), missing);
    EXPECT_EQ(missing, "StackWalk not initialized.\n");

    InstallLinuxCallStack();
    std::string dump;
    WriteCallStack(CaptureStackContext(), dump);
    SetCallStackWriter(nullptr);
    ExpectWellFormed(dump);
}

TEST(CallStackTest, ACallStackLineWritesTheDumpIntoTheLogFileWithCrLf) {
    TempDir dir;
    InstallLinuxCallStack();
    auto* router = new CLogRouter;
    CLogFileSink sink(dir / "logs/game.log");
    RegisterLogSink(LOG_GAME, &sink);
    SetLogManager(router);
    LogLine(LOG_GAME, "game", 1) << "before\n";
    LogLine(LOG_GAME, "game", 2) << "CALL_STACK";
    LogLine(LOG_GAME, "game", 3) << "after\n";
    SetLogManager(nullptr);
    SetCallStackWriter(nullptr);

    std::string bytes = dir.ReadFile("logs/game.log");
    const std::string first = "Game[game:1]: before\r\n", last = "Game[game:3]: after\r\n";
    ASSERT_EQ(bytes.compare(0, first.size(), first), 0) << bytes;
    ASSERT_GE(bytes.size(), first.size() + last.size());
    ASSERT_EQ(bytes.substr(bytes.size() - last.size()), last) << bytes;
    std::string dump = bytes.substr(first.size(), bytes.size() - first.size() - last.size());
    EXPECT_EQ(dump.find("Game["), std::string::npos) << dump;
    // Every line feed of the dump reached the disc as CR LF.
    std::string plain;
    for (size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] == '\r') {
            ASSERT_LT(i + 1, dump.size());
            ASSERT_EQ(dump[i + 1], '\n') << dump;
            continue;
        }
        ASSERT_TRUE(dump[i] != '\n' || (i > 0 && dump[i - 1] == '\r')) << dump;
        plain += dump[i];
    }
    ExpectWellFormed(plain);
    // The dump starts in the sink that was asked for it.
    std::vector<std::string> frames = Frames(plain);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0].ends_with(" bytes (CLogFileSink::Write)")) << plain;
}

}  // namespace
