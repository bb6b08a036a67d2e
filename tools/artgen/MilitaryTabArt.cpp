// The country panel's military tab pictures (artgen/ArtFiles.h,
// MakeMilitaryTabArtFiles): the morale standard, seven 24 x 24 frames whose
// banner rises a step each (the first bare); and a unit type's value, twelve
// 16 x 16 frames of a bar of pips filling from the left (the first empty,
// the last full), shown at the value + 1; and the land type buttons'
// caption background, 120 x 24, wide enough for a unit type's name.
#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kTabEdge = 0xFF101010u;

uint32_t MoralePixel(int32_t x, int32_t y) {
    const int32_t frame = x / 24, local = x % 24;
    if (local == 0 || local == 23 || y == 0 || y == 23) return kTabEdge;
    // A pole on the left; the banner beside it stands frame steps high.
    if (local >= 5 && local <= 6 && y >= 3) return 0xFF6A4A2Au;
    const int32_t top = 21 - frame * 3;
    if (local >= 7 && local <= 19 && y >= top && y < 21) return 0xFFC03030u - static_cast<uint32_t>(frame) * 0x00100000u;
    return 0xFF26324Eu;
}

uint32_t ValuePixel(int32_t x, int32_t y) {
    const int32_t frame = x / 16, local = x % 16;
    if (local == 0 || local == 15 || y == 0 || y == 15) return kTabEdge;
    // Eleven one-pixel pips over 14 pixels: pips 0 .. frame - 1 lit.
    const int32_t pip = local - 2;
    if (pip >= 0 && pip < 11 && y >= 4 && y < 12) return pip < frame ? 0xFFE0C040u : 0xFF404040u;
    return 0xFF202830u;
}

}  // namespace

std::vector<SArtFile> MakeMilitaryTabArtFiles() {
    return {
        {"gfx/interface/military_morale.tga", MakeArtTga(168, 24, 32, true, MoralePixel)},
        {"gfx/interface/unit_stat_values.tga", MakeArtTga(192, 16, 32, true, ValuePixel)},
        {"gfx/interface/military_type_button.tga", MakeArtTga(120, 24, 32, true, [](int32_t x, int32_t y) {
             return (x < 2 || y < 2 || x >= 118 || y >= 22) ? 0xFF6080C0u : 0xFF102040u;
         })},
    };
}
