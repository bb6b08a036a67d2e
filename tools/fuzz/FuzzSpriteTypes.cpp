// libFuzzer target: see fuzz/sprites/SpriteTypesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/sprites/SpriteTypesHarness.h"

KT7_FUZZ_TARGET(FuzzSpriteTypes)
