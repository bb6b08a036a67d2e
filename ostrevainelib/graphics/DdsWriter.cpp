/*
 * Turns arrays of A8R8G8B8 pixels into the bytes of a DDS file held in memory. EncodeDdsImage
 * checks its arguments first, then appends the header and either the packed pixels as they come or
 * one compressed block after another. For compressed formats it cuts each level into blocks of 4 x
 * 4 pixels and hands them to EncodeDxtBlock, which writes the alpha half, where the format has
 * one, before the colour half. Nothing is shared between calls, and a refused argument gives an
 * empty vector before anything is written.
 */
#include "graphics/DdsWriter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/LittleEndian.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/TextureImage.h"

namespace {

void DdsOutU32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    WriteLittleU32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// The first letter lands in the lowest byte, so DdsOutU32 writes the letters in reading order:
// "DXT1" becomes 0x31545844, stored as 44 58 54 31.
constexpr uint32_t DdsOutFourCc(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

constexpr uint32_t kDdsOutCaps = 0x1, kDdsOutHeight = 0x2, kDdsOutWidth = 0x4, kDdsOutPitch = 0x8,
                   kDdsOutPixelFormat = 0x1000, kDdsOutLevelCount = 0x20000, kDdsOutLinearSize = 0x80000,
                   kDdsOutDepth = 0x800000;

// The 128 bytes before the pixels. fourCc 0: packed A8R8G8B8 pixels.
void PutDdsOutHeader(std::vector<uint8_t>& out, int32_t width, int32_t height, int32_t depth, int32_t levels,
                     uint32_t fourCc, uint32_t firstLevelBytes) {
    const bool volume = depth > 1;
    for (char c : {'D', 'D', 'S', ' '}) out.push_back(uint8_t(c));
    DdsOutU32(out, 124);
    DdsOutU32(out, kDdsOutCaps | kDdsOutHeight | kDdsOutWidth | kDdsOutPixelFormat |
                       (fourCc ? kDdsOutLinearSize : kDdsOutPitch) | (levels > 1 ? kDdsOutLevelCount : 0u) |
                       (volume ? kDdsOutDepth : 0u));
    DdsOutU32(out, uint32_t(height));
    DdsOutU32(out, uint32_t(width));
    DdsOutU32(out, fourCc ? firstLevelBytes : uint32_t(width) * 4);  // linear size, or pitch
    DdsOutU32(out, uint32_t(volume ? depth : 0));
    DdsOutU32(out, uint32_t(levels > 1 ? levels : 0));
    // The fields add up to the 128 bytes: 32 up to here, 44 zero bytes, 32 of pixel format and 20
    // behind it. A field added or dropped would shift the pixels.
    out.insert(out.end(), 44, 0);  // reserved
    DdsOutU32(out, 32);            // size of the pixel format
    DdsOutU32(out, fourCc ? 0x4u : 0x41u);  // four-character code, or RGB with alpha
    DdsOutU32(out, fourCc);
    DdsOutU32(out, fourCc ? 0 : 32);  // bits a pixel
    DdsOutU32(out, fourCc ? 0 : 0x00FF0000u);
    DdsOutU32(out, fourCc ? 0 : 0x0000FF00u);
    DdsOutU32(out, fourCc ? 0 : 0x000000FFu);
    DdsOutU32(out, fourCc ? 0 : 0xFF000000u);
    // A texture; complex with levels (and a level chain) or as a volume.
    DdsOutU32(out, 0x1000u | (levels > 1 || volume ? 0x8u : 0u) | (levels > 1 ? 0x400000u : 0u));
    DdsOutU32(out, volume ? 0x200000u : 0u);
    out.insert(out.end(), 12, 0);
}

uint16_t DdsOutTo565(uint32_t argb) {
    return uint16_t(((((argb >> 16) & 0xFF) >> 3) << 11) | ((((argb >> 8) & 0xFF) >> 2) << 5) | ((argb & 0xFF) >> 3));
}

// A 5-6-5 colour as the reader widens it, alpha 255.
uint32_t DdsOutFrom565(uint16_t colour) {
    uint32_t r = (colour >> 11) & 31, g = (colour >> 5) & 63, b = colour & 31;
    // The top bits fill the freed low ones, so the range keeps both ends: 31 gives 248 | 7 = 255,
    // and 0 stays 0.
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

int32_t DdsOutChannel(uint32_t argb, int32_t shift) { return int32_t((argb >> shift) & 0xFF); }

int32_t DdsOutDistance(uint32_t a, uint32_t b) {
    int32_t sum = 0;
    for (int32_t shift : {16, 8, 0}) {
        const int32_t d = DdsOutChannel(a, shift) - DdsOutChannel(b, shift);
        sum += d * d;
    }
    return sum;
}

uint32_t DdsOutMix(uint32_t a, uint32_t b, uint32_t weightA, uint32_t weightB) {
    uint32_t out = 0xFF000000u;
    for (int32_t shift : {16, 8, 0})
        out |= ((weightA * uint32_t(DdsOutChannel(a, shift)) + weightB * uint32_t(DdsOutChannel(b, shift))) /
                (weightA + weightB))
               << shift;
    return out;
}

// The colour half of a block: 8 bytes.
void EncodeDdsOutColourHalf(const uint32_t pixels[16], bool dxt1, uint8_t* out) {
    auto transparent = [&](int32_t i) { return dxt1 && (pixels[i] >> 24) < 128; };
    // End points: the two opaque pixels farthest apart.
    int32_t first = -1, second = -1, farthest = -1;
    for (int32_t i = 0; i < 16; ++i) {
        if (transparent(i)) continue;
        // j starts at i, so a lone opaque pixel pairs with itself at distance 0, which beats the
        // starting -1. With no opaque pixel, first stays -1.
        for (int32_t j = i; j < 16; ++j) {
            if (transparent(j)) continue;
            // Compared after the trip through 5-6-5, so two pixels that fall on the same stored
            // colour count as distance 0.
            const int32_t d =
                DdsOutDistance(DdsOutFrom565(DdsOutTo565(pixels[i])), DdsOutFrom565(DdsOutTo565(pixels[j])));
            if (d > farthest) {
                farthest = d;
                first = i;
                second = j;
            }
        }
    }
    bool anyTransparent = false;
    for (int32_t i = 0; i < 16; ++i) anyTransparent |= transparent(i);
    uint16_t c0 = first < 0 ? 0 : DdsOutTo565(pixels[first]);
    uint16_t c1 = first < 0 ? 0 : DdsOutTo565(pixels[second]);
    // DXT1 reads c0 > c1 as four colours, else three and transparent black;
    // the other formats always read four.
    const bool threeColours = dxt1 && (anyTransparent || c0 == c1);
    // The order of the end points tells the reader the mode, so it is settled before the palette
    // is built; swapping later would make the indices point at the wrong colours.
    if (threeColours ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    uint32_t palette[4] = {DdsOutFrom565(c0), DdsOutFrom565(c1), 0, 0};
    if (threeColours) {
        palette[2] = DdsOutMix(palette[0], palette[1], 1, 1);
    } else {
        palette[2] = DdsOutMix(palette[0], palette[1], 2, 1);
        palette[3] = DdsOutMix(palette[0], palette[1], 1, 2);
    }
    // With three colours, entry 3 is transparent black, so opaque pixels must not choose from it;
    // transparent ones keep the index 3 they start with.
    const int32_t choices = threeColours ? 3 : 4;
    uint32_t indices = 0;
    for (int32_t i = 0; i < 16; ++i) {
        uint32_t index = 3;
        if (!transparent(i)) {
            index = 0;
            for (int32_t k = 1; k < choices; ++k)
                if (DdsOutDistance(pixels[i], palette[k]) < DdsOutDistance(pixels[i], palette[index]))
                    index = uint32_t(k);
        }
        indices |= index << (2 * i);
    }
    WriteLittleU16(out, c0);
    WriteLittleU16(out + 2, c1);
    WriteLittleU32(out + 4, indices);
}

// The alpha half of a DXT3 or DXT5 block: 8 bytes.
void EncodeDdsOutAlphaHalf(const uint32_t pixels[16], bool dxt3, uint8_t* out) {
    if (dxt3) {
        // 4 bits a pixel, the first of two in the low nibble.
        for (int32_t i = 0; i < 16; i += 2) {
            const uint32_t low = ((pixels[i] >> 24) * 15 + 127) / 255;
            const uint32_t high = ((pixels[i + 1] >> 24) * 15 + 127) / 255;
            out[i / 2] = uint8_t(low | (high << 4));
        }
        return;
    }
    uint32_t a0 = 0, a1 = 255;
    for (int32_t i = 0; i < 16; ++i) {
        a0 = std::max(a0, pixels[i] >> 24);
        a1 = std::min(a1, pixels[i] >> 24);
    }
    // a0 > a1: eight steps between them; equal end points need only index 0.
    uint32_t alpha[8] = {a0, a1, a0, a0, a0, a0, a0, a0};
    // From 255 and 0, entry 2 is 6 * 255 / 7 = 218 and entry 7 is 255 / 7 = 36, each rounded down.
    if (a0 > a1)
        for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    // Sixteen indices of 3 bits make 48 bits, too many for 32; the loop at the end stores them as
    // six bytes, lowest first.
    uint64_t indices = 0;
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t a = int32_t(pixels[i] >> 24);
        uint64_t best = 0;
        for (uint64_t k = 1; k < 8; ++k)
            if (std::abs(a - int32_t(alpha[k])) < std::abs(a - int32_t(alpha[best]))) best = k;
        indices |= best << (3 * i);
    }
    out[0] = uint8_t(a0);
    out[1] = uint8_t(a1);
    for (int32_t i = 0; i < 6; ++i) out[2 + i] = uint8_t((indices >> (8 * i)) & 0xFF);
}


}  // namespace

void EncodeDxtBlock(ETextureFormat format, const uint32_t pixels[16], uint8_t* block) {
    if (format == FORMAT_DXT1) {
        EncodeDdsOutColourHalf(pixels, true, block);
        return;
    }
    // The alpha half goes to byte 0 and the colours to byte 8. Whatever is neither DXT1 nor DXT3
    // is treated as DXT5 here; EncodeDdsImage filters the formats beforehand.
    EncodeDdsOutAlphaHalf(pixels, format == FORMAT_DXT3, block);
    EncodeDdsOutColourHalf(pixels, false, block + 8);
}

int64_t GetDdsImagePixelCount(int32_t width, int32_t height, int32_t levels, int32_t depth) {
    int64_t count = 0;
    // Each side halves on its own and stops at 1: 4 x 2 with three levels counts 8 + 2 + 1 = 11
    // pixels.
    for (int32_t level = 0; level < levels; ++level)
        count += int64_t(std::max(1, width >> level)) * std::max(1, height >> level) * std::max(1, depth >> level);
    return count;
}

std::vector<uint8_t> EncodeDdsImage(int32_t width, int32_t height, ETextureFormat format, const uint32_t* pixels,
                                    int32_t levels, int32_t depth) {
    const bool dxt = format == FORMAT_DXT1 || format == FORMAT_DXT3 || format == FORMAT_DXT5;
    if (!dxt && format != FORMAT_A8R8G8B8) return {};
    // Only what the reader takes back: sides within its limits once padded,
    // no longer chain than the size has, no compressed volumes.
    if (width <= 0 || height <= 0 || depth <= 0 || levels <= 0 || pixels == nullptr) return {};
    // The raw sides are checked before NextPowerOfTwo sees them, and the product below is taken in
    // 64 bits so that large sides do not wrap before the comparison.
    if (width > kMaxTextureSide || height > kMaxTextureSide || depth > kMaxVolumeDepth) return {};
    if (NextPowerOfTwo(width) > kMaxTextureSide || NextPowerOfTwo(height) > kMaxTextureSide ||
        NextPowerOfTwo(depth) > kMaxVolumeDepth ||
        int64_t(NextPowerOfTwo(width)) * NextPowerOfTwo(height) * NextPowerOfTwo(depth) > kMaxTexturePixels)
        return {};
    if (levels > GetMipChainLength(width, height, depth) || (dxt && depth > 1)) return {};

    std::vector<uint8_t> out;
    if (!dxt) {
        const int64_t count = GetDdsImagePixelCount(width, height, levels, depth);
        out.reserve(size_t(128 + count * 4));
        PutDdsOutHeader(out, width, height, depth, levels, 0, 0);
        for (int64_t i = 0; i < count; ++i) DdsOutU32(out, pixels[i]);
        return out;
    }

    const uint32_t fourCc = format == FORMAT_DXT1   ? DdsOutFourCc("DXT1")
                            : format == FORMAT_DXT3 ? DdsOutFourCc("DXT3")
                                                    : DdsOutFourCc("DXT5");
    const size_t blockBytes = format == FORMAT_DXT1 ? 8 : 16;
    int64_t total = 0;
    for (int32_t level = 0; level < levels; ++level)
        total += GetFormatLevelBytes(format, std::max(1, width >> level), std::max(1, height >> level));
    out.reserve(size_t(128 + total));
    PutDdsOutHeader(out, width, height, 1, levels, fourCc,
                    uint32_t(GetFormatLevelBytes(format, width, height)));
    const uint32_t* level = pixels;
    for (int32_t l = 0; l < levels; ++l) {
        const int32_t w = std::max(1, width >> l), h = std::max(1, height >> l);
        // Rounds up so that a partly filled block is still written: a height of 5 gives two rows
        // of blocks, a height of 1 gives one.
        for (int32_t by = 0; by < (h + 3) / 4; ++by) {
            for (int32_t bx = 0; bx < (w + 3) / 4; ++bx) {
                uint32_t block[16];
                // Bits 2 and 3 of i are the row in the block, bits 0 and 1 the column. At a width
                // of 5 the second block reads column 4 four times in each row.
                for (int32_t i = 0; i < 16; ++i)
                    block[i] = level[size_t(std::min(by * 4 + (i >> 2), h - 1)) * size_t(w) +
                                     size_t(std::min(bx * 4 + (i & 3), w - 1))];
                // resize may move the bytes, so the place is kept as an offset and the pointer
                // taken afterwards.
                const size_t at = out.size();
                out.resize(at + blockBytes);
                EncodeDxtBlock(format, block, out.data() + at);
            }
        }
        // Steps over the level's real pixels, not the blocks' padded ones, as the source holds no
        // padding.
        level += size_t(w) * size_t(h);
    }
    return out;
}
