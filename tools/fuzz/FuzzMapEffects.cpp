// libFuzzer target: see fuzz/mapeffects/MapEffectsHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/mapeffects/MapEffectsHarness.h"

KT7_FUZZ_TARGET(FuzzMapEffects)
