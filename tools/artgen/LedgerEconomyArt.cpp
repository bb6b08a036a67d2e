// The ledger trade page's pictures (artgen/ArtFiles.h,
// MakeLedgerEconomyArtFiles): seven column heads of 24 x 24 (automatic
// sending, monopoly, free place, merchants, cost, chance, merchants on the
// way) and four priority marks of 20 x 20 (none to high, 0 to 3 bars). Each
// head is a dark tile with a light mark of its own shape, so the columns
// tell apart at a glance; the marks fill with more bars as the priority
// rises.
#include <cstdlib>

#include "artgen/ArtFiles.h"

namespace {

constexpr int32_t kHeadSide = 24;
constexpr int32_t kMarkSide = 20;
constexpr uint32_t kTile = 0xFF30281Cu;
constexpr uint32_t kRim = 0xFF0C0A08u;
constexpr uint32_t kInk = 0xFFE8D8A0u;
constexpr uint32_t kGold = 0xFFE0B030u;
constexpr uint32_t kClear = 0x00000000u;

bool OnRim(int32_t x, int32_t y, int32_t side) { return x == 0 || y == 0 || x == side - 1 || y == side - 1; }

// A head's mark, by kind; (x, y) inside the tile.
bool HeadMark(int32_t kind, int32_t x, int32_t y) {
    const int32_t dx = x - 12, dy = y - 12;
    switch (kind) {
        case 0:  // automatic sending: a circling arrow (a ring with a head)
            return (dx * dx + dy * dy >= 25 && dx * dx + dy * dy <= 49 && !(dx > 0 && dy < 0)) ||
                   (y >= 4 && y <= 7 && x >= 13 && x <= 19 - (7 - y));
        case 1:  // monopoly: a crown of three points on a band
            return (y >= 15 && y <= 18 && x >= 5 && x <= 18) ||
                   (y >= 7 && y < 15 && (std::abs(x - 6) <= (y - 7) / 3 || std::abs(x - 12) <= (y - 7) / 3 ||
                                         std::abs(x - 17) <= (y - 7) / 3));
        case 2:  // a free place: an open square
            return (x >= 6 && x <= 17 && y >= 6 && y <= 17) && (x <= 7 || x >= 16 || y <= 7 || y >= 16);
        case 3:  // merchants: a head over shoulders
            return dx * dx + (y - 8) * (y - 8) <= 9 || (y >= 13 && y <= 19 && std::abs(dx) <= y - 10);
        case 4:  // the cost: a coin
            return dx * dx + dy * dy <= 42;
        case 5:  // the chance: a die's five eyes
            return ((x - 7) * (x - 7) + (y - 7) * (y - 7) <= 3) || ((x - 17) * (x - 17) + (y - 7) * (y - 7) <= 3) ||
                   (dx * dx + dy * dy <= 3) || ((x - 7) * (x - 7) + (y - 17) * (y - 17) <= 3) ||
                   ((x - 17) * (x - 17) + (y - 17) * (y - 17) <= 3);
        default:  // on the way: an arrow to the right
            return (y >= 10 && y <= 13 && x >= 4 && x <= 14) || (x >= 14 && x <= 20 && std::abs(y - 12) <= 20 - x);
    }
}

FArtPixel HeadPixels(int32_t kind) {
    return [kind](int32_t x, int32_t y) -> uint32_t {
        if (OnRim(x, y, kHeadSide)) return kRim;
        if (HeadMark(kind, x, y)) return kind == 4 ? kGold : kInk;
        return kTile;
    };
}

// A priority mark: `bars` rising bars of four, lit from the left; the
// unlit ones are outlines only.
FArtPixel PriorityPixels(int32_t bars) {
    return [bars](int32_t x, int32_t y) -> uint32_t {
        for (int32_t bar = 0; bar < 3; ++bar) {
            const int32_t left = 2 + bar * 6, right = left + 4, top = 12 - bar * 4, bottom = 17;
            if (x < left || x > right || y < top || y > bottom) continue;
            const bool edge = x == left || x == right || y == top || y == bottom;
            if (bar < bars) return edge ? kRim : kGold;
            return edge ? kInk : kClear;
        }
        return kClear;
    };
}

}  // namespace

std::vector<SArtFile> MakeLedgerEconomyArtFiles() {
    static const char* const heads[] = {"autosend", "monopoly", "free_slot", "number_merchants",
                                        "placement_cost", "chance", "merchant_enroute"};
    static const char* const priorities[] = {"none", "low", "medium", "high"};
    std::vector<SArtFile> files;
    for (int32_t kind = 0; kind < 7; ++kind)
        files.push_back({std::string("gfx/interface/ledger_cot_") + heads[kind] + ".tga",
                         MakeArtTga(kHeadSide, kHeadSide, 32, true, HeadPixels(kind))});
    for (int32_t bars = 0; bars < 4; ++bars)
        files.push_back({std::string("gfx/interface/ledger_priority_") + priorities[bars] + ".tga",
                         MakeArtTga(kMarkSide, kMarkSide, 32, true, PriorityPixels(bars))});
    return files;
}
