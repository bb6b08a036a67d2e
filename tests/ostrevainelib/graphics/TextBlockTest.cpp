// Text blocks as the interface files give them, and the small helpers of
// the graphics core.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/MathTables.h"
#include "graphics/TextBlock.h"
#include "ostrevainelib/data/DataTestSupport.h"

// Checks three small pieces without a device: a text block filled from interface text, the
// power-of-two and folder helpers, and the sine table. Blocks are read through ReadFromText, which
// hands back its errors as a list. A second read of the same block adds to what the first left
// there. The sine table has to be built before a sine is asked for.
TEST(TextBlockTest, ReadsItsKeysAndKeepsTheFarCornerOfThePosition) {
    CTextBlock block;
    const auto errors = ReadFromText(block,
                                     "font = \"vic_18\" text = \"HELLO\" color = { 255 0 0 }\n"
                                     "position = { x = 10 y = 10 } size = { x = 100 y = 20 }\n"
                                     "position = { x = 20 y = 5 } format = centre unknown = 1\n");
    // Only the unknown key is an error; the repeated position is accepted.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Unexpected");
    EXPECT_EQ(block.GetFont(), "vic_18");
    EXPECT_EQ(block.GetText(), "HELLO");
    EXPECT_EQ(block.GetX(), 20);
    EXPECT_EQ(block.GetY(), 5);
    // The first position and size put the far corner at (110, 30). Moving the near corner to (20,
    // 5) leaves 110 - 20 = 90 by 30 - 5 = 25.
    EXPECT_EQ(block.GetWidth(), 90);
    EXPECT_EQ(block.GetHeight(), 25);
    EXPECT_EQ(block.GetFormat(), CTextBlock::FORMAT_CENTRE);
    EXPECT_EQ(block.GetColor().GetArgb(), 0xFFFF0000u);
}

TEST(TextBlockTest, AnUnknownFormatLeavesTheFormatAndCopiesCarryEverything) {
    CTextBlock block;
    ReadFromText(block, "format = right format = middle");
    EXPECT_EQ(block.GetFormat(), CTextBlock::FORMAT_RIGHT);
    ReadFromText(block, "format = left text = \"x\" color = { 0 0 255 128 }");
    CTextBlock copy(block);
    EXPECT_EQ(copy.GetFormat(), CTextBlock::FORMAT_LEFT);
    EXPECT_EQ(copy.GetText(), "x");
    EXPECT_EQ(copy.GetColor().GetBlue(), 1.0f);
    EXPECT_FALSE(copy.GetColor().IsWhite());
    CTextBlock assigned;
    EXPECT_EQ(&assigned.Assign(block), &assigned);
    EXPECT_EQ(assigned.GetText(), "x");
}

TEST(MathTablesTest, PowersOfTwoFoldersAndSines) {
    struct SCase {
        int32_t n, power;
    };
    // Zero and negative numbers give 1, and an exact power stays as it is: 64 gives 64, 65 gives
    // 128.
    for (const SCase& c : {SCase{0, 1}, SCase{1, 1}, SCase{2, 2}, SCase{64, 64}, SCase{65, 128}, SCase{100, 128},
                           SCase{-5, 1}})
        EXPECT_EQ(NextPowerOfTwo(c.n), c.power) << c.n;
    EXPECT_EQ(GetFolder("gfx\\models\\unit.x"), "gfx\\models\\");
    EXPECT_EQ(GetFolder("gfx/models/unit.x"), "gfx/models/");
    EXPECT_EQ(GetFolder("gfx/models\\unit.x"), "gfx/models\\");
    EXPECT_EQ(GetFolder("unit.x"), "");
    BuildMathTables();
    EXPECT_EQ(GetSine(90), 1.0f);
    EXPECT_NEAR(GetSine(360), 0.0f, 1e-6f);
    EXPECT_NEAR(GetSine(30), 0.5f, 1e-6f);
    EXPECT_EQ(GetSine(449), GetSine(89));  // the table runs on a quarter turn for cosines
    // A negative angle wraps by a full turn: -90 + 360 = 270.
    EXPECT_EQ(GetSine(-90), GetSine(270));
}
