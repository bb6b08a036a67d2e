#pragma once
// DDS files written from pictures of A8R8G8B8 pixels: packed pixels as they
// stand, or DXT1/3/5 blocks made by our own encoder. The files read back
// through DecodeTextureImage (TextureImage.h); the flag atlas keeps its
// picture between starts this way.
//
// The encoder takes a block's end points from its two pixels farthest apart
// and gives every pixel the nearest colour of the block's palette: exact for
// blocks of two colours 5-6-5 holds. DXT1 makes pixels of alpha below 128
// transparent; DXT3 keeps 4 bits of alpha; DXT5's alpha end points are the
// block's highest and lowest.
#include <cstdint>
#include <vector>

enum ETextureFormat : int32_t;

// Bytes of a DDS file of `levels` levels, each level half the size of the one
// before (at least 1). `pixels` holds every level's pixels after each other,
// each level row by row, top row first; a volume (depth above 1, packed
// pixels only) has its slices after each other within a level. format is
// FORMAT_A8R8G8B8, FORMAT_DXT1, FORMAT_DXT3 or FORMAT_DXT5; sides need not
// be multiples of 4 (a block repeats the edge pixels past them). Empty for a
// format, size or level count the reader would refuse.
std::vector<uint8_t> EncodeDdsImage(int32_t width, int32_t height, ETextureFormat format, const uint32_t* pixels,
                                    int32_t levels = 1, int32_t depth = 1);

// The number of pixels EncodeDdsImage reads for that size and level count.
int64_t GetDdsImagePixelCount(int32_t width, int32_t height, int32_t levels = 1, int32_t depth = 1);

// One 4 x 4 block of 16 A8R8G8B8 pixels, row by row, as DXT1 (8 bytes) or
// DXT3 or DXT5 (16 bytes) written to `block`.
void EncodeDxtBlock(ETextureFormat format, const uint32_t pixels[16], uint8_t* block);
