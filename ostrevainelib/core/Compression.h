#pragma once
// Whole-buffer bzip2 compression and base64 text for byte buffers.
#include <cstddef>
#include <cstdint>

class CBlob;

// No compressed or decompressed result may be longer than this.
inline constexpr size_t kCompressionResultLimit = 100000000;

// Compresses source (block size 9, work factor 30) and appends the result to
// target. False, target unchanged, when source is empty or the library fails
// or the result would exceed the limit.
bool CompressBuffer(const CBlob& source, CBlob& target);
// Decompresses source and appends the result to target. False, target
// unchanged, when source is empty, is not a whole bzip2 stream, or its result
// would exceed the limit.
bool DecompressBuffer(const CBlob& source, CBlob& target);

// Characters Base64Encode writes for length bytes: 4 per started group of 3.
size_t Base64EncodedLength(size_t length);
// Writes the base64 text of length bytes (padding with "=", no line breaks);
// returns the number of characters written. Throws std::runtime_error
// "Invalid parameter" for a missing pointer.
size_t Base64Encode(char* output, const void* data, size_t length);
// Decodes length characters into output, which must hold length / 4 * 3 bytes;
// returns the number of bytes decoded. Throws std::runtime_error "Invalid
// source, size is not a multiple of 4" for a bad length and "Invalid
// parameter" for a missing pointer. Characters outside the alphabet are not
// detected (they decode to some bits); use Base64DecodeChecked for untrusted text.
size_t Base64Decode(void* output, const char* text, size_t length);
// The non-throwing decode for text from outside: refuses (false) a length that
// is not a multiple of 4, characters outside the alphabet, and "=" anywhere
// but the last one or two places of the text. On success decoded holds the
// byte count. Output needs room for length / 4 * 3 bytes.
bool Base64DecodeChecked(void* output, const char* text, size_t length, size_t& decoded);
