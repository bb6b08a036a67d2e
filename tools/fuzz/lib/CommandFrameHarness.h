#pragma once
// What the command-frame fuzz target runs on one input: the input is decoded
// as a command frame and read as a game state's command list, with a few
// registered fuzz commands. Neither may crash; a frame that decodes must
// write, decode and write again to the same bytes, and the list read from the
// input, written and read again, must write the same bytes. Returns "" when
// all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzCommandFrame(const uint8_t* data, size_t size);

// The writer-made seeds of the target's corpus (frames and command lists).
std::vector<std::pair<std::string, std::string>> MakeCommandFrameSeeds();
