#pragma once
// What the texture fuzz target runs on one input: the texture decoder must
// refuse it or decode it, as a flat texture and as a volume, without reading
// outside the input, and a decoded picture must be consistent: within the
// size limits, every level holding exactly the bytes its size and format
// need, padded pictures of power-of-two sides with transparent black beyond
// the file's own size. Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>

std::string FuzzTextureRead(const uint8_t* data, size_t size);
