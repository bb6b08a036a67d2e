// libFuzzer target: see FuzzSpyActionsRead in
// fuzz/spies/SpyActionsHarness.h. The world it reads beside is made once
// per process in a folder of its own below the system's temporary folder,
// removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/spies/SpyActionsHarness.h"

namespace {

std::filesystem::path& SpyActionsFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopSpyActionsFuzzTarget() {
    StopSpyActionsFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(SpyActionsFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    SpyActionsFuzzFolder() =
        std::filesystem::temp_directory_path() / ("kt7fuzz-spyactions-" + std::to_string(getpid()));
    std::string error;
    if (!StartSpyActionsFuzzWorld(KT7_FUZZ_SPYACTIONS_DATA, SpyActionsFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzSpyActionsRead: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopSpyActionsFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzSpyActionsRead(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
