/*
 * Decodes arbitrary bytes as a texture, once as a flat picture and once as a volume, and checks
 * what comes out. A refusal is a valid result as long as it leaves no levels behind. An accepted
 * picture has its sizes, format, levels and padding checked for agreement with each other.
 */
#include "fuzz/lib/TextureHarness.h"

#include <algorithm>

#include "graphics/TextureImage.h"

namespace {

// Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, while 6 & 5 is 4. Zero has
// to be ruled out separately, as it would pass the bit test.
bool IsPowerOfTwo(int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

std::string Check(const STextureImage& image, bool volume) {
    if (image.levels.empty()) return "a decoded picture without levels";
    if (image.volume != volume) return "the volume flag differs from the request";
    if (image.fileWidth <= 0 || image.fileHeight <= 0 || image.fileDepth <= 0) return "a decoded picture without size";
    const STextureLevel& top = image.levels.front();
    if (top.width < image.fileWidth || top.height < image.fileHeight || top.depth < image.fileDepth)
        return "the first level is smaller than the file";
    // The product is taken in 64 bits, since three sides multiplied as int could overflow.
    if (top.width > kMaxTextureSide || top.height > kMaxTextureSide || top.depth > kMaxVolumeDepth ||
        int64_t(top.width) * top.height * top.depth > kMaxTexturePixels)
        return "a picture beyond the limits";
    if (image.format != FORMAT_A8R8G8B8 && !IsCompressedFormat(image.format)) return "an unexpected format";
    if (IsCompressedFormat(image.format) &&
        (!IsPowerOfTwo(image.fileWidth) || !IsPowerOfTwo(image.fileHeight) || image.generateLevels))
        return "a compressed picture that is no power of two";
    // Levels still to be generated mean that just the first one is present.
    if (image.generateLevels && image.levels.size() != 1) return "generated levels besides given ones";
    for (size_t i = 0; i < image.levels.size(); ++i) {
        const STextureLevel& level = image.levels[i];
        // Each side halves per level and stops at 1: 16 by 4 is followed by 8 by 2, 4 by 1, 2 by 1
        // and 1 by 1.
        if (level.width != std::max(1, top.width >> i) || level.height != std::max(1, top.height >> i))
            return "a level of the wrong size";
        const int64_t bytes = GetFormatLevelBytes(image.format, level.width, level.height) * level.depth;
        if (int64_t(level.bytes.size()) != bytes) return "a level with the wrong byte count";
    }
    if (image.generateLevels) {
        if (!IsPowerOfTwo(top.width) || !IsPowerOfTwo(top.height) || !IsPowerOfTwo(top.depth))
            return "a padded picture that is no power of two";
        // Transparent black beyond the file's picture.
        for (int64_t z = 0; z < top.depth; ++z)
            for (int64_t y = 0; y < top.height; ++y)
                for (int64_t x = 0; x < top.width; ++x) {
                    if (x < image.fileWidth && y < image.fileHeight && z < image.fileDepth) continue;
                    // Four bytes per pixel hold here because compressed pictures with generated
                    // levels were refused above, and the byte count was checked too. In a 4 by 4
                    // picture, x = 3 and y = 1 start at byte 28.
                    const uint8_t* p = top.bytes.data() + ((z * top.height + y) * top.width + x) * 4;
                    if (p[0] | p[1] | p[2] | p[3]) return "padding that is not transparent black";
                }
    }
    return "";
}

}  // namespace

std::string FuzzTextureRead(const uint8_t* data, size_t size) {
    for (bool volume : {false, true}) {
        // A fresh image for each pass, so levels from the first cannot be mistaken for the
        // second's.
        STextureImage image;
        const std::string problem = DecodeTextureImage(data, size, volume, image);
        if (!problem.empty()) {
            if (!image.levels.empty()) return "a refused file kept levels";
            continue;
        }
        if (std::string broken = Check(image, volume); !broken.empty()) return broken;
    }
    return "";
}
