#pragma once
// gfxdemo's pictures against their goldens: PNG files read back as ARGB
// words, 8 x 8 block means, crops of a shot, and the comparison (every block
// mean within 6 of the golden's; GFXDEMO_WRITE_GOLDEN=1 writes the golden
// instead). Goldens live in tests/tools/gfxdemo.
#include <cstdint>
#include <string>
#include <vector>

std::string DemoGolden(const std::string& name);

// One channel of an ARGB word (0 red, 1 green, 2 blue).
inline uint32_t Channel(uint32_t argb, int channel) { return (argb >> (16 - 8 * channel)) & 0xFF; }

// 8 x 8 block means of each of red, green and blue, block by block.
std::vector<double> BlockMeans(const std::vector<uint32_t>& argb, int32_t width, int32_t height);

// ARGB words, top row first; empty when the file cannot be read.
std::vector<uint32_t> ReadPng(const std::string& path, int32_t& width, int32_t& height);

// The rectangle of a picture of the width (it must lie inside).
std::vector<uint32_t> CropPixels(const std::vector<uint32_t>& argb, int32_t width, int32_t x, int32_t y,
                                 int32_t cropWidth, int32_t cropHeight);

// Equal to the golden within the tolerance in every block mean; with
// GFXDEMO_WRITE_GOLDEN=1 the golden is written instead.
void ExpectMatchesGolden(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, const std::string& name);
