#pragma once
// Checks every fuzz target's test makes of its seeds: each keeps the
// target's promises, and the committed corpus holds each byte for byte.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CorpusFiles.h"

// A fuzz target's entry: the failed promise, or "" when all held.
using FuzzTargetEntry = std::string (*)(const uint8_t* data, size_t size);
// Seed file names and bytes, as the targets make them.
using FuzzSeeds = std::vector<std::pair<std::string, std::string>>;

inline std::string RunFuzzTarget(FuzzTargetEntry entry, const std::string& bytes) {
    return entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline void ExpectSeedsKeepThePromises(FuzzTargetEntry entry, const FuzzSeeds& seeds) {
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunFuzzTarget(entry, bytes), "") << name;
}

// The target's corpus folder has a file of each seed's name with its bytes.
inline void ExpectCorpusHoldsSeeds(const std::string& target, const FuzzSeeds& seeds) {
    const auto files = ReadCorpusFiles(target);
    for (const auto& [name, bytes] : seeds) {
        bool found = false;
        for (const auto& [path, committed] : files)
            if (path.filename() == name) {
                found = true;
                EXPECT_EQ(committed, bytes) << name;
            }
        EXPECT_TRUE(found) << name;
    }
}
