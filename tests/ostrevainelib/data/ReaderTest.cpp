/*
 * Pins how CReader turns text or binary input into entries of key, equals sign and value, and how
 * it recovers from damage. ReadAll runs an input through a CRecorder to check entries and blocks,
 * while Probe hands the value of each key "v" to one typed read and records what follows. Probe
 * inputs put that value inside a block named outer: the entries w and after must come out
 * unchanged, which shows that the read stopped exactly at the end of its value. Errors gather in
 * the reader and reading goes on, so entries and errors are checked together.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "data/GregorianDate.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;
// Reads the whole input into a recorder (top level) and gives back the reader.
struct SRead {
    CInput input;
    CRecorder top;
};

// blocks names the keys read as nested recorders, unknown the keys to be refused as unexpected.
// Both are set before Read starts, since the keys are judged as they arrive.
std::unique_ptr<SRead> ReadAll(std::string_view text, std::set<std::string> blocks = {},
                               std::set<std::string> unknown = {}) {
    auto read = std::make_unique<SRead>(SRead{CInput::Text(text), CRecorder()});
    read->top.blocks = std::move(blocks);
    read->top.unknown = std::move(unknown);
    read->top.Read(*read->input);
    return read;
}

// Hands the value of every key "v" to a typed read; other keys are recorded.
class CTypedProbe : public CPersistent {
public:
    explicit CTypedProbe(std::function<void(CReader&)> read) : m_read(std::move(read)) {}
    Strings entries;
    void ReadToken(CReader& reader, int32_t keyId) override {
        const std::string key = reader.GetKeyToken().GetString();
        if (key == "v") {
            m_read(reader);
            // Noted once the read returns, whether it succeeded or not; the entry shows that
            // control came back to the right block, no more.
            entries.push_back("v");
        } else if (key == "outer") {
            // Passes the same read on, so a "v" inside outer is treated alike, and its entries
            // come back with the prefix "outer.". A read that ran past its own value would lose
            // outer.w or after.
            CTypedProbe inner(m_read);
            reader.ReadObject(inner);
            for (const std::string& e : inner.entries) entries.push_back("outer." + e);
        } else {
            (void)keyId;
            entries.push_back(key + "=" + reader.GetValueToken().GetString());
        }
    }

private:
    std::function<void(CReader&)> m_read;
};

struct SProbeResult {
    Strings entries;
    Strings errors;
};

SProbeResult Probe(std::string_view text, std::function<void(CReader&)> read) {
    CInput input = CInput::Text(text);
    CTypedProbe probe(std::move(read));
    probe.Read(*input);
    return {probe.entries, input.Errors()};
}

}  // namespace

// --- entries -------------------------------------------------------------------

TEST(Reader, NextTokenGivesKeyTypeAndValue) {
    CInput input = CInput::Text("culture = swedish\nCulture=\"a b\"");
    ASSERT_TRUE(input->NextToken());
    // The key is matched without regard to case: "Culture" below gets the same id as "culture",
    // while GetString keeps the spelling of the input.
    EXPECT_EQ(input->GetKeyToken().GetType(), FindTokenId("culture"));
    EXPECT_NE(input->GetKeyToken().GetType(), TOKEN_STRING);
    EXPECT_TRUE(input->GetEqualsToken().IsType(TOKEN_EQUALS));
    EXPECT_EQ(input->GetValueToken().GetString(), "swedish");
    ASSERT_TRUE(input->NextToken());
    EXPECT_EQ(input->GetKeyToken().GetType(), FindTokenId("culture"));
    EXPECT_EQ(input->GetKeyToken().GetString(), "Culture");
    EXPECT_TRUE(input->GetValueToken().IsType(TOKEN_STRING));
    EXPECT_EQ(input->GetValueToken().GetString(), "a b");
    EXPECT_TRUE(input->AtEndOfFile());
    // The top level counts as a block too, so the end of the input is also its end, and the
    // failing NextToken after it records no error.
    EXPECT_TRUE(input->AtBlockEnd());
    EXPECT_FALSE(input->NextToken());
    EXPECT_TRUE(input->HasNoErrors());
}

TEST(Reader, EntriesWithoutEqualsSignAreRecordedAndNotHandedOn) {
    const struct {
        const char* text;
        Strings entries;
        Strings inX;  // entries of the block "x"
        Strings errors;
    } cases[] = {
        // The word after the bare key starts the next entry.
        {"a = 1 b c = 2", {"a=1", "c=2"}, {}, {"Malformed b 1"}},
        {"a = 1\nb\n", {"a=1"}, {}, {"Malformed b 2"}},
        // A bare item before a closing brace leaves the brace to its block.
        {"x = { a } y = 2", {"x={}", "y=2"}, {}, {"Malformed a 1"}},
        // "key =" with no value before the brace or the end of the input.
        {"x = { b = } y = 3", {"x={}", "y=3"}, {}, {"Malformed b 1"}},
        {"a = 1\nb =", {"a=1"}, {}, {"Malformed b 2"}},
        // A block without its "=", or without a key, is skipped whole.
        {"x = { a { b = 1 } c = 2 } y = 3", {"x={}", "y=3"}, {"c=2"}, {"Malformed a 1"}},
        {"x = { { b = 1 } c = 2 } y = 3", {"x={}", "y=3"}, {"c=2"}, {"Malformed { 1"}},
    };
    for (const auto& c : cases) {
        // Reading x as a nested block lets a case tell the entries inside it from those around it.
        // Traced for "x = { a { b = 1 } c = 2 } y = 3": a has no equals sign and is recorded, its
        // braces are skipped together, then c = 2 is read inside x and y = 3 after it.
        auto read = ReadAll(c.text, {"x"});
        EXPECT_EQ(read->top.entries, c.entries) << c.text;
        if (read->top.children.count("x")) {
            EXPECT_EQ(read->top.children.at("x")->entries, c.inX) << c.text;
        }
        EXPECT_EQ(read->input.Errors(), c.errors) << c.text;
    }
}

TEST(Reader, UnknownKeySkipsItsWholeBlockAndReadingGoesOn) {
    // The block of b holds a list, an empty block behind a plain value and two nested levels, so
    // the skip has to match braces by depth; stopping at the first closing brace would let d into
    // the top level. Skipped content is not checked, hence the single error for b.
    auto read = ReadAll("a = 1\nb = { c = { 1 2 } d = 3 { } e = { f = { } } }\ng = 4\n", {}, {"b"});
    EXPECT_EQ(read->top.entries, (Strings{"a=1", "g=4"}));
    EXPECT_EQ(read->input.Errors(), (Strings{"Unexpected b 2"}));
}

TEST(Reader, EndOfInputInsideABlockEndsEveryOpenBlockAndIsRecordedOnce) {
    auto read = ReadAll("x = { y = { z = 1\n", {"x", "y"});
    ASSERT_TRUE(read->top.children.count("x"));
    const CRecorder& x = *read->top.children.at("x");
    ASSERT_TRUE(x.children.count("y"));
    EXPECT_EQ(x.children.at("y")->entries, (Strings{"z=1"}));
    EXPECT_EQ(read->input.Errors(), (Strings{"Malformed end of input 2"}));
    EXPECT_EQ(read->top.readDone, 0);
}

TEST(Reader, SaveEndsWithALoneClosingBraceButNothingMayFollowIt) {
    auto clean = ReadAll("a = 1\nx = { b = 2 }\n}\n", {"x"});
    EXPECT_TRUE(clean->input->HasNoErrors());
    EXPECT_EQ(clean->top.readDone, 1);

    auto trailing = ReadAll("a = 1\n}\nb = 2\n");
    EXPECT_EQ(trailing->input.Errors(), (Strings{"Malformed } 2"}));
    // What follows is not lost: it is read on into the top level.
    EXPECT_EQ(trailing->top.entries, (Strings{"a=1", "b=2"}));
    EXPECT_EQ(trailing->top.readDone, 0);
}

TEST(Reader, AdvanceReadsBareItemsOfALiteralList) {
    CInput input = CInput::Text("list = { 1 2 3 } next = 4");
    // Takes in the key, the equals sign and the opening brace, so that Advance starts at the first
    // item.
    ASSERT_TRUE(input->NextToken());
    Strings items;
    while (!input->AtBlockEnd()) {
        ASSERT_NE(input->Advance(), 0);
        items.push_back(input->GetCurrentToken().GetString());
    }
    // AtBlockEnd looks ahead without taking the brace, so whoever reads the list has to step over
    // it before the next entry can be read.
    EXPECT_NE(input->Advance(), 0);
    EXPECT_TRUE(input->GetCurrentToken().IsType(TOKEN_CLOSE_BRACE));
    EXPECT_EQ(items, (Strings{"1", "2", "3"}));
    ASSERT_TRUE(input->NextToken());
    EXPECT_EQ(input->GetKeyToken().GetString(), "next");
    EXPECT_EQ(input->GetValueToken().GetString(), "4");
    EXPECT_TRUE(input->AtBlockEnd());
    EXPECT_EQ(input->Advance(), 0);
    EXPECT_TRUE(input->GetCurrentToken().IsType(TOKEN_END_OF_FILE));
}

TEST(Reader, ErrorTextHasOneLinePerError) {
    auto read = ReadAll("colour = 1\n\nb = { }\nc d = 1\n", {}, {"colour", "b"});
    EXPECT_EQ(read->input->GetErrorText(),
              "Unexpected token: colour, near line: 1\n"
              "Unexpected token: b, near line: 3\n"
              "Malformed token: c, near line: 4\n");
    // The argument is how many errors to leave out from the front, so a caller that noted the
    // count before a read gets the text of the later ones.
    EXPECT_EQ(read->input->GetErrorText(1),
              "Unexpected token: b, near line: 3\n"
              "Malformed token: c, near line: 4\n");
}

TEST(Reader, FileNameIsTheFilesElseTheReadersOwn) {
    TempDir dir;
    dir.WriteFile("t.txt", "a = 1\n");
    // The lexer reads from a file here, so its path is reported rather than the name "given"; the
    // in-memory input below has no file and falls back to its reader's name.
    CReader onDisc(std::make_unique<CTextLexer>(dir / "t.txt"), "given");
    EXPECT_EQ(onDisc.GetFileName(), dir / "t.txt");
    EXPECT_EQ(onDisc.GetName(), "given");
    CInput inMemory = CInput::Text("a = 1", "session");
    EXPECT_EQ(inMemory->GetFileName(), "session");
}

// --- typed reads -------------------------------------------------------------

TEST(ReaderTyped, ScalarValues) {
    const struct {
        const char* text;
        // The refused numbers start from 3 and the refused bool from true, so an expected 3 or 1
        // there means that the variable was left alone.
        std::function<std::string(CReader&)> read;
        // Integers follow C notation: 0x10 is 16, 010 is octal 8, and -12abc stops at the letter
        // with -12. The unsigned cases wrap instead of failing: -1 gives 4294967295, and 70000 in
        // 16 bits gives 70000 - 65536 = 4464. Fixed point holds thousandths and cuts the rest, so
        // 1.2345 becomes 1234.
        std::string expected;
        // False also requires the first error to be "Malformed". 1e39 is refused since it lies
        // above the largest float, about 3.4e38; a quoted string holding a line break is refused
        // unless the second argument of ReadString allows it.
        bool ok;
    } cases[] = {
        {"k = yes", [](CReader& r) { bool b = false; return r.ReadBool(b) ? std::to_string(b) : "?"; }, "1", true},
        {"k = YES", [](CReader& r) { bool b = false; return r.ReadBool(b) ? std::to_string(b) : "?"; }, "1", true},
        {"k = No", [](CReader& r) { bool b = true; return r.ReadBool(b) ? std::to_string(b) : "?"; }, "0", true},
        {"k = 1", [](CReader& r) { bool b = true; return r.ReadBool(b) ? "!" : std::to_string(b); }, "1", false},
        {"k = 0x10", [](CReader& r) { int32_t v = 0; r.ReadInt(v); return std::to_string(v); }, "16", true},
        {"k = 010", [](CReader& r) { int32_t v = 0; r.ReadInt(v); return std::to_string(v); }, "8", true},
        {"k = -12abc", [](CReader& r) { int32_t v = 0; r.ReadInt(v); return std::to_string(v); }, "-12", true},
        {"k = abc", [](CReader& r) { int32_t v = 3; r.ReadInt(v); return std::to_string(v); }, "3", false},
        {"k = -1", [](CReader& r) { uint32_t v = 0; r.ReadUInt(v); return std::to_string(v); }, "4294967295", true},
        {"k = 70000", [](CReader& r) { uint16_t v = 0; r.ReadUInt16(v); return std::to_string(v); }, "4464", true},
        {"k = 7", [](CReader& r) { int8_t v = 0; r.ReadDigit(v); return std::to_string(v); }, "7", true},
        {"k = 2.5", [](CReader& r) { float v = 0; r.ReadFloat(v); return std::to_string(v); }, "2.500000", true},
        // Floats that are no finite number are refused and leave the value.
        {"k = 1e39", [](CReader& r) { float v = 3; r.ReadFloat(v); return std::to_string(v); }, "3.000000", false},
        {"k = nan", [](CReader& r) { float v = 3; r.ReadFloat(v); return std::to_string(v); }, "3.000000", false},
        {"k = inf", [](CReader& r) { float v = 3; r.ReadFloat(v); return std::to_string(v); }, "3.000000", false},
        {"k = 1.5", [](CReader& r) { CFixedPoint v; r.ReadFixedPoint(v); return std::to_string(v.GetRaw()); },
         "1500", true},
        {"k = -0.5", [](CReader& r) { CFixedPoint v; r.ReadFixedPoint(v); return std::to_string(v.GetRaw()); },
         "-500", true},
        {"k = 1.2345", [](CReader& r) { CFixedPoint v; r.ReadFixedPoint(v); return std::to_string(v.GetRaw()); },
         "1234", true},
        {"k = none", [](CReader& r) { CFixedPoint v; return r.ReadFixedPoint(v) ? "!" : "refused"; }, "refused",
         false},
        {"k = \"one\ntwo\"", [](CReader& r) { std::string s; r.ReadString(s); return s; }, "Unreadable String",
         false},
        {"k = \"one\ntwo\"", [](CReader& r) { std::string s; r.ReadString(s, true); return s; }, "one\ntwo", true},
        {"k = plain", [](CReader& r) { std::string s; r.ReadString(s); return s; }, "plain", true},
    };
    for (const auto& c : cases) {
        CInput input = CInput::Text(c.text);
        ASSERT_TRUE(input->NextToken()) << c.text;
        EXPECT_EQ(c.read(*input), c.expected) << c.text;
        EXPECT_EQ(input->HasNoErrors(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(input->GetErrors().at(0).message, "Malformed") << c.text;
        }
    }
}

TEST(ReaderTyped, FixedPointOverTheBinaryFormIsRawThousandths) {
    // The four payload bytes are little-endian: 0x05DC is 1500. The binary form already carries
    // thousandths, so no factor of 1000 is applied, unlike "1.5" in text.
    CInput input = CInput::Binary(Join({Code(KW_X), Code(1), Code(12), {0xDC, 0x05, 0, 0}}));
    ASSERT_TRUE(input->NextToken());
    CFixedPoint value;
    EXPECT_TRUE(input->ReadFixedPoint(value));
    EXPECT_EQ(value.GetRaw(), 1500);
}

TEST(ReaderTyped, BoolAcceptsTheBinaryYesNoAndTheKeyword) {
    // The same yes arrives either as code 14 with a payload byte of 1 or as the keyword's own code
    // without a payload.
    for (const Bytes& value : {Join({Code(14), {1}}), Code(KW_YES)}) {
        CInput input = CInput::Binary(Join({Code(KW_X), Code(1), value}));
        ASSERT_TRUE(input->NextToken());
        bool b = false;
        EXPECT_TRUE(input->ReadBool(b));
        EXPECT_TRUE(b);
    }
}

TEST(ReaderTyped, ScalarReadGivenABlockRecordsItAndSkipsTheBlock) {
    const std::function<void(CReader&)> reads[] = {
        [](CReader& r) { std::string s; r.ReadString(s); },
        [](CReader& r) { bool b; r.ReadBool(b); },
        [](CReader& r) { int32_t i; r.ReadInt(i); },
        [](CReader& r) { uint32_t u; r.ReadUInt(u); },
        [](CReader& r) { CFixedPoint f; r.ReadFixedPoint(f); },
        [](CReader& r) { float f; r.ReadFloat(f); },
    };
    for (size_t i = 0; i < std::size(reads); ++i) {
        // The refused value holds a nested block, so the skip must end at the second closing
        // brace; stopping at the first would leave a brace that ends outer before w.
        const SProbeResult result = Probe("outer = { v = { a = 1 b = { c = 2 } } w = 1 }\nafter = 2\n", reads[i]);
        EXPECT_EQ(result.entries, (Strings{"outer.v", "outer.w=1", "after=2"})) << i;
        EXPECT_EQ(result.errors, (Strings{"Malformed { 1"})) << i;
    }
}

// --- block reads ---------------------------------------------------------------

TEST(ReaderBlocks, BlockReadsGivenAPlainValueKeepTheEnclosingEntries) {
    const struct {
        const char* name;
        std::function<void(CReader&)> read;
    } reads[] = {
        {"vector3", [](CReader& r) { std::array<float, 3> v{}; EXPECT_FALSE(r.ReadVector3(v)); }},
        {"vector4", [](CReader& r) { std::array<float, 4> v{}; EXPECT_FALSE(r.ReadVector4(v)); }},
        {"int point", [](CReader& r) { int32_t x = 0, y = 0; EXPECT_FALSE(r.ReadIntPoint(x, y)); }},
        {"float point", [](CReader& r) { float x = 0, y = 0; EXPECT_FALSE(r.ReadFloatPoint(x, y)); }},
        {"id", [](CReader& r) { CId id(1, 2); EXPECT_FALSE(r.ReadId(id)); EXPECT_EQ(id, CId(1, 2)); }},
        {"blob", [](CReader& r) { CBlob b; EXPECT_FALSE(r.ReadBlob(b)); }},
        {"date", [](CReader& r) { CGregorianDate d; EXPECT_FALSE(r.ReadDate(d)); }},
        {"object", [](CReader& r) { CRecorder o; r.ReadObject(o); EXPECT_EQ(o.readDone, 0); }},
    };
    for (const auto& c : reads) {
        const SProbeResult result = Probe("outer = { v = 5\nw = 1 }\nafter = 2\n", c.read);
        EXPECT_EQ(result.entries, (Strings{"outer.v", "outer.w=1", "after=2"})) << c.name;
        ASSERT_FALSE(result.errors.empty()) << c.name;
        EXPECT_EQ(result.errors[0], "Malformed 5 1") << c.name;
    }
}

TEST(ReaderBlocks, Ids) {
    const struct {
        const char* value;
        // The type comes first in CId, whereas the text may name the two in either order: "id = 5
        // type = 3" is CId(3, 5).
        CId expected;
        bool ok;
    } cases[] = {
        {"{ id = 5 type = 3 }", CId(3, 5), true},
        {"{ type = 3 id = 5 }", CId(3, 5), true},
        {"{ id = 7 idtype = 2 }", CId(2, 7), true},
        {"{ machineid = 4 id = 9 }", CId(0, 9), true},
        {"{ id = 4 }", CId(0, 4), true},
        {"{ id = 4294967295 type = 4713 }", CId(4713, -1), true},
        {"{ }", CId(0, 0), false},
        {"{ id = 5 type = 3 machineid = 1 }", CId(3, 5), false},
        {"{ id = 5 type = 3 id = 6 }", CId(3, 5), false},
        {"{ id = 5 colour = 3 }", CId(0, 5), false},
        {"{ id = { 5 } type = 3 }", CId(3, 0), false},
        {"{ id = 5 type }", CId(0, 5), false},
    };
    for (const auto& c : cases) {
        // Starting from (77, 77) shows that a block resets the id first: { } gives (0, 0), and a
        // part that is missing or refused stays 0. A value that is no block leaves the id as it
        // was, as the test above shows.
        CId id(77, 77);
        bool ok = false;
        const SProbeResult result =
            Probe(std::string("outer = { v = ") + c.value + "\nw = 1 }\nafter = 2\n", [&](CReader& r) {
                // At most two entries are taken: a third one, be it another key or id again, is
                // recorded as an error and the first two values stay. machineid is accepted but
                // sets neither part, so { machineid = 4 id = 9 } gives (0, 9).
                ok = r.ReadId(id);
                // The inner entries pass through the same reader, so the key has to be "v" again
                // when the caller gets control back.
                EXPECT_EQ(r.GetKeyToken().GetString(), "v");
            });
        EXPECT_EQ(result.entries, (Strings{"outer.v", "outer.w=1", "after=2"})) << c.value;
        EXPECT_EQ(id, c.expected) << c.value;
        EXPECT_EQ(ok, c.ok) << c.value;
        EXPECT_EQ(result.errors.empty(), c.ok) << c.value;
    }
}

TEST(ReaderBlocks, VectorsAndPoints) {
    const struct {
        const char* value;
        std::function<std::string(CReader&)> read;
        std::string expected;
        // A count, since one bad value can give more than one error: in { y = 1 x = 2 } both
        // entries stand in the other's place and each is recorded, while a missing or a surplus
        // item gives one.
        size_t errors;
    } cases[] = {
        {"{ 1 2.5 -3 }",
         [](CReader& r) {
             std::array<float, 3> v{};
             r.ReadVector3(v);
             return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
         },
         "1.000000,2.500000,-3.000000", 0},
        {"{ 1 2 3 4 }",
         [](CReader& r) {
             std::array<float, 4> v{};
             r.ReadVector4(v);
             return std::to_string(v[3]);
         },
         "4.000000", 0},
        {"{ 1 2 }", [](CReader& r) { std::array<float, 3> v{}; return r.ReadVector3(v) ? "ok" : "bad"; }, "bad", 1},
        {"{ 1 2 3 4 5 }", [](CReader& r) { std::array<float, 3> v{}; return r.ReadVector3(v) ? "ok" : "bad"; },
         "bad", 1},
        {"{ 1 { 2 } 3 }", [](CReader& r) { std::array<float, 3> v{}; return r.ReadVector3(v) ? "ok" : "bad"; },
         "bad", 1},
        {"{ x = 1 y = -2 }",
         [](CReader& r) {
             int32_t x = 0, y = 0;
             r.ReadIntPoint(x, y);
             return std::to_string(x) + "," + std::to_string(y);
         },
         "1,-2", 0},
        {"{ x = 0.5 y = 2 }",
         [](CReader& r) {
             float x = 0, y = 0;
             r.ReadFloatPoint(x, y);
             return std::to_string(x) + "," + std::to_string(y);
         },
         "0.500000,2.000000", 0},
        {"{ x = 0.5 y = 1e39 }",
         [](CReader& r) {
             // y starts at 7 to show that the refused 1e39 leaves it alone, while x, read before
             // it, is already stored as 0.5.
             float x = 0, y = 7;
             r.ReadFloatPoint(x, y);
             return std::to_string(x) + "," + std::to_string(y);
         },
         "0.500000,7.000000", 1},
        {"{ 1 -1e39 3 }", [](CReader& r) { std::array<float, 3> v{}; return r.ReadVector3(v) ? "ok" : "bad"; }, "bad",
         1},
        {"{ y = 1 x = 2 }", [](CReader& r) { int32_t x = 0, y = 0; return r.ReadIntPoint(x, y) ? "ok" : "bad"; },
         "bad", 2},
        {"{ x = 1 }", [](CReader& r) { int32_t x = 0, y = 0; return r.ReadIntPoint(x, y) ? "ok" : "bad"; }, "bad",
         1},
        {"{ x = 1 y = 2 z = 3 }",
         [](CReader& r) { int32_t x = 0, y = 0; return r.ReadIntPoint(x, y) ? "ok" : "bad"; }, "bad", 1},
    };
    for (const auto& c : cases) {
        std::string got;
        const SProbeResult result = Probe(std::string("outer = { v = ") + c.value + "\nw = 1 }\nafter = 2\n",
                                          [&](CReader& r) { got = c.read(r); });
        EXPECT_EQ(got, c.expected) << c.value;
        EXPECT_EQ(result.entries, (Strings{"outer.v", "outer.w=1", "after=2"})) << c.value;
        EXPECT_EQ(result.errors.size(), c.errors) << c.value;
    }
}

TEST(ReaderBlocks, BlobJoinsPiecesAndRefusesBadBase64) {
    const struct {
        const char* value;
        // "TWFu" is base64 for "Man". The pieces "TW" and "Fu" are joined before decoding, as
        // neither is a full group of four characters.
        std::string expected;
        bool ok;
    } cases[] = {
        {"{ \"TW\" \"Fu\" }", "xMan", true},
        {"{ \"TWFu\" }", "xMan", true},
        {"{ }", "x", true},
        {"{ \"TWF\" }", "x", false},
        {"{ \"TW!u\" }", "x", false},
        {"{ \"T=Fu\" }", "x", false},
        {"{ \"TW\" { \"Fu\" } }", "x", false},
    };
    for (const auto& c : cases) {
        CBlob blob;
        // The byte already there shows that the read appends, and that a refused block adds
        // nothing: the expected content is then "x" alone.
        blob.PushBack('x');
        bool ok = false;
        const SProbeResult result = Probe(std::string("outer = { v = ") + c.value + "\nw = 1 }\nafter = 2\n",
                                          [&](CReader& r) { ok = r.ReadBlob(blob); });
        EXPECT_EQ(StringOf(blob), c.expected) << c.value;
        EXPECT_EQ(ok, c.ok) << c.value;
        EXPECT_EQ(result.errors.empty(), c.ok) << c.value;
        EXPECT_EQ(result.entries, (Strings{"outer.v", "outer.w=1", "after=2"})) << c.value;
    }
}

// --- the binary form's damage -----------------------------------------------------

TEST(ReaderBinary, DamagedMessagesAreRecordedNeverACleanEnd) {
    // The bytes 0x2C, 0x01 are the length 300, low byte first.
    Bytes longString = Join({Code(KW_X), Code(1), Code(15), {0x2C, 0x01}});
    // All 300 characters are present, so the refusal comes from the length being above 255 and not
    // from a cut string.
    longString.resize(longString.size() + 300, 'a');
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"string length above 255", longString},
        {"code at or above the next free id", Join({Code(KW_X), Code(1), Code(0xFFFF)})},
        {"payload cut short", Join({Code(KW_X), Code(1), Code(12), {5, 0}})},
        {"string cut short", Join({Code(KW_X), Code(1), Code(15), {3, 0}, {'a'}})},
        {"bad yes/no byte", Join({Code(KW_X), Code(1), Code(14), {2}})},
        {"code cut short", Join({Code(KW_X), Code(1), Code(12), {5, 0, 0, 0}, {0x1F}})},
        {"command cut short", Join({Code(KW_CAMERA), Code(1), Code(3), Code(KW_X), Code(1), Code(12), {5, 0, 0, 0}})},
    };
    for (const auto& c : cases) {
        CInput input = CInput::Binary(c.bytes);
        CRecorder top;
        // Needed by the last case, where the input ends inside the camera block; the other cases
        // are damaged at or after the value of a top-level x.
        top.blocks = {"camera"};
        top.Read(*input);
        ASSERT_FALSE(input->HasNoErrors()) << c.name;
        EXPECT_EQ(input->GetErrors()[0].message, "Malformed") << c.name;
        EXPECT_EQ(top.readDone, 0) << c.name;
    }
}

TEST(ReaderBinary, CleanMessageReadsWithoutErrors) {
    // The layout of the cut command above, with the closing Code(4) in place and the value under
    // code 20, whose 0xFFFFFFFF reads as unsigned 4294967295.
    CInput input = CInput::Binary(Join({Code(KW_CAMERA), Code(1), Code(3), Code(KW_X), Code(1), Code(20),
                                        {0xFF, 0xFF, 0xFF, 0xFF}, Code(4)}));
    CRecorder top;
    top.blocks = {"camera"};
    top.Read(*input);
    EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
    ASSERT_TRUE(top.children.count("camera"));
    EXPECT_EQ(top.children.at("camera")->entries, (Strings{"x=4294967295"}));
    EXPECT_EQ(top.readDone, 1);
}

// --- created objects -----------------------------------------------------------

namespace {

// Makes a recorder for camera and leaves every other key to CKeyHandler, whose default records the
// key as unexpected, skips its block and gives back null.
class CCameraFactory : public CKeyHandler {
public:
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override {
        if (keyId == KW_CAMERA) return std::make_unique<CRecorder>();
        return CKeyHandler::CreateForKey(reader, keyId);
    }
};

}  // namespace

TEST(Reader, ReadCreatedObjectReadsEachObjectAndSkipsWhatTheFactoryRefuses) {
    CInput input = CInput::Text("camera = { a = 1 }\nlight = { b = { c = 2 } }\ncamera = { d = 3 }\n");
    CCameraFactory factory;
    Strings read;
    // There is no NextToken call here: ReadCreatedObject takes the next entry itself, so each pass
    // uses up one entry until the input ends.
    while (!input->AtEndOfFile()) {
        std::unique_ptr<CPersistent> object;
        input->ReadCreatedObject(object, factory);
        if (object) {
            for (const std::string& e : static_cast<CRecorder&>(*object).entries) read.push_back(e);
        } else {
            // Marks a refusal in the order of reading, which shows that the camera after the
            // skipped light is still read.
            read.push_back("-");
        }
    }
    EXPECT_EQ(read, (Strings{"a=1", "-", "d=3"}));
    EXPECT_EQ(input.Errors(), (Strings{"Unexpected light 2"}));
}
