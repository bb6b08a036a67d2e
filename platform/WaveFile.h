#pragma once
// Wave files of the sound effects: the RIFF chunks are walked with every
// length checked against the bytes really there; the first "fmt " chunk gives
// the format and the first "data" chunk the samples.
#include <cstdint>
#include <string>
#include <vector>

struct SWave {
    std::vector<uint8_t> format;   // the "fmt " chunk's bytes
    std::vector<uint8_t> samples;  // the "data" chunk's bytes

    uint16_t GetChannels() const;
    uint32_t GetSamplesPerSecond() const;
    uint16_t GetBlockAlign() const;
};

// False, with reason set, for anything that is not a usable wave: no
// "RIFF"/"WAVE" header, a "fmt " chunk shorter than 16 bytes (it must hold
// the sample size), no "data" chunk or an empty one, a chunk running past the
// end of the file, a format with no channels, rate or block size.
bool ParseWave(const uint8_t* bytes, size_t size, SWave& out, std::string& reason);

// A complete wave file of the format and samples; with a nonzero rate the
// format says that rate (and the matching bytes per second) instead.
std::vector<uint8_t> BuildWave(const SWave& wave, uint32_t samplesPerSecond = 0);
