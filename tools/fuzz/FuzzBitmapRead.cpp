// libFuzzer target: see FuzzBitmapRead in fuzz/lib/BitmapHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/lib/BitmapHarness.h"

KT7_FUZZ_TARGET(FuzzBitmapRead)
