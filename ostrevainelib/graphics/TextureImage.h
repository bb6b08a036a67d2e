#pragma once
// Texture files decoded for the device. The format is told by the bytes: DDS
// ("DDS "), Windows bitmap ("BM"), else Targa. Pictures are handed to the
// device with each side padded to a power of two: the picture in the top-left
// corner, top row first (texture v = 0 at the top), transparent black beyond.
// DXT1/3/5 pictures whose sides are powers of two stay compressed with the
// levels of the file; any other picture becomes A8R8G8B8 (bytes blue, green,
// red, alpha). A padded picture keeps only its first level and asks the
// device for the others.
//
// Files are outside input: every size, level count and block is checked
// against the bytes before use, and nothing larger than the limits below is
// made. A refused file yields a message and no picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"

struct STextureLevel {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    std::vector<uint8_t> bytes;  // rows tightly packed, slices after each other
};

struct STextureImage {
    // The file's own size, before padding.
    int32_t fileWidth = 0;
    int32_t fileHeight = 0;
    int32_t fileDepth = 1;
    ETextureFormat format = FORMAT_UNKNOWN;
    bool volume = false;
    // The device makes the levels below the first.
    bool generateLevels = false;
    std::vector<STextureLevel> levels;
};

// The largest side a texture may have (after padding), the deepest volume,
// and the most pixels of one picture (after padding, all slices).
constexpr int32_t kMaxTextureSide = 8192;
constexpr int32_t kMaxVolumeDepth = 1024;
constexpr int64_t kMaxTexturePixels = int64_t(1) << 26;

// Decodes a texture file. A volume texture takes the slices of a DDS volume;
// any other picture becomes a volume of one slice. A DDS volume is refused as
// a flat texture. "" when decoded, else why the file was refused.
std::string DecodeTextureImage(const uint8_t* data, size_t size, bool volume, STextureImage& out);
// The levels of a full mip chain down to 1 x 1 (x 1) from the largest side.
int32_t GetMipChainLength(int32_t width, int32_t height, int32_t depth);

// One 4 x 4 block of DXT1, DXT3 or DXT5 as 16 A8R8G8B8 pixels, row by row.
void DecodeDxtBlock(ETextureFormat format, const uint8_t* block, uint32_t pixels[16]);
