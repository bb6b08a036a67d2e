#pragma once
// Dumps of the current call stack, written into a log file when a line's text
// is "CALL_STACK". The engine only captures where the dump starts; the walk
// itself is the platform's, installed at start-up as a function pointer, so
// the engine never depends on the platform layer.
#include <cstdint>
#include <string>

// Where a dump starts: the capturing function's frame. Frames called from it
// (the walker's own) are left out of the dump.
struct SStackContext {
    uintptr_t framePointer = 0;   // 0: dump every frame
    uintptr_t instructionPointer = 0;
};

// The address this call returns to.
[[gnu::noinline]] uintptr_t GetCallerAddress();

// Captures the calling function's context; inlined, so the frame is the
// caller's own.
[[gnu::always_inline]] inline SStackContext CaptureStackContext() {
    SStackContext context;
    context.framePointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    context.instructionPointer = GetCallerAddress();
    return context;
}

// Appends a dump of the stack described by context to out.
using CallStackWriter = void (*)(const SStackContext& context, std::string& out);

// Installs the platform's walker (null removes it).
void SetCallStackWriter(CallStackWriter writer);
CallStackWriter GetCallStackWriter();

// Appends the dump through the installed walker; without one, appends
// "StackWalk not initialized.\n" (and the next dump looks for the walker again).
void WriteCallStack(const SStackContext& context, std::string& out);
