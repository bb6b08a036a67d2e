// The map effects' pictures (artgen/ArtFiles.h, MakeEffectArtFiles): the
// movement arrow's body and head, two smoke puffs and a muzzle flare.
#include <algorithm>

#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kEffectWhite = 0x00FFFFFFu;
constexpr uint32_t kSmokeLight = 0x00D8D8D8u;
constexpr uint32_t kSmokeDark = 0x00B0B0B0u;
constexpr uint32_t kFlareYellow = 0x00FFD060u;

// A disc of one colour whose alpha falls from opaque at the centre to clear
// at the rim (a side of `side` pixels); integer arithmetic only.
FArtPixel EffectArtPuff(int32_t side, uint32_t colour) {
    return [=](int32_t x, int32_t y) {
        const int32_t dx = 2 * x - (side - 1), dy = 2 * y - (side - 1);
        const int32_t rim = side * side;
        const int32_t alpha = std::max(0, 255 * (rim - (dx * dx + dy * dy)) / rim);
        return (uint32_t(alpha) << 24) | colour;
    };
}

// The ribbon's body across its width: opaque white, fading over the outer
// four pixels on either side.
uint32_t EffectArtBody(int32_t x, int32_t) {
    const int32_t edge = std::min(x, 31 - x);
    const int32_t alpha = edge >= 4 ? 255 : 64 * edge + 63;
    return (uint32_t(alpha) << 24) | kEffectWhite;
}

}  // namespace

std::vector<SArtFile> MakeEffectArtFiles() {
    return {
        {"gfx/mapeffects/arrow_body.tga", MakeArtTga(32, 8, 32, true, EffectArtBody)},
        {"gfx/mapeffects/arrow_head.tga",
         MakeArtTga(32, 32, 32, true, [](int32_t, int32_t) { return 0xFF000000u | kEffectWhite; })},
        {"gfx/mapeffects/smoke_a.tga", MakeArtTga(32, 32, 32, true, EffectArtPuff(32, kSmokeLight))},
        {"gfx/mapeffects/smoke_b.tga", MakeArtTga(32, 32, 32, true, EffectArtPuff(32, kSmokeDark))},
        {"gfx/mapeffects/flare.tga", MakeArtTga(16, 16, 32, true, EffectArtPuff(16, kFlareYellow))},
    };
}
