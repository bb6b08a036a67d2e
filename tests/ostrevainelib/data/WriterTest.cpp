/*
 * Checks the writer's text and binary forms against exact output, then reads both forms back, and
 * finally watches how the output is handed to the file. Members go through small CPersistent
 * objects whose callbacks call the writer, and helpers collect the result as text or bytes.
 * Indentation depends on the depth the writer starts at, so many cases pass one explicitly. The
 * writer buffers what it is given and hands it on when the buffer fills, when GetFile is called or
 * when the writer ends. Tests that look at a file therefore close the writer's scope or call
 * GetFile first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/Exception.h"
#include "core/File.h"
#include "data/GregorianDate.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The low count bytes of the value, low byte first.
Bytes WriterLE(uint32_t value, int32_t count) {
    Bytes bytes;
    // For 1500, which is 0x05DC, and a count of 4 this gives DC 05 00 00. The count must not go
    // above 4, since shifting a 32-bit value by 32 or more is undefined.
    for (int32_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

// An object with a fixed list of members written by a callback.
class CMembers : public CPersistent {
public:
    // The callback runs each time the object is written. Many of the lambdas passed in capture by
    // reference, so what they refer to must still exist at that moment.
    explicit CMembers(std::function<void(CWriter&)> write) : m_write(std::move(write)) {}
    void WriteMembers(CWriter& writer) const override { m_write(writer); }

private:
    std::function<void(CWriter&)> m_write;
};

// Every kind of value the writer writes, read back by the same keys.
class CEverything : public CPersistent {
public:
    int32_t number = 0;
    uint32_t unsignedNumber = 0;
    float decimal = 0.0f;
    bool flag = false;
    CFixedPoint fixed;
    int32_t keyword = 0;
    std::string text;
    int32_t px = 0, py = 0;
    float fx = 0.0f, fy = 0.0f;
    CId id;
    CBlob blob;
    CGregorianDate date;
    // Counts the calls to OnReadDone, so a test can tell one call from none or several. It is not
    // written and not part of the comparison.
    int32_t readDone = 0;

    // Each field has a key of its own, and ReadToken picks the field by that key. A new field
    // needs a line here, a case there, a value in MakeEverything and a check in ExpectSame, or the
    // round trip does not cover it.
    void WriteMembers(CWriter& w) const override {
        w.WriteInt(KW_X, number);
        w.WriteUInt(KW_Y, unsignedNumber);
        w.WriteFloat(KW_SIZE, decimal);
        w.WriteBool(KW_FULLSCREEN, flag);
        w.WriteFixedPoint(KW_VALUE, fixed);
        w.WriteKeyword(KW_LANGUAGE, keyword);
        w.WriteString(KW_NAME, text);
        w.WriteIntPoint(KW_POSITION, px, py);
        w.WriteFloatPoint(KW_DIRECTION, fx, fy);
        w.WriteId(KW_ID, id);
        w.WriteBlob(KW_DATA, blob);
        w.WriteDate(KW_DATE, date);
    }
    void ReadToken(CReader& r, int32_t key) override {
        switch (key) {
            case KW_X: r.ReadInt(number); break;
            case KW_Y: r.ReadUInt(unsignedNumber); break;
            case KW_SIZE: r.ReadFloat(decimal); break;
            case KW_FULLSCREEN: r.ReadBool(flag); break;
            case KW_VALUE: r.ReadFixedPoint(fixed); break;
            // A keyword's value is its id, which is simply the type of the value token, so no Read
            // call is needed.
            case KW_LANGUAGE: keyword = r.GetValueToken().GetType(); break;
            case KW_NAME: r.ReadString(text); break;
            case KW_POSITION: r.ReadIntPoint(px, py); break;
            case KW_DIRECTION: r.ReadFloatPoint(fx, fy); break;
            case KW_ID: r.ReadId(id); break;
            case KW_DATA: r.ReadBlob(blob); break;
            case KW_DATE: r.ReadDate(date); break;
            // Keys this class does not know go to the base class instead of being swallowed.
            default: CPersistent::ReadToken(r, key); break;
        }
    }
    void OnReadDone() override { ++readDone; }
};

// The values are picked to show losses: the unsigned number is above INT32_MAX, and the fixed
// point and some coordinates are negative. The floats are exact both in binary and in six
// decimals, so the text form can give them back unchanged.
CEverything MakeEverything() {
    CEverything e;
    e.number = -123456;
    e.unsignedNumber = 4000000000u;
    e.decimal = 2.5f;
    e.flag = true;
    e.fixed = CFixedPoint(-1500);
    e.keyword = KW_YES;
    // The escape ends before the Y, which is no hex digit, so the text holds the single byte A7,
    // outside ASCII.
    e.text = "Ostrevaine \xA7Y 1444";
    e.px = 17;
    e.py = -4;
    e.fx = 0.25f;
    e.fy = -8.0f;
    e.id = CId(4713, 12);
    // 7 is odd, so the first 256 steps pass through every byte value. The 500 bytes become 668
    // base64 characters, more than one written piece holds.
    for (int i = 0; i < 500; ++i) e.blob.PushBack(static_cast<uint8_t>(i * 7));
    e.date.SetYear(1444);
    e.date.SetMonth(10);
    e.date.SetDay(10);
    return e;
}

// Compares the floats exactly, which works because MakeEverything uses values that survive the
// text form. readDone is left out, as the original is never read.
void ExpectSame(const CEverything& a, const CEverything& b) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.unsignedNumber, b.unsignedNumber);
    EXPECT_EQ(a.decimal, b.decimal);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.fixed, b.fixed);
    EXPECT_EQ(a.keyword, b.keyword);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.px, b.px);
    EXPECT_EQ(a.py, b.py);
    EXPECT_EQ(a.fx, b.fx);
    EXPECT_EQ(a.fy, b.fy);
    EXPECT_EQ(a.id, b.id);
    EXPECT_TRUE(a.blob == b.blob);
    EXPECT_EQ(a.date, b.date);
}

}  // namespace

// --- text layout -------------------------------------------------------------

TEST(WriterText, KeyValueLinesAreIndentedOneLevelLessThanTheirDepth) {
    // Depths 0 and 1 both give no indentation; from there each level adds four blanks, so depth 3
    // gives eight.
    const struct {
        int32_t depth;
        const char* expected;
    } cases[] = {{0, "x=5\n"}, {1, "x=5\n"}, {2, "    x=5\n"}, {3, "        x=5\n"}};
    for (const auto& c : cases) {
        EXPECT_EQ(WriteText([](CWriter& w) { w.WriteInt(KW_X, 5); }, c.depth), c.expected) << c.depth;
    }
}

TEST(WriterText, DeepBlocksIndentEveryLevel) {
    // Blocks nested past any level the writer keeps ready, each with a key
    // line, a list line and its closing brace.
    for (const int32_t levels : {15, 16, 17, 18, 24}) {
        // The lambda calls itself through the std::function, so it has to capture it by reference;
        // a copy would be taken before the function is assigned.
        std::function<void(CWriter&, int32_t)> nest = [&nest](CWriter& w, int32_t left) {
            const CMembers inner([&nest, left](CWriter& in) {
                in.WriteInt(KW_X, left);
                in.WriteIntList(KW_Y, {left});
                if (left > 1) nest(in, left - 1);
            });
            w.WriteObject(KW_CAMERA, inner);
        };
        std::string expected;
        std::string closing;
        // Builds the expected text from the outside in. The value counts down as the level goes
        // up, matching the number of blocks left in the nesting callback: with 15 levels the
        // outermost block has x=15 and the innermost x=1.
        for (int32_t level = 0; level < levels; ++level) {
            const std::string indent(4 * static_cast<size_t>(level), ' ');
            const std::string value = std::to_string(levels - level);
            // The list's values one level in, its brace back at the key's level on the same line.
            expected += indent + "camera={\n" + indent + "    x=" + value + "\n" + indent + "    y={\n" + indent +
                        "        " + value + " " + indent + "    }\n";
            // Prepending puts the innermost brace first, since the deepest block closes first.
            closing = indent + "}\n" + closing;
        }
        EXPECT_EQ(WriteText([&](CWriter& w) { nest(w, levels); }, 1), expected + closing) << levels;
    }
}

TEST(WriterText, EveryKindOfLine) {
    // A named key is quoted only where it needs to be: "1444" stands bare, "my var" does not. CId
    // takes the type first, but the block writes the id first. Points end with an extra empty
    // line, which id blocks do not have.
    const struct {
        const char* name;
        std::function<void(CWriter&)> write;
        const char* expected;
    } cases[] = {
        {"int", [](CWriter& w) { w.WriteInt(KW_X, -7); }, "x=-7\n"},
        {"uint", [](CWriter& w) { w.WriteUInt(KW_X, 4294967295u); }, "x=4294967295\n"},
        {"float", [](CWriter& w) { w.WriteFloat(KW_X, 1.5f); }, "x=1.500000\n"},
        {"bool yes", [](CWriter& w) { w.WriteBool(KW_X, true); }, "x=yes\n"},
        {"bool no", [](CWriter& w) { w.WriteBool(KW_X, false); }, "x=no\n"},
        {"fixed", [](CWriter& w) { w.WriteFixedPoint(KW_X, CFixedPoint(1500)); }, "x=1.500\n"},
        {"fixed small negative", [](CWriter& w) { w.WriteFixedPoint(KW_X, CFixedPoint(-500)); }, "x=-0.500\n"},
        {"named fixed", [](CWriter& w) { w.WriteNamedFixedPoint("PLC", CFixedPoint(-3000)); }, "PLC=-3.000\n"},
        {"keyword", [](CWriter& w) { w.WriteKeyword(KW_LANGUAGE, KW_YES); }, "language=yes\n"},
        {"named keyword", [](CWriter& w) { w.WriteNamedKeyword("1444", KW_NO); }, "1444=no\n"},
        {"named key with a blank", [](CWriter& w) { w.WriteNamedKeyword("my var", KW_NO); }, "\"my var\"=no\n"},
        {"string", [](CWriter& w) { w.WriteString(KW_NAME, "Kt 7"); }, "name=\"Kt 7\"\n"},
        {"mixed-case key", [](CWriter& w) { w.WriteInt(KW_NOOFFRAMES, 3); }, "noOfFrames=3\n"},
        {"id", [](CWriter& w) { w.WriteId(KW_ID, CId(4713, 12)); }, "id={\nid=12\ntype=4713\n}\n"},
        {"int point", [](CWriter& w) { w.WriteIntPoint(KW_POSITION, 1, -2); },
         "position={\nx=1\ny=-2\n}\n\n"},
        {"float point", [](CWriter& w) { w.WriteFloatPoint(KW_POSITION, 0.5f, 2.0f); },
         "position={\nx=0.500000\ny=2.000000\n}\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(WriteText(c.write), c.expected) << c.name;
}

// The key stands at the margin because depth 1 has no indentation, and the block raises the depth
// to 2 for its members.
TEST(WriterText, ObjectAtDepthOneIndentsItsMembersOneLevel) {
    const CMembers member([](CWriter& w) { w.WriteInt(KW_X, 5); });
    EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteObject(KW_CAMERA, member); }, 1), "camera={\n    x=5\n}\n");
    EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteNamedObject("SWE", member); }, 1), "SWE={\n    x=5\n}\n");
}

TEST(WriterText, TopLevelHasNoOpeningBraceAndEndsWithALoneClosingBrace) {
    const CMembers inner([](CWriter& w) {
        w.WriteInt(KW_X, 1);
        w.WriteId(KW_ID, CId(3, 5));
    });
    // The members of the top level appear at the margin while those of camera are indented once,
    // so the top level writes at depth 1 even though no opening brace was written.
    const CMembers save([&](CWriter& w) {
        w.WriteInt(KW_X, 1);
        w.WriteString(KW_NAME, "b");
        w.WriteObject(KW_CAMERA, inner);
    });
    int32_t depthAfter = 0;
    const std::string text = WriteText([&](CWriter& w) {
        w.WriteTopLevel(save);
        // Taken inside the callback, while the writer still exists; it must be back at 0, or
        // whatever followed would be indented wrongly.
        depthAfter = w.GetDepth();
    });
    EXPECT_EQ(text,
              "x=1\n"
              "name=\"b\"\n"
              "camera={\n"
              "    x=1\n"
              "    id={\n"
              "        id=5\n"
              "        type=3\n"
              "    }\n"
              "}\n"
              "}\n");
    EXPECT_EQ(depthAfter, 0);
}

TEST(WriterText, StringsLoseQuotationMarksAndAreCutToTheLimit) {
    // The marks are dropped, not escaped, so this form does not give them back on reading.
    EXPECT_EQ(WriteText([](CWriter& w) { w.WriteString(KW_NAME, "say \"hi\""); }), "name=\"say hi\"\n");

    const std::string longText(300, 'k');
    const std::string written = WriteText([&](CWriter& w) { w.WriteString(KW_NAME, longText); });
    EXPECT_EQ(written, "name=\"" + std::string(CWriter::kMaxStringLength, 'k') + "\"\n");
}

// Base64 turns 3 bytes into 4 characters, so 450 bytes give 600. The cuts fall at 254 and 508 and
// leave a last piece of 92.
TEST(WriterText, BlobIsWrittenInPiecesOf254OneQuotedPiecePerLine) {
    CBlob blob;
    for (int i = 0; i < 450; ++i) blob.PushBack(static_cast<uint8_t>(i));
    const std::string base64 = blob.ToBase64();
    ASSERT_EQ(base64.size(), 600u);
    const std::string text = WriteText([&](CWriter& w) { w.WriteBlob(KW_DATA, blob); }, 1);
    EXPECT_EQ(text, "data={\n"
                    "    \"" + base64.substr(0, 254) + "\"\n"
                    "    \"" + base64.substr(254, 254) + "\"\n"
                    "    \"" + base64.substr(508) + "\"\n"
                    "}\n");
}

// Text and binary differ here: the text form writes the three-decimal text a token would give, the
// binary form writes the raw count of thousandths as a plain integer. Reading 1500 back therefore
// depends on the reader knowing that the key holds a fixed point.
TEST(WriterText, FixedPointsAreTheTokensDecimalTextInLinesAndLists) {
    for (const int32_t raw : {0, 1, -1, 7, -7, 999, -999, 1000, -1000, -1001, 1500, -500, 123456789, INT32_MAX,
                              INT32_MIN, INT32_MIN + 1}) {
        CToken token;
        token.SetFixedPoint(CFixedPoint(raw));
        const std::string text(token.GetView());
        EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteFixedPoint(KW_X, CFixedPoint(raw)); }), "x=" + text + "\n")
            << raw;
        EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteFixedPointList(KW_X, {CFixedPoint(raw), CFixedPoint(raw)}); }),
                  "x={\n" + text + " " + text + " }\n")
            << raw;
        EXPECT_EQ(WriteBinary([&](CWriter& w) { w.WriteFixedPointList(KW_X, {CFixedPoint(raw)}); }),
                  Join({Code(KW_X), Code(TOKEN_EQUALS), Code(TOKEN_OPEN_BRACE), Code(TOKEN_INT), WriterLE(static_cast<uint32_t>(raw), 4),
                        Code(TOKEN_CLOSE_BRACE)}))
            << raw;
    }
}

// Both callbacks write the same block, one through WriteListWord and one through a token for each
// word, and must agree in both forms and at several depths.
TEST(WriterText, ListWordsAreWhatTheirStringTokensWrite) {
    // Each word as a string token and a blank, the way lists were written
    // token by token: cut to a token's length, nothing quoted.
    const std::vector<std::string> words = {"SWE", "", "1444.11.11", "two words", std::string(300, 'w'), "a\"b"};
    const auto byWords = [&](CWriter& w) {
        w.WriteKey(KW_X);
        w.BeginBlock();
        w.WriteIndent();
        for (const std::string& word : words) w.WriteListWord(word);
        w.EndBlock();
    };
    const auto byTokens = [&](CWriter& w) {
        w.WriteKey(KW_X);
        w.BeginBlock();
        w.WriteIndent();
        for (const std::string& word : words) {
            CToken token;
            token.SetString(word);
            w.WriteValue(token);
            // The blank separates words in text only; binary string tokens carry their length and
            // need no separator.
            if (!w.IsBinary()) w.WriteToken(TOKEN_SPACE);
        }
        w.EndBlock();
    };
    for (const int32_t depth : {0, 1, 3}) {
        EXPECT_EQ(WriteText(byWords, depth), WriteText(byTokens, depth)) << depth;
        EXPECT_EQ(WriteBinary(byWords, depth), WriteBinary(byTokens, depth)) << depth;
    }
    // Fixes the actual layout, as the comparisons above would also pass if both ways were wrong
    // alike. The empty word leaves just its blank, hence two blanks after SWE.
    EXPECT_EQ(WriteText(byWords, 1), "x={\n    SWE  1444.11.11 two words " + std::string(CToken::MAX_TEXT, 'w') +
                                         " a\"b }\n");
}

TEST(WriterText, QuotedStringsAroundTheLimit) {
    // Quotation marks left out before the cut, so a text with them keeps
    // up to the limit of its other characters.
    const size_t limit = CWriter::kMaxStringLength;
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {"", ""},
        {"\"", ""},
        {std::string(limit - 1, 'a'), std::string(limit - 1, 'a')},
        {std::string(limit, 'a'), std::string(limit, 'a')},
        {std::string(limit + 1, 'a'), std::string(limit, 'a')},
        {"\"" + std::string(limit, 'a'), std::string(limit, 'a')},
        {std::string(limit - 1, 'a') + "\"b", std::string(limit - 1, 'a') + "b"},
        {std::string(limit, 'a') + "\"", std::string(limit, 'a')},
        {"a\"b\"\"c", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteString(KW_NAME, c.text); }), "name=\"" + c.kept + "\"\n")
            << c.text;
        EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteQuotedString(c.text); }), "\"" + c.kept + "\"\n") << c.text;
        // The binary form keeps the marks and cuts to a token's length.
        const std::string token = c.text.substr(0, CToken::MAX_TEXT);
        // The length goes before the characters as two bytes and counts what remains after the
        // cut, marks included.
        EXPECT_EQ(WriteBinary([&](CWriter& w) { w.WriteQuotedString(c.text); }),
                  Join({Code(TOKEN_STRING), WriterLE(static_cast<uint32_t>(token.size()), 2), Bytes(token.begin(), token.end())}))
            << c.text;
    }
}

TEST(WriterText, IdBlocksAtEveryDepth) {
    // The block's lines one level in from its key, its brace at the key's
    // level, past every level the writer keeps ready.
    for (int32_t depth = 0; depth <= 20; ++depth) {
        const std::string in(4 * static_cast<size_t>(std::max(depth, 0)), ' ');
        // The lower bound of 0 is needed at depth 0, where -1 cast to size_t would ask for an
        // enormous string. At depth 2 the key has 4 blanks and the lines inside have 8.
        const std::string out(4 * static_cast<size_t>(std::max(depth - 1, 0)), ' ');
        EXPECT_EQ(WriteText([](CWriter& w) { w.WriteId(KW_LEADER, CId(4294, 4000000)); }, depth),
                  out + "leader={\n" + in + "id=4000000\n" + in + "type=4294\n" + out + "}\n")
            << depth;
    }
    // Both parts are written as unsigned numbers, so -2 appears as 4294967294 and -1 as
    // 4294967295.
    EXPECT_EQ(WriteText([](CWriter& w) { w.WriteId(KW_ID, CId(-1, -2)); }),
              "id={\nid=4294967294\ntype=4294967295\n}\n");
}

TEST(WriterText, DiscFileTurnsLineFeedsIntoCarriageReturnLineFeed) {
    TempDir dir;
    const std::string name = dir / "out/settings.txt";
    {
        // The writer lives in its own scope because its buffered output reaches the disc when it
        // ends; reading the file earlier could find it incomplete.
        CWriter writer(name, false, false, 0);
        EXPECT_FALSE(writer.IsBinary());
        const CMembers member([](CWriter& w) { w.WriteInt(KW_X, 5); });
        writer.WriteObject(KW_CAMERA, member);
    }
    // Written from depth 0, the first nesting level is not indented.
    EXPECT_EQ(dir.ReadFile("out/settings.txt"), "camera={\r\nx=5\r\n}\r\n");
}

// --- binary form ---------------------------------------------------------------

TEST(WriterBinary, ExactBytes) {
    // Codes and numbers are little-endian. In the first row 1F 00 is the key 31, 01 00 the equals
    // sign, 0C 00 the integer type 12, and then come the four bytes of the value. A keyword value
    // is just its code, 436 = 0x01B4 giving B4 01, and a named key is stored as a string token.
    const struct {
        const char* name;
        std::function<void(CWriter&)> write;
        Bytes expected;
    } cases[] = {
        {"int x = 5", [](CWriter& w) { w.WriteInt(KW_X, 5); },
         {0x1F, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {"bool", [](CWriter& w) { w.WriteBool(KW_X, true); }, {0x1F, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x01}},
        {"fixed point as raw thousandths", [](CWriter& w) { w.WriteFixedPoint(KW_X, CFixedPoint(1500)); },
         {0x1F, 0x00, 0x01, 0x00, 0x0C, 0x00, 0xDC, 0x05, 0x00, 0x00}},
        {"uint", [](CWriter& w) { w.WriteUInt(KW_X, 0xFFFFFFFFu); },
         {0x1F, 0x00, 0x01, 0x00, 0x14, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"float 0.5", [](CWriter& w) { w.WriteFloat(KW_X, 0.5f); },
         {0x1F, 0x00, 0x01, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x3F}},
        {"keyword", [](CWriter& w) { w.WriteKeyword(KW_X, KW_NO); }, {0x1F, 0x00, 0x01, 0x00, 0xB4, 0x01}},
        {"string keeps its quotation mark", [](CWriter& w) { w.WriteString(KW_X, "a\"b"); },
         {0x1F, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x03, 0x00, 'a', '"', 'b'}},
        {"named key", [](CWriter& w) { w.WriteNamedFixedPoint("ab", CFixedPoint(-1)); },
         {0x0F, 0x00, 0x02, 0x00, 'a', 'b', 0x01, 0x00, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"id block", [](CWriter& w) { w.WriteId(KW_X, CId(3, 5)); },
         Join({Code(KW_X), Code(1), Code(3), Code(KW_ID), Code(1), Code(20), {5, 0, 0, 0}, Code(KW_TYPE), Code(1),
               Code(20), {3, 0, 0, 0}, Code(4)})},
        {"indentation, line breaks and spaces are dropped",
         [](CWriter& w) {
             // These layout tokens mean nothing to the binary form, so shared code can write them
             // without first asking which form is in use.
             w.WriteTokenRepeated(TOKEN_INDENT, 3);
             w.WriteToken(TOKEN_LINE_BREAK);
             w.WriteToken(TOKEN_SPACE);
         },
         {}},
    };
    // Starting at depth 3 shows that the depth has no effect on the bytes.
    for (const auto& c : cases) EXPECT_EQ(WriteBinary(c.write, 3), c.expected) << c.name;
}

TEST(WriterBinary, BlockExample) {
    // key = { a = yes }
    const CMembers inner([](CWriter& w) { w.WriteBool(KW_Y, true); });
    // A bool takes a single byte after its type code, so the value here is the lone 1 before the
    // closing brace.
    const Bytes bytes = WriteBinary([&](CWriter& w) { w.WriteObject(KW_X, inner); }, 1);
    EXPECT_EQ(bytes, Join({Code(KW_X), Code(1), Code(3), Code(KW_Y), Code(1), Code(14), {1}, Code(4)}));
}

TEST(WriterBinary, TopLevelEndsWithAClosingBraceCode) {
    const CMembers save([](CWriter& w) { w.WriteInt(KW_X, 5); });
    const Bytes bytes = WriteBinary([&](CWriter& w) { w.WriteTopLevel(save); });
    // As in text, there is a closing brace code with no opening one to match it.
    EXPECT_EQ(bytes, Join({{0x1F, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x05, 0x00, 0x00, 0x00}, Code(4)}));
}

TEST(WriterBinary, BlobPiecesAreStringTokensOf254) {
    CBlob blob;
    for (int i = 0; i < 450; ++i) blob.PushBack(static_cast<uint8_t>(i));
    const std::string base64 = blob.ToBase64();
    const Bytes bytes = WriteBinary([&](CWriter& w) { w.WriteBlob(KW_DATA, blob); }, 1);
    Bytes expected = Join({Code(KW_DATA), Code(1), Code(3)});
    // The piece lengths are 254, 254 and 92. Each fits in the low byte of the two-byte length, so
    // the high byte below can be a fixed 0.
    for (size_t start : {0u, 254u, 508u}) {
        const std::string piece = base64.substr(start, 254);
        expected.insert(expected.end(), {0x0F, 0x00, static_cast<uint8_t>(piece.size()), 0x00});
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    expected.insert(expected.end(), {0x04, 0x00});
    EXPECT_EQ(bytes, expected);
}

// --- round trips -------------------------------------------------------------

TEST(WriterRoundTrip, TextAndBinaryReadBackEveryValue) {
    const CEverything original = MakeEverything();
    for (bool binary : {false, true}) {
        CInput reader = CInput::Of(WriteToBlob(original, binary), binary, "round trip");
        // The reader is told which form to expect, and each pass reads into a fresh object, so
        // values from the text pass cannot hide a failure in the binary one.
        CEverything copy;
        copy.Read(*reader);
        EXPECT_EQ(reader->GetErrorText(), "") << (binary ? "binary" : "text");
        // Exactly once: a nested block such as a point or the date must not count as the end of
        // the whole object.
        EXPECT_EQ(copy.readDone, 1);
        ExpectSame(original, copy);
    }
}

TEST(WriterRoundTrip, LongStringsAndLongBlobsReadBackWhole) {
    CEverything original;
    // The default keyword 0 has an empty text, so a real keyword is set before writing.
    original.keyword = KW_NO;
    // 255 characters is the longest text a token holds, so one more would be cut and could not
    // come back.
    original.text = std::string(255, 'q');
    // 3000 bytes become 4000 base64 characters, written as 15 full pieces and one of 190, which
    // the reader has to join again.
    for (int i = 0; i < 3000; ++i) original.blob.PushBack(static_cast<uint8_t>(i * 31 + 1));
    for (bool binary : {false, true}) {
        CInput reader = CInput::Of(WriteToBlob(original, binary), binary, "long");
        CEverything copy;
        copy.Read(*reader);
        EXPECT_TRUE(reader->HasNoErrors()) << reader->GetErrorText();
        EXPECT_EQ(copy.text, original.text);
        EXPECT_TRUE(copy.blob == original.blob) << (binary ? "binary" : "text");
    }
}

TEST(WriterRoundTrip, NamedKeysReadBackAsTheirNames) {
    // The awkward names hold characters that otherwise separate tokens, or nothing at all; each
    // must still come back as one key.
    const std::vector<std::string> names = {"SWE", "1444", "my var", "a=b", "x{y}", ""};
    const CMembers save([&](CWriter& w) {
        int32_t raw = 0;
        // The values rise by 1.000 in the order of the names, so a swapped or lost key shows in
        // the list below.
        for (const std::string& name : names) w.WriteNamedFixedPoint(name, CFixedPoint(raw += 1000));
    });
    const std::string text = WriteText([&](CWriter& w) { w.WriteTopLevel(save); });
    CInput input = CInput::Text(text);
    CRecorder top;
    top.Read(*input);
    EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText() << text;
    EXPECT_EQ(top.entries, (std::vector<std::string>{"SWE=1.000", "1444=2.000", "my var=3.000", "a=b=4.000",
                                                     "x{y}=5.000", "=6.000"}));
}

// --- handing the output to the file ----------------------------------------------

namespace {

// A disc file whose writes all fail, as a full disc does.
class CFullFile : public CFile {
public:
    // Declared as a text file, so the writer hands over its buffer through WriteString; the last
    // test using this class looks for that message in the log.
    CFullFile() : CFile(KIND_TEXT, true, "full.txt") {}
    uint8_t ReadChar() override { return 0xFF; }
    bool ReadAll(CBlob&) override { return false; }
    bool Read(void*, int32_t) override { return false; }
    bool ReadAllWide(CBlob&) override { return false; }
    void WriteString(const std::string&) override { throw CFileException(1, "discfile", "Error while writing string"); }
    void WriteLong(int32_t) override { throw CFileException(1, "discfile", "Error while writing long"); }
    void WriteByte(uint8_t) override { throw CFileException(1, "discfile", "Error while writing byte"); }
    void WriteData(const void*, int32_t) override { throw CFileException(1, "discfile", "Error while writing data"); }
    bool IsGood() override { return false; }
    int32_t GetSize() override { return 0; }
};

}  // namespace

TEST(WriterOutput, OutputPastTheBufferArrivesWholeAndInOrder) {
    // Both forms, far more than the writer holds at once.
    std::string text;
    Bytes binary;
    for (int32_t i = 0; i < 20000; ++i) {
        const int32_t v = i * 7 - 30000;
        // The expected output is put together independently of the writer, with values running
        // from -30000 to 109993 so that signs and widths vary.
        text += "x=" + std::to_string(v) + "\n";
        const auto bits = static_cast<uint32_t>(v);
        binary = Join({binary, Code(KW_X), Code(TOKEN_EQUALS), Code(TOKEN_INT),
                       Bytes{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                             static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)}});
    }
    // Guards the test itself: each entry takes 10 binary bytes, 200000 in all. Should the buffer
    // grow too large for several hand-overs, this fails instead of quietly testing less.
    ASSERT_GT(binary.size(), 4 * CWriter::kBufferSize);
    const auto write = [](CWriter& w) {
        for (int32_t i = 0; i < 20000; ++i) w.WriteInt(KW_X, i * 7 - 30000);
    };
    EXPECT_EQ(WriteText(write), text);
    EXPECT_EQ(WriteBinary(write), binary);
}

TEST(WriterOutput, ADiscFileGetsWhatMemoryGetsPastItsLargerBuffer) {
    // Several of the disc writer's blocks, with the file asked for on the way.
    const auto write = [](CWriter& w) {
        const CMembers row([](CWriter& inner) {
            for (int32_t i = 0; i < 40; ++i) inner.WriteInt(KW_X, i * 7919 - 100000);
            inner.WriteString(KW_NAME, "Velmar");
        });
        for (int32_t i = 0; i < 12000; ++i) {
            w.WriteObject(KW_CAMERA, row);
            // Asking for the file midway forces out a partly filled buffer, which must neither
            // lose, repeat nor reorder anything.
            if (i == 5000) w.GetFile();
        }
    };
    const std::string text = WriteText(write);
    const Bytes binary = WriteBinary(write);
    ASSERT_GT(text.size(), 4 * CWriter::kDiscBufferSize);
    std::string crlf;
    // Only the text form on disc expands line feeds, so the expected text is converted here while
    // the binary bytes are compared as they are.
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TempDir dir;
    for (const bool isBinary : {false, true}) {
        {
            // Closing this scope before reading lets the writer pass on its last, partly filled
            // block. The second pass uses the same name and must replace the first output
            // completely.
            CWriter writer(dir / "out.txt", false, isBinary, 0);
            write(writer);
        }
        const std::string written = dir.ReadFile("out.txt");
        // The outputs are megabytes long, so a plain true-or-false check avoids printing both in
        // full on a mismatch.
        if (isBinary)
            EXPECT_TRUE(written == std::string(binary.begin(), binary.end()));
        else
            EXPECT_TRUE(written == crlf);
    }
}

TEST(WriterOutput, TheFileHasEverythingWrittenWhenAskedFor) {
    CBlob blob;
    // The writer owns the memory file, but the blob belongs to the test, so it can be looked at
    // while the writer is still open.
    CWriter writer(std::make_unique<CMemoryFile>(blob, true, CFile::KIND_TEXT));
    writer.WriteInt(KW_X, 5);
    CFile& file = writer.GetFile();
    EXPECT_EQ(StringOf(blob), "x=5\n");
    // What goes to the file directly stays in its place among the writer's output.
    file.WriteString("#\n");
    writer.WriteInt(KW_Y, 6);
    // Called only to push out the buffered line; the returned file is not needed.
    writer.GetFile();
    EXPECT_EQ(StringOf(blob), "x=5\n#\ny=6\n");
}

TEST(WriterOutput, AFileThatFailsRaisesItsErrorOrIsLoggedAtTheEnd) {
    {
        // Met while writing: raised to the writer's caller.
        CWriter writer(std::make_unique<CFullFile>());
        // One line would just sit in the buffer, so the loop writes about 69000 bytes to make the
        // writer hand over a block while it is still being used.
        EXPECT_THROW(
            for (int32_t i = 0; i < 10000; ++i) writer.WriteInt(KW_X, i), CFileException);
    }
    {
        // Asked for the file: raised as well.
        CWriter writer(std::make_unique<CFullFile>());
        writer.WriteInt(KW_X, 1);
        EXPECT_THROW(writer.GetFile(), CFileException);
    }
    // Met when the writer ends: logged with the file's name, never thrown.
    CLogCapture capture;
    {
        // The log capture begins just before this writer, so the single line expected below can
        // only come from here. An exception leaving the destructor would end the program, which is
        // why the error is logged instead.
        CWriter writer(std::make_unique<CFullFile>());
        writer.WriteInt(KW_X, 1);
    }
    // An assertion rather than an expectation, since the lines below index the first entry.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].channel, LOG_OSTREVAINE_ERROR);
    EXPECT_NE(capture.Lines()[0].text.find("Error while writing string"), std::string::npos);
    EXPECT_NE(capture.Lines()[0].text.find("full.txt"), std::string::npos);
}

namespace {

// A file that keeps each block the writer hands it, in order, in a list
// that outlives it (the writer owns and ends the file).
class CBlockFile : public CFile {
public:
    CBlockFile(EKind kind, std::vector<std::string>& kept) : CFile(kind, true, "blocks"), blocks(kept) {}
    uint8_t ReadChar() override { return 0xFF; }
    bool ReadAll(CBlob&) override { return false; }
    bool Read(void*, int32_t) override { return false; }
    bool ReadAllWide(CBlob&) override { return false; }
    // Text blocks arrive through this method and binary ones through WriteData; both are kept
    // alike, one list entry for each call.
    void WriteString(const std::string& text) override { blocks.push_back(text); }
    // Whatever arrived here or in WriteByte would be lost, and the comparison of the joined blocks
    // would then fail.
    void WriteLong(int32_t) override {}
    void WriteByte(uint8_t) override {}
    void WriteData(const void* data, int32_t length) override {
        blocks.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
    }
    bool IsGood() override { return true; }
    int32_t GetSize() override { return 0; }
    // Refers to the test's list, which must be declared before the writer so that it still exists
    // for the last block.
    std::vector<std::string>& blocks;
};

}  // namespace

// A writer to an open file starts small and grows, but the file still gets
// nothing until a whole buffer is full, then blocks of nearly kBufferSize:
// the same calls a writer with the whole buffer from the start makes.
TEST(WriterOutput, TheFileGetsOnlyFullBuffersWhateverTheWriterStartsWith) {
    for (const CFile::EKind kind : {CFile::KIND_TEXT, CFile::KIND_BINARY}) {
        std::vector<std::string> blocks;
        {
            CWriter writer(std::make_unique<CBlockFile>(kind, blocks));
            // Strings of every length up to a token's, past several buffers.
            for (int32_t i = 0; i < 400; ++i) {
                // Since 37 and 250 share no factor, any 250 steps in a row give each length from 1
                // to 250 once, in a scattered order. The letter changes with each string, so a
                // misplaced block shows.
                const std::string value(static_cast<size_t>(i * 37 % 250) + 1, static_cast<char>('a' + i % 26));
                writer.WriteString(KW_NAME, value);
                // The 21 strings so far make 2709 bytes in either form, 2541 of content and 8 more
                // for each, still less than one buffer.
                if (i == 20) {
                    EXPECT_TRUE(blocks.empty()) << kind;
                }
            }
            // Each block handed so far was a full buffer.
            for (const std::string& block : blocks) {
                EXPECT_LE(block.size(), CWriter::kBufferSize) << kind;
                // A block goes out when the next piece no longer fits, so the unused rest is
                // shorter than one piece. The strings have at most 250 characters, which keeps it
                // under 300. The check must run before the writer ends, because its final block
                // may be short.
                EXPECT_GT(block.size(), CWriter::kBufferSize - 300) << kind;
            }
            EXPECT_GE(blocks.size(), 3u) << kind;
        }
        // The whole output is what a memory writer gives.
        std::string joined;
        // Joined after the writer's scope has closed, so the last partial block is included.
        for (const std::string& block : blocks) joined += block;
        const auto write = [](CWriter& w) {
            for (int32_t i = 0; i < 400; ++i)
                w.WriteString(KW_NAME, std::string(static_cast<size_t>(i * 37 % 250) + 1, static_cast<char>('a' + i % 26)));
        };
        if (kind == CFile::KIND_TEXT) {
            EXPECT_EQ(joined, WriteText(write));
        } else {
            const Bytes bytes = WriteBinary(write);
            EXPECT_EQ(joined, std::string(bytes.begin(), bytes.end()));
        }
    }
}
