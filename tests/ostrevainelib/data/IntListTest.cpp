/*
 * Checks reading and writing of integer lists in text form, including malformed lists. ReadHolder
 * puts the text in a temporary file and parses it into a CListHolder, whose count of other keys
 * shows whether reading resumed at the right place after a list. Errors reach the log during the
 * read, so a test must create its CLogCapture before calling ReadHolder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Takes every "outliner" list of its block; counts the other keys it meets.
class CListHolder : public CPersistent {
public:
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_OUTLINER) {
            reader.ReadIntList(m_list);
        } else {
            ++m_otherKeys;
            reader.SkipBlock();
        }
    }
    std::vector<int32_t> m_list;
    int m_otherKeys = 0;
};

CListHolder ReadHolder(const std::string& text) {
    // Declared first so that it is destroyed last, after the reader that uses the file.
    TempDir dir;
    dir.WriteFile("l.txt", text);
    CReader reader(std::make_unique<CTextLexer>(dir / "l.txt"), "l");
    CListHolder holder;
    holder.Read(reader);
    return holder;
}

std::string WriteList(const std::vector<int32_t>& list) {
    CBlob buffer;
    {
        // The inner block destroys the writer, and the memory file it owns, before the buffer is
        // read.
        CWriter writer(std::make_unique<CMemoryFile>(buffer, true, CFile::KIND_TEXT));
        writer.WriteIntList(KW_OUTLINER, list);
    }
    return StringOf(buffer);
}

}  // namespace

TEST(IntListTest, ReadsInOrderAndAppends) {
    CLogCapture log;
    const CListHolder holder = ReadHolder("outliner = { 3 1 2 }\nother = 5\noutliner = { -7 0x10 }\n");
    // The second list is appended to the first, and 0x10 is read as hexadecimal 16.
    EXPECT_EQ(holder.m_list, (std::vector<int32_t>{3, 1, 2, -7, 16}));
    EXPECT_EQ(holder.m_otherKeys, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(IntListTest, BadItemsAreRecordedAndTheReadStaysInsideTheList) {
    CLogCapture log;
    const CListHolder holder = ReadHolder("outliner = { 4 abc { 9 9 } 5 }\nother = 1\n");
    // The bad word is dropped, and the nested block is skipped whole, so its closing brace does
    // not end the list and 5 is still read.
    EXPECT_EQ(holder.m_list, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(holder.m_otherKeys, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Malformed token: abc"), std::string::npos);
}

TEST(IntListTest, ValueThatIsNoBlockReadsNothing) {
    CLogCapture log;
    const CListHolder holder = ReadHolder("outliner = 5\nother = 1\n");
    EXPECT_TRUE(holder.m_list.empty());
    EXPECT_EQ(holder.m_otherKeys, 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(IntListTest, UnterminatedListIsRecorded) {
    CLogCapture log;
    const CListHolder holder = ReadHolder("outliner = { 1 2");
    // Values read before the end of the file are kept.
    EXPECT_EQ(holder.m_list, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(IntListTest, Writing) {
    // An empty list leaves out the key as well.
    EXPECT_EQ(WriteList({}), "");
    EXPECT_EQ(WriteList({3, 1, 2}), "outliner={\n3 1 2 }\n");
    EXPECT_EQ(WriteList({-5}), "outliner={\n-5 }\n");
}

TEST(IntListTest, WrittenListReadsBack) {
    // Includes both ends of the int32_t range; the smallest is written as a difference because
    // 2147483648 does not fit in an int.
    const std::vector<int32_t> list = {3, 1, 2, -2147483647 - 1, 2147483647};
    EXPECT_EQ(ReadHolder(WriteList(list)).m_list, list);
}
