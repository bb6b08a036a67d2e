// The model files' fuzz target keeps its promises for its seed corpus (the
// sample models, a face naming a vertex past the list, a material past the
// list) and for every input fuzzing once found failing.
#include <gtest/gtest.h>

#include "CorpusFiles.h"
#include "fuzz/meshes/MeshReadHarness.h"

TEST(MeshFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("MeshRead");
    for (const auto& [path, bytes] : files)
        EXPECT_EQ(FuzzMeshRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << path;
    EXPECT_GE(files.size(), 6u);
}
