// libFuzzer target: see FuzzTooltips in fuzz/tooltips/TooltipsHarness.h. The
// in-game screen it hovers on is made once per process in a folder of its
// own below the system's temporary folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/tooltips/TooltipsHarness.h"

namespace {

std::filesystem::path& TooltipsFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopTooltipsFuzzTarget() {
    StopTooltipsFuzzWorld();
    std::error_code code;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), code);
    std::filesystem::remove_all(TooltipsFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    TooltipsFuzzFolder() = std::filesystem::temp_directory_path() / ("kt7fuzz-tooltips-" + std::to_string(getpid()));
    std::string error;
    if (!StartTooltipsFuzzWorld(KT7_FUZZ_TOOLTIPS_DATA, TooltipsFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzTooltips: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopTooltipsFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzTooltips(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
