// kt7fuzz_seeds FOLDER: writes the writer-made seeds of every fuzz target into
// FOLDER/<target>/ (the committed corpora are made this way).
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/lib/CommandFrameHarness.h"
#include "fuzz/lib/Harness.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    if (argc != 2) {
        std::fputs("usage: kt7fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> corpora;
    for (const SFuzzTarget& target : GetFuzzTargets()) corpora.emplace_back(target.name, MakeFuzzSeeds(target.binary));
    corpora.emplace_back("CommandFrame", MakeCommandFrameSeeds());
    for (const auto& [target, seeds] : corpora) {
        const std::filesystem::path folder = root / target;
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
                return 1;
            }
        }
    }
    return 0;
}
