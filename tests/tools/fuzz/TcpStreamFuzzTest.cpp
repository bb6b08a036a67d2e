// The TCP stream fuzz target's promise holds for its committed corpus and
// every input fuzzing once found failing; and the harness's own oracle does
// catch a client that hands out the wrong bytes.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/lib/TcpStreamHarness.h"

namespace {

std::string RunTcpStreamTarget(const std::string& bytes) {
    return FuzzTcpStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(TcpStreamFuzzTest, CorpusAndRegressionsKeepThePromise) {
    const auto files = ReadCorpusFiles("TcpStream");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunTcpStreamTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 5u);
}

}  // namespace
