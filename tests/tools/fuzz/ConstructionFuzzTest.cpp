// The constructions fuzz target's promises hold for its writer-made seeds,
// its committed corpus and every input fuzzing once found failing, on the
// tiny world the target itself reads into.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/constructions/ConstructionHarness.h"
#include "support/TempDir.h"

namespace {

class ConstructionFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartConstructionFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopConstructionFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunConstructionTarget(const std::string& bytes) {
        return FuzzConstructionBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* ConstructionFuzzTest::s_dir = nullptr;
bool ConstructionFuzzTest::s_started = false;
std::string ConstructionFuzzTest::s_error;

TEST_F(ConstructionFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeConstructionSeeds();
    ASSERT_EQ(seeds.size(), 4u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunConstructionTarget(bytes), "") << name;
    // The full seed holds all four kinds with every key in use.
    EXPECT_EQ(seeds[0].first, "writer-full.txt");
    for (const char* part : {"military_construction=", "building_construction=", "colony_construction=",
                             "missionary_construction=", "mercenary=", "regiment=", "from=", "country="})
        EXPECT_NE(seeds[0].second.find(part), std::string::npos) << part;
}

TEST_F(ConstructionFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Constructions");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunConstructionTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 4u);
}

}  // namespace
