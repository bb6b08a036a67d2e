#pragma once
// What the tests of artgen's pictures share: two runs of a maker agree, and
// the committed files under data/ are what it makes now.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"

inline void ExpectArtFilesCommitted(const std::vector<SArtFile>& first, const std::vector<SArtFile>& second,
                                    size_t count) {
    ASSERT_EQ(first.size(), count);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run artgen data and commit its output";
    }
}
