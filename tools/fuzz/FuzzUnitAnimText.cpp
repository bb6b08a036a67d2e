// libFuzzer target: see FuzzUnitAnimText in fuzz/unitanims/UnitAnimTextHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/unitanims/UnitAnimTextHarness.h"

KT7_FUZZ_TARGET(FuzzUnitAnimText)
