/*
 * Reorders packed ARGB pixels into the bytes a PNG holds, red first and alpha last, and has the
 * stb writer save them to the path.
 */
#include "graphics/PngWriter.h"

// The writer's functions stay private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

bool WriteArgbPng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return false;
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Shifts make the result independent of the machine's byte order: 0xFF102030 is stored as
        // 10 20 30 FF.
        const uint32_t argb = pixels[i];
        rgba[i * 4] = uint8_t(argb >> 16);
        rgba[i * 4 + 1] = uint8_t(argb >> 8);
        rgba[i * 4 + 2] = uint8_t(argb);
        rgba[i * 4 + 3] = uint8_t(argb >> 24);
    }
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
