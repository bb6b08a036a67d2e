// libFuzzer target: see FuzzDecisionCommandInput in fuzz/events/EventCommandHarness.h.
#include "fuzz/events/EventFuzzMain.h"

KT7_EVENT_FUZZ_TARGET(FuzzDecisionCommandInput, "decisioncommand")
