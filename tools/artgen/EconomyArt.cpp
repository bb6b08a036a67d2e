// The economy tab's pictures (artgen/ArtFiles.h, MakeEconomyArtFiles): a
// budget slider's progress towards its next level, 100 frames of 32 x 10
// filled frame percent in green; the boost button, an 18 x 18 gold disc
// with a dark plus; and the ring behind the level, a 16 x 16 steel circle.
#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kEconomyEdge = 0xFF101010u;

uint32_t ProgressPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 32, local = x % 32;
    if (y == 0 || y == 9 || local == 0 || local == 31) return kEconomyEdge;
    // The inner 30 pixels fill with the frame's percentage.
    return (local - 1) * 100 < frame * 30 ? 0xFF40B040u : 0xFF303030u;
}

uint32_t BoostPixel(int32_t x, int32_t y) {
    const int32_t dx = x - 9, dy = y - 9, r2 = dx * dx + dy * dy;
    if (r2 > 64) return 0u;
    if ((dx >= -1 && dx <= 0 && dy >= -5 && dy <= 4) || (dy >= -1 && dy <= 0 && dx >= -5 && dx <= 4)) return kEconomyEdge;
    return r2 > 49 ? 0xFF806020u : 0xFFD8B040u;
}

uint32_t CirclePixel(int32_t x, int32_t y) {
    const int32_t dx = 2 * x - 15, dy = 2 * y - 15, r2 = dx * dx + dy * dy;
    if (r2 > 225) return 0u;
    return r2 > 169 ? 0xFF6080A0u : 0xFF202830u;
}

}  // namespace

std::vector<SArtFile> MakeEconomyArtFiles() {
    return {
        {"gfx/interface/economy_progress.tga", MakeArtTga(3200, 10, 32, true, ProgressPixel)},
        {"gfx/interface/economy_boost.tga", MakeArtTga(18, 18, 32, true, BoostPixel)},
        {"gfx/interface/economy_tech_circle.tga", MakeArtTga(16, 16, 32, true, CirclePixel)},
    };
}
