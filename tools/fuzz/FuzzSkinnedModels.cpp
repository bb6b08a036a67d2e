// libFuzzer target: see FuzzSkinnedModels in fuzz/skinned/SkinnedModelsHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/skinned/SkinnedModelsHarness.h"

KT7_FUZZ_TARGET(FuzzSkinnedModels)
