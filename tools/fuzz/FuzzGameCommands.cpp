// libFuzzer target: see FuzzGameCommands in fuzz/commands/GameCommandHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/commands/GameCommandHarness.h"

KT7_FUZZ_TARGET(FuzzGameCommands)
