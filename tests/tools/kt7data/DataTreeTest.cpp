/*
 * Checks the data tree in memory, from reading text or binary bytes to writing them back. Reading
 * yields a tree together with a list of errors, and the tree can be used even when there are
 * errors. From there it is formatted as canonical text, or searched for values the binary form
 * can't carry and then written as bytes. Tests that write binary first make sure that the search
 * found nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kt7data/DataIo.h"
#include "kt7data/DataTree.h"

namespace {

SDataRead ReadText(const std::string& text) { return ReadTextBytes(text.data(), text.size()); }

// Uses EXPECT because a gtest ASSERT can't stand in a function that returns a value; the text is
// returned even after errors, so the caller's comparison shows what was read.
std::string Format(const std::string& text) {
    const SDataRead read = ReadText(text);
    EXPECT_TRUE(read.errors.empty()) << "errors reading: " << text;
    return FormatDataTree(read.tree);
}

// Two digits for each byte with spaces between, so a mismatch can be read byte by byte. The loop
// variable must be unsigned: a negative char would give a negative index into the digits.
std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

struct SFormatCase {
    const char* input;
    // This is also fed back in as input, so it must read without errors.
    const char* expected;
};

// The canonical text: keys bare, keywords in the table's spelling, numbers
// bare, other words quoted, lists on one line, blocks one level deeper.
const SFormatCase kFormatCases[] = {
    {"x = 5", "x=5\n"},
    {"NAME = \"Harbour of Stone\" # a comment", "name=\"Harbour of Stone\"\n"},
    {"owner = MONARCHY capital = YES", "owner=monarchy\ncapital=yes\n"},
    {"culture = swedish", "culture=\"swedish\"\n"},
    {"value = 1.2345 date = 1444.11.11 odd = .5 neg = -3", "value=1.2345\ndate=1444.11.11\nodd=.5\nneg=-3\n"},
    {"color = { 1 2 3 }", "color={ 1 2 3 }\n"},
    {"names = { alpha \"b c\" yes }", "names={ \"alpha\" \"b c\" yes }\n"},
    {"empty = { }", "empty={ }\n"},
    {"a = { b = { c = 1 } d = 2 }", "a={\n    b={\n        c=1\n    }\n    d=2\n}\n"},
    {"list = { { 1 2 } { 3 } }", "list={\n    { 1 2 }\n    { 3 }\n}\n"},
    {"1444.11.11 = { owner = none }", "1444.11.11={\n    owner=none\n}\n"},
    {"prov_12 = 3", "prov_12=3\n"},
    {"\"two words\" = 1", "\"two words\"=1\n"},
    // A quoted key that spells a keyword stays quoted: bare it would be that keyword's key.
    {"\"Culture\" = 1", "\"Culture\"=1\n"},
    {"text = \"two\nlines\"", "text=\"two\nlines\"\n"},
    {"x = 1\n}\n", "x=1\n}\n"},
    {"", ""},
};

TEST(DataTreeFormat, GivesTheCanonicalTextAndKeepsIt) {
    for (const SFormatCase& c : kFormatCases) {
        const std::string once = Format(c.input);
        EXPECT_EQ(once, c.expected) << "input: " << c.input;
        // Formatting what is already canonical must change nothing, or repeated runs would keep
        // altering a file.
        EXPECT_EQ(Format(once), once) << "not stable: " << c.input;
    }
}

struct SErrorCase {
    const char* input;
    // In the order found, each with message, line and token.
    std::vector<SReaderError> expected;
};

TEST(DataTreeRead, RecordsEveryKindOfBrokenEntry) {
    // An unterminated block is reported at the key that opened it, an unterminated string at the
    // line where the text ends. The first element decides what a block is: after 1 2 the entry y =
    // 3 is out of place in a list, while after y = 3 the lone 4 lacks its "=".
    const SErrorCase cases[] = {
        {"a = 1\nowner\nb = 2\n", {{"missing \"=\"", 2, "owner"}}},
        {"a = { x = 1 }\n}\nb = 2\n", {{"stray \"}\"", 2, "}"}}},
        {"a = {\n x = 1\n", {{"unterminated block", 1, "a"}}},
        {"a = \"open\n", {{"Malformed", 2, "unterminated string"}}},
        {"{ x = 1 }\n", {{"block without key", 1, "{"}}},
        {"c = { 1 2 y = 3 }\n", {{"entry in a list", 1, "y"}}},
        {"c = { y = 3 4 }\n", {{"missing \"=\"", 1, "4"}}},
        {"p = { x = }\n", {{"missing value", 1, "x"}}},
        {"= 5\nb = 1\n", {{"missing key", 1, "="}}},
        {"= { a = 1 }\nb = 1\n", {{"missing key", 1, "="}}},
    };
    for (const SErrorCase& c : cases) {
        const SDataRead read = ReadText(c.input);
        // Stops the test on a wrong count, since the loop below indexes the errors by the expected
        // size.
        ASSERT_EQ(read.errors.size(), c.expected.size()) << "input: " << c.input;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(read.errors[i].message, c.expected[i].message) << "input: " << c.input;
            EXPECT_EQ(read.errors[i].line, c.expected[i].line) << "input: " << c.input;
            EXPECT_EQ(read.errors[i].token, c.expected[i].token) << "input: " << c.input;
        }
    }
}

TEST(DataTreeRead, ReadsOnAfterAnError) {
    // The entries around a broken one are all kept.
    const SDataRead read = ReadText("a = 1\nowner\nb = { c = 2 }\n= 7\nd = 3\n");
    // The lone word stays in the tree and is printed bare, while = 7 has no key to keep and is
    // gone.
    EXPECT_EQ(FormatDataTree(read.tree), "a=1\nowner\nb={\n    c=2\n}\nd=3\n");
}

TEST(DataTreeRead, SkipsBlocksNestedTooDeeplyWithoutExhaustingTheStack) {
    std::string text = "a = ";
    // Recursion once per brace would need 100000 nested calls here, so the reader has to give up
    // at a limit and skip the rest by counting braces.
    for (int i = 0; i < 100000; ++i) text += "{ ";
    for (int i = 0; i < 100000; ++i) text += "} ";
    text += "\nb = 1\n";
    const SDataRead read = ReadText(text);
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].message, CDataTree::kTooDeep);
    // The skipped block ends where its braces match; the next entry is read.
    ASSERT_EQ(read.tree.GetEntries().size(), 2u);
    EXPECT_EQ(read.tree.GetEntries()[1].key.text, "b");
}

// Codes and lengths take two bytes and numbers four, low byte first: keyword 435 is 0x1B3 and is
// written B3 01. In x = 5, 1F 00 is the key, 01 00 the "=", 0C 00 marks a whole number and 05 00
// 00 00 is its value. 03 00 and 04 00 open and close a block, and 0F 00 starts a string with its
// length.
TEST(DataTreeBinary, WritesTheBinaryTokenForm) {
    const struct {
        const char* input;
        const char* bytes;
    } cases[] = {
        {"x = 5", "1F 00 01 00 0C 00 05 00 00 00"},
        // keyword key, block, keyword value yes (435)
        {"history = { x = yes }", "9E 01 01 00 03 00 1F 00 01 00 B3 01 04 00"},
        // a data name as key travels as a string; a string value too
        {"ab = \"c\"", "0F 00 02 00 61 62 01 00 0F 00 01 00 63"},
        // whole numbers beyond the signed range travel unsigned (code 20)
        {"x = 4294967295", "1F 00 01 00 14 00 FF FF FF FF"},
        {"x = -2147483648", "1F 00 01 00 0C 00 00 00 00 80"},
        {"color = { 1 2 }", "55 00 01 00 03 00 0C 00 01 00 00 00 0C 00 02 00 00 00 04 00"},
        {"x = 1\n}\n", "1F 00 01 00 0C 00 01 00 00 00 04 00"},
    };
    for (const auto& c : cases) {
        const SDataRead read = ReadText(c.input);
        ASSERT_TRUE(read.errors.empty()) << c.input;
        ASSERT_TRUE(FindBinaryRefusals(read.tree).empty()) << c.input;
        EXPECT_EQ(Hex(WriteBinary(read.tree)), c.bytes) << c.input;
    }
}

TEST(DataTreeBinary, RefusesNumberWordsTheBinaryFormCannotCarry) {
    const struct {
        const char* value;
        // Accepted are plain decimal numbers from -2147483648 to 4294967295. Spellings such as 010
        // and -0 are refused although their value would fit, because four bytes of value can't
        // keep the spelling.
        bool refused;
    } cases[] = {
        {"0", false},           {"-1", false},          {"2147483647", false}, {"-2147483648", false},
        {"2147483648", false},  {"4294967295", false},  {"4294967296", true},  {"-2147483649", true},
        {"1.5", true},          {"1444.11.11", true},   {"010", true},         {"0x10", true},
        {"-0", true},           {"3rd", true},          {"-", true},           {".5", true},
        {"99999999999", true},
    };
    for (const auto& c : cases) {
        // The value sits inside a block on the second line, so the search must go down into blocks
        // and keep the entry's own line.
        const SDataRead read = ReadText(std::string("a = {\n    b = ") + c.value + "\n}\n");
        ASSERT_TRUE(read.errors.empty()) << c.value;
        const std::vector<SReaderError> refusals = FindBinaryRefusals(read.tree);
        EXPECT_EQ(refusals.size(), c.refused ? 1u : 0u) << c.value;
        // The EXPECT above doesn't stop the test, so the size is checked again before the first
        // refusal is read.
        if (c.refused && refusals.size() == 1) {
            EXPECT_EQ(refusals[0].line, 2) << c.value;
            EXPECT_EQ(refusals[0].token, c.value);
        }
    }
}

TEST(DataTreeBinary, FromBinaryPrintsWhatFmtPrints) {
    const std::string text =
        "# whole numbers, yes/no, strings, keywords, blocks and lists\n"
        "Name = \"Harbour of Stone\"\n"
        "x = -42 y = 4294967295\n"
        "capital = YES hre = no owner = Monarchy\n"
        "culture = swedish\n"
        "1444 = { history = { x = 1 } empty = { } }\n"
        "color = { 1 2 3 } names = { alpha \"b c\" }\n"
        "blocks = { { 1 } { a = 2 } }\n"
        "\"two words\" = \"multi\nline\"\n"
        "}\n";
    const SDataRead read = ReadText(text);
    ASSERT_TRUE(read.errors.empty());
    ASSERT_TRUE(FindBinaryRefusals(read.tree).empty());
    const std::string binary = WriteBinary(read.tree);
    const SDataRead back = ReadBinaryBytes(binary.data(), binary.size());
    ASSERT_TRUE(back.errors.empty());
    // Compared as canonical text, because the bytes carry neither line numbers nor the spelling of
    // keywords: YES and Monarchy come out as yes and monarchy on both sides.
    EXPECT_EQ(FormatDataTree(back.tree), FormatDataTree(read.tree));
}

// The string claims 9 bytes and only 3 follow. The literal is split before abc because those
// letters are hex digits and would be taken into the escape; the length of 11 keeps its zero
// bytes.
TEST(DataTreeBinary, RecordsDamagedBinaryData) {
    // x = then a string whose length runs past the end of the data.
    const std::string damaged("\x1F\x00\x01\x00\x0F\x00\x09\x00" "abc", 11);
    const SDataRead read = ReadBinaryBytes(damaged.data(), damaged.size());
    EXPECT_FALSE(read.errors.empty());
}

TEST(DataTreeFormat, QuotesBinaryWordsThatWouldReadBackAsSomethingElse) {
    // From the binary form: a float that is no number word, a string key that
    // spells a keyword, an empty key, a string with a double quotation mark.
    CDataTree tree;
    // The nodes are built by hand, since text input wouldn't give these tokens. Each token is a
    // code with its text: 15 is a string, 13 a float.
    SDataNode nan;
    nan.hasKey = true;
    nan.key = {15, "culture"};
    nan.value = {13, "nan"};
    tree.GetEntries().push_back(nan);
    SDataNode empty;
    empty.hasKey = true;
    empty.key = {15, ""};
    empty.value = {15, "say \"hi\""};
    tree.GetEntries().push_back(empty);
    const std::string text = FormatDataTree(tree);
    // The quotation marks inside the string are dropped, as they would end it early when read
    // back. This value therefore changes once; the line below shows that the result is stable from
    // then on.
    EXPECT_EQ(text, "\"culture\"=\"nan\"\n\"\"=\"say hi\"\n");
    EXPECT_EQ(Format(text), text);
}

}  // namespace
