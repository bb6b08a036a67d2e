/*
 * Covers the path from CSV bytes to displayed text. CCsvTable splits the text into rows holding a
 * key and the cell of one chosen language, and the text database turns those rows into entries,
 * logging duplicates and empty values on the way. Lookups then go through Text and Show from the
 * test support. The last tests join tables from several blobs and check the shape of the calendar
 * data on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ostrevainelib/text/TextTestSupport.h"
#include "support/LogCapture.h"

namespace {

struct SCsvCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    int32_t language;
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

class CsvTableTest : public ::testing::TestWithParam<SCsvCase> {};

TEST_P(CsvTableTest, RowsAndCells) {
    const SCsvCase& c = GetParam();
    CCsvTable table;
    table.Parse(c.text, c.language);
    // The count is asserted first because the loop indexes keys and values by row, and a surplus
    // row would read past their ends.
    ASSERT_EQ(table.GetRowCount(), static_cast<int32_t>(c.keys.size()));
    for (int32_t row = 0; row < table.GetRowCount(); ++row) {
        EXPECT_EQ(table.GetCell(0, row), c.keys[row]) << "row " << row;
        EXPECT_EQ(table.GetCell(1, row), c.values[row]) << "row " << row;
    }
}

// Failure messages and test lists name the case, not the bytes of the struct.
void PrintTo(const SCsvCase& c, std::ostream* os) { *os << c.name; }

// The language number picks the cell after the key: 1 is the first, 2 the second. A cell counts
// only when a semicolon closes it, so "K;first;second" has no value for language 2. The last
// semicolon also bounds the table: lines after it are dropped, while a plain line before it
// becomes a row with an empty value. Text without a semicolon still gives one row.
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvTableTest,
    ::testing::Values(
        SCsvCase{"FirstCell", "K;first;second;\n", 1, {"K"}, {"first"}},
        SCsvCase{"SecondCell", "K;first;second;\n", 2, {"K"}, {"second"}},
        SCsvCase{"UnclosedCellIsEmpty", "K;first;second;\n", 3, {"K"}, {""}},
        SCsvCase{"LastCellWithoutSemicolon", "K;first;second", 2, {"K"}, {""}},
        SCsvCase{"KeyColumnOnly", "K;first;\n", 0, {"K"}, {""}},
        SCsvCase{"EmptyLineIsARow", "A;x;\n\nB;y;\n", 1, {"A", "", "B"}, {"x", "", "y"}},
        SCsvCase{"CarriageReturnIsAByte", "A;x;\r\n\r\nB;y;\r\n", 1, {"A", "\r", "B"}, {"x", "", "y"}},
        SCsvCase{"CarriageReturnInsideCell", "A;x\r;\n", 1, {"A"}, {"x\r"}},
        SCsvCase{"NoSemicolonAtAll", "only line\nsecond\n", 1, {"only line"}, {""}},
        SCsvCase{"LinesAfterLastSemicolonAreNotRows", "A;x;\nB;y;\nplain\nmore\n", 1, {"A", "B"}, {"x", "y"}},
        SCsvCase{"LineWithoutSemicolonBetweenRows", "A;x;\nplain\nB;y;\n", 1, {"A", "plain", "B"}, {"x", "", "y"}},
        SCsvCase{"KeysAreNotTrimmed", " A ;x ;\n", 1, {" A "}, {"x "}},
        SCsvCase{"LongCell", "A;" + std::string(5000, 'v') + ";\n", 1, {"A"}, {std::string(5000, 'v')}},
        SCsvCase{"EmptyText", "", 1, {""}, {""}}),
    [](const ::testing::TestParamInfo<SCsvCase>& info) { return std::string(info.param.name); });

TEST(CsvTable, CellsOutsideTheTableAreEmpty) {
    CCsvTable table;
    table.Parse("A;x;y;\n", 1);
    // The table keeps two columns, the key and the chosen language, so column 2 is empty even
    // though the text has a second cell "y".
    EXPECT_EQ(table.GetCell(2, 0), "");
    EXPECT_EQ(table.GetCell(0, 1), "");
    EXPECT_EQ(table.GetCell(1, -1), "");
}

TEST(LanguageName, Table) {
    EXPECT_EQ(GetLanguageName(0), "CODE");
    EXPECT_EQ(GetLanguageName(1), "ENGLISH");
    EXPECT_EQ(GetLanguageName(11), "PORTUGESE");
    EXPECT_EQ(GetLanguageName(13), "FINNISH");
    // Names exist for 0 to 13; numbers outside that range give an empty string.
    EXPECT_EQ(GetLanguageName(14), "");
    EXPECT_EQ(GetLanguageName(-1), "");
}

TEST(TextDatabase, BuildLogsDuplicatesEmptyValuesAndSkipsComments) {
    CLogCapture capture;
    // Four rows for four outcomes: K is stored, the second K is reported and ignored, #C is
    // skipped as a comment, and E has no value, so it is reported and displays its own key.
    CScopedTextDatabase db("K;first;\nK;second;\n#C;comment;\nE;;\n", 1);
    const std::vector<std::string> expected = {
        "3|Localisation.cpp|Create table\n",
        "3|Localisation.cpp|Create text database\n",
        "61453|Localisation.cpp|Text-log for language: ENGLISH\n\n",
        "61453|Localisation.cpp|Duplicate text-key \"K\".\n",
        "61453|Localisation.cpp|Empty key \"E\" found.\n",
        "61453|Localisation.cpp|\n\n" + std::string(59, '*') + "\n\n\n",
    };
    EXPECT_EQ(capture.Summaries(), expected);
    EXPECT_EQ(Show(Text("K")), "first");
    EXPECT_EQ(Show(Text("E")), "E");
    EXPECT_FALSE(GetTextDatabase()->HasKey("#C"));
}

TEST(TextDatabase, KeyColumnLanguageNeverSeesDuplicates) {
    CLogCapture capture;
    // With language 0 each value comes out empty. Both K rows are therefore logged as empty keys
    // rather than duplicates, and each adds a variant to the same entry.
    CScopedTextDatabase db("K;a;\nK;b;\n", 0);
    int duplicates = 0, empties = 0;
    for (const auto& line : capture.Lines()) {
        duplicates += line.text.rfind("Duplicate", 0) == 0;
        empties += line.text.rfind("Empty key", 0) == 0;
    }
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(empties, 2);
    EXPECT_EQ(GetTextDatabase()->GetEntry("K")->GetVariants().size(), 2u);
}

TEST(TextDatabase, EmptyLineLogsTheEmptyKeyAndKeepsLaterRows) {
    CLogCapture capture;
    // The blank line in the middle becomes a row with an empty key. It is logged, and reading goes
    // on to B.
    CScopedTextDatabase db("A;x;\n\nB;y;\n", 1);
    bool logged = false;
    for (const auto& line : capture.Lines()) logged |= line.text == "Empty key \"\" found.\n";
    EXPECT_TRUE(logged);
    EXPECT_EQ(Show(Text("B")), "y");
}

TEST(TextDatabase, CellEscapes) {
    // The cells hold single backslashes; C++ needs them doubled. Backslash n becomes a line break,
    // an escaped dollar stays a plain character instead of opening a field, and before other
    // letters the backslash simply disappears.
    CScopedTextDatabase db("NL;one\\ntwo;\nDOLLAR;Cost \\$5;\nSLASH;a\\b;\n", 1);
    EXPECT_EQ(Show(Text("NL")), "one\ntwo");
    EXPECT_EQ(Show(Text("DOLLAR")), "Cost $5");
    EXPECT_EQ(Show(Text("SLASH")), "ab");
}

TEST(TextDatabase, LongValuesAreKeptWhole) {
    // The field sits between two long runs, so a length limit on the cell, the parsed text or the
    // result would show up in the comparison.
    const std::string value = std::string(3000, 'a') + "$N$" + std::string(3000, 'b');
    CScopedTextDatabase db("LONG;" + value + ";\n", 1);
    TextSubstitutionList text = Text("LONG");
    text.AddInt("N", 7);
    EXPECT_EQ(Show(text), std::string(3000, 'a') + "7" + std::string(3000, 'b'));
}

TEST(TextDatabase, KeysAreExact) {
    CScopedTextDatabase db("Key;upper;\nkey;lower;\n", 1);
    EXPECT_EQ(Show(Text("Key")), "upper");
    EXPECT_EQ(Show(Text("key")), "lower");
    EXPECT_FALSE(GetTextDatabase()->HasKey("KEY"));
    EXPECT_FALSE(GetTextDatabase()->HasKey(""));
    EXPECT_EQ(GetTextDatabase()->GetEntryCount(), 2u);
}

TEST(TextDatabase, EmptyKeyEntryIsNotInTheTable) {
    CTextDatabase db;
    // The empty key has an entry of its own, the same on each call, but it is not counted. Other
    // unknown keys are added to the table by the lookup itself, without variants.
    CTextEntry* entry = db.GetEntry("");
    EXPECT_EQ(entry, db.GetEntry(""));
    EXPECT_EQ(db.GetEntryCount(), 0u);
    CTextEntry* added = db.GetEntry("NEW");
    EXPECT_EQ(added, db.GetEntry("NEW"));
    EXPECT_TRUE(added->GetVariants().empty());
    EXPECT_EQ(db.GetEntryCount(), 1u);
}

TEST(TextDatabase, NulBytesArePassedOver) {
    // The length 12 is passed explicitly, because a string built from the literal alone would end
    // at the NUL byte after "x".
    CScopedTextDatabase db(std::string("A;x\0y;\nB;z;\n", 12), 1);
    EXPECT_EQ(Show(Text("A")), "xy");
    EXPECT_EQ(Show(Text("B")), "z");
}

TEST(TextDatabase, GetTextDatabaseMakesAnEmptyOne) {
    // Dropping the current database first forces GetTextDatabase to create one. The second reset
    // at the end keeps this one from reaching later tests.
    SetTextDatabase(nullptr);
    CTextDatabase* db = GetTextDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetEntryCount(), 0u);
    EXPECT_EQ(GetTextDatabase(), db);
    SetTextDatabase(nullptr);
}

TEST(TextTables, AppendAddsTheMissingLineBreak) {
    CBlob joined;
    // A line break is added only where the earlier table lacks one; otherwise "B" would continue
    // A's row. The second blob already ends in one, and the empty blob adds nothing.
    AppendTextTable(joined, BlobOf("A;x;"));
    AppendTextTable(joined, BlobOf("B;y;\r\n"));
    AppendTextTable(joined, BlobOf(""));
    EXPECT_EQ(StringOf(joined), "A;x;\nB;y;\r\n");
    CScopedTextDatabase db(StringOf(joined), 1);
    EXPECT_EQ(Show(Text("A")), "x");
    EXPECT_EQ(Show(Text("B")), "y");
}

TEST(SampleWorld, CalendarTableIsWellFormed) {
    // Binary mode keeps the CR LF pairs as they are on disk, which the checks below depend on.
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/data/localisation/calendar.csv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // Every line ends its last cell with ";" before CR LF, and has all 13 languages.
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        // Must stop the test here: with npos as the end, the substring and the next start position
        // would be meaningless.
        ASSERT_NE(end, std::string::npos);
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.back(), ';') << line;
        // 14 semicolons are one for the key cell plus one for each of the 13 languages.
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 14) << line;
        // The line was cut at CR LF, so a line feed found inside it is one without its carriage
        // return.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        start = end + 2;
    }
}

}  // namespace
