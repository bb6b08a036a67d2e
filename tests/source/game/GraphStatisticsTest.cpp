// The ledger's yearly series: their block form written exactly, read back,
// and the look-up by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GraphStatistics.h"
#include "support/RoundTrip.h"

namespace {

TEST(GraphStatisticsBlockTest, ASeriesOfThreeYearsIsWrittenExactlyAndReadBack) {
    CGraphStatistics sizes;
    // VEL comes first in the written text because its series began first. Its later points join
    // that series although ORM was added in between.
    sizes.AddPoint("VEL", 12, 1500);
    sizes.AddPoint("ORM", -3, 1500);
    sizes.AddPoint("VEL", 13, 1501);
    sizes.AddPoint("VEL", 13, 1502);
    // Within a block the values come before the years, and the name comes last. The final brace
    // belongs to none of the series: it ends the text as a whole.
    EXPECT_EQ(WriteText(sizes),
              "ledger_data={\n    ledger_data_y={\n        12 13 13     }\n"
              "    ledger_data_x={\n        1500 1501 1502     }\n    name=\"VEL\"\n}\n"
              "ledger_data={\n    ledger_data_y={\n        -3     }\n"
              "    ledger_data_x={\n        1500     }\n    name=\"ORM\"\n}\n}\n");
    ExpectRewrittenUnchanged(sizes, [] { return std::make_unique<CGraphStatistics>(); });
}

TEST(GraphStatisticsBlockTest, ASeriesWithoutPointsWritesItsNameOnly) {
    // The unknown entry holds a nested list, so the reader has to pass over all of it and still
    // end up with the one named series.
    CInput input = CInput::Text("ledger_data = { name = \"KAL\" unknown = { 1 2 } }\nother = 5\n", "save.txt");
    CGraphStatistics read;
    read.Read(*input);
    ASSERT_EQ(read.GetItems().size(), 1u);
    EXPECT_EQ(read.GetItems()[0].name, "KAL");
    EXPECT_TRUE(read.GetYValues("KAL").empty());
    EXPECT_EQ(WriteText(read), "ledger_data={\n    name=\"KAL\"\n}\n}\n");
}

TEST(GraphStatisticsBlockTest, AnUnknownNameAnswersTheFirstSeries) {
    CGraphStatistics income;
    income.AddPoint("ORM", -12, 1500);
    income.AddPoint("VEL", 24, 1500);
    income.AddPoint("VEL", 36, 1500);
    // No TAM series exists, so the answer is that of ORM, the first one added: -12 for 1500, not
    // an empty list.
    EXPECT_EQ(income.GetYValues("TAM"), std::vector<int32_t>{-12});
    EXPECT_EQ(income.GetXValues("TAM"), std::vector<int32_t>{1500});
    // Two samples in one year: two points of the same year.
    EXPECT_EQ(income.GetXValues("VEL"), (std::vector<int32_t>{1500, 1500}));
}

}  // namespace
