/*
 * Reads condition texts into trees of triggers and checks how they are built, evaluated and shown
 * as tooltips. The fixture puts its own leaves behind the year and treasury keywords, so an
 * outcome depends on little more than the scope's country and province, while a test world
 * supplies owners and allies. Texts are read into an and-block, which is then evaluated or printed
 * against a scope. A scope draws from its own seeded random generator, so comparing its next draw
 * with the plain sequence of that seed shows how many draws the evaluation used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/TriggerKeywords.h"
#include "source/script/ScriptTestWorld.h"
#include "support/LogCapture.h"
#include "support/TestConditionKeywords.h"

namespace {

// Leaves registered for these tests in place of the game's: an integer
// leaf that holds when the scope's province is at least its value, and a
// fixed-point one that never holds but keeps what it read.
class CProvinceAtLeastTrigger : public CIntTrigger {
public:
    // With province 5, "year = 3" holds and "year = 9" does not. Because it asks the scope it is
    // given, the same leaf inside "12 = { }" is compared with 12, which lets tests see which scope
    // a block ran in.
    bool Evaluate(CEventScope& scope) const override { return scope.GetProvince() >= GetValue(); }
    // Gives the bare line and flips the wording when negated. The marks and the indentation seen
    // in the tooltip tests are added around it by the tree text.
    std::string ConditionText(CEventScope&, bool negated, int32_t) const override {
        return std::string(negated ? "below " : "at least ") + std::to_string(GetValue()) + "\n";
    }
};

class CKeptValueTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope&) const override { return false; }
};

// Makers handed to the registry. Each call returns a new leaf owned by the caller, as two year
// keys in one block need two objects with their own values.
std::unique_ptr<CTrigger> MakeProvinceAtLeast() { return std::make_unique<CProvinceAtLeastTrigger>(); }
std::unique_ptr<CTrigger> MakeKeptValue() { return std::make_unique<CKeptValueTrigger>(); }

class ConditionTest : public ::testing::Test {
protected:
    ConditionTest() {
        RegisterTriggerClass(KW_YEAR, MakeProvinceAtLeast);
        RegisterTriggerClass(KW_TREASURY, MakeKeptValue);
    }
    // The registry outlives the fixture object, so what the constructor registered has to be taken
    // back here or later tests would still meet these leaves.
    ~ConditionTest() override { ClearTriggerRegistry(); }

    // The block read from the text (the reader's errors must be none).
    std::unique_ptr<CAndTrigger> Read(const std::string& text) {
        // The root is an and-block: several entries in a text must all hold, and an empty text
        // holds. The error check does not abort, so the block is returned even when reading it
        // recorded errors.
        auto block = std::make_unique<CAndTrigger>();
        const auto errors = ReadFromText(*block, text);
        EXPECT_TRUE(errors.empty()) << text;
        return block;
    }

    bool Holds(const std::string& text, CEventScope& scope) { return Read(text)->Evaluate(scope); }

    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so the test world is in place during registration and until the registry is cleared.
    CScriptTestWorldInstall m_install;
};

// The numbers a scope seeded with `seed` draws after `skip` draws.
int32_t ScopeDrawAfter(int32_t seed, int32_t skip) {
    CRandomGenerator generator;
    generator.Seed(seed);
    for (int32_t i = 0; i < skip; ++i) generator.Next();
    // Clearing the sign bit keeps the remainder within 0 to 999. This has to agree with what the
    // scope's Draw(1000) computes, since the tests compare the two directly. With skip = 2 the
    // result is the third number of the sequence.
    return (generator.Next() & 0x7FFFFFFF) % 1000;
}

CToken ConditionValueToken(const std::string& text) {
    CToken token;
    // Only digits, dots and minus signs make a float token. "1e12" has a letter and arrives as a
    // string, yet it must still be read as a number and saturate.
    token.Set(text.find_first_not_of("-0123456789.") == std::string::npos ? TOKEN_FLOAT : TOKEN_STRING, text);
    return token;
}

// --- value kinds -----------------------------------------------------------------

TEST(ConditionValueKinds, FixedPointIsSinglePrecisionFloorAndSaturates) {
    struct SCase {
        const char* text;
        int32_t raw;
    };
    // The raw value is the number times 1000: 0.25 gives 250. The nearest single-precision number
    // to 20000.001 is 20000.001953125, so 20000002 is expected and not 20000001. Values beyond the
    // 32-bit range stop at its ends, and a word gives 0. The minimum is written as -2147483647 - 1
    // because 2147483648 does not fit an int literal.
    const SCase cases[] = {
        {"0.25", 250},          {"0.0004", 0},           {"0.0005", 1},
        {"-1", -1000},          {"8192.001", 8192002},   {"20000.001", 20000002},
        {"2147483.647", 2147483647}, {"-2147483.648", -2147483647 - 1}, {"1e12", 2147483647},
        {"-1e12", -2147483647 - 1}, {"maybe", 0},         {"100", 100000},
    };
    for (const SCase& c : cases) EXPECT_EQ(ParseTriggerFixedPoint(ConditionValueToken(c.text)).GetRaw(), c.raw) << c.text;
}

TEST_F(ConditionTest, ValueKindsReadTheirTokens) {
    const auto block = Read(
        "year = this  year = from  year = 12abc  treasury = this  treasury = 0.25\n"
        "always = yes  always = no  always = maybe  always = 0\n"
        "tag = BBB  tag = XYZ  tag = this\n");
    // The checks below go by position: 0 to 2 are year, 3 and 4 treasury, 5 to 8 always, 9 to 11
    // tag. A wrong count would shift them, so the test stops here.
    ASSERT_EQ(block->GetChildCount(), 12u);
    // Casting to a reference throws when the class is a different one, so the casts in this test
    // check the leaf's kind as well as giving access to its value.
    const auto& year = dynamic_cast<const CIntTrigger&>(block->GetChild(0));
    EXPECT_TRUE(year.IsThis());
    EXPECT_EQ(year.GetValue(), 0);
    EXPECT_TRUE(block->GetChild(1).IsFrom());
    // Leading digits are taken and the rest is dropped, so 12abc reads as 12.
    EXPECT_EQ(dynamic_cast<const CIntTrigger&>(block->GetChild(2)).GetValue(), 12);
    const auto& treasuryThis = dynamic_cast<const CValueTrigger&>(block->GetChild(3));
    // Fixed-point leaves do not know the word "this": it is read like any other word and gives 0,
    // unlike the integer leaf above.
    EXPECT_FALSE(treasuryThis.IsThis());
    EXPECT_EQ(treasuryThis.GetValue().GetRaw(), 0);
    EXPECT_EQ(dynamic_cast<const CValueTrigger&>(block->GetChild(4)).GetValue().GetRaw(), 250);
    CEventScope scope(0);
    // Only "yes" is true. "maybe" and "0" still make a leaf, one that does not hold.
    const bool always[] = {true, false, false, false};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(block->GetChild(5 + i).Evaluate(scope), always[i]) << i;
    EXPECT_EQ(dynamic_cast<const CTagTrigger&>(block->GetChild(9)).GetStoredTag(), CCountryTag("BBB", 2));
    // An unknown tag does not remove the leaf; it stays in the block and stores the tag "---".
    EXPECT_EQ(dynamic_cast<const CTagTrigger&>(block->GetChild(10)).GetStoredTag().GetText(), "---");
    EXPECT_TRUE(block->GetChild(11).IsThis());
}

// --- the factory ------------------------------------------------------------------

TEST_F(ConditionTest, ScopeKeysBecomeContextBlocks) {
    const auto block = Read(
        "BBB = { always = yes } 123 = { always = yes } this = { always = yes }\n"
        "from = { always = yes } owner = { always = yes } capital_scope = { always = yes }\n");
    ASSERT_EQ(block->GetChildCount(), 6u);
    // Known tags, province numbers and scope words must all give the same class. The next test
    // shows the other side: a tag the world does not know is an unknown key.
    for (size_t i = 0; i < block->GetChildCount(); ++i)
        EXPECT_NE(dynamic_cast<const CContextTrigger*>(&block->GetChild(i)), nullptr) << block->GetChild(i).GetKey();
}

TEST_F(ConditionTest, UnknownKeyIsLoggedAndItsWholeValueSkipped) {
    CLogCapture capture;
    // A misspelt tag and an unknown word: their blocks' entries must not
    // become siblings, and the entries after them stay the block's.
    const auto block = Read("XYZ = { always = yes } frobnicate = { always = no } junk = 5 always = yes\n");
    // If only the key were skipped, the two always entries inside the unknown blocks would be
    // added here and the count would be 3.
    ASSERT_EQ(block->GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<const CAlwaysTrigger*>(&block->GetChild(0)), nullptr);
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : capture.Lines()) {
        EXPECT_EQ(line.channel, LOG_ERROR);
        EXPECT_EQ(line.file, "trigger");
        // The file and line stored with each record are part of the expectation, so changing them
        // in the logging call breaks this test.
        EXPECT_EQ(line.line, 361);
        lines.push_back(line.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Unknown trigger-type XYZ in memory\n",
                                                "Unknown trigger-type frobnicate in memory\n",
                                                "Unknown trigger-type junk in memory\n"}));
}

TEST_F(ConditionTest, WrongValueShapesArePassedOverAndRecorded) {
    auto block = std::make_unique<CAndTrigger>();
    // Read is bypassed because it expects no errors, and here two are wanted: a leaf given a block
    // and a block given a plain word. The last entry shows that reading goes on after both.
    CInput input = CInput::Text("year = { always = yes } or = yes always = yes\n");
    block->Read(*input);
    EXPECT_EQ(input.Errors().size(), 2u);
    ASSERT_EQ(block->GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<const CAlwaysTrigger*>(&block->GetChild(0)), nullptr);
}

// A condition keyword whose class is not registered is no condition: it is
// logged as an unknown key and its whole value passed over, so a block's
// entries never become siblings.
TEST_F(ConditionTest, KeywordsWithoutTheirClassAreUnknownKeys) {
    CLogCapture capture;
    // Both words are known keywords but have no class in this fixture. The nested bogus block
    // makes sure that skipping follows the braces down more than one level.
    const auto block = Read("war = yes num_of_religion = { religion = x value = 2 bogus = { a = b } } always = yes\n");
    ASSERT_EQ(block->GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<const CAlwaysTrigger*>(&block->GetChild(0)), nullptr);
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Unknown trigger-type war in memory\n",
                                                "Unknown trigger-type num_of_religion in memory\n"}));
}

// The lower layers' tests lend classes to the keywords their data names: a
// keyword with its class keeps it, and the lent ones are forgotten after.
TEST_F(ConditionTest, LentKeywordClassesLastAsLongAsTheirLender) {
    CEventScope scope(5);
    {
        // KW_YEAR already has a class from the fixture. It is listed to show that the lender
        // neither replaces an existing class nor removes it when it goes.
        const CTestConditionKeywords conditions({KW_WAR, KW_YEAR, KW_NUM_OF_RELIGION});
        CLogCapture capture;
        const auto block = Read("war = yes year = 3 num_of_religion = { religion = x value = 2 }\n");
        ASSERT_EQ(block->GetChildCount(), 3u);
        EXPECT_TRUE(capture.Lines().empty());
        EXPECT_FALSE(block->GetChild(0).Evaluate(scope));
        EXPECT_NE(dynamic_cast<const CProvinceAtLeastTrigger*>(&block->GetChild(1)), nullptr);
        EXPECT_FALSE(block->GetChild(2).Evaluate(scope));
    }
    // The lender's block has ended, so the lent keywords must be gone again while year keeps the
    // fixture's class.
    EXPECT_FALSE(HasTriggerClass(KW_WAR));
    EXPECT_FALSE(HasTriggerClass(KW_NUM_OF_RELIGION));
    EXPECT_TRUE(HasTriggerClass(KW_YEAR));
    CLogCapture capture;
    EXPECT_EQ(Read("war = yes year = 3\n")->GetChildCount(), 1u);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "Unknown trigger-type war in memory\n");
}

// --- blocks -----------------------------------------------------------------------

TEST_F(ConditionTest, LogicalBlocks) {
    struct SCase {
        const char* text;
        bool holds;
    };
    // An empty or is false because no child holds, while an empty and or not is true. A not block
    // means that none of its children holds, not that they fail together: with one no and one yes
    // it is false.
    const SCase cases[] = {
        {"", true},
        {"or = { }", false},
        {"and = { }", true},
        {"not = { }", true},
        {"not = { always = no always = no }", true},
        {"not = { always = no always = yes }", false},
        {"not = { always = yes always = no }", false},
        {"or = { always = no always = yes }", true},
        {"or = { always = no always = no }", false},
        {"and = { always = yes always = no }", false},
        {"always = yes and = { always = yes or = { always = no tag = AAA } }", true},
    };
    CEventScope scope(0);
    scope.SetCountry(CCountryTag("AAA", 1));
    for (const SCase& c : cases) EXPECT_EQ(Holds(c.text, scope), c.holds) << c.text;
}

TEST_F(ConditionTest, ContextBlocksEvaluateInTheResolvedScope) {
    m_install.world.owners[7] = CCountryTag("BBB", 2);
    CEventScope scope(0);
    scope.SetCountry(CCountryTag("AAA", 1));
    // The starting scope is country AAA in province 7, which BBB owns, so a block that ran in the
    // wrong scope gives a different answer.
    scope.SetProvince(7);
    struct SCase {
        const char* text;
        bool holds;
    };
    // Entering a scope replaces the old one: "12 = { tag = AAA }" fails because the country is not
    // carried along, and "this" leads back to the start with AAA and 7. AAA has no allies here, so
    // an ally block is false whatever it contains, and its negation is true.
    const SCase cases[] = {
        {"owner = { tag = BBB }", true},
        {"owner = { year = 1 }", false},
        {"CCC = { tag = CCC year = 0 }", true},
        {"12 = { year = 12 tag = AAA }", false},
        {"12 = { year = 12 }", true},
        {"12 = { this = { tag = AAA year = 7 } }", true},
        {"ally = { always = yes }", false},
        {"not = { ally = { always = no } }", true},
        {"12 = { owner = { tag = AAA } }", false},
    };
    for (const SCase& c : cases) EXPECT_EQ(Holds(c.text, scope), c.holds) << c.text;
    // The owner of an unowned province: its block runs with no country.
    CEventScope unowned(0);
    // Province 8 has no entry among the owners. In contrast to ally, which fails when there is
    // nobody to pick, the owner block is still evaluated, so "always = yes" holds in it.
    unowned.SetProvince(8);
    EXPECT_TRUE(Holds("owner = { not = { tag = AAA } always = yes }", unowned));
}

TEST_F(ConditionTest, BlocksStopAtTheDecidingChild) {
    // The key 1 is the number given to the tag AAA, the country set in the scopes below.
    m_install.world.allies[1] = {CCountryTag("BBB", 2), CCountryTag("CCC", 3)};
    struct SCase {
        const char* text;
        int32_t draws;
    };
    // Each ally block draws once from the scope it is evaluated in.
    const SCase cases[] = {
        {"or = { ally = { always = yes } ally = { always = yes } }", 1},
        {"or = { ally = { always = no } ally = { always = yes } }", 2},
        {"ally = { always = no } ally = { always = yes }", 1},
        {"not = { ally = { always = yes } ally = { always = yes } }", 1},
        {"not = { ally = { always = no } ally = { always = no } }", 2},
        // Inside a context block the key draws from the block's own scope.
        {"AAA = { ally = { always = yes } } ally = { always = yes }", 1},
    };
    for (const SCase& c : cases) {
        // A new scope with the same seed for each case, so that the draws of one case do not carry
        // over into the next.
        CEventScope scope(5);
        scope.SetCountry(CCountryTag("AAA", 1));
        // The result is ignored on purpose; only the draws made on the way matter. After two
        // draws, the scope's next number must be the third of seed 5. A missing or extra
        // evaluation moves that position.
        Holds(c.text, scope);
        EXPECT_EQ(scope.Draw(1000), ScopeDrawAfter(5, c.draws)) << c.text;
    }
}

TEST_F(ConditionTest, TreeTextEvaluatesOnlyWhereItMarks) {
    m_install.world.allies[1] = {CCountryTag("BBB", 2)};
    struct SCase {
        const char* text;
        int32_t depth;
        int32_t draws;
    };
    // A context block resolves its key once to describe its children; a
    // heading is evaluated (resolving again) only at depth 0, for its mark.
    const SCase cases[] = {
        {"ally = { always = yes }", 0, 2},
        {"ally = { always = yes }", 1, 1},
        {"or = { ally = { always = yes } }", 0, 2},
        {"or = { ally = { always = yes } }", 1, 1},
    };
    for (const SCase& c : cases) {
        CEventScope scope(5);
        scope.SetCountry(CCountryTag("AAA", 1));
        Read(c.text)->ConditionTreeText(scope, false, c.depth);
        // For the or block at depth 0, marking the heading evaluates the ally block (one draw) and
        // describing the children resolves it again (the second). At depth 1 there is no mark, so
        // one draw remains.
        EXPECT_EQ(scope.Draw(1000), ScopeDrawAfter(5, c.draws)) << c.text << " at depth " << c.depth;
    }
}

// --- tooltips ---------------------------------------------------------------------

TEST_F(ConditionTest, TreeTextMarksDepthZeroAndIndentsHeadings) {
    CEventScope scope(0);
    scope.SetProvince(5);
    struct SCase {
        const char* text;
        bool negated;
        const char* tree;
    };
    // With province 5, G marks a line that holds and R one that does not, after negation: "year =
    // 3" negated becomes R and "below 3". And and not blocks add no heading, so their children
    // stay at depth 0 and keep their marks. Or and context blocks print a heading and put the
    // children three spaces deeper, unmarked. "12 = { year = 10 }" is G because it is judged in
    // province 12.
    const SCase cases[] = {
        {"year = 3 year = 9", false, "(\xA7G*\xA7W)at least 3\n(\xA7R*\xA7W)at least 9\n"},
        {"year = 3 year = 9", true, "(\xA7R*\xA7W)below 3\n(\xA7G*\xA7W)below 9\n"},
        {"not = { year = 3 }", false, "(\xA7R*\xA7W)below 3\n"},
        {"not = { not = { year = 3 } }", false, "(\xA7G*\xA7W)at least 3\n"},
        {"and = { year = 9 }", false, "(\xA7R*\xA7W)at least 9\n"},
        {"or = { }", false, "(\xA7R*\xA7W)OR_TRIGGER_STARTS:\n"},
        {"or = { year = 1 or = { year = 2 } }", false,
         "(\xA7G*\xA7W)OR_TRIGGER_STARTS:\n   at least 1\n   OR_TRIGGER_STARTS:\n      at least 2\n"},
        {"not = { or = { year = 1 } }", false, "(\xA7R*\xA7W)OR_TRIGGER_STARTS:\n   below 1\n"},
        {"12 = { year = 10 }", false, "(\xA7G*\xA7W):\n   at least 10\n"},
    };
    for (const SCase& c : cases) EXPECT_EQ(Read(c.text)->ConditionTreeText(scope, c.negated, 0), c.tree) << c.text;
    // Starting at depth 1 drops the mark and indents the heading itself by three spaces, the
    // children by six.
    EXPECT_EQ(Read("or = { year = 1 }")->ConditionTreeText(scope, false, 1), "   OR_TRIGGER_STARTS:\n      at least 1\n");
}

}  // namespace
