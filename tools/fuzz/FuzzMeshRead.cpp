// libFuzzer target: see FuzzMeshRead in fuzz/meshes/MeshReadHarness.h.
#include "fuzz/FuzzMain.h"
#include "fuzz/meshes/MeshReadHarness.h"

KT7_FUZZ_TARGET(FuzzMeshRead)
