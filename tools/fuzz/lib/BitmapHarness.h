#pragma once
// What the bitmap fuzz target runs on one input: the reader must refuse or
// accept it without reading outside the input, and an accepted picture must
// be consistent and survive a save and reload unchanged; ReadPixels into a
// caller's buffer at a wider stride must agree with the loaded picture.
// Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>

std::string FuzzBitmapRead(const uint8_t* data, size_t size);
