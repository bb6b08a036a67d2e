// The top bar's pictures (artgen/ArtFiles.h, MakeTopBarArtFiles): the
// stability icon and the five envoy icons, three 24 x 24 frames each (the
// icon, the icon pressed darker, the icon lit up, which a blink alternates
// with the first); the speed indicator, six 24 x 24 frames (the pause's two
// bars, then one to five pips for speeds 0 to 4); the alert icons, seventeen
// 32 x 32 frames of a colour each with the alert's number in pips; and the
// alert's banner, a 32 x 12 strip.
#include <array>

#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kTopBarEdge = 0xFF101010u;

uint32_t Shade(uint32_t colour, int32_t percent) {
    const auto channel = [&](int32_t shift) {
        const int32_t value = static_cast<int32_t>((colour >> shift) & 0xFFu) * percent / 100;
        return static_cast<uint32_t>(value > 255 ? 255 : value) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// A three-frame icon of a colour: a disc inside a dark ring on a clear
// ground; the second frame darker, the third lit.
SArtFile ThreeFrameIcon(const char* path, uint32_t colour) {
    return {path, MakeArtTga(72, 24, 32, true, [colour](int32_t x, int32_t y) {
                const int32_t frame = x / 24, dx = x % 24 - 12, dy = y - 12;
                const int32_t r2 = dx * dx + dy * dy;
                if (r2 > 121) return 0u;
                if (r2 > 81) return kTopBarEdge;
                static constexpr int32_t kPercent[3] = {100, 60, 160};
                return Shade(colour, kPercent[frame]);
            })};
}

uint32_t SpeedPixel(int32_t x, int32_t y) {
    const int32_t frame = x / 24, local = x % 24;
    if (y < 1 || y >= 23 || local < 1 || local >= 23) return kTopBarEdge;
    if (frame == 0) {
        // The pause: two white bars.
        const bool bar = y >= 5 && y < 19 && ((local >= 6 && local < 10) || (local >= 14 && local < 18));
        return bar ? 0xFFF0F0F0u : 0xFF802020u;
    }
    // Speed frame - 1 pips of 3 x 10 in a row.
    for (int32_t pip = 0; pip < frame; ++pip) {
        const int32_t px = 2 + pip * 4;
        if (local >= px && local < px + 3 && y >= 7 && y < 17) return 0xFF40E040u;
    }
    return 0xFF203020u;
}

uint32_t AlertPixel(int32_t x, int32_t y) {
    static constexpr std::array<uint32_t, 17> kColours = {
        0xFFC03030u, 0xFFC07030u, 0xFFC0B030u, 0xFF80C030u, 0xFF30C040u, 0xFF30C0A0u,
        0xFF3090C0u, 0xFF3050C0u, 0xFF6030C0u, 0xFFA030C0u, 0xFFC030A0u, 0xFFC03060u,
        0xFF808080u, 0xFF806040u, 0xFF408060u, 0xFF604080u, 0xFF408080u};
    const int32_t frame = x / 32, local = x % 32;
    if (y < 2 || y >= 30 || local < 2 || local >= 30) return kTopBarEdge;
    // frame + 1 pips of 2 x 2 in rows of six along the bottom.
    const int32_t pips = frame + 1;
    for (int32_t pip = 0; pip < pips; ++pip) {
        const int32_t px = 4 + (pip % 6) * 4, py = 18 + (pip / 6) * 4;
        if (local >= px && local < px + 2 && y >= py && y < py + 2) return 0xFFF0F0F0u;
    }
    return kColours[static_cast<size_t>(frame)];
}

uint32_t BannerPixel(int32_t x, int32_t y) {
    if (y < 1 || y >= 11 || x < 1 || x >= 31) return kTopBarEdge;
    return 0xFFE0C060u;
}

}  // namespace

std::vector<SArtFile> MakeTopBarArtFiles() {
    return {
        ThreeFrameIcon("gfx/interface/topbar_stability.tga", 0xFF4080E0u),
        ThreeFrameIcon("gfx/interface/topbar_settler.tga", 0xFF40A040u),
        ThreeFrameIcon("gfx/interface/topbar_merchant.tga", 0xFFD0A030u),
        ThreeFrameIcon("gfx/interface/topbar_missionary.tga", 0xFFE0E0E0u),
        ThreeFrameIcon("gfx/interface/topbar_spy.tga", 0xFF606060u),
        ThreeFrameIcon("gfx/interface/topbar_diplomat.tga", 0xFFA040C0u),
        {"gfx/interface/topbar_speed.tga", MakeArtTga(144, 24, 32, true, SpeedPixel)},
        {"gfx/interface/alert_icons.tga", MakeArtTga(544, 32, 32, true, AlertPixel)},
        {"gfx/interface/alert_banner.tga", MakeArtTga(32, 12, 32, true, BannerPixel)},
    };
}
