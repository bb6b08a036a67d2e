// artgen: writes the game's own pictures, made from nothing but arithmetic
// (artgen/ArtFiles.h), below a data folder:
//
//   artgen <data folder>
//
// the expansion's cancel button (the program refuses to start without it),
// gfx/white.tga (the plain white texture every panel loads) and the sample
// pictures in gfx/samples/. The output is committed; the tests check that it
// is what this program makes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "artgen/ArtFiles.h"

namespace {

bool WriteArtFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    for (const SArtFile& file : MakeArtFiles()) {
        const std::filesystem::path path = data / file.path;
        if (!WriteArtFile(path, file.bytes)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("artgen: wrote %s\n", path.string().c_str());
    }
    return 0;
}
