// libFuzzer target: see FuzzPlayerCommandFrame in
// fuzz/playercommands/PlayerCommandHarness.h. The world the orders run on is
// made once per process in a folder of its own below the system's temporary
// folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/playercommands/PlayerCommandHarness.h"

namespace {

std::filesystem::path& PlayerCommandFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopPlayerCommandFuzzTarget() {
    StopPlayerCommandFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(PlayerCommandFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    PlayerCommandFuzzFolder() =
        std::filesystem::temp_directory_path() / ("kt7fuzz-playercommands-" + std::to_string(getpid()));
    std::string error;
    if (!StartPlayerCommandFuzzWorld(KT7_FUZZ_PLAYER_COMMAND_DATA, PlayerCommandFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzPlayerCommands: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopPlayerCommandFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzPlayerCommandFrame(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
