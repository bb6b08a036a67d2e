// libFuzzer target: see FuzzCommandFrame in fuzz/lib/CommandFrameHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/lib/CommandFrameHarness.h"

KT7_FUZZ_TARGET(FuzzCommandFrame)
