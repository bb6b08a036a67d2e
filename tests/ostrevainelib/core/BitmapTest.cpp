// The bitmap reader and writer: exact file bytes, every depth and coding the
// map data uses, and refusal of broken files without reading past them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/Blob.h"
#include "core/LittleEndian.h"
#include "core/MemoryFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 54-byte header followed by pixel bytes; the caller fills the pixels.
Bytes Header(int32_t width, int32_t height, int32_t bits, uint32_t compression = 0, uint32_t offset = 54,
             uint32_t colours = 0) {
    Bytes out;
    AppendLittleU16(out, 0x4D42);
    AppendLittleU32(out, 0);
    AppendLittleU32(out, 0);
    AppendLittleU32(out, offset);
    AppendLittleU32(out, 40);
    AppendLittleU32(out, uint32_t(width));
    AppendLittleU32(out, uint32_t(height));
    AppendLittleU16(out, 1);
    AppendLittleU16(out, uint16_t(bits));
    AppendLittleU32(out, compression);
    for (int i = 0; i < 4; ++i) AppendLittleU32(out, 0);
    out.resize(46);
    AppendLittleU32(out, colours);
    AppendLittleU32(out, 0);
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SReportLog {
    std::vector<std::pair<int32_t, std::string>> lines;
    CBitmap::CReport Report() {
        return [this](int32_t line, const std::string& text) { lines.emplace_back(line, text); };
    }
};

}  // namespace

TEST(BitmapTest, Saves24BitRowsBottomUpPaddedToFourBytes) {
    CBitmap bitmap(3, 2, 24);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) bitmap.SetRgb(x, y, uint32_t(0x102030 + y * 0x40 + x));
    Bytes bytes = bitmap.SaveToBytes();
    ASSERT_EQ(bytes.size(), 78u);
    Bytes expected = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,
                      1,   0,   24, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0x12, 0x0B, 0, 0, 0x12, 0x0B, 0, 0,
                      0,   0,   0,  0, 0, 0, 0, 0};
    // Row 1 first (blue, green, red per pixel), then three zero bytes; then row 0.
    Bytes rows = {0x70, 0x20, 0x10, 0x71, 0x20, 0x10, 0x72, 0x20, 0x10, 0, 0, 0,
                  0x30, 0x20, 0x10, 0x31, 0x20, 0x10, 0x32, 0x20, 0x10, 0, 0, 0};
    EXPECT_EQ(bytes, expected + rows);
}

TEST(BitmapTest, ReadsBackWhatItSaved) {
    for (int32_t bits : {8, 24}) {
        CBitmap made(5, 3, bits);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                if (bits == 8) made.SetIndex(x, y, uint8_t(y * 16 + x));
                else made.SetRgb(x, y, uint32_t(y * 0x10000 + x * 0x100 + 7));
            }
        Bytes bytes = made.SaveToBytes();
        CBitmap read;
        ASSERT_TRUE(read.LoadBytes(bytes.data(), bytes.size())) << bits;
        EXPECT_EQ(read.GetWidth(), 5);
        EXPECT_EQ(read.GetHeight(), 3);
        EXPECT_EQ(read.GetBitsPerPixel(), bits);
        EXPECT_EQ(read.GetStride(), bits == 8 ? 8 : 16);
        EXPECT_EQ(read.GetPixels(), made.GetPixels()) << bits;
        EXPECT_EQ(read.GetIndex(4, 2), bits == 8 ? 36 : 7);
    }
}

TEST(BitmapTest, LoadsThroughAFile) {
    CBitmap made(2, 2, 8);
    made.SetIndex(1, 0, 9);
    Bytes bytes = made.SaveToBytes();
    CBlob blob;
    blob.Append(bytes.data(), bytes.size());
    CMemoryFile file(blob, false);
    CBitmap read;
    ASSERT_TRUE(read.Load(file));
    EXPECT_EQ(read.GetIndex(1, 0), 9);
    EXPECT_EQ(read.GetIndex(0, 1), 0);
    // Outside the picture: no pixel, no crash.
    EXPECT_EQ(read.GetIndex(2, 0), 0);
    EXPECT_EQ(read.GetIndex(-1, 0), 0);
}

// A file whose size is told wrong: the reader takes the size as a hint only.
class CMisSizedFile : public CMemoryFile {
public:
    CMisSizedFile(CBlob& buffer, int32_t told) : CMemoryFile(buffer, false), m_told(told) {}
    int32_t GetSize() override { return m_told; }

private:
    int32_t m_told;
};

TEST(BitmapTest, LoadsAFileWholeWhateverSizeItTells) {
    // Larger than a read block, with a pixel near each end.
    CBitmap made(300, 200, 24);
    made.SetRgb(0, 0, 0x123456);
    made.SetRgb(299, 199, 0xABCDEF);
    const Bytes bytes = made.SaveToBytes();
    ASSERT_GT(bytes.size(), size_t(65536) * 2);
    const int32_t size = static_cast<int32_t>(bytes.size());
    for (const int32_t told : {size, 0, -1, 100, size - 1, size + 1, size * 3}) {
        CBlob blob;
        blob.Append(bytes.data(), bytes.size());
        CMisSizedFile file(blob, told);
        CBitmap read;
        ASSERT_TRUE(read.Load(file)) << told;
        EXPECT_EQ(read.GetWidth(), 300) << told;
        EXPECT_EQ(read.GetRgb(0, 0), 0x123456u) << told;
        EXPECT_EQ(read.GetRgb(299, 199), 0xABCDEFu) << told;
        EXPECT_EQ(read.SaveToBytes(), bytes) << told;
    }
}

TEST(BitmapTest, WidensOneBitPixelsToIndices) {
    // 10 pixels a row: two bytes of bits, padded to four.
    Bytes pixels = {0b10000000, 0b01000000, 0, 0,   // bottom row (y = 1): x = 0 and x = 9
                    0b01010101, 0b11000000, 0, 0};  // top row (y = 0)
    Bytes file = Header(10, 2, 1, 0, 54 + 8) + Bytes(8, 0xEE) + pixels;  // an 8-byte palette before the pixels
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBytes(file.data(), file.size()));
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 1);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 1);
    std::string top, bottom;
    for (int32_t x = 0; x < 10; ++x) {
        top += char('0' + bitmap.GetIndex(x, 0));
        bottom += char('0' + bitmap.GetIndex(x, 1));
    }
    EXPECT_EQ(top, "0101010111");
    EXPECT_EQ(bottom, "1000000001");
}

TEST(BitmapTest, Keeps16BitPixelsAsStoredAndHonoursThePixelOffset) {
    Bytes file = Header(1, 2, 16, 0, 60, 7) + Bytes(6, 0xAA) + Bytes{0x34, 0x12, 0, 0, 0x78, 0x56, 0, 0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBytes(file.data(), file.size()));
    EXPECT_EQ(bitmap.GetColorCount(), 7);
    EXPECT_EQ(ReadLittleU16(bitmap.GetPixel(0, 0)), 0x5678);
    EXPECT_EQ(ReadLittleU16(bitmap.GetPixel(0, 1)), 0x1234);
    // 24-bit pixels also start at the stated offset, not behind the 54 bytes.
    Bytes colour = Header(1, 1, 24, 0, 58) + Bytes{9, 9, 9, 9} + Bytes{1, 2, 3, 0};
    ASSERT_TRUE(bitmap.LoadBytes(colour.data(), colour.size()));
    EXPECT_EQ(bitmap.GetRgb(0, 0), 0x030201u);
}

TEST(BitmapTest, ReadsTopDownFilesTheRightWayUp) {
    Bytes file = Header(1, -2, 8) + Bytes{5, 0, 0, 0, 6, 0, 0, 0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBytes(file.data(), file.size()));
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetIndex(0, 0), 5);
    EXPECT_EQ(bitmap.GetIndex(0, 1), 6);
}

TEST(BitmapTest, DecodesRunLengthCodes) {
    // 6 x 3; the first row read is the bottom one (y = 2).
    Bytes codes = {3, 7,              // three 7s at x 0..2 of y = 2
                   0, 3, 1, 2, 3, 0,  // three literal bytes and a pad byte: x 3..5
                   0, 0,              // end of row
                   0, 2, 2, 0,        // delta: two columns right (y = 1, x = 2)
                   2, 9,              // two 9s at x 2..3 of y = 1
                   0, 0,              // end of row
                   9, 4,              // nine 4s on y = 0: only six fit in the row
                   0, 1};             // end of picture
    Bytes file = Header(6, 3, 8, 1) + codes;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBytes(file.data(), file.size()));
    auto row = [&](int32_t y) {
        std::string text;
        for (int32_t x = 0; x < 6; ++x) text += char('0' + bitmap.GetIndex(x, y));
        return text;
    };
    EXPECT_EQ(row(2), "777123");
    EXPECT_EQ(row(1), "009900");  // the skipped pixels stay 0
    EXPECT_EQ(row(0), "444444");
}

TEST(BitmapTest, DeltaBeyondThePictureWritesNothing) {
    Bytes file = Header(2, 2, 8, 1) + Bytes{0, 2, 255, 255, 4, 1, 0, 1};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBytes(file.data(), file.size()));
    EXPECT_EQ(bitmap.GetPixels(), Bytes(8, 0));
}

// Every refusal leaves an empty picture; only the two kinds the map logs reach
// the report function, with their own line numbers.
TEST(BitmapTest, RefusesBrokenFiles) {
    struct SCase {
        const char* name;
        Bytes file;
        int32_t line;
        std::string text;
    };
    Bytes notBitmap = Header(1, 1, 24) + Bytes{0, 0, 0, 0};
    notBitmap[0] = 'P';
    Bytes rleTruncated = Header(4, 1, 8, 1) + Bytes{0, 3, 1, 2};
    Bytes rleNoEnd = Header(4, 1, 8, 1) + Bytes{4, 1};
    const SCase cases[] = {
        {"empty", {}, 0, "Bitmap file is too short."},
        {"not BM", notBitmap, 169, "Attempting to load an illegal bitmap-type with a corrupt header."},
        {"short header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40}, 0, "Bitmap information header is too short."},
        {"32 bits", Header(1, 1, 32) + Bytes{0, 0, 0, 0}, 115, "We do not support bitdepth at 32"},
        {"4 bits", Header(1, 1, 4) + Bytes{0, 0, 0, 0}, 115, "We do not support bitdepth at 4"},
        {"compression 2", Header(1, 1, 8, 2) + Bytes{0, 0, 0, 0}, 0, "Bitmap compression 2 is not supported."},
        {"rle at 24 bits", Header(1, 1, 24, 1) + Bytes{0, 0, 0, 0}, 0, "Run-length coding needs an 8-bit bitmap."},
        {"zero width", Header(0, 1, 8), 0, "Bitmap size is invalid."},
        {"zero height", Header(1, 0, 8), 0, "Bitmap size is invalid."},
        {"top-down rle", Header(1, -1, 8, 1) + Bytes{0, 1}, 0, "Bitmap size is invalid."},
        {"huge", Header(1 << 20, 1 << 20, 8), 0, "Bitmap is too large."},
        {"offset past the end", Header(1, 1, 8, 0, 4000) + Bytes{0, 0, 0, 0}, 0, "Bitmap pixel offset lies outside the file."},
        {"offset inside the header", Header(1, 1, 8, 0, 10) + Bytes{0, 0, 0, 0}, 0, "Bitmap pixel offset lies outside the file."},
        {"pixels cut short", Header(3, 2, 24) + Bytes(23, 0), 0, "Bitmap pixel data is truncated."},
        {"negative width", Header(-4, 2, 8) + Bytes(8, 0), 0, "Bitmap size is invalid."},
        {"rle literal cut short", rleTruncated, 0, "Bitmap run-length data is truncated."},
        {"rle without end", rleNoEnd, 0, "Bitmap run-length data is truncated."},
        // Found by fuzzing: a few bytes claiming a picture of 155 million pixels.
        {"rle too short for its size", Header(6305, 24704, 8, 1) + Bytes{0, 1}, 0,
         "Bitmap run-length data is too short for its size."},
    };
    for (const SCase& c : cases) {
        SReportLog log;
        CBitmap bitmap(4, 4, 8);  // a loaded picture is replaced by the empty one
        EXPECT_FALSE(bitmap.LoadBytes(c.file.data(), c.file.size(), log.Report())) << c.name;
        EXPECT_TRUE(bitmap.IsEmpty()) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 0) << c.name;
        EXPECT_EQ(bitmap.GetHeight(), 0) << c.name;
        EXPECT_EQ(bitmap.GetLastMessage(), c.text) << c.name;
        if (c.line != 0) {
            ASSERT_EQ(log.lines.size(), 1u) << c.name;
            EXPECT_EQ(log.lines[0].first, c.line) << c.name;
            EXPECT_EQ(log.lines[0].second, c.text) << c.name;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
}

TEST(BitmapTest, MissingFileIsRefused) {
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFile("/nonexistent-folder/none.bmp"));
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(BitmapTest, MadePicturesStartCleared) {
    CBitmap bitmap(3, 3, 32);
    EXPECT_EQ(bitmap.GetStride(), 12);
    EXPECT_EQ(bitmap.GetPixels(), Bytes(36, 0));
    CBitmap illegal(3, 3, 12);
    EXPECT_TRUE(illegal.IsEmpty());
    EXPECT_EQ(illegal.GetLastMessage(), "Illegal bitdepth");
}

TEST(BitmapTest, EmptyEmptiesThePicture) {
    CBitmap bitmap(4, 2, 24);
    bitmap.SetRgb(1, 1, 0x123456);
    bitmap.Empty();
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 0);
    EXPECT_FALSE(bitmap.Contains(0, 0));
    EXPECT_EQ(bitmap.GetIndex(1, 1), 0);
    EXPECT_EQ(bitmap.GetRgb(1, 1), 0u);
}

TEST(BitmapTest, ClearZeroesThePixelsAndKeepsTheSize) {
    CBitmap bitmap(3, 2, 24);
    bitmap.SetRgb(2, 1, 0xFFFFFF);
    bitmap.SetRgb(0, 0, 0x010203);
    bitmap.Clear();
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetPixels(), Bytes(24, 0));
}

// A 3 x 2 picture of 24 bits read into a caller's buffer with rows 16 bytes
// apart: rows top first, the bytes behind each row's 9 untouched.
TEST(BitmapTest, ReadPixelsFillsACallersBufferAtItsStride) {
    CBitmap made(3, 2, 24);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) made.SetRgb(x, y, uint32_t(0x102030 + y * 0x40 + x));
    Bytes file = made.SaveToBytes();

    CBitmap reader(1, 1, 8);
    Bytes buffer(32, 0xEE);
    ASSERT_TRUE(reader.ReadPixels(file.data(), file.size(), buffer.data(), buffer.size(), 16));
    Bytes expected = {0x30, 0x20, 0x10, 0x31, 0x20, 0x10, 0x32, 0x20, 0x10, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                      0x70, 0x20, 0x10, 0x71, 0x20, 0x10, 0x72, 0x20, 0x10, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buffer, expected);
    // The reading picture is left as it was.
    EXPECT_EQ(reader.GetWidth(), 1);
    EXPECT_EQ(reader.GetBitsPerPixel(), 8);

    // Run-length files go through the same decoder; skipped pixels stay.
    Bytes rle = Header(4, 2, 8, 1) + Bytes{4, 5, 0, 0, 0, 2, 1, 0, 2, 6, 0, 1};
    Bytes indices(16, 0xEE);
    ASSERT_TRUE(reader.ReadPixels(rle.data(), rle.size(), indices.data(), indices.size(), 8));
    EXPECT_EQ(indices, (Bytes{0xEE, 6, 6, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 5, 5, 5, 5, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(BitmapTest, ReadPixelsRefusesAStrideOrBufferTheRowsDoNotFit) {
    CBitmap made(3, 2, 24);
    Bytes file = made.SaveToBytes();
    struct SCase {
        const char* name;
        int64_t stride;
        size_t size;
    };
    const SCase cases[] = {
        {"stride below the row", 8, 64},
        {"negative stride", -1, 64},
        {"buffer one byte short", 16, 24},
        {"buffer below one row", 9, 8},
    };
    for (const SCase& c : cases) {
        SReportLog log;
        CBitmap reader;
        Bytes buffer(c.size, 0xEE);
        EXPECT_FALSE(reader.ReadPixels(file.data(), file.size(), buffer.data(), buffer.size(), c.stride, log.Report()))
            << c.name;
        EXPECT_EQ(buffer, Bytes(c.size, 0xEE)) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_EQ(log.lines[0].first, CBitmap::kReadPixelsMessageLine) << c.name;
        EXPECT_EQ(log.lines[0].second, reader.GetLastMessage()) << c.name;
    }
    SReportLog log;
    CBitmap reader;
    Bytes buffer(64, 0);
    EXPECT_FALSE(reader.ReadPixels(file.data(), file.size(), buffer.data(), buffer.size(), 8, log.Report()));
    EXPECT_EQ(reader.GetLastMessage(), "Bitmap row stride 8 is below the 9 bytes of a row.");
    // A 32-bit file is refused with the depth line, as Load refuses it.
    Bytes deep = Header(1, 1, 32) + Bytes{0, 0, 0, 0};
    SReportLog depth;
    EXPECT_FALSE(reader.ReadPixels(deep.data(), deep.size(), buffer.data(), buffer.size(), 4, depth.Report()));
    ASSERT_EQ(depth.lines.size(), 1u);
    EXPECT_EQ(depth.lines[0].first, CBitmap::kDepthMessageLine);
}

TEST(BitmapTest, ReloadReplacesThePicture) {
    CBitmap first(2, 1, 8);
    first.SetIndex(1, 0, 7);
    Bytes bytes = first.SaveToBytes();
    CBlob blob;
    blob.Append(bytes.data(), bytes.size());
    CMemoryFile file(blob, false);
    CBitmap bitmap(5, 5, 24);
    ASSERT_TRUE(bitmap.Reload(file));
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 8);
    EXPECT_EQ(bitmap.GetIndex(1, 0), 7);
    // A broken file leaves the empty picture.
    Bytes broken = {'B', 'M'};
    CBlob brokenBlob;
    brokenBlob.Append(broken.data(), broken.size());
    CMemoryFile brokenFile(brokenBlob, false);
    EXPECT_FALSE(bitmap.Reload(brokenFile));
    EXPECT_TRUE(bitmap.IsEmpty());
}
