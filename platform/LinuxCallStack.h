#pragma once
// The Linux call-stack walker: unwinds the current thread, resolves each
// address to its source file and line (from the module's DWARF debug
// information) and to the function holding it (from the module's ELF symbol
// table), and writes one line per frame. Dumps are serialised by the walker's
// own lock.
#include <cstdint>
#include <string>

#include "system/CallStack.h"

// Makes the engine's dumps use this walker.
void InstallLinuxCallStack();

// Appends to out: the local date and time ("MM/DD/YY HH:MM:SS"), then one
// line per frame, from the frame of context on outwards (every frame, the
// walker's own included, when the context has no frame pointer):
//   "<source file>(<line>) +<bytes past the line's first instruction> bytes (<function>)"
// where the module has debug information for the address (code inlined into
// the function shows the function's line that calls it), else
//   "<module path>(0x<address in the module file>) +<bytes past the function's start> bytes (<function>)"
// with an empty function name where no symbol covers the address,
// "(-nosymbols- PC == 0)" for a zero address and "(-nomodule- PC == 0x<address>)"
// for an address in no module; then two empty lines.
void WriteLinuxCallStack(const SStackContext& context, std::string& out);

// The number of dumps made so far.
uint64_t GetLinuxCallStackDumpCount();

// The bare function name of a demangled C++ name: the last parameter list and
// what follows it are cut ("ns::f(int) const" gives "ns::f").
std::string BareFunctionName(const std::string& demangled);
