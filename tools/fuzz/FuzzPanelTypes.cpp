// libFuzzer target: see fuzz/panels/PanelTypesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/panels/PanelTypesHarness.h"

KT7_FUZZ_TARGET(FuzzPanelTypes)
