#pragma once
// What the tooltip fuzz target runs on one input: a widget made from the
// input is hovered on the in-game screen of the tiny world with the sample
// interface. The first byte sets up the screen (bit 0: the peace view open,
// bit 1: the ledger on its trade page, bit 2: a siege window over the
// player's siege, bit 3: the province panel showing a province), the second
// chooses the widget: an event option button of the sample interface (even
// values) or a widget of no type whose type name is the first text (odd);
// then come the four bytes of the widget's stored number and texts split at
// line feeds: the type name, the view tag and the widget's own name. In the
// texts "$S" stands for a regiment's id as a row writes it ("<type>_<number>")
// and "$D" as a counter does ("<type>.<number>"). Hovering must not crash,
// must leave the game's random stream where it was and post nothing.
// Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world there and starts the in-game screen over it, with armies
// of the player and a siege; the process's working folder becomes
// `workFolder`. False, with the reason in `error`, when the world does not
// start.
bool StartTooltipsFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopTooltipsFuzzWorld();

// Needs a started world.
std::string FuzzTooltips(const uint8_t* data, size_t size);

// Hand-made seeds: one for each case of the chain and its faults.
std::vector<std::pair<std::string, std::string>> MakeTooltipsSeeds();
