// The unit models' pictures (artgen/ArtFiles.h, MakeUnitArtFiles). Every
// unit picture is 64 x 64 in four quarters, as the unit animations map
// them: top left the coat (or a ship's sail), top right the trousers (the
// mast), bottom left the face, bottom right the gun (the hull). The colour
// masks beside them ("_color.tga") put the owner's first colour (red) on
// the coat and the second (green) on the trousers; elsewhere they are black,
// so the picture's own colours show.
#include "artgen/ArtFiles.h"

namespace {

struct SUnitColours {
    uint32_t coat;
    uint32_t trousers;
    uint32_t face;
    uint32_t gun;
};

constexpr uint32_t kMaskFirst = 0xFFFF0000u;
constexpr uint32_t kMaskSecond = 0xFF00FF00u;
constexpr uint32_t kMaskNone = 0xFF000000u;

// The quarters, each with a one-pixel seam of the darker trousers colour.
FArtPixel UnitQuarters(const SUnitColours& colours) {
    return [=](int32_t x, int32_t y) {
        if (x % 32 == 0 || y % 32 == 0) return colours.trousers;
        if (y < 32) return x < 32 ? colours.coat : colours.trousers;
        return x < 32 ? colours.face : colours.gun;
    };
}

FArtPixel UnitMask() {
    return [](int32_t x, int32_t y) {
        if (y >= 32) return kMaskNone;
        return x < 32 ? kMaskFirst : kMaskSecond;
    };
}

}  // namespace

std::vector<SArtFile> MakeUnitArtFiles() {
    const SUnitColours latin{0xFFD8D0C0u, 0xFF585048u, 0xFFE0B890u, 0xFF704828u};
    const SUnitColours north{0xFFC8D0D8u, 0xFF404858u, 0xFFE8C8A8u, 0xFF505050u};
    const SUnitColours ship{0xFFF0E8D0u, 0xFF806040u, 0xFF806040u, 0xFF684020u};
    const SUnitColours standIn{0xFF909090u, 0xFF606060u, 0xFFB0B0B0u, 0xFF707070u};
    // A country's own picture for its units of a sprite level (found by the
    // repository under the key "vel_2").
    const SUnitColours velmar{0xFF3050A0u, 0xFF202840u, 0xFFE0B890u, 0xFF704828u};
    return {
        {"gfx/anims/latingfx_2.tga", MakeArtTga(64, 64, 32, true, UnitQuarters(latin))},
        {"gfx/anims/latingfx_2_color.tga", MakeArtTga(64, 64, 32, true, UnitMask())},
        {"gfx/anims/northgfx_3.tga", MakeArtTga(64, 64, 32, true, UnitQuarters(north))},
        {"gfx/anims/northgfx_3_color.tga", MakeArtTga(64, 64, 32, true, UnitMask())},
        {"gfx/anims/caravel.tga", MakeArtTga(64, 64, 32, true, UnitQuarters(ship))},
        {"gfx/anims/caravel_color.tga", MakeArtTga(64, 64, 32, true, UnitMask())},
        {"gfx/anims/dezoduvi_1_vuva.tga", MakeArtTga(64, 64, 32, true, UnitQuarters(standIn))},
        {"gfx/anims/VEL_2.dds", MakeArtDdsArgb(64, 64, 1, 1, UnitQuarters(velmar))},
    };
}
