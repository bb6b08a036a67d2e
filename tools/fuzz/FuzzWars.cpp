// libFuzzer target: see FuzzWarBlocks in fuzz/wars/WarsHarness.h.
// The world it reads into is made once per process in a folder of its own
// below the system's temporary folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/wars/WarsHarness.h"

namespace {

std::filesystem::path& WarsFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopWarsFuzzTarget() {
    StopWarsFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(WarsFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    WarsFuzzFolder() = std::filesystem::temp_directory_path() / ("kt7fuzz-wars-" + std::to_string(getpid()));
    std::string error;
    if (!StartWarsFuzzWorld(KT7_FUZZ_WARS_DATA, WarsFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzWars: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopWarsFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzWarBlocks(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
