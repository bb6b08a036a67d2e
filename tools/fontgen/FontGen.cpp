// fontgen: writes the game's bitmap fonts (fontgen/FontFiles.h) below a data
// folder:
//
//   fontgen <data folder>
//
// gfx/fonts/<name>.fnt and .tga for every font, and interface/fonts.gfx that
// registers them. The output is committed; the tests check that it is what
// this program makes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fontgen/FontFiles.h"

namespace {

bool WriteFontGenFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontgen <data folder>\n");
        return 2;
    }
    std::vector<SFontFile> files;
    std::string error;
    if (!MakeGameFontFiles(files, error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path data = argv[1];
    for (const SFontFile& file : files) {
        const std::filesystem::path path = data / file.path;
        if (!WriteFontGenFile(path, file.bytes)) {
            std::fprintf(stderr, "fontgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("fontgen: wrote %s\n", path.string().c_str());
    }
    return 0;
}
