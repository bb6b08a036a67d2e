// libFuzzer target: see FuzzTextRead in fuzz/lib/Harness.h.
#include "fuzz/FuzzMain.h"

KT7_FUZZ_TARGET(FuzzTextRead)
