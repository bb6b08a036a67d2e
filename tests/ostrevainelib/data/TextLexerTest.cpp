/*
 * Checks how CTextLexer turns bytes into typed tokens with line numbers, from memory files, from
 * files read in small pieces and from files on disc. The helpers drain a lexer into plain records,
 * so a whole input is compared in one expectation. Type 15 is a plain word or a string, 12 is
 * numeric, and dictionary words carry their own ids, so x and y lex as 31 and 32 while a and b
 * stay 15. The token dictionary is global state, which two tests clear before they start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/TextLexer.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/TempDir.h"

namespace {

struct STextLexed {
    int32_t type;
    std::string text;
    int32_t line;
    bool operator==(const STextLexed&) const = default;
};

// gtest finds this by argument-dependent lookup to print a failed comparison, so it must stay in
// the record's namespace.
std::ostream& operator<<(std::ostream& out, const STextLexed& t) {
    return out << "{" << t.type << ", \"" << t.text << "\", line " << t.line << "}";
}

// GetLine is asked right after each token, since the lexer's line moves on as further bytes are
// taken.
std::vector<STextLexed> LexAllText(CLexer& lexer) {
    std::vector<STextLexed> tokens;
    while (lexer.NextToken()) {
        const CToken& t = lexer.GetCurrentToken();
        tokens.push_back({t.GetType(), t.GetString(), lexer.GetLine()});
        // Stops a lexer that never reports its end, so the failure shows as a wrong list and not
        // as a hang.
        if (tokens.size() > 1000000) break;
    }
    return tokens;
}

// Lexes text held in a memory file (the way settings and messages are read).
std::vector<STextLexed> LexText(const std::string& text) { return LexAllText(*MemoryTextLexer(text)); }

std::vector<std::pair<int32_t, std::string>> Types(const std::string& text) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const STextLexed& t : LexText(text)) out.emplace_back(t.type, t.text);
    return out;
}

using TypeList = std::vector<std::pair<int32_t, std::string>>;

}  // namespace

TEST(TextLexer, PunctuationAndWords) {
    EXPECT_EQ(Types("a=b"), (TypeList{{15, "a"}, {1, "="}, {15, "b"}}));
    EXPECT_EQ(Types("a = { b } "), (TypeList{{15, "a"}, {1, "="}, {3, "{"}, {15, "b"}, {4, "}"}}));
    EXPECT_EQ(Types("(a,b)"), (TypeList{{5, "("}, {15, "a"}, {8, ","}, {15, "b"}, {6, ")"}}));
    EXPECT_EQ(Types(" \t\r\n\v\f"), TypeList{});
    EXPECT_EQ(Types(""), TypeList{});
}

// The marks #, ! and ; also end a word they touch: abc!note gives only abc.
TEST(TextLexer, CommentsRunToTheEndOfTheLine) {
    EXPECT_EQ(Types("x = 5 # five = 5 {\ny = 6"), (TypeList{{31, "x"}, {1, "="}, {12, "5"}, {32, "y"}, {1, "="}, {12, "6"}}));
    EXPECT_EQ(Types("abc!note\nd;note\n;x\n"), (TypeList{{15, "abc"}, {15, "d"}}));
    EXPECT_EQ(Types("# only a comment"), TypeList{});
}

TEST(TextLexer, Strings) {
    EXPECT_EQ(Types("\"hello world\nnext\""), (TypeList{{15, "hello world\nnext"}}));
    EXPECT_EQ(Types("\"\""), (TypeList{{15, ""}}));
    EXPECT_EQ(Types("abc\"str\"d"), (TypeList{{15, "abc"}, {15, "str"}, {15, "d"}}));
    EXPECT_EQ(Types("\"a = { # }\""), (TypeList{{15, "a = { # }"}}));
}

TEST(TextLexer, WordKinds) {
    // By these rows a leading digit or minus gives type 12 even with letters after it, but a
    // leading dot does not: .5 is 12 and .5a is 15. Dictionary words match in any case.
    const struct {
        const char* word;
        int32_t type;
    } table[] = {
        {"-12", 12},      {"1.5", 12},        {"3rd", 12},       {"1444.11.11", 12}, {".5", 12},
        {"-", 12},        {"..", 12},         {"3dposition", 12}, {"3dButtonType", 12}, {"-abc", 12},
        {"+5", 15},       {"culture", 416},   {"Culture", 416},  {"CULTURE", 416},   {"yes", 435},
        {"no", 436},      {"YES", 435},       {"ID", 11},        {"noofframes", 27}, {"unknown_word", 15},
        {"x1", 15},       {".5a", 15},        {"a\xFF" "b", 15}, {"\xA0", 15},       {"yes\xA0", 15},
    };
    for (const auto& row : table) {
        const std::vector<STextLexed> tokens = LexText(std::string(row.word) + "\n");
        ASSERT_EQ(tokens.size(), 1u) << row.word;
        EXPECT_EQ(tokens[0].type, row.type) << row.word;
        EXPECT_EQ(tokens[0].text, row.word);  // the file's spelling is kept
    }
}

// The literals are split because b and d are hex digits and would otherwise extend the \x escape.
TEST(TextLexer, OnlyAsciiWhitespaceSeparates) {
    // 0x85 and 0xA0 are not whitespace: they belong to the word.
    EXPECT_EQ(Types("a\x85" "b c\xA0" "d"), (TypeList{{15, "a\x85" "b"}, {15, "c\xA0" "d"}}));
}

TEST(TextLexer, TheLastByteOfTheDataIsUsed) {
    EXPECT_EQ(Types("a = b"), (TypeList{{15, "a"}, {1, "="}, {15, "b"}}));
    EXPECT_EQ(Types("x = 5}"), (TypeList{{31, "x"}, {1, "="}, {12, "5"}, {4, "}"}}));
    EXPECT_EQ(Types("x"), (TypeList{{31, "x"}}));
    EXPECT_EQ(Types("{"), (TypeList{{3, "{"}}));
    // A real 0xFF byte is an ordinary character, also as the very last byte.
    EXPECT_EQ(Types("x=\xFF"), (TypeList{{31, "x"}, {1, "="}, {15, "\xFF"}}));
    // As a signed char 0xFF equals -1, the usual end-of-file value, so a lexer that mixed up the
    // two would stop early here.
    EXPECT_EQ(Types("\"\xFF\xFF\""), (TypeList{{15, "\xFF\xFF"}}));
}

TEST(TextLexer, EndOfDataKeepsReportingZero) {
    auto lexer = MemoryTextLexer("a");
    ASSERT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->NextToken(), 0);
    EXPECT_EQ(lexer->NextToken(), 0);
    // The token keeps its contents at the end.
    EXPECT_EQ(lexer->GetCurrentToken().GetString(), "a");
    EXPECT_FALSE(lexer->HasFault());
}

TEST(TextLexer, UnterminatedStringIsDeliveredAndReported) {
    auto lexer = MemoryTextLexer("a = \"abc\ndef");
    EXPECT_EQ(LexAllText(*lexer), (std::vector<STextLexed>{{15, "a", 1}, {1, "=", 1}, {15, "abc\ndef", 2}}));
    ASSERT_TRUE(lexer->HasFault());
    const SLexerFault fault = lexer->TakeFault();
    EXPECT_EQ(fault.kind, ELexerFault::UNTERMINATED_STRING);
    EXPECT_EQ(fault.line, 2);
    EXPECT_FALSE(lexer->HasFault());  // taken once
}

// The excess is swallowed, not turned into another token: 300 w's give one word of 255, and the =
// after it is still found.
TEST(TextLexer, LongWordsAndStringsKeep255Characters) {
    const std::string word(300, 'w');
    const std::string text(400, 's');
    EXPECT_EQ(Types(word + "=\"" + text + "\" next"),
              (TypeList{{15, std::string(255, 'w')}, {1, "="}, {15, std::string(255, 's')}, {15, "next"}}));
}

TEST(TextLexer, LineNumbersFollowTheLazyRule) {
    // A line feed counts once the byte after it is taken: a token ended by a
    // line feed still reports its own line.
    EXPECT_EQ(LexText("a\nb\n\nc"), (std::vector<STextLexed>{{15, "a", 1}, {15, "b", 2}, {15, "c", 4}}));
    EXPECT_EQ(LexText("a = {\n  b = 1\n}\n"),
              (std::vector<STextLexed>{{15, "a", 1}, {1, "=", 1}, {3, "{", 1}, {15, "b", 2}, {1, "=", 2},
                                   {12, "1", 2}, {4, "}", 3}}));
    EXPECT_EQ(LexText("# c\n# d\nx"), (std::vector<STextLexed>{{31, "x", 3}}));
    // A string reports the line its end is on, here 2, and a carriage return adds nothing to the
    // count.
    EXPECT_EQ(LexText("\"a\nb\" c\r\nd"), (std::vector<STextLexed>{{15, "a\nb", 2}, {15, "c", 2}, {15, "d", 3}}));
    EXPECT_EQ(LexText("\n\n\"s\""), (std::vector<STextLexed>{{15, "s", 3}}));

    auto lexer = MemoryTextLexer("a\n");
    ASSERT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetLine(), 1);
    EXPECT_EQ(lexer->NextToken(), 0);
    EXPECT_EQ(lexer->GetLine(), 2);  // meeting the end counts the last line feed
}

TEST(TextLexer, ManyCommentLinesNeedNoRecursion) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "#\n";
    text += "x";
    EXPECT_EQ(LexText(text), (std::vector<STextLexed>{{31, "x", 200001}}));
}

TEST(TextLexer, PieceBoundariesChangeNothing) {
    // Words, strings, comments and line feeds across every kind of boundary,
    // and more than one whole buffer of data.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "key" + std::to_string(i) + " = { x = " + std::to_string(i * 7 - 50) + " y=1.5 name=\"a\nb c\" }";
        text += (i % 3 == 0) ? " # note {\n" : (i % 3 == 1 ? "\r\n" : "\n\n");
        // Adds six words over the 255 limit, at i = 0, 500 and so on to 2500, so that dropping the
        // excess is also tried across boundaries.
        if (i % 500 == 0) text += std::string(300, 'L') + "\n";
    }
    text += "last";
    ASSERT_GT(text.size(), 100000u);
    const std::vector<STextLexed> whole = LexText(text);
    ASSERT_EQ(whole.back(), (STextLexed{15, "last", whole.back().line}));
    // Pieces of 1 put a boundary between every two bytes, so each token longer than that is split.
    for (int32_t piece : {1, 2, 3, 7, 4096}) {
        CTextLexer lexer(std::make_unique<CPieceFile>(BlobOf(text), piece, CFile::KIND_TEXT));
        EXPECT_EQ(LexAllText(lexer), whole) << "pieces of " << piece;
    }
}

TEST(TextLexer, PushedBackTokenIsHandedOutAgain) {
    auto lexer = MemoryTextLexer("a b");
    ASSERT_EQ(lexer->NextToken(), 1);
    // The argument is the result of the NextToken call being undone, 1 for a token or 0 for the
    // end, and the next call returns it again.
    lexer->PushBack(1);
    EXPECT_TRUE(lexer->IsPushedBack());
    EXPECT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetCurrentToken().GetString(), "a");
    EXPECT_FALSE(lexer->IsPushedBack());
    ASSERT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetCurrentToken().GetString(), "b");
    ASSERT_EQ(lexer->NextToken(), 0);
    lexer->PushBack(0);
    EXPECT_EQ(lexer->NextToken(), 0);
    EXPECT_FALSE(lexer->IsBinary());
}

TEST(TextLexer, ConstructionBuildsTheDictionaryAndClearsTheToken) {
    // Cleared first, so that the check below shows the constructor building it.
    ClearTokenDictionary();
    auto lexer = MemoryTextLexer("culture");
    EXPECT_TRUE(IsTokenDictionaryBuilt());
    EXPECT_EQ(lexer->GetCurrentToken().GetType(), 0);
    EXPECT_EQ(lexer->GetCurrentToken().GetString(), "");
    ASSERT_EQ(lexer->NextToken(), 1);
    EXPECT_EQ(lexer->GetCurrentToken().GetType(), 416);
}

TEST(TextLexer, RegisteredNamesLexAsTheirIds) {
    ClearTokenDictionary();
    // The name is registered before the lexer is made, and its id must survive that construction.
    const int32_t id = GetTokenId("Temple");
    EXPECT_EQ(Types("temple TEMPLE"), (TypeList{{id, "temple"}, {id, "TEMPLE"}}));
    // Drops the added name so that later tests do not see it.
    ClearTokenDictionary();
}

TEST(TextLexer, ReadsDiscFilesWithCrLfAndWholeLastBlock) {
    TempDir dir;
    dir.WriteFile("crlf.txt", "x = 1\r\ny = \"a b\"\r\n");
    CTextLexer crlf(dir / "crlf.txt");
    EXPECT_EQ(crlf.GetFileName(), dir / "crlf.txt");
    EXPECT_EQ(LexAllText(crlf), (std::vector<STextLexed>{{31, "x", 1}, {1, "=", 1}, {12, "1", 1}, {32, "y", 2},
                                                  {1, "=", 2}, {15, "a b", 2}}));
    EXPECT_EQ(crlf.GetLine(), 3);

    // Exactly one disc block, ending inside a word: nothing is lost.
    std::string block = std::string(2046, ' ') + "ab";
    // 2046 spaces and two letters make 2048 bytes, so the word is still open when the block runs
    // out.
    dir.WriteFile("block.txt", block);
    CTextLexer exact(dir / "block.txt");
    EXPECT_EQ(Types(block), (TypeList{{15, "ab"}}));
    EXPECT_EQ(LexAllText(exact), (std::vector<STextLexed>{{15, "ab", 1}}));

    dir.WriteFile("short.txt", "a = b");
    CTextLexer shortFile(dir / "short.txt");
    EXPECT_EQ(LexAllText(shortFile), (std::vector<STextLexed>{{15, "a", 1}, {1, "=", 1}, {15, "b", 1}}));
}

// The constructor itself throws, so the caller never holds a lexer without a file.
TEST(TextLexer, MissingFileRaisesAndMakesNoLexer) {
    TempDir dir;
    EXPECT_THROW(CTextLexer(dir / "missing.txt"), CFileException);
}
