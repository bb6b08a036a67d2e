/*
 * Checks the path of a log line from the statement that builds it to the place where it lands. A
 * log statement collects text in a stream and hands it to the installed manager; a router passes
 * it to the sink registered last for the channel, or else to the default sink. Managers and sinks
 * share one interface, so a recorder can stand in for either. The installed manager, the default
 * sink, the sink table and the call stack writer are global, so the fixture clears them around
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/File.h"
#include "system/CallStack.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Stands for a manager that fails, to show that the exception stays inside the log statement.
class CThrowingManager : public CLogManager {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {
        throw std::runtime_error("sink failed");
    }
};

// A file whose every write fails the way a full disc makes a disc file fail.
class CFailingFile : public CFile {
public:
    CFailingFile() : CFile(KIND_TEXT, true, "failing") {}
    uint8_t ReadChar() override { return 0xFF; }
    bool ReadAll(CBlob&) override { return false; }
    bool Read(void*, int32_t) override { return false; }
    bool ReadAllWide(CBlob&) override { return false; }
    void WriteString(const std::string& text) override {
        // Counted before the throw, so a test can see that a write was tried although nothing was
        // stored.
        ++writes;
        throw CFileException(1, "discfile", "Error while writing string: " + text);
    }
    void WriteLong(int32_t) override { throw CFileException(1, "discfile", "Error while writing long"); }
    void WriteByte(uint8_t) override { throw CFileException(1, "discfile", "Error while writing byte"); }
    void WriteData(const void*, int32_t) override { throw CFileException(1, "discfile", "Error while writing data"); }
    bool IsGood() override { return false; }
    int32_t GetSize() override { return 0; }
    int writes = 0;
};

// Global because the walker is installed as a plain function pointer and can carry no state of its
// own. The fixture empties it between tests.
std::vector<SStackContext> g_walkerContexts;
void FakeWalker(const SStackContext& context, std::string& out) {
    g_walkerContexts.push_back(context);
    out += "FAKE DUMP\n";
}

void FailingWalker(const SStackContext&, std::string& out) {
    // Adds text before it throws, so a test can see that the part already written is kept.
    out += "partial\n";
    throw std::runtime_error("walk failed");
}

// Each test starts and ends with logging switched off: no manager, no sink
// table, no default sink, no walker.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // TearDown runs this before the fixture's members are destroyed. The sink table holds plain
    // pointers to the file sinks, and the default sink writes to the debug stream, so both have to
    // be gone before those members are.
    static void Reset() {
        SetLogManager(new CLogRouter);  // its destruction drops any sink table
        SetLogManager(nullptr);
        SetDefaultLogSink(nullptr);
        SetCallStackWriter(nullptr);
        g_walkerContexts.clear();
    }

    // The start-up's routing over a few files in the temporary folder, with
    // the debug output captured.
    void InstallRouting() {
        // The manager and the default sink are owned by the globals they are set into, while
        // registered sinks stay owned by the fixture. The time sink is left unregistered on
        // purpose of the routing tests: timing lines go to the default sink. Call this only with
        // no router installed, since replacing one would drop the table that was just filled.
        router = new CLogRouter;
        game = std::make_unique<CLogFileSink>(dir / "logs/game.log");
        time = std::make_unique<CLogFileSink>(dir / "logs/time.log");
        system = std::make_unique<CLogFileSink>(dir / "logs/system.log");
        SetDefaultLogSink(new CDebugOutputSink(debug));
        RegisterLogSink(LOG_KERNEL_RELEASE, system.get());
        RegisterLogSink(LOG_GAME, game.get());
        SetLogManager(router);
    }

    TempDir dir;
    std::ostringstream debug;
    CLogRouter* router = nullptr;
    std::unique_ptr<CLogFileSink> game, time, system;
};

TEST_F(LogTest, EveryChannelHasItsName) {
    const struct {
        uint32_t id;
        const char* name;
    } cases[] = {
        {0, "Kernel Debug"},          {1, "Kernel Coarse"},       {2, "Kernel Fine"},
        {3, "Kernel Release"},        {4, "Metaserver"},          {5, "Random"},
        {0x101, "System Debug"},      {0x102, "System Coarse"},   {0x104, "Clock Debug"},
        {0x105, "Clock Coarse"},      {0x106, "Clock Fine"},      {0x107, "System Interface"},
        {0x301, "Messaging debug"},   {0x302, "Application debug"}, {0x1000, "Ostrevaine Error"},
        {0xF00D, "Text warnings"},    {0x10000, "Setup"},         {0x10001, "AI"},
        {0x10002, "Game"},            {0x10003, "Error"},         {0x10004, "Memory"},
        {0x10005, "Timing"},
    };
    for (const auto& c : cases) {
        const CLogChannel* record = FindLogChannel(c.id);
        ASSERT_NE(record, nullptr) << c.id;
        EXPECT_EQ(record->id, c.id);
        EXPECT_EQ(record->name, c.name);
    }
    // Ids that share a bucket with a named channel are still unnamed.
    for (uint32_t id : {77u, 3u + 511u, 0x10002u + 511u, 0x103u, 6u}) EXPECT_EQ(FindLogChannel(id), nullptr) << id;
}

TEST_F(LogTest, ALaterRegistrationOfAnIdIsFoundFirst) {
    // Static because the registry keeps the records themselves, as the address checks show, and
    // Reset does not take them out. The neighbour's id is 511 higher, so it shares the bucket and
    // must still be found after the second registration.
    static CLogChannel first, second, neighbour;
    const uint32_t id = 0xABC00;
    RegisterLogChannel(first, id, "First");
    RegisterLogChannel(neighbour, id + 511, "Neighbour");
    EXPECT_EQ(FindLogChannel(id), &first);
    RegisterLogChannel(second, id, "Second");
    EXPECT_EQ(FindLogChannel(id), &second);
    EXPECT_EQ(second.id, id);
    EXPECT_EQ(FindLogChannel(id + 511)->name, "Neighbour");
}

TEST_F(LogTest, LineFormat) {
    const struct {
        uint32_t channel;
        const char* file;
        int32_t line;
        const char* text;
        const char* expected;
    } cases[] = {
        {LOG_GAME, "folder\\game", 12, "x\n", "Game[game:12]: x\n"},
        {LOG_KERNEL_RELEASE, "main", 0, "Init", "Kernel Release[main:0]: Init"},
        {LOG_SETUP, "a\\b\\c", 7, "", "Setup[c:7]: "},
        {LOG_SETUP, "dir\\", 3, "t", "Setup[:3]: t"},
        {LOG_SETUP, "a/b", -4, "t", "Setup[a/b:-4]: t"},
        {LOG_TEXT_WARNINGS, "text", 2147483647, "w", "Text warnings[text:2147483647]: w"},
        {77, "x\\file", 9, "hello", "UNKNOWN CATEGORY: 77  [file:9]: hello"},
        {4294967295u, "f", 1, "t", "UNKNOWN CATEGORY: 4294967295  [f:1]: t"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLogLine(c.channel, c.file, c.line, c.text), c.expected);
}

TEST_F(LogTest, ARoutedLineLandsInItsFileWithCrLfAndNotOnTheDebugOutput) {
    InstallRouting();
    LogLine(LOG_GAME, "folder\\game", 12) << "x\n";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "Game[game:12]: x\r\n");  // flushed at once
    EXPECT_EQ(debug.str(), "");
    EXPECT_EQ(dir.ReadFile("logs/system.log"), "");
}

// The debug output adds its line end even when the text already has one, so the first line is
// followed by an empty one. The file sinks add none.
TEST_F(LogTest, AnUnroutedChannelGoesToTheDebugOutputWithALineEndAdded) {
    InstallRouting();
    LogLine(LOG_TIMING, "main", 7) << "took " << 2 << " seconds\n";
    LogLine(LOG_ERROR, "main", 8) << "no newline";
    EXPECT_EQ(debug.str(), "Timing[main:7]: took 2 seconds\n\nError[main:8]: no newline\n");
    EXPECT_EQ(dir.ReadFile("logs/time.log"), "");
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "");
}

TEST_F(LogTest, AnUnregisteredChannelIsShownByNumber) {
    InstallRouting();
    LogLine(77, "folder\\file", 9) << "hello";
    EXPECT_EQ(debug.str(), "UNKNOWN CATEGORY: 77  [file:9]: hello\n");
}

TEST_F(LogTest, LinesKeepTheirOrderAcrossFiles) {
    InstallRouting();
    LogLine(LOG_GAME, "game", 1) << "one\n";
    LogLine(LOG_KERNEL_RELEASE, "main", 2) << "two\n";
    LogLine(LOG_GAME, "game", 3) << "three\n";
    // A text of two lines gets one prefix, and each line feed in it becomes a CR LF pair.
    LogLine(LOG_GAME, "game", 4) << "a\nb\n";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "Game[game:1]: one\r\nGame[game:3]: three\r\nGame[game:4]: a\r\nb\r\n");
    EXPECT_EQ(dir.ReadFile("logs/system.log"), "Kernel Release[main:2]: two\r\n");
}

TEST_F(LogTest, StreamInsertionsFormatNumbersInTheCLocale) {
    auto* recorder = new CLogRecorder;
    SetLogManager(recorder);
    // Floating-point values get six significant digits, the stream default, so 1234567.0 comes out
    // as 1.23457e+06. The recorder sees the bare text, without the channel prefix, which the sinks
    // add.
    LogLine(LOG_GAME, "game", 1) << "i=" << -42 << " u=" << 4000000000u << " c=" << 'z' << " d=" << 1.5
                                 << " f=" << 0.1f << " big=" << 1234567.0 << "\n";
    ASSERT_EQ(recorder->Lines().size(), 1u);
    EXPECT_EQ(recorder->Lines()[0].text, "i=-42 u=4000000000 c=z d=1.5 f=0.1 big=1.23457e+06\n");
    EXPECT_EQ(recorder->Lines()[0].channel, LOG_GAME);
    EXPECT_EQ(recorder->Lines()[0].file, "game");
    EXPECT_EQ(recorder->Lines()[0].line, 1);
}

TEST_F(LogTest, EmitHandsOverTheTextAndEmptiesTheStream) {
    CLogRecorder recorder;
    CLogStream stream(&recorder, "src", 5, LOG_SETUP);
    stream << "first";
    stream.Emit();
    stream << "second";
    stream.Emit();
    ASSERT_EQ(recorder.Lines().size(), 2u);
    EXPECT_EQ(recorder.Lines()[0].text, "first");
    EXPECT_EQ(recorder.Lines()[1].text, "second");
    EXPECT_EQ(recorder.Lines()[1].file, "src");
}

// With no manager set, a null manager that discards lines takes its place, so log statements need
// no check. The default sink receives nothing until a router is there to use it, and it outlives
// that router.
TEST_F(LogTest, LinesBeforeAndAfterTheRouterAreLostWithoutError) {
    ASSERT_NE(dynamic_cast<CNullLogManager*>(GetLogManager()), nullptr);
    std::ostringstream early;
    SetDefaultLogSink(new CDebugOutputSink(early));
    EXPECT_NO_THROW(LogLine(LOG_TIMING, "main", 1) << "before\n");
    EXPECT_EQ(early.str(), "");

    SetLogManager(new CLogRouter);
    LogLine(LOG_TIMING, "main", 2) << "during";
    SetLogManager(nullptr);
    EXPECT_NE(dynamic_cast<CNullLogManager*>(GetLogManager()), nullptr);
    EXPECT_NO_THROW(LogLine(LOG_TIMING, "main", 3) << "after");
    EXPECT_EQ(early.str(), "Timing[main:2]: during\n");
}

// Setting the installed object again keeps it; replacing it deletes it; the
// last one goes with null.
void ExpectDeletesOnlyAReplacedObject(void (*set)(CLogManager*), CLogManager* (*get)()) {
    // The recorders set these flags when they are destroyed. Setting the first one twice must not
    // delete it, or the global would be left pointing at a dead object.
    bool firstGone = false, secondGone = false;
    auto* first = new CLogRecorder(&firstGone);
    set(first);
    set(first);
    EXPECT_FALSE(firstGone);
    EXPECT_EQ(get(), first);
    set(new CLogRecorder(&secondGone));
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    set(nullptr);
    EXPECT_TRUE(secondGone);
}

TEST_F(LogTest, SetLogManagerDeletesOnlyAReplacedManager) {
    ExpectDeletesOnlyAReplacedObject(&SetLogManager, &GetLogManager);
}

TEST_F(LogTest, SetDefaultLogSinkDeletesOnlyAReplacedSink) {
    ExpectDeletesOnlyAReplacedObject(&SetDefaultLogSink, &GetDefaultLogSink);
}

TEST_F(LogTest, RouterPicksTheLastSinkOfTheChannelElseTheDefault) {
    CLogRecorder firstSink, secondSink, bucketNeighbour;
    auto* fallback = new CLogRecorder;
    SetDefaultLogSink(fallback);
    // Declared after the local sinks, so it is destroyed before them and takes the table with
    // their addresses along.
    CLogRouter router;

    router.Write(LOG_GAME, "g", 1, "no table yet");
    RegisterLogSink(LOG_GAME, &firstSink);
    RegisterLogSink(LOG_GAME, &secondSink);
    RegisterLogSink(3, &bucketNeighbour);
    router.Write(LOG_GAME, "g", 2, "game");
    // Id 514 falls into the bucket of id 3 but has no sink of its own. The full id has to be
    // compared, or the line would reach the wrong sink instead of the default one.
    router.Write(3 + 511, "g", 3, "same bucket as 3");
    router.Write(3, "g", 4, "kernel");

    EXPECT_TRUE(firstSink.Lines().empty());
    ASSERT_EQ(secondSink.Lines().size(), 1u);
    EXPECT_EQ(secondSink.Lines()[0].text, "game");
    ASSERT_EQ(bucketNeighbour.Lines().size(), 1u);
    EXPECT_EQ(bucketNeighbour.Lines()[0].text, "kernel");
    ASSERT_EQ(fallback->Lines().size(), 2u);
    EXPECT_EQ(fallback->Lines()[0].text, "no table yet");
    EXPECT_EQ(fallback->Lines()[1].channel, 3u + 511u);
}

// The sink table belongs to the router's lifetime: a new router starts without the old routes,
// while the default sink stays.
TEST_F(LogTest, RemovingTheRouterDropsItsSinkTable) {
    CLogRecorder oldSink;
    auto* fallback = new CLogRecorder;
    SetDefaultLogSink(fallback);
    SetLogManager(new CLogRouter);
    RegisterLogSink(LOG_GAME, &oldSink);
    SetLogManager(nullptr);

    SetLogManager(new CLogRouter);
    LogLine(LOG_GAME, "g", 1) << "x";
    EXPECT_TRUE(oldSink.Lines().empty());
    EXPECT_EQ(fallback->Lines().size(), 1u);
}

TEST_F(LogTest, ARouterWithoutADefaultSinkDropsUnroutedLines) {
    SetLogManager(new CLogRouter);
    EXPECT_NO_THROW(LogLine(LOG_TIMING, "main", 1) << "nowhere to go");
}

TEST_F(LogTest, CallStackTextOnAFileChannelWritesADumpInsteadOfALine) {
    InstallRouting();
    LogLine(LOG_GAME, "game", 1) << "CALL_STACK";
    // No walker installed: each request looks for it again.
    LogLine(LOG_GAME, "game", 2) << "CALL_STACK";
    // Installed only after two failed requests, to show that a missing walker is not remembered.
    // The third request reaches it, and it gets non-zero frame and instruction pointers.
    SetCallStackWriter(&FakeWalker);
    LogLine(LOG_GAME, "game", 3) << "CALL_STACK";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "StackWalk not initialized.\r\nStackWalk not initialized.\r\nFAKE DUMP\r\n");
    ASSERT_EQ(g_walkerContexts.size(), 1u);
    EXPECT_NE(g_walkerContexts[0].framePointer, 0u);
    EXPECT_NE(g_walkerContexts[0].instructionPointer, 0u);
    EXPECT_EQ(debug.str(), "");
}

// The dump text is written even though the walk threw, with its line end converted and no prefix,
// and the next line is logged as usual.
TEST_F(LogTest, AFailingWalkLeavesWhatItWroteAndNeverThrows) {
    InstallRouting();
    SetCallStackWriter(&FailingWalker);
    EXPECT_NO_THROW(game->Write(LOG_GAME, "game", 1, "CALL_STACK"));
    LogLine(LOG_GAME, "game", 2) << "next\n";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "partial\r\nGame[game:2]: next\r\n");
}

// Three near misses stay ordinary lines: a trailing line feed, lower case, and a channel that goes
// to the debug output, which makes no dumps.
TEST_F(LogTest, OnlyTheExactCallStackTextOnAFileChannelMakesADump) {
    InstallRouting();
    SetCallStackWriter(&FakeWalker);
    LogLine(LOG_GAME, "game", 1) << "CALL_STACK\n";
    LogLine(LOG_GAME, "game", 2) << "call_stack";
    LogLine(LOG_TIMING, "main", 3) << "CALL_STACK";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "Game[game:1]: CALL_STACK\r\nGame[game:2]: call_stack");
    EXPECT_EQ(debug.str(), "Timing[main:3]: CALL_STACK\n");
    EXPECT_TRUE(g_walkerContexts.empty());
}

TEST_F(LogTest, AFailedFileWriteDropsTheLineAndNeverThrows) {
    auto failing = std::make_unique<CFailingFile>();
    // The sink takes ownership of the file, so this plain pointer is kept for reading the counter
    // and is valid as long as the sink lives.
    CFailingFile* file = failing.get();
    CLogFileSink broken(std::move(failing));
    InstallRouting();
    RegisterLogSink(LOG_SETUP, &broken);

    EXPECT_NO_THROW(LogLine(LOG_SETUP, "setup", 1) << "lost\n");
    EXPECT_NO_THROW(broken.Write(LOG_SETUP, "setup", 2, "lost too\n"));
    EXPECT_NO_THROW(LogLine(LOG_SETUP, "setup", 3) << "CALL_STACK");
    // One try for each of the three lines, the dump request included: an earlier failure does not
    // stop the sink from trying again.
    EXPECT_EQ(file->writes, 3);
    // Logging goes on elsewhere.
    LogLine(LOG_GAME, "game", 4) << "kept\n";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "Game[game:4]: kept\r\n");
    // The local sink is destroyed at the end of the body, before TearDown, so the router and its
    // table have to go first.
    SetLogManager(nullptr);
}

TEST_F(LogTest, AFullDiscDropsLinesWithoutThrowing) {
    // This Linux device accepts being opened but fails each write as a full disc would. Systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    CLogFileSink full("/dev/full");
    CLogRecorder after;
    SetLogManager(new CLogRouter);
    RegisterLogSink(LOG_SETUP, &full);
    RegisterLogSink(LOG_GAME, &after);
    // Larger than any stream buffer, so the write itself fails, not only the flush.
    EXPECT_NO_THROW(LogLine(LOG_SETUP, "setup", 1) << std::string(1 << 16, 'x') << "\n");
    EXPECT_NO_THROW(LogLine(LOG_SETUP, "setup", 2) << "short\n");
    LogLine(LOG_GAME, "game", 3) << "next";
    EXPECT_EQ(after.Lines().size(), 1u);
    SetLogManager(nullptr);
}

TEST_F(LogTest, AThrowingManagerDoesNotEscapeTheLogStatement) {
    SetLogManager(new CThrowingManager);
    EXPECT_NO_THROW(LogLine(LOG_GAME, "game", 1) << "x");
    // The same statement in separate steps: the text reaches the manager when the stream is
    // closed, so that is where the exception has to be held back.
    CLogStream* stream = OpenLogStream("game", 2, LOG_GAME);
    *stream << "y";
    EXPECT_NO_THROW(CloseLogStream(stream));
}

TEST_F(LogTest, AnUnnamedChannelRoutedToAFileIsWrittenByNumber) {
    InstallRouting();
    RegisterLogSink(77, game.get());
    LogLine(77, "dir\\f", 5) << "odd\n";
    EXPECT_EQ(dir.ReadFile("logs/game.log"), "UNKNOWN CATEGORY: 77  [f:5]: odd\r\n");
}

TEST_F(LogTest, TheDebugOutputSinkWritesToStandardErrorByDefault) {
    testing::internal::CaptureStderr();
    // Built without a stream, unlike the fixture's sink, and written to directly, so neither a
    // manager nor a route is needed.
    CDebugOutputSink sink;
    sink.Write(LOG_MEMORY, "main", 11, "text.csv takes 3KB memory.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory[main:11]: text.csv takes 3KB memory.\n");
}

TEST_F(LogTest, AFileSinkClosesItsFileWhenDeleted) {
    {
        CLogFileSink sink(dir / "logs/one.log");
        sink.Write(LOG_GAME, "g", 1, "a\n");
    }
    // Reopening for writing empties the file, as every start does.
    CLogFileSink again(dir / "logs/one.log");
    EXPECT_EQ(dir.ReadFile("logs/one.log"), "");
}

TEST_F(LogTest, AFileThatCannotBeCreatedRaisesAFileError) {
    // A regular file sits where the path needs a folder, so the log file cannot be created. The
    // constructor reports this by throwing, unlike later write errors, which are swallowed.
    dir.WriteFile("blocker", "a file, not a folder");
    EXPECT_THROW(CLogFileSink(dir / "blocker/x.log"), CFileException);
}

}  // namespace
