// libFuzzer target: see FuzzControlMessages in fuzz/lib/NetworkHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/lib/NetworkHarness.h"

KT7_FUZZ_TARGET(FuzzControlMessages)
