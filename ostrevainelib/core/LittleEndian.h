#pragma once
// Little-endian integers in byte buffers, whatever the host's byte order: the
// file formats (bitmaps, caches) store their fields least significant byte
// first. Readers take a pointer the caller has checked to hold enough bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline uint16_t ReadLittleU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadLittleU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline int16_t ReadLittleI16(const uint8_t* bytes) { return static_cast<int16_t>(ReadLittleU16(bytes)); }
inline int32_t ReadLittleI32(const uint8_t* bytes) { return static_cast<int32_t>(ReadLittleU32(bytes)); }

inline float ReadLittleFloat(const uint8_t* bytes) {
    uint32_t bits = ReadLittleU32(bytes);
    float value;
    static_assert(sizeof(value) == sizeof(bits));
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline void WriteLittleU16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLittleU32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

inline void WriteLittleFloat(uint8_t* bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteLittleU32(bytes, bits);
}

// Appending forms for building a file in memory.
inline void AppendLittleU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void AppendLittleU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int32_t shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void AppendLittleFloat(std::vector<uint8_t>& out, float value) {
    uint8_t bytes[4];
    WriteLittleFloat(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}
