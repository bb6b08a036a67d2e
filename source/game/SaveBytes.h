#pragma once
// The steps a save takes from the machine that holds it to one that plays
// it: its bytes read as they are on disc (the file's attributes untouched,
// so a read-only save stays read-only), compressed for the wire, named by
// the CRC-32 of those bytes, and on the far side checked, decompressed and
// loaded outside command execution through a reader named
// "UNNAMED_SESSION". The set-up screen and kt7sim's headless transfer share
// them, so both send, name and load a save alike.
#include <cstddef>
#include <cstdint>
#include <string>

class CBlob;

// The longest save name a peer may name (bytes).
inline constexpr size_t kSaveNameLimit = 100;

// Reads the whole file into bytes (replacing them). False, with the reason,
// when it cannot be opened or read.
bool ReadSaveBytes(const std::string& path, CBlob& bytes, std::string& error);
// bzip2 (block size 9) of the raw bytes into compressed (replacing it);
// false when the bytes are empty or do not compress.
bool CompressSaveBytes(const CBlob& raw, CBlob& compressed);
// The CRC-32 of the bytes (the hash log's polynomial) as the announcement's
// 32-bit data field carries it.
int32_t SaveBytesCrc(const CBlob& bytes);
// A name another machine sent that may be looked up in or stored into the
// save folder: a plain file name ending ".kt7", without "/", "\", ":" or
// "..", of at most kSaveNameLimit bytes, and no control bytes.
bool IsPlainSaveName(const std::string& name);

// Loads a save's bytes (its text) into the game state through a reader named
// "UNNAMED_SESSION", outside command execution; false with the reason (the
// game state is then a reset one). compressed: the bytes are bzip2 and are
// decompressed first; text, when given, receives the decompressed bytes.
bool LoadSimulationSaveBytes(const CBlob& bytes, bool compressed, std::string& error, CBlob* text = nullptr);
