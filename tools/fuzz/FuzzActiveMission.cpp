// libFuzzer target: see FuzzActiveMissionInput in fuzz/events/EventCommandHarness.h.
#include "fuzz/events/EventFuzzMain.h"

KT7_EVENT_FUZZ_TARGET(FuzzActiveMissionInput, "activemission")
