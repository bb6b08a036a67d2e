#pragma once
// What the meta-server messages' fuzz target runs on one input: the bytes
// arrive at the meta server as one packet from a logged-in administrator's
// address and go through its decoding and execution, against in-memory tables
// (two users, a channel, a game) and no database. Nothing may crash; a frame
// that decodes must write, decode and write again to the same bytes, and its
// clone must write them too (a digit member from outside, such as "62", may
// change once, to its first character). Returns "" when all promises hold, else what
// broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzMetaMessages(const uint8_t* data, size_t size);

// The writer-made seeds: a frame of every message, the client's with the
// administrator's credentials.
std::vector<std::pair<std::string, std::string>> MakeMetaMessagesSeeds();
