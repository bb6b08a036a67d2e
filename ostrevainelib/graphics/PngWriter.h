#pragma once
// Pictures written as PNG files (screenshots, test pictures), beside the
// texture decoder's reader.
#include <cstdint>
#include <string>
#include <vector>

// Writes 32-bit ARGB pixels, top row first, as a PNG; false when it cannot.
bool WriteArgbPng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width, int32_t height);
