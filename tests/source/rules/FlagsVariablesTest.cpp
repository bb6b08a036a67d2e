/*
 * Tests two stores of named values, yes/no flags and fixed-point variables, and how they are
 * written to a save and read back as text and as binary. Both follow the same rules: names match
 * without regard to ASCII case, the first spelling is the one saved, a look-up adds no record, and
 * a name that would not read back is refused with a log line. Cleared flags and zero variables are
 * left out of the save, which loses nothing because a missing name reads as not set or as zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Flags.h"
#include "rules/Variables.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// Takes thousandths: Raw(2500) is 2.5.
CFixedPoint Raw(int32_t raw) { return CFixedPoint(raw); }

// Counts only the error channel, so lines logged on other channels do not upset the totals.
int32_t CountErrorLines(const CLogCapture& log) {
    int32_t n = 0;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) ++n;
    return n;
}

}  // namespace

// --- flags -------------------------------------------------------------------

TEST(FlagsTest, SetFlagIsFoundInAnyCaseAndSavedUnderTheFirstSpelling) {
    CFlags flags;
    flags.SetFlag("Foo");
    EXPECT_TRUE(flags.HasFlag("foo"));
    EXPECT_TRUE(flags.HasFlag("FOO"));
    flags.SetFlag("fOO");
    EXPECT_EQ(flags.GetCount(), 1);
    // The written form closes its block but does not open it, so even an empty set gives a closing
    // brace.
    EXPECT_EQ(WriteText(flags), "Foo=yes\n}\n");
}

TEST(FlagsTest, AskingAboutAMissingFlagMakesNoRecord) {
    CFlags flags;
    EXPECT_FALSE(flags.HasFlag("never_set"));
    EXPECT_EQ(flags.GetCount(), 0);
    // Asking first must not fix the spelling a later set is saved under.
    flags.SetFlag("Never_Set");
    EXPECT_TRUE(flags.HasFlag("never_set"));
    EXPECT_EQ(WriteText(flags), "Never_Set=yes\n}\n");
    flags.ClearFlag("never_set");
    EXPECT_FALSE(flags.HasFlag("never_set"));
    // The cleared flag is left out of the save.
    EXPECT_EQ(WriteText(flags), "}\n");
}

TEST(FlagsTest, ClearFlagClearsAndCreatesCleared) {
    CFlags flags;
    flags.SetFlag("alpha");
    flags.ClearFlag("ALPHA");
    flags.ClearFlag("beta");
    EXPECT_FALSE(flags.HasFlag("alpha"));
    EXPECT_FALSE(flags.HasFlag("beta"));
    // Counts records, not flags that are set: clearing beta, which was never set, made a record as
    // well.
    EXPECT_EQ(flags.GetCount(), 2);
    flags.SetFlag("beta");
    EXPECT_TRUE(flags.HasFlag("beta"));
}

TEST(FlagsTest, ReadYesSetsAndEverythingElseClears) {
    CFlags flags;
    const auto errors = ReadFromText(flags, "a = yes b = no c = 3 d = { x = 1 } e = \"yes\"\n");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(flags.HasFlag("a"));
    EXPECT_FALSE(flags.HasFlag("b"));
    EXPECT_FALSE(flags.HasFlag("c"));
    EXPECT_FALSE(flags.HasFlag("d"));
    EXPECT_FALSE(flags.HasFlag("x"));  // the block's entry is no flag of its own
    // Only a is written, so the quoted "yes" under e cleared its flag just like no, 3 and the
    // block.
    EXPECT_EQ(WriteText(flags), "a=yes\n}\n");
}

// Only A-Z fold: a name is one flag with the same letters in another case,
// never with a name it begins or ends, nor with bytes beyond A-Z in another
// case. Each row sets the first name and asks the second, by name and with
// the name's kept hash (as a condition asks).
TEST(FlagsTest, OnlyTheSameNameWithoutRegardToAsciiCaseIsTheSameFlag) {
    struct SCase {
        const char* set;
        const char* asked;
        bool found;
    };
    // The two rows with bytes beyond ASCII differ in one point: E9 matches itself, while C9 and E9
    // lie 32 apart, as A and a do, and still must not fold together.
    const SCase cases[] = {
        {"war_won", "WAR_WON", true},  {"war_won", "war_wo", false},   {"war_won", "war_won2", false},
        {"ab", "a", false},            {"a", "ab", false},             {"CAF\xE9", "caf\xE9", true},
        {"CAF\xC9", "caf\xE9", false}, {"x_1", "X_1", true},           {"x_1", "x_2", false},
    };
    for (const SCase& c : cases) {
        CFlags flags;
        // The flags before and after the tested one make sure that the look-up has to choose among
        // several names.
        flags.SetFlag("unrelated");
        flags.SetFlag(c.set);
        flags.SetFlag("another_one");
        EXPECT_EQ(flags.HasFlag(c.asked), c.found) << c.set << " / " << c.asked;
        // The hash passed in has to be FoldedHash of the same name; both forms of the question
        // must agree.
        EXPECT_EQ(flags.HasFlag(c.asked, CFlags::FoldedHash(c.asked)), c.found) << c.set << " / " << c.asked;
    }
}

TEST(FlagsTest, ASecondEntryOfOneNameReplacesTheFirst) {
    CFlags flags;
    ReadFromText(flags, "dup = yes DUP = no\n");
    EXPECT_FALSE(flags.HasFlag("dup"));
    EXPECT_EQ(WriteText(flags), "}\n");
}

TEST(FlagsTest, WritesInTheTreeOrderWithoutRegardToCase) {
    CFlags flags;
    // Plain byte order would put Beta and Gamma_1 ahead of alpha, because capitals have lower
    // codes. Here case is ignored, and the two gamma names are ordered by their digits.
    for (const char* name : {"zeta", "Beta", "alpha", "gamma_2", "Gamma_1"}) flags.SetFlag(name);
    EXPECT_EQ(WriteText(flags), "alpha=yes\nBeta=yes\nGamma_1=yes\ngamma_2=yes\nzeta=yes\n}\n");
}

TEST(FlagsTest, RoundTripIsByteIdenticalInTextAndBinary) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CFlags flags;
        // Includes a flag whose name is the word yes, the same word that is written as the value.
        for (const char* name : {"war_won", "capital_moved", "trade_1", "yes", "Peace"}) flags.SetFlag(name);
        flags.ClearFlag("lost");
        const CBlob first = WriteToBlob(flags, binary);
        CFlags again;
        EXPECT_TRUE(ReadFromBlob(again, first, binary).empty());
        EXPECT_TRUE(again.HasFlag("war_won"));
        EXPECT_TRUE(again.HasFlag("YES"));
        EXPECT_FALSE(again.HasFlag("lost"));
        // Saving what was loaded must give the same bytes, which also covers the order and the
        // spelling of the names.
        EXPECT_EQ(StringOf(WriteToBlob(again, binary)), StringOf(first));
    }
}

// A name that would not come back as one word from a save is refused.
TEST(FlagsTest, NamesThatWouldNotReadBackAreRefused) {
    // Apart from the empty name, most of these hold a blank, a control character or a sign that
    // would split or end the word. The last one is a letter too long: 255 characters are the
    // limit.
    const std::vector<std::string> bad = {"",       "two words", "quo\"te", "br{ace", "br}ace", "a=b",
                                          "hash#",  "bang!",     "semi;",   "tab\tx", "line\nx", std::string(256, 'a')};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        CLogCapture log;
        CFlags flags;
        flags.SetFlag(name);
        // A clear is refused as well, because it would otherwise make a record under the bad name.
        flags.ClearFlag(name);
        EXPECT_FALSE(flags.HasFlag(name));
        EXPECT_EQ(flags.GetCount(), 0);
        EXPECT_EQ(WriteText(flags), "}\n");
        // The set and the clear are refused; the look-up makes nothing to refuse.
        EXPECT_EQ(CountErrorLines(log), 2);
    }
    // The longest name, and characters a save carries in a quoted name.
    CFlags flags;
    for (const std::string& name : {std::string(255, 'a'), std::string("a(b),c"), std::string("caf\xE9")})
        flags.SetFlag(name);
    EXPECT_TRUE(flags.HasFlag(std::string(255, 'A')));
    for (const bool binary : {false, true}) {
        CFlags again;
        EXPECT_TRUE(ReadFromBlob(again, WriteToBlob(flags, binary), binary).empty());
        EXPECT_EQ(again.GetCount(), 3);
        EXPECT_TRUE(again.HasFlag("a(b),c"));
        EXPECT_TRUE(again.HasFlag("CAF\xE9"));
    }
}

TEST(FlagsTest, RefusalIsLoggedOnTheErrorChannel) {
    CLogCapture log;
    CFlags flags;
    flags.SetFlag("a b");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, LOG_ERROR);
    EXPECT_EQ(log.Lines()[0].text, "Refused flag name 'a b': it would not read back from a save.\n");
}

// --- variables ---------------------------------------------------------------

TEST(VariablesTest, SetGetAndMissingVariables) {
    CVariables vars;
    vars.SetVariable("Gold", Raw(2500));
    EXPECT_EQ(vars.GetVariable("gold"), Raw(2500));
    vars.SetVariable("GOLD", Raw(-1));
    // The second set reached the same record through another spelling, so the count stays at one
    // and the save keeps the name Gold.
    EXPECT_EQ(vars.GetVariable("Gold"), Raw(-1));
    EXPECT_EQ(vars.GetCount(), 1);
    // A missing variable reads as zero, so the value alone cannot tell it from one that was set to
    // zero.
    EXPECT_EQ(vars.GetVariable("missing"), Raw(0));
    // A look-up makes no record.
    EXPECT_EQ(vars.GetCount(), 1);
    EXPECT_EQ(WriteText(vars), "Gold=-0.001\n}\n");
}

TEST(VariablesTest, ReadWritesBackAndDropsZero) {
    CVariables vars;
    EXPECT_TRUE(ReadFromText(vars, "v = 2.5 zero = 0.000 w = -1\n").empty());
    EXPECT_EQ(vars.GetVariable("v"), Raw(2500));
    EXPECT_EQ(vars.GetVariable("w"), Raw(-1000));
    // The entry named zero was read without an error but is not written back.
    EXPECT_EQ(WriteText(vars), "v=2.500\nw=-1.000\n}\n");
}

// The text is read exactly as thousandths: decimals past the third are
// dropped, and large values do not drift as a float would.
TEST(VariablesTest, TextValuesReadExactly) {
    struct SCase {
        const char* text;
        int32_t raw;
    };
    // A float holds whole numbers exactly only up to 16777216, so 20000001 would turn into
    // 20000000. The rows with 2147483.647 reach the largest raw value an int32_t can hold, and
    // -0.5 shows that the sign survives a whole part of zero.
    const SCase cases[] = {
        {"0.0004", 0},         {"0.0005", 0},         {"0.0009", 0},          {"0.001", 1},
        {"-0.001", -1},        {"-0.5", -500},        {"1.2345", 1234},       {"8192.000", 8192000},
        {"8192.001", 8192001}, {"20000.001", 20000001}, {"2147483.647", 2147483647}, {"-2147483.647", -2147483647},
        {"3", 3000},           {"0.07", 70},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        CVariables vars;
        EXPECT_TRUE(ReadFromText(vars, std::string("v = ") + c.text + "\n").empty());
        EXPECT_EQ(vars.GetVariable("v").GetRaw(), c.raw);
    }
}

TEST(VariablesTest, RoundTripIsByteIdenticalInTextAndBinary) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CVariables vars;
        vars.SetVariable("a_big", Raw(8192000));
        vars.SetVariable("b_bigger", Raw(20000001));
        vars.SetVariable("c_small", Raw(-1));
        vars.SetVariable("d_max", Raw(2147483647));
        vars.SetVariable("e_zero", Raw(0));
        const CBlob first = WriteToBlob(vars, binary);
        if (!binary) {
            // Only the text form is spelled out. e_zero is missing from it, because zero is not
            // saved.
            EXPECT_EQ(StringOf(first), "a_big=8192.000\nb_bigger=20000.001\nc_small=-0.001\nd_max=2147483.647\n}\n");
        }
        CVariables again;
        EXPECT_TRUE(ReadFromBlob(again, first, binary).empty());
        EXPECT_EQ(again.GetVariable("a_big"), Raw(8192000));
        EXPECT_EQ(again.GetVariable("b_bigger"), Raw(20000001));
        EXPECT_EQ(again.GetVariable("c_small"), Raw(-1));
        EXPECT_EQ(again.GetVariable("d_max"), Raw(2147483647));
        EXPECT_EQ(StringOf(WriteToBlob(again, binary)), StringOf(first));
    }
}

TEST(VariablesTest, AValueThatIsNoNumberIsRecordedAndMakesNoVariable) {
    CVariables vars;
    const auto errors = ReadFromText(vars, "v = { 1 } w = 1.5\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Malformed");
    // The block left no record for v, not even one of zero, and reading went on with w behind it.
    EXPECT_EQ(vars.GetCount(), 1);
    EXPECT_EQ(vars.GetVariable("w"), Raw(1500));
}

TEST(VariablesTest, NamesThatWouldNotReadBackAreRefused) {
    CLogCapture log;
    CVariables vars;
    vars.SetVariable("has blank", Raw(5));
    vars.SetVariable("x=y", Raw(5));
    vars.SetVariable("semi;colon", Raw(5));
    // Asking for a refused name is allowed and gives zero, like any missing variable.
    EXPECT_EQ(vars.GetVariable("has blank"), Raw(0));
    EXPECT_EQ(vars.GetCount(), 0);
    EXPECT_EQ(WriteText(vars), "}\n");
    // The three sets are refused; the look-up makes nothing to refuse.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].channel, LOG_ERROR);
    EXPECT_EQ(log.Lines()[0].text, "Refused variable name 'has blank': it would not read back from a save.\n");
}
