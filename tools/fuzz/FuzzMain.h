#pragma once
// The libFuzzer entry of one target: runs the harness on the input and turns
// a broken promise into a crash, so that libFuzzer keeps the input.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/Lexer.h"
#include "fuzz/lib/Harness.h"

#define KT7_FUZZ_TARGET(function)                                              \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                        \
        std::setlocale(LC_ALL, "C");                                            \
        CLexer::EnsureDictionary();                                             \
        return 0;                                                               \
    }                                                                           \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {   \
        const std::string failure = function(data, size);                       \
        if (!failure.empty()) {                                                 \
            std::fputs(failure.c_str(), stderr);                                \
            std::fputc('\n', stderr);                                           \
            std::abort();                                                       \
        }                                                                       \
        return 0;                                                               \
    }
