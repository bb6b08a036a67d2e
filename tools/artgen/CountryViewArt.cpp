// The country panel's pictures (artgen/ArtFiles.h, MakeCountryViewArtFiles):
// the state religions, one 24 x 24 frame each in the order of the sample
// world's religion file, a coloured gem with a light rim; the temporary
// modifiers' strip, eight 20 x 20 frames, a banner notched at its foot; the
// leader kinds, four 24 x 24 frames (general, admiral, conquistador,
// explorer: a sword, an anchor, a banner and a compass); and the skill
// stars, seven 72 x 12 frames of six stars, a lit star more each.
#include <array>
#include <cstdlib>

#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kCountryEdge = 0xFF201810u;

// The sample world's religions, in its religion file's order.
constexpr std::array<uint32_t, 6> kReligionColours = {0xFFF2CC40u, 0xFFC86478u, 0xFF5A4A8Cu,
                                                      0xFF8C8C8Cu, 0xFF4C8C3Cu, 0xFFD0602Cu};

uint32_t ReligionPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 24, dx = std::abs(x % 24 - 12), dy = std::abs(y - 12);
    // A diamond: the rim, then the gem with a lighter upper half.
    if (dx + dy > 11) return 0u;
    if (dx + dy > 9) return 0xFFE8E0C8u;
    const uint32_t colour = kReligionColours[static_cast<size_t>(frame)];
    return y < 12 ? (colour | 0x00303030u) : colour;
}

constexpr std::array<uint32_t, 8> kStripColours = {0xFF3C6EA0u, 0xFFA03C3Cu, 0xFF3CA05Au, 0xFFA08C3Cu,
                                                   0xFF7A3CA0u, 0xFF3CA0A0u, 0xFFA0603Cu, 0xFF606060u};

uint32_t StripPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 20, local = x % 20;
    // The notch: a V cut up into the last four rows.
    if (y >= 16 && std::abs(local - 10) < y - 15) return 0u;
    if (local < 2 || local > 17 || y < 1) return kCountryEdge;
    return (local + y) % 9 == 0 ? 0xFFF0F0F0u : kStripColours[static_cast<size_t>(frame)];
}

bool LeaderGlyph(int32_t kind, int32_t x, int32_t y) {
    switch (kind) {
        case 0:  // a sword: blade, guard, grip
            return (x >= 11 && x <= 12 && y >= 3 && y <= 15) || (y == 16 && x >= 7 && x <= 16) ||
                   (x >= 11 && x <= 12 && y >= 17 && y <= 20);
        case 1:  // an anchor: shank, stock, curved arms
            return (x >= 11 && x <= 12 && y >= 4 && y <= 19) || (y == 6 && x >= 8 && x <= 15) ||
                   (y >= 16 && y <= 18 && std::abs(x - 12) >= 3 && std::abs(x - 12) <= 6 &&
                    std::abs(x - 12) - 3 == 18 - y);
        case 2:  // a banner on its pole
            return (x == 6 && y >= 3 && y <= 21) || (x > 6 && x <= 18 && y >= 4 && y <= 11 && x - 6 <= 12 - (y % 2));
        default: {  // a compass: a ring with a needle
            const int32_t dx = x - 12, dy = y - 12, r2 = dx * dx + dy * dy;
            return (r2 >= 49 && r2 <= 72) || (std::abs(dx) <= 1 && std::abs(dy) <= 6);
        }
    }
}

uint32_t LeaderPixel(int32_t x, int32_t y) {
    const int32_t kind = x / 24, local = x % 24;
    if (local == 0 || local == 23 || y == 0 || y == 23) return kCountryEdge;
    return LeaderGlyph(kind, local, y) ? 0xFFF0E6C8u : 0xFF3A4A5Au;
}

// Six stars of 12 x 12 in a frame; frame n lights n - 1 of them (the
// first frame none).
uint32_t StarPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 72, star = (x % 72) / 12, dx = std::abs(x % 12 - 6), dy = y - 6;
    const bool inside = (dx <= 1 && std::abs(dy) <= 5) || (std::abs(dy) <= 1 && dx <= 5) ||
                        (dx + std::abs(dy) <= 4);
    if (!inside) return 0u;
    return star < frame ? 0xFFF0C030u : 0xFF505050u;
}

}  // namespace

std::vector<SArtFile> MakeCountryViewArtFiles() {
    return {
        {"gfx/interface/overview_religions.tga",
         MakeArtTga(static_cast<int32_t>(24 * kReligionColours.size()), 24, 32, true, ReligionPixel)},
        {"gfx/interface/tempmod_strip.tga",
         MakeArtTga(static_cast<int32_t>(20 * kStripColours.size()), 20, 32, true, StripPixel)},
        {"gfx/interface/leader_kinds.tga", MakeArtTga(96, 24, 32, true, LeaderPixel)},
        {"gfx/interface/leader_stars.tga", MakeArtTga(504, 12, 32, true, StarPixel)},
    };
}
