#include "core/Bitmap.h"

#include <algorithm>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/LittleEndian.h"

namespace {

constexpr uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr int32_t kHeaderBytes = CBitmap::kFileHeaderSize + CBitmap::kInfoHeaderSize;

int64_t MemoryStride(int64_t width, int32_t bytesPerPixel) { return (width * bytesPerPixel + 3) & ~int64_t(3); }

// Bytes of one row in the file: padded to a multiple of 4; 1-bit rows hold 8
// pixels a byte.
int64_t FileStride(int64_t width, int32_t bits) {
    if (bits == 1) return ((width + 31) / 32) * 4;
    return MemoryStride(width, bits / 8);
}

}  // namespace

CBitmap::CBitmap(int32_t width, int32_t height, int32_t bits) {
    int32_t bytes = 0;
    switch (bits) {
        case 8: bytes = 1; m_colorCount = 256; break;
        case 16: bytes = 2; m_colorCount = 65536; break;
        case 24: bytes = 3; m_colorCount = 16777216; break;
        case 32: bytes = 4; m_colorCount = 0; break;
        default: m_message = "Illegal bitdepth"; return;
    }
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels) return;
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_bytesPerPixel = bytes;
    m_stride = static_cast<int32_t>(MemoryStride(width, bytes));
    m_pixels.assign(size_t(m_stride) * height, 0);
}

void CBitmap::Reset() {
    m_width = m_height = m_bits = m_bytesPerPixel = m_stride = m_colorCount = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

void CBitmap::Clear() { Reset(); }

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

bool CBitmap::Load(CFile& file, const CReport& report) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> block(65536);
    try {
        for (;;) {
            int32_t count = file.ReadBlock(block.data(), static_cast<int32_t>(block.size()));
            if (count <= 0) break;
            bytes.insert(bytes.end(), block.begin(), block.begin() + count);
        }
    } catch (const CException&) {
        return Refuse(report, 0, "Cannot read bitmap file " + file.GetName());
    }
    return LoadBytes(bytes.data(), bytes.size(), report);
}

bool CBitmap::LoadBytes(const uint8_t* data, size_t size, const CReport& report) {
    m_message.clear();
    if (data == nullptr || size < size_t(kFileHeaderSize)) return Refuse(report, 0, "Bitmap file is too short.");
    if (ReadLittleU16(data) != kBitmapType)
        return Refuse(report, kHeaderMessageLine, "Attempting to load an illegal bitmap-type with a corrupt header.");
    if (size < size_t(kHeaderBytes)) return Refuse(report, 0, "Bitmap information header is too short.");

    uint32_t pixelOffset = ReadLittleU32(data + 10);
    int32_t width = ReadLittleI32(data + 18);
    int32_t height = ReadLittleI32(data + 22);
    int32_t bits = ReadLittleU16(data + 28);
    uint32_t compression = ReadLittleU32(data + 30);
    uint32_t colorsUsed = ReadLittleU32(data + 46);

    if (bits != 1 && bits != 8 && bits != 16 && bits != 24)
        return Refuse(report, kDepthMessageLine, "We do not support bitdepth at " + std::to_string(bits));
    if (compression > 1) return Refuse(report, 0, "Bitmap compression " + std::to_string(compression) + " is not supported.");
    if (compression == 1 && bits != 8) return Refuse(report, 0, "Run-length coding needs an 8-bit bitmap.");
    // A negative height stores the rows top-down (uncoded pictures only).
    bool topDown = height < 0;
    int64_t rows = topDown ? -int64_t(height) : height;
    if (width <= 0 || rows == 0 || (topDown && compression != 0))
        return Refuse(report, 0, "Bitmap size is invalid.");
    if (int64_t(width) * rows > kMaxPixels) return Refuse(report, 0, "Bitmap is too large.");
    if (pixelOffset < uint32_t(kHeaderBytes) || pixelOffset > size)
        return Refuse(report, 0, "Bitmap pixel offset lies outside the file.");

    int32_t bytesPerPixel = bits == 1 ? 1 : bits / 8;
    int64_t fileStride = FileStride(width, bits);
    if (compression == 0 && int64_t(size - pixelOffset) < fileStride * rows)
        return Refuse(report, 0, "Bitmap pixel data is truncated.");
    // Run-length data of a real picture takes at least a byte or two per run
    // of 255 pixels; a few bytes claiming a huge picture are refused before
    // its buffer is made.
    if (compression == 1 && int64_t(width) * rows > std::max<int64_t>(65536, int64_t(size - pixelOffset) * kRleRatio))
        return Refuse(report, 0, "Bitmap run-length data is too short for its size.");

    Reset();
    m_width = width;
    m_height = static_cast<int32_t>(rows);
    m_bits = bits;
    m_bytesPerPixel = bytesPerPixel;
    m_stride = static_cast<int32_t>(MemoryStride(width, bytesPerPixel));
    m_colorCount = static_cast<int32_t>(colorsUsed);
    m_pixels.assign(size_t(m_stride) * m_height, 0);

    if (compression == 1) return DecodeRle(data, size, pixelOffset, report);

    for (int64_t fileRow = 0; fileRow < rows; ++fileRow) {
        const uint8_t* source = data + pixelOffset + fileRow * fileStride;
        int64_t row = topDown ? fileRow : rows - 1 - fileRow;
        uint8_t* target = m_pixels.data() + row * m_stride;
        if (bits == 1) {
            for (int32_t x = 0; x < width; ++x) target[x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            std::copy(source, source + int64_t(width) * bytesPerPixel, target);
        }
    }
    return true;
}

bool CBitmap::DecodeRle(const uint8_t* data, size_t size, size_t offset, const CReport& report) {
    // Position: column x of row `row` counted from the bottom of the picture.
    int64_t x = 0;
    int64_t row = 0;
    auto put = [&](uint8_t value) {
        if (x >= 0 && x < m_width && row < m_height) m_pixels[size_t(m_height - 1 - row) * m_stride + x] = value;
        ++x;
    };
    size_t at = offset;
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
            case 2:
                if (at + 2 > size) return Refuse(report, 0, "Bitmap run-length data is truncated.");
                x += data[at];
                row += data[at + 1];
                at += 2;
                break;
            default: {
                size_t length = code + (code & 1);
                if (at + code > size) return Refuse(report, 0, "Bitmap run-length data is truncated.");
                for (size_t i = 0; i < code; ++i) put(data[at + i]);
                at = std::min(size, at + length);
                break;
            }
        }
    }
    return Refuse(report, 0, "Bitmap run-length data is truncated.");
}

uint32_t CBitmap::GetRgb(int32_t x, int32_t y) const {
    if (!Contains(x, y) || m_bytesPerPixel < 3) return 0;
    const uint8_t* p = GetPixel(x, y);
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void CBitmap::SetRgb(int32_t x, int32_t y, uint32_t rgb) {
    if (!Contains(x, y) || m_bytesPerPixel < 3) return;
    uint8_t* p = GetPixel(x, y);
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
}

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
