#pragma once
// Texture files made in memory for the tests: Targa (24 and 32 bits, either
// origin), DDS with packed A8R8G8B8 pixels, DXT1/3/5 blocks (a small encoder
// that is exact for pictures of at most two colours a block) and volumes, and
// checkers of known colours to fill them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "graphics/GraphicsDevice.h"

using FPixel = std::function<uint32_t(int32_t x, int32_t y)>;

// Squares of `cell` pixels alternating between two colours, the first at (0, 0).
inline FPixel Checker(uint32_t first, uint32_t second, int32_t cell) {
    return [=](int32_t x, int32_t y) { return ((x / cell + y / cell) % 2 == 0) ? first : second; };
}

inline void AppendU16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

inline void AppendU32(std::string& out, uint32_t value) {
    AppendU16(out, value & 0xFFFF);
    AppendU16(out, value >> 16);
}

// An uncompressed Targa; the rows run from the bottom up unless topOrigin.
inline std::string MakeTga(int32_t width, int32_t height, int32_t bits, bool topOrigin, const FPixel& pixel) {
    std::string out;
    out += char(0);  // no id
    out += char(0);  // no colour map
    out += char(2);  // true colour
    out.append(5, char(0));
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU16(out, uint32_t(width));
    AppendU16(out, uint32_t(height));
    out += char(bits);
    out += char((bits == 32 ? 8 : 0) | (topOrigin ? 0x20 : 0));
    for (int32_t row = 0; row < height; ++row) {
        const int32_t y = topOrigin ? row : height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t argb = pixel(x, y);
            out += char(argb & 0xFF);
            out += char((argb >> 8) & 0xFF);
            out += char((argb >> 16) & 0xFF);
            if (bits == 32) out += char(argb >> 24);
        }
    }
    return out;
}

// The 128-byte DDS header.
inline std::string DdsHeader(int32_t width, int32_t height, int32_t depth, int32_t levels, uint32_t fourCc,
                             int32_t bitCount = 0) {
    std::string out = "DDS ";
    const bool volume = depth > 1;
    AppendU32(out, 124);
    AppendU32(out, 0x1007 | (levels > 1 ? 0x20000u : 0u) | (volume ? 0x800000u : 0u));
    AppendU32(out, uint32_t(height));
    AppendU32(out, uint32_t(width));
    AppendU32(out, 0);  // pitch or linear size: not read
    AppendU32(out, uint32_t(volume ? depth : 0));
    AppendU32(out, uint32_t(levels));
    out.append(44, char(0));
    AppendU32(out, 32);
    AppendU32(out, fourCc ? 0x4u : 0x41u);  // four-character code, or packed pixels with alpha
    AppendU32(out, fourCc);
    AppendU32(out, uint32_t(bitCount));
    AppendU32(out, fourCc ? 0 : 0x00FF0000u);
    AppendU32(out, fourCc ? 0 : 0x0000FF00u);
    AppendU32(out, fourCc ? 0 : 0x000000FFu);
    AppendU32(out, fourCc ? 0 : 0xFF000000u);
    AppendU32(out, 0x1000 | (levels > 1 ? 0x400008u : 0u));
    AppendU32(out, volume ? 0x200000u : 0u);
    out.append(12, char(0));
    return out;
}

inline uint32_t FourCcOf(const char* code) {
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

// A DDS of packed A8R8G8B8 pixels; pixel(x, y + z x height) for volumes, each
// level from the same function at its own size.
inline std::string MakeDdsArgb(int32_t width, int32_t height, int32_t depth, int32_t levels, const FPixel& pixel) {
    std::string out = DdsHeader(width, height, depth, levels, 0, 32);
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level),
                      d = std::max(1, depth >> level);
        for (int32_t z = 0; z < d; ++z)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) AppendU32(out, pixel(x, y + z * h));
    }
    return out;
}

inline uint16_t To565(uint32_t argb) {
    return uint16_t((((argb >> 16) & 0xFF) >> 3) << 11 | (((argb >> 8) & 0xFF) >> 2) << 5 | ((argb & 0xFF) >> 3));
}

// One block's colour half: the brightest and darkest colours as end points,
// each pixel taking the nearer one (exact for two colours a block). With
// transparency (DXT1 only) the three-colour mode marks pixels of alpha below
// 128 transparent.
inline void EncodeColourBlock(const uint32_t pixels[16], bool transparency, std::string& out) {
    auto brightness = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    uint32_t bright = 0, dark = 0;
    bool any = false;
    for (int i = 0; i < 16; ++i) {
        if (transparency && (pixels[i] >> 24) < 128) continue;
        if (!any || brightness(pixels[i]) > brightness(bright)) bright = pixels[i];
        if (!any || brightness(pixels[i]) < brightness(dark)) dark = pixels[i];
        any = true;
    }
    uint16_t c0 = To565(bright), c1 = To565(dark);
    bool hasTransparent = false;
    for (int i = 0; i < 16; ++i) hasTransparent |= transparency && (pixels[i] >> 24) < 128;
    // Four-colour blocks need c0 > c1, three-colour ones c0 <= c1.
    if (hasTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t index = To565(pixels[i]) == c0 ? 0 : 1;
        if (hasTransparent && (pixels[i] >> 24) < 128) index = 3;
        if (!hasTransparent && c0 == c1) index = 0;
        indices |= index << (2 * i);
    }
    AppendU16(out, c0);
    AppendU16(out, c1);
    AppendU32(out, indices);
}

// DXT1, DXT3 or DXT5 blocks of a picture (sides need not be multiples of 4:
// the blocks reach past them with the edge pixels).
inline std::string MakeDdsDxt(ETextureFormat format, int32_t width, int32_t height, int32_t levels,
                              const FPixel& pixel) {
    const char* code = format == FORMAT_DXT1 ? "DXT1" : format == FORMAT_DXT3 ? "DXT3" : "DXT5";
    std::string out = DdsHeader(width, height, 1, levels, FourCcOf(code));
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
        for (int32_t by = 0; by < (h + 3) / 4; ++by) {
            for (int32_t bx = 0; bx < (w + 3) / 4; ++bx) {
                uint32_t pixels[16];
                for (int i = 0; i < 16; ++i)
                    pixels[i] = pixel(std::min(bx * 4 + (i & 3), w - 1), std::min(by * 4 + (i >> 2), h - 1));
                if (format == FORMAT_DXT3) {
                    for (int i = 0; i < 16; i += 2)
                        out += char(((pixels[i] >> 28) & 15) | (((pixels[i + 1] >> 28) & 15) << 4));
                } else if (format == FORMAT_DXT5) {
                    // The highest and lowest alpha as end points, nearest of the two.
                    uint32_t high = 0, low = 255;
                    for (uint32_t p : pixels) {
                        high = std::max(high, p >> 24);
                        low = std::min(low, p >> 24);
                    }
                    out += char(high);
                    out += char(low);
                    uint64_t indices = 0;
                    for (int i = 0; i < 16; ++i)
                        if (high != low && (pixels[i] >> 24) == low) indices |= uint64_t(1) << (3 * i);
                    for (int i = 0; i < 6; ++i) out += char((indices >> (8 * i)) & 0xFF);
                }
                EncodeColourBlock(pixels, format == FORMAT_DXT1, out);
            }
        }
    }
    return out;
}
