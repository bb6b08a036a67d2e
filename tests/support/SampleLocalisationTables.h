#pragma once
// Every localisation table of the sample world in name order, joined as the
// game gathers them (each ending with a line break), for tests that look up
// the world's own texts.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/SourceDir.h"

inline std::string SampleWorldLocalisationTables() {
    std::vector<std::filesystem::path> tables;
    const std::filesystem::path folder = std::filesystem::path(KT7_SOURCE_DIR) / "data/localisation";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".csv") tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    std::string joined;
    for (const auto& path : tables) {
        std::ifstream in(path, std::ios::binary);
        joined += std::string(std::istreambuf_iterator<char>(in), {});
        if (!joined.empty() && joined.back() != '\n') joined += "\r\n";
    }
    return joined;
}
