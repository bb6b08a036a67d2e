// The pictures of the ledger's building, decision and forces pages
// (artgen/ArtFiles.h, MakeLedgerBuildingArtFiles):
// - the construction page's button strip, one frame of 40 x 40 per building
//   in database order (index 1 first) of the sample world (the province
//   panel's buildings page shows the same strip), and the same
//   pictures at 24 x 24 for the overview's column heads: a house on a tile
//   whose colour tells the building's kind, its windows counting the
//   building's place within the kind;
// - the buttons' overlay, four frames of 40 x 40: a red cross (not yet
//   allowed), a grey bar (no province can take it), a gold frame (chosen),
//   nothing (available);
// - the overview's cells: a built house and an outlined one with a plus, and
//   the decisions page's seal, 24 x 24;
// - the regiments page's seven column heads, 20 x 20: shock (a blade), fire
//   (a flame) and morale (a banner), each offensive (on red) and defensive
//   (on blue), and manoeuvre (an arrow).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "artgen/ArtFiles.h"

namespace {

constexpr int32_t kButtonSide = 40;
constexpr int32_t kHeadSide = 24;
constexpr int32_t kCellSide = 24;
constexpr int32_t kRatingSide = 20;
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kRim = 0xFF101010u;
constexpr uint32_t kWall = 0xFFE8DCC0u;
constexpr uint32_t kRoof = 0xFF8C3020u;
constexpr uint32_t kWindow = 0xFF283040u;
constexpr uint32_t kGold = 0xFFE0B030u;
constexpr uint32_t kRed = 0xFFD02020u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kGreen = 0xFF38A040u;
constexpr uint32_t kInk = 0xFFF0E8D0u;

// The buildings in database order with their kind: 0
// general, 1 economic, 2 military, 3 manufactory, 4 capital only.
struct SArtBuilding {
    const char* name;
    int32_t kind;
};
constexpr SArtBuilding kBuildings[] = {
    {"granary_hall", 1}, {"harbour_quay", 0},    {"shipyard", 0},      {"grand_chancery", 4}, {"toll_house", 0},
    {"royal_mint", 1},   {"temple", 1},          {"workshop", 0},      {"marketplace", 0},    {"tax_assessor", 1},
    {"constable", 1},    {"courthouse", 1},      {"customs_house", 0}, {"regimental_camp", 2}, {"refinery", 3},
    {"weaving_mill", 3}, {"dye_works", 3},       {"fort1", 2},         {"fort2", 2},          {"fort3", 2},
};
constexpr int32_t kBuildingCount = static_cast<int32_t>(sizeof kBuildings / sizeof kBuildings[0]);

uint32_t KindTile(int32_t kind) {
    static const uint32_t tiles[] = {0xFF304870u, 0xFF386030u, 0xFF702828u, 0xFF604020u, 0xFF706020u};
    return tiles[kind];
}

// The building's place among those of its kind, from 0.
int32_t PlaceInKind(int32_t building) {
    int32_t place = 0;
    for (int32_t k = 0; k < building; ++k)
        if (kBuildings[k].kind == kBuildings[building].kind) ++place;
    return place;
}

// A house on a tile of side `side` at (x, y): roof, wall and `windows`
// windows (1 to 4) in a row.
uint32_t HousePixel(int32_t x, int32_t y, int32_t side, uint32_t tile, int32_t windows) {
    if (x == 0 || y == 0 || x == side - 1 || y == side - 1) return kRim;
    const int32_t left = side / 5, right = side - 1 - side / 5, eaves = side * 2 / 5, floor = side - 1 - side / 6;
    const int32_t middle = side / 2, peak = side / 6;
    if (y >= peak && y < eaves && std::abs(x - middle) <= (y - peak) * (middle - left) / (eaves - peak)) return kRoof;
    if (y >= eaves && y <= floor && x >= left && x <= right) {
        const int32_t width = right - left + 1, slot = width / (windows * 2 + 1);
        const int32_t row = eaves + (floor - eaves) / 3;
        if (slot > 0 && y >= row && y < row + std::max(2, slot)) {
            const int32_t k = (x - left) / slot;
            if (k % 2 == 1 && k / 2 < windows) return kWindow;
        }
        return kWall;
    }
    return tile;
}

FArtPixel StripPixels(int32_t side) {
    return [side](int32_t x, int32_t y) -> uint32_t {
        const int32_t building = x / side;
        return HousePixel(x % side, y, side, KindTile(kBuildings[building].kind), PlaceInKind(building) % 4 + 1);
    };
}

// The overlay: frame 1 a red cross, 2 a grey bar, 3 a gold frame, 4 empty.
FArtPixel OverlayPixels() {
    return [](int32_t x, int32_t y) -> uint32_t {
        const int32_t frame = x / kButtonSide + 1, u = x % kButtonSide;
        if (frame == 1 && (std::abs(u - y) <= 2 || std::abs(u + y - (kButtonSide - 1)) <= 2)) return kRed;
        if (frame == 2 && y >= 17 && y <= 22 && u >= 4 && u <= kButtonSide - 5) return kGrey;
        if (frame == 3 && (u <= 2 || y <= 2 || u >= kButtonSide - 3 || y >= kButtonSide - 3)) return kGold;
        return kClear;
    };
}

// The overview's cells: a built house, or its outline with a plus.
FArtPixel CellPixels(bool built) {
    return [built](int32_t x, int32_t y) -> uint32_t {
        const uint32_t house = HousePixel(x, y, kCellSide, kClear, 1);
        if (built) return house == kClear ? kClear : (house == kWall ? kGreen : house);
        if (std::abs(x - 17) <= 1 && y >= 13 && y <= 21) return kGold;
        if (std::abs(y - 17) <= 1 && x >= 13 && x <= 21) return kGold;
        return house == kRim || house == kRoof ? house : kClear;
    };
}

// The decisions page's seal: a gold disc with a dark ring.
FArtPixel SealPixels() {
    return [](int32_t x, int32_t y) -> uint32_t {
        const int32_t dx = x - kCellSide / 2, dy = y - kCellSide / 2, d = dx * dx + dy * dy;
        if (d > 110) return kClear;
        if (d > 80) return kRim;
        return (d >= 20 && d <= 30) ? kRoof : kGold;
    };
}

// A rating head: mark 0 a blade, 1 a flame, 2 a banner, 3 an arrow;
// offensive on red, defensive on blue, manoeuvre on grey.
FArtPixel RatingPixels(int32_t mark, int32_t side) {
    return [mark, side](int32_t x, int32_t y) -> uint32_t {
        if (x == 0 || y == 0 || x == kRatingSide - 1 || y == kRatingSide - 1) return kRim;
        const int32_t dx = x - 10;
        bool on = false;
        if (mark == 0) on = std::abs(x - y) <= 1 && x >= 4 && x <= 15;
        if (mark == 1) on = y >= 5 && y <= 16 && std::abs(dx) <= (y - 5) / 2;
        if (mark == 2) on = (x == 5 && y >= 3 && y <= 16) || (x > 5 && x <= 15 && y >= 3 && y <= 9);
        if (mark == 3) on = (y >= 9 && y <= 11 && x >= 3 && x <= 12) || (x >= 12 && x <= 17 && std::abs(y - 10) <= 17 - x);
        if (on) return kInk;
        return side == 0 ? 0xFF702020u : side == 1 ? 0xFF203870u : 0xFF505050u;
    };
}

}  // namespace

std::vector<SArtFile> MakeLedgerBuildingArtFiles() {
    std::vector<SArtFile> files;
    files.push_back({"gfx/interface/ledger_build_buttons.tga",
                     MakeArtTga(kButtonSide * kBuildingCount, kButtonSide, 32, true, StripPixels(kButtonSide))});
    files.push_back({"gfx/interface/ledger_building_heads.tga",
                     MakeArtTga(kHeadSide * kBuildingCount, kHeadSide, 32, true, StripPixels(kHeadSide))});
    files.push_back({"gfx/interface/ledger_building_overlay.tga",
                     MakeArtTga(kButtonSide * 4, kButtonSide, 32, true, OverlayPixels())});
    files.push_back({"gfx/interface/ledger_building.tga", MakeArtTga(kCellSide, kCellSide, 32, true, CellPixels(true))});
    files.push_back(
        {"gfx/interface/ledger_no_building.tga", MakeArtTga(kCellSide, kCellSide, 32, true, CellPixels(false))});
    files.push_back({"gfx/interface/ledger_decision.tga", MakeArtTga(kCellSide, kCellSide, 32, true, SealPixels())});
    static const char* const ratings[] = {"o-shock", "d-shock", "o-fire", "d-fire", "o-morale", "d-morale"};
    for (int32_t k = 0; k < 6; ++k)
        files.push_back({std::string("gfx/interface/ledger_") + ratings[k] + ".tga",
                         MakeArtTga(kRatingSide, kRatingSide, 32, true, RatingPixels(k / 2, k % 2))});
    files.push_back({"gfx/interface/ledger_manuever.tga", MakeArtTga(kRatingSide, kRatingSide, 32, true, RatingPixels(3, 2))});
    return files;
}
