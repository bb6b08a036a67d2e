// The chronicle's backdrops (artgen/ArtFiles.h, MakeChronicleArtFiles): one
// 64 x 64 picture per graphical culture type, drawn stretched over the whole
// screen, each of its own dominant colour: a plain middle inside a darker
// frame of 8 pixels with a light rule 2 pixels wide inside it.
#include "artgen/ArtFiles.h"

namespace {

// Each channel scaled by n / 8.
uint32_t ChronicleShade(uint32_t colour, uint32_t n) {
    const uint32_t r = ((colour >> 16) & 0xFFu) * n / 8u;
    const uint32_t g = ((colour >> 8) & 0xFFu) * n / 8u;
    const uint32_t b = (colour & 0xFFu) * n / 8u;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t ChronicleBackdropPixel(uint32_t colour, int32_t x, int32_t y) {
    const int32_t edge = x < y ? x : y;
    const int32_t far = (63 - x) < (63 - y) ? 63 - x : 63 - y;
    const int32_t rim = edge < far ? edge : far;
    if (rim < 6) return ChronicleShade(colour, 4);
    if (rim < 8) return colour | 0x00303030u;
    return colour;
}

}  // namespace

std::vector<SArtFile> MakeChronicleArtFiles() {
    struct SBackdrop {
        const char* path;
        uint32_t colour;
    };
    // The cultures' display names in the default language name the files.
    static const SBackdrop kBackdrops[] = {
        {"gfx/interface/chronicle_western.tga", 0xFF2A3C6Eu},
        {"gfx/interface/chronicle_northern.tga", 0xFF4A5A66u},
        {"gfx/interface/chronicle_steppe.tga", 0xFF8A6A2Au},
        {"gfx/interface/chronicle_plains.tga", 0xFF3C6A34u},
        {"gfx/interface/chronicle_highland.tga", 0xFF5A3A4Au},
        {"gfx/interface/chronicle_coastal.tga", 0xFF2A6A6Au},
    };
    std::vector<SArtFile> files;
    for (const SBackdrop& backdrop : kBackdrops)
        files.push_back({backdrop.path, MakeArtTga(64, 64, 32, true, [colour = backdrop.colour](int32_t x, int32_t y) {
                             return ChronicleBackdropPixel(colour, x, y);
                         })});
    return files;
}
