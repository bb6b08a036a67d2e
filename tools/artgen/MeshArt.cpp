// The sample models' pictures (artgen/ArtFiles.h, MakeMeshArtFiles).
#include "artgen/ArtFiles.h"

namespace {

constexpr uint32_t kCrateWood = 0xFFC08040u;
constexpr uint32_t kCrateEdge = 0xFF603010u;
// A normal map of a flat face: every normal straight out of the surface.
constexpr uint32_t kFlatNormal = 0xFF8080FFu;
constexpr uint32_t kBannerField = 0xFF30A030u;
constexpr uint32_t kBannerEdge = 0xFFFFFFFFu;
constexpr uint32_t kWater = 0xFF2060C0u;
constexpr uint32_t kWaterCrest = 0xFF4080E0u;
constexpr uint32_t kBumpGrey = 0xFF808080u;

// A field of one colour inside a frame of another, `edge` pixels wide.
FArtPixel MeshArtFramed(int32_t width, int32_t height, int32_t edge, uint32_t field, uint32_t frame) {
    return [=](int32_t x, int32_t y) {
        return x < edge || y < edge || x >= width - edge || y >= height - edge ? frame : field;
    };
}

}  // namespace

std::vector<SArtFile> MakeMeshArtFiles() {
    return {
        {"gfx/models/crate_color.tga", MakeArtTga(64, 64, 32, true, MeshArtFramed(64, 64, 6, kCrateWood, kCrateEdge))},
        {"gfx/models/crate_normal.tga", MakeArtTga(64, 64, 32, true, [](int32_t, int32_t) { return kFlatNormal; })},
        {"gfx/models/text.tga", MakeArtTga(64, 32, 32, true, MeshArtFramed(64, 32, 4, kBannerField, kBannerEdge))},
        {"gfx/models/water.tga", MakeArtTga(32, 32, 32, true, [](int32_t, int32_t y) {
             return y % 16 == 15 ? kWaterCrest : kWater;
         })},
        {"gfx/oceanBump.tga", MakeArtTga(32, 32, 32, true, [](int32_t, int32_t) { return kBumpGrey; })},
    };
}
