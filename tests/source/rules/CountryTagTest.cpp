/*
 * Checks country tags built from a text and an index: what they read back, how they classify
 * themselves and compare, the names looked up for them, and the replaceable finder. The name
 * tables and the finder live outside the tag objects, so the tests that fill them also empty them
 * before they end.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/CountryTag.h"

namespace {

TEST(CountryTagTest, EmptyTagAndFixedTags) {
    const CCountryTag empty;
    EXPECT_EQ(empty.GetText(), "---");
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_FALSE(empty.IsValid());

    struct SCase {
        const char* text;
        int32_t index;
        bool rebels, pirates, natives, none, valid;
    };
    // Validity needs a non-zero index, and XXX is invalid whatever its index: VEL with 0 fails,
    // VELTRAN with 4 passes, XXX with 7 still fails.
    const SCase cases[] = {
        {"REB", 1, true, false, false, false, true},
        {"PIR", 2, false, true, false, false, true},
        {"NAT", 3, false, false, true, false, true},
        {"XXX", 0, false, false, false, true, false},
        {"XXX", 7, false, false, false, true, false},
        {"VEL", 0, false, false, false, false, false},
        {"VELTRAN", 4, false, false, false, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CCountryTag tag(c.text, c.index);
        // Only the first three characters are kept, so VELTRAN reads back as VEL.
        EXPECT_EQ(tag.GetText(), std::string(c.text).substr(0, 3));
        EXPECT_EQ(tag.IsRebels(), c.rebels);
        EXPECT_EQ(tag.IsPirates(), c.pirates);
        EXPECT_EQ(tag.IsNatives(), c.natives);
        EXPECT_EQ(tag.IsNone(), c.none);
        EXPECT_EQ(tag.IsValid(), c.valid);
    }
    // Equality goes by the index alone; the texts may differ.
    EXPECT_EQ(CCountryTag("ABC", 5), CCountryTag("XYZ", 5));
    EXPECT_FALSE(CCountryTag("ABC", 5) == CCountryTag("ABC", 6));
}

TEST(CountryTagTest, NamesAndAdjectivesComeFromTheTablesByExactText) {
    ClearCountryNames();
    SetCountryName("VEL", "Velmar");
    SetCountryAdjective("VEL", "Velmaric");
    EXPECT_EQ(CCountryTag("VEL", 2).GetName(), "Velmar");
    EXPECT_EQ(CCountryTag("VEL", 2).GetAdjective(), "Velmaric");
    // The index plays no part; the case of the text does.
    EXPECT_EQ(CCountryTag("VEL", 9).GetName(), "Velmar");
    EXPECT_EQ(CCountryTag("vel", 2).GetName(), "");
    EXPECT_EQ(CCountryTag("ORM", 3).GetAdjective(), "");
    ClearCountryNames();
    EXPECT_EQ(CCountryTag("VEL", 2).GetName(), "");
}

TEST(CountryTagTest, TheFinderAnswersTheEmptyTagUntilOneIsInstalled) {
    SetCountryTagFinder(nullptr);
    EXPECT_EQ(FindCountryTag("VEL").GetText(), "---");
    SetCountryTagFinder([](std::string_view text) { return CCountryTag(text, 7); });
    EXPECT_EQ(FindCountryTag("VEL").GetIndex(), 7);
    // Otherwise the lambda would stay installed for later tests in the same process.
    SetCountryTagFinder(nullptr);
}

}  // namespace
