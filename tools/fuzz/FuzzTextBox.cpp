// libFuzzer target: see fuzz/textbox/TextBoxHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/textbox/TextBoxHarness.h"

KT7_FUZZ_TARGET(FuzzTextBox)
