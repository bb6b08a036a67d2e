#include "fuzz/lib/BitmapHarness.h"

#include <vector>

#include "core/Bitmap.h"

std::string FuzzBitmapRead(const uint8_t* data, size_t size) {
    CBitmap bitmap;
    int32_t reports = 0;
    bool loaded = bitmap.LoadBytes(data, size, [&](int32_t, const std::string&) { ++reports; });
    if (!loaded) {
        if (!bitmap.IsEmpty() || bitmap.GetWidth() != 0 || bitmap.GetHeight() != 0)
            return "a refused bitmap kept pixels";
        if (bitmap.GetLastMessage().empty()) return "a refusal without a message";
        return reports > 1 ? "more than one report for one file" : "";
    }
    if (reports != 0) return "an accepted bitmap reported a problem";
    int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (w <= 0 || h <= 0) return "an accepted bitmap without size";
    if (bitmap.GetStride() % 4 != 0 || bitmap.GetStride() < w * bitmap.GetBytesPerPixel()) return "a bad stride";
    if (bitmap.GetPixels().size() != size_t(bitmap.GetStride()) * size_t(h)) return "the pixel buffer does not fit";
    // Small pictures: save, reload, compare.
    if (int64_t(w) * h <= 65536) {
        std::vector<uint8_t> saved = bitmap.SaveToBytes();
        CBitmap again;
        if (!again.LoadBytes(saved.data(), saved.size())) return "a saved bitmap does not load";
        if (again.GetWidth() != w || again.GetHeight() != h) return "the reloaded size differs";
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int32_t b = 0; b < bitmap.GetBytesPerPixel(); ++b)
                    if (bitmap.GetPixel(x, y)[b] != again.GetPixel(x, y)[b]) return "the reloaded pixels differ";
    }
    return "";
}
