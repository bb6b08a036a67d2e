// libFuzzer target: see fuzz/progressbars/ProgressBarTypesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/progressbars/ProgressBarTypesHarness.h"

KT7_FUZZ_TARGET(FuzzProgressBarTypes)
