/*
 * Computes an MD5 digest over input that may come in pieces. update counts the bits and gathers
 * bytes in a 64-byte buffer, and ProcessBlock folds each full block into the four state words.
 * finalize pads by calling update itself, then stores the state as the digest bytes that
 * hex_digest prints. MD5Hex runs the whole sequence for one text.
 */
#include "metaserver/MD5.h"

#include <cstdio>
#include <cstring>

namespace {

char g_emptyDigestText[1] = {0};

constexpr uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, since a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void EncodeLittleEndian(uint8_t* out, const uint32_t* in, size_t words) {
    for (size_t i = 0; i < words; ++i) {
        out[i * 4] = static_cast<uint8_t>(in[i]);
        out[i * 4 + 1] = static_cast<uint8_t>(in[i] >> 8);
        out[i * 4 + 2] = static_cast<uint8_t>(in[i] >> 16);
        out[i * 4 + 3] = static_cast<uint8_t>(in[i] >> 24);
    }
}

}  // namespace

MD5::MD5() { std::memcpy(m_state, kInitialState, sizeof(m_state)); }

void MD5::update(const uint8_t* input, size_t length) {
    if (m_finalized) {
        std::fputs("MD5::update:  Can't update a finalized digest!\n", stderr);
        return;
    }
    // The count is in bits, so this is the number of bytes waiting in the buffer.
    size_t index = (m_count[0] / 8) % 64;
    const uint32_t bits = static_cast<uint32_t>(length) << 3;
    m_count[0] += bits;
    // A sum smaller than what was added has wrapped, so one is carried. The three top bits lost by
    // the shift above reach the high word as length >> 29.
    if (m_count[0] < bits) ++m_count[1];
    m_count[1] += static_cast<uint32_t>(length >> 29);

    const size_t room = 64 - index;
    size_t taken = 0;
    // With 10 bytes waiting and 130 new ones, 54 fill the buffer, the next 64 are processed
    // straight from the input, and the last 12 stay in the buffer.
    if (length >= room) {
        std::memcpy(m_buffer + index, input, room);
        ProcessBlock(m_buffer);
        for (taken = room; taken + 63 < length; taken += 64) ProcessBlock(input + taken);
        index = 0;
    }
    // The test also keeps an empty input, whose pointer may be null, away from memcpy.
    if (length > taken) std::memcpy(m_buffer + index, input + taken, length - taken);
}

void MD5::finalize() {
    if (m_finalized) {
        std::fputs("MD5::finalize:  Already finalized this digest!\n", stderr);
        return;
    }
    uint8_t bitCount[8];
    // Taken before the padding, because update adds the padding to m_count too.
    EncodeLittleEndian(bitCount, m_count, 2);
    const size_t index = (m_count[0] / 8) % 64;
    // Leaves exactly 8 bytes of a block for the bit count: index 3 pads 53 bytes, index 56 pads 64
    // and spills into another block.
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    static const uint8_t kPadding[64] = {0x80};
    update(kPadding, padLength);
    update(bitCount, 8);
    EncodeLittleEndian(m_digest, m_state, 4);
    // Set last, since update refuses input once it is true.
    m_finalized = true;
}

char* MD5::hex_digest() const {
    if (!m_finalized) {
        std::fputs("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n", stderr);
        return g_emptyDigestText;
    }
    char* text = new char[33];
    // Each call writes two digits and a zero that the next call overwrites.
    for (int i = 0; i < 16; ++i) std::snprintf(text + i * 2, 3, "%02x", m_digest[i]);
    text[32] = 0;
    return text;
}

void MD5::ProcessBlock(const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t f = 0;
        int word = 0;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Each round reads all 16 words in its own order; step 17, for example, takes word (85
            // + 1) % 16 = 6.
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        const uint32_t rotated = RotateLeft(a + f + kSine[step] + x[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adding to the old state, not replacing it, chains this block to those before.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::string MD5Hex(std::string_view text) {
    MD5 digest;
    digest.update(text);
    digest.finalize();
    char* hex = digest.hex_digest();
    std::string result(hex);
    delete[] hex;
    return result;
}
