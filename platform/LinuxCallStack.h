#pragma once
// The Linux call-stack walker: unwinds the current thread, resolves each
// address to its module and nearest exported symbol, and writes one line per
// frame. Dumps are serialised by the walker's own lock.
#include <cstdint>
#include <string>

#include "system/CallStack.h"

// Makes the engine's dumps use this walker.
void InstallLinuxCallStack();

// Appends to out: the local date and time ("MM/DD/YY HH:MM:SS"), then per
// frame, from the frame of context on outwards,
//   "<module>(0x<offset in module>) +<bytes past the symbol> bytes (<function>)"
// ("(-nosymbols- PC == 0)" for a zero address, "(-nomodule- PC == 0x<address>)"
// for an address in no module), then an empty line.
void WriteLinuxCallStack(const SStackContext& context, std::string& out);

// The number of dumps made so far.
uint64_t GetLinuxCallStackDumpCount();

// The bare function name of a demangled C++ name: the last parameter list and
// what follows it are cut ("ns::f(int) const" gives "ns::f").
std::string BareFunctionName(const std::string& demangled);
