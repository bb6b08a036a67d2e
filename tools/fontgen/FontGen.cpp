// fontgen: writes the game's bitmap fonts (fontgen/FontFiles.h) below a data
// folder:
//
//   fontgen <data folder>
//
// gfx/fonts/<name>.fnt and .tga for every font, and interface/fonts.gfx that
// registers them; then the device fonts' atlases for every face and height
// the folder's interface/*.gfx files ask for (gfx/fonts/device/). The output is committed; the tests check that it is what
// this program makes.
#include <cstdio>
#include <string>
#include <vector>

#include "common/WriteToolFile.h"
#include "fontgen/FontFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontgen <data folder>\n");
        return 2;
    }
    std::vector<SFontFile> files;
    std::string error;
    if (!MakeGameFontFiles(files, error) || !MakeDeviceFontFiles(argv[1], files, error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    return WriteToolFiles("fontgen", argv[1], files);
}
