// libFuzzer target: see FuzzGameStateSave in
// fuzz/gamestate/GameStateHarness.h. The world it reads into is made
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

namespace {

std::filesystem::path& GameStateFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopGameStateFuzzTarget() {
    StopGameStateFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(GameStateFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    GameStateFuzzFolder() =
        std::filesystem::temp_directory_path() / ("kt7fuzz-gamestate-" + std::to_string(getpid()));
    std::string error;
    if (!StartGameStateFuzzWorld(KT7_FUZZ_GAMESTATE_DATA, GameStateFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzGameState: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopGameStateFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzGameStateSave(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
