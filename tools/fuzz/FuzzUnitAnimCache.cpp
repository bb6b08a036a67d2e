// libFuzzer target: see FuzzUnitAnimCache in fuzz/unitanims/UnitAnimCacheHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/unitanims/UnitAnimCacheHarness.h"

KT7_FUZZ_TARGET(FuzzUnitAnimCache)
