// The semicolon table reader: fields, lines, the kept carriage return and the
// 0xFF end mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/CsvReader.h"
#include "core/MemoryFile.h"

using Fields = std::vector<std::string>;

// A field's end is consumed with it: the line feed closes "ab" and leaves no empty field behind,
// so the third ReadField already reports the end.
TEST(CsvReaderTest, ReadsFieldsUpToSemicolonOrLineFeed) {
    CCsvReader reader(std::string("12;ab\n"));
    std::string field;
    int32_t value = 0;
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, "ab");
    EXPECT_FALSE(reader.ReadField(field));
    // 77 matches nothing in the text, so a failed ReadInt that stored 0 or kept an earlier 12
    // would show.
    value = 77;
    EXPECT_FALSE(reader.ReadInt(value));
    EXPECT_EQ(value, 77);  // unchanged at the end
}

TEST(CsvReaderTest, SkipLinesCountsLineFeeds) {
    // The text has a single line feed, so skipping two lines fails even though "c" still follows
    // the first.
    CCsvReader one(std::string("a;b\nc"));
    EXPECT_FALSE(one.SkipLines(2));
    CCsvReader two(std::string("head\nx;y\n"));
    EXPECT_TRUE(two.SkipLines(1));
    std::string field;
    EXPECT_TRUE(two.ReadField(field));
    EXPECT_EQ(field, "x");
}

TEST(CsvReaderTest, CarriageReturnStaysInTheLastField) {
    CCsvReader reader(std::string("1;red\r\n2;blue\r\n"));
    Fields fields;
    ASSERT_TRUE(reader.ReadLine(fields));
    EXPECT_EQ(fields, (Fields{"1", "red\r"}));
    // ReadLine has consumed the first line's feed, so these two calls give "2" and then overwrite
    // it with "blue\r".
    std::string field;
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, "blue\r");
}

TEST(CsvReaderTest, ByteFFEndsTheFile) {
    // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
    // b is one.
    CCsvReader reader(std::string("1;a\n2;\xFF" "b\n3;c\n"));
    Fields fields;
    ASSERT_TRUE(reader.ReadLine(fields));
    ASSERT_TRUE(reader.ReadLine(fields));
    // The field cut off by the mark still counts, as an empty one; "b" and the third line are
    // never delivered.
    EXPECT_EQ(fields, (Fields{"2", ""}));
    EXPECT_FALSE(reader.ReadLine(fields));
    EXPECT_TRUE(reader.IsAtEnd());
}

// A short line stays one record: it never takes fields of the line after it.
TEST(CsvReaderTest, ReadLineKeepsShortLinesApart) {
    CCsvReader reader(std::string("1;2;3\n\n4;5;6;7;x\nlast;line"));
    std::vector<Fields> lines;
    Fields fields;
    while (reader.ReadLine(fields)) lines.push_back(fields);
    // The blank line is a record with one empty field, and the last line counts without a closing
    // line feed: three feeds, four records.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (Fields{"1", "2", "3"}));
    EXPECT_EQ(lines[1], (Fields{""}));
    EXPECT_EQ(lines[2], (Fields{"4", "5", "6", "7", "x"}));
    EXPECT_EQ(lines[3], (Fields{"last", "line"}));
    EXPECT_EQ(reader.GetLineNumber(), 4);
}

TEST(CsvReaderTest, ReadsTheWholeFile) {
    CBlob blob;
    // The length 8 leaves out the literal's closing zero byte, which would otherwise follow the
    // last line as data.
    blob.Append("a;b\nc;d\n", 8);
    CMemoryFile file(blob, false);
    CCsvReader reader(file);
    Fields fields;
    ASSERT_TRUE(reader.SkipLines(1));
    ASSERT_TRUE(reader.ReadLine(fields));
    EXPECT_EQ(fields, (Fields{"c", "d"}));
    EXPECT_FALSE(reader.ReadLine(fields));
}
