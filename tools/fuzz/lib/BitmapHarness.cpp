#include "fuzz/lib/BitmapHarness.h"

#include <algorithm>
#include <vector>

#include "core/Bitmap.h"

namespace {

// ReadPixels into a buffer of its own stride (a few bytes wider than a row,
// chosen by the input) must agree with Load: refuse what Load refuses, and
// place the same rows; the bytes behind each row stay as they were. A stride
// below the row is refused with one report and leaves the buffer alone.
std::string CheckReadPixels(const uint8_t* data, size_t size, const CBitmap& loaded, bool accepted) {
    CBitmap reader;
    if (!accepted) {
        uint8_t buffer[16] = {};
        if (reader.ReadPixels(data, size, buffer, sizeof(buffer), 4)) return "ReadPixels accepted a refused file";
        return "";
    }
    CBitmap::SHeader header;
    if (!CBitmap::ReadHeader(data, size, header)) return "ReadHeader refused a file Load accepted";
    if (int64_t(header.width) * header.height > 65536) return "";
    const int64_t rowBytes = header.RowBytes();
    const int64_t stride = rowBytes + int64_t(size % 7);
    const uint8_t fill = 0xA5;
    // The pixel bytes start at 0 as Load's do (run-length pictures may skip
    // pixels); the bytes behind each row hold a fill that must survive.
    std::vector<uint8_t> buffer(size_t(stride * header.height), fill);
    for (int32_t y = 0; y < header.height; ++y) std::fill_n(buffer.begin() + y * stride, rowBytes, uint8_t(0));
    int32_t reports = 0;
    auto count = [&](int32_t, const std::string&) { ++reports; };
    if (!reader.ReadPixels(data, size, buffer.data(), buffer.size(), stride, count))
        return "ReadPixels refused a file Load accepted";
    if (reports != 0) return "ReadPixels reported on an accepted file";
    for (int32_t y = 0; y < header.height; ++y) {
        const uint8_t* row = buffer.data() + y * stride;
        if (!std::equal(row, row + rowBytes, loaded.GetPixel(0, y))) return "ReadPixels placed other pixels than Load";
        for (int64_t i = rowBytes; i < stride; ++i)
            if (row[i] != fill) return "ReadPixels wrote past a row";
    }
    std::vector<uint8_t> narrow(buffer.size(), fill);
    if (reader.ReadPixels(data, size, narrow.data(), narrow.size(), rowBytes - 1, count) || reports != 1)
        return "a stride below the row was not refused with one report";
    if (!std::all_of(narrow.begin(), narrow.end(), [&](uint8_t b) { return b == fill; }))
        return "a refused stride touched the buffer";
    return "";
}

}  // namespace

std::string FuzzBitmapRead(const uint8_t* data, size_t size) {
    CBitmap bitmap;
    int32_t reports = 0;
    bool loaded = bitmap.LoadBytes(data, size, [&](int32_t, const std::string&) { ++reports; });
    if (std::string pixels = CheckReadPixels(data, size, bitmap, loaded); !pixels.empty()) return pixels;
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
