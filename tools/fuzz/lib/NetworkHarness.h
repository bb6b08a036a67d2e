#pragma once
// What the network fuzz targets run on one input, over an in-memory transport
// (no sockets): the endpoints' receive paths under arbitrary packets.
//
// FuzzControlMessages: the input is a run of packets, each one byte of where
// it comes from (peer 0, the joined machine, or peer 1, a stranger; channel
// 0, 1 or another; or a disconnect), one byte of length and the bytes. They
// reach a host (peer 0 joined as machine 2) and a joined client. Nothing may
// crash; every command the host relays must carry a client's machine and the
// next identity of the game's order; and the client must end as it would had the
// stranger's packets never come.
//
// FuzzGameStateMessage: the input is the game state a joining client
// receives from its host; the client replays it and must end up running.
// Both return "" when every promise holds, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzControlMessages(const uint8_t* data, size_t size);
std::string FuzzGameStateMessage(const uint8_t* data, size_t size);

// The writer-made seeds of the two targets' corpora.
std::vector<std::pair<std::string, std::string>> MakeControlMessageSeeds();
std::vector<std::pair<std::string, std::string>> MakeGameStateMessageSeeds();
