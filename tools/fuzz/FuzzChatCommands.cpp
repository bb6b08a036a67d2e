// libFuzzer target: see FuzzChatCommands in fuzz/chat/ChatCommandHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/chat/ChatCommandHarness.h"

KT7_FUZZ_TARGET(FuzzChatCommands)
