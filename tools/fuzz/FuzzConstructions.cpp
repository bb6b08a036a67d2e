// libFuzzer target: see FuzzConstructionBlock in
// fuzz/constructions/ConstructionHarness.h. The world it reads into is made
// once per process in a folder of its own below the system's temporary
// folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/constructions/ConstructionHarness.h"

namespace {

std::filesystem::path& ConstructionFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopConstructionFuzzTarget() {
    StopConstructionFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(ConstructionFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    ConstructionFuzzFolder() =
        std::filesystem::temp_directory_path() / ("kt7fuzz-constructions-" + std::to_string(getpid()));
    std::string error;
    if (!StartConstructionFuzzWorld(KT7_FUZZ_CONSTRUCTION_DATA, ConstructionFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzConstructions: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopConstructionFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzConstructionBlock(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
