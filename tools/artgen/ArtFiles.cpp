#include "artgen/ArtFiles.h"

#include <algorithm>
#include <cstdlib>

namespace {

void PutArtU16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void PutArtU32(std::string& out, uint32_t value) {
    PutArtU16(out, value & 0xFFFF);
    PutArtU16(out, value >> 16);
}

uint32_t ArtFourCc(const char* code) {
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

constexpr uint32_t kArtDdsCaps = 0x1, kArtDdsHeight = 0x2, kArtDdsWidth = 0x4, kArtDdsPitch = 0x8,
                   kArtDdsPixelFormat = 0x1000, kArtDdsLevelCount = 0x20000, kArtDdsLinearSize = 0x80000,
                   kArtDdsDepth = 0x800000;

// The 128 bytes before the pixels. fourCc 0: packed A8R8G8B8 pixels.
std::string ArtDdsHeader(int32_t width, int32_t height, int32_t depth, int32_t levels, uint32_t fourCc,
                         uint32_t firstLevelBytes, uint32_t pitch) {
    const bool volume = depth > 1;
    std::string out = "DDS ";
    PutArtU32(out, 124);
    PutArtU32(out, kArtDdsCaps | kArtDdsHeight | kArtDdsWidth | kArtDdsPixelFormat |
                       (fourCc ? kArtDdsLinearSize : kArtDdsPitch) | (levels > 1 ? kArtDdsLevelCount : 0u) |
                       (volume ? kArtDdsDepth : 0u));
    PutArtU32(out, uint32_t(height));
    PutArtU32(out, uint32_t(width));
    PutArtU32(out, fourCc ? firstLevelBytes : pitch);
    PutArtU32(out, uint32_t(volume ? depth : 0));
    PutArtU32(out, uint32_t(levels > 1 ? levels : 0));
    out.append(44, char(0));  // reserved
    PutArtU32(out, 32);       // size of the pixel format
    PutArtU32(out, fourCc ? 0x4u : 0x41u);  // four-character code, or RGB with alpha
    PutArtU32(out, fourCc);
    PutArtU32(out, fourCc ? 0 : 32);  // bits a pixel
    PutArtU32(out, fourCc ? 0 : 0x00FF0000u);
    PutArtU32(out, fourCc ? 0 : 0x0000FF00u);
    PutArtU32(out, fourCc ? 0 : 0x000000FFu);
    PutArtU32(out, fourCc ? 0 : 0xFF000000u);
    // A texture; complex with levels (and a level chain) or as a volume.
    PutArtU32(out, 0x1000u | (levels > 1 || volume ? 0x8u : 0u) | (levels > 1 ? 0x400000u : 0u));
    PutArtU32(out, volume ? 0x200000u : 0u);
    out.append(12, char(0));
    return out;
}

uint16_t ArtTo565(uint32_t argb) {
    return uint16_t(((((argb >> 16) & 0xFF) >> 3) << 11) | ((((argb >> 8) & 0xFF) >> 2) << 5) | ((argb & 0xFF) >> 3));
}

// A 5-6-5 colour as the readers widen it, alpha 255.
uint32_t ArtFrom565(uint16_t colour) {
    uint32_t r = (colour >> 11) & 31, g = (colour >> 5) & 63, b = colour & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

int32_t ArtChannel(uint32_t argb, int32_t shift) { return int32_t((argb >> shift) & 0xFF); }

int32_t ArtColourDistance(uint32_t a, uint32_t b) {
    int32_t sum = 0;
    for (int32_t shift : {16, 8, 0}) {
        const int32_t d = ArtChannel(a, shift) - ArtChannel(b, shift);
        sum += d * d;
    }
    return sum;
}

uint32_t ArtMix(uint32_t a, uint32_t b, uint32_t weightA, uint32_t weightB) {
    uint32_t out = 0xFF000000u;
    for (int32_t shift : {16, 8, 0})
        out |= ((weightA * uint32_t(ArtChannel(a, shift)) + weightB * uint32_t(ArtChannel(b, shift))) /
                (weightA + weightB))
               << shift;
    return out;
}

void EncodeArtColourHalf(const uint32_t pixels[16], bool dxt1, std::string& out) {
    auto transparent = [&](int32_t i) { return dxt1 && (pixels[i] >> 24) < 128; };
    // End points: the two opaque pixels farthest apart.
    int32_t first = -1, second = -1, farthest = -1;
    for (int32_t i = 0; i < 16; ++i) {
        if (transparent(i)) continue;
        for (int32_t j = i; j < 16; ++j) {
            if (transparent(j)) continue;
            const int32_t d = ArtColourDistance(ArtFrom565(ArtTo565(pixels[i])), ArtFrom565(ArtTo565(pixels[j])));
            if (d > farthest) {
                farthest = d;
                first = i;
                second = j;
            }
        }
    }
    bool anyTransparent = false;
    for (int32_t i = 0; i < 16; ++i) anyTransparent |= transparent(i);
    uint16_t c0 = first < 0 ? 0 : ArtTo565(pixels[first]);
    uint16_t c1 = first < 0 ? 0 : ArtTo565(pixels[second]);
    // DXT1 reads c0 > c1 as four colours, else three and transparent black;
    // the other formats always read four.
    const bool threeColours = dxt1 && (anyTransparent || c0 == c1);
    if (threeColours ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    uint32_t palette[4] = {ArtFrom565(c0), ArtFrom565(c1), 0, 0};
    if (threeColours) {
        palette[2] = ArtMix(palette[0], palette[1], 1, 1);
    } else {
        palette[2] = ArtMix(palette[0], palette[1], 2, 1);
        palette[3] = ArtMix(palette[0], palette[1], 1, 2);
    }
    const int32_t choices = threeColours ? 3 : 4;
    uint32_t indices = 0;
    for (int32_t i = 0; i < 16; ++i) {
        uint32_t index = 3;
        if (!transparent(i)) {
            index = 0;
            for (int32_t k = 1; k < choices; ++k)
                if (ArtColourDistance(pixels[i], palette[k]) < ArtColourDistance(pixels[i], palette[index]))
                    index = uint32_t(k);
        }
        indices |= index << (2 * i);
    }
    PutArtU16(out, c0);
    PutArtU16(out, c1);
    PutArtU32(out, indices);
}

void EncodeArtAlphaHalf(const uint32_t pixels[16], int32_t dxt, std::string& out) {
    if (dxt == 3) {
        for (int32_t i = 0; i < 16; i += 2) {
            const uint32_t low = ((pixels[i] >> 24) * 15 + 127) / 255;
            const uint32_t high = ((pixels[i + 1] >> 24) * 15 + 127) / 255;
            out.push_back(char(low | (high << 4)));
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
    if (a0 > a1)
        for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    uint64_t indices = 0;
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t a = int32_t(pixels[i] >> 24);
        uint64_t best = 0;
        for (uint64_t k = 1; k < 8; ++k)
            if (std::abs(a - int32_t(alpha[k])) < std::abs(a - int32_t(alpha[best]))) best = k;
        indices |= best << (3 * i);
    }
    out.push_back(char(a0));
    out.push_back(char(a1));
    for (int32_t i = 0; i < 6; ++i) out.push_back(char((indices >> (8 * i)) & 0xFF));
}

// The pictures' colours: each survives 5-6-5 and 4-bit alpha unchanged. The
// checkers have an even number of cells from top to bottom, so a picture read
// upside down differs from the drawing.
constexpr uint32_t kArtRed = 0xFFFF0000u, kArtBlue = 0xFF0000FFu, kArtGreen = 0xFF00FF00u,
                   kArtYellow = 0xFFFFFF00u, kArtWhite = 0xFFFFFFFFu, kArtBlack = 0xFF000000u,
                   kArtHalfBlue = 0x880000FFu, kArtClear = 0x00000000u;

// The expansion's cancel button: a red cross two pixels wide on a dark ground.
uint32_t ArtCancelCross(int32_t x, int32_t y) {
    constexpr int32_t kSide = 16;
    const int32_t d1 = x - y, d2 = x + y - (kSide - 1);
    const bool onCross = (d1 >= -1 && d1 <= 1) || (d2 >= -1 && d2 <= 1);
    return onCross ? 0xFFE71821u : 0xFF181821u;
}

}  // namespace

FArtPixel ArtChecker(uint32_t first, uint32_t second, int32_t cell) {
    return [=](int32_t x, int32_t y) { return ((x / cell + y / cell) % 2 == 0) ? first : second; };
}

std::string MakeArtTga(int32_t width, int32_t height, int32_t bits, bool topOrigin, const FArtPixel& pixel) {
    std::string out;
    out.push_back(0);  // no id text
    out.push_back(0);  // no colour map
    out.push_back(2);  // uncompressed true colour
    out.append(5, char(0));
    PutArtU16(out, 0);  // x origin
    PutArtU16(out, 0);  // y origin
    PutArtU16(out, uint32_t(width));
    PutArtU16(out, uint32_t(height));
    out.push_back(char(bits));
    out.push_back(char((bits == 32 ? 8 : 0) | (topOrigin ? 0x20 : 0)));  // alpha bits, row order
    for (int32_t row = 0; row < height; ++row) {
        const int32_t y = topOrigin ? row : height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t argb = pixel(x, y);
            out.push_back(char(argb & 0xFF));
            out.push_back(char((argb >> 8) & 0xFF));
            out.push_back(char((argb >> 16) & 0xFF));
            if (bits == 32) out.push_back(char(argb >> 24));
        }
    }
    return out;
}

std::string MakeArtDdsArgb(int32_t width, int32_t height, int32_t depth, int32_t levels, const FArtPixel& pixel) {
    std::string out = ArtDdsHeader(width, height, depth, levels, 0, 0, uint32_t(width) * 4);
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level),
                      d = std::max(1, depth >> level);
        for (int32_t z = 0; z < d; ++z)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) PutArtU32(out, pixel(x, y + z * h));
    }
    return out;
}

void EncodeArtDxtBlock(int32_t dxt, const uint32_t pixels[16], std::string& out) {
    if (dxt != 1) EncodeArtAlphaHalf(pixels, dxt, out);
    EncodeArtColourHalf(pixels, dxt == 1, out);
}

std::string MakeArtDdsDxt(int32_t dxt, int32_t width, int32_t height, int32_t levels, const FArtPixel& pixel) {
    const char* code = dxt == 1 ? "DXT1" : dxt == 3 ? "DXT3" : "DXT5";
    const uint32_t blockBytes = dxt == 1 ? 8 : 16;
    const uint32_t firstLevelBytes = uint32_t((width + 3) / 4) * uint32_t((height + 3) / 4) * blockBytes;
    std::string out = ArtDdsHeader(width, height, 1, levels, ArtFourCc(code), firstLevelBytes, 0);
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
        for (int32_t by = 0; by < (h + 3) / 4; ++by) {
            for (int32_t bx = 0; bx < (w + 3) / 4; ++bx) {
                uint32_t pixels[16];
                for (int32_t i = 0; i < 16; ++i)
                    pixels[i] = pixel(std::min(bx * 4 + (i & 3), w - 1), std::min(by * 4 + (i >> 2), h - 1));
                EncodeArtDxtBlock(dxt, pixels, out);
            }
        }
    }
    return out;
}

std::string MakeArtBmp(int32_t width, int32_t height, const FArtPixel& pixel) {
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(height);
    std::string out = "BM";
    PutArtU32(out, 54 + pixelBytes);  // file size
    PutArtU32(out, 0);                // reserved
    PutArtU32(out, 54);               // offset of the pixels
    PutArtU32(out, 40);               // size of the information header
    PutArtU32(out, uint32_t(width));
    PutArtU32(out, uint32_t(height));  // positive: bottom row first
    PutArtU16(out, 1);                 // planes
    PutArtU16(out, 24);                // bits a pixel
    PutArtU32(out, 0);                 // uncompressed
    PutArtU32(out, pixelBytes);
    PutArtU32(out, 2835);  // 72 dots an inch, both ways
    PutArtU32(out, 2835);
    PutArtU32(out, 0);  // colours used
    PutArtU32(out, 0);  // important colours
    for (int32_t row = 0; row < height; ++row) {
        const int32_t y = height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t argb = pixel(x, y);
            out.push_back(char(argb & 0xFF));
            out.push_back(char((argb >> 8) & 0xFF));
            out.push_back(char((argb >> 16) & 0xFF));
        }
        out.append(rowBytes - uint32_t(width) * 3, char(0));
    }
    return out;
}

std::vector<SArtFile> MakeArtFiles() {
    const FArtPixel redBlue25 = ArtChecker(kArtRed, kArtBlue, 25);
    const FArtPixel redHalfBlue8 = ArtChecker(kArtRed, kArtHalfBlue, 8);
    // The volume's four slices: a checker of the slice's colour and black.
    const FArtPixel slices = [](int32_t x, int32_t y) {
        static constexpr uint32_t kSliceColours[4] = {kArtRed, kArtGreen, kArtBlue, kArtYellow};
        return ((x / 4 + (y % 16) / 4) % 2 == 0) ? kSliceColours[(y / 16) & 3] : kArtBlack;
    };
    const std::string samples = "gfx/samples/";
    return {
        {"gfx/interface/tesseran_interface/cancel_cot.dds", MakeArtDdsDxt(1, 16, 16, 1, ArtCancelCross)},
        {"gfx/white.tga", MakeArtTga(8, 8, 32, false, [](int32_t, int32_t) { return kArtWhite; })},
        // The sample button: four 64 x 32 frames side by side, one a look (up
        // green, down red, over yellow, disabled grey) in a dark frame of 2 pixels.
        {"gfx/interface/sample_button.tga", MakeArtTga(256, 32, 32, true, [](int32_t x, int32_t y) {
             static constexpr uint32_t kLooks[4] = {0xFF3C9C48u, 0xFFA83030u, 0xFFE0C030u, 0xFF707070u};
             const int32_t local = x % 64;
             return (local < 2 || local >= 62 || y < 2 || y >= 30) ? 0xFF202020u : kLooks[x / 64];
         })},
        // The round button: four 48 x 48 frames of the same looks, each a disc
        // of radius 22 whose corners are clear (the pick passes through them).
        {"gfx/interface/sample_round_button.tga", MakeArtTga(192, 48, 32, true, [](int32_t x, int32_t y) {
             static constexpr uint32_t kLooks[4] = {0xFF3C9C48u, 0xFFA83030u, 0xFFE0C030u, 0xFF707070u};
             const int32_t dx = x % 48 - 24, dy = y - 24;
             return dx * dx + dy * dy <= 22 * 22 ? kLooks[x / 48] : 0u;
         })},
        // The icon strip: four 32 x 32 frames, blue, orange, magenta and cyan,
        // in a black frame of 2 pixels.
        {"gfx/interface/sample_icons.tga", MakeArtTga(128, 32, 32, true, [](int32_t x, int32_t y) {
             static constexpr uint32_t kIcons[4] = {0xFF3050E0u, 0xFFF08020u, 0xFFD030C0u, 0xFF30D0D0u};
             const int32_t local = x % 32;
             return (local < 2 || local >= 30 || y < 2 || y >= 30) ? 0xFF000000u : kIcons[x / 32];
         })},
        // The edit box's text cursor: a white bar 2 pixels wide.
        {"gfx/interface/cursor.tga", MakeArtTga(2, 16, 32, true, [](int32_t, int32_t) { return kArtWhite; })},
        // The tiled background: a checker of two browns in cells of 8 pixels.
        {"gfx/interface/sample_tile.tga", MakeArtTga(32, 32, 32, true, ArtChecker(0xFF806040u, 0xFF604830u, 8))},
        {samples + "checker_tga24_bottom_100x50.tga", MakeArtTga(100, 50, 24, false, redBlue25)},
        {samples + "checker_tga24_top_100x50.tga", MakeArtTga(100, 50, 24, true, redBlue25)},
        {samples + "checker_tga32_bottom_64x32.tga", MakeArtTga(64, 32, 32, false, redHalfBlue8)},
        {samples + "checker_tga32_top_64x32.tga", MakeArtTga(64, 32, 32, true, redHalfBlue8)},
        {samples + "checker_argb_100x50.dds", MakeArtDdsArgb(100, 50, 1, 1, redBlue25)},
        {samples + "checker_dxt1_64x64.dds", MakeArtDdsDxt(1, 64, 64, 7, ArtChecker(kArtRed, kArtBlue, 8))},
        {samples + "checker_dxt1_clear_64x64.dds", MakeArtDdsDxt(1, 64, 64, 1, ArtChecker(kArtRed, kArtClear, 8))},
        {samples + "checker_dxt3_64x64.dds", MakeArtDdsDxt(3, 64, 64, 1, redHalfBlue8)},
        {samples + "checker_dxt5_64x64.dds", MakeArtDdsDxt(5, 64, 64, 1, redHalfBlue8)},
        {samples + "checker_dxt1_100x52.dds", MakeArtDdsDxt(1, 100, 52, 1, redBlue25)},
        {samples + "checker-VOLUME_16x16x4.dds", MakeArtDdsArgb(16, 16, 4, 1, slices)},
        {samples + "checker_bmp24_50x20.bmp", MakeArtBmp(50, 20, ArtChecker(kArtGreen, kArtYellow, 5))},
        // The gold coin texts show inline: a disc 15 pixels across.
        {"gfx/interface/icon_gold.tga", MakeArtTga(15, 15, 32, true, [](int32_t x, int32_t y) {
             const int32_t dx = x - 7, dy = y - 7;
             return dx * dx + dy * dy <= 56 ? 0xFFFFC800u : 0u;
         })},
        // The text sprites' background: dark blue in a lighter frame two pixels wide.
        {"gfx/interface/text_back.tga", MakeArtTga(64, 32, 32, true, [](int32_t x, int32_t y) {
             return (x < 2 || y < 2 || x >= 62 || y >= 30) ? 0xFF6080C0u : 0xFF102040u;
         })},
        // The framed panel: three 32 x 32 frames side by side, each a border
        // of 8 pixels (corners and edges of the frame's own colours, the
        // edges the same along their length) around a plain middle.
        {"gfx/interface/panel_frames.tga", MakeArtTga(96, 32, 32, true, [](int32_t x, int32_t y) {
             static constexpr uint32_t kCorners[3] = {0xFFE0C040u, 0xFF40E0C0u, 0xFFC040E0u};
             static constexpr uint32_t kEdges[3] = {0xFF3060A0u, 0xFF30A060u, 0xFFA03060u};
             static constexpr uint32_t kMiddles[3] = {0xFF182838u, 0xFF183828u, 0xFF381828u};
             const int32_t frame = x / 32, local = x % 32;
             const bool sideX = local < 8 || local >= 24, sideY = y < 8 || y >= 24;
             if (sideX && sideY) return kCorners[frame];
             return sideX || sideY ? kEdges[frame] : kMiddles[frame];
         })},
        // The animated strip: four 16 x 16 frames side by side, each striped
        // diagonally in two shades of its own colour.
        {"gfx/interface/strip_frames.tga", MakeArtTga(64, 16, 32, true, [](int32_t x, int32_t y) {
             static constexpr uint32_t kLight[4] = {0xFFF04040u, 0xFF40F040u, 0xFF4040F0u, 0xFFF0F040u};
             static constexpr uint32_t kDark[4] = {0xFF802020u, 0xFF208020u, 0xFF202080u, 0xFF808020u};
             const int32_t frame = x / 16;
             return ((x % 16 + y) % 8 < 4) ? kLight[frame] : kDark[frame];
         })},
    };
}
