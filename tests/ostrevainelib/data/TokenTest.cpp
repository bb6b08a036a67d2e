/*
 * Pins down the token layer: the fixed keyword table, the registry that maps names to ids and
 * back, and the setters, scans and conversions of CToken. Ids fall into bands that the tests spell
 * out as numbers: built-in ids up to 20 with "id" at 11, keywords from 21 to 1316, and added names
 * from 1317 on. The registry is shared by the whole process and is built on first use, so tests
 * that depend on numbering use a fixture that clears it. Token tests work on local objects and
 * compare many scans with sscanf.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace {

// Every test starts from an empty registry, as the program does.
class TokenRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ClearTokenDictionary(); }
    // Clearing again afterwards keeps names added by one test from shifting the ids that a later
    // test outside this fixture would see.
    void TearDown() override { ClearTokenDictionary(); }
};

// Takes its argument by value, so the loop edits a private copy and the caller's string stays as
// it was.
std::string Lower(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

}  // namespace

// --- the fixed keyword table ------------------------------------------------

TEST(KeywordTable, CountIdsAndSample) {
    InitKeywordTable();
    // Indexes run from 0 to 1296, so the last keyword id is 20 + 1296 = 1316 and the first added
    // name gets 1317. The numbers in the registry tests below rest on this count.
    ASSERT_EQ(GetKeywordCount(), 1297);
    EXPECT_EQ(GetKeyword(0).GetType(), 11);
    EXPECT_STREQ(GetKeyword(0).GetText(), "id");
    // The first entry is the one exception to id = 20 + index: "id" sits at index 0 but has id 11,
    // so the loop starts at 1.
    for (int32_t k = 1; k < GetKeywordCount(); ++k) ASSERT_EQ(GetKeyword(k).GetType(), 20 + k) << k;
    EXPECT_EQ(GetKeyword(1).GetType(), 21);
    EXPECT_EQ(GetKeyword(1293).GetType(), 1313);

    const struct {
        int32_t id;
        const char* text;
    } sample[] = {{11, "id"},      {21, "idtype"},         {31, "x"},         {118, "gregoriandat"},
                  {217, "type"},   {435, "yes"},           {436, "no"},       {27, "noOfFrames"},
                  {172, "3dposition"}, {1311, "args"}, {1312, "sponsor"},
                  {1313, "recent_pirate_zones"}, {1314, "open_proposals"}, {1315, "game_end"},
                  {1316, "console_cheat"}};
    for (const auto& s : sample) {
        // Turns an id back into an index: 435 becomes 415, while 11 is mapped to 0 by hand because
        // the subtraction would give -9.
        const int32_t index = s.id == 11 ? 0 : s.id - 20;
        EXPECT_EQ(GetKeyword(index).GetType(), s.id);
        EXPECT_STREQ(GetKeyword(index).GetText(), s.text);
    }
    // An index on either side of the table gives a token of type TOKEN_NONE; 1296 is the last
    // valid one.
    EXPECT_EQ(GetKeyword(-1).GetType(), TOKEN_NONE);
    EXPECT_EQ(GetKeyword(1296).GetType(), 1316);
    EXPECT_EQ(GetKeyword(1297).GetType(), TOKEN_NONE);
}

TEST(KeywordTable, TextsAreDistinctIgnoringCaseAndWellFormed) {
    // Registry lookups ignore case, so two keywords that differ only in case could not keep
    // separate ids. The insert reports false for such a pair.
    std::set<std::string> folded;
    for (int32_t k = 0; k < GetKeywordCount(); ++k) {
        const std::string text = GetKeyword(k).GetString();
        ASSERT_GE(text.size(), 1u);
        ASSERT_LE(text.size(), 33u);
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char c : text) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << text;
        EXPECT_TRUE(folded.insert(Lower(text)).second) << text;
    }
}

TEST(KeywordTable, MatchesTheCommittedWordList) {
    // The table is generated from this list; a stale generated file shows here.
    std::ifstream list(std::string(KT7_SOURCE_DIR) + "/tools/keywords/keywords.txt");
    // Without this assertion an unopened list would skip the loop and show up only as a confusing
    // count mismatch at the end.
    ASSERT_TRUE(list.good());
    std::string line;
    int32_t index = 0;
    while (std::getline(list, line)) {
        // Stops when the list has more lines than the table; the comparison after the loop catches
        // a list with fewer.
        ASSERT_LT(index, GetKeywordCount());
        // Position decides the id, so inserting a line in the middle of the list would renumber
        // the keywords after it. The comparison is exact, including case.
        EXPECT_EQ(GetKeyword(index).GetString(), line) << index;
        ++index;
    }
    EXPECT_EQ(index, GetKeywordCount());
}

TEST(KeywordTable, NamedConstants) {
    // These are compile-time checks: a wrong constant stops the build, and the test has nothing
    // left to do at run time.
    static_assert(KW_ID == 11 && KW_IDTYPE == 21 && KW_X == 31 && KW_Y == 32);
    static_assert(KW_GREGORIANDAT == 118 && KW_TYPE == 217 && KW_YES == 435 && KW_NO == 436);
    static_assert(KW_NOOFFRAMES == 27 && KW_3DPOSITION == 172 && KW_ARGS == 1311);
}

// --- the registry -------------------------------------------------------------

TEST_F(TokenRegistryTest, LookupIgnoresCase) {
    EXPECT_EQ(GetTokenId("id"), 11);
    EXPECT_EQ(GetTokenId("ID"), 11);
    EXPECT_EQ(GetTokenId("Id"), 11);
    EXPECT_EQ(GetTokenId("YES"), 435);
    EXPECT_EQ(GetTokenId("no"), 436);
    EXPECT_EQ(GetTokenId("NOOFFRAMES"), 27);
    EXPECT_EQ(GetTokenText(27), "noOfFrames");  // the table's spelling is kept
    // GetTokenId adds names it does not know, so an unchanged next id proves that the lookups
    // above all matched existing keywords.
    EXPECT_EQ(GetNextFreeTokenId(), 1317);      // nothing was added
}

TEST_F(TokenRegistryTest, FirstUseBuildsTheDictionary) {
    // Holds only because the fixture has just cleared the registry. The three calls that follow,
    // by id, by adding lookup and by plain lookup, must each trigger the build on their own, hence
    // the clear between them.
    ASSERT_FALSE(IsTokenDictionaryBuilt());
    EXPECT_EQ(GetTokenText(435), "yes");
    EXPECT_TRUE(IsTokenDictionaryBuilt());
    ClearTokenDictionary();
    EXPECT_EQ(GetTokenId("culture"), 416);
    ClearTokenDictionary();
    EXPECT_EQ(FindTokenId("culture"), 416);
}

TEST_F(TokenRegistryTest, AddedNamesTakeIdsInOrderAndKeepTheFirstSpelling) {
    // FindTokenId only looks and never adds, so the name is still free to take 1317 on the next
    // line.
    EXPECT_EQ(FindTokenId("Temple"), TOKEN_NONE);
    EXPECT_EQ(GetTokenId("Temple"), 1317);
    EXPECT_EQ(GetTokenId("marketplace"), 1318);
    // A different case finds the existing entry, and the text checked below stays "Temple" as
    // first given.
    EXPECT_EQ(GetTokenId("TEMPLE"), 1317);
    EXPECT_EQ(GetNextFreeTokenId(), 1319);
    // No explicit rebuild: the text table follows the additions.
    EXPECT_EQ(GetTokenText(1317), "Temple");
    EXPECT_EQ(GetTokenText(1318), "marketplace");
    EXPECT_EQ(GetTokenId("harbour"), 1319);
    EXPECT_EQ(GetTokenText(1319), "harbour");
    EXPECT_EQ(FindTokenId("temple"), 1317);

    // A name equal to a keyword gets the keyword's id and adds nothing.
    EXPECT_EQ(GetTokenId("Culture"), 416);
    EXPECT_EQ(GetNextFreeTokenId(), 1320);

    // After a clear the names are forgotten and numbering starts again.
    ClearTokenDictionary();
    // The same name had 1318 before the clear. Added ids are therefore valid only until the
    // dictionary is cleared and must not be kept across it.
    EXPECT_EQ(GetTokenId("marketplace"), 1317);
}

TEST_F(TokenRegistryTest, BuiltInTexts) {
    // Ids 12 to 15 and 20 are the types of tokens that carry their own value, so they have no
    // fixed text. Ids 16 to 18 hold layout: a line feed, four blanks and one blank. The last two
    // rows come from the keywords.
    const struct {
        int32_t id;
        const char* text;
    } table[] = {{1, "="}, {2, "\""}, {3, "{"}, {4, "}"},  {5, "("},     {6, ")"},  {7, ""},   {8, ","},
                 {9, "#"}, {10, ""},  {12, ""},  {13, ""}, {14, ""},     {15, ""},  {16, "\n"}, {17, "    "},
                 {18, " "}, {19, ""}, {20, ""},  {0, ""},  {11, "id"},   {21, "idtype"}};
    for (const auto& t : table) EXPECT_EQ(GetTokenText(t.id), t.text) << t.id;
    // Outside the table: empty, never a crash.
    EXPECT_EQ(GetTokenText(-1), "");
    // The next free id is the first one past the end of the table, so this is the nearest
    // out-of-range case.
    EXPECT_EQ(GetTokenText(GetNextFreeTokenId()), "");
    EXPECT_EQ(GetTokenText(100000), "");
}

// The cut to 255 characters happens before the lookup as well as before storing. A name of 300 and
// one of 255 equal letters therefore share id 1317, while 254 letters make a different name and
// take 1318.
TEST_F(TokenRegistryTest, LongNamesAreCutForTextAndLookup) {
    const std::string longName(300, 'q');
    const int32_t id = GetTokenId(longName);
    EXPECT_EQ(id, 1317);
    EXPECT_EQ(GetTokenText(id), std::string(255, 'q'));
    EXPECT_EQ(GetTokenId(std::string(255, 'Q')), id);
    EXPECT_EQ(GetTokenId(std::string(254, 'q')), 1318);
}

TEST_F(TokenRegistryTest, EmptyNameHasNoIdAndAddsNothing) {
    EXPECT_EQ(GetTokenId(""), TOKEN_NONE);
    EXPECT_EQ(FindTokenId(""), TOKEN_NONE);
    // Still the first free id, so the empty name used up no number.
    EXPECT_EQ(GetNextFreeTokenId(), 1317);
}

namespace {

// Records which locks the build asks for, and how they are used.
struct SLockLog {
    std::vector<std::string> names;
    int locks = 0;
    int unlocks = 0;
    // Holds what the last unlock saw; with a single unlock that is the state at the end of the
    // build.
    bool builtWhileHeld = false;
};

class CRecordingLock : public CCriticalSection {
public:
    CRecordingLock(SLockLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Succeeds without being counted, so a build that took the lock this way would leave the lock
    // count at 0 and fail the test.
    bool TryLock() override { return true; }
    void Lock() override { ++m_log.locks; }
    void Unlock() override {
        ++m_log.unlocks;
        // Asked while the lock is still held: the dictionary must already count as built before
        // other threads can get in.
        m_log.builtWhileHeld = IsTokenDictionaryBuilt();
    }
    const std::string& GetName() const override { return m_name; }

private:
    SLockLog& m_log;
    std::string m_name;
};

class CLockRecordingSystem : public CNullSystem {
public:
    explicit CLockRecordingSystem(SLockLog& log) : m_log(log) {}
    std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) override {
        // The name is copied into the log before the next line moves it away; the other order
        // would log a moved-from string.
        m_log.names.push_back(name);
        return std::make_unique<CRecordingLock>(m_log, std::move(name));
    }

private:
    SLockLog& m_log;
};

}  // namespace

TEST_F(TokenRegistryTest, TheOneTimeBuildRunsUnderTheNamedLexerLock) {
    SLockLog log;
    // The system and the locks it makes keep references to the local log, so the system is shut
    // down before the log goes out of scope.
    SetSystem(std::make_unique<CLockRecordingSystem>(log));
    EXPECT_EQ(GetTokenId("yes"), 435);
    EXPECT_EQ(GetTokenId("no"), 436);  // already built: no second lock
    ShutdownSystem();
    // Comparing the whole list also shows that exactly one critical section was created, not just
    // that the named one was among them.
    ASSERT_EQ(log.names, std::vector<std::string>{"OSTREVAINE_LEXER_MUTEX"});
    EXPECT_EQ(log.locks, 1);
    EXPECT_EQ(log.unlocks, 1);
    EXPECT_TRUE(log.builtWhileHeld);
}

TEST_F(TokenRegistryTest, RacingFirstUsesBuildOnce) {
    // Several threads meet the unbuilt dictionary at once; the build must run
    // once, leaving every keyword found and the numbering intact.
    std::vector<std::thread> threads;
    // Sized up front and never resized, so each thread writes its own element without a lock. The
    // -1 marks a slot no thread filled.
    std::vector<int32_t> found(8, -1);
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&found, i] { found[i] = FindTokenId("gregoriandat"); });
    // The results may be read only after the joins.
    for (std::thread& t : threads) t.join();
    for (int32_t id : found) EXPECT_EQ(id, 118);
    // A build that ran twice could have added entries again and pushed this past 1317.
    EXPECT_EQ(GetNextFreeTokenId(), 1317);
    for (int32_t k = 0; k < GetKeywordCount(); ++k)
        ASSERT_EQ(FindTokenId(GetKeyword(k).GetView()), GetKeyword(k).GetType());
    EXPECT_EQ(GetTokenId("newname"), 1317);
}

// --- tokens -------------------------------------------------------------------

TEST(Token, SettersGiveTypeAndText) {
    // One token serves the whole table, so each setter must replace both the type and the text
    // left by the row before.
    CToken t;
    const struct {
        void (*set)(CToken&);
        int32_t type;
        const char* text;
    } table[] = {
        {[](CToken& k) { k.SetInt(-5); }, 12, "-5"},
        {[](CToken& k) { k.SetInt(INT_MIN); }, 12, "-2147483648"},
        {[](CToken& k) { k.SetUInt(4294967295u); }, 20, "4294967295"},
        {[](CToken& k) { k.SetFloat(1.5f); }, 13, "1.500000"},
        {[](CToken& k) { k.SetFloat(-0.1f); }, 13, "-0.100000"},
        {[](CToken& k) { k.SetFloat(1e10f); }, 13, "10000000000.000000"},
        {[](CToken& k) { k.SetBool(true); }, 14, "yes"},
        {[](CToken& k) { k.SetBool(false); }, 14, "no"},
        {[](CToken& k) { k.SetString(std::string("a b")); }, 15, "a b"},
        {[](CToken& k) { k.SetString("c"); }, 15, "c"},
        {[](CToken& k) { k.Set(31, "x"); }, 31, "x"},
    };
    for (const auto& row : table) {
        row.set(t);
        EXPECT_EQ(t.GetType(), row.type) << row.text;
        EXPECT_EQ(t.GetString(), row.text);
        EXPECT_TRUE(t.IsType(row.type));
    }
}

TEST(Token, FloatTextMatchesPrintf) {
    for (float f : {0.0f, 1.5f, -2.25f, 3.14159265f, 1e-7f, 123456.789f, -1e20f, 3.4e38f}) {
        // The longest text here, for 3.4e38f, has 39 digits before the point and 6 after, so 400
        // characters leave ample room.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
        CToken t;
        t.SetFloat(f);
        EXPECT_EQ(t.GetString(), expected);
    }
}

TEST(Token, TextsAreCutTo255Characters) {
    CToken t;
    t.SetString(std::string(300, 'a'));
    EXPECT_EQ(t.GetLength(), 255);
    EXPECT_EQ(t.GetString(), std::string(255, 'a'));
    t.Set(15, std::string(256, 'b'));
    EXPECT_EQ(t.GetString(), std::string(255, 'b'));
    // Zero bytes inside a text are kept.
    t.SetText(std::string("a\0b", 3));
    EXPECT_EQ(t.GetString(), std::string("a\0b", 3));
}

// The raw value counts thousandths and the text has three decimals. For -500 the whole part is 0
// and cannot carry the sign, yet the text must be "-0.500". INT_MIN is included because its
// magnitude does not fit in an int32_t.
TEST(Token, SetFixedPoint) {
    const struct {
        int32_t raw;
        const char* text;
    } table[] = {{1500, "1.500"},   {-1500, "-1.500"}, {-500, "-0.500"},          {-3000, "-3.000"},
                 {-1, "-0.001"},    {999, "0.999"},    {0, "0.000"},              {1, "0.001"},
                 {1000, "1.000"},   {-1001, "-1.001"}, {INT_MIN, "-2147483.648"}, {INT_MAX, "2147483.647"}};
    for (const auto& row : table) {
        CToken t;
        t.SetFixedPoint(CFixedPoint(row.raw));
        EXPECT_EQ(t.GetType(), 13);
        EXPECT_EQ(t.GetString(), row.text) << row.raw;
    }
}

// The whole part follows the %i rules, so "010" is 8 and "0x10" is 16, while the fraction is
// decimal. Extra digits are cut, not rounded: "1.9999" gives 1999.
TEST(Token, ScanFixedPoint) {
    const struct {
        const char* text;
        bool ok;
        int32_t raw;
        // The scan may rewrite the token's own text: one with a decimal point is brought to three
        // decimals, so "1.5" becomes "1.500", while "12" stays as it is.
        const char* after;
    } table[] = {
        {"0.001", true, 1, "0.001"},    {"-0.001", true, -1, "-0.001"},     {"12", true, 12000, "12"},
        {"abc", false, 0, "abc"},       {"", false, 0, ""},                 {"1.5", true, 1500, "1.500"},
        {"1.25", true, 1250, "1.250"},  {"1.2345", true, 1234, "1.234"},    {"1.9999", true, 1999, "1.999"},
        {"-1.5", true, -1500, "-1.500"}, {"-0.5", true, -500, "-0.500"},    {"-12.345", true, -12345, "-12.345"},
        {"1.050", true, 1050, "1.050"}, {"1.", true, 1000, "1.000"},        {"010", true, 8000, "010"},
        {"0x10", true, 16000, "0x10"},  {"010.5", true, 8500, "010.500"},   {"0.08", true, 80, "0.080"},
        {"-0", true, 0, "-0"},          {"+2.5", true, 2500, "+2.500"},     {"-", false, 0, "-"},
    };
    for (const auto& row : table) {
        CToken t(15, row.text);
        CFixedPoint value(777);
        EXPECT_EQ(t.ScanFixedPoint(value), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(value.GetRaw(), row.raw) << row.text;
        }
        EXPECT_EQ(t.GetString(), row.after) << row.text;
        EXPECT_EQ(t.GetType(), 15);  // scans never change the type
    }
    // Round trip through the text form for a spread of values.
    for (int32_t raw : {0, 1, -1, 999, -999, 1000, -1000, 123456, -123456, INT_MAX, INT_MIN + 1}) {
        CToken t;
        t.SetFixedPoint(CFixedPoint(raw));
        CFixedPoint back;
        ASSERT_TRUE(t.ScanFixedPoint(back));
        EXPECT_EQ(back.GetRaw(), raw);
    }
}

namespace {

// A scan agrees with sscanf of the same format on every text: the same
// success and, on success, the same value.
template <class T>
void ExpectScansLikeSscanf(bool (CToken::*scan)(T&) const, const char* format, T start,
                           std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        // Both sides start from the same value, which is compared only on success; what a failed
        // scan leaves behind is not checked here.
        T expected = start;
        // sscanf returns 0 for a mismatch and EOF for an empty text, so comparing with 1 treats
        // both as failure.
        const bool expectedOk = std::sscanf(text, format, &expected) == 1;
        T value = start;
        EXPECT_EQ((CToken(15, text).*scan)(value), expectedOk) << text;
        if (expectedOk) {
            EXPECT_EQ(value, expected) << text;
        }
    }
}

}  // namespace

TEST(Token, ScanIntIsPercentI) {
    // The prefix picks the base: "0x10" is 16 and "010" is 8. "08" gives 0, because reading stops
    // at the 8, which is no octal digit.
    ExpectScansLikeSscanf<int32_t>(&CToken::ScanInt, "%i", -77,
                                   {"0x10", "010", "08", "0x", "12abc", "1.5", "-", "+7", "  42", "4294967295",
                                    "99999999999", "-2147483649", "0X1f", "-0x10", "x", "", "-0", "0"});
}

TEST(Token, ScanUIntIsPercentU) {
    // %u reads decimal only, so "0x10" gives 0 and "010" gives 10, and it accepts a sign: "-1"
    // wraps to 4294967295.
    ExpectScansLikeSscanf<uint32_t>(&CToken::ScanUInt, "%u", 77,
                                    {"-1", "12", "abc", "0x10", "4294967296", "99999999999999999999", "010", " 5"});
    uint16_t small = 9;
    EXPECT_TRUE(CToken(12, "65537").ScanUInt16(small));
    // Only the low 16 bits are kept: 65537 is 65536 + 1.
    EXPECT_EQ(small, 1);
    EXPECT_FALSE(CToken(15, "abc").ScanUInt16(small));
    // Unlike ScanBool, a failed ScanUInt16 does change its target: the 1 from before becomes 0.
    EXPECT_EQ(small, 0);
}

TEST(Token, ScanFloatIsPercentF) {
    ExpectScansLikeSscanf<float>(&CToken::ScanFloat, "%f", -7,
                                 {"1.5", "abc", "-0.25", "1e3", ".5", "5.", "1e", "0x10", "3.4e39", "0.1", "."});
}

TEST(Token, ScanBoolAndDigit) {
    const struct {
        const char* text;
        bool ok;
        bool value;
    } table[] = {{"yes", true, true}, {"YES", true, true},  {"No", true, false},  {"no", true, false},
                 {"1", false, false}, {"yess", false, false}, {"", false, false}, {"y", false, false}};
    for (const auto& row : table) {
        // Starting from the opposite of the expected value means a success that forgot to write
        // would be noticed.
        bool value = !row.value;
        const bool before = value;
        EXPECT_EQ(CToken(15, row.text).ScanBool(value), row.ok) << row.text;
        EXPECT_EQ(value, row.ok ? row.value : before) << row.text;  // failure leaves it unchanged
    }
    int8_t digit = 0;
    CToken(12, "7").ScanDigit(digit);
    EXPECT_EQ(digit, 7);
    CToken(15, "a").ScanDigit(digit);
    // No check for a digit is made; the result is simply the character minus '0', here 97 - 48 =
    // 49.
    EXPECT_EQ(digit, 'a' - '0');
}

// The Get conversions differ from the scans: they read decimal only, so "010" is 10 here but 8 for
// ScanInt. They return 0 when there is no number, and GetInt clamps at the limits of int.
TEST(Token, DecimalConversions) {
    EXPECT_EQ(CToken(12, "123abc").GetInt(), 123);
    EXPECT_EQ(CToken(15, "abc").GetInt(), 0);
    EXPECT_EQ(CToken(12, "0x10").GetInt(), 0);
    EXPECT_EQ(CToken(12, "010").GetInt(), 10);
    EXPECT_EQ(CToken(12, "99999999999").GetInt(), INT_MAX);
    EXPECT_EQ(CToken(12, "-99999999999").GetInt(), INT_MIN);
    EXPECT_EQ(CToken(12, "99999999999").GetLong(), 99999999999LL);
    EXPECT_EQ(CToken(12, "-7").GetLong(), -7);
    EXPECT_EQ(CToken(13, "1.5").GetFloat(), 1.5f);
    EXPECT_EQ(CToken(13, "abc").GetFloat(), 0.0f);
}

TEST_F(TokenRegistryTest, FixedTextsAreThoseOfTheTextTable) {
    const STokenTextSlot* slots = GetFixedTokenTexts();
    for (int32_t id = 0; id < FIRST_ADDED_TOKEN_ID; ++id) {
        const std::string text = GetTokenText(id);
        EXPECT_EQ(std::string(slots[id].text, static_cast<size_t>(slots[id].length)), text) << id;
        // The length leaves out the closing zero, which must still be there for code that uses the
        // text as a C string.
        EXPECT_EQ(slots[id].text[slots[id].length], '\0') << id;
        CToken token;
        token.SetFixed(id, slots[id]);
        EXPECT_EQ(token.GetString(), text) << id;
        EXPECT_EQ(GetTokenTextView(id), text) << id;
    }
    // Added names are not among them, and the table does not move.
    GetTokenId("granary");
    // Compares addresses: callers may keep the pointer while names are added.
    EXPECT_EQ(GetFixedTokenTexts(), slots);
    EXPECT_EQ(GetTokenTextView(FIRST_ADDED_TOKEN_ID), "granary");
}
