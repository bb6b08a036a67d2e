// libFuzzer target: see FuzzTcpStream in fuzz/lib/TcpStreamHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/lib/TcpStreamHarness.h"

KT7_FUZZ_TARGET(FuzzTcpStream)
