/*
 * Follows a text from its markup to the displayed string. ParseText splits it into plain parts,
 * fields between dollar signs and marked words between at signs. An entry holds one or more
 * variants separated by tildes, each with a key of language, number, case and gender, and
 * formatting picks the best-scoring one. It then fills the fields from the substitutions added to
 * the text object, where agreement fields choose a variant of another text by the grammar of a
 * substitution. Tests that render through Text install a scoped database first, because lookups go
 * to the current global one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrevainelib/text/TextTestSupport.h"
#include "support/LogCapture.h"

namespace {

const std::string P = "\xA3";  // the attribute marker

// Counts exact matches of channel and text, ignoring file and line; each comparison adds 0 or 1.
int CountLines(const CLogCapture& capture, uint32_t channel, const std::string& text) {
    int n = 0;
    for (const auto& line : capture.Lines()) n += line.channel == channel && line.text == text;
    return n;
}

// ---------------------------------------------------------------- parsing

struct SParseCase {
    const char* name;
    std::string text;
    size_t parts;
    // The text as rebuilt from the parsed parts, not a copy of the input. It therefore shows what
    // the parser kept, dropped or put in a different order.
    std::string source;
};

class ParseTest : public ::testing::TestWithParam<SParseCase> {};

TEST_P(ParseTest, PartsAndSource) {
    const SParseCase& c = GetParam();
    CTextDatabase db;
    const CParsedText parsed = ParseText(c.text, &db);
    EXPECT_EQ(parsed.GetPartCount(), c.parts);
    EXPECT_EQ(parsed.GetSource(), c.source);
}

// Failure messages and test lists name the case, not the bytes of the struct.
void PrintTo(const SParseCase& c, std::ostream* os) { *os << c.name; }

// Empty fields vanish, so "a$$b" leaves the two plain parts "a" and "b". With a hash in the field,
// a pattern before it is dropped, while a colon after it belongs to the name. Attributes are
// written back as number, gender, case, whatever their order in the input. An unfinished field
// keeps its remaining characters as plain text, so "a $NAME" becomes "a " and "NAME".
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseTest,
    ::testing::Values(SParseCase{"Plain", "plain text", 1, "plain text"},
                      SParseCase{"Field", "a $NAME$ b", 3, "a $NAME$ b"},
                      SParseCase{"FormatField", "$N:%d$", 1, "$N:%d$"},
                      SParseCase{"PatternWithoutPercent", "$N:abc$", 1, "UNKNOWN TEXT FORMAT"},
                      SParseCase{"Agreement", "$KEY#N$", 1, "$KEY#N$"},
                      SParseCase{"AgreementDropsPattern", "$KEY:%d#N$", 1, "$KEY#N$"},
                      SParseCase{"ColonAfterHashStaysInName", "$KEY#A:B$", 1, "$KEY#A:B$"},
                      SParseCase{"EmptyFieldAddsNothing", "a$$b", 2, "ab"},
                      SParseCase{"WordWithoutAttributes", "@word@", 1, "word"},
                      SParseCase{"WordAttributesInFixedOrder", "@w|DIRECT_OBJECT|NEUTER|PLURAL@", 1,
                                 "@w|PLURAL|NEUTER|DIRECT_OBJECT@"},
                      SParseCase{"UnknownAttributeWordsIgnored", "@w|LOUD|FEMININE@", 1, "@w|FEMININE@"},
                      SParseCase{"TrailingBarLosesTheWord", "@w|PLURAL|@", 0, ""},
                      SParseCase{"EscapedDollar", "Cost \\$5", 1, "Cost $5"},
                      SParseCase{"EscapedBackslash", "a\\\\b", 1, "a\\b"},
                      SParseCase{"FinalBackslashDropped", "ab\\", 1, "ab"},
                      SParseCase{"UnfinishedField", "a $NAME", 2, "a NAME"},
                      SParseCase{"UnfinishedEmptyField", "a $", 1, "a "}),
    [](const ::testing::TestParamInfo<SParseCase>& info) { return std::string(info.param.name); });

TEST(Parse, UnfinishedFieldLogsTheRest) {
    CLogCapture capture;
    CTextDatabase db;
    ParseText("abc $NAME", &db);
    // The field ends right after the dollar sign, so no rest is left to report. That is why three
    // unfinished texts give only two log lines.
    ParseText("abc $", &db);
    ParseText("@word|PLU", &db);
    EXPECT_EQ(capture.Summaries(), (std::vector<std::string>{"61453|TextParts.cpp|TEXT ERROR: NAME",
                                                              "61453|TextParts.cpp|TEXT ERROR: PLU"}));
}

TEST(Parse, MarkedWordCarriesItsGrammar) {
    CTextDatabase db;
    const CParsedText parsed = ParseText("@queen|FEMININE|INDIRECT_OBJECT|PLURAL@", &db);
    ASSERT_EQ(parsed.GetPartCount(), 1u);
    // The key reads language, number, case, gender. PLURAL is 1, INDIRECT_OBJECT 2 and FEMININE 1,
    // and the order of the words does not matter. The language stays 0 because the markup does not
    // name one.
    EXPECT_EQ(parsed.GetPart(0).GetGrammar(), (STextVariantKey{0, 1, 2, 1}));
}

TEST(Parse, SubstitutionNames) {
    CTextDatabase db;
    const CParsedText parsed = ParseText("$A$$B:%d$$K#C$", &db);
    ASSERT_EQ(parsed.GetPartCount(), 3u);
    EXPECT_EQ(parsed.GetPart(0).GetSubstitutionNames(), std::vector<std::string>{"A"});
    EXPECT_EQ(parsed.GetPart(1).GetSubstitutionNames(), std::vector<std::string>{"B"});
    // An agreement field reports no substitution name, not even the C after its hash.
    EXPECT_TRUE(parsed.GetPart(2).GetSubstitutionNames().empty());
}

// ---------------------------------------------------------------- variants

TEST(Variants, SplitOnlyOutsideFields) {
    // Tildes inside a field or a marked word do not separate variants, so V splits into three and
    // not five. Its last variant has attributes but no text. In M the marker inside the field
    // belongs to the field's name, and only the one after the closing dollar starts the
    // attributes.
    CScopedTextDatabase db("V;a$X~Y$b~c@w~v@~" + P + "PLURAL;\nM;a$X" + P + "Y$" + P + "PLURAL;\n", 1);
    const auto& variants = GetTextDatabase()->GetEntry("V")->GetVariants();
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants[0].m_text.GetSource(), "a$X~Y$b");
    EXPECT_EQ(variants[1].m_text.GetSource(), "cw~v");
    EXPECT_EQ(variants[2].m_text.GetPartCount(), 0u);
    EXPECT_EQ(variants[2].m_key, (STextVariantKey{1, 1, 0, 0}));
    const auto& marked = GetTextDatabase()->GetEntry("M")->GetVariants();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].m_text.GetSource(), "a$X" + P + "Y$");
    EXPECT_EQ(marked[0].m_key.m_number, 1);
}

TEST(Variants, PluralAndSingular) {
    CScopedTextDatabase db("SHIPS;Ships" + P + "PLURAL~Ship" + P + "SINGULAR;\n", 1);
    // Number 0 picks the variant written second, which shows that the attribute decides and not
    // the position.
    EXPECT_EQ(Show(Text("SHIPS"), 0), "Ship");
    EXPECT_EQ(Show(Text("SHIPS"), 1), "Ships");
}

struct SSelectCase {
    STextVariantKey key;
    std::string expected;
};

TEST(Variants, ScoresPreferLanguageThenNumberCaseGender) {
    // The variants carry the keys {1,0,0,0}, {1,1,0,0}, {1,1,1,0} and {1,1,0,1}. A matching
    // language is worth 1000, number 100, case 10 and gender 2. For {1,1,1,1}, many-obj gets 1000
    // + 100 + 10 = 1110 and many-fem 1000 + 100 + 2 = 1102, so case outweighs gender. For
    // {2,1,2,2} the three plural forms tie at 100, and the earliest, "many", wins.
    CScopedTextDatabase db("W;one" + P + "SINGULAR~many" + P + "PLURAL~many-obj" + P + "PLURAL|DIRECT_OBJECT~many-fem" +
                               P + "PLURAL|FEMININE;\n",
                           1);
    const std::vector<SSelectCase> cases = {
        {{1, 1, 1, 1}, "many-obj"},  // 1110 beats 1102
        {{1, 1, 0, 1}, "many-fem"},  // 1112
        {{1, 0, 0, 0}, "one"},
        {{0, 0, 0, 0}, "one"},        // 999 for the any-language key
        {{2, 1, 2, 2}, "many"},       // no language matches: number decides
    };
    for (const SSelectCase& c : cases)
        EXPECT_EQ(FormatText(Text("W"), c.key), c.expected)
            << c.key.m_language << c.key.m_number << c.key.m_case << c.key.m_gender;
}

TEST(Variants, NothingMatchingRendersTheFirst) {
    CScopedTextDatabase db("T;a~b" + P + "DIRECT_OBJECT|FEMININE~c" + P + "FEMININE;\n", 1);
    // The variants are {1,0,0,0}, {1,0,1,1} and {1,0,0,1}. None shares a value with the requested
    // {2,1,2,2}, so all score 0 and the first is used.
    EXPECT_EQ(FormatText(Text("T"), 2, 1, 2, 2), "a");
}

TEST(Variants, TieKeepsTheEarliest) {
    CScopedTextDatabase db("T;first" + P + "PLURAL~second" + P + "PLURAL;\n", 1);
    // A later variant has to score higher to replace an earlier one; an equal score is not enough.
    EXPECT_EQ(Show(Text("T"), 1), "first");
}

TEST(Variants, SingleVariantWhateverTheKey) {
    CScopedTextDatabase db("T;only" + P + "PLURAL|NEUTER;\n", 1);
    // With one variant there is nothing to choose, so language 5 and the singular still get the
    // plural neuter text.
    EXPECT_EQ(FormatText(Text("T"), 5, 0, 0, 0), "only");
}

// ---------------------------------------------------------------- substitutions

TEST(Substitutions, FieldsRenderTheirValues) {
    CScopedTextDatabase db("T;$WHO$ has $N$ ships;\n", 1);
    TextSubstitutionList text = Text("T");
    text.AddString("WHO", "Ostland");
    text.AddInt("N", -12);
    EXPECT_EQ(Show(text), "Ostland has -12 ships");
}

TEST(Substitutions, LaterOfTwoNamesWins) {
    CScopedTextDatabase db("T;$WHO$;\n", 1);
    TextSubstitutionList text = Text("T");
    text.AddString("WHO", "first");
    text.AddString("WHO", "second");
    EXPECT_EQ(Show(text), "second");
    // Copying and assigning must keep the order of the substitutions, or the copies could show
    // "first" again.
    const TextSubstitutionList copy(text);
    EXPECT_EQ(Show(copy), "second");
    TextSubstitutionList assigned;
    assigned = text;
    EXPECT_EQ(Show(assigned), "second");
}

TEST(Substitutions, MissingFieldShowsItsName) {
    CLogCapture capture;
    CScopedTextDatabase db("T;[$NAME$];\n", 1);
    // The name is shown in place of the value, and the text around the field is still rendered.
    EXPECT_EQ(Show(Text("T")), "[NO_TEXT_FOR_KEY NAME]");
    EXPECT_EQ(CountLines(capture, 0, "Failed to find text key NAME"), 1);
}

TEST(Substitutions, FieldLooksOnlyAtSubstitutionsNotTextKeys) {
    // OTHER is a valid text key here, yet a plain field does not fall back to the database.
    CScopedTextDatabase db("T;$OTHER$;\nOTHER;other text;\n", 1);
    EXPECT_EQ(Show(Text("T")), "NO_TEXT_FOR_KEY OTHER");
}

TEST(Substitutions, MovedFromTextObjectStaysUsable) {
    CScopedTextDatabase db("T;<$X$>;\n", 1);
    TextSubstitutionList text = Text("T");
    text.AddString("X", "moved");
    TextSubstitutionList taken = std::move(text);
    // A moved-from object still refers to its text T and accepts new substitutions, so it renders
    // "<again>" while the moved value goes with the new owner.
    text.AddString("X", "again");
    EXPECT_EQ(Show(taken), "<moved>");
    EXPECT_EQ(Show(text), "<again>");
    TextSubstitutionList target = Text("T");
    target = std::move(taken);
    taken.AddInt("X", 1);
    EXPECT_EQ(Show(target), "<moved>");
    EXPECT_EQ(Show(taken), "<1>");
}

TEST(Substitutions, AssignmentTakesTheSourcesText) {
    CScopedTextDatabase db("A;text a $X$;\nB;text b $X$;\n", 1);
    TextSubstitutionList text = Text("A");
    TextSubstitutionList other = Text("B");
    other.AddString("X", "x");
    // Assignment replaces the text as well as the substitutions, so "text a" must not survive.
    text = other;
    EXPECT_EQ(Show(text), "text b x");
}

TEST(Substitutions, ListIsCopiedWhenAdded) {
    CScopedTextDatabase db("OUTER;<$IN$>;\nINNER;$V$;\n", 1);
    TextSubstitutionList inner = Text("INNER");
    inner.AddString("V", "before");
    TextSubstitutionList outer = Text("OUTER");
    outer.AddList("IN", inner);
    // Added after inner was put into outer, so it must not show there: outer holds its own copy.
    inner.AddString("V", "after");
    EXPECT_EQ(Show(outer), "<before>");
}

struct SFormatCase {
    const char* name;
    std::string cell;
    // Chooses how value is added: as an integer converted by std::stoi, or as the string itself.
    bool asInt;
    std::string value;
    std::string expected;
};

class FormatFieldTest : public ::testing::TestWithParam<SFormatCase> {};

TEST_P(FormatFieldTest, Renders) {
    const SFormatCase& c = GetParam();
    CScopedTextDatabase db("T;" + c.cell + ";\n", 1);
    TextSubstitutionList text = Text("T");
    if (c.asInt)
        text.AddInt("N", std::stoi(c.value));
    else
        text.AddString("N", c.value);
    EXPECT_EQ(Show(text), c.expected);
}

// Failure messages and test lists name the case, not the bytes of the struct.
void PrintTo(const SFormatCase& c, std::ostream* os) { *os << c.name; }

// Only %d, %s and %% are accepted, with plain text around them. Widths, other conversions, a
// second conversion and a stray percent sign give "Unknown format:" followed by the pattern. A
// pattern without any percent sign gives a different message, the one ParseText produces. With %d
// a string is read up to its first non-digit, so "12abc" gives 12 and "abc" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFieldTest,
    ::testing::Values(SFormatCase{"IntAsNumber", "$N:%d$", true, "42", "42"},
                      SFormatCase{"StringAsNumber", "$N:%d$", false, "12abc", "12"},
                      SFormatCase{"WordAsNumber", "$N:%d$", false, "abc", "0"},
                      SFormatCase{"StringAsText", "$N:%s$", false, "abc", "abc"},
                      SFormatCase{"IntAsText", "$N:%s$", true, "-7", "-7"},
                      SFormatCase{"TrailingText", "$N:%d years$", true, "3", "3 years"},
                      SFormatCase{"PercentPercent", "$N:%d%%$", true, "42", "42%"},
                      SFormatCase{"Width", "$N:%5d$", true, "42", "Unknown format: %5d"},
                      SFormatCase{"OtherConversion", "$N:%x$", true, "42", "Unknown format: %x"},
                      SFormatCase{"WriteConversion", "$N:%n$", true, "42", "Unknown format: %n"},
                      SFormatCase{"SecondConversion", "$N:%d%s$", true, "42", "Unknown format: %d%s"},
                      SFormatCase{"LonePercentLater", "$N:%d %$", true, "42", "Unknown format: %d %"},
                      SFormatCase{"PercentOnly", "$N:%$", true, "42", "Unknown format: %"},
                      SFormatCase{"NoPercent", "$N:d$", true, "42", "UNKNOWN TEXT FORMAT"},
                      SFormatCase{"LongValueNotCut", "$N:%s$", false, std::string(6000, 'z'), std::string(6000, 'z')}),
    [](const ::testing::TestParamInfo<SFormatCase>& info) { return std::string(info.param.name); });

TEST(Substitutions, FormatFieldWithoutSubstitution) {
    CLogCapture capture;
    CScopedTextDatabase db("T;$M:%d$/$M:%s$;\n", 1);
    EXPECT_EQ(Show(Text("T")), "NO_TEXT_FOR_KEY M/NO_TEXT_FOR_KEY M");
    // Both fields look up M separately, so the failure is logged twice and not once per name.
    EXPECT_EQ(CountLines(capture, 0, "Failed to find text key M"), 2);
}

TEST(Substitutions, NestedTextFormatsAsNumberZero) {
    CScopedTextDatabase db("T;$N:%d$;\nIN;inner;\n", 1);
    TextSubstitutionList text = Text("T");
    text.AddList("N", Text("IN"));
    // A nested text has no numeric value; %d shows 0 instead of its words.
    EXPECT_EQ(Show(text), "0");
}

// ---------------------------------------------------------------- agreement

const std::string kAgreementTable = "COUNT;$N$ $SHIP#N$;\n"
                                    "SHIP;ship" + P + "SINGULAR~ships" + P + "PLURAL;\n"
                                    "GOOD;good" + P + "MASCULINE~goode" + P + "FEMININE~goodn" + P + "NEUTER;\n"
                                    "QUEEN;@queen|FEMININE@;\n"
                                    "KING;king;\n"
                                    "PRAISE;the $GOOD#WHO$ $WHO$;\n"
                                    "STAR;*;\n"
                                    "WRAP;[$STAR#N$];\n";

TEST(Agreement, NumberFromAnInteger) {
    CScopedTextDatabase db(kAgreementTable, 1);
    // Only 1 selects the singular. Zero and negative numbers, -1 included, take the plural.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {1, "1 ship"}, {2, "2 ships"}, {0, "0 ships"}, {-1, "-1 ships"}};
    for (const auto& [n, expected] : cases) {
        TextSubstitutionList text = Text("COUNT");
        text.AddInt("N", n);
        EXPECT_EQ(Show(text), expected);
    }
}

TEST(Agreement, GenderFromANestedMarkedWord) {
    CScopedTextDatabase db(kAgreementTable, 1);
    TextSubstitutionList text = Text("PRAISE");
    text.AddList("WHO", Text("QUEEN"));
    // GOOD#WHO asks for GOOD in the gender of WHO. QUEEN is a word marked FEMININE, which selects
    // "goode"; KING is unmarked, so the default masculine gives "good" below.
    EXPECT_EQ(Show(text), "the goode queen");
    TextSubstitutionList plain = Text("PRAISE");
    plain.AddList("WHO", Text("KING"));
    EXPECT_EQ(Show(plain), "the good king");
}

TEST(Agreement, StringGivesTheBaseForm) {
    CScopedTextDatabase db(kAgreementTable, 1);
    TextSubstitutionList text = Text("COUNT");
    text.AddString("N", "5");
    // A string carries no number, so the digits "5" do not make a plural. The plural requested for
    // the whole text does not reach the agreement field either, and the singular is shown.
    EXPECT_EQ(Show(text, 1), "5 ship");
}

TEST(Agreement, StarStaysInsideAField) {
    CScopedTextDatabase db(kAgreementTable, 1);
    TextSubstitutionList wrap = Text("WRAP");
    wrap.AddInt("N", 1);
    // A lone star empties the result only when it is the whole displayed text. Reached through a
    // field it stays an ordinary character.
    EXPECT_EQ(Show(wrap), "[*]");
    EXPECT_EQ(Show(Text("STAR")), "");
}

TEST(Agreement, MissingSubstitutionShowsItsName) {
    CScopedTextDatabase db(kAgreementTable, 1);
    // The agreement field names the missing substitution WHO, not the text key GOOD, so the same
    // words appear twice.
    EXPECT_EQ(Show(Text("PRAISE")), "the NO_TEXT_FOR_KEY WHO NO_TEXT_FOR_KEY WHO");
}

TEST(Agreement, UnknownTextKeyRendersEmptyAndIsAdded) {
    CScopedTextDatabase db("T;<$NOKEY#N$>;\n", 1);
    TextSubstitutionList text = Text("T");
    text.AddInt("N", 1);
    // The field renders as nothing rather than as its key, unlike a missing key passed to GetText.
    // The lookup still leaves an entry behind, as the next check shows.
    EXPECT_EQ(Show(text), "<>");
    EXPECT_TRUE(GetTextDatabase()->HasKey("NOKEY"));
}

TEST(Agreement, SelfReferenceAndCyclesStop) {
    CLogCapture capture;
    CScopedTextDatabase db("LOOP;x$LOOP#N$;\nA;a$B#N$;\nB;b$A#N$;\n", 1);
    TextSubstitutionList loop = Text("LOOP");
    loop.AddInt("N", 1);
    // Nesting stops after 32 levels. Each level of LOOP adds one x before it descends, which gives
    // 32 of them.
    EXPECT_EQ(Show(loop), std::string(32, 'x'));
    TextSubstitutionList cycle = Text("A");
    cycle.AddInt("N", 2);
    std::string expected;
    // A and B share the same 32 levels, so each contributes 16 letters.
    for (int i = 0; i < 16; ++i) expected += "ab";
    EXPECT_EQ(Show(cycle), expected);
    EXPECT_EQ(CountLines(capture, LOG_TEXT_WARNINGS, "TEXT ERROR: text nested too deep at key LOOP"), 1);
}

// ---------------------------------------------------------------- FormatText and GetText

TEST(FormatText, StarMeansNoText) {
    CScopedTextDatabase db("ONE;*;\nTWO;**;\n", 1);
    EXPECT_EQ(Show(Text("ONE")), "");
    // Only a single star means no text; two stars are shown as written.
    EXPECT_EQ(Show(Text("TWO")), "**");
}

TEST(FormatText, DefaultTextObjectIsEmpty) { EXPECT_EQ(Show(TextSubstitutionList()), ""); }

TEST(GetText, MissingKeyShowsItselfAndLogsOnce) {
    CLogCapture capture;
    CScopedTextDatabase db("A;a;\n", 1);
    // Set before the first lookup, because the log message quotes the last opened file.
    SetLastOpenedFileName("interface\\topbar.gui");
    EXPECT_EQ(Show(GetText(MakeSourceLocation("view.cpp", 77), "NO_SUCH_KEY")), "NO_SUCH_KEY");
    EXPECT_EQ(Show(GetText(MakeSourceLocation("view.cpp", 78), "NO_SUCH_KEY")), "NO_SUCH_KEY");
    EXPECT_EQ(FormatText(GetText(MakeSourceLocation("view.cpp", 79), "NO_SUCH_KEY"), 3, 1, 1, 1), "NO_SUCH_KEY");
    EXPECT_EQ(CountLines(capture, LOG_TEXT_WARNINGS,
                         "Missing text-key \"NO_SUCH_KEY\" added to database [last file: interface\\topbar.gui, "
                         "sourcefile: view.cpp(77)].\n"),
              1);
    // The missing-key message is also the last line captured, so rendering the key three times
    // logged nothing more.
    EXPECT_EQ(capture.Lines().back().text.rfind("Missing", 0), 0u);
}

TEST(GetText, MissingKeyLogDependsOnTheLastFile) {
    // The message is written only when the last file name ends in ".txt", ".cpp" or ".gui". The
    // comparison is case-sensitive and needs the dot, so "a.TXT" and "txt" stay silent.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"common\\defines.txt", true}, {"Main.cpp", true}, {"x.gui", true}, {"localisation\\a.csv", false},
        {"txt", false},                {"a.TXT", false},   {"", false}};
    for (const auto& [file, logs] : cases) {
        // A new database for each case, since a missing key is logged only the first time. The
        // capture starts after it, so the messages from building the table are not counted.
        CScopedTextDatabase db("A;a;\n", 1);
        SetLastOpenedFileName(file);
        CLogCapture capture;
        Text("MISSING");
        EXPECT_EQ(capture.Lines().size(), logs ? 1u : 0u) << file;
    }
}

TEST(GetText, MissingKeyIsParsedAsText) {
    CScopedTextDatabase db("A;a;\n", 1);
    // The key itself becomes the text and goes through the parser, so a field inside it can be
    // filled like any other.
    TextSubstitutionList text = Text("MISSING_$X$");
    text.AddString("X", "filled");
    EXPECT_EQ(Show(text), "MISSING_filled");
}

TEST(GetText, EmptyKeyDoesNotGrow) {
    CScopedTextDatabase db("A;a;\n", 1);
    SetLastOpenedFileName("data.txt");
    CLogCapture capture;
    // The first lookup adds one empty variant and logs once; the later ones reuse it instead of
    // adding another.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Show(Text("")), "");
    EXPECT_EQ(GetTextDatabase()->GetEntry("")->GetVariants().size(), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(VariantKey, AttributeWordsAndNames) {
    STextVariantKey key;
    // A later word replaces an earlier one of the same kind: FEMININE sets the gender to 1, then
    // NEUTER sets it to 2.
    for (const char* word : {"PLURAL", "FEMININE", "INDIRECT_OBJECT", "plural", "NEUTER"}) key.ApplyAttributeWord(word);
    EXPECT_EQ(key, (STextVariantKey{0, 1, 2, 2}));
    EXPECT_EQ(GetNumberName(1), "PLURAL");
    EXPECT_EQ(GetCaseName(1), "DIRECT_OBJECT");
    EXPECT_EQ(GetGenderName(0), "MASCULINE");
    // Genders run from 0 to 2; a value outside the range gives an empty name instead of reading
    // past the table.
    EXPECT_EQ(GetGenderName(3), "");
    EXPECT_EQ(GetNumberName(-1), "");
}

}  // namespace
