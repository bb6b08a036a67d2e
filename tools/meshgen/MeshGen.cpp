// meshgen: writes the sample world's model files (meshgen/MeshFiles.h) below
// a data folder:
//
//   meshgen <data folder>
//
// The output is committed; the tests check that it is what this program makes.
#include <cstdio>

#include "common/WriteToolFile.h"
#include "meshgen/MeshFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen <data folder>\n");
        return 2;
    }
    if (const int result = WriteToolFiles("meshgen", argv[1], MakeMeshFiles())) return result;
    if (const int result = WriteToolFiles("meshgen", argv[1], MakeUnitAnimFiles())) return result;
    if (const int result = WriteToolFiles("meshgen", argv[1], MakeCityViewFiles())) return result;
    return WriteToolFiles("meshgen", argv[1], MakeFigureAnimFiles());
}
