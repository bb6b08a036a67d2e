#pragma once
// The MD5 message digest (RFC 1321) as 32 lower-case hexadecimal characters.
// The meta-server protocol never carries a password as typed, only this
// digest of its bytes. One object makes one digest: update with the bytes,
// finalize, then read the hexadecimal text. Misuse is reported on the
// standard error stream and changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class MD5 {
public:
    MD5();

    void update(const uint8_t* input, size_t length);
    void update(std::string_view text) { update(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    void finalize();
    // A new text of 32 characters and a terminating zero, owned by the caller
    // (delete[]); before finalize the shared empty text, never to be freed.
    char* hex_digest() const;

    bool IsFinalized() const { return m_finalized; }

private:
    void ProcessBlock(const uint8_t block[64]);

    uint32_t m_state[4];
    uint32_t m_count[2] = {0, 0};  // bits taken, low word first
    uint8_t m_buffer[64] = {};
    uint8_t m_digest[16] = {};
    bool m_finalized = false;
};

// The digest of the text's bytes as 32 lower-case hexadecimal characters.
std::string MD5Hex(std::string_view text);
