// The policies tab's pictures (artgen/ArtFiles.h, MakePolicyArtFiles): the
// national ideas' strip, one 32 x 32 frame per idea of the sample world in
// the ideas file's order, each a framed face of its group's colour with a
// bar per place in its group; the empty slot's frame, a dark face; and the
// government's limit markers, two 8 x 16 frames, a downward notch for a
// minimum and an upward one for a maximum.
#include "artgen/ArtFiles.h"

namespace {

constexpr int32_t kIdeaSide = 32;
constexpr uint32_t kIdeaEdge = 0xFF101010u;

// The sample world's ideas: group colour and place in the group, in file
// order.
struct SIdeaFace {
    uint32_t colour;
    int32_t place;
};
constexpr SIdeaFace kIdeaFaces[] = {
    {0xFF3060A0u, 0}, {0xFF3060A0u, 1},                    // seafaring
    {0xFFA08040u, 0}, {0xFFA08040u, 1}, {0xFFA08040u, 2},  // civic
    {0xFFA03030u, 0}, {0xFFA03030u, 1},                    // martial
    {0xFF40A050u, 0},                                      // trade
};
constexpr int32_t kIdeaFrames = static_cast<int32_t>(sizeof kIdeaFaces / sizeof kIdeaFaces[0]);

uint32_t IdeaPixel(int32_t x, int32_t y) {
    const int32_t frame = x / kIdeaSide;
    const int32_t u = x % kIdeaSide;
    if (u == 0 || y == 0 || u == kIdeaSide - 1 || y == kIdeaSide - 1) return kIdeaEdge;
    const SIdeaFace& face = kIdeaFaces[frame];
    // As many light bars at the foot as the idea's place in its group, plus one.
    for (int32_t bar = 0; bar <= face.place; ++bar) {
        const int32_t left = 6 + bar * 7;
        if (y >= 22 && y < 27 && u >= left && u < left + 5) return 0xFFF0E8D0u;
    }
    return face.colour;
}

uint32_t EmptyIdeaPixel(int32_t x, int32_t y) {
    if (x == 0 || y == 0 || x == kIdeaSide - 1 || y == kIdeaSide - 1) return kIdeaEdge;
    return 0xFF2A2418u;
}

uint32_t MarkerPixel(int32_t x, int32_t y) {
    const int32_t u = x % 8;
    const bool maximum = x >= 8;
    // A triangle pointing at the track: down from the top for a minimum,
    // up from the foot for a maximum.
    const int32_t depth = maximum ? 15 - y : y;
    const int32_t half = 4 - depth / 2;
    if (depth < 8 && u >= 4 - half && u < 4 + half) return maximum ? 0xFFE04040u : 0xFF40C0E0u;
    return 0u;
}

}  // namespace

std::vector<SArtFile> MakePolicyArtFiles() {
    return {
        {"gfx/interface/idea_icons.tga", MakeArtTga(kIdeaSide * kIdeaFrames, kIdeaSide, 32, true, IdeaPixel)},
        {"gfx/interface/idea_empty.tga", MakeArtTga(kIdeaSide, kIdeaSide, 32, true, EmptyIdeaPixel)},
        {"gfx/interface/policy_markers.tga", MakeArtTga(16, 16, 32, true, MarkerPixel)},
    };
}
