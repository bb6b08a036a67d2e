// libFuzzer target: see fuzz/gui/GuiTypesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/gui/GuiTypesHarness.h"

KT7_FUZZ_TARGET(FuzzGuiTypes)
