#pragma once
// What the game-command fuzz target runs on one input: the input is decoded
// as a command frame and read as a game state's command list, through the
// game's own registered command classes (frames reach joining machines over
// the network, so every class's reader meets any bytes). Neither may crash or
// read outside the input; a frame that decodes must write, decode and write
// again to the same bytes (a clone of the decoded command too), and the list
// read from the input, written and read again, must write the same bytes.
// The input is also read as a player's orders file (ingame/PlayerOrders.h,
// which kt7game and kt7sim take from the command line): the orders read,
// written back as dated blocks and read again, must be as many and write
// the same text.
// Nothing is executed, so no world is needed: the country table holds a few
// tags alone, so that country keys read back as real tags. Returns "" when
// all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzGameCommands(const uint8_t* data, size_t size);

// The writer-made seeds of the target's corpus: one frame per registered
// class from a fresh instance, a filled one for each class with members, and
// a command list holding every fresh one.
std::vector<std::pair<std::string, std::string>> MakeGameCommandSeeds();
