// The message popups' pictures (artgen/ArtFiles.h, MakePopupArtFiles): the
// popup frame, a parchment middle inside a dark wooden border, drawn
// stretched by its corners; the commanders' rating pips, seven 16 x 16
// frames showing 0 to 6 gold pips; and the settings window's check box,
// two 16 x 16 frames, unchecked (an empty box) and checked (a green tick);
// and the placement screen's step buttons, 16 x 16 each: an arrow up, down,
// left or right, a double arrow left or right (the large turns) and a ring
// (back to zero), light on a dark square.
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

enum ENudgeGlyph { NUDGE_UP, NUDGE_DOWN, NUDGE_LEFT, NUDGE_RIGHT, NUDGE_LEFT_TWICE, NUDGE_RIGHT_TWICE, NUDGE_ZERO };

// An arrow's head pointing right, its tip at x = tip, 4 pixels deep.
bool RightHead(int32_t x, int32_t y, int32_t tip) {
    const int32_t back = tip - x;
    return back >= 0 && back < 5 && y >= 7 - back && y <= 8 + back;
}

uint32_t NudgeGlyphPixel(ENudgeGlyph glyph, int32_t x, int32_t y) {
    if (x == 0 || y == 0 || x == 15 || y == 15) return 0xFF101010u;
    bool on = false;
    switch (glyph) {
        case NUDGE_RIGHT: on = RightHead(x, y, 12) || (x >= 3 && x < 9 && y >= 7 && y <= 8); break;
        case NUDGE_LEFT: on = RightHead(15 - x, y, 12) || (x > 6 && x <= 12 && y >= 7 && y <= 8); break;
        case NUDGE_DOWN: on = RightHead(y, x, 12) || (y >= 3 && y < 9 && x >= 7 && x <= 8); break;
        case NUDGE_UP: on = RightHead(15 - y, x, 12) || (y > 6 && y <= 12 && x >= 7 && x <= 8); break;
        case NUDGE_RIGHT_TWICE: on = RightHead(x, y, 8) || RightHead(x, y, 13); break;
        case NUDGE_LEFT_TWICE: on = RightHead(15 - x, y, 8) || RightHead(15 - x, y, 13); break;
        case NUDGE_ZERO: {
            const int32_t dx = 2 * x - 15, dy = 2 * y - 15;
            const int32_t d = dx * dx + dy * dy;
            on = d >= 36 && d <= 100;
            break;
        }
    }
    return on ? 0xFFF0E0B0u : 0xFF3A3428u;
}

}  // namespace

std::vector<SArtFile> MakePopupArtFiles() {
    struct SNudgeFile {
        const char* path;
        ENudgeGlyph glyph;
    };
    static const SNudgeFile kNudgeFiles[] = {
        {"gfx/interface/nudge_up.tga", NUDGE_UP},
        {"gfx/interface/nudge_down.tga", NUDGE_DOWN},
        {"gfx/interface/nudge_left.tga", NUDGE_LEFT},
        {"gfx/interface/nudge_right.tga", NUDGE_RIGHT},
        {"gfx/interface/nudge_left_twice.tga", NUDGE_LEFT_TWICE},
        {"gfx/interface/nudge_right_twice.tga", NUDGE_RIGHT_TWICE},
        {"gfx/interface/nudge_zero.tga", NUDGE_ZERO},
    };
    std::vector<SArtFile> files = {
        {"gfx/interface/popup_frame.tga", MakeArtTga(32, 32, 32, true, PopupFramePixel)},
        {"gfx/interface/popup_ratings.tga", MakeArtTga(112, 16, 32, true, PopupRatingPixel)},
        {"gfx/interface/popup_check.tga", MakeArtTga(32, 16, 32, true, PopupCheckPixel)},
    };
    for (const SNudgeFile& file : kNudgeFiles)
        files.push_back({file.path, MakeArtTga(16, 16, 32, true, [glyph = file.glyph](int32_t x, int32_t y) {
                             return NudgeGlyphPixel(glyph, x, y);
                         })});
    return files;
}
