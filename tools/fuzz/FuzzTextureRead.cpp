// libFuzzer target: see FuzzTextureRead in fuzz/lib/TextureHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/lib/TextureHarness.h"

KT7_FUZZ_TARGET(FuzzTextureRead)
