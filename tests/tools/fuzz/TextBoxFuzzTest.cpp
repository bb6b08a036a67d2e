// The text box's fuzz target keeps its promises for its seeds, its committed
// corpus and every input fuzzing once found failing, and for a sweep of
// widths, limits and flags over one run of keys.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/textbox/TextBoxHarness.h"

namespace {

std::string RunTextBoxTarget(const std::string& bytes) { return RunFuzzTarget(FuzzTextBox, bytes); }

TEST(TextBoxFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeTextBoxSeeds();
    ASSERT_EQ(seeds.size(), 3u);
    ExpectSeedsKeepThePromises(FuzzTextBox, seeds);
}

TEST(TextBoxFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("TextBox", MakeTextBoxSeeds());
}

TEST(TextBoxFuzzTest, EveryWidthLimitAndFlagKeepsThePromises) {
    // Typing with blanks and line feeds, pastes, word moves, selections and
    // deletions, the same for every set-up.
    std::string steps;
    for (char c : std::string("one two!three fourfivesix seven\r")) steps += std::string(1, '\0') + c;
    steps += std::string("\x06\x05" "ab\ncd", 7);
    steps += std::string("\x26\x25\x26\x25\x1a\x25\x1a\x25\x26\x2d\x02\x24\x1a\x2d\x32\x27\x0a\x08\x00\x08\x02\x2e", 22);
    steps += std::string("\x04\x10" "xy\x1bz\n0123456789", 18);
    steps += std::string("\x07\x03\x05\x09\x02\x1a\x27\x1a\x27\x09\x03\x09\x00\x02\x28\x02\x26\x0a\x09\x0a\x08", 21);
    for (int flags = 0; flags < 256; flags += 5)
        for (int width : {0, 1, 4, 9, 30, 100})
            for (int length : {0, 3, 17, 255}) {
                const std::string setUp{char(flags * 3), char(flags), char(length), char(flags % 7), char(width),
                                        char(flags % 3 == 0 ? 0 : 24)};
                EXPECT_EQ(RunTextBoxTarget(setUp + steps), "") << flags << " " << width << " " << length;
            }
}

TEST(TextBoxFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("TextBox");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunTextBoxTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 3u);
}

}  // namespace
