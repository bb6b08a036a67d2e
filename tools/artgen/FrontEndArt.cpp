// The front end's pictures (artgen/ArtFiles.h, MakeFrontEndArtFiles): the
// main menu's button background, 200 x 36, wide enough for a caption, dark
// blue in a lighter frame two pixels wide as the text sprites' own.
#include "artgen/ArtFiles.h"

std::vector<SArtFile> MakeFrontEndArtFiles() {
    return {
        {"gfx/interface/mainmenu_button.tga", MakeArtTga(200, 36, 32, true, [](int32_t x, int32_t y) {
             return (x < 2 || y < 2 || x >= 198 || y >= 34) ? 0xFF6080C0u : 0xFF102040u;
         })},
    };
}
