/*
 * Turns the bytes of a picture file into levels ready for the device. DecodeTextureImage picks a
 * reader from the first bytes, and each reader checks the header and the padded size before it
 * reserves memory for pixels. Compressed DDS pictures with power-of-two sides are copied level by
 * level; the others are unpacked pixel by pixel through PaddedLevel, PixelAt and PutArgb into
 * blue, green, red, alpha bytes. Problems travel back as text, an empty string meaning success,
 * and a failed read leaves the result reset. The functions share no changing state, so what a
 * reader knows is held in its locals and in the output picture.
 */
#include "graphics/TextureImage.h"

#include <algorithm>
#include <cstring>

#include "core/Bitmap.h"
#include "core/LittleEndian.h"
#include "graphics/MathTables.h"

// Targa pictures through stb_image, limited to what this reader accepts.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// The macro is expanded inside stb_image.h, so the header that defines kMaxTextureSide has to be
// included above it.
#define STBI_MAX_DIMENSIONS kMaxTextureSide
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The first character lands in the lowest byte, which matches a code read from the file with
// ReadLittleU32. The casts through uint8_t keep a negative char from spreading its sign into the
// higher bytes.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// DDS header fields and flags.
constexpr size_t kDdsHeaderBytes = 128;
constexpr uint32_t kDdsMipMapCount = 0x20000;
constexpr uint32_t kDdsDepth = 0x800000;
constexpr uint32_t kDdsCubeMap = 0x200;
constexpr uint32_t kDdsVolume = 0x200000;
constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;

// A power of two has one set bit, and n - 1 flips that bit and those below it: 8 & 7 is 0, while 6
// & 5 is 4. The n > 0 test is needed because zero would pass the bit test too.
bool IsPowerOfTwo(int64_t n) { return n > 0 && (n & (n - 1)) == 0; }


uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Writes the bytes one at a time from the lowest, so the order in memory is blue, green, red,
// alpha whatever the byte order of the processor.
void PutArgb(uint8_t* p, uint32_t argb) {
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
    p[3] = uint8_t(argb >> 24);
}

uint32_t Expand565(uint16_t colour, uint32_t& r, uint32_t& g, uint32_t& b) {
    r = (colour >> 11) & 31;
    g = (colour >> 5) & 63;
    b = colour & 31;
    // The top bits are repeated in the freed low bits so that the full range is reached: red 31
    // becomes 248 | 7 = 255 and red 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return Argb(255, r, g, b);
}

// The colour half of a block: four colours, or three and transparent black
// when a DXT1 block's first colour is not above its second.
void DecodeColours(const uint8_t* block, bool allowTransparent, uint32_t pixels[16]) {
    const uint16_t c0 = ReadLittleU16(block);
    const uint16_t c1 = ReadLittleU16(block + 2);
    uint32_t r0, g0, b0, r1, g1, b1;
    uint32_t palette[4];
    palette[0] = Expand565(c0, r0, g0, b0);
    palette[1] = Expand565(c1, r1, g1, b1);
    // The order of the two packed 16-bit values is itself the mode switch, so they are compared
    // before expansion. DXT3 and DXT5 pass false for allowTransparent and get four colours in
    // either order.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = Argb(255, (2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
        palette[3] = Argb(255, (r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
    } else {
        // Three-colour mode: the third entry is the midpoint, and index 3 means a fully
        // transparent pixel, alpha included.
        palette[2] = Argb(255, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
        palette[3] = 0;
    }
    // Two bits a pixel, the first pixel lowest. A low byte of 0xE4 is 11 10 01 00 in binary, so
    // pixels 0 to 3 take palette entries 0, 1, 2 and 3.
    const uint32_t indices = ReadLittleU32(block + 4);
    for (int i = 0; i < 16; ++i) pixels[i] = palette[(indices >> (2 * i)) & 3];
}

void SetAlpha(uint32_t& pixel, uint32_t alpha) { pixel = (pixel & 0x00FFFFFFu) | (alpha << 24); }

// A channel of a packed pixel scaled to 0 .. 255; `fallback` without a mask.
uint32_t MaskChannel(uint32_t value, uint32_t mask, uint32_t fallback) {
    // Returning here for an empty mask also keeps the loop below finite, since it runs until it
    // meets a set bit.
    if (mask == 0) return fallback;
    int32_t shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    // The channel is widened to 64 bits because a mask may cover all 32 bits, and the product with
    // 255 would then overflow. With mask 0x03E0 the shift is 5 and the top is 31, so a channel of
    // 16 gives 16 * 255 / 31 = 131.
    const uint64_t channel = (value & mask) >> shift;
    return top == 0 ? fallback : uint32_t(channel * 255 / top);
}

// An A8R8G8B8 picture of the padded size with the picture in its corner.
STextureLevel PaddedLevel(int32_t width, int32_t height, int32_t depth, bool pad) {
    STextureLevel level;
    // Without padding the caller's size is used as it stands, which suits the smaller levels of a
    // picture whose sides are powers of two already.
    level.width = pad ? NextPowerOfTwo(width) : width;
    level.height = pad ? NextPowerOfTwo(height) : height;
    level.depth = pad ? NextPowerOfTwo(depth) : depth;
    // The zero fill is what makes the area beyond the picture transparent black; the decoders
    // write only the pixels the file has. The factors are widened before multiplying so that the
    // byte count is not formed in 32 bits.
    level.bytes.assign(size_t(level.width) * size_t(level.height) * size_t(level.depth) * 4, 0);
    return level;
}

// Steps by the level's own, possibly padded, sides and not by those of the file. In a level 8 wide
// and 4 high, x 3, y 2, z 1 is at ((1 * 4 + 2) * 8 + 3) * 4 = byte 204. The caller keeps the
// coordinates inside the level.
uint8_t* PixelAt(STextureLevel& level, int64_t x, int64_t y, int64_t z) {
    return level.bytes.data() + ((z * level.height + y) * level.width + x) * 4;
}

// Limits apply to the size after padding, because that is what gets allocated: a 4097 x 100
// picture counts as 8192 x 128. One slice of 8192 x 8192 is exactly kMaxTexturePixels and passes,
// while two such slices are refused. Flat pictures pass a depth of 1.
std::string CheckPaddedSize(int64_t width, int64_t height, int64_t depth) {
    const int64_t w = NextPowerOfTwo(int32_t(width)), h = NextPowerOfTwo(int32_t(height)),
                  d = NextPowerOfTwo(int32_t(depth));
    if (width <= 0 || height <= 0 || depth <= 0) return "Texture size is invalid.";
    if (w > kMaxTextureSide || h > kMaxTextureSide || d > kMaxVolumeDepth || w * h * d > kMaxTexturePixels)
        return "Texture is too large: " + std::to_string(width) + "x" + std::to_string(height) +
               (depth > 1 ? "x" + std::to_string(depth) : std::string()) + ".";
    return "";
}

// ---------------------------------------------------------------------------
// DDS

struct SDdsFile {
    // Filled by ParseDds and only read afterwards. The default depth of 1 lets flat pictures go
    // through the same size formulas as volumes.
    int32_t width = 0, height = 0, depth = 1, levels = 1;
    bool volume = false;
    ETextureFormat compressed = FORMAT_UNKNOWN;  // DXT1/3/5, else packed pixels
    int32_t bitCount = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    bool luminance = false;
    // Points into the caller's file bytes and owns nothing, so those bytes must outlive this
    // struct.
    const uint8_t* pixels = nullptr;
    std::vector<int64_t> levelBytes;  // every slice of a level
};

// Each side halves per level but stops at 1: level 3 of a 16 x 4 picture is 2 x 1. Packed rows are
// taken to follow each other without filling, so a 5 x 3 level of 24 bits has 45 bytes.
int64_t DdsLevelBytes(const SDdsFile& file, int32_t level) {
    const int64_t w = std::max(1, file.width >> level), h = std::max(1, file.height >> level),
                  d = file.volume ? std::max(1, file.depth >> level) : 1;
    if (file.compressed != FORMAT_UNKNOWN) return GetFormatLevelBytes(file.compressed, w, h) * d;
    return w * h * d * (file.bitCount / 8);
}

std::string ParseDds(const uint8_t* data, size_t size, SDdsFile& file) {
    if (size < kDdsHeaderBytes) return "DDS file is too short.";
    // Offsets below count from behind the four magic bytes, which DecodeTextureImage has matched
    // already. The length test comes first so that every header read stays inside the file.
    const uint8_t* h = data + 4;
    if (ReadLittleU32(h) != 124 || ReadLittleU32(h + 72) != 32) return "DDS header is malformed.";
    const uint32_t flags = ReadLittleU32(h + 4);
    const uint32_t height = ReadLittleU32(h + 8);
    const uint32_t width = ReadLittleU32(h + 12);
    const uint32_t depth = ReadLittleU32(h + 20);
    const uint32_t mipCount = ReadLittleU32(h + 24);
    const uint32_t pixelFlags = ReadLittleU32(h + 76);
    const uint32_t fourCc = ReadLittleU32(h + 80);
    const uint32_t bitCount = ReadLittleU32(h + 84);
    const uint32_t caps2 = ReadLittleU32(h + 108);

    if (caps2 & kDdsCubeMap) return "DDS cube maps are not supported.";
    if (width == 0 || height == 0 || width > uint32_t(kMaxTextureSide) || height > uint32_t(kMaxTextureSide))
        return "DDS size is invalid: " + std::to_string(width) + "x" + std::to_string(height) + ".";
    file.width = int32_t(width);
    file.height = int32_t(height);
    // Both the volume bit and the depth flag are required. If either is missing the picture is
    // treated as flat and the depth field is not looked at.
    file.volume = (caps2 & kDdsVolume) && (flags & kDdsDepth);
    if (file.volume) {
        if (depth == 0 || depth > uint32_t(kMaxVolumeDepth)) return "DDS depth is invalid: " + std::to_string(depth) + ".";
        file.depth = int32_t(depth);
    }
    if (std::string problem = CheckPaddedSize(file.width, file.height, file.depth); !problem.empty()) return problem;
    const uint32_t levels = (flags & kDdsMipMapCount) && mipCount > 0 ? mipCount : 1;
    // Bounds the level loops and the shifts by level: a 256 x 64 picture may have at most 9
    // levels, ending at 1 x 1. A count of zero, or one without its flag, was turned into 1 above.
    if (levels > uint32_t(GetMipChainLength(file.width, file.height, file.depth)))
        return "DDS level count " + std::to_string(levels) + " exceeds the chain of its size.";
    file.levels = int32_t(levels);

    // The four-character code is tested first, so the bit count and masks are ignored when it is
    // present. DXT2 shares the block layout of DXT3, and DXT4 that of DXT5, so each pair has one
    // decoder.
    if (pixelFlags & kPixelFourCc) {
        if (fourCc == FourCc('D', 'X', 'T', '1')) file.compressed = FORMAT_DXT1;
        else if (fourCc == FourCc('D', 'X', 'T', '2') || fourCc == FourCc('D', 'X', 'T', '3')) file.compressed = FORMAT_DXT3;
        else if (fourCc == FourCc('D', 'X', 'T', '4') || fourCc == FourCc('D', 'X', 'T', '5')) file.compressed = FORMAT_DXT5;
        else return "DDS pixel format is not supported.";
    } else if (pixelFlags & (kPixelRgb | kPixelLuminance | kPixelAlpha)) {
        // Only whole bytes are let through, which keeps the division by 8 exact and a pixel within
        // the 32-bit value it is gathered into.
        if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return "DDS bit count " + std::to_string(bitCount) + " is not supported.";
        file.bitCount = int32_t(bitCount);
        file.luminance = (pixelFlags & kPixelLuminance) != 0;
        // An alpha-only picture gets zero colour masks, which MaskChannel later turns into black.
        for (int i = 0; i < 3; ++i) file.masks[i] = (pixelFlags & (kPixelRgb | kPixelLuminance)) ? ReadLittleU32(h + 88 + 4 * i) : 0;
        // A zero alpha mask is the mark for an opaque picture; DecodeDdsLevel tests it.
        file.masks[3] = (pixelFlags & (kPixelAlphaPixels | kPixelAlpha)) ? ReadLittleU32(h + 100) : 0;
    } else {
        return "DDS pixel format is not supported.";
    }

    // The sizes of all levels are added in 64 bits and compared with what follows the header.
    // Later code steps through the levels without further checks, so this test must stay ahead of
    // it. Extra bytes at the end are tolerated.
    int64_t total = 0;
    for (int32_t level = 0; level < file.levels; ++level) {
        file.levelBytes.push_back(DdsLevelBytes(file, level));
        total += file.levelBytes.back();
    }
    if (total > int64_t(size - kDdsHeaderBytes)) return "DDS pixel data is truncated.";
    file.pixels = data + kDdsHeaderBytes;
    return "";
}

// One level of a DDS file as A8R8G8B8 into the target (padded or not).
void DecodeDdsLevel(const SDdsFile& file, const uint8_t* source, int32_t level, STextureLevel& target) {
    const int32_t w = std::max(1, file.width >> level), h = std::max(1, file.height >> level),
                  d = file.volume ? std::max(1, file.depth >> level) : 1;
    if (file.compressed != FORMAT_UNKNOWN) {
        const int64_t blockBytes = file.compressed == FORMAT_DXT1 ? 8 : 16;
        // Partial blocks are stored whole, so the count is rounded up: a width of 5 needs (5 + 3)
        // / 4 = 2 blocks. DecodeDds comes here with compressed data only when some side is not a
        // power of two.
        const int64_t blocksWide = (w + 3) / 4, blocksHigh = (h + 3) / 4;
        for (int32_t z = 0; z < d; ++z) {
            for (int64_t by = 0; by < blocksHigh; ++by) {
                for (int64_t bx = 0; bx < blocksWide; ++bx) {
                    uint32_t pixels[16];
                    DecodeDxtBlock(file.compressed, source + ((z * blocksHigh + by) * blocksWide + bx) * blockBytes,
                                   pixels);
                    for (int i = 0; i < 16; ++i) {
                        // Pixel i sits at column i & 3 and row i >> 2 of its block, so pixel 6 is
                        // at column 2, row 1. The test below drops pixels of edge blocks that lie
                        // outside the picture.
                        const int64_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                        if (x < w && y < h) PutArgb(PixelAt(target, x, y, z), pixels[i]);
                    }
                }
            }
        }
        return;
    }
    const int32_t bytes = file.bitCount / 8;
    const bool hasAlpha = file.masks[3] != 0;
    for (int64_t z = 0; z < d; ++z) {
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) {
                // The source is stepped by the file's width and height, the target by its own, so
                // padding never shifts the rows being read.
                const uint8_t* p = source + ((z * h + y) * w + x) * bytes;
                uint32_t value = 0;
                for (int32_t b = 0; b < bytes; ++b) value |= uint32_t(p[b]) << (8 * b);
                const uint32_t r = MaskChannel(value, file.masks[0], 0);
                // A luminance picture has its brightness in the red mask, and all three colours
                // repeat it.
                const uint32_t g = file.luminance ? r : MaskChannel(value, file.masks[1], 0);
                const uint32_t b = file.luminance ? r : MaskChannel(value, file.masks[2], 0);
                const uint32_t a = hasAlpha ? MaskChannel(value, file.masks[3], 255) : 255;
                PutArgb(PixelAt(target, x, y, z), Argb(a, r, g, b));
            }
        }
    }
}

std::string DecodeDds(const uint8_t* data, size_t size, bool volume, STextureImage& out) {
    SDdsFile file;
    if (std::string problem = ParseDds(data, size, file); !problem.empty()) return problem;
    // Only this direction is refused. A flat file asked for as a volume goes on with its depth of
    // 1.
    if (file.volume && !volume) return "A DDS volume cannot be a flat texture.";
    out.fileWidth = file.width;
    out.fileHeight = file.height;
    out.fileDepth = file.depth;
    out.volume = volume;
    // The depth counts as well, so a volume of 3 slices is padded even if its width and height
    // need nothing. A flat picture's depth of 1 passes as a power of two.
    const bool powers = IsPowerOfTwo(file.width) && IsPowerOfTwo(file.height) && IsPowerOfTwo(file.depth);

    const uint8_t* source = file.pixels;
    if (powers && file.compressed != FORMAT_UNKNOWN) {
        // Compressed as the file has it, every level.
        out.format = file.compressed;
        // Levels lie one after another, the largest first, so the source moves on by the size
        // ParseDds worked out for each one.
        for (int32_t level = 0; level < file.levels; ++level) {
            STextureLevel copy;
            copy.width = std::max(1, file.width >> level);
            copy.height = std::max(1, file.height >> level);
            copy.depth = file.volume ? std::max(1, file.depth >> level) : 1;
            copy.bytes.assign(source, source + file.levelBytes[size_t(level)]);
            source += file.levelBytes[size_t(level)];
            out.levels.push_back(std::move(copy));
        }
        return "";
    }
    out.format = FORMAT_A8R8G8B8;
    // Halving a power of two gives another one or stops at 1, so none of these levels needs
    // padding. The file's levels are kept as they are, and generateLevels stays false even if
    // there is just one.
    if (powers) {
        for (int32_t level = 0; level < file.levels; ++level) {
            STextureLevel target = PaddedLevel(std::max(1, file.width >> level), std::max(1, file.height >> level),
                                               file.volume ? std::max(1, file.depth >> level) : 1, false);
            DecodeDdsLevel(file, source, level, target);
            source += file.levelBytes[size_t(level)];
            out.levels.push_back(std::move(target));
        }
        return "";
    }
    // The file's smaller levels are left out because they halve the unpadded size: a 5 x 5 picture
    // padded to 8 x 8 would need a 4 x 4 second level, while the file has 2 x 2.
    STextureLevel target = PaddedLevel(file.width, file.height, file.depth, true);
    DecodeDdsLevel(file, source, 0, target);
    out.levels.push_back(std::move(target));
    out.generateLevels = true;
    return "";
}

// ---------------------------------------------------------------------------
// Windows bitmaps

std::string DecodeBmp(const uint8_t* data, size_t size, bool volume, STextureImage& out) {
    CBitmap::SHeader header;
    std::string message;
    if (!CBitmap::ReadHeader(data, size, header, {}, &message)) return message;
    // Comes before the row buffer is made, so the header alone cannot ask for more than the limits
    // allow.
    if (std::string problem = CheckPaddedSize(header.width, header.height, 1); !problem.empty()) return problem;
    const int64_t rowBytes = header.RowBytes();
    std::vector<uint8_t> rows(size_t(rowBytes * header.height), 0);
    CBitmap reader;
    if (!reader.ReadPixels(data, size, rows.data(), rows.size(), rowBytes)) return reader.GetLastMessage();

    STextureLevel target = PaddedLevel(header.width, header.height, 1, true);
    for (int64_t y = 0; y < header.height; ++y) {
        // Rows are stepped by the reader's rowBytes and not by the width, as the two need not
        // agree.
        const uint8_t* row = rows.data() + y * rowBytes;
        for (int64_t x = 0; x < header.width; ++x) {
            uint32_t argb = 0;
            switch (header.bits) {
                // The row buffer has one byte for each pixel here, and any value but zero is
                // white.
                case 1: argb = row[x] ? 0xFFFFFFFFu : 0xFF000000u; break;
                case 8: argb = Argb(255, row[x], row[x], row[x]); break;
                case 16: {
                    // Five bits a channel, the top bit unused.
                    const uint32_t v = ReadLittleU16(row + x * 2);
                    argb = Argb(255, MaskChannel(v, 0x7C00, 0), MaskChannel(v, 0x03E0, 0), MaskChannel(v, 0x001F, 0));
                    break;
                }
                // The remaining depths are read as three bytes a pixel, stored blue, green, red.
                default: argb = Argb(255, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            }
            PutArgb(PixelAt(target, x, y, 0), argb);
        }
    }
    out.fileWidth = header.width;
    out.fileHeight = header.height;
    out.volume = volume;
    out.format = FORMAT_A8R8G8B8;
    out.generateLevels = true;
    out.levels.push_back(std::move(target));
    return "";
}

// ---------------------------------------------------------------------------
// Targa

std::string DecodeTga(const uint8_t* data, size_t size, bool volume, STextureImage& out) {
    // The header is checked here before the decoder sees the file.
    if (size < 18) return "Texture file is too short.";
    // Targa has no magic number at its start, so these fields decide whether the file can be one
    // at all. Anything that fails the test below is reported as an unknown kind of file.
    const uint8_t colourMapType = data[1];
    const uint8_t imageType = data[2];
    const int32_t width = ReadLittleU16(data + 12);
    const int32_t height = ReadLittleU16(data + 14);
    const uint8_t bits = data[16];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 || imageType == 10 ||
                           imageType == 11;
    if (colourMapType > 1 || !knownType || (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32))
        return "Texture file is neither DDS, BMP nor TGA.";
    if (std::string problem = CheckPaddedSize(width, height, 1); !problem.empty()) return problem;
    // The decoder takes the length as an int, so a longer file could not be passed on unchanged.
    if (size > size_t(INT32_MAX)) return "Texture file is too large.";
    // The pixels must be there: all of them for a plain picture; for a
    // run-length one at least a packet header and a pixel per 128 pixels.
    const int64_t pixelBytes = (int64_t(bits) + 7) / 8;
    // A colour map lies between the header and the pixels: 256 entries of 24 bits add 768 bytes.
    // The length byte at the start of the file adds an identification field before it.
    const int64_t mapBytes = data[1] ? int64_t(ReadLittleU16(data + 5)) * ((int64_t(data[7]) + 7) / 8) : 0;
    const int64_t start = 18 + int64_t(data[0]) + mapBytes;
    const int64_t pixelCount = int64_t(width) * height;
    // Types from 9 up are run-length coded. For 1000 pixels of 4 bytes that means at least (1000 +
    // 127) / 128 = 8 packets of 5 bytes, or 40 bytes. This is a lower bound only; the decoder
    // still has to read the packets.
    const int64_t needed = imageType < 9 ? pixelCount * pixelBytes : (pixelCount + 127) / 128 * (1 + pixelBytes);
    if (int64_t(size) < start + needed) return "TGA pixel data is truncated.";

    int32_t w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the loop below can
    // count on red, green, blue, alpha. The buffer belongs to this function and is freed on each
    // return after the null test.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) return std::string("TGA file cannot be decoded: ") + stbi_failure_reason() + ".";
    // The limits were checked against the header read here, so a picture of another size must not
    // reach the allocation below.
    if (w != width || h != height) {
        stbi_image_free(pixels);
        return "TGA file cannot be decoded: its size changed.";
    }
    STextureLevel target = PaddedLevel(w, h, 1, true);
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const stbi_uc* p = pixels + (y * w + x) * 4;
            PutArgb(PixelAt(target, x, y, 0), Argb(p[3], p[0], p[1], p[2]));
        }
    }
    stbi_image_free(pixels);
    out.fileWidth = w;
    out.fileHeight = h;
    out.volume = volume;
    out.format = FORMAT_A8R8G8B8;
    out.generateLevels = true;
    out.levels.push_back(std::move(target));
    return "";
}

}  // namespace

// Reads 8 bytes for DXT1 and 16 for the others, where the alpha half comes first and the colours
// start at byte 8. Colours are decoded before alpha because SetAlpha replaces the opaque alpha
// they were given.
void DecodeDxtBlock(ETextureFormat format, const uint8_t* block, uint32_t pixels[16]) {
    if (format == FORMAT_DXT1) {
        DecodeColours(block, true, pixels);
        return;
    }
    DecodeColours(block + 8, false, pixels);
    // Each byte holds two pixels, the low half first, and multiplying by 17 spreads 0 .. 15 over 0
    // .. 255. A first byte of 0xF0 makes pixel 0 transparent and pixel 1 opaque.
    if (format == FORMAT_DXT3) {
        // Four bits of alpha a pixel.
        for (int i = 0; i < 16; ++i) SetAlpha(pixels[i], ((block[i / 2] >> ((i & 1) * 4)) & 15) * 17);
        return;
    }
    // DXT5: two alpha end points and a 3-bit index a pixel.
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t alpha[8] = {a0, a1};
    // The order of the end points picks the mode, as with the colours. For 255 and 0 there are six
    // steps between them, from 218 down to 36. For 0 and 255 there are four, 51 to 204, and the
    // last two entries are fixed at 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The 48 index bits are gathered into one number because a 3-bit index can cross a byte: pixel
    // 5 uses bits 15 to 17.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) indices |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) SetAlpha(pixels[i], alpha[(indices >> (3 * i)) & 7]);
}

std::string DecodeTextureImage(const uint8_t* data, size_t size, bool volume, STextureImage& out) {
    // Clears whatever the caller had in the picture, since the readers append to levels and set
    // only the fields they need.
    out = STextureImage{};
    std::string problem;
    if (data == nullptr || size == 0) {
        problem = "Texture file is empty.";
    } else if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        problem = DecodeDds(data, size, volume, out);
    } else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        problem = DecodeBmp(data, size, volume, out);
    } else {
        problem = DecodeTga(data, size, volume, out);
    }
    // A reader may have filled in some fields before it failed, so they are dropped here and the
    // caller never sees half a picture.
    if (!problem.empty()) out = STextureImage{};
    return problem;
}

// Counts how often the largest side can be halved before it reaches 1, plus the first level: 256 x
// 64 x 1 gives 9. Sides of zero or less give 1.
int32_t GetMipChainLength(int32_t width, int32_t height, int32_t depth) {
    int32_t largest = std::max({width, height, depth});
    int32_t length = 1;
    while (largest > 1) {
        largest >>= 1;
        ++length;
    }
    return length;
}
