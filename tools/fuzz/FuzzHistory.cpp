// libFuzzer target: see FuzzHistoryBlock in fuzz/history/HistoryHarness.h.
// The world it reads into is made once per process in a folder of its own
// below the system's temporary folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/history/HistoryHarness.h"

namespace {

std::filesystem::path& HistoryFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopHistoryFuzzTarget() {
    StopHistoryFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(HistoryFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    HistoryFuzzFolder() = std::filesystem::temp_directory_path() / ("kt7fuzz-history-" + std::to_string(getpid()));
    std::string error;
    if (!StartHistoryFuzzWorld(KT7_FUZZ_HISTORY_DATA, HistoryFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzHistory: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopHistoryFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzHistoryBlock(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
