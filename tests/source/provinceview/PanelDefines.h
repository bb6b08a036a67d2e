#pragma once
// Sets values of the world's defines by rewriting their list in
// common/defines.txt and reading the file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/Defines.h"

// The block's list ("economy", "country", ...) with entry `index` replaced.
inline void SetDefineValue(const std::filesystem::path& world, const std::string& block, size_t index,
                           const std::string& value) {
    const auto path = world / "common" / "defines.txt";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t start = text.find(block + " = {");
    ASSERT_NE(start, std::string::npos) << block;
    const size_t open = start + block.size() + 4;
    const size_t end = text.find('}', open);
    std::istringstream numbers(text.substr(open, end - open));
    std::vector<std::string> list;
    for (std::string number; numbers >> number;) list.push_back(number);
    ASSERT_GT(list.size(), index) << block;
    list[index] = value;
    std::string values;
    for (const std::string& number : list) values += " " + number;
    text.replace(open, end - open, values + "\r\n");
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_TRUE(GetDefines()->Load(path.string()));
}
