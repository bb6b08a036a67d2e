/*
 * Checks how a version value turns its numbers into letters, compares itself, sums file bytes and
 * survives being written and read back. The executable and data numbers are added together for the
 * letters, while equality looks at each of them and at the name. File sums feed the data number,
 * from single files or wildcard patterns, in wrapping 32-bit arithmetic. The wildcard tests enter
 * their temporary folder first because their patterns are relative.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "settings/Version.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

void ReadVersion(CVersion& version, const std::string& text) {
    TempDir dir;
    dir.WriteFile("v.txt", text);
    CReader reader(std::make_unique<CTextLexer>(dir / "v.txt"), "v");
    version.Read(reader);
}

}  // namespace

// The expected letters fit one rule: shift the sum right by 0, 4, 8 and 12 bits, take each result
// modulo 26 without its sign, and count from A. For 12345 the shifts give 12345, 771, 48 and 3,
// with remainders 21, 17, 22 and 3, hence VRWD. For -26 they give -26, -2, -1 and -1, hence ACBB,
// so the shift has to keep the sign.
TEST(VersionTest, TextLetters) {
    const struct {
        const char* name;
        int32_t executable;
        int32_t data;
        const char* text;
    } cases[] = {
        {"T", 0, 12345, "T (VRWD)"},
        {"T", 12345, 0, "T (VRWD)"},
        {"T", 12000, 345, "T (VRWD)"},
        {"T", 0, -1, "T (BBBB)"},
        {"T", 0, 0, "T (AAAA)"},
        {"v1.0", 25, 0, "v1.0 (ZBAA)"},
        {"v1.0", 26, 0, "v1.0 (ABAA)"},
        // The sum wraps at 32 bits: INT_MAX + 1 is INT_MIN.
        {"W", INT_MAX, 1, "W (YIUY)"},
        {"", -26, 0, " (ACBB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CVersion version(c.name);
        version.SetExecutable(c.executable);
        version.SetData(c.data);
        EXPECT_EQ(version.GetText(), c.text);
    }
}

TEST(VersionTest, EqualsComparesNumbersAndExactName) {
    CVersion a("Release");
    CVersion b("Release");
    EXPECT_TRUE(a.Equals(b));
    CVersion lower("release");
    EXPECT_FALSE(a.Equals(lower));
    b.SetData(1);
    EXPECT_FALSE(a.Equals(b));
    CVersion c("Release");
    c.SetExecutable(1);
    EXPECT_FALSE(a.Equals(c));
}

TEST(VersionTest, SumFileBytes) {
    TempDir dir;
    dir.WriteFile("empty.bin", "");
    dir.WriteFile("two.bin", std::string("\xFF\x01", 2));
    std::string big(3000, '\x80');  // more than one 1,024-byte read
    dir.WriteFile("big.bin", big);
    EXPECT_EQ(CVersion::SumFileBytes(dir / "missing.bin"), 0);
    EXPECT_EQ(CVersion::SumFileBytes(dir / "empty.bin"), 0);
    // Bytes count as unsigned: 0xFF and 0x01 give 255 + 1 = 256, where signed chars would give 0.
    EXPECT_EQ(CVersion::SumFileBytes(dir / "two.bin"), 256);
    EXPECT_EQ(CVersion::SumFileBytes(dir / "big.bin"), 3000 * 128);
    EXPECT_EQ(CVersion::SumFileBytes(dir.Path().string()), 0) << "a folder sums to 0";
}

TEST(VersionTest, SumFileBytesOfEveryLengthIsTheSumOfItsBytes) {
    // Around the lengths where the summing changes its steps: the runs of
    // the inner loop, the read blocks, and the parts summed on threads.
    TempDir dir;
    for (const size_t length : {size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(8 << 20) - 1,
                                size_t(16 << 20), size_t(24 << 20) + 4099}) {
        std::string bytes(length, '\0');
        uint32_t expected = 0;
        uint32_t state = static_cast<uint32_t>(length);
        for (char& c : bytes) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
            expected += static_cast<uint8_t>(c);
        }
        const std::string name = "f" + std::to_string(length) + ".bin";
        dir.WriteFile(name, bytes);
        // Compared as unsigned because the largest file, about 25 million bytes averaging near
        // 127.5, sums to about 3.2 billion, past INT_MAX. The signed result has wrapped there, but
        // its 32 bits still match.
        EXPECT_EQ(static_cast<uint32_t>(CVersion::SumFileBytes(dir / name)), expected) << length;
    }
}

TEST(VersionTest, AFileWrittenAgainIsSummedAgain) {
    TempDir dir;
    const std::string path = dir / "data.txt";
    dir.WriteFile("data.txt", "aaaa");
    ASSERT_EQ(CVersion::SumFileBytes(path), 4 * 'a');
    ASSERT_EQ(CVersion::SumFileBytes(path), 4 * 'a');  // from what the first call kept
    const auto time = std::filesystem::last_write_time(path);
    // Each case against the one before it.
    struct SCase {
        const char* name;
        std::string bytes;
        int32_t shift;  // seconds after the first modification time
    };
    // The third case keeps both size and modification time, so those two alone cannot decide
    // whether a kept sum still holds: five 'b' give 490 and five 'c' must give 495.
    const SCase cases[] = {
        {"same size, new time", "bbbb", 10},
        {"same time, new size", "bbbbb", 10},
        {"same size and time, other bytes", "ccccc", 10},
        {"back as it was", "aaaa", 0},
    };
    for (const SCase& c : cases) {
        dir.WriteFile("data.txt", c.bytes);
        // Set after the write, which moves the time itself. Counting from the first time gives the
        // second and third cases the same stamp.
        std::filesystem::last_write_time(path, time + std::chrono::seconds(c.shift));
        int32_t expected = 0;
        for (char b : c.bytes) expected += static_cast<uint8_t>(b);
        EXPECT_EQ(CVersion::SumFileBytes(path), expected) << c.name;
    }
    std::filesystem::remove(path);
    EXPECT_EQ(CVersion::SumFileBytes(path), 0) << "a removed file";
}

TEST(VersionTest, AddFileTwiceAddsTwiceAndWraps) {
    TempDir dir;
    dir.WriteFile("two.bin", std::string("\xFF\x01", 2));
    CVersion version("T");
    version.AddFile(dir / "two.bin");
    version.AddFile(dir / "two.bin");
    version.AddFile(dir / "missing.bin");
    EXPECT_EQ(version.GetData(), 512);
    version.SetData(INT_MAX);
    // This adds 256 to INT_MAX: the first step wraps to INT_MIN and the other 255 count up from
    // there.
    version.AddFile(dir / "two.bin");
    EXPECT_EQ(version.GetData(), INT_MIN + 255);
}

TEST(VersionTest, WildcardChecksumSumsMatchingFilesOnly) {
    TempDir dir;
    // Each file holds one byte with a bit of its own, so a total tells which files were counted.
    // The inner file's 8 must stay out of the totals, as matching folders are not entered.
    dir.WriteFile("common/a.txt", "\x01");
    dir.WriteFile("common/B.TXT", "\x02");
    dir.WriteFile("common/c.csv", "\x04");
    dir.WriteFile("common/units.txt/inner.txt", "\x08");  // a folder matching the pattern adds 0
    dir.WriteFile("common/notes.txt.bak", "\x10");
    dir.Enter();

    CVersion version("T");
    version.AddFileChecksum("common\\*.txt");
    EXPECT_EQ(version.GetData(), 3);
    version.AddFileChecksum("Common\\*.csv");
    EXPECT_EQ(version.GetData(), 7);
    version.AddFileChecksum("common\\*.nothing");
    version.AddFileChecksum("nosuchfolder\\*.txt");
    EXPECT_EQ(version.GetData(), 7);
    // The question mark takes both a.txt and B.TXT once more: 7 + 1 + 2 = 10.
    version.AddFileChecksum("common/?.txt");
    EXPECT_EQ(version.GetData(), 10);

    CVersion all("T");
    all.AddFileChecksum("common\\*.*");
    EXPECT_EQ(all.GetData(), 1 + 2 + 4 + 0x10);
}

TEST(VersionTest, AFolderOfManyFilesSumsAsTheirBytes) {
    // Enough files to be shared out among threads, and folders among them.
    TempDir dir;
    int32_t expected = 0;
    for (int32_t k = 0; k < 1500; ++k) {
        const std::string bytes = {static_cast<char>(k % 256), '\xFF', static_cast<char>(k / 256 + 1)};
        for (char b : bytes) expected += static_cast<uint8_t>(b);
        dir.WriteFile("history/f" + std::to_string(k) + ".txt", bytes);
        if (k % 500 == 0) dir.WriteFile("history/d" + std::to_string(k) + ".txt/inner.txt", "\x7F");
    }
    dir.WriteFile("history/other.csv", "\x55");
    dir.Enter();
    CVersion version("T");
    // Starting from 1 shows that the sum is added to the data number and does not replace it.
    version.SetData(1);
    version.AddFileChecksum("history\\*.txt");
    EXPECT_EQ(version.GetData(), expected + 1);
}

// Case is ignored, a star may stand for nothing, and a question mark needs exactly one character.
// In a*b*c against aXbYbZc the second star has to run past the second b to reach the c. The
// pattern *.* also takes a name without a dot, as in Windows.
TEST(VersionTest, WildcardMatching) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.txt", "a.txt", true},     {"*.txt", "A.TXT", true},      {"*.txt", "a.txt.bak", false},
        {"*.txt", ".txt", true},      {"?.txt", "ab.txt", false},    {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},   {"*", "", true},               {"*.*", "noextension", true},
        {"defines.txt", "DEFINES.txt", true}, {"defines.txt", "defines.tx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match);
    }
}

TEST(VersionTest, WritesAndReadsItsBlock) {
    CVersion version("Ostrevaine 1.2");
    version.SetExecutable(7);
    version.SetData(-42);
    CBlob buffer;
    {
        // The writer has its own scope so that it is gone before the buffer is read. Depth 1 gives
        // members without indent.
        CWriter writer(std::make_unique<CMemoryFile>(buffer, true, CFile::KIND_TEXT));
        writer.SetDepth(1);
        version.WriteMembers(writer);
    }
    const std::string text = StringOf(buffer);
    EXPECT_EQ(text, "executable=7\ndata=-42\nname=\"Ostrevaine 1.2\"\n");

    CVersion read;
    ReadVersion(read, text);
    EXPECT_TRUE(read.Equals(version));
}

TEST(VersionTest, UnknownKeyIsUnexpectedButKnownKeysAreRead) {
    CLogCapture log;
    CVersion version;
    // The unknown key's value must be skipped with it, or the keys after it would be misread. 3 +
    // 12342 is 12345, the sum behind VRWD.
    ReadVersion(version, "executable = 3\nbuild = 9\ndata = 12342\nname = \"T\"\n");
    EXPECT_EQ(version.GetExecutable(), 3);
    EXPECT_EQ(version.GetData(), 12342);
    EXPECT_EQ(version.GetName(), "T");
    EXPECT_EQ(version.GetText(), "T (VRWD)");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Unexpected token: build"), std::string::npos);
}
