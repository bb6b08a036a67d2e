#pragma once
// Windows bitmap pictures in memory: the map reads its province (24-bit),
// terrain, height and river (8-bit index) pictures with it and the world
// generator writes them. Pixels are kept as stored in the file, top row
// first, with a row stride padded to 4 bytes: 24-bit pixels as blue, green,
// red; 8-bit pixels as the palette index (the palette itself is not kept);
// 1-bit pixels are widened to one index byte (0 or 1) each; 16-bit pixels keep
// their two bytes.
//
// Loading never trusts the file: every size and offset is checked against the
// bytes actually there before use, and a refused file leaves an empty 0 x 0
// picture. Core code cannot log, so problems are handed to an optional report
// function as (source line, text) and kept as the last message; the caller
// logs them on the system debug channel under the source name "bitmap":
//
//   bitmap.LoadFile(path, [](int32_t line, const std::string& text) {
//       LogLine(LOG_SYSTEM_DEBUG, "bitmap", line) << text;
//   });
//
// Texts: "We do not support bitdepth at " + depth (line 115) for a depth other
// than 1, 8, 16 or 24, and "Attempting to load an illegal bitmap-type with a
// corrupt header." (line 169) for a file without the "BM" type. Other refusals
// (a short or inconsistent file, an unknown compression) report under line 0.
//
// ReadPixels decodes a file into a buffer the caller owns, at the caller's
// row stride (textures read a picture into a larger, padded buffer); the
// picture itself is left as it was.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFile;

class CBitmap {
public:
    using CReport = std::function<void(int32_t line, const std::string& text)>;

    static constexpr int32_t kDepthMessageLine = 115;
    static constexpr int32_t kHeaderMessageLine = 169;
    // ReadPixels refused a stride or buffer the rows do not fit.
    static constexpr int32_t kReadPixelsMessageLine = 180;
    static constexpr int32_t kFileHeaderSize = 14;
    static constexpr int32_t kInfoHeaderSize = 40;
    // Refuse pictures larger than this many pixels (a corrupt header must not
    // ask for gigabytes).
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;
    // A run-length picture may hold at most this many pixels per data byte
    // (beyond 65,536 pixels).
    static constexpr int64_t kRleRatio = 256;

    // What a file's headers say, checked against the file's bytes.
    struct SHeader {
        int32_t width = 0;
        int32_t height = 0;  // rows; always positive
        int32_t bits = 0;    // 1, 8, 16 or 24
        int32_t bytesPerPixel = 0;  // in memory: 1 also for 1-bit pictures
        bool topDown = false;
        bool runLength = false;
        uint32_t pixelOffset = 0;
        uint32_t colorsUsed = 0;
        // Bytes of one row in memory before padding: width x bytes per pixel.
        int64_t RowBytes() const { return int64_t(width) * bytesPerPixel; }
    };

    CBitmap() = default;
    // A new picture of 8, 16, 24 or 32 bits, every byte 0. Any other depth
    // leaves an empty picture.
    CBitmap(int32_t width, int32_t height, int32_t bits);

    // Reads a whole bitmap file. False (and an empty picture) when refused.
    bool LoadBytes(const uint8_t* data, size_t size, const CReport& report = {});
    bool Load(CFile& file, const CReport& report = {});
    // Opens path as a binary disc file; a missing file answers false with a
    // message.
    bool LoadFile(const std::string& path, const CReport& report = {});
    // Empties the picture and loads the file again.
    bool Reload(CFile& file, const CReport& report = {});

    // Reads and checks a file's headers; false (with a message, as Load
    // reports it) when the file would be refused.
    static bool ReadHeader(const uint8_t* data, size_t size, SHeader& header, const CReport& report = {},
                           std::string* message = nullptr);
    // Decodes a whole file's pixels into destination, top row first, each row
    // destinationStride bytes after the one before; bytes beyond a row's
    // pixels (and pixels a run-length file skips) are not touched. A stride
    // below the row's bytes, or a buffer too small for the rows, is refused.
    // The picture is unchanged; false and a message when refused.
    bool ReadPixels(const uint8_t* data, size_t size, uint8_t* destination, size_t destinationSize,
                    int64_t destinationStride, const CReport& report = {});
    bool ReadPixels(CFile& file, uint8_t* destination, size_t destinationSize, int64_t destinationStride,
                    const CReport& report = {});

    // The file bytes: 54 header bytes (pixel offset 54, no colour table),
    // rows bottom-up, each padded with zero bytes to a multiple of 4.
    std::vector<uint8_t> SaveToBytes() const;
    void Save(CFile& file) const;

    bool IsEmpty() const { return m_pixels.empty(); }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBitsPerPixel() const { return m_bits; }
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    int32_t GetStride() const { return m_stride; }
    // The colours-used field of a read file; for a made picture 256, 65536,
    // 16777216 or 0 by depth.
    int32_t GetColorCount() const { return m_colorCount; }
    const std::string& GetLastMessage() const { return m_message; }

    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Address of pixel (x, y); the caller checks Contains.
    uint8_t* GetPixel(int32_t x, int32_t y) { return m_pixels.data() + size_t(y) * m_stride + size_t(x) * m_bytesPerPixel; }
    const uint8_t* GetPixel(int32_t x, int32_t y) const {
        return m_pixels.data() + size_t(y) * m_stride + size_t(x) * m_bytesPerPixel;
    }
    // The first byte of pixel (x, y): the index of an 8-bit picture; 0 outside.
    uint8_t GetIndex(int32_t x, int32_t y) const { return Contains(x, y) ? *GetPixel(x, y) : 0; }
    void SetIndex(int32_t x, int32_t y, uint8_t value) {
        if (Contains(x, y)) *GetPixel(x, y) = value;
    }
    // A 24-bit pixel as red * 65536 + green * 256 + blue; 0 outside.
    uint32_t GetRgb(int32_t x, int32_t y) const;
    void SetRgb(int32_t x, int32_t y, uint32_t rgb);

    const std::vector<uint8_t>& GetPixels() const { return m_pixels; }
    std::vector<uint8_t>& GetPixels() { return m_pixels; }
    // Empties the picture (0 x 0, no pixels): a picture refused by its user
    // must answer like a missing one, not like one of index 0 everywhere.
    void Empty();
    // Sets every pixel byte to 0; the size stays.
    void Clear();

private:
    void Reset();
    bool Refuse(const CReport& report, int32_t line, const std::string& text);
    // Decodes the pixels of a checked file into destination; false when run-
    // length data ends early (message set).
    static bool Decode(const uint8_t* data, size_t size, const SHeader& header, uint8_t* destination, int64_t stride,
                       std::string& message);
    static bool DecodeRle(const uint8_t* data, size_t size, const SHeader& header, uint8_t* destination,
                          int64_t stride, std::string& message);
    static bool ReadFileBytes(CFile& file, std::vector<uint8_t>& bytes);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bits = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_stride = 0;
    int32_t m_colorCount = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_message;
};
