// The event fuzz targets' promises hold for their writer-made seeds, their
// committed corpora, every input fuzzing once found failing and a table of
// malformed inputs, on the tiny world the targets start.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CorpusFiles.h"
#include "fuzz/events/EventCommandHarness.h"
#include "support/TempDir.h"

namespace {

using EventFuzzFunction = std::string (*)(const uint8_t*, size_t);
using EventSeedMaker = std::vector<std::pair<std::string, std::string>> (*)();

struct SEventFuzzTarget {
    const char* corpus;
    EventFuzzFunction run;
    EventSeedMaker seeds;
};

const SEventFuzzTarget kEventFuzzTargets[] = {
    {"EventOption", FuzzEventOptionInput, MakeEventOptionSeeds},
    {"DecisionCommand", FuzzDecisionCommandInput, MakeDecisionCommandSeeds},
    {"ActiveMission", FuzzActiveMissionInput, MakeActiveMissionSeeds},
};

std::string RunEventFuzzTarget(EventFuzzFunction run, const std::string& bytes) {
    return run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class EventFuzzWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartEventFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopEventFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* EventFuzzWorldTest::s_dir = nullptr;
bool EventFuzzWorldTest::s_started = false;
std::string EventFuzzWorldTest::s_error;

TEST_F(EventFuzzWorldTest, SeedsCorpusAndRegressionsKeepThePromises) {
    for (const SEventFuzzTarget& target : kEventFuzzTargets) {
        const auto seeds = target.seeds();
        EXPECT_GE(seeds.size(), 4u) << target.corpus;
        for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunEventFuzzTarget(target.run, bytes), "") << name;
        const auto files = ReadCorpusFiles(target.corpus);
        EXPECT_GE(files.size(), 4u) << target.corpus;
        for (const auto& [path, bytes] : files) EXPECT_EQ(RunEventFuzzTarget(target.run, bytes), "") << path;
    }
}

// Inputs another machine or a damaged save could send: ids naming no event
// or another kind of object, provinces off the map either side, blocks where
// values belong and values where blocks belong, keys the readers do not know.
TEST_F(EventFuzzWorldTest, MalformedInputsKeepThePromises) {
    const char* const malformed[] = {
        "event = { id = 9101 type = 41 } option = 7 scope = { province = 2147483647 seed = 1 }",
        "event = { id = 9104 type = 41 } option = 0 scope = { province = -2147483647 seed = 1 }",
        "event = { id = 1 type = 12 } option = 0 scope = { country = \"ZZZ\" from_province = 999999 }",
        "event = 5 option = { 1 } scope = 3 unknown = { a = { b } }",
        "decision = { x } scope = { province = 65536 country = \"\" } decision = \"raise_market_roads\"",
        "type = { no_mission } scope = { province = 99999 seed = -5 } parent_scope = { province = -1 }",
        "type = \"no_mission\" start_date = \"99999.99.99\" owner = { } scope = 7 parent_scope = \"x\"",
        "{ { { } } } = = = \"",
    };
    for (const SEventFuzzTarget& target : kEventFuzzTargets)
        for (const char* input : malformed)
            EXPECT_EQ(RunEventFuzzTarget(target.run, input), "") << target.corpus << ": " << input;
}

}  // namespace
