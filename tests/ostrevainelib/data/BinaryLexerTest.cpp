/*
 * Checks how CBinaryLexer turns two-byte token codes and their payloads into typed tokens with
 * text, and how it stops at malformed data. SBytes builds a stream, a file object in memory or on
 * disc feeds it to the lexer, and LexAll collects the tokens for comparison. Codes are resolved
 * through a token dictionary that outlives a single lexer, so the fixture clears it around each
 * test. NextToken returns 0 at a clean end and at a fault alike, and HasFault tells the two apart.
 * The last tests compare number tokens and copied tokens with their expected text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/DiscFile.h"
#include "data/BinaryLexer.h"
#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/TempDir.h"

namespace {

// A token reduced to its type and text. It owns its string, so it stays valid when the lexer moves
// on to the next token.
struct SLexed {
    int32_t type;
    std::string text;
    bool operator==(const SLexed&) const = default;
};

// Lets a failed comparison print its tokens readably. It has to live in the namespace of SLexed,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const SLexed& t) { return out << "{" << t.type << ", \"" << t.text << "\"}"; }

using TokenList = std::vector<SLexed>;

// Stops at the first 0 from NextToken, which a fault returns too, so a caller that cares why the
// list ended has to ask HasFault afterwards.
TokenList LexAll(CLexer& lexer) {
    TokenList tokens;
    while (lexer.NextToken()) tokens.push_back({lexer.GetCurrentToken().GetType(), lexer.GetCurrentToken().GetString()});
    return tokens;
}

// A little builder for the binary token form.
struct SBytes {
    Bytes bytes;
    // Low byte first: 1317 is 0x0525 and becomes 25 05. Each builder method returns the builder,
    // so a stream can be written as one chained expression.
    SBytes& Code(uint16_t code) {
        bytes.push_back(static_cast<uint8_t>(code));
        bytes.push_back(static_cast<uint8_t>(code >> 8));
        return *this;
    }
    SBytes& U32(uint32_t v) {
        // Shifting by 0, 8, 16 and 24 gives the low byte first on any host: 5 becomes 05 00 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    SBytes& Float(float f) {
        uint32_t bits;
        // Copies the bit pattern, since a cast would convert the value instead. 0.5f has the bits
        // 0x3F000000 and is stored as 00 00 00 3F.
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    SBytes& Raw(std::initializer_list<uint8_t> raw) {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    SBytes& String(const std::string& s) {
        // The length takes two bytes and no terminator follows the text, so "x" becomes 0F 00 01
        // 00 78. The cast cuts larger sizes, so a text has to stay below 65536 bytes for its
        // length to match.
        Code(15).Code(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
};

// Meant for well-formed streams, as a fault fails the calling test. The check follows LexAll
// because a fault arises only while tokens are read.
TokenList Lex(const Bytes& bytes) {
    auto lexer = MemoryBinaryLexer(bytes);
    TokenList tokens = LexAll(*lexer);
    EXPECT_FALSE(lexer->HasFault());
    return tokens;
}

class BinaryLexerTest : public ::testing::Test {
protected:
    // GetTokenId gives a new name the next free id, so a name left by an earlier test would shift
    // the ids expected here, such as 1317 for "Temple". Clearing again in TearDown leaves nothing
    // for other tests.
    void SetUp() override { ClearTokenDictionary(); }
    void TearDown() override { ClearTokenDictionary(); }
};

}  // namespace

TEST_F(BinaryLexerTest, AnIntegerEntry) {
    // x = 5 as the writer writes it.
    EXPECT_EQ(Lex({0x1F, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x05, 0x00, 0x00, 0x00}),
              (TokenList{{31, "x"}, {1, "="}, {12, "5"}}));
}

TEST_F(BinaryLexerTest, ABlockEntry) {
    // name = { x = yes }: key code, =, {, inner key, =, yes/no code and byte, }.
    const Bytes bytes = {0x1A, 0x00, 0x01, 0x00, 0x03, 0x00, 0x1F, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x01, 0x04, 0x00};
    // The yes/no payload is a single byte, so the closing brace's code starts at the odd offset
    // 13. The lexer may not assume that codes are aligned.
    EXPECT_EQ(Lex(bytes), (TokenList{{KW_NAME, "name"}, {1, "="}, {3, "{"}, {31, "x"}, {1, "="}, {14, "yes"}, {4, "}"}}));
}

// Codes 12 and 20 both yield type 12 but read the same bits differently: 0xFFFFFFFF is -1 as
// signed and 4294967295 as unsigned. Floats are written with six significant digits, so 123456789
// becomes 1.23457e+08. Yes and no exist both as code 14 with a byte and as the plain codes 435 and
// 436, and each keeps its own type. A string may be empty, hold a zero byte or run to 255 bytes.
TEST_F(BinaryLexerTest, Payloads) {
    const struct {
        SBytes bytes;
        SLexed token;
    } table[] = {
        {SBytes().Code(20).U32(0xFFFFFFFFu), {12, "4294967295"}},
        {SBytes().Code(12).U32(0xFFFFFFFFu), {12, "-1"}},
        {SBytes().Code(12).U32(0x80000000u), {12, "-2147483648"}},
        {SBytes().Code(13).Float(0.5f), {13, "0.5"}},
        {SBytes().Code(13).Float(1.0f), {13, "1"}},
        {SBytes().Code(13).Float(1e-5f), {13, "1e-05"}},
        {SBytes().Code(13).Float(123456789.0f), {13, "1.23457e+08"}},
        {SBytes().Code(13).Float(-2.25f), {13, "-2.25"}},
        {SBytes().Code(14).Raw({1}), {14, "yes"}},
        {SBytes().Code(14).Raw({0}), {14, "no"}},
        {SBytes().Code(435), {435, "yes"}},
        {SBytes().Code(436), {436, "no"}},
        {SBytes().String(""), {15, ""}},
        {SBytes().String("hello world"), {15, "hello world"}},
        {SBytes().String(std::string(255, 'z')), {15, std::string(255, 'z')}},
        {SBytes().String(std::string("a\0b", 3)), {15, std::string("a\0b", 3)}},
        {SBytes().Code(3), {3, "{"}},
        {SBytes().Code(4), {4, "}"}},
        {SBytes().Code(11), {11, "id"}},
        {SBytes().Code(1311), {1311, "args"}},
    };
    for (const auto& row : table) EXPECT_EQ(Lex(row.bytes.bytes), TokenList{row.token});
}

TEST_F(BinaryLexerTest, AddedNamesTravelAsTheirIds) {
    // Has to come before lexing, because a code of 1317 with no name added is reported as unknown.
    // The stream below spells the id out, hence the assertion on its value.
    const int32_t id = GetTokenId("Temple");
    ASSERT_EQ(id, 1317);
    EXPECT_EQ(Lex(SBytes().Code(1317).Code(1).Code(14).Raw({0}).bytes), (TokenList{{1317, "Temple"}, {1, "="}, {14, "no"}}));
}

TEST_F(BinaryLexerTest, EmptyDataIsACleanEnd) {
    auto lexer = MemoryBinaryLexer({});
    // Input that stops between two tokens is a normal end; only a cut inside a code, a length or a
    // payload counts as truncated.
    EXPECT_EQ(lexer->NextToken(), 0);
    EXPECT_FALSE(lexer->HasFault());
    EXPECT_TRUE(lexer->IsBinary());
    EXPECT_EQ(lexer->GetLine(), 1);
}

TEST_F(BinaryLexerTest, MalformedDataIsReportedAndEndsTheInput) {
    // Each stream starts with a good token, so the fault has to appear on the second read and not
    // before. "long string" carries a length of 300 and no text at all, yet the result is
    // BAD_LENGTH: the length is refused before the lexer looks for the payload. "highest code" has
    // a valid code behind the bad one, which must not be read either.
    const struct {
        const char* what;
        Bytes bytes;
        ELexerFault fault;
        const char* text;
    } table[] = {
        {"lone byte", SBytes().Code(31).Raw({0x1F}).bytes, ELexerFault::TRUNCATED, "code cut short"},
        {"int cut", SBytes().Code(31).Code(12).Raw({5, 0}).bytes, ELexerFault::TRUNCATED, "code 12: payload cut short"},
        {"uint cut", SBytes().Code(31).Code(20).Raw({5, 0, 0}).bytes, ELexerFault::TRUNCATED, "code 20: payload cut short"},
        {"float cut", SBytes().Code(31).Code(13).bytes, ELexerFault::TRUNCATED, "code 13: payload cut short"},
        {"bool cut", SBytes().Code(31).Code(14).bytes, ELexerFault::TRUNCATED, "code 14: payload cut short"},
        {"bool byte", SBytes().Code(31).Code(14).Raw({2}).bytes, ELexerFault::BAD_BOOL, "code 14: yes/no byte 2"},
        {"length cut", SBytes().Code(31).Code(15).Raw({1}).bytes, ELexerFault::TRUNCATED, "code 15: length cut short"},
        {"string cut", SBytes().Code(31).Code(15).Code(5).Raw({'a', 'b'}).bytes, ELexerFault::TRUNCATED,
         "code 15: payload cut short"},
        {"long string", SBytes().Code(31).Code(15).Code(300).bytes, ELexerFault::BAD_LENGTH, "code 15: string length 300"},
        {"next free id", SBytes().Code(31).Code(1317).bytes, ELexerFault::BAD_CODE, "code 1317: unknown token code"},
        {"highest code", SBytes().Code(31).Code(0xFFFF).Code(31).bytes, ELexerFault::BAD_CODE,
         "code 65535: unknown token code"},
    };
    for (const auto& row : table) {
        auto lexer = MemoryBinaryLexer(row.bytes);
        ASSERT_EQ(lexer->NextToken(), 1) << row.what;
        EXPECT_EQ(lexer->GetCurrentToken().GetType(), 31);
        EXPECT_FALSE(lexer->HasFault());
        EXPECT_EQ(lexer->NextToken(), 0) << row.what;
        ASSERT_TRUE(lexer->HasFault()) << row.what;
        // The fault text also lands in the current token, so a caller that reports the token shows
        // the reason.
        EXPECT_EQ(lexer->GetCurrentToken().GetString(), row.text);
        // Taking the fault clears it in the lexer, but the input stays ended, as the further
        // NextToken below shows.
        const SLexerFault fault = lexer->TakeFault();
        EXPECT_EQ(fault.kind, row.fault) << row.what;
        EXPECT_EQ(fault.text, row.text);
        EXPECT_EQ(fault.line, 1);
        EXPECT_FALSE(lexer->HasFault());
        // Nothing after a malformed token is trusted.
        EXPECT_EQ(lexer->NextToken(), 0) << row.what;
        EXPECT_FALSE(lexer->HasFault());
    }
}

TEST_F(BinaryLexerTest, PieceBoundariesChangeNothing) {
    SBytes stream;
    for (int i = 0; i < 2000; ++i) {
        stream.Code(26).Code(1).Code(3);
        stream.Code(31).Code(1).Code(12).U32(static_cast<uint32_t>(i * 1000 - 7));
        stream.Code(32).Code(1).Code(13).Float(static_cast<float>(i) / 8.0f);
        stream.Code(435).Code(1).Code(14).Raw({static_cast<uint8_t>(i & 1)});
        // Lengths run from 0 to 255, so successive rounds begin at shifting offsets and piece
        // boundaries fall in many different places.
        stream.Code(217).Code(1).String(std::string(static_cast<size_t>(i % 256), static_cast<char>('a' + i % 26)));
        stream.Code(11).Code(1).Code(20).U32(0xFFFFFFF0u + static_cast<uint32_t>(i % 16));
        stream.Code(4);
    }
    ASSERT_GT(stream.bytes.size(), 100000u);
    const TokenList whole = Lex(stream.bytes);
    // A round yields six entries of three tokens each, where the first entry ends in the opening
    // brace, plus the closing brace: 6 * 3 + 1 = 19.
    ASSERT_EQ(whole.size(), 2000u * 19u);
    // Index 5 follows name, =, {, x and =, so it is the first round's integer, 0 * 1000 - 7.
    EXPECT_EQ(whole[5], (SLexed{12, "-7"}));
    // A piece of 1 splits every code and longer payload, while 4093 holds many tokens and cuts
    // only the one at its edge. A short piece must not be taken for the end of the data.
    for (int32_t piece : {1, 2, 3, 5, 4093}) {
        CBinaryLexer lexer(std::make_unique<CPieceFile>(BlobOf(stream.bytes), piece, CFile::KIND_BINARY));
        EXPECT_EQ(LexAll(lexer), whole) << "pieces of " << piece;
        EXPECT_FALSE(lexer.HasFault());
    }
}

// A lexer told the size of its data holds a smaller buffer: the tokens and
// the faults stay those of the full buffer, whatever size it is told.
TEST_F(BinaryLexerTest, TheToldDataSizeChangesNoToken) {
    SBytes longStream;
    for (int i = 0; i < 300; ++i) {
        longStream.Code(31).Code(1).Code(12).U32(static_cast<uint32_t>(i * 37 - 5));
        longStream.Code(217).Code(1).String(std::string(static_cast<size_t>(i % 256), static_cast<char>('a' + i % 26)));
        longStream.Code(32).Code(1).Code(13).Float(static_cast<float>(i) / 4.0f);
        longStream.Code(435).Code(1).Code(14).Raw({static_cast<uint8_t>(i & 1)});
    }
    // Only 18 bytes, so being told 259 or more claims data that is not there, while the long
    // stream gets the opposite case of a size told far too small.
    const SBytes shortStream = SBytes().Code(31).Code(1).Code(3).Code(11).Code(1).Code(20).U32(9).Code(4);
    // A short message whose last token is cut short: the fault must survive.
    const SBytes cutStream = SBytes().Code(31).Code(1).Code(12).Raw({5, 0});
    const Bytes* const streams[] = {&longStream.bytes, &shortStream.bytes, &cutStream.bytes};
    for (const Bytes* bytes : streams) {
        auto reference = MemoryBinaryLexer(*bytes);
        const TokenList whole = LexAll(*reference);
        const bool fault = reference->HasFault();
        // 259 is the size of a string token with 255 bytes of text: 2 for the code, 2 for the
        // length and the text. The other sizes try one byte, one more than that, the true size,
        // one beyond it and far too much.
        for (size_t told : {size_t{1}, size_t{259}, size_t{260}, bytes->size(), bytes->size() + 1, size_t{1} << 20}) {
            CBinaryLexer lexer(std::make_unique<CHeldMemoryFile>(BlobOf(*bytes), CFile::KIND_BINARY), told);
            EXPECT_EQ(LexAll(lexer), whole) << bytes->size() << " bytes, told " << told;
            EXPECT_EQ(lexer.HasFault(), fault) << bytes->size() << " bytes, told " << told;
        }
    }
    // Guards the comparison above: the reference itself has to deliver x and = before the cut
    // integer, or equal lists would prove little.
    EXPECT_EQ(LexAll(*MemoryBinaryLexer(cutStream.bytes)).size(), 2u);
}

TEST_F(BinaryLexerTest, PushedBackTokenIsHandedOutAgain) {
    auto lexer = MemoryBinaryLexer(SBytes().Code(31).Code(32).bytes);
    ASSERT_EQ(lexer->NextToken(), 1);
    // The next read returns the same token without touching the input, and only the read after
    // that moves on to code 32.
    lexer->PushBack(1);
    EXPECT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetCurrentToken().GetType(), 31);
    ASSERT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetCurrentToken().GetType(), 32);
    EXPECT_EQ(lexer->NextToken(), 0);
    // At the end the token keeps its contents.
    EXPECT_EQ(lexer->GetCurrentToken().GetType(), 32);
}

TEST_F(BinaryLexerTest, ConstructionBuildsTheDictionaryAndClearsTheToken) {
    // Holds only because SetUp cleared the dictionary; otherwise the check after construction
    // could not show that the lexer built it.
    ASSERT_FALSE(IsTokenDictionaryBuilt());
    auto lexer = MemoryBinaryLexer(SBytes().Code(1311).bytes);
    EXPECT_TRUE(IsTokenDictionaryBuilt());
    // No token is read ahead into the current token: its type is 0 until the first NextToken.
    EXPECT_EQ(lexer->GetCurrentToken().GetType(), 0);
    ASSERT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetCurrentToken().GetString(), "args");
}

TEST_F(BinaryLexerTest, ReadsBinaryDiscFiles) {
    TempDir dir;
    const Bytes bytes = SBytes().Code(31).Code(1).Code(12).U32(5).Code(32).Code(1).Code(14).bytes;  // cut at the end
    // Built from a range rather than a C string, because the stream is full of zero bytes that
    // would end the text early.
    dir.WriteFile("message.bin", std::string(bytes.begin(), bytes.end()));
    CBinaryLexer lexer(std::make_unique<CDiscFile>(dir / "message.bin", CFile::KIND_BINARY, false));
    // The final code 14 lacks its byte, so the list ends with the = before it and the truncation
    // shows up as a fault.
    EXPECT_EQ(LexAll(lexer), (TokenList{{31, "x"}, {1, "="}, {12, "5"}, {32, "y"}, {1, "="}}));
    ASSERT_TRUE(lexer.HasFault());
    EXPECT_EQ(lexer.TakeFault().kind, ELexerFault::TRUNCATED);
}

TEST_F(BinaryLexerTest, FaultsAmidMoreDataEndTheInputAlike) {
    // The same faults as above, with plenty of good tokens behind them.
    const struct {
        const char* what;
        SBytes bytes;
        ELexerFault fault;
    } table[] = {
        {"bool byte", SBytes().Code(31).Code(14).Raw({2}), ELexerFault::BAD_BOOL},
        {"long string", SBytes().Code(31).Code(15).Code(256), ELexerFault::BAD_LENGTH},
        {"next free id", SBytes().Code(31).Code(1317), ELexerFault::BAD_CODE},
    };
    for (const auto& row : table) {
        SBytes bytes = row.bytes;
        // Adds 1000 bytes of valid codes. The refused string of 256 bytes would now fit in the
        // data, so its fault can only come from the length limit, and no later code may be picked
        // up after any fault.
        for (int i = 0; i < 500; ++i) bytes.Code(31);
        auto lexer = MemoryBinaryLexer(bytes.bytes);
        ASSERT_EQ(lexer->NextToken(), 1) << row.what;
        EXPECT_EQ(lexer->NextToken(), 0) << row.what;
        ASSERT_TRUE(lexer->HasFault()) << row.what;
        EXPECT_EQ(lexer->TakeFault().kind, row.fault) << row.what;
        EXPECT_EQ(lexer->NextToken(), 0) << row.what;
        EXPECT_FALSE(lexer->HasFault());
    }
}

namespace {

// Every conversion of a number token (whose text the lexer may write only
// when asked) against a token made from its decimal text.
void ExpectConvertsLikeItsText(const CToken& token, const std::string& text) {
    SCOPED_TRACE(text);
    // Made from text alone, so it shows what each conversion gives when it has to parse digits.
    const CToken reference(TOKEN_INT, text);
    EXPECT_EQ(token.GetInt(), reference.GetInt());
    EXPECT_EQ(token.GetLong(), reference.GetLong());
    EXPECT_EQ(token.GetFloat(), reference.GetFloat());
    // Both outputs start at 1, so a scan that fails has to leave the same result in both, whether
    // it writes the output or not.
    int32_t i = 1, iRef = 1;
    EXPECT_EQ(token.ScanInt(i), reference.ScanInt(iRef));
    EXPECT_EQ(i, iRef);
    uint32_t u = 1, uRef = 1;
    EXPECT_EQ(token.ScanUInt(u), reference.ScanUInt(uRef));
    EXPECT_EQ(u, uRef);
    uint16_t s = 1, sRef = 1;
    EXPECT_EQ(token.ScanUInt16(s), reference.ScanUInt16(sRef));
    EXPECT_EQ(s, sRef);
    float f = 1, fRef = 1;
    EXPECT_EQ(token.ScanFloat(f), reference.ScanFloat(fRef));
    EXPECT_EQ(f, fRef);
    // Both tokens are const here, so the fixed-point scan runs on copies. Their texts are compared
    // afterwards in case the scan changes them.
    CToken fixed = token;
    CToken fixedRef = reference;
    CFixedPoint p(1), pRef(1);
    EXPECT_EQ(fixed.ScanFixedPoint(p), fixedRef.ScanFixedPoint(pRef));
    EXPECT_EQ(p.GetRaw(), pRef.GetRaw());
    EXPECT_EQ(fixed.GetString(), fixedRef.GetString());
    int8_t digit = 0, digitRef = 0;
    token.ScanDigit(digit);
    reference.ScanDigit(digitRef);
    EXPECT_EQ(digit, digitRef);
    // The text last, so that the conversions above ran on the number alone.
    EXPECT_EQ(token.GetString(), text);
    EXPECT_EQ(token.GetLength(), static_cast<int32_t>(text.size()));
    // Shows that the raw text is terminated right after its last digit.
    EXPECT_EQ(std::strlen(token.GetText()), text.size());
    EXPECT_EQ(token.GetType(), TOKEN_INT);
}

}  // namespace

TEST_F(BinaryLexerTest, NumbersConvertAsTheirText) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so converting the number
    // and parsing its text have to round alike. The unsigned list crosses INT32_MAX to test values
    // that do not fit a signed integer.
    const int32_t signedValues[] = {0, 5, -1, 7, 1000, -1000, 123456789, 16777217, -16777217, INT32_MAX, INT32_MIN};
    const uint32_t unsignedValues[] = {0u, 1u, 9u, 16777217u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (const int32_t value : signedValues) {
        auto lexer = MemoryBinaryLexer(SBytes().Code(12).U32(static_cast<uint32_t>(value)).bytes);
        ASSERT_EQ(lexer->NextToken(), 1);
        ExpectConvertsLikeItsText(lexer->GetCurrentToken(), std::to_string(value));
        CToken set;
        set.SetInt(value);
        ExpectConvertsLikeItsText(set, std::to_string(value));
    }
    for (const uint32_t value : unsignedValues) {
        auto lexer = MemoryBinaryLexer(SBytes().Code(20).U32(value).bytes);
        ASSERT_EQ(lexer->NextToken(), 1);
        ExpectConvertsLikeItsText(lexer->GetCurrentToken(), std::to_string(value));
        CToken set;
        set.SetUInt(value);
        // The helper ends by expecting TOKEN_INT, so the type is set explicitly after SetUInt.
        set.SetType(TOKEN_INT);
        ExpectConvertsLikeItsText(set, std::to_string(value));
    }
}

TEST_F(BinaryLexerTest, CopiesKeepTheirTokenWhenTheLexerMovesOn) {
    // A keyword, a number whose text is not written yet, a string, and an
    // added name; each copied three ways, then the lexer reads on.
    const int32_t added = GetTokenId("Harbour");
    const Bytes bytes = SBytes().Code(26).Code(12).U32(static_cast<uint32_t>(-42)).String("two words").Code(added)
                            .Code(31).Code(12).U32(7).String("x").Code(32).bytes;
    auto lexer = MemoryBinaryLexer(bytes);
    const TokenList expected = {{26, "name"}, {12, "-42"}, {15, "two words"}, {added, "Harbour"}};
    std::vector<CToken> constructed, assigned, copied;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(lexer->NextToken(), 1);
        constructed.push_back(lexer->GetCurrentToken());
        // The target already holds a longer text, so assignment has to replace old contents and
        // not just fill an empty token.
        CToken to(TOKEN_STRING, std::string(40, 'w'));
        to = lexer->GetCurrentToken();
        assigned.push_back(to);
        CToken from;
        from.CopyFrom(lexer->GetCurrentToken());
        copied.push_back(from);
    }
    // Reads a further keyword, number and string, so a copy that still leaned on the lexer's own
    // token would now show the wrong contents.
    while (lexer->NextToken()) {
    }
    for (const auto* list : {&constructed, &assigned, &copied}) {
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((SLexed{(*list)[i].GetType(), (*list)[i].GetString()}), expected[i]) << i;
        }
    }
    int32_t value = 0;
    // The loop above has already asked this copy for its text, so this shows that the number can
    // still be scanned afterwards.
    EXPECT_TRUE(copied[1].ScanInt(value));
    EXPECT_EQ(value, -42);
}
