// The ledger's relation marks (artgen/ArtFiles.h, MakeLedgerRelationArtFiles),
// 24 x 24 each: a tie held as the greater or equal party (a green disc with a
// light ring) and as the lesser (a smaller olive disc under a chevron); the
// hostile marker (a red cross); a casus belli from either side (a blade
// pointing away from that side); an embargo from either side (a crate barred
// on that side); and the truce (a white flag on a pole).
#include "artgen/ArtFiles.h"

namespace {

constexpr int32_t kMark = 24;
constexpr uint32_t kEdge = 0xFF141008u;
constexpr uint32_t kClear = 0x00000000u;

int32_t Square(int32_t v) { return v * v; }

uint32_t FriendlyPixel(int32_t x, int32_t y) {
    const int32_t r2 = Square(x - 12) + Square(y - 12);
    if (r2 < 49) return 0xFF30A048u;
    if (r2 < 81) return 0xFFC8F0C8u;
    if (r2 < 100) return kEdge;
    return kClear;
}

int32_t Distance(int32_t v) { return v < 0 ? -v : v; }

uint32_t LesserPixel(int32_t x, int32_t y) {
    // A chevron pointing down above a smaller disc.
    if (y >= 1 && y <= 7 && Distance(Distance(x - 12) - (7 - y)) <= 1) return 0xFFE0D070u;
    const int32_t r2 = Square(x - 12) + Square(y - 15);
    if (r2 < 36) return 0xFF8A9A30u;
    if (r2 < 56) return kEdge;
    return kClear;
}

uint32_t HostilePixel(int32_t x, int32_t y) {
    const int32_t a = x - y, b = x + y - 23;
    const bool inside = x >= 4 && x <= 19 && y >= 4 && y <= 19;
    if (inside && ((a >= -1 && a <= 1) || (b >= -1 && b <= 1))) return 0xFFD02020u;
    if (inside && ((a >= -2 && a <= 2) || (b >= -2 && b <= 2))) return kEdge;
    return kClear;
}

// A blade lying across, its point at the far side from the one that holds
// the claim (pointRight: the claim is the left side's).
uint32_t BladePixel(int32_t x, int32_t y, bool pointRight) {
    const int32_t fx = pointRight ? x : kMark - 1 - x;
    if (fx >= 2 && fx <= 5 && y >= 8 && y <= 15) return 0xFF6A4A28u;  // grip
    if (fx == 6 && y >= 5 && y <= 18) return 0xFFC8A040u;             // guard
    const int32_t half = fx >= 18 ? 21 - fx : 2;                      // the blade narrows to its point
    if (fx >= 7 && fx <= 21 && y >= 12 - half && y <= 11 + half) return 0xFFD8D8E0u;
    return kClear;
}

uint32_t CasusBelliLeftPixel(int32_t x, int32_t y) { return BladePixel(x, y, true); }
uint32_t CasusBelliRightPixel(int32_t x, int32_t y) { return BladePixel(x, y, false); }

// A crate with a red bar on the side that refuses the trade.
uint32_t CratePixel(int32_t x, int32_t y, bool barLeft) {
    const int32_t fx = barLeft ? x : kMark - 1 - x;
    if (fx >= 1 && fx <= 4 && y >= 2 && y <= 21) return 0xFFD02020u;
    if (x < 6 && barLeft) return kClear;
    if (x > 17 && !barLeft) return kClear;
    const int32_t lx = barLeft ? x - 6 : x, right = 17;
    if (lx < 0 || lx > right || y < 5 || y > 18) return kClear;
    if (lx == 0 || lx == right || y == 5 || y == 18 || lx - (y - 5) == 2) return kEdge;
    return 0xFFA07840u;
}

uint32_t EmbargoLeftPixel(int32_t x, int32_t y) { return CratePixel(x, y, true); }
uint32_t EmbargoRightPixel(int32_t x, int32_t y) { return CratePixel(x, y, false); }

uint32_t TrucePixel(int32_t x, int32_t y) {
    if (x >= 5 && x <= 6 && y >= 2 && y <= 22) return 0xFF6A4A28u;
    if (x >= 7 && x <= 20 && y >= 3 && y <= 12) {
        // The cloth waves: its lower edge rises and falls.
        const int32_t edge = 11 + ((x / 3) % 2);
        if (y > edge) return kClear;
        return x == 20 || y == 3 || y == edge ? 0xFFB8B8B8u : 0xFFF8F8F8u;
    }
    return kClear;
}

SArtFile Mark(const char* name, const FArtPixel& pixel) {
    return {std::string("gfx/interface/") + name + ".tga", MakeArtTga(kMark, kMark, 32, true, pixel)};
}

}  // namespace

std::vector<SArtFile> MakeLedgerRelationArtFiles() {
    return {
        Mark("ledger_friendly_relations", FriendlyPixel),
        Mark("ledger_friendly_relations_lesser", LesserPixel),
        Mark("ledger_hostile_marker", HostilePixel),
        Mark("ledger_CB_left", CasusBelliLeftPixel),
        Mark("ledger_CB_right", CasusBelliRightPixel),
        Mark("ledger_Embargo_left", EmbargoLeftPixel),
        Mark("ledger_Embargo_right", EmbargoRightPixel),
        Mark("ledger_truce", TrucePixel),
    };
}
