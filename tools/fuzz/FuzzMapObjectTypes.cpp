// libFuzzer target: see fuzz/mapobjects/MapObjectTypesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/mapobjects/MapObjectTypesHarness.h"

KT7_FUZZ_TARGET(FuzzMapObjectTypes)
