// The pending-offer bar's picture (artgen/ArtFiles.h, MakeProposalArtFiles):
// 13 frames of 30 x 30 side by side, one per kind of offer, each a framed
// tile of its own colour with a mark that grows by one bar per kind, so
// frames tell apart by colour and by shape.
#include "artgen/ArtFiles.h"

namespace {

constexpr int32_t kIconSide = 30;
constexpr int32_t kIconKinds = 13;

// The tile colours, one per kind, apart in hue and brightness.
constexpr uint32_t kKindColours[kIconKinds] = {
    0xFFC04060u, 0xFFE0E0E0u, 0xFF4060C0u, 0xFFD0A030u, 0xFF802020u, 0xFF806040u, 0xFF40A040u,
    0xFF208080u, 0xFFC06020u, 0xFFE0C060u, 0xFF6040A0u, 0xFFA0A040u, 0xFF40C0C0u};

uint32_t OfferIconPixel(int32_t x, int32_t y) {
    const int32_t kind = x / kIconSide;
    const int32_t u = x % kIconSide;
    if (u == 0 || y == 0 || u == kIconSide - 1 || y == kIconSide - 1) return 0xFF101010u;
    // Bars from the left, one more for each kind, in a band across the middle.
    const int32_t bars = kind + 1;
    if (y >= 12 && y < 18 && u >= 2 && u < 2 + bars * 2 && (u - 2) % 2 == 0) return 0xFF101010u;
    return kKindColours[kind];
}

}  // namespace

std::vector<SArtFile> MakeProposalArtFiles() {
    return {{"gfx/interface/diplomessage_icons.tga",
             MakeArtTga(kIconSide * kIconKinds, kIconSide, 32, true, OfferIconPixel)}};
}
