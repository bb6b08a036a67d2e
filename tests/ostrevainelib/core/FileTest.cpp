// Disc files (binary and text form), the lexer's buffered text file, and the
// byte-reading contract all three file kinds share.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/MemoryFile.h"
#include "core/TextFile.h"
#include "support/BlobString.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the callable and turns its outcome into a string, so a missing exception shows up as a
// plain mismatch against the marker text. Other exception types pass through and fail the calling
// test.
template <class F>
std::string DescriptionOf(F&& f) {
    try {
        f();
    } catch (const CFileException& e) {
        return e.GetDescription();
    }
    return "<no exception>";
}

}  // namespace

// ---------------------------------------------------------------- writing

TEST(DiscFileTest, TextFormWritesEveryLineFeedAsCarriageReturnLineFeed) {
    TempDir tmp;
    {
        // The inner block ends the writer's life before the file is read back, so the check does
        // not depend on what an open stream still holds.
        CDiscFile file(tmp / "t.txt", true);  // text kind by default
        EXPECT_FALSE(file.IsBinary());
        EXPECT_TRUE(file.IsWrite());
        file.WriteString("key=1\nb\r\n");
        file.WriteByte('\n');
        file.WriteData("x\n", 2);
        // The long's lowest byte is 0x0A, and the text form treats it like any line feed: four
        // bytes become five, 0D 0A 00 00 00.
        file.WriteLong(0x0A);
    }
    // The length is explicit because the text contains zero bytes. The writes give 7 + 4 + 2 + 3 +
    // 5 = 21 bytes; "b\r\n" gains a second carriage return because the one already there is not
    // taken into account.
    EXPECT_EQ(tmp.ReadFile("t.txt"), std::string("key=1\r\nb\r\r\n\r\nx\r\n\r\n\0\0\0", 21));

    // Read back in text form, the carriage returns reach the reader as bytes.
    CDiscFile disc(tmp / "t.txt", false);
    std::string seen;
    for (int i = 0; i < 7; ++i) seen += static_cast<char>(disc.ReadChar());
    EXPECT_EQ(seen, "key=1\r\n");
    CTextFile text(tmp / "t.txt", false);
    seen.clear();
    for (int i = 0; i < 7; ++i) seen += static_cast<char>(text.ReadChar());
    EXPECT_EQ(seen, "key=1\r\n");
}

TEST(DiscFileTest, LongTextsKeepEveryByteAndLineFeedWhateverTheirLayout) {
    // Texts far longer than one write gathers, with line feeds everywhere,
    // nowhere, at a gathered block's last byte and at random lengths.
    std::string lines;
    // The fixed seed makes the text the same on each run. Unsigned arithmetic wraps by definition,
    // and each round adds a line of 0 to 89 equal letters plus its line feed.
    uint32_t state = 12345;
    while (lines.size() < 1000000) {
        state = state * 1103515245u + 12345u;
        lines += std::string((state >> 16) % 90, static_cast<char>('a' + (state >> 8) % 26)) + "\n";
    }
    // One byte short of 256 KiB, so the line feed appended in the table row is byte 262144 of its
    // text.
    const std::string block(256 * 1024 - 1, 'a');
    const struct {
        const char* name;
        std::vector<std::string> writes;
    } cases[] = {
        {"only line feeds", {std::string(600000, '\n')}},
        {"no line feed", {std::string(700000, 'x')}},
        {"a line feed after a block less one", {block + "\n" + block + "\n\n" + block}},
        {"random lines", {lines}},
        {"short after long", {lines, "a\n", "\n", "", "bc", std::string(63, 'd') + "\n"}},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        std::string expected;
        {
            CDiscFile file(tmp / "t.txt", true);
            // All strings of a row go through one open file. In the last row short texts follow a
            // very long one, so anything left over from the long write would turn up in the
            // output.
            for (const std::string& text : c.writes) {
                file.WriteString(text);
                // The expected text is built byte by byte, without blocks, so it cannot share a
                // mistake made at a block's edge.
                for (const char byte : text) expected += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
            }
        }
        const std::string written = tmp.ReadFile("t.txt");
        EXPECT_EQ(written.size(), expected.size()) << c.name;
        // The comparison sits inside EXPECT_TRUE so that a failure prints the row's name and not
        // two texts of up to a megabyte or more.
        EXPECT_TRUE(written == expected) << c.name;
    }
}

TEST(DiscFileTest, BinaryFormWritesBytesUnchangedAndLongsLeastSignificantFirst) {
    TempDir tmp;
    {
        CDiscFile file(tmp / "b.bin", CFile::KIND_BINARY, true);
        EXPECT_TRUE(file.IsBinary());
        file.WriteString("a\nb");
        file.WriteLong(0x01020304);
        file.WriteLong(-2);
        file.WriteByte(0xFF);
        file.WriteData("\n\r", 2);
        file.WriteData(nullptr, 0);  // writing nothing succeeds
        EXPECT_TRUE(file.Flush());
        // 3 bytes of string, two longs of 4, one single byte and 2 bytes of data make 14; the line
        // feeds add nothing in this form. The size is asked while the file is still open for
        // writing.
        EXPECT_EQ(file.GetSize(), 14);
    }
    EXPECT_EQ(tmp.ReadFile("b.bin"), std::string("a\nb\x04\x03\x02\x01\xFE\xFF\xFF\xFF\xFF\n\r", 14));
}

TEST(DiscFileTest, WideTextWritesByteOrderMarkAndSixteenBitUnits) {
    TempDir tmp;
    {
        CDiscFile file(tmp / "w.txt", CFile::KIND_WIDE_TEXT, true);
        file.WriteString("Ab\xE9");
    }
    // Two bytes of mark and three units of two bytes, low byte first, give 8. The literal is split
    // because the A would otherwise be read as a further digit of \xFE.
    EXPECT_EQ(tmp.ReadFile("w.txt"), std::string("\xFF\xFE" "A\0b\0\xE9\0", 8));
    CDiscFile in(tmp / "w.txt", CFile::KIND_WIDE_TEXT, false);
    CBlob text;
    ASSERT_TRUE(in.ReadAllWide(text));
    EXPECT_EQ(StringOf(text), "Ab\xE9");

    // The same bytes opened as binary are refused: the kind given at opening decides, and the mark
    // in the file does not change that.
    CDiscFile narrow(tmp / "w.txt", CFile::KIND_BINARY, false);
    EXPECT_FALSE(narrow.ReadAllWide(text));
}

TEST(DiscFileTest, WritingCreatesTheFoldersOfThePath) {
    TempDir tmp;
    const std::vector<std::string> names = {
        "one/two/three.txt",
        "dbl//sep///f.txt",          // doubled separators do not stall the walk
        "back\\slash\\f.txt",        // a backslash is a separator
        "mixed\\a/b\\f.txt",
    };
    for (const auto& name : names) {
        // The temporary file object dies at the end of its statement, so the file is closed before
        // it is read below.
        SCOPED_TRACE(name);
        { CDiscFile(tmp / name, CFile::KIND_BINARY, true).WriteString("z"); }
        // The file is looked up with forward slashes, so the check passes only if each backslash
        // really became a folder level and did not end up inside a file name.
        std::string slashed = name;
        for (char& c : slashed)
            if (c == '\\') c = '/';
        EXPECT_EQ(tmp.ReadFile(slashed), "z");
    }
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "back" / "slash"));
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "mixed" / "a" / "b"));
}

TEST(DiscFileTest, CreateFoldersCreatesOnlyWhatPrecedesASeparator) {
    TempDir tmp;
    // Most names below are relative and resolve against the working directory, so the test moves
    // into its own folder first.
    tmp.Enter();
    // The closing separator is what gets this folder created. The last part of a name without one
    // counts as a file: z.txt and "nofolder" are left alone.
    CDiscFile::CreateFolders("Screenshots\\");
    CDiscFile::CreateFolders("x//y/z.txt");
    CDiscFile::CreateFolders("nofolder");
    CDiscFile::CreateFolders(tmp / "abs/inner/file");
    EXPECT_TRUE(fs::is_directory("Screenshots"));
    EXPECT_TRUE(fs::is_directory("x/y"));
    EXPECT_FALSE(fs::exists("x/y/z.txt"));
    EXPECT_FALSE(fs::exists("nofolder"));
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "abs" / "inner"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "abs" / "inner" / "file"));
}

TEST(DiscFileTest, WritingIntoAnExistingFolderOfOtherCaseReusesIt) {
    TempDir tmp;
    tmp.WriteFile("Logs/old.log", "o");
    { CDiscFile(tmp / "logs\\new.log", true).WriteString("n\n"); }
    EXPECT_EQ(tmp.ReadFile("Logs/new.log"), "n\r\n");
    // This holds only where the file system tells case apart, which is also where a second folder
    // could have appeared beside the first.
    EXPECT_FALSE(fs::exists(tmp.Path() / "logs"));
    // An existing file of other case is the file written.
    { CDiscFile(tmp / "LOGS/OLD.LOG", CFile::KIND_BINARY, true).WriteString("r"); }
    // The old content "o" is gone: writing replaces the file found under the other spelling and
    // does not append to it.
    EXPECT_EQ(tmp.ReadFile("Logs/old.log"), "r");
    EXPECT_FALSE(fs::exists(tmp.Path() / "Logs" / "OLD.LOG"));
}

TEST(DiscFileTest, FailedWritesRaiseTheirDescriptions) {
    // /dev/full is a Linux device that accepts being opened but fails each write for lack of
    // space, which gives a real write error without filling a disc.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Blocks larger than the stream's buffer reach the device at once and fail there.
    const std::string big(1 << 16, 'q');
    CDiscFile full("/dev/full", CFile::KIND_BINARY, true);
    EXPECT_EQ(DescriptionOf([&] { full.WriteData(big.data(), static_cast<int32_t>(big.size())); }),
              "Error while writing data");
    EXPECT_EQ(DescriptionOf([&] { full.WriteString(big); }), "Error while writing string: " + big);
    // A negative length raises the same description as a failed write, unlike the zero length that
    // succeeds with a null pointer.
    EXPECT_EQ(DescriptionOf([&] { full.WriteData("x", -1); }), "Error while writing data");
}

// ---------------------------------------------------------------- opening

TEST(DiscFileTest, OpenFailuresRaiseWithTheGivenName) {
    TempDir tmp;
    tmp.WriteFile("folder/inside.txt", "x");
    // Each row wraps its open in a callable, so the constructor runs inside the loop's try block
    // and one check covers both classes and both modes. A folder must fail like a missing file,
    // for reading as well as writing.
    struct Case {
        std::string name;
        std::function<void(const std::string&)> open;
    };
    const std::vector<Case> cases = {
        {tmp / "missing.txt", [](const std::string& n) { CDiscFile f(n, false); }},
        {tmp / "folder", [](const std::string& n) { CDiscFile f(n, CFile::KIND_BINARY, false); }},
        {tmp / "folder", [](const std::string& n) { CDiscFile f(n, true); }},
        {tmp / "missing.txt", [](const std::string& n) { CTextFile f(n, false); }},
        {tmp / "folder", [](const std::string& n) { CTextFile f(n, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.open(c.name);
            // Reached only when the constructor returned normally; without it a successful open
            // would pass unnoticed.
            ADD_FAILURE() << "opened";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetDescription(), "Could not open file: " + c.name);
        }
        EXPECT_EQ(GetLastOpenedFileName(), c.name);  // recorded even when the open fails
    }
}

TEST(DiscFileTest, ReadingFindsANameOfOtherCaseAndBackslashes) {
    TempDir tmp;
    tmp.WriteFile("Common/Defines.TXT", "d");
    CDiscFile disc(tmp / "common\\defines.txt", false);
    EXPECT_EQ(disc.ReadChar(), 'd');
    // The file reports the name it was asked for, not the spelling found on disc.
    EXPECT_EQ(disc.GetName(), tmp / "common\\defines.txt");
    CTextFile text(tmp / "COMMON/defines.txt", false);
    EXPECT_EQ(text.ReadChar(), 'd');
    EXPECT_EQ(GetLastOpenedFileName(), tmp / "COMMON/defines.txt");
}

// ---------------------------------------------------------------- reading

TEST(DiscFileTest, ReadIsTrueOnlyForAllBytesAndRaisesOnStreamError) {
    TempDir tmp;
    tmp.WriteFile("r.bin", "1234567");
    CDiscFile file(tmp / "r.bin", CFile::KIND_BINARY, false);
    char four[4];
    ASSERT_TRUE(file.Read(four, 4));
    EXPECT_EQ(std::string(four, 4), "1234");
    EXPECT_FALSE(file.Read(four, 4));  // 3 left
    // The short read costs the stream its good state, so a caller can see the end without counting
    // bytes.
    EXPECT_FALSE(file.IsGood());

    // A stream opened for writing reports an error when read.
    CDiscFile out(tmp / "w.bin", CFile::KIND_BINARY, true);
    EXPECT_EQ(DescriptionOf([&] { out.Read(four, 4); }), "Error reading datafile");
}

TEST(DiscFileTest, GetSizeInTheMiddleKeepsThePosition) {
    TempDir tmp;
    tmp.WriteFile("s.bin", "abcdef");
    CDiscFile file(tmp / "s.bin", CFile::KIND_BINARY, false);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), 'b');
    // Two bytes have been read, so the next must be 'c'. A size query that moved the position and
    // did not restore it would give another byte here.
    EXPECT_EQ(file.GetSize(), 6);
    EXPECT_EQ(file.ReadChar(), 'c');
    // Positions count from the start of the file: 4 is 'e', wherever reading stood before. A
    // negative position is refused with false, not an exception.
    EXPECT_TRUE(file.Seek(4));
    EXPECT_EQ(file.ReadChar(), 'e');
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_FALSE(file.Seek(-1));
}

TEST(DiscFileTest, ReadAllTakesTheRestWithoutPaddingAndEndsWithFF) {
    TempDir tmp;
    tmp.WriteFile("a.bin", "abcdef");
    CDiscFile file(tmp / "a.bin", CFile::KIND_BINARY, false);
    CBlob all;
    ASSERT_TRUE(file.ReadAll(all));
    EXPECT_EQ(StringOf(all), "abcdef");
    EXPECT_TRUE(file.Rewind());
    file.ReadChar();
    file.ReadChar();
    CBlob rest;
    // The byte placed here must be gone afterwards: ReadAll replaces the blob's content and does
    // not add to it.
    rest.PushBack('!');
    ASSERT_TRUE(file.ReadAll(rest));
    EXPECT_EQ(StringOf(rest), "cdef");  // no zero bytes posing as data
    EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_FALSE(file.IsGood());
}

TEST(TextFileTest, GoodnessAfterTheLastByteDependsOnTheBufferBoundary) {
    // The sizes lie on both sides of 2048 and its double. With 2049 bytes a full block is followed
    // by a block of one, so goodness ends with that byte, while 4096 bytes fill two blocks and
    // leave the end undiscovered until the next read.
    struct Case {
        size_t size;
        bool goodAfterLast;
    };
    // A last block shorter than the buffer ends goodness with its last byte;
    // a full last block needs one more read.
    const Case cases[] = {{3, false}, {2047, false}, {2048, true}, {2049, false}, {4096, true}};
    TempDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes(c.size, 'x');
        bytes.back() = '\xFF';  // a data byte 0xFF is told from the end by IsGood
        tmp.WriteFile("g.txt", bytes);
        CTextFile file(tmp / "g.txt", false);
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(file.ReadChar(), static_cast<uint8_t>(bytes[i]));
        EXPECT_EQ(file.IsGood(), c.goodAfterLast);
        EXPECT_EQ(file.ReadChar(), 0xFF);
        EXPECT_FALSE(file.IsGood());
        EXPECT_EQ(file.ReadChar(), 0xFF);
    }
}

TEST(TextFileTest, FlagsAreOffWhateverKindAndWriteSay) {
    TempDir tmp;
    tmp.WriteFile("f.txt", "x");
    CTextFile file(tmp / "f.txt", CFile::KIND_BINARY, true);
    EXPECT_FALSE(file.IsWrite());
    EXPECT_FALSE(file.IsBinary());
    file.WriteString("ignored");
    // Write mode was requested, yet the old content survives: opening did not truncate the file
    // and WriteString left no trace.
    EXPECT_EQ(tmp.ReadFile("f.txt"), "x");
}

TEST(TextFileTest, WholeReadsSizeAndRewindGiveTheRealContent) {
    TempDir tmp;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>('a' + i % 26);
    tmp.WriteFile("w.txt", bytes);
    CTextFile file(tmp / "w.txt", false);
    EXPECT_EQ(file.GetSize(), 5000);
    EXPECT_EQ(file.ReadChar(), 'a');
    char block[3000];
    // One byte is already taken, so this covers offsets 1 to 3000 and must join the rest of the
    // first 2048-byte buffer with part of the second. ReadAll then continues at offset 3001.
    ASSERT_TRUE(file.Read(block, 3000));  // across the buffer boundary
    EXPECT_EQ(std::string(block, 3000), bytes.substr(1, 3000));
    CBlob rest;
    ASSERT_TRUE(file.ReadAll(rest));
    EXPECT_EQ(StringOf(rest), bytes.substr(3001));
    EXPECT_EQ(file.ReadChar(), 0xFF);
    EXPECT_FALSE(file.IsGood());
    EXPECT_FALSE(file.Read(block, 1));

    // The reads above ran into the end, so Rewind has to clear that state as well as move the
    // position; otherwise the full read below would find nothing.
    ASSERT_TRUE(file.Rewind());
    EXPECT_TRUE(file.IsGood());
    CBlob all;
    ASSERT_TRUE(file.ReadAll(all));
    EXPECT_EQ(StringOf(all), bytes);
    ASSERT_TRUE(file.Seek(4999));
    EXPECT_EQ(file.ReadChar(), static_cast<uint8_t>(bytes[4999]));
    EXPECT_FALSE(file.ReadAllWide(all));
}

// ---------------------------------------------------------------- shared byte contract

namespace {

enum class EFileType { Disc, Text, Memory };

// Holds whatever the file type needs alive: a temporary file or a buffer.
struct SOpened {
    // Members are destroyed in reverse order, so the file goes first and the folder or blob it
    // reads from goes after it. Moving file to the top would break that.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<CBlob> blob;
    std::unique_ptr<CFile> file;
};

// Makes a text-kind reader over the given bytes, in memory or from a temporary file. Folder, blob
// and file live on the heap, so handing the struct to the caller leaves their addresses unchanged.
SOpened Open(EFileType type, const std::string& bytes) {
    SOpened o;
    if (type == EFileType::Memory) {
        o.blob = std::make_unique<CBlob>();
        o.blob->Append(bytes.data(), bytes.size());
        o.file = std::make_unique<CMemoryFile>(*o.blob, false, CFile::KIND_TEXT);
        return o;
    }
    o.dir = std::make_unique<TempDir>();
    o.dir->WriteFile("f.txt", bytes);
    if (type == EFileType::Disc)
        o.file = std::make_unique<CDiscFile>(*o.dir / "f.txt", false);
    else
        o.file = std::make_unique<CTextFile>(*o.dir / "f.txt", false);
    return o;
}

class FileContractTest : public ::testing::TestWithParam<EFileType> {};

}  // namespace

TEST_P(FileContractTest, LinesAreCountedWhenTheByteAfterALineFeedIsRead) {
    auto o = Open(GetParam(), "a\nb\n\nc");
    CFile& f = *o.file;
    EXPECT_EQ(f.GetLine(), 1);
    EXPECT_EQ(f.ReadChar(), 'a');
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.GetLine(), 1);
    // Unget of a line feed, then ReadChar: the same byte, the same line as before Unget.
    f.Unget();
    // Putting back a line feed lowers the count by one, here to 0 for a moment, and reading it
    // again restores it. A caller that asks for the line between the two sees the lower number.
    EXPECT_EQ(f.GetLine(), 0);
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.GetLine(), 1);
    EXPECT_EQ(f.ReadChar(), 'b');
    EXPECT_EQ(f.GetLine(), 2);
    f.Unget();
    EXPECT_EQ(f.ReadChar(), 'b');
    EXPECT_EQ(f.GetLine(), 2);
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.ReadChar(), 'c');
    EXPECT_EQ(f.GetLine(), 4);
    EXPECT_EQ(f.GetCurrent(), 'c');
}

TEST_P(FileContractTest, ReadBlockHandsOutThePutBackByteFirstAndLeavesLinesAlone) {
    std::string bytes;
    // The remainder never exceeds 250, so 0xFF occurs in the data only as the byte appended below,
    // where it could be mistaken for the end marker.
    for (int i = 0; i < 7000; ++i) bytes += static_cast<char>(i % 7 == 0 ? '\n' : (i % 251));
    bytes += '\xFF';
    auto o = Open(GetParam(), bytes);
    CFile& f = *o.file;
    EXPECT_EQ(f.ReadChar(), '\n');
    EXPECT_EQ(f.ReadChar(), 1);
    // Byte 1 is put back and read again before the loop, so the collected text starts at offset 1,
    // which is why it is compared with substr(1).
    f.Unget();
    std::string got;
    char block[1000];
    got += static_cast<char>(f.ReadChar());
    // Mixed single and bulk reads, crossing the text file's buffer boundaries.
    // 7001 bytes: each round takes a block of 1000 and one ReadChar, so the
    // last block ends on the final data byte and the last ReadChar meets the end.
    for (;;) {
        const int32_t lineBefore = f.GetLine();
        const int32_t n = f.ReadBlock(block, 1000);
        // Blocks are full of line feeds, yet bulk reading does not count them; only single reads
        // move the line number.
        EXPECT_EQ(f.GetLine(), lineBefore);
        if (n == 0) break;
        got.append(block, static_cast<size_t>(n));
        EXPECT_EQ(f.GetCurrent(), static_cast<uint8_t>(block[n - 1]));
        // The block's last byte is already in the collected text. It is put back and fetched again
        // just to show that it comes first, so it is not appended a second time.
        f.Unget();
        EXPECT_EQ(f.ReadBlock(block, 1), 1);  // the put-back byte alone
        EXPECT_EQ(static_cast<uint8_t>(block[0]), f.GetCurrent());
        got += static_cast<char>(f.ReadChar());
    }
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), '\xFF');  // the end marker of the last ReadChar
    // The marker is no data byte. Without removing it the collected text would be one byte longer
    // than the source.
    got.pop_back();
    EXPECT_EQ(got, bytes.substr(1));
    EXPECT_EQ(f.ReadBlock(block, 1000), 0);
    EXPECT_EQ(f.ReadBlock(block, 0), 0);
}

namespace {

// Serves both the failure messages and the suite's name generator. Test names in GoogleTest must
// be unique and made of letters, digits or underscores, so a new kind needs its own case and must
// not fall into the default.
const char* FileTypeName(EFileType type) {
    switch (type) {
        case EFileType::Disc: return "Disc";
        case EFileType::Text: return "Text";
        default: return "Memory";
    }
}

// Failure messages and test lists name the kind, not the bytes of the enum.
void PrintTo(EFileType type, std::ostream* os) { *os << FileTypeName(type); }

}  // namespace

// Runs each contract test once per file type, so a difference between the three shows up under
// that type's name.
INSTANTIATE_TEST_SUITE_P(AllKinds, FileContractTest,
                         ::testing::Values(EFileType::Disc, EFileType::Text, EFileType::Memory),
                         [](const auto& info) { return std::string(FileTypeName(info.param)); });
