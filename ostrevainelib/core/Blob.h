#pragma once
// The engine's growable byte buffer: save games, network payloads, the joined
// localisation tables and binary values written as base64 text all travel in one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBlob {
public:
    CBlob() = default;
    // Empty, with room reserved for capacity bytes.
    explicit CBlob(size_t capacity) { m_bytes.reserve(capacity); }

    // Pointer to the first byte (null or dangling-safe only when the buffer is empty).
    uint8_t* GetData() { return m_bytes.data(); }
    const uint8_t* GetData() const { return m_bytes.data(); }
    size_t GetSize() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }

    // Makes the length exactly length; bytes added are 0.
    void Resize(size_t length) { m_bytes.resize(length); }

    void Append(const void* data, size_t length);
    void Append(const CBlob& other);
    void PushBack(uint8_t byte) { m_bytes.push_back(byte); }
    // The string's bytes followed by one zero byte.
    void AppendString(std::string_view text);

    // The bytes from start up to, not including, min(end, size). A start past
    // the size (or past end) gives an empty buffer.
    CBlob SubBlob(size_t start, size_t end) const;

    // Base64 text of all bytes; empty for the empty buffer.
    std::string ToBase64() const;
    // Decodes base64 text and appends the bytes after those already held. Text
    // whose length is not a multiple of 4, or that holds characters outside the
    // base64 alphabet or misplaced padding, is refused: false, buffer unchanged.
    bool AppendFromBase64(std::string_view text);

    bool operator==(const CBlob& other) const = default;

private:
    std::vector<uint8_t> m_bytes;
};
