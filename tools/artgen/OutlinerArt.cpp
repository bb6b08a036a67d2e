// The outliner's pictures (artgen/ArtFiles.h, MakeOutlinerArtFiles): the
// moving mark of a unit row, a 16 x 16 arrow pointing right; the siege mark
// of a province row, a 16 x 16 tower; the panel's bottom edge, a 200 x 6
// strip; the top bar's outliner button, 32 x 28, three lines of a list on
// a framed face; and the rows' faces, 190 x 20: a title's band and an
// entry's, a thin line at its foot.
#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kOutlinerEdge = 0xFF101010u;

uint32_t MovingPixel(int32_t x, int32_t y) {
    // A shaft from the left, a head from x 8 narrowing to the tip at 14.
    const int32_t dy = y < 8 ? 7 - y : y - 8;
    const bool shaft = x >= 2 && x < 9 && dy < 2;
    const bool head = x >= 8 && x < 15 && dy <= 14 - x;
    if (shaft || head) return 0xFF60E060u;
    return 0u;
}

uint32_t SiegePixel(int32_t x, int32_t y) {
    // A tower with three merlons on a clear ground, dark outlined.
    if (x < 3 || x >= 13 || y < 2 || y >= 15) return 0u;
    if (y < 5 && (x - 3) % 4 == 3) return 0u;
    if (x == 3 || x == 12 || y == 2 || y == 14) return kOutlinerEdge;
    if (y >= 10 && x >= 7 && x < 9) return kOutlinerEdge;
    return 0xFFB0A080u;
}

uint32_t BottomPixel(int32_t x, int32_t y) {
    if (y == 5 || x == 0 || x == 199) return kOutlinerEdge;
    return y < 2 ? 0xFFA08850u : 0xFF5A4A30u;
}

uint32_t ButtonPixel(int32_t x, int32_t y) {
    if (x == 0 || y == 0 || x == 31 || y == 27) return kOutlinerEdge;
    // Three lines, each a dot and a dash.
    for (int32_t line = 0; line < 3; ++line) {
        const int32_t top = 7 + line * 6;
        if (y >= top && y < top + 2 && ((x >= 7 && x < 9) || (x >= 11 && x < 25))) return 0xFFF0E0C0u;
    }
    return 0xFF4A3C28u;
}

uint32_t HeaderPixel(int32_t /*x*/, int32_t y) { return y >= 18 ? 0xFFA08850u : 0xFF2A2418u; }

uint32_t RowPixel(int32_t /*x*/, int32_t y) { return y == 19 ? 0xFF3A4658u : 0xFF18283Au; }

}  // namespace

std::vector<SArtFile> MakeOutlinerArtFiles() {
    return {
        {"gfx/interface/outliner_moving.tga", MakeArtTga(16, 16, 32, true, MovingPixel)},
        {"gfx/interface/outliner_siege.tga", MakeArtTga(16, 16, 32, true, SiegePixel)},
        {"gfx/interface/outliner_bottom.tga", MakeArtTga(200, 6, 32, true, BottomPixel)},
        {"gfx/interface/outliner_button.tga", MakeArtTga(32, 28, 32, true, ButtonPixel)},
        {"gfx/interface/outliner_header.tga", MakeArtTga(190, 20, 32, true, HeaderPixel)},
        {"gfx/interface/outliner_row.tga", MakeArtTga(190, 20, 32, true, RowPixel)},
    };
}
