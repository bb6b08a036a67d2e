/*
 * Loads, decodes and writes BMP pictures. In memory the top row comes first and rows are padded to
 * 4 bytes, while files usually store the bottom row first, so loading and saving both flip the
 * order. Every load collects the whole file in a buffer, has CheckHeader judge it, and only then
 * lets Decode fill either the bitmap's own pixels or a caller's buffer. Decode repeats none of the
 * header checks and must not run without them. A failed load leaves the bitmap empty with the
 * reason in m_message, whereas a failed ReadPixels changes only the message.
 */
#include "core/Bitmap.h"

#include <algorithm>
#include <cstdint>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/LargePages.h"
#include "core/LittleEndian.h"

namespace {

constexpr uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr int32_t kHeaderBytes = CBitmap::kFileHeaderSize + CBitmap::kInfoHeaderSize;

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, plus 3 is 18, and clearing
// the low two bits gives 16. The 64-bit width keeps the product from overflowing for widths that
// have not been checked yet.
int64_t MemoryStride(int64_t width, int32_t bytesPerPixel) { return (width * bytesPerPixel + 3) & ~int64_t(3); }

// Bytes of one row in the file: padded to a multiple of 4; 1-bit rows hold 8
// pixels a byte.
int64_t FileStride(int64_t width, int32_t bits) {
    // Whole 32-bit groups are counted: 33 pixels give (33 + 31) / 32 = 2 groups, so 8 bytes.
    if (bits == 1) return ((width + 31) / 32) * 4;
    return MemoryStride(width, bits / 8);
}

}  // namespace

// The geometry is stored and the pixels are made only after depth and size have both passed, so a
// refused bitmap allocates nothing. An accepted one starts with all bytes zero.
CBitmap::CBitmap(int32_t width, int32_t height, int32_t bits) {
    int32_t bytes = 0;
    switch (bits) {
        case 8: bytes = 1; m_colorCount = 256; break;
        case 16: bytes = 2; m_colorCount = 65536; break;
        case 24: bytes = 3; m_colorCount = 16777216; break;
        case 32: bytes = 4; m_colorCount = 0; break;
        default: m_message = "Illegal bitdepth"; return;
    }
    // One factor is widened first, so the product is compared with the limit before it could wrap
    // in 32 bits.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels) return;
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_bytesPerPixel = bytes;
    m_stride = static_cast<int32_t>(MemoryStride(width, bytes));
    m_pixels.assign(size_t(m_stride) * height, 0);
}

// Drops the picture and asks the vector to give its memory back, since clear alone would keep the
// capacity. The last message survives.
void CBitmap::Reset() {
    m_width = m_height = m_bits = m_bytesPerPixel = m_stride = m_colorCount = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

void CBitmap::Empty() { Reset(); }

// Zeroes the pixels but keeps size and depth, unlike Empty, which drops the picture altogether.
void CBitmap::Clear() { std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0)); }

// Common end of a failed load: the old picture is dropped, the message stored, and the callback
// run only if one is set and the line is not 0. It returns false so that callers can return its
// result directly.
bool CBitmap::Refuse(const CReport& report, int32_t line, const std::string& text) {
    Reset();
    m_message = text;
    if (report && line != 0) report(line, text);
    return false;
}

bool CBitmap::LoadFile(const std::string& path, const CReport& report) {
    try {
        CDiscFile file(path, CFile::KIND_BINARY, false);
        return Load(file, report);
    } catch (const CException&) {
        return Refuse(report, 0, "Cannot open bitmap file " + path);
    }
}

// Appends the file to whatever the vector already holds and trims it to the bytes really read.
// With a hint of 1000 the buffer gets 1001 bytes: the first read may return 1000, and the next,
// offered the one spare byte, returns 0 and ends the loop. If that byte is filled too, the buffer
// grows to max(1001 + 65536, 2002) = 66537 bytes.
bool CBitmap::ReadFileBytes(CFile& file, std::vector<uint8_t>& bytes) {
    constexpr size_t kBlock = 65536;
    try {
        // Read straight into the buffer, made to the file's size at once: a
        // map's picture is tens of megabytes, and growing the buffer a block
        // at a time copied it over and over. The size is only a hint; the
        // file is read to its end either way.
        const int32_t hint = file.GetSize();
        size_t used = bytes.size();
        bytes.resize(used + (hint > 0 ? static_cast<size_t>(hint) : 0) + 1);
        for (;;) {
            // The byte past the hinted size finds the end; a longer file
            // grows the buffer.
            if (used == bytes.size()) bytes.resize(std::max(used + kBlock, bytes.size() * 2));
            // ReadBlock takes a 32-bit count, so larger room is read in several rounds.
            const size_t room = std::min<size_t>(bytes.size() - used, INT32_MAX);
            const int32_t count = file.ReadBlock(bytes.data() + used, static_cast<int32_t>(room));
            if (count <= 0) break;
            used += static_cast<size_t>(count);
        }
        bytes.resize(used);
    } catch (const CException&) {
        return false;
    }
    return true;
}

bool CBitmap::Load(CFile& file, const CReport& report) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return Refuse(report, 0, "Cannot read bitmap file " + file.GetName());
    return LoadBytes(bytes.data(), bytes.size(), report);
}

// Emptying first means the old pixels are dropped before the new file is read, rather than held
// beside its bytes until LoadBytes resets them.
bool CBitmap::Reload(CFile& file, const CReport& report) {
    Empty();
    return Load(file, report);
}

namespace {

// A refusal: the message, and the source line it is reported under (0: kept
// as the last message only).
struct SRefusal {
    int32_t line = 0;
    std::string text;
};

// Fills the header only when every check has passed; on failure it stays untouched and the refusal
// holds the reason. The checks build on each other: the size tests come before the field reads,
// and the offset test before the subtractions that use it.
bool CheckHeader(const uint8_t* data, size_t size, CBitmap::SHeader& header, SRefusal& refusal) {
    auto refuse = [&](int32_t line, std::string text) {
        refusal = {line, std::move(text)};
        return false;
    };
    if (data == nullptr || size < size_t(CBitmap::kFileHeaderSize)) return refuse(0, "Bitmap file is too short.");
    if (ReadLittleU16(data) != kBitmapType)
        return refuse(CBitmap::kHeaderMessageLine, "Attempting to load an illegal bitmap-type with a corrupt header.");
    if (size < size_t(kHeaderBytes)) return refuse(0, "Bitmap information header is too short.");

    uint32_t pixelOffset = ReadLittleU32(data + 10);
    int32_t width = ReadLittleI32(data + 18);
    int32_t height = ReadLittleI32(data + 22);
    int32_t bits = ReadLittleU16(data + 28);
    uint32_t compression = ReadLittleU32(data + 30);

    if (bits != 1 && bits != 8 && bits != 16 && bits != 24)
        return refuse(CBitmap::kDepthMessageLine, "We do not support bitdepth at " + std::to_string(bits));
    if (compression > 1) return refuse(0, "Bitmap compression " + std::to_string(compression) + " is not supported.");
    if (compression == 1 && bits != 8) return refuse(0, "Run-length coding needs an 8-bit bitmap.");
    // A negative height stores the rows top-down (uncoded pictures only).
    bool topDown = height < 0;
    // Widened before the negation, because the smallest 32-bit height has no positive counterpart
    // in 32 bits.
    int64_t rows = topDown ? -int64_t(height) : height;
    if (width <= 0 || rows == 0 || (topDown && compression != 0)) return refuse(0, "Bitmap size is invalid.");
    if (int64_t(width) * rows > CBitmap::kMaxPixels) return refuse(0, "Bitmap is too large.");
    // With the offset no larger than the size, the unsigned difference size - pixelOffset used
    // below cannot wrap.
    if (pixelOffset < uint32_t(kHeaderBytes) || pixelOffset > size)
        return refuse(0, "Bitmap pixel offset lies outside the file.");

    int64_t fileStride = FileStride(width, bits);
    // The last row must be present with its padding too, so Decode can address each row without
    // further bounds tests.
    if (compression == 0 && int64_t(size - pixelOffset) < fileStride * rows)
        return refuse(0, "Bitmap pixel data is truncated.");
    // Run-length data of a real picture takes at least a byte or two per run
    // of 255 pixels; a few bytes claiming a huge picture are refused before
    // its buffer is made.
    if (compression == 1 && int64_t(width) * rows > std::max<int64_t>(65536, int64_t(size - pixelOffset) * CBitmap::kRleRatio))
        return refuse(0, "Bitmap run-length data is too short for its size.");

    header.width = width;
    header.height = static_cast<int32_t>(rows);
    header.bits = bits;
    // A 1-bit picture is widened to one byte per pixel in memory, while bits keeps the file's
    // depth of 1.
    header.bytesPerPixel = bits == 1 ? 1 : bits / 8;
    header.topDown = topDown;
    header.runLength = compression == 1;
    header.pixelOffset = pixelOffset;
    header.colorsUsed = ReadLittleU32(data + 46);
    return true;
}

}  // namespace

// Decodes no pixels, yet needs the whole file's bytes, since the check also compares the pixel
// data's length with the size claimed. The message pointer may be null.
bool CBitmap::ReadHeader(const uint8_t* data, size_t size, SHeader& header, const CReport& report,
                         std::string* message) {
    SRefusal refusal;
    if (CheckHeader(data, size, header, refusal)) return true;
    if (message) *message = refusal.text;
    if (report && refusal.line != 0) report(refusal.line, refusal.text);
    return false;
}

// The old picture is lost on failure as well as on success, as Refuse resets it too. The message
// is cleared first, so after a successful load it is empty.
bool CBitmap::LoadBytes(const uint8_t* data, size_t size, const CReport& report) {
    m_message.clear();
    SHeader header;
    SRefusal refusal;
    if (!CheckHeader(data, size, header, refusal)) return Refuse(report, refusal.line, refusal.text);

    Reset();
    m_width = header.width;
    m_height = header.height;
    m_bits = header.bits;
    m_bytesPerPixel = header.bytesPerPixel;
    m_stride = static_cast<int32_t>(MemoryStride(header.width, header.bytesPerPixel));
    m_colorCount = static_cast<int32_t>(header.colorsUsed);
    ReserveAdvised(m_pixels, size_t(m_stride) * m_height);
    m_pixels.resize(size_t(m_stride) * m_height);
    std::string message;
    // Decoding can still fail after a good header, when run-length data ends early; Refuse then
    // throws away the rows already filled.
    if (!Decode(data, size, header, m_pixels.data(), m_stride, message)) return Refuse(report, 0, message);
    return true;
}

// A failed read sets only the message and calls no report; the bytes otherwise go to the overload
// below.
bool CBitmap::ReadPixels(CFile& file, uint8_t* destination, size_t destinationSize, int64_t destinationStride,
                         const CReport& report) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) {
        m_message = "Cannot read bitmap file " + file.GetName();
        return false;
    }
    return ReadPixels(bytes.data(), bytes.size(), destination, destinationSize, destinationStride, report);
}

// Decodes into the caller's buffer and leaves this bitmap's own picture alone. Stride and size are
// checked before anything is written, but run-length data that breaks off later leaves the buffer
// partly filled.
bool CBitmap::ReadPixels(const uint8_t* data, size_t size, uint8_t* destination, size_t destinationSize,
                         int64_t destinationStride, const CReport& report) {
    m_message.clear();
    SHeader header;
    SRefusal refusal;
    if (!CheckHeader(data, size, header, refusal)) {
        m_message = refusal.text;
        if (report && refusal.line != 0) report(refusal.line, refusal.text);
        return false;
    }
    // Rows must not overlap, and the last row must end inside the buffer.
    const int64_t rowBytes = header.RowBytes();
    std::string problem;
    if (destination == nullptr) {
        problem = "Bitmap pixels have no buffer to go to.";
    } else if (destinationStride < rowBytes) {
        problem = "Bitmap row stride " + std::to_string(destinationStride) + " is below the " +
                  std::to_string(rowBytes) + " bytes of a row.";
    } else if (rowBytes > int64_t(destinationSize) ||
               int64_t(header.height - 1) > (int64_t(destinationSize) - rowBytes) / destinationStride) {
        problem = "Bitmap pixels do not fit the buffer of " + std::to_string(destinationSize) + " bytes.";
    }
    if (!problem.empty()) {
        m_message = problem;
        if (report) report(kReadPixelsMessageLine, problem);
        return false;
    }
    if (!Decode(data, size, header, destination, destinationStride, m_message)) return false;
    return true;
}

bool CBitmap::Decode(const uint8_t* data, size_t size, const SHeader& header, uint8_t* destination, int64_t stride,
                     std::string& message) {
    if (header.runLength) return DecodeRle(data, size, header, destination, stride, message);
    const int64_t fileStride = FileStride(header.width, header.bits);
    const int64_t rows = header.height;
    for (int64_t fileRow = 0; fileRow < rows; ++fileRow) {
        const uint8_t* source = data + header.pixelOffset + fileRow * fileStride;
        // Bottom-up files put their first row last in memory: of 100 rows, file row 0 goes to row
        // 99.
        int64_t row = header.topDown ? fileRow : rows - 1 - fileRow;
        uint8_t* target = destination + row * stride;
        if (header.bits == 1) {
            // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 10 >> 3 = 1,
            // shifted right by 7 - 2 = 5.
            for (int32_t x = 0; x < header.width; ++x) target[x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            std::copy(source, source + header.RowBytes(), target);
        }
    }
    return true;
}

// Works through byte pairs: a count above 0 repeats the second byte, and a count of 0 makes it a
// command. Success needs the end command 1; data that stops without it counts as truncated even if
// all pixels were set.
bool CBitmap::DecodeRle(const uint8_t* data, size_t size, const SHeader& header, uint8_t* destination,
                        int64_t stride, std::string& message) {
    // Position: column x of row `row` counted from the bottom of the picture.
    int64_t x = 0;
    int64_t row = 0;
    // Pixels outside the picture are dropped, but x still advances, so overlong runs write nothing
    // past the row and do not spill into the next one.
    auto put = [&](uint8_t value) {
        if (x >= 0 && x < header.width && row < header.height) destination[(header.height - 1 - row) * stride + x] = value;
        ++x;
    };
    auto truncated = [&] {
        message = "Bitmap run-length data is truncated.";
        return false;
    };
    size_t at = header.pixelOffset;
    while (at + 1 < size) {
        uint8_t count = data[at++];
        uint8_t code = data[at++];
        if (count > 0) {
            for (int32_t i = 0; i < count; ++i) put(code);
            continue;
        }
        switch (code) {
            case 0:
                ++row;
                x = 0;
                break;
            case 1:
                return true;
            // Moves the position right and up by the next two bytes; the pixels jumped over are
            // not written.
            case 2:
                if (at + 2 > size) return truncated();
                x += data[at];
                row += data[at + 1];
                at += 2;
                break;
            default: {
                // Literal runs are padded to an even length: code 5 copies 5 bytes and moves on by
                // 6. Only the 5 must be present, and the position is capped at the end of the data
                // if the padding is missing.
                size_t length = code + (code & 1);
                if (at + code > size) return truncated();
                for (size_t i = 0; i < code; ++i) put(data[at + i]);
                at = std::min(size, at + length);
                break;
            }
        }
    }
    return truncated();
}

// Bytes lie in the order blue, green, red and come back as 0xRRGGBB. Positions outside the picture
// and depths below 24 bits give 0, which looks the same as black.
uint32_t CBitmap::GetRgb(int32_t x, int32_t y) const {
    if (!Contains(x, y) || m_bytesPerPixel < 3) return 0;
    const uint8_t* p = GetPixel(x, y);
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// The reverse of GetRgb: 0xFF8000 is stored as 00, 80, FF. In a 32-bit picture the fourth byte
// keeps its value.
void CBitmap::SetRgb(int32_t x, int32_t y, uint32_t rgb) {
    if (!Contains(x, y) || m_bytesPerPixel < 3) return;
    uint8_t* p = GetPixel(x, y);
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
}

// Builds the complete file in memory. The order and widths of the appended fields are the format:
// they put the width at byte 18 and the depth at byte 28, where CheckHeader reads them, and add up
// to 14 + 40 header bytes.
std::vector<uint8_t> CBitmap::SaveToBytes() const {
    // Widened 1-bit pictures are written as 8-bit indices.
    int32_t bits = m_bits == 1 ? 8 : m_bits;
    int64_t fileStride = FileStride(m_width, bits);
    std::vector<uint8_t> out;
    out.reserve(size_t(kHeaderBytes + fileStride * m_height));
    AppendLittleU16(out, kBitmapType);
    AppendLittleU32(out, static_cast<uint32_t>(kHeaderBytes + fileStride * m_height));
    AppendLittleU16(out, 0);
    AppendLittleU16(out, 0);
    AppendLittleU32(out, kHeaderBytes);
    AppendLittleU32(out, kInfoHeaderSize);
    AppendLittleU32(out, static_cast<uint32_t>(m_width));
    AppendLittleU32(out, static_cast<uint32_t>(m_height));
    AppendLittleU16(out, 1);
    AppendLittleU16(out, static_cast<uint16_t>(bits));
    AppendLittleU32(out, 0);
    AppendLittleU32(out, 0);
    AppendLittleU32(out, 2834);
    AppendLittleU32(out, 2834);
    AppendLittleU32(out, 0);
    AppendLittleU32(out, 0);
    int64_t rowBytes = int64_t(m_width) * m_bytesPerPixel;
    // The height is written as a positive number, which means bottom-up, so rows go out from the
    // last to the first. An empty bitmap has no rows and yields headers only.
    for (int32_t row = m_height - 1; row >= 0; --row) {
        const uint8_t* source = m_pixels.data() + size_t(row) * m_stride;
        out.insert(out.end(), source, source + rowBytes);
        out.insert(out.end(), size_t(fileStride - rowBytes), 0);
    }
    return out;
}

void CBitmap::Save(CFile& file) const {
    std::vector<uint8_t> bytes = SaveToBytes();
    file.WriteData(bytes.data(), static_cast<int32_t>(bytes.size()));
}
