// libFuzzer target: see FuzzKt7dataText in fuzz/lib/Harness.h.
#include "fuzz/FuzzMain.h"

KT7_FUZZ_TARGET(FuzzKt7dataText)
