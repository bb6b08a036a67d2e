// The byte buffer and the file interface over it.
#include <gtest/gtest.h>

#include <string>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "support/BlobString.h"

// ---------------------------------------------------------------- CBlob

TEST(BlobTest, AppendsResizeAndStringsWithTheirTerminator) {
    // The argument does not count as content: the blob starts with size 0.
    CBlob blob(64);
    EXPECT_EQ(blob.GetSize(), 0u);
    blob.Append("ab", 2);
    blob.PushBack('c');
    blob.AppendString("xy");  // two bytes and a zero
    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut off.
    EXPECT_EQ(StringOf(blob), std::string("abcxy\0", 6));
    blob.Append(blob);  // its own bytes
    EXPECT_EQ(StringOf(blob), std::string("abcxy\0abcxy\0", 12));
    // The source lies in the blob's own storage. If growing released the old storage before
    // copying, these two bytes would be read from freed memory.
    blob.Append(blob.GetData() + 1, 2);  // a piece of itself, across a possible regrowth
    EXPECT_EQ(StringOf(blob), std::string("abcxy\0abcxy\0bc", 14));
    // Growing from 14 to 16 fills the new bytes with zeros; shrinking below cuts the tail off.
    blob.Resize(16);
    EXPECT_EQ(StringOf(blob), std::string("abcxy\0abcxy\0bc\0\0", 16));
    blob.Resize(2);
    EXPECT_EQ(StringOf(blob), "ab");
}

TEST(BlobTest, CopiesAreIndependent) {
    CBlob a = BlobOf("abc");
    CBlob b = a;
    b.PushBack('d');
    EXPECT_EQ(StringOf(a), "abc");
    a = b;
    EXPECT_EQ(StringOf(a), "abcd");
    a.PushBack('e');
    EXPECT_EQ(StringOf(b), "abcd");
}

// The range runs from start up to but not including end, so 1,3 gives "12". An end beyond the size
// is cut to it, and a start at or behind the end, or beyond the size, gives an empty blob.
TEST(BlobTest, SubBlobStopsAtTheSize) {
    const CBlob five = BlobOf("01234");
    struct Case {
        size_t start, end;
        const char* expected;
    };
    const Case cases[] = {{2, 100, "234"}, {0, 5, "01234"}, {1, 3, "12"}, {5, 9, ""}, {3, 3, ""},
                          {4, 2, ""},     {7, 9, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
        EXPECT_EQ(StringOf(five.SubBlob(c.start, c.end)), c.expected);
    }
}

TEST(BlobTest, Base64TextRoundTripsAndAppendsAfterHeldBytes) {
    EXPECT_EQ(CBlob().ToBase64(), "");
    EXPECT_EQ(BlobOf("Man").ToBase64(), "TWFu");
    EXPECT_EQ(BlobOf(std::string("\x00\xFB\xFF", 3)).ToBase64(), "APv/");

    CBlob held = BlobOf("xy");
    ASSERT_TRUE(held.AppendFromBase64("TWFuTQ=="));
    EXPECT_EQ(StringOf(held), "xyManM");
    ASSERT_TRUE(held.AppendFromBase64(""));
    EXPECT_EQ(StringOf(held), "xyManM");

    std::string all;
    // Covers each byte value, and since 256 is 85 times 3 plus 1, the text ends in a padded group.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    CBlob back;
    ASSERT_TRUE(back.AppendFromBase64(BlobOf(all).ToBase64()));
    EXPECT_EQ(StringOf(back), all);
}

// The texts fail by a length that is no multiple of four, a character outside the alphabet, or
// padding that is not at the end. "TQ==TWFu" starts with a valid group, so nothing decoded before
// the error may stay in the blob.
TEST(BlobTest, BadBase64IsRefusedAndLeavesTheBufferAlone) {
    const char* bad[] = {"TWF", "TWFuT", "TW!u", "TW u", "TQ==TWFu", "TQ=u", "=WFu", "T=Fu", "TWFu\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        CBlob blob = BlobOf("keep");
        EXPECT_FALSE(blob.AppendFromBase64(text));
        EXPECT_EQ(StringOf(blob), "keep");
    }
}

// ---------------------------------------------------------------- CMemoryFile

TEST(MemoryFileTest, StaysGoodAtTheSizeAndFailsOneReadLater) {
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    CBlob blob = BlobOf("a\xFF" "c");
    CMemoryFile file(blob, false);
    EXPECT_EQ(file.GetSize(), 3);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), 0xFF);  // a data byte
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), 'c');
    EXPECT_TRUE(file.IsGood());  // position equals size
    // 0xFF is also what a failed read returns, so the value alone cannot tell data from the end;
    // IsGood has to be asked after the read.
    EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_FALSE(file.IsGood());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_FALSE(file.IsGood());
    EXPECT_TRUE(file.Rewind());
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), 'a');
}

TEST(MemoryFileTest, ReadNeedsAllBytesAndLeavesThePositionOtherwise) {
    CBlob blob = BlobOf("123456");
    CMemoryFile file(blob, false);
    char out[4] = {'-', '-', '-', '-'};
    ASSERT_TRUE(file.Read(out, 4));
    EXPECT_EQ(std::string(out, 4), "1234");
    // Four bytes are wanted and two are left, so nothing is consumed. The position stays at 4, and
    // the read of two bytes below still succeeds.
    EXPECT_FALSE(file.Read(out, 4));  // 2 left
    EXPECT_EQ(file.GetPosition(), 4);
    ASSERT_TRUE(file.Read(out, 2));
    EXPECT_EQ(std::string(out, 2), "56");
    EXPECT_FALSE(file.Read(out, -1));
    EXPECT_FALSE(file.Seek(0));
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetHandle(), nullptr);
}

TEST(MemoryFileTest, WritesAppendAfterHeldBytesAndCountThePosition) {
    CBlob blob = BlobOf("ab");
    CMemoryFile file(blob, true);
    EXPECT_TRUE(file.IsWrite());
    EXPECT_TRUE(file.IsBinary());
    EXPECT_EQ(file.GetName(), "");
    file.WriteLong(0x0A0B0C0D);
    file.WriteByte(0x80);
    file.WriteData("x\ny", 3);
    // The position counts what this file wrote, 4 + 1 + 3 = 8, and not the two bytes the blob held
    // before, while the blob has 10.
    EXPECT_EQ(file.GetPosition(), 8);
    EXPECT_EQ(StringOf(blob), std::string("ab\x0D\x0C\x0B\x0A\x80x\ny", 10));
    file.WriteString("s\n");  // no terminator, plain line feed
    file.WriteLong(-1);
    EXPECT_EQ(file.GetPosition(), 14);
    EXPECT_EQ(StringOf(blob), std::string("ab\x0D\x0C\x0B\x0A\x80x\nys\n\xFF\xFF\xFF\xFF", 16));
}

TEST(MemoryFileTest, TextKindKeepsPlainLineFeeds) {
    CBlob blob;
    CMemoryFile file(blob, true, CFile::KIND_TEXT);
    EXPECT_FALSE(file.IsBinary());
    file.WriteString("a\nb\n");
    EXPECT_EQ(StringOf(blob), "a\nb\n");
}

TEST(MemoryFileTest, ReadAllCopiesTheWholeBufferWhateverThePosition) {
    CBlob blob = BlobOf("hello");
    CMemoryFile file(blob, false);
    file.ReadChar();
    file.ReadChar();
    CBlob target = BlobOf("old");
    ASSERT_TRUE(file.ReadAll(target));
    EXPECT_EQ(StringOf(target), "hello");
    // Two single reads plus the five bytes of ReadAll make 7. That is beyond the size of 5, so the
    // file is no longer good although the copy succeeded.
    EXPECT_EQ(file.GetPosition(), 7);
    EXPECT_FALSE(file.IsGood());
    EXPECT_FALSE(file.ReadAllWide(target));
}

// A null buffer is accepted for this kind of file: reads report failure and leave the target as it
// was, and writes do not move the position.
TEST(MemoryFileTest, WithoutABufferReadsFailAndWritesDoNothing) {
    CMemoryFile file(nullptr, false);
    CBlob target = BlobOf("t");
    char out[1];
    EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_FALSE(file.IsGood());
    EXPECT_FALSE(file.ReadAll(target));
    EXPECT_FALSE(file.Read(out, 1));
    EXPECT_EQ(file.ReadBlock(out, 1), 0);
    EXPECT_EQ(file.GetSize(), 0);
    CMemoryFile writer(nullptr, true);
    writer.WriteString("x");
    writer.WriteLong(1);
    EXPECT_EQ(writer.GetPosition(), 0);
    EXPECT_EQ(StringOf(target), "t");
}

TEST(MemoryFileTest, WideKindNeedsABufferAndCarriesAByteOrderMark) {
    try {
        CMemoryFile file(nullptr, true, CFile::KIND_WIDE_TEXT);
        // Reached when the constructor does not throw; without this line the test would then pass
        // unnoticed.
        ADD_FAILURE() << "created";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file Memfile");
    }
    CBlob blob;
    {
        CMemoryFile out(blob, true, CFile::KIND_WIDE_TEXT);
        out.WriteString("Hi");
        // Two bytes of byte order mark and two for each of the two characters. ReadAllWide below
        // drops the mark and narrows the text again.
        EXPECT_EQ(out.GetPosition(), 6);
    }
    EXPECT_EQ(StringOf(blob), std::string("\xFF\xFEH\0i\0", 6));
    CMemoryFile in(blob, false, CFile::KIND_WIDE_TEXT);
    CBlob text;
    ASSERT_TRUE(in.ReadAllWide(text));
    EXPECT_EQ(StringOf(text), "Hi");
}
