// libFuzzer target: see FuzzMetaMessages in fuzz/metamessages/MetaMessagesHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/metamessages/MetaMessagesHarness.h"

KT7_FUZZ_TARGET(FuzzMetaMessages)
