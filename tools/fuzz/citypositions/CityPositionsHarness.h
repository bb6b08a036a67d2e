#pragma once
// The city view's placement files: the input as a text .x file, read and
// walked as a culture's scene is; its promises: a file that fails reads as
// nothing, and every frame name listed has its matrix and is listed once.
#include <cstddef>
#include <cstdint>
#include <string>

std::string FuzzCityPositions(const uint8_t* data, size_t size);
