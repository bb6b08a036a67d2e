// The message popups' pictures (artgen/ArtFiles.h, MakePopupArtFiles): the
// popup frame, a parchment middle inside a dark wooden border, drawn
// stretched by its corners; the commanders' rating pips, seven 16 x 16
// frames showing 0 to 6 gold pips; and the settings window's check box,
// two 16 x 16 frames, unchecked (an empty box) and checked (a green tick).
#include <algorithm>

#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kPopupWood = 0xFF4A3018u;
constexpr uint32_t kPopupWoodLight = 0xFF7A5430u;
constexpr uint32_t kPopupMiddle = 0xFF2A3444u;
constexpr uint32_t kPopupMiddleDark = 0xFF303C4Eu;

uint32_t PopupFramePixel(int32_t x, int32_t y) {
    const int32_t edge = std::min(std::min(x, y), std::min(31 - x, 31 - y));
    if (edge < 2) return kPopupWood;
    if (edge < 4) return kPopupWoodLight;
    if (edge < 6) return kPopupWood;
    // A faint grain across the middle.
    return ((x * 3 + y * 5) % 7 == 0) ? kPopupMiddleDark : kPopupMiddle;
}

uint32_t PopupRatingPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 16, local = x % 16;
    if (y == 0 || y == 15 || local == 0 || local == 15) return 0xFF202020u;
    // Pips of 2 x 2 in two rows of three.
    for (int32_t pip = 0; pip < frame; ++pip) {
        const int32_t px = 3 + (pip % 3) * 4, py = 4 + (pip / 3) * 5;
        if (local >= px && local < px + 2 && y >= py && y < py + 2) return 0xFFFFC800u;
    }
    return 0xFF383838u;
}

uint32_t PopupCheckPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 16, local = x % 16;
    if (y < 2 || y >= 14 || local < 2 || local >= 14) return 0xFF202020u;
    // The tick: a short stroke down to (6, 11) and a long one up to (12, 4).
    if (frame == 1) {
        const bool shortStroke = local >= 3 && local <= 6 && y - local >= 4 && y - local <= 5;
        const bool longStroke = local >= 6 && local <= 12 && y + local >= 16 && y + local <= 17;
        if (shortStroke || longStroke) return 0xFF30C040u;
    }
    return 0xFFE8E0C8u;
}

}  // namespace

std::vector<SArtFile> MakePopupArtFiles() {
    return {
        {"gfx/interface/popup_frame.tga", MakeArtTga(32, 32, 32, true, PopupFramePixel)},
        {"gfx/interface/popup_ratings.tga", MakeArtTga(112, 16, 32, true, PopupRatingPixel)},
        {"gfx/interface/popup_check.tga", MakeArtTga(32, 16, 32, true, PopupCheckPixel)},
    };
}
