// The texture fuzz target's promises hold for its seed corpus (pictures of
// every kind the decoder reads) and for every input fuzzing once found
// failing.
#include <gtest/gtest.h>

#include "CorpusFiles.h"
#include "fuzz/lib/TextureHarness.h"

TEST(TextureFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("TextureRead");
    for (const auto& [path, bytes] : files)
        EXPECT_EQ(FuzzTextureRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << path;
    EXPECT_GE(files.size(), 10u);
}
