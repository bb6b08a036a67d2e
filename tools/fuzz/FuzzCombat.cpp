// libFuzzer target: see FuzzCombatBlocks in fuzz/combat/CombatHarness.h.
// The world it reads into is made once per process in a folder of its own
// below the system's temporary folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/combat/CombatHarness.h"

namespace {

std::filesystem::path& CombatFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopCombatFuzzTarget() {
    StopCombatFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(CombatFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    CombatFuzzFolder() = std::filesystem::temp_directory_path() / ("kt7fuzz-combat-" + std::to_string(getpid()));
    std::string error;
    if (!StartCombatFuzzWorld(KT7_FUZZ_COMBAT_DATA, CombatFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzCombat: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopCombatFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzCombatBlocks(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
