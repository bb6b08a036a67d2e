#pragma once
// The control messages: everything between machines that is not a command
// travels on channel 1 as an 8-byte header of two little-endian 32-bit
// fields, the type and a value, followed by a payload for the few types that
// carry one (the game state, application messages).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/CommandRegistry.h"

class CBlob;
class CVersion;

enum EControlMessageType : uint32_t {
    CONTROL_MACHINE_ID = 0,
    CONTROL_SUCCESSOR_ADDRESS = 1,
    CONTROL_MACHINE_CONNECTED = 2,
    CONTROL_MACHINE_DISCONNECTED = 3,
    CONTROL_TICK_RESET = 4,
    CONTROL_TICK = 5,
    CONTROL_SUCCESSOR = 7,
    CONTROL_CONNECT_REQUEST = 8,
    CONTROL_RECONNECT_REQUEST = 9,
    CONTROL_RECONNECT_REFUSED = 11,
    CONTROL_TYPE_REQUEST = 12,
    CONTROL_VERSION_REQUEST = 13,
    CONTROL_SESSION_TYPE = 14,
    CONTROL_GAME_STATE = 15,
    CONTROL_MACHINE_DROPPED = 16,
    CONTROL_BANNED = 17,
    CONTROL_APPLICATION_MESSAGE = 18,
    CONTROL_SESSION_STATUS = 20,
    CONTROL_GAME_INFO_REQUEST = 21,
    CONTROL_VERSION_CHECK = 22,
};

// The highest type a machine reads; anything above is not a control message.
constexpr uint32_t kLastControlMessageType = CONTROL_VERSION_CHECK;
constexpr size_t kControlHeaderSize = 8;

// A message read from a packet: the payload points into the packet's bytes.
struct SControlMessage {
    uint32_t type = 0;
    uint32_t value = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
};

// The header followed by the payload.
std::vector<uint8_t> EncodeControlMessage(uint32_t type, uint32_t value, const void* payload = nullptr,
                                          size_t payloadSize = 0);
// False for a packet shorter than the header.
bool DecodeControlMessage(const uint8_t* data, size_t size, SControlMessage& message);

// version = { executable data name } in binary tokens: the answer to a
// version request.
CBlob WriteVersionBlock(const CVersion& version);
// Reads such a block (by a reader named "UNNAMED_SESSION"); false when the
// bytes are no readable version block.
bool ReadVersionBlock(const uint8_t* data, size_t size, CVersion& version);

// The game-state message for the command list: the header alone when the
// list is empty. Its value is the last ordered identity the list accounts
// for: the joiner skips the broadcast copies of those commands.
std::vector<uint8_t> EncodeGameStateMessage(const CCommandList& commands, uint32_t lastIdentity = 0);
