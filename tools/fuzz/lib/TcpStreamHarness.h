#pragma once
// The TCP client's side of the large-file stream under arbitrary bytes: the
// input decides how the bytes come (pieces of any length, would-block, the
// server closing) and what they are. Whatever comes, the buffers the client
// hands out must be exactly the whole buffers of the stream it consumed, in
// order (a size word of at most 256 MB, then that many bytes).
#include <cstddef>
#include <cstdint>
#include <string>

std::string FuzzTcpStream(const uint8_t* data, size_t size);
