#pragma once
// The hash log (kt7sim's and kt7game's --hash-log FILE): one line per
// executed daily tick, taken right after the tick, so every machine of a
// networked game writes its line at the same point of the command stream
// and two machines that stay in step write the same file:
//
//     <date> crc <CRC-32 in 8 hex digits> seed <seed> draws <draws>
//
// The CRC covers the game state as a save writes it in binary, less what
// each machine holds for itself: the "player" (the local player's country),
// the "id" rows (each machine numbers its own objects), the countries'
// pending diplomatic actions (offers shown to the local player only) and
// their slider locks (kept for the local player's country only).
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class CBlob;
class CGameState;

// CRC-32 (the reflected 0xEDB88320 polynomial) of the bytes, continuing
// from `crc` (0 to start).
uint32_t UpdateSimulationCrc(uint32_t crc, const uint8_t* data, size_t size);

// The CRC-32 of a game state written in binary (a save's top level), the
// machine-local entries left out. A stream that ends inside a token or a
// block is hashed as far as it goes.
uint32_t HashSimulationStateBytes(const CBlob& bytes);
// The same of the running game state.
uint32_t HashSimulationGameState(const CGameState& state);

// The hash log's line of the game's current day.
std::string MakeSimulationHashLine(const CGameState& state);
// The line of a network game's launch: "launch " and the day's line.
std::string MakeLaunchHashLine(const CGameState& state);
