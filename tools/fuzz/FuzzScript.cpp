// libFuzzer target: see FuzzScriptInput in fuzz/script/ScriptHarness.h.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/Lexer.h"
#include "fuzz/script/ScriptHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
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
