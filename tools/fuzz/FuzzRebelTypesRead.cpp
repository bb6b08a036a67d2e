// libFuzzer target: see FuzzRebelTypesRead in
// fuzz/rebels/RebelTypesHarness.h. The world it reads beside is made once
// per process in a folder of its own below the system's temporary folder,
// removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/rebels/RebelTypesHarness.h"

namespace {

std::filesystem::path& RebelTypesFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopRebelTypesFuzzTarget() {
    StopRebelTypesFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(RebelTypesFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    RebelTypesFuzzFolder() =
        std::filesystem::temp_directory_path() / ("kt7fuzz-rebeltypes-" + std::to_string(getpid()));
    std::string error;
    if (!StartRebelTypesFuzzWorld(KT7_FUZZ_REBELTYPES_DATA, RebelTypesFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzRebelTypesRead: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopRebelTypesFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzRebelTypesRead(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
