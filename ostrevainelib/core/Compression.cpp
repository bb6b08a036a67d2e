#include "core/Compression.h"

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/Blob.h"

namespace {

constexpr int kBlockSize = 9;
constexpr int kWorkFactor = 30;

constexpr char kBase64Table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
constexpr uint8_t kNotBase64 = 0xFF;
constexpr uint8_t kPadding = 64;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = kNotBase64;
    for (uint8_t i = 0; i < 65; ++i) table[static_cast<uint8_t>(kBase64Table[i])] = i;
    return table;
}
constexpr std::array<uint8_t, 256> kDecodeTable = MakeDecodeTable();

// Writes the 3 bytes of one group of four 6-bit values. Values outside 0..63
// (padding or unchecked characters) are masked, so the result stays defined.
inline void DecodeGroup(uint8_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t bits = ((a & 0x3F) << 18) | ((b & 0x3F) << 12) | ((c & 0x3F) << 6) | (d & 0x3F);
    out[0] = static_cast<uint8_t>(bits >> 16);
    out[1] = static_cast<uint8_t>(bits >> 8);
    out[2] = static_cast<uint8_t>(bits);
}

}  // namespace

bool CompressBuffer(const CBlob& source, CBlob& target) {
    if (source.IsEmpty() || source.GetSize() > UINT_MAX) return false;
    // The compressor never needs more than its documented bound; a result over
    // the limit fails exactly as it would with room for the limit. The work
    // buffer is left uninitialised so only the pages written are touched.
    const size_t bound = source.GetSize() + source.GetSize() / 100 + 600;
    const size_t capacity = std::min(bound, kCompressionResultLimit);
    const std::unique_ptr<char[]> work(new char[capacity]);
    unsigned int length = static_cast<unsigned int>(capacity);
    const int result = BZ2_bzBuffToBuffCompress(work.get(), &length,
                                                const_cast<char*>(reinterpret_cast<const char*>(source.GetData())),
                                                static_cast<unsigned int>(source.GetSize()), kBlockSize, 0, kWorkFactor);
    if (result != BZ_OK) return false;
    target.Append(work.get(), length);
    return true;
}

namespace {

// The result is decoded through a small area that stays in the cache and
// appended to a buffer with room reserved for a generous guess at its length:
// reserved memory that is never written costs nothing, while every page that
// is written for the first time does, so the result's pages are written once.
constexpr size_t kScratchSize = 256 * 1024;
constexpr size_t kGuessRatio = 32;

}  // namespace

bool DecompressBuffer(const CBlob& source, CBlob& target) {
    if (source.IsEmpty() || source.GetSize() > UINT_MAX) return false;
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return false;
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(source.GetData()));
    stream.avail_in = static_cast<unsigned int>(source.GetSize());

    // One pass over the one stream at the start of source (bytes after its
    // end are ignored). The target is replaced only by a whole result, so a
    // failure leaves it as it was, and a buffer may be its own source.
    const size_t guess = std::min(kCompressionResultLimit + 1, std::max(kScratchSize, source.GetSize() * kGuessRatio));
    CBlob result(target.GetSize() + guess);
    result.Append(target);
    const auto scratch = std::make_unique_for_overwrite<char[]>(kScratchSize);
    size_t produced = 0;
    bool done = false;
    for (;;) {
        // One byte more than the limit is given room, so a result over it shows.
        const size_t room = std::min(kScratchSize, kCompressionResultLimit + 1 - produced);
        stream.next_out = scratch.get();
        stream.avail_out = static_cast<unsigned int>(room);
        const int status = BZ2_bzDecompress(&stream);
        const size_t written = room - stream.avail_out;
        produced += written;
        if (produced > kCompressionResultLimit) break;
        result.Append(scratch.get(), written);
        if (status == BZ_STREAM_END) {
            done = true;
            break;
        }
        // Short of the stream's end the library stops only with the area
        // full; room left over means bad or cut-off data.
        if (status != BZ_OK || stream.avail_out > 0) break;
    }
    BZ2_bzDecompressEnd(&stream);
    if (!done) return false;
    if (produced > 0) target = std::move(result);
    return true;
}

size_t Base64EncodedLength(size_t length) { return (length + 2) / 3 * 4; }

size_t Base64Encode(char* output, const void* data, size_t length) {
    if (!output || !data) throw std::runtime_error("Invalid parameter");
    const auto* in = static_cast<const uint8_t*>(data);
    char* out = output;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t bits = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = kBase64Table[(bits >> 18) & 0x3F];
        *out++ = kBase64Table[(bits >> 12) & 0x3F];
        *out++ = kBase64Table[(bits >> 6) & 0x3F];
        *out++ = kBase64Table[bits & 0x3F];
    }
    const size_t rest = length - i;
    if (rest > 0) {
        const uint32_t bits = (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        *out++ = kBase64Table[(bits >> 18) & 0x3F];
        *out++ = kBase64Table[(bits >> 12) & 0x3F];
        *out++ = rest == 2 ? kBase64Table[(bits >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    return static_cast<size_t>(out - output);
}

size_t Base64Decode(void* output, const char* text, size_t length) {
    if (!output || !text) throw std::runtime_error("Invalid parameter");
    if (length % 4 != 0) throw std::runtime_error("Invalid source, size is not a multiple of 4");
    auto* out = static_cast<uint8_t*>(output);
    size_t count = 0;
    for (size_t i = 0; i < length; i += 4) {
        const auto* g = reinterpret_cast<const uint8_t*>(text + i);
        DecodeGroup(out + i / 4 * 3, kDecodeTable[g[0]], kDecodeTable[g[1]], kDecodeTable[g[2]], kDecodeTable[g[3]]);
        count += 3;
        if (g[3] == '=') {
            --count;
            if (g[2] == '=') --count;
        }
    }
    return count;
}

bool Base64DecodeChecked(void* output, const char* text, size_t length, size_t& decoded) {
    decoded = 0;
    if (length == 0) return true;
    if (!output || !text || length % 4 != 0) return false;
    auto* out = static_cast<uint8_t*>(output);
    const auto* in = reinterpret_cast<const uint8_t*>(text);
    size_t count = 0;
    for (size_t i = 0; i < length; i += 4) {
        const uint8_t a = kDecodeTable[in[i]], b = kDecodeTable[in[i + 1]];
        const uint8_t c = kDecodeTable[in[i + 2]], d = kDecodeTable[in[i + 3]];
        if (a >= kPadding || b >= kPadding || c == kNotBase64 || d == kNotBase64) return false;
        const bool last = i + 4 == length;
        // Padding only closes the text: "xx==" or "xxx=", never "xx=x".
        if ((c == kPadding || d == kPadding) && !last) return false;
        if (c == kPadding && d != kPadding) return false;
        DecodeGroup(out + count, a, b, c, d);
        count += 3 - (d == kPadding) - (c == kPadding);
    }
    decoded = count;
    return true;
}
