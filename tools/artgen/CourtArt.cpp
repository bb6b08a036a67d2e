// The court and religion tabs' pictures (artgen/ArtFiles.h, MakeCourtArtFiles):
// the advisors' portraits, 64 x 64 a frame, frame 0 an empty seat's
// outline and one frame per advisor type in the order of the type file,
// each a bust on its own colour; skill pips, 16 x 16 a frame, frame n
// lighting n of seven; the mark of an advisor only its home country may
// hire yet, a gold corner band over the portrait; a 32 x 32
// badge per religion (frame 0 for none), each a disc of its colour with as
// many dots as its number; and a 64 x 64 picture per religion group (frame
// 0 for none), a sun for the first group, a tree for the second.
#include "artgen/ArtFiles.h"

#include <array>

namespace {

constexpr uint32_t kCourtEdge = 0xFF141008u;
constexpr int32_t kPortrait = 64;
constexpr int32_t kBadge = 32;

// Frame 0 and the four types of the sample world, then spare colours for
// types a mod adds.
constexpr std::array<uint32_t, 8> kAdvisorColours = {0xFF303030u, 0xFFC8A040u, 0xFFA03028u, 0xFF4060B0u,
                                                     0xFF40A060u, 0xFF806040u, 0xFF7050A0u, 0xFF50A0A0u};
// No religion, then the six of the sample world in file order.
constexpr std::array<uint32_t, 7> kReligionColours = {0xFF404040u, 0xFFF2CC40u, 0xFFC87828u, 0xFF8C59B3u,
                                                      0xFF668C4Cu, 0xFF407333u, 0xFFBF4D26u};

uint32_t PortraitPixel(int32_t x, int32_t y) {
    const int32_t frame = x / kPortrait, lx = x % kPortrait;
    if (lx == 0 || y == 0 || lx == kPortrait - 1 || y == kPortrait - 1) return kCourtEdge;
    if (frame == 0) return (lx + y) % 8 == 0 ? 0xFF606060u : 0x00000000u;
    // A head and shoulders.
    const int32_t hx = lx - 32, hy = y - 22;
    const bool head = hx * hx + hy * hy < 121;
    const int32_t sx = lx - 32, sy = y - 62;
    const bool shoulders = y > 38 && sx * sx + sy * sy < 576;
    if (head) return 0xFFE0C0A0u;
    if (shoulders) return kAdvisorColours[static_cast<size_t>(frame % 8)];
    return 0xFF20242Cu;
}

// Skill pips: frame n shows n of seven, lit on a dark bar.
uint32_t SkillPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 16, lx = x % 16;
    if (y < 4 || y >= 12) return 0u;
    if (y == 4 || y == 11 || lx == 0 || lx == 15) return kCourtEdge;
    const int32_t pip = (lx - 1) / 2;
    if (y >= 6 && y < 10 && (lx - 1) % 2 == 0 && pip < frame) return 0xFFF0D040u;
    return 0xFF302818u;
}

uint32_t ExclusivePixel(int32_t x, int32_t y) {
    // A band across the top right corner.
    const int32_t d = x - y;
    if (d >= 36 && d < 44) return 0xFFE8C040u;
    if (d == 35 || d == 44) return kCourtEdge;
    return 0u;
}

uint32_t BadgePixel(int32_t x, int32_t y) {
    const int32_t frame = x / kBadge, half = kBadge / 2, dx = x % kBadge - half, dy = y - half;
    const int32_t r2 = dx * dx + dy * dy;
    if (r2 > (half - 1) * (half - 1)) return 0u;
    if (r2 > (half - 3) * (half - 3)) return kCourtEdge;
    for (int32_t dot = 0; dot < frame; ++dot)
        if (dy >= -1 && dy <= 0 && x % kBadge == 6 + dot * 4) return 0xFFF8F8F8u;
    return kReligionColours[static_cast<size_t>(frame % 7)];
}

uint32_t GroupPixel(int32_t x, int32_t y) {
    const int32_t frame = x / kPortrait, lx = x % kPortrait;
    if (lx == 0 || y == 0 || lx == kPortrait - 1 || y == kPortrait - 1) return kCourtEdge;
    const int32_t dx = lx - 32, dy = y - 32;
    if (frame == 1) {
        // A sun: a disc with eight rays.
        const int32_t r2 = dx * dx + dy * dy;
        if (r2 < 144) return 0xFFF0C030u;
        const bool ray = (dx == 0 || dy == 0 || dx == dy || dx == -dy) && r2 < 676;
        return ray ? 0xFFE0A020u : 0xFF284070u;
    }
    if (frame == 2) {
        // A tree: a trunk under a round crown.
        if (dx >= -3 && dx <= 3 && y > 36 && y < 58) return 0xFF6A4A28u;
        const int32_t cy = y - 24;
        if (dx * dx + cy * cy < 324) return 0xFF3C7A30u;
        return 0xFF9AB8D0u;
    }
    return 0xFF303030u;
}

}  // namespace

std::vector<SArtFile> MakeCourtArtFiles() {
    return {
        {"gfx/interface/court_advisors.tga",
         MakeArtTga(kPortrait * static_cast<int32_t>(kAdvisorColours.size()), kPortrait, 32, true, PortraitPixel)},
        {"gfx/interface/court_skills.tga", MakeArtTga(16 * 8, 16, 32, true, SkillPixel)},
        {"gfx/interface/court_exclusive.tga", MakeArtTga(kPortrait, kPortrait, 32, true, ExclusivePixel)},
        {"gfx/interface/religion_icons.tga",
         MakeArtTga(kBadge * static_cast<int32_t>(kReligionColours.size()), kBadge, 32, true, BadgePixel)},
        {"gfx/interface/religion_groups.tga", MakeArtTga(kPortrait * 3, kPortrait, 32, true, GroupPixel)},
    };
}
