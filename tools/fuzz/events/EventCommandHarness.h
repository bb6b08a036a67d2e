#pragma once
// What the event fuzz targets run on one input. The option and decision
// commands reach the game from other machines and the held mission from
// saves, so their readers meet any bytes. The input is read, as text and in
// the binary token form, as a select_event_option command, an
// execute_decision_command command or an active_mission block on a started
// tiny world; no read may crash or read outside the input. What the game asks
// of a read object before running it must not crash either: a command's
// validity and acting country (and an option command's message type when its
// event exists), a mission's texts, target text, success and abort checks.
// The object written, read again and written again gives the same bytes (a
// command's clone too). Nothing is executed. Returns "" when all promises
// hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzEventOptionInput(const uint8_t* data, size_t size);
std::string FuzzDecisionCommandInput(const uint8_t* data, size_t size);
std::string FuzzActiveMissionInput(const uint8_t* data, size_t size);

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there; the process's working
// folder stays as it was. False, with the reason in `error`, when the world
// does not start. The targets need it.
bool StartEventFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopEventFuzzWorld();

// The writer-made seeds of each target on the started world (text and
// binary): valid commands of a sample event and decision in a landed
// country, ones naming no event, an option past the count and a province off
// the map; a fresh and a filled mission block.
std::vector<std::pair<std::string, std::string>> MakeEventOptionSeeds();
std::vector<std::pair<std::string, std::string>> MakeDecisionCommandSeeds();
std::vector<std::pair<std::string, std::string>> MakeActiveMissionSeeds();
