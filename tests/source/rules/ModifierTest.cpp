/*
 * Tests the modifier itself: a row of fixed-point values, one per definition that existed when it
 * was built, with an icon and a list of the modifiers that went into it. It covers reading from
 * text, sums and products, and what happens when two modifiers differ in length. Values are in
 * thousandths, products are cut toward zero, and the source list holds addresses, not copies. The
 * later tests compare the faster paths, the one-pass scaled copy and the list of nonzero values,
 * with plain steps or fresh copies. Definitions are added within a test to get longer modifiers,
 * so the order of adding and constructing matters throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "source/rules/ModifierTestSupport.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

using ModifierTest = CModifierTableTest;

// Keeps just the lines of the error channel, so other log output cannot upset the counts and texts
// compared below.
std::vector<std::string> ErrorTexts(const CLogCapture& log) {
    std::vector<std::string> out;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) out.push_back(line.text);
    return out;
}

TEST_F(ModifierTest, NewModifierHasOneZeroValuePerDefinition) {
    const CModifier m;
    ASSERT_EQ(m.GetCount(), 107u);
    for (int32_t i = 0; i < 107; ++i) {
        EXPECT_EQ(m.GetValue(i), Raw(0));
        EXPECT_EQ(m.GetDefinition(i), GetModifierDefinition(i));
    }
    EXPECT_EQ(m.GetIcon(), 0);
    EXPECT_TRUE(m.GetSources().empty());
}

TEST_F(ModifierTest, ReadsValuesAndIconFromABlock) {
    struct SCase {
        const char* text;
        int32_t index;
        int32_t raw;
        int32_t icon;
    };
    // A repeated key replaces the earlier value: 1 and then 2.25 leave 2250, not 3250. An icon
    // that is no number becomes 0 without an error, unlike a modifier value, and -0.001 is the
    // smallest step below 0.
    const SCase cases[] = {
        {"tax_income = 1.5 icon = 3\n", 6, 1500, 3},
        {"tax_income = 1 tax_income = 2.25\n", 6, 2250, 0},
        {"diplomatic_skill = -0.001\n", 106, -1, 0},
        {"range = 0.25 icon = many\n", 94, 250, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        CModifier m;
        CLogCapture log;
        // Two kinds of complaint are checked: the parse errors that ReadFromText returns, and the
        // lines that the modifier writes to the log.
        EXPECT_TRUE(ReadFromText(m, c.text).empty());
        EXPECT_TRUE(ErrorTexts(log).empty());
        EXPECT_EQ(m.GetIcon(), c.icon);
        for (int32_t i = 0; i < 107; ++i) EXPECT_EQ(m.GetValue(i), Raw(i == c.index ? c.raw : 0)) << i;
    }
}

TEST_F(ModifierTest, UnknownKeyIsLoggedWithTheFileNameAndChangesNothing) {
    CModifier m;
    CLogCapture log;
    // Known keys stand after each unknown one, to show that reading goes on. If the braces of
    // bogus were not skipped as a whole, the 9 would end up in tax_income.
    CInput input = CInput::Text("tax_incme = 1 colonists = 2 bogus = { tax_income = 9 } spies = 1\n");
    m.Read(*input);
    // An unknown key is a matter for the log and does not count as an error of the input.
    EXPECT_TRUE(input->HasNoErrors());
    EXPECT_EQ(ErrorTexts(log), (std::vector<std::string>{"unknown modifier 'tax_incme' in file memory\n",
                                                          "unknown modifier 'bogus' in file memory\n"}));
    EXPECT_EQ(m.GetValue(MODIFIER_COLONISTS), Raw(2000));
    EXPECT_EQ(m.GetValue(MODIFIER_SPIES), Raw(1000));
    // The block of the unknown key is passed over, not read as own entries.
    EXPECT_EQ(m.GetValue(MODIFIER_TAX_INCOME), Raw(0));
}

TEST_F(ModifierTest, IconGivenABlockIsZeroAndTheBlockIsPassedOver) {
    CModifier m;
    CLogCapture log;
    // A spies value follows the block, to show that reading goes on behind the closing brace.
    CInput input = CInput::Text("icon = { tax_income = 9 } spies = 1\n");
    m.Read(*input);
    EXPECT_EQ(m.GetIcon(), 0);
    EXPECT_EQ(m.GetValue(MODIFIER_TAX_INCOME), Raw(0));
    EXPECT_EQ(m.GetValue(MODIFIER_SPIES), Raw(1000));
}

TEST_F(ModifierTest, ValueThatIsNoNumberIsMalformedAndZero) {
    CModifier m;
    // The old 0.7 makes the outcome visible: a malformed value sets 0 and does not leave the
    // former one standing.
    m.SetValue(MODIFIER_TAX_INCOME, Raw(700));
    const auto errors = ReadFromText(m, "tax_income = lots\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Malformed");
    EXPECT_EQ(m.GetValue(MODIFIER_TAX_INCOME), Raw(0));
}

TEST_F(ModifierTest, ProductsTruncateTowardZero) {
    struct SCase {
        int32_t value;
        int32_t factor;
        int32_t scaled;
    };
    // The last keeps the low 32 bits of a product past the range.
    const SCase cases[] = {{1001, 500, 500},  {-1001, 500, -500}, {1500, 500, 750}, {-3, 500, -1},
                           {3, 500, 1},       {0, 500, 0},        {7, -2000, -14},  {2000000000, 3000, 1705032704}};
    // 1001 x 500 / 1000 is 500.5 and becomes 500; -1001 becomes -500, where rounding down would
    // give -501. The last case gives 2000000000 x 3000 / 1000 = 6000000000, and less 2^32
    // (4294967296) that is 1705032704. The multiplication therefore needs 64 bits, and the cut to
    // 32 comes after the division.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value);
        CModifier scaled = MakeModifier({{6, c.value}});
        scaled.Scale(Raw(c.factor));
        EXPECT_EQ(scaled.GetValue(6), Raw(c.scaled));

        // Scaled in place and added to a sum that holds 10 already.
        CModifier source = MakeModifier({{6, c.value}, {17, 4}});
        CModifier sum = MakeModifier({{6, 10}});
        sum.ScaleAndAdd(source, Raw(c.factor));
        // ScaleAndAdd changes both sides: the source keeps its scaled values, and the sum takes
        // those on top of its own 10.
        EXPECT_EQ(source.GetValue(6), Raw(c.scaled));
        EXPECT_EQ(source.GetValue(17), FixedMultiply(Raw(4), Raw(c.factor)));
        EXPECT_EQ(sum.GetValue(6), Raw(10) + Raw(c.scaled));
        EXPECT_EQ(sum.GetValue(17), FixedMultiply(Raw(4), Raw(c.factor)));
        ASSERT_EQ(sum.GetSources().size(), 1u);
        // The sum keeps the address of the source and no copy of it, so the source must outlive
        // any use of that entry.
        EXPECT_EQ(sum.GetSources()[0], &source);

        CModifier multiplied = MakeModifier({{6, c.value}});
        const CModifier factor = MakeModifier({{6, c.factor}});
        multiplied.Multiply(factor);
        EXPECT_EQ(multiplied.GetValue(6), Raw(c.scaled));
        // Multiply enters its factor in the source list too, just as adding does.
        ASSERT_EQ(multiplied.GetSources().size(), 1u);
        EXPECT_EQ(multiplied.GetSources()[0], &factor);
    }
}

TEST_F(ModifierTest, AddTwiceListsTwiceAndSubtractRemovesOnlyTheFirst) {
    const CModifier a = MakeModifier({{6, 1000}, {17, 250}});
    const CModifier b = MakeModifier({{6, 5}});
    CModifier sum;
    sum.Add(a);
    sum.Add(b);
    sum.Add(a);
    // The first addition gives 1000, the second 5 more and the third 1000 again: 2005.
    EXPECT_EQ(sum.GetValue(6), Raw(2005));
    EXPECT_EQ(sum.GetValue(17), Raw(500));
    EXPECT_EQ(sum.GetSources(), (std::vector<const CModifier*>{&a, &b, &a}));
    // The entry for a stands at the front and at the back. The front one goes, which leaves b
    // before a.
    sum.Subtract(a);
    EXPECT_EQ(sum.GetValue(6), Raw(1005));
    EXPECT_EQ(sum.GetSources(), (std::vector<const CModifier*>{&b, &a}));

    // A modifier that is not a source is still subtracted; the list stays.
    const CModifier c = MakeModifier({{6, 5}});
    // This modifier has the same values as b but is another object. Sources are matched by
    // address, so the value drops by 5 while both entries stay.
    sum.Subtract(c);
    EXPECT_EQ(sum.GetValue(6), Raw(1000));
    EXPECT_EQ(sum.GetSources().size(), 2u);
}

TEST_F(ModifierTest, ClearZeroesValuesAndSourcesButKeepsDefinitions) {
    const CModifier a = MakeModifier({{6, 1000}});
    CModifier sum;
    sum.Add(a);
    // ClearSources forgets where the values came from and leaves them as they are; Clear, further
    // down, drops both.
    sum.ClearSources();
    EXPECT_TRUE(sum.GetSources().empty());
    EXPECT_EQ(sum.GetValue(6), Raw(1000));
    sum.Add(a);
    sum.Clear();
    EXPECT_TRUE(sum.GetSources().empty());
    for (int32_t i = 0; i < 107; ++i) {
        EXPECT_EQ(sum.GetValue(i), Raw(0));
        EXPECT_EQ(sum.GetDefinition(i), GetModifierDefinition(i));
    }
}

TEST_F(ModifierTest, CopyAndCopyValues) {
    const CModifier a = MakeModifier({{6, 1000}});
    CModifier b = MakeModifier({{17, 300}});
    b.Add(a);
    const CModifier copy(b);
    EXPECT_EQ(copy.GetValue(6), Raw(1000));
    EXPECT_EQ(copy.GetValue(17), Raw(300));
    // A copy takes over the entries themselves, so it points at the same modifiers as the
    // original.
    EXPECT_EQ(copy.GetSources(), b.GetSources());

    CModifier target;
    const CModifier source = MakeModifier({{5, 42}});
    target.Add(a);
    // CopyValues replaces the whole row, so the 1000 that came from a is gone and position 6 holds
    // the source's 0. The source list is not touched and still names a.
    target.CopyValues(source);
    EXPECT_EQ(target.GetValue(5), Raw(42));
    EXPECT_EQ(target.GetValue(6), Raw(0));
    EXPECT_EQ(target.GetSources().size(), 1u);
}

TEST_F(ModifierTest, AddValueUsesTheRecordsDefinition) {
    CModifier m;
    SModifierValue record;
    // A new record points at the null definition, so code that reads its definition finds an
    // object there and not a null pointer.
    EXPECT_EQ(record.definition, GetNullModifierDefinition());
    record.value = Raw(250);
    record.definition = GetModifierDefinition(MODIFIER_SPIES);
    // AddValue adds to what is there: twice 250 makes 500.
    m.AddValue(record);
    m.AddValue(record);
    EXPECT_EQ(m.GetValue(MODIFIER_SPIES), Raw(500));
}

TEST_F(ModifierTest, DifferentLengthsCountMissingValuesAsZeroAndLogOnce) {
    // Built before the next definition is added, so it keeps 107 values; the one built after it
    // has 108.
    const CModifier shortOne = MakeModifier({{6, 100}});
    AddModifierDefinition("land_investment", 2000, false, true);
    CModifier longOne;
    longOne.SetValue(107, Raw(4000));
    longOne.SetValue(6, Raw(10));

    CLogCapture log;
    longOne.Add(shortOne);
    EXPECT_EQ(longOne.GetValue(6), Raw(110));
    EXPECT_EQ(longOne.GetValue(107), Raw(4000));
    // 110 x 100 / 1000 is 11. Position 107 does not exist in the shorter modifier and counts as 0,
    // so a product wipes the 4000 that the addition left alone.
    longOne.Multiply(shortOne);
    EXPECT_EQ(longOne.GetValue(6), Raw(11));
    EXPECT_EQ(longOne.GetValue(107), Raw(0));
    // Two operations on unequal lengths, but one line in the log.
    EXPECT_EQ(ErrorTexts(log).size(), 1u);

    // The short one walks only its own positions.
    CModifier shortSum(shortOne);
    shortSum.Clear();
    // The 4000 at position 107 has no place here and is dropped, and the sum does not grow. The
    // line logged for longOne does not silence this one: the count goes to 2.
    shortSum.Add(longOne);
    EXPECT_EQ(shortSum.GetCount(), 107u);
    EXPECT_EQ(shortSum.GetValue(6), Raw(11));
    EXPECT_EQ(ErrorTexts(log).size(), 2u);
}

// Every position takes part in the sums and products, the last few after
// the whole groups of four included: one value at each position in turn, for
// tables of 107, 108 and 109 definitions.
TEST_F(ModifierTest, EveryPositionTakesPartInSumsAndProducts) {
    // Taken in fours, 107 values leave 3 over, 108 leave none and 109 leave 1. The definitions
    // added stay in the table for the following rounds.
    for (int32_t extra = 0; extra < 3; ++extra) {
        // A modifier gets its length when it is built, so the definition has to be there before
        // the ones below.
        if (extra > 0) AddModifierDefinition("extra_" + std::to_string(extra), 3000 + extra, false, true);
        const int32_t count = GetModifierDefinitionCount();
        for (int32_t at = 0; at < count; ++at) {
            SCOPED_TRACE(testing::Message() << count << " definitions, position " << at);
            CModifier single;
            single.SetValue(at, Raw(1501));
            // The neighbour holds a 7 of its own, which shows whether a value slips to the next
            // position; after the last position it wraps round to 0.
            CModifier sum = MakeModifier({{(at + 1) % count, 7}});
            sum.Add(single);
            CModifier scaled(single);
            scaled.Scale(Raw(-2000));
            CModifier source(single);
            CModifier scaledSum = MakeModifier({{at, 10}});
            scaledSum.ScaleAndAdd(source, Raw(500));
            for (int32_t i = 0; i < count; ++i) {
                EXPECT_EQ(sum.GetValue(i), Raw(i == at ? 1501 : i == (at + 1) % count ? 7 : 0)) << i;
                EXPECT_EQ(scaled.GetValue(i), Raw(i == at ? -3002 : 0)) << i;
                // 1501 x 500 / 1000 is 750.5 and is cut to 750. On top of the 10 in scaledSum that
                // makes 760.
                EXPECT_EQ(source.GetValue(i), Raw(i == at ? 750 : 0)) << i;
                EXPECT_EQ(scaledSum.GetValue(i), Raw(i == at ? 760 : 0)) << i;
            }
        }
    }
}

// A longer modifier scaled into a shorter one is scaled whole; the sum takes
// only its own positions.
TEST_F(ModifierTest, ScaleAndAddIntoAShorterModifierScalesTheWholeSource) {
    // The sum must be built before the definition is added, or it would have a position 107 as
    // well.
    CModifier shortSum = MakeModifier({{106, 1}});
    AddModifierDefinition("land_investment", 2000, false, true);
    CModifier longSource = MakeModifier({{106, 3000}, {107, 4000}});
    CLogCapture log;
    shortSum.ScaleAndAdd(longSource, Raw(500));
    EXPECT_EQ(shortSum.GetCount(), 107u);
    EXPECT_EQ(shortSum.GetValue(106), Raw(1501));
    EXPECT_EQ(longSource.GetValue(106), Raw(1500));
    // The sum has no position 107, yet the source is halved there too. Stopping at the shorter
    // length would leave 4000, a source scaled in part.
    EXPECT_EQ(longSource.GetValue(107), Raw(2000));
    EXPECT_EQ(ErrorTexts(log).size(), 1u);
}

// The one-pass scaled copy leaves the sum and the copy as assigning the
// source, clearing the copy's sources and scaling it into the sum do: copies
// holding older values, sources and icons, modifiers of 107 and of 109
// values in every role, a source with groups of four zeros between its
// values and one in the last position, and the copy, the source and the sum
// being one modifier.
TEST_F(ModifierTest, ScaledCopyMatchesCopyClearAndScaleAndAdd) {
    // Keeps a modifier of 107 values from before the two additions. Copies of it keep that length,
    // which is how the short roles are made further down.
    const CModifier shortBlank;
    AddModifierDefinition("extra_a", 3001, false, true);
    AddModifierDefinition("extra_b", 3002, false, true);
    const CModifier other = MakeModifier({{3, 9}});
    enum EAlias { NO_ALIAS, COPY_IS_SUM, SOURCE_IS_SUM, COPY_IS_SOURCE };
    struct SCase {
        const char* name;
        bool longSum, longCopy, longSource;
        EAlias alias;
    };
    const SCase cases[] = {{"one length", true, true, true, NO_ALIAS},
                           {"copy longer than the source", true, true, false, NO_ALIAS},
                           {"copy shorter than the source", true, false, true, NO_ALIAS},
                           {"sum shorter than the source", false, true, true, NO_ALIAS},
                           {"copy is the sum", true, true, true, COPY_IS_SUM},
                           {"source is the sum", true, true, true, SOURCE_IS_SUM},
                           {"copy is the source", true, true, true, COPY_IS_SOURCE}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new modifier has 109 values by now, so a short one can no longer be constructed and is
        // copied instead.
        const auto blank = [&shortBlank](bool isLong) { return isLong ? CModifier() : CModifier(shortBlank); };
        // Index 0 takes the three steps, index 1 the one pass.
        std::vector<CModifier> sums(2, blank(c.longSum));
        // The older values, icon and source given to these copies below must all vanish, since
        // copying replaces them. A leftover in the one-pass result would differ from the stepped
        // one.
        std::vector<CModifier> copies(2, blank(c.longCopy));
        std::vector<CModifier> sources(2, blank(c.longSource));
        for (int32_t k = 0; k < 2; ++k) {
            ReadFromText(sources[k], "icon = 4\n");
            for (int32_t i : {0, 5, 10, 11, 40, 41, 42, 43, 77, 104, 106, 108}) sources[k].SetValue(i, Raw(1000 + 17 * i));
            // A negative odd value for the cut: -2501 x -1500 / 1000 is 3751.5 and must become
            // 3751 in both ways.
            sources[k].SetValue(106, Raw(-2501));
            ReadFromText(copies[k], "icon = 2\n");
            for (int32_t i = 0; i < 109; ++i) copies[k].SetValue(i, Raw(5 + i));
            copies[k].Add(other);
            for (int32_t i = 0; i < 109; i += 2) sums[k].SetValue(i, Raw(i));
            sums[k].Add(other);
        }
        CModifier* copy[2];
        CModifier* source[2];
        for (int32_t k = 0; k < 2; ++k) {
            // The roles are chosen through pointers, so that two of them can be the same object.
            // An alias stays within its own index, and the two runs never share a modifier.
            copy[k] = c.alias == COPY_IS_SUM ? &sums[k] : c.alias == COPY_IS_SOURCE ? &sources[k] : &copies[k];
            source[k] = c.alias == SOURCE_IS_SUM ? &sums[k] : &sources[k];
        }
        CLogCapture log;
        // When copy and source are one object there is nothing to assign; clearing the sources and
        // scaling still apply.
        if (copy[0] != source[0]) *copy[0] = *source[0];
        copy[0]->ClearSources();
        sums[0].ScaleAndAdd(*copy[0], Raw(-1500));
        const size_t stepErrors = ErrorTexts(log).size();
        sums[1].AddScaledCopy(*copy[1], *source[1], Raw(-1500));
        // The capture runs through both ways, so the total doubles if the one pass logs as many
        // errors as the steps did.
        EXPECT_EQ(ErrorTexts(log).size(), 2 * stepErrors);

        const CModifier* stepped[] = {&sums[0], copy[0], source[0]};
        const CModifier* passed[] = {&sums[1], copy[1], source[1]};
        for (int32_t k = 0; k < 3; ++k) {
            ASSERT_EQ(passed[k]->GetCount(), stepped[k]->GetCount()) << k;
            for (int32_t i = 0; i < static_cast<int32_t>(stepped[k]->GetCount()); ++i)
                EXPECT_EQ(passed[k]->GetValue(i), stepped[k]->GetValue(i)) << k << " at " << i;
            EXPECT_EQ(passed[k]->GetIcon(), stepped[k]->GetIcon()) << k;
            // Sizes are compared and not entries, because the two runs list different objects. The
            // last entry of the one-pass sum is checked on its own below.
            EXPECT_EQ(passed[k]->GetSources().size(), stepped[k]->GetSources().size()) << k;
        }
        EXPECT_EQ(sums[1].GetSources().back(), copy[1]);
    }
}

// A modifier read again and again is summed from a list of its values
// other than 0: every way of changing its values must show in the sums
// after it, on the first read as on later ones, and a copy made afresh (no
// list) is what the sum must match.
TEST_F(ModifierTest, ARepeatedlyReadModifierSumsItsValuesAsTheyStandAfterEveryChange) {
    const CModifier other = MakeModifier({{0, 3}, {50, -7}, {106, 11}});
    struct SCase {
        const char* name;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*change)(CModifier& source, const CModifier& other);
    };
    // The changes move, add or remove nonzero positions, so an outdated list would show. Multiply
    // is the extreme: positions 4, 5 and 60 meet a 0, and 106 gives 7 x 11 / 1000 = 0, which
    // leaves no value at all. Where a call would scale the second modifier, the lambda makes a
    // copy first, because that one is const and shared by all cases.
    const SCase cases[] = {
        {"set value", [](CModifier& m, const CModifier&) { m.SetValue(60, Raw(123)); }},
        {"set value to 0", [](CModifier& m, const CModifier&) { m.SetValue(4, Raw(0)); }},
        {"add", [](CModifier& m, const CModifier& o) { m.Add(o); }},
        {"subtract", [](CModifier& m, const CModifier& o) { m.Subtract(o); }},
        {"multiply", [](CModifier& m, const CModifier& o) { m.Multiply(o); }},
        {"scale", [](CModifier& m, const CModifier&) { m.Scale(Raw(-2500)); }},
        {"scale and add, as the sum", [](CModifier& m, const CModifier& o) { CModifier s(o); m.ScaleAndAdd(s, Raw(2000)); }},
        {"scale and add, as the scaled",
         [](CModifier& m, const CModifier&) { CModifier sum; sum.ScaleAndAdd(m, Raw(3000)); }},
        {"scaled copy, as the sum",
         [](CModifier& m, const CModifier& o) { CModifier copy; m.AddScaledCopy(copy, o, Raw(1500)); }},
        {"scaled copy, as the copy",
         [](CModifier& m, const CModifier& o) { CModifier sum; sum.AddScaledCopy(m, o, Raw(1500)); }},
        {"copy values", [](CModifier& m, const CModifier& o) { m.CopyValues(o); }},
        {"assignment", [](CModifier& m, const CModifier& o) { m = o; }},
        {"add value", [](CModifier& m, const CModifier&) { m.AddValue(SModifierValue(Raw(9), GetModifierDefinition(33))); }},
        {"read", [](CModifier& m, const CModifier&) { ReadFromText(m, "global_tax_modifier = 0.25\n"); }},
        {"clear", [](CModifier& m, const CModifier&) { m.Clear(); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CModifier source = MakeModifier({{4, 1000}, {5, -250}, {60, 40}, {106, 7}});
        // Read often enough to be listed before the change.
        for (int32_t k = 0; k < 3; ++k) CModifier().Add(source);
        c.change(source, other);
        // Three reads, because a list may be built after the first of them; the sum has to be
        // right before, while and after that happens.
        for (int32_t read = 0; read < 3; ++read) {
            SCOPED_TRACE(read);
            // The sum starts with a value at position 4, where the source has one at first, and at
            // 61, where it has none. Both must survive the addition.
            CModifier sum = MakeModifier({{4, 1}, {61, 2}});
            CModifier expected = MakeModifier({{4, 1}, {61, 2}});
            sum.Add(source);
            // A copy made on the spot has not been read before, so it gives the values without any
            // list.
            expected.Add(CModifier(source));
            CModifier copy;
            CModifier scaled = MakeModifier({{5, 1}});
            CModifier scaledExpected = MakeModifier({{5, 1}});
            CModifier copyExpected;
            scaled.AddScaledCopy(copy, source, Raw(-1500));
            scaledExpected.AddScaledCopy(copyExpected, CModifier(source), Raw(-1500));
            for (int32_t i = 0; i < 107; ++i) {
                EXPECT_EQ(sum.GetValue(i), expected.GetValue(i)) << i;
                EXPECT_EQ(scaled.GetValue(i), scaledExpected.GetValue(i)) << i;
                EXPECT_EQ(copy.GetValue(i), copyExpected.GetValue(i)) << i;
            }
        }
    }
}

// One copy made again and again from sources with values at other places,
// with factors that take some values to 0, with a source changed between
// (its values move to other places), the copy changed by hand or read as a
// source between: each time it holds the last source scaled and nothing of
// the ones before, and a sum it is added to takes what it holds.
TEST_F(ModifierTest, ACopyMadeAgainHoldsOnlyTheLastSourceScaled) {
    CModifier first = MakeModifier({{1, 1000}, {5, 3}, {40, -2000}});
    const CModifier second = MakeModifier({{2, 500}, {40, 700}, {106, 1}});
    // What happens to the copy or to the first source after a step, and so before the next one.
    enum EBetween { NOTHING, SET_IN_COPY, READ_COPY, MOVE_FIRST };
    struct SStep {
        const CModifier* source;
        int32_t factor;
        EBetween after;
    };
    // Repeating a source and factor tests the case where the copy already holds the right values.
    // The factor 200 turns the 3 at position 5 into 0, since 3 x 200 / 1000 is cut, so a position
    // used before must be emptied. Switching to the second source has to clear positions 1 and 5.
    const SStep steps[] = {{&first, 1000, NOTHING},     {&first, 1000, NOTHING},  {&first, 200, NOTHING},
                           {&second, 1000, NOTHING},    {&second, 1000, NOTHING}, {&first, 1000, SET_IN_COPY},
                           {&first, 1000, NOTHING},     {&first, 1000, MOVE_FIRST}, {&first, 1000, NOTHING},
                           {&first, 1000, NOTHING},     {&first, 1000, READ_COPY}, {&first, 1000, READ_COPY},
                           {&first, 1000, NOTHING},     {&second, 2000, NOTHING}, {&first, 1000, NOTHING}};
    // One copy for all steps, which is the point of the test; the sums and the expected copy are
    // new in each step.
    CModifier copy;
    int32_t step = 0;
    for (const SStep& s : steps) {
        SCOPED_TRACE(step++);
        CModifier sum;
        sum.AddScaledCopy(copy, *s.source, Raw(s.factor));
        CModifier expected;
        CModifier expectedCopy;
        expected.AddScaledCopy(expectedCopy, CModifier(*s.source), Raw(s.factor));
        for (int32_t i = 0; i < 107; ++i) {
            EXPECT_EQ(copy.GetValue(i), expectedCopy.GetValue(i)) << i;
            EXPECT_EQ(sum.GetValue(i), expected.GetValue(i)) << i;
        }
        // Neither source has a value at position 70, so a 77 left over would show in the next
        // step.
        if (s.after == SET_IN_COPY) copy.SetValue(70, Raw(77));
        if (s.after == MOVE_FIRST) {
            // The value leaves position 1 and a new one appears at 7: the copy must drop the one
            // and take up the other, although the source is the same object as before.
            first.SetValue(1, Raw(0));
            first.SetValue(7, Raw(9));
        }
        if (s.after == READ_COPY) {
            CModifier added;
            // The copy now acts as a source itself, and must be read as it stands after being
            // remade.
            added.Add(copy);
            for (int32_t i = 0; i < 107; ++i) EXPECT_EQ(added.GetValue(i), expectedCopy.GetValue(i)) << i;
        }
    }
}

TEST_F(ModifierTest, KeywordOfADefinitionAddedLaterIsUnknownToAnOlderModifier) {
    // This modifier looks keywords up among the 107 definitions it was built with, so the one
    // added next is unknown to it, although the table has it by the time of reading.
    CModifier older;
    AddModifierDefinition("late_investment", GetTokenId("late_investment"), false, true);
    CLogCapture log;
    ReadFromText(older, "late_investment = 1\n");
    EXPECT_EQ(ErrorTexts(log), (std::vector<std::string>{"unknown modifier 'late_investment' in file memory\n"}));
    CModifier newer;
    ReadFromText(newer, "late_investment = 1\n");
    EXPECT_EQ(newer.GetValue(107), Raw(1000));
}

}  // namespace
