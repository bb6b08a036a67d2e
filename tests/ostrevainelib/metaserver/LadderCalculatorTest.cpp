// A calculator keeps its own copies of the result and logs its winner
// unsigned; the application drops its queue with one line each.
#include <gtest/gtest.h>

#include "data/ObjectId.h"
#include "metaserver/LadderCalculator.h"
#include "metaserver/MetaServerApplication.h"
#include "support/LogCapture.h"

namespace {

// Checks that a ladder calculator is independent of the vectors it was built from, and that the
// application logs and discards its queued calculators in the order they were added. Both tests
// read the log through a CLogCapture, which has to exist before the action whose lines it should
// hold. The helper narrows a capture to the LOG_METASERVER channel, so that lines on other
// channels don't disturb the comparison.
std::vector<std::string> MetaLines(const CLogCapture& capture) {
    std::vector<std::string> lines;
    for (const auto& line : capture.Lines())
        if (line.channel == LOG_METASERVER) lines.push_back(line.text);
    return lines;
}

TEST(LadderCalculator, KeepsCopiesAndLogsTheWinnerUnsigned) {
    std::vector<uint32_t> losers = {4, 2};
    std::vector<uint32_t> drawers = {7, 7};
    CLogCapture capture;
    // The cast turns -1 into 4294967295, the largest uint32_t, so a signed format in the log line
    // would give itself away as -1.
    const CLadderCalculator calculator(static_cast<uint32_t>(-1), losers, drawers);
    // Both vectors change after construction; a calculator that held references would show the 9
    // and the lost drawers below.
    losers.push_back(9);
    drawers.clear();
    EXPECT_EQ(calculator.GetWinner(), 4294967295u);
    EXPECT_EQ(calculator.GetLosers(), (std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(calculator.GetDrawers(), (std::vector<uint32_t>{7, 7}));
    EXPECT_EQ(calculator.GetFirstFactor(), 1.0);
    // This is the float nearest to 0.1 widened to double; comparing with a plain 0.1 would fail.
    EXPECT_EQ(calculator.GetSecondFactor(), 0.10000000149011612);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Summary(), "4|LadderCalculator.cpp|Calculator: Creating calculator. Winner is 4294967295");
}

TEST(LadderCalculator, TheApplicationDropsItsQueueInOrder) {
    InitIds(0, 1);
    {
        CMetaServerApplication application(8);
        application.AddLadderCalculator(std::make_unique<CLadderCalculator>(12, std::vector<uint32_t>{},
                                                                            std::vector<uint32_t>{}));
        application.AddLadderCalculator(std::make_unique<CLadderCalculator>(CLadderCalculator::kNoWinner,
                                                                            std::vector<uint32_t>{3},
                                                                            std::vector<uint32_t>{}));
        ASSERT_EQ(application.GetLadderCalculators().size(), 2u);
        // Opened after both calculators exist, so their creation lines stay out of the capture.
        CLogCapture capture;
        application.DropLadderCalculators();
        EXPECT_EQ(MetaLines(capture), (std::vector<std::string>{"Calculator: dropped, winner 12",
                                                                "Calculator: dropped, winner 4294967295"}));
        EXPECT_TRUE(application.GetLadderCalculators().empty());
        // Dropping an empty queue must log nothing, so the count stays at the two lines of the
        // first drop.
        application.DropLadderCalculators();
        EXPECT_EQ(MetaLines(capture).size(), 2u);
    }
    ShutdownIds();
}

}  // namespace
