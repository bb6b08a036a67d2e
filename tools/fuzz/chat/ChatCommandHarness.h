#pragma once
// What the chat-command fuzz target runs on one input: the first byte sets
// up a chat buffer (the sending machine in its low two bits, then whether the
// buffer has a sender resolver, a text box, whether the rest is a frame
// rather than a block of keys, and whether the box is filled with lines
// first); the rest is read as a chat message command and executed three
// times when valid, its text also written as a line. Neither may crash; the
// command must write, read and write the same bytes (frame, clone and text);
// the box never holds more than its 250 bytes; and every message the buffer
// keeps names the stamped machine's player as the resolver gives it, system
// messages only from the authority. Returns "" when all promises hold, else
// what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzChatCommands(const uint8_t* data, size_t size);

// The writer-made seeds: each message kind as keys and as a frame, under a
// few set-ups, and a block whose payload kind the factory does not make.
std::vector<std::pair<std::string, std::string>> MakeChatCommandSeeds();
