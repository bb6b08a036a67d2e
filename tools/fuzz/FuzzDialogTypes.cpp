// libFuzzer target: see fuzz/dialogs/DialogTypesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/dialogs/DialogTypesHarness.h"

KT7_FUZZ_TARGET(FuzzDialogTypes)
