// libFuzzer target: see fuzz/citypositions/CityPositionsHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/citypositions/CityPositionsHarness.h"

KT7_FUZZ_TARGET(FuzzCityPositions)
