/*
 * Keeps the installed walker in one atomic pointer; a dump loads it once, then tests and calls
 * that copy, so removing the walker meanwhile cannot leave a null call.
 */
#include "system/CallStack.h"

#include <atomic>

namespace {
std::atomic<CallStackWriter> g_writer{nullptr};
}

uintptr_t GetCallerAddress() { return reinterpret_cast<uintptr_t>(__builtin_return_address(0)); }

void SetCallStackWriter(CallStackWriter writer) { g_writer.store(writer); }

CallStackWriter GetCallStackWriter() { return g_writer.load(); }

void WriteCallStack(const SStackContext& context, std::string& out) {
    CallStackWriter writer = g_writer.load();
    if (!writer) {
        out += "StackWalk not initialized.\n";
        return;
    }
    writer(context, out);
}
