/*
 * Reads a RIFF wave file into its raw format and sample bytes, and writes such a pair back as a
 * file. ParseWave walks the chunks and then uses the SWave getters to reject a format with zero
 * values. BuildWave starts from the same bytes and can put another sample rate into a copy of the
 * format. Sample data passes through unchanged in both directions.
 */
#include "platform/WaveFile.h"

#include <cstring>

namespace {
// RIFF numbers are little-endian; putting them together byte by byte works at any alignment and on
// any host byte order.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

// The getters read fixed offsets in the format bytes and give 0 when the field is not wholly
// there, which ParseWave treats as unusable.
uint16_t SWave::GetChannels() const { return format.size() >= 4 ? Read16(&format[2]) : 0; }
uint32_t SWave::GetSamplesPerSecond() const { return format.size() >= 8 ? Read32(&format[4]) : 0; }
uint16_t SWave::GetBlockAlign() const { return format.size() >= 14 ? Read16(&format[12]) : 0; }

bool ParseWave(const uint8_t* bytes, size_t size, SWave& out, std::string& reason) {
    // Old contents are dropped at once, so after a failure out may be empty or hold only the
    // chunks read so far.
    out = SWave{};
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        reason = "not a RIFF WAVE file";
        return false;
    }
    // The chunks end where the RIFF size says, but never past the bytes read.
    const uint64_t declaredEnd = 8 + static_cast<uint64_t>(Read32(bytes + 4));
    // The sum above is made in 64 bits, so a declared size near the 32-bit limit cannot wrap to a
    // small end.
    const uint64_t end = declaredEnd < size ? declaredEnd : size;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t at = 12;
    // Fewer than 8 bytes left over cannot hold a chunk header and are ignored.
    while (at + 8 <= end) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = Read32(chunk + 4);
        const uint64_t dataStart = at + 8;
        // The loop condition guarantees dataStart <= end, so this subtraction cannot go below
        // zero.
        if (length > end - dataStart) {
            reason = "chunk runs past the end of the file";
            return false;
        }
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) {
                reason = "format chunk too short";
                return false;
            }
            out.format.assign(bytes + dataStart, bytes + dataStart + length);
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            out.samples.assign(bytes + dataStart, bytes + dataStart + length);
            haveData = true;
        }
        // Chunks start at even offsets: one at 12 with 5 bytes of data ends at 25, and the next
        // begins at 26. If the last pad byte is absent, the loop simply ends.
        at = dataStart + length + (length & 1);
    }
    if (!haveFormat) {
        reason = "no format chunk";
        return false;
    }
    if (!haveData || out.samples.empty()) {
        reason = "no samples";
        return false;
    }
    if (out.GetChannels() == 0 || out.GetSamplesPerSecond() == 0 || out.GetBlockAlign() == 0) {
        reason = "unusable format";
        return false;
    }
    return true;
}

std::vector<uint8_t> BuildWave(const SWave& wave, uint32_t samplesPerSecond) {
    std::vector<uint8_t> format = wave.format;
    // The rate fills bytes 4 to 7 and the byte rate bytes 8 to 11, so a shorter format is left
    // alone.
    if (samplesPerSecond != 0 && format.size() >= 12) {
        // The byte rate must follow the sample rate: 22050 with a block of 4 bytes gives 88200.
        const uint32_t bytesPerSecond = samplesPerSecond * wave.GetBlockAlign();
        for (int i = 0; i < 4; ++i) {
            format[4 + i] = static_cast<uint8_t>(samplesPerSecond >> (8 * i));
            format[8 + i] = static_cast<uint8_t>(bytesPerSecond >> (8 * i));
        }
    }
    const uint32_t formatPadded = static_cast<uint32_t>(format.size() + (format.size() & 1));
    const uint32_t samplesPadded = static_cast<uint32_t>(wave.samples.size() + (wave.samples.size() & 1));
    std::vector<uint8_t> out;
    out.reserve(44 + formatPadded + samplesPadded);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header but counts the pad bytes. A 16-byte format
    // and 101 sample bytes give 4 + 8 + 16 + 8 + 102 = 138.
    Put32(out, 4 + 8 + formatPadded + 8 + samplesPadded);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, static_cast<uint32_t>(format.size()));
    out.insert(out.end(), format.begin(), format.end());
    if (format.size() & 1) out.push_back(0);
    PutTag(out, "data");
    // The chunk's own length is the unpadded one, so ParseWave gets back exactly these samples and
    // skips the pad byte.
    Put32(out, static_cast<uint32_t>(wave.samples.size()));
    out.insert(out.end(), wave.samples.begin(), wave.samples.end());
    if (wave.samples.size() & 1) out.push_back(0);
    return out;
}
