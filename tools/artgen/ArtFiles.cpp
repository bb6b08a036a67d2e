#include "artgen/ArtFiles.h"

#include <algorithm>

#include "graphics/DdsWriter.h"
#include "graphics/GraphicsDevice.h"

namespace {

void PutArtU16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void PutArtU32(std::string& out, uint32_t value) {
    PutArtU16(out, value & 0xFFFF);
    PutArtU16(out, value >> 16);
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

namespace {

// The pixels of every level, each made from the pixel function at its own size.
std::vector<uint32_t> ArtLevelPixels(int32_t width, int32_t height, int32_t depth, int32_t levels,
                                     const FArtPixel& pixel) {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(GetDdsImagePixelCount(width, height, levels, depth)));
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level),
                      d = std::max(1, depth >> level);
        for (int32_t z = 0; z < d; ++z)
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) pixels.push_back(pixel(x, y + z * h));
    }
    return pixels;
}

ETextureFormat ArtDxtFormat(int32_t dxt) { return dxt == 1 ? FORMAT_DXT1 : dxt == 3 ? FORMAT_DXT3 : FORMAT_DXT5; }

std::string ArtDds(int32_t width, int32_t height, int32_t depth, int32_t levels, ETextureFormat format,
                   const FArtPixel& pixel) {
    const std::vector<uint32_t> pixels = ArtLevelPixels(width, height, depth, levels, pixel);
    const std::vector<uint8_t> bytes = EncodeDdsImage(width, height, format, pixels.data(), levels, depth);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string MakeArtDdsArgb(int32_t width, int32_t height, int32_t depth, int32_t levels, const FArtPixel& pixel) {
    return ArtDds(width, height, depth, levels, FORMAT_A8R8G8B8, pixel);
}

std::string MakeArtDdsDxt(int32_t dxt, int32_t width, int32_t height, int32_t levels, const FArtPixel& pixel) {
    return ArtDds(width, height, 1, levels, ArtDxtFormat(dxt), pixel);
}

void EncodeArtDxtBlock(int32_t dxt, const uint32_t pixels[16], std::string& out) {
    uint8_t block[16];
    EncodeDxtBlock(ArtDxtFormat(dxt), pixels, block);
    out.append(reinterpret_cast<const char*>(block), dxt == 1 ? 8 : 16);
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
        // The beaches: sand, lighter towards the water (v from the land's
        // edge at 0 to the water at 1), and its alpha fading out there.
        {"gfx/test/shore.tga", MakeArtTga(32, 32, 32, true, [](int32_t x, int32_t y) {
             const uint32_t grain = static_cast<uint32_t>((x * 7 + y * 13) % 5) * 3;
             const uint32_t light = static_cast<uint32_t>(y) * 2 + grain;
             return 0xFF000000u | (std::min(255u, 196u + light) << 16) | (std::min(255u, 176u + light) << 8) |
                    std::min(255u, 120u + light);
         })},
        {"gfx/test/shore_alpha.tga", MakeArtTga(32, 32, 32, true, [](int32_t, int32_t y) {
             const uint32_t alpha = y < 8 ? 230u : static_cast<uint32_t>(std::max(0, 230 - (y - 8) * 10));
             return (alpha << 24) | 0xFFFFFFu;
         })},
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
