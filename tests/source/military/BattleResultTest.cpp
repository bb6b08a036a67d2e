// Battle results: losses read as a percentage from history files and as a
// count from saves, the order a side writes in, the outcome and location
// keys, the loss fraction, swapping sides and keys passed over whole.
#include <gtest/gtest.h>

#include <string>

#include "military/BattleResult.h"
#include "source/commands/CommandWorld.h"

namespace {

class BattleResultTest : public CCommandWorld {
protected:
    // The loaded mark decides how losses are read, so it is cleared before the base fixture takes
    // its world down.
    void TearDown() override {
        m_game.ClearLoadedFromSave();
        CCommandWorld::TearDown();
    }

    // Marks the running game as loaded from a save (as a load does).
    void LoadEmptySave() {
        // The text starts inside the block, which is why it has a closing brace without an opening
        // one.
        CInput input = CInput::Text("date=\"1450.6.1\"\r\n}\r\n", "save.txt");
        ASSERT_TRUE(m_game.Load(*input));
        ASSERT_TRUE(m_game.IsLoadedFromSave());
    }

    // A function that returns a value can't use ASSERT, so a failed read is recorded with its text
    // and the test goes on with whatever was read.
    static CBattleResult ReadBattle(const std::string& text) {
        CBattleResult result;
        EXPECT_TRUE(ReadFromText(result, text).empty()) << text;
        return result;
    }
};

// The side text is what stands between the attacker's braces. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct SLossesCase {
    const char* name;
    const char* side;
    bool fromSave;
    int32_t losses;
};

class BattleLossesTest : public BattleResultTest, public ::testing::WithParamInterface<SLossesCase> {};

TEST_P(BattleLossesTest, HistoryGivesAPercentageASaveACount) {
    const SLossesCase& c = GetParam();
    // The save has to be loaded before the battle is read, because the losses are turned into a
    // count during the reading.
    if (c.fromSave) LoadEmptySave();
    const CBattleResult result = ReadBattle(std::string("attacker = { ") + c.side + " }\r\n");
    EXPECT_EQ(result.GetAttacker().GetLosses(), c.losses);
}

// A history percentage applies to the units read so far: 25 of 12000 gives 3000, and 10 of 25
// gives 2.5, cut to 2. With infantry = 100 before the losses and cavalry = 100 after, 50 gives 50,
// not 100. In the last case the total of 4000000000 is beyond a signed 32-bit integer, though the
// result, 2000000000, fits.
INSTANTIATE_TEST_SUITE_P(
    Sides, BattleLossesTest,
    ::testing::Values(SLossesCase{"QuarterOfTwelveThousand", "infantry = 10000 cavalry = 2000 losses = 25", false, 3000},
                      SLossesCase{"QuarterFromSave", "infantry = 10000 cavalry = 2000 losses = 25", true, 25},
                      SLossesCase{"TenthOfTwentyFive", "infantry = 20 cavalry = 5 losses = 10", false, 2},
                      SLossesCase{"TenthFromSave", "infantry = 20 cavalry = 5 losses = 10", true, 10},
                      // Each step is cut: 0.33 of 7 is 2.31, so 2.
                      SLossesCase{"StepsTruncate", "galley = 7 losses = 33", false, 2},
                      // Counts after "losses" are not part of the total yet.
                      SLossesCase{"CountsBeforeLossesOnly", "infantry = 100 losses = 50 cavalry = 100", false, 50},
                      // Far beyond 32 bits in thousandths: the sum is taken whole.
                      SLossesCase{"LargeCountsDoNotWrap", "infantry = 2000000000 cavalry = 2000000000 losses = 50",
                                  false, 2000000000}),
    [](const ::testing::TestParamInfo<SLossesCase>& info) { return std::string(info.param.name); });

// The order written is not that of the indices: cavalry (1) comes before infantry (0). Counts that
// are zero or less are left out, while losses appear even at 0, as the untouched defender shows.
TEST_F(BattleResultTest, SideWritesItsCountsInFixedOrderAndLossesAlways) {
    CBattleResult result;
    CBattleSide& side = result.GetAttacker();
    side.SetCount(0, 12000);  // infantry
    side.SetCount(1, 4000);   // cavalry
    side.SetCount(2, -5);     // artillery below 0: never written
    side.SetCount(6, 3);      // transport
    side.SetLosses(3000);
    // Written at the top level: the members, then the closing brace.
    EXPECT_EQ(WriteText(side), "cavalry=4000\ninfantry=12000\ntransport=3\nlosses=3000\n}\n");
    EXPECT_EQ(WriteText(result.GetDefender()), "losses=0\n}\n");
}

// Each call reads into a new result, so no outcome carries over from the line before.
TEST_F(BattleResultTest, ResultReadsWinAndYesAndIgnoresOtherValues) {
    EXPECT_TRUE(ReadBattle("result = win\r\n").AttackerWon());
    EXPECT_TRUE(ReadBattle("result = yes\r\n").AttackerWon());
    EXPECT_FALSE(ReadBattle("result = no\r\n").AttackerWon());
    EXPECT_FALSE(ReadBattle("result = lost\r\n").AttackerWon());
}

// Two cases must stay apart: a location that names no province of this world still counts as given
// and falls back to province 0, while an absent key leaves a null pointer.
TEST_F(BattleResultTest, UnknownLocationIsProvinceZeroAndMissingLocationIsNone) {
    const CBattleResult unknown = ReadBattle("name = \"Far Field\" location = 4000\r\n");
    EXPECT_TRUE(unknown.HasLocation());
    EXPECT_EQ(unknown.GetLocation(), GetProvince(0));
    // The comparison above would also hold if both pointers were null, so this rules that out.
    EXPECT_NE(unknown.GetLocation(), nullptr);
    const CBattleResult known = ReadBattle("location = 3\r\n");
    EXPECT_EQ(known.GetLocation(), &P(3));
    const CBattleResult missing = ReadBattle("name = \"Nowhere\"\r\n");
    EXPECT_FALSE(missing.HasLocation());
    EXPECT_EQ(missing.GetLocation(), nullptr);
}

// The raw value is in thousandths: 12 lost of 30 + 10 is 0.3, so 300, and 1 of 40 is 0.025, so 25.
// A side without units gives 0 instead of dividing by zero, even with losses set.
TEST_F(BattleResultTest, LossFractionIsCutAndZeroWithoutUnits) {
    CBattleSide side;
    side.SetCount(0, 30);
    side.SetCount(4, 10);
    side.SetLosses(12);
    EXPECT_EQ(side.GetLossFraction().GetRaw(), 300);
    side.SetLosses(1);
    EXPECT_EQ(side.GetLossFraction().GetRaw(), 25);
    CBattleSide empty;
    empty.SetLosses(500);
    EXPECT_EQ(empty.GetLossFraction().GetRaw(), 0);
}

TEST_F(BattleResultTest, SwappingTwiceGivesTheSameBattle) {
    CBattleResult result = ReadBattle("result = yes attacker = { infantry = 5 losses = 1 } "
                                      "defender = { galley = 2 big_ship = 1 losses = 2 }\r\n");
    // Comparing the written text covers the outcome and both sides' counts and losses at once.
    const std::string before = WriteText(result);
    result.SwapSides();
    // One swap turns the outcome over as well as exchanging the sides: the two galleys, index 5,
    // are now the attacker's and the five infantry the defender's.
    EXPECT_FALSE(result.AttackerWon());
    EXPECT_EQ(result.GetAttacker().GetCount(5), 2);
    EXPECT_EQ(result.GetDefender().GetCount(0), 5);
    result.SwapSides();
    EXPECT_EQ(WriteText(result), before);
}

// The unknown blocks hold keys that are valid outside them. If only the key were skipped, the
// banner's name and location would reach the battle, and the infantry = 9 inside pikes would reach
// the attacker.
TEST_F(BattleResultTest, UnknownKeysAreLoggedAndTheirBlocksPassedOverWhole) {
    CLogCapture capture;
    const CBattleResult result =
        ReadBattle("banner = { name = \"Wrong\" location = 5 } name = \"Right\" attacker = { pikes = { infantry = 9 } "
                   "infantry = 4 losses = 1 }\r\n");
    EXPECT_EQ(result.GetName(), "Right");
    EXPECT_FALSE(result.HasLocation());
    EXPECT_EQ(result.GetAttacker().GetCount(0), 4);
    int32_t unknown = 0;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.text.find("in battleresult.") != std::string::npos) ++unknown;
    // One line is for banner in the battle and one for pikes in the side; the keys inside the two
    // blocks are not reported.
    EXPECT_EQ(unknown, 2);
}

}  // namespace
