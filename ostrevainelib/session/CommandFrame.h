#pragma once
// The command frame: a command written in the binary token form as one entry,
// its type keyword as key, and read back through the command registry. The
// same bytes travel between machines and within one process, so a game played
// alone executes exactly what a networked one would receive.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "session/CommandRegistry.h"

class CBlob;
class CCommand;

// <type> = { tickstamp identity ... own keys } in binary tokens.
CBlob EncodeCommandFrame(const CCommand& command);
// Rebuilds the command of a frame, read by a reader of that name (the
// commands keep it as their source name). A frame whose type has no
// prototype, that the reader cannot read cleanly or that holds more than one
// entry gives null and a log line naming the reason.
std::unique_ptr<CCommand> DecodeCommandFrame(const uint8_t* data, size_t size, const std::string& readerName);
std::unique_ptr<CCommand> DecodeCommandFrame(const CBlob& frame, const std::string& readerName);

// The game state for machines that join: commandlist = { <frames> } in
// binary tokens, the commands in list order; empty for an empty list.
CBlob WriteCommandListPayload(const CCommandList& commands);
// Reads such a payload into the list (appended after what it holds), as
// ReadCommandList does; returns the count of commands added.
size_t ReadCommandListPayload(const CBlob& payload, const std::string& readerName, CCommandList& list);
