/*
 * Reads short script texts into a CEffect block and checks which child effects come out, of which
 * class and with which value. Numbers are held in thousandths, and different readers produce them
 * by different rules, so each reader has its own table of cases. The other tests follow how a key
 * finds its effect: through the keyword table and the classes registered for it, through a name
 * lookup, or through a context maker for other keys that carry a block. These hooks are set
 * outside the block being read, so one test's hooks must not be left for the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Token.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Effect.h"
#include "support/LogCapture.h"

namespace {

// A block read from text with a fresh registry (nothing registered).
class EffectFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override { ClearEffectRegistry(); }
    // The parameterized suites below do not derive from this fixture and clear nothing themselves,
    // so a class registered for `stability` in one test must not still be there when they run.
    void TearDown() override { ClearEffectRegistry(); }
};

struct SNumberCase {
    const char* name;
    const char* text;
    int32_t value;
};

// gtest wants name suffixes of letters, digits and underscores, unique within the suite, so a case
// is called "minus_half" and not by its text "-0.5".
std::string NumberCaseName(const ::testing::TestParamInfo<SNumberCase>& info) { return info.param.name; }

// The fixed-point reader: "%i" whole part, then three decimals cut.
class EffectValueReader : public ::testing::TestWithParam<SNumberCase> {};

TEST_P(EffectValueReader, ReadsThousandths) {
    CEffect block;
    ReadFromText(block, std::string("treasury = ") + GetParam().text + "\n");
    ASSERT_EQ(block.GetChildCount(), 1u);
    const auto* value = dynamic_cast<const CValueEffect*>(&block.GetChild(0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), GetParam().value);
    EXPECT_EQ(value->GetType(), KW_TREASURY);
}

// "1.2345" is 1 and 234, giving 1234: further decimals are dropped without rounding, which also
// turns "0.0005" into 0. "%i" takes the base from the prefix, so "010" is 8 and gives 8000, and
// "0x10" is 16 and gives 16000. In "-0.5" the whole part is 0 and cannot carry the sign, so the
// minus has to be kept apart from it to reach -500.
INSTANTIATE_TEST_SUITE_P(Cases, EffectValueReader,
                         ::testing::Values(SNumberCase{"quarter", "0.25", 250}, SNumberCase{"tiny", "0.0005", 0},
                                           SNumberCase{"cut", "1.2345", 1234}, SNumberCase{"minus_half", "-0.5", -500},
                                           SNumberCase{"minus_zero", "-0", 0}, SNumberCase{"octal", "010", 8000},
                                           SNumberCase{"hex", "0x10", 16000}, SNumberCase{"word", "lots", 0},
                                           SNumberCase{"minus_small", "-0.05", -50}),
                         NumberCaseName);

// The whole-number reader: atoi x 1000.
class EffectIntReader : public ::testing::TestWithParam<SNumberCase> {};

TEST_P(EffectIntReader, ReadsWholeNumbers) {
    CEffect block;
    ReadFromText(block, std::string("stability = ") + GetParam().text + "\n");
    ASSERT_EQ(block.GetChildCount(), 1u);
    const auto* value = dynamic_cast<const CIntEffect*>(&block.GetChild(0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValue(), GetParam().value);
}

// atoi is decimal, so "010" is 10 and gives 10000, where the fixed-point reader makes 8000 of the
// same text. It stops at the dot, so "2.7" is 2 and gives 2000.
INSTANTIATE_TEST_SUITE_P(Cases, EffectIntReader,
                         ::testing::Values(SNumberCase{"two", "2", 2000}, SNumberCase{"fraction_cut", "2.7", 2000},
                                           SNumberCase{"leading_zero", "010", 10000},
                                           SNumberCase{"negative", "-3", -3000}, SNumberCase{"word", "lots", 0}),
                         NumberCaseName);

// The conditions' float path of the variable actions.
TEST(EffectFloatThousandths, RoundsInSinglePrecision) {
    struct SCase {
        const char* text;
        int32_t value;
    };
    // Near 8192 a float moves in steps of 1/1024, so "8192.001" is held as 8192.0009765625. The
    // expected 8192002 is one thousandth above what exact decimal reading gives, so a change to
    // double or to digit-by-digit reading shows up in this case.
    const SCase cases[] = {{"8192.001", 8192002}, {"1.5", 1500}, {"-0.25", -250}, {"0.0004", 0}, {"7", 7000}};
    for (const SCase& c : cases) {
        const CToken token(TOKEN_FLOAT, c.text);
        EXPECT_EQ(ReadFloatThousandths(token), c.value) << c.text;
    }
}

TEST_F(EffectFrameworkTest, ThisAndFromSetTheirFlagsWithValueZero) {
    CEffect block;
    ReadFromText(block, "treasury = this\nstability = from\nprestige = 3\nhre = this\n");
    ASSERT_EQ(block.GetChildCount(), 4u);
    // A cast to a reference throws std::bad_cast when the child has another class, so a wrong
    // class fails the test here without a separate check.
    const auto& treasury = dynamic_cast<const CValueEffect&>(block.GetChild(0));
    EXPECT_TRUE(treasury.IsThis());
    EXPECT_FALSE(treasury.IsFrom());
    EXPECT_EQ(treasury.GetValue(), 0);
    const auto& stability = dynamic_cast<const CIntEffect&>(block.GetChild(1));
    EXPECT_TRUE(stability.IsFrom());
    EXPECT_EQ(stability.GetValue(), 0);
    // The plain number between the flagged entries shows that a flag stays with its own child and
    // does not carry over to the next.
    EXPECT_FALSE(block.GetChild(2).IsThis());
    const auto& hre = dynamic_cast<const CBoolEffect&>(block.GetChild(3));
    EXPECT_TRUE(hre.IsThis());
    EXPECT_FALSE(hre.GetValue());
}

TEST_F(EffectFrameworkTest, BoolIsTrueOnlyForYes) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"yes", true}, {"no", false}, {"maybe", false}, {"1", false}, {"from", false}};
    for (const auto& c : cases) {
        CEffect block;
        ReadFromText(block, std::string("hre = ") + c.text + "\n");
        ASSERT_EQ(block.GetChildCount(), 1u) << c.text;
        EXPECT_EQ(dynamic_cast<const CBoolEffect&>(block.GetChild(0)).GetValue(), c.value) << c.text;
    }
}

TEST_F(EffectFrameworkTest, UnknownKeyIsLoggedAndAddsNothing) {
    CLogCapture capture;
    CEffect block;
    CInput input = CInput::Text("treasury = 1\nfoo = 3\nprestige = 2\n", "events/test.txt");
    block.Read(*input);
    // The value 3 has to be consumed along with `foo`; if it were left behind, `prestige` would
    // not be read as the next key and become child 1.
    ASSERT_EQ(block.GetChildCount(), 2u);
    EXPECT_EQ(block.GetChild(1).GetType(), KW_PRESTIGE);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Summary(), "65539|effect|Unknown effect-type 'foo' in events/test.txt\n");
}

TEST_F(EffectFrameworkTest, EveryOtherKeyWithABlockIsAContextBlock) {
    std::vector<std::string> made;
    SetContextEffectMaker([&made](const CToken& key) {
        made.push_back(key.GetString());
        return std::make_unique<CEffect>();
    });
    CEffect block;
    // `foo` with a value is logged as unknown in the test above, but here it has a block and goes
    // to the maker, even an empty one. The effect the maker returns then reads the block itself,
    // which is why child 0 has one child of its own.
    const auto errors = ReadFromText(block, "ABC = { treasury = 1 }\n151 = { stability = 1 }\nfoo = { }\n");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(made, (std::vector<std::string>{"ABC", "151", "foo"}));
    ASSERT_EQ(block.GetChildCount(), 3u);
    EXPECT_EQ(block.GetChild(0).GetChildCount(), 1u);
    EXPECT_EQ(block.GetChild(1).GetChild(0).GetType(), KW_STABILITY);
}

TEST_F(EffectFrameworkTest, NameLookupComesBeforeContextAndAfterKeywords) {
    std::vector<std::string> asked;
    SetEffectNameLookup([&asked](const std::string& name) -> std::unique_ptr<CEffect> {
        asked.push_back(name);
        if (name == "slider") return std::make_unique<CIntEffect>();
        // A null answer means the name is not known, so `other` adds no child and the block ends
        // up with `slider` and `treasury` only.
        return nullptr;
    });
    CEffect block;
    ReadFromText(block, "slider = 3\ntreasury = 1\nother = 2\n");
    // Keywords never reach the lookup; a name it does not know is unknown.
    EXPECT_EQ(asked, (std::vector<std::string>{"slider", "other"}));
    ASSERT_EQ(block.GetChildCount(), 2u);
    EXPECT_EQ(dynamic_cast<const CIntEffect&>(block.GetChild(0)).GetValue(), 3000);
}

TEST_F(EffectFrameworkTest, MisplacedBlocksAndValuesLoseNoStep) {
    CEffect block;
    // A value action given a block, a block action given a value, an unknown
    // block leaf's own keys: all passed over, the entries after them kept.
    const auto errors = ReadFromText(block,
                                     "treasury = { a = b }\n"
                                     "random_list = 5\n"
                                     "relation = { who = FRA value = 50 }\n"
                                     "prestige = 1\n");
    EXPECT_FALSE(errors.empty());
    ASSERT_FALSE(block.IsEmpty());
    // The number of children is left open and only the last is checked: reaching `prestige` proves
    // that the reader was back at a key after each misplaced entry.
    EXPECT_EQ(block.GetChild(block.GetChildCount() - 1).GetType(), KW_PRESTIGE);
    for (const auto& child : block.GetChildren()) EXPECT_TRUE(child->IsEmpty());
}

TEST_F(EffectFrameworkTest, RegisteredClassesReplaceTheFamilies) {
    struct CMine : CIntEffect {};
    EXPECT_TRUE(RegisterEffectClass(KW_STABILITY, [] { return std::make_unique<CMine>(); }));
    // KW_LIMIT is no action keyword, as the keyword table test below also finds, so registering a
    // class for it is refused.
    EXPECT_FALSE(RegisterEffectClass(KW_LIMIT, [] { return std::make_unique<CMine>(); }));
    CEffect block;
    ReadFromText(block, "stability = 1\n");
    ASSERT_EQ(block.GetChildCount(), 1u);
    EXPECT_NE(dynamic_cast<const CMine*>(&block.GetChild(0)), nullptr);
}

TEST(EffectKeywordTable, KnowsEveryActionKeywordOnce) {
    const auto& keywords = GetEffectKeywords();
    EXPECT_EQ(keywords.size(), 119u);
    // Strictly rising ids prove two things at once: the table is sorted by id and no id is in it
    // twice.
    for (size_t i = 1; i < keywords.size(); ++i) EXPECT_LT(keywords[i - 1].m_keyId, keywords[i].m_keyId);
    for (int32_t id : {KW_TREASURY, KW_ANY_COUNTRY, KW_RANDOM_LIST, KW_SET_VARIABLE, KW_YEARS_OF_INCOME, KW_TRANSPORT})
        EXPECT_NE(FindEffectKeyword(id), nullptr) << id;
    EXPECT_EQ(FindEffectKeyword(KW_LIMIT), nullptr);
    EXPECT_EQ(FindEffectKeyword(KW_RANDOM)->m_read, EFFECT_READ_BLOCK);
}

}  // namespace
