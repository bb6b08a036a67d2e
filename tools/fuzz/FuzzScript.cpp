// libFuzzer target: see FuzzScriptInput in fuzz/script/ScriptHarness.h.
// The world its action blocks run on is made once per process in a folder of
// its own below the system's temporary folder, removed at exit; each input
// runs on it set back to a fresh fixture.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/script/ScriptHarness.h"

namespace {

std::filesystem::path& ScriptFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopScriptFuzzTarget() {
    StopScriptFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(ScriptFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    ScriptFuzzFolder() = std::filesystem::temp_directory_path() / ("kt7fuzz-script-" + std::to_string(getpid()));
    std::string error;
    if (!StartScriptFuzzWorld(KT7_FUZZ_SCRIPT_DATA, ScriptFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzScript: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopScriptFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzScriptInput(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
