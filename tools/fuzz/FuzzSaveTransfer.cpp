// libFuzzer target: see FuzzReceivedSave in
// fuzz/savetransfer/SaveTransferHarness.h. The world it loads into is made
// once per process in a folder of its own below the system's temporary
// folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/gamestate/GameStateHarness.h"
#include "fuzz/savetransfer/SaveTransferHarness.h"

namespace {

std::filesystem::path& ReceivedSaveFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopReceivedSaveFuzzTarget() {
    StopGameStateFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(ReceivedSaveFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    ReceivedSaveFuzzFolder() =
        std::filesystem::temp_directory_path() / ("kt7fuzz-savetransfer-" + std::to_string(getpid()));
    std::string error;
    if (!StartGameStateFuzzWorld(KT7_FUZZ_SAVETRANSFER_DATA, ReceivedSaveFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzSaveTransfer: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopReceivedSaveFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzReceivedSave(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
