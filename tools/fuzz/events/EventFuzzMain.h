/*
 * Supplies the two functions that libFuzzer calls, through a macro that a target uses with its
 * harness function and a name. Initialization sets the locale, prepares the lexer's dictionary,
 * picks the folder, starts the world and then registers the clean-up. Inputs then run one after
 * another on that same world. The folder path sits in a shared static, because an exit handler
 * takes no arguments.
 */
#pragma once
// The libFuzzer entry of one event target: the tiny world is made once per
// process in a folder of its own below the system's temporary folder, removed
// at exit; a broken promise becomes a crash, so that libFuzzer keeps the
// input.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Lexer.h"
#include "fuzz/events/EventCommandHarness.h"

// The start must assign this path before the exit handler is registered, since the handler removes
// whatever folder it names.
inline std::filesystem::path& EventFuzzTargetFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline void StopEventFuzzTarget() {
    // The world is stopped before its folder is removed. The error code overload reports a failed
    // removal through `code` instead of throwing during exit.
    StopEventFuzzWorld();
    std::error_code code;
    std::filesystem::remove_all(EventFuzzTargetFolder(), code);
}

// Use it once per program, as it defines both entry functions. `name` must be a string literal,
// because it is joined to the literals beside it, and KT7_FUZZ_EVENTS_DATA must be defined where
// the macro is used. The process id in the folder name keeps targets running side by side apart:
// name "x" in process 12 gives kt7fuzz-x-12.
#define KT7_EVENT_FUZZ_TARGET(function, name)                                                               \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                   \
        std::setlocale(LC_ALL, "C");                                                                       \
        CLexer::EnsureDictionary();                                                                        \
        EventFuzzTargetFolder() =                                                                          \
            std::filesystem::temp_directory_path() / ("kt7fuzz-" name "-" + std::to_string(getpid()));    \
        std::string error;                                                                                 \
        if (!StartEventFuzzWorld(KT7_FUZZ_EVENTS_DATA, EventFuzzTargetFolder().string(), error)) {         \
            std::fprintf(stderr, "fuzz " name ": the world does not start: %s\n", error.c_str());          \
            std::exit(1);                                                                                  \
        }                                                                                                  \
        std::atexit(StopEventFuzzTarget);                                                                  \
        return 0;                                                                                          \
    }                                                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                              \
        const std::string failure = function(data, size);                                                  \
        if (!failure.empty()) {                                                                            \
            std::fputs(failure.c_str(), stderr);                                                           \
            std::fputc('\n', stderr);                                                                      \
            std::abort();                                                                                  \
        }                                                                                                  \
        return 0;                                                                                          \
    }
