#pragma once
// The inputs a fuzz target must keep passing: its committed seed corpus
// (tools/fuzz/corpus/<target>/) and every input a fuzzer once failed on
// (tests/tools/fuzz/regressions/<target>/), each folder's files in name order.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Path and bytes of each file; a missing folder gives none.
inline std::vector<std::pair<std::filesystem::path, std::string>> ReadCorpusFiles(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path source = KT7_SOURCE_DIR;
    std::vector<std::pair<fs::path, std::string>> files;
    for (const fs::path& folder :
         {source / "tools/fuzz/corpus" / target, source / "tests/tools/fuzz/regressions" / target}) {
        std::vector<fs::path> paths;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file()) paths.push_back(it->path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            files.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return files;
}
