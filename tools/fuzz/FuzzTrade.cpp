// libFuzzer target: see FuzzTradeBlock in fuzz/trade/TradeHarness.h. The
// world it reads into is made once per process in a folder of its own below
// the system's temporary folder, removed at exit.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/trade/TradeHarness.h"

namespace {

std::filesystem::path& TradeFuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

void StopTradeFuzzTarget() {
    StopTradeFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(TradeFuzzFolder(), code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    TradeFuzzFolder() = std::filesystem::temp_directory_path() / ("kt7fuzz-trade-" + std::to_string(getpid()));
    std::string error;
    if (!StartTradeFuzzWorld(KT7_FUZZ_TRADE_DATA, TradeFuzzFolder().string(), error)) {
        std::fprintf(stderr, "fuzzTrade: the world does not start: %s\n", error.c_str());
        std::exit(1);
    }
    std::atexit(StopTradeFuzzTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = FuzzTradeBlock(data, size);
    if (!failure.empty()) {
        std::fputs(failure.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
    return 0;
}
