// The battle and siege windows' pictures (artgen/ArtFiles.h,
// MakeMilitaryArtFiles): the line counter, three 12 x 20 frames drawn white
// so the owner's colour tints them (a bar for foot, a slash for horse, a
// dot for guns); the unit kinds, seven 24 x 24 frames; the leader kinds,
// five; the morale bar, 102 frames of 32 x 6 filled frame percent (the last
// past full); the modifier kinds, five 20 x 20 frames; the besieged town,
// eight 48 x 32 frames its walls crumbling; a 64 x 32 strip per terrain of
// the sample world in that terrain's colour; the unit panel's kind of unit,
// four 24 x 24 frames (the first an army, the last a fleet); a leader's
// skill, seven 16 x 16 frames, a pip more each; the unit panel's small
// buttons (leader, disband, new unit, the armies aboard), four looks each;
// and the bands that mark a unit panel's rows, two 6 x 24 frames (a regular
// regiment steel blue, a mercenary gold).
#include <array>

#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kMilitaryEdge = 0xFF101010u;

uint32_t CounterPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 12, local = x % 12;
    if (y == 0 || y == 19 || local == 0 || local == 11) return kMilitaryEdge;
    bool mark = false;
    if (frame == 0) mark = local >= 4 && local < 8 && y >= 4 && y < 16;
    if (frame == 1) mark = (local - 1) * 2 >= y - 4 && (local - 1) * 2 < y;
    if (frame == 2) mark = (local - 6) * (local - 6) + (y - 10) * (y - 10) <= 9;
    return mark ? 0xFF404040u : 0xFFF0F0F0u;
}

// Frames of a side of `side` pixels, each a disc of its own colour in a dark
// ring, frame + 1 pips across its middle.
FArtPixel KindPixel(int32_t side, std::array<uint32_t, 7> colours) {
    return [side, colours](int32_t x, int32_t y) {
        const int32_t frame = x / side, half = side / 2, dx = x % side - half, dy = y - half;
        const int32_t r2 = dx * dx + dy * dy;
        if (r2 > (half - 1) * (half - 1)) return 0u;
        if (r2 > (half - 3) * (half - 3)) return kMilitaryEdge;
        for (int32_t pip = 0; pip <= frame; ++pip)
            if (dy >= -1 && dy <= 0 && x % side == 3 + pip * 3) return 0xFFF0F0F0u;
        return colours[static_cast<size_t>(frame % 7)];
    };
}

uint32_t MoralePixel(int32_t x, int32_t y) {
    const int32_t frame = x / 32, local = x % 32;
    if (y == 0 || y == 5 || local == 0 || local == 31) return kMilitaryEdge;
    return (local - 1) * 100 < frame * 30 ? 0xFF30C040u : 0xFF402020u;
}

uint32_t TownPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 48, local = x % 48;
    if (y >= 28) return 0xFF6A5A3Au;
    // The wall's height falls with each frame; the keep stays.
    const int32_t wall = 22 - frame * 2;
    if (local >= 20 && local < 28 && y >= 6) return 0xFF8A8070u;
    if (y >= 28 - wall / 2 - (local % 8 < 4 ? 2 : 0) && y < 28) return 0xFFA09880u;
    return 0u;
}

// The unit panel's small buttons: four 24 x 20 looks side by side (up,
// down, over, disabled), a light edge and a glyph drawn over the middle.
enum class EPanelGlyph { Leader, Disband, NewUnit, Embarked };

bool PanelGlyphAt(EPanelGlyph glyph, int32_t dx, int32_t dy) {
    switch (glyph) {
        case EPanelGlyph::Leader:
            // A head over shoulders.
            return dx * dx + (dy + 3) * (dy + 3) <= 6 || (dy >= 2 && dy <= 5 && dx >= -5 && dx <= 5);
        case EPanelGlyph::Disband: return (dx == dy || dx == -dy || dx == dy + 1 || dx == -dy + 1) && dy >= -5 && dy <= 5;
        case EPanelGlyph::NewUnit: return (dx >= -1 && dx <= 0 && dy >= -5 && dy <= 5) || (dy >= -1 && dy <= 0 && dx >= -5 && dx <= 5);
        case EPanelGlyph::Embarked:
            // A hull under a mast.
            return (dy >= 2 && dy <= 4 && dx >= -7 + (dy - 2) && dx <= 7 - (dy - 2)) || (dx == 0 && dy >= -6 && dy < 2);
    }
    return false;
}

FArtPixel PanelButtonPixel(EPanelGlyph glyph) {
    return [glyph](int32_t x, int32_t y) {
        const int32_t look = x / 24, local = x % 24;
        constexpr uint32_t kFaces[4] = {0xFF34466Au, 0xFF26324Eu, 0xFF48608Eu, 0xFF4A4A4Au};
        if (y == 0 || y == 19 || local == 0 || local == 23) return look == 1 ? 0xFF101828u : 0xFFC8B878u;
        if (PanelGlyphAt(glyph, local - 12, y - 10)) return look == 3 ? 0xFF808080u : 0xFFF0F0F0u;
        return kFaces[look];
    };
}

SArtFile TerrainStrip(const char* name, uint32_t colour) {
    return {std::string("gfx/interface/combatterrain_") + name + ".tga",
            MakeArtTga(64, 32, 32, true, [colour](int32_t x, int32_t y) {
                // Low hills of a lighter shade across the strip.
                const int32_t hill = 18 + ((x / 8) % 3) * 2;
                return y < hill ? 0xFF8CB4DCu : ((y + x) % 7 == 0 ? (colour | 0x00202020u) : colour);
            })};
}

uint32_t BandPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 6, local = x % 6;
    if (local == 0 || local == 5 || y == 0 || y == 23) return kMilitaryEdge;
    const uint32_t colour = frame == 0 ? 0xFF5A7896u : 0xFFC8A030u;
    return (y / 4) % 2 == 0 ? colour : (colour | 0x00181818u);
}

}  // namespace

std::vector<SArtFile> MakeMilitaryArtFiles() {
    const std::array<uint32_t, 7> kinds = {0xFFB03030u, 0xFF3060B0u, 0xFF806030u, 0xFF305070u,
                                           0xFF4080A0u, 0xFF60A060u, 0xFFA08040u};
    return {
        {"gfx/interface/combat_counter.tga", MakeArtTga(36, 20, 32, true, CounterPixel)},
        {"gfx/interface/combat_unittypes.tga", MakeArtTga(168, 24, 32, true, KindPixel(24, kinds))},
        {"gfx/interface/combat_leaders.tga", MakeArtTga(120, 24, 32, true, KindPixel(24, kinds))},
        {"gfx/interface/combat_morale.tga", MakeArtTga(3264, 6, 32, true, MoralePixel)},
        {"gfx/interface/combat_modifiers.tga", MakeArtTga(100, 20, 32, true, KindPixel(20, kinds))},
        {"gfx/interface/siege_town.tga", MakeArtTga(384, 32, 32, true, TownPixel)},
        {"gfx/interface/unitpanel_unittype.tga", MakeArtTga(96, 24, 32, true, KindPixel(24, kinds))},
        {"gfx/interface/leader_skills.tga", MakeArtTga(112, 16, 32, true, KindPixel(16, kinds))},
        {"gfx/interface/unitpanel_leader.tga", MakeArtTga(96, 20, 32, true, PanelButtonPixel(EPanelGlyph::Leader))},
        {"gfx/interface/unitpanel_disband.tga", MakeArtTga(96, 20, 32, true, PanelButtonPixel(EPanelGlyph::Disband))},
        {"gfx/interface/unitpanel_newunit.tga", MakeArtTga(96, 20, 32, true, PanelButtonPixel(EPanelGlyph::NewUnit))},
        {"gfx/interface/unitpanel_embarked.tga", MakeArtTga(96, 20, 32, true, PanelButtonPixel(EPanelGlyph::Embarked))},
        TerrainStrip("meadow", 0xFF5C9A3Cu),
        TerrainStrip("woodland", 0xFF2E6A2Au),
        TerrainStrip("highland", 0xFF7A7A50u),
        TerrainStrip("crags", 0xFF707070u),
        TerrainStrip("marsh", 0xFF4A6A50u),
        TerrainStrip("sands", 0xFFC8B070u),
        TerrainStrip("tundra", 0xFFA0A8A0u),
        TerrainStrip("lakewater", 0xFF3A6A9Au),
        TerrainStrip("openwater", 0xFF2E5C8Au),
        TerrainStrip("wasteland", 0xFF806A50u),
        {"gfx/interface/unit_bands.tga", MakeArtTga(12, 24, 32, true, BandPixel)},
    };
}
