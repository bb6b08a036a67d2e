// The video memory report: the device's bytes by kind as kilobytes, the
// null device's fixed 128 MB, and the line of a device that cannot tell.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RecordingGraphicsDevice.h"

namespace {

// A device that keeps no account of its resources.
class CSilentDevice : public CNullGraphicsDevice {
public:
    // Returns false without filling in any figures, which makes the report fall back to its
    // one-line message.
    bool GetVideoMemoryUsage(SVideoMemoryUsage&) const override { return false; }
};

// Builds the expected report from figures in kilobytes. The total is a parameter and is not summed
// here, so each test states for itself how it was rounded. Volume and CubeTexture are fixed at 0.
std::string Report(int64_t surface, int64_t texture, int64_t volumeTexture, int64_t vertices, int64_t indices,
                   int64_t total) {
    return "\n\t[Video Memory usage]\n"
           "\tSurface        : " + std::to_string(surface) + " KB\n"
           "\tVolume         : 0 KB\n"
           "\tTexture        : " + std::to_string(texture) + " KB\n"
           "\tVolumeTexture  : " + std::to_string(volumeTexture) + " KB\n"
           "\tCubeTexture    : 0 KB\n"
           "\tVertexBuffer   : " + std::to_string(vertices) + " KB\n"
           "\tIndexBuffer    : " + std::to_string(indices) + " KB\n"
           "\t          Total: " + std::to_string(total) + " KB\n";
}

}  // namespace

// 128 x 1024 = 131,072 KB, all of it listed as textures, so the total is the same figure.
TEST(VideoMemoryReportTest, TheNullDeviceReportsAFixed128Megabytes) {
    CGraphics graphics;
    EXPECT_EQ(graphics.GetVideoMemoryReport(), Report(0, 131072, 0, 0, 0, 131072));
}

TEST(VideoMemoryReportTest, ADeviceThatCannotTellSaysSo) {
    CGraphics graphics(std::make_unique<CSilentDevice>(), 1024, 768);
    EXPECT_EQ(graphics.GetVideoMemoryReport(), "\n\tNeed to select debug runtime to be able to see used memory.\n");
}

// Each kind's bytes are truncated to kilobytes on their own, and the total
// adds the truncated figures; what goes away leaves the count.
TEST(VideoMemoryReportTest, TheRecordingDeviceCountsItsLiveResourcesByKind) {
    // The device is handed over to the graphics object, so a reference is taken first; it stays
    // good as long as graphics owns the device.
    auto owned = std::make_unique<CRecordingGraphicsDevice>();
    CRecordingGraphicsDevice& device = *owned;
    CGraphics graphics(std::move(owned), 1024, 768);
    // What the device counts before the test's own resources are made; the checks below use
    // differences, so they hold even if this is not zero.
    SVideoMemoryUsage before;
    ASSERT_TRUE(device.GetVideoMemoryUsage(before));
    const std::string reportBefore = graphics.GetVideoMemoryReport();
    // 64 x 64 x 4 with the level below it (32 x 32 x 4): 20 KB.
    auto texture = device.CreateTexture(64, 64, 2, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
    // 8 x 8 x 8 x 4: 2 KB.
    auto volume = device.CreateVolumeTexture(8, 8, 8, 1, FORMAT_A8R8G8B8, POOL_MANAGED);
    // The size is given in bytes: 4,072, which alone truncates to 3 KB. The index buffer's 2,000
    // bytes truncate to 1 KB. Rounded apart they add up to 4 KB, while their sum of 6,072 bytes
    // would give 5, so the sizes tell the two ways of totalling apart.
    auto vertices = device.CreateVertexBuffer(3 * 1024 + 1000, USAGE_NONE, FVF_XYZ, POOL_MANAGED);
    auto indices = device.CreateIndexBuffer(1000, USAGE_NONE, POOL_MANAGED);
    ASSERT_TRUE(texture && volume && vertices && indices);
    SVideoMemoryUsage after;
    ASSERT_TRUE(device.GetVideoMemoryUsage(after));
    EXPECT_EQ(after.bytes[SVideoMemoryUsage::KIND_TEXTURE] - before.bytes[SVideoMemoryUsage::KIND_TEXTURE], 20 * 1024);
    EXPECT_EQ(after.bytes[SVideoMemoryUsage::KIND_VOLUME_TEXTURE] - before.bytes[SVideoMemoryUsage::KIND_VOLUME_TEXTURE],
              2 * 1024);
    EXPECT_EQ(after.bytes[SVideoMemoryUsage::KIND_VERTEX_BUFFER] - before.bytes[SVideoMemoryUsage::KIND_VERTEX_BUFFER],
              3 * 1024 + 1000);
    // The index buffer was asked for by number of indices, not bytes: 1,000 indices of 2 bytes
    // each.
    EXPECT_EQ(after.bytes[SVideoMemoryUsage::KIND_INDEX_BUFFER] - before.bytes[SVideoMemoryUsage::KIND_INDEX_BUFFER],
              2000);
    // Integer division drops the remainder of each kind before the total is formed; dividing the
    // summed bytes instead would give a different total.
    const auto kb = [&after](SVideoMemoryUsage::EKind kind) { return after.bytes[kind] / 1024; };
    const int64_t total = kb(SVideoMemoryUsage::KIND_SURFACE) + kb(SVideoMemoryUsage::KIND_TEXTURE) +
                          kb(SVideoMemoryUsage::KIND_VOLUME_TEXTURE) + kb(SVideoMemoryUsage::KIND_VERTEX_BUFFER) +
                          kb(SVideoMemoryUsage::KIND_INDEX_BUFFER);
    EXPECT_EQ(graphics.GetVideoMemoryReport(),
              Report(kb(SVideoMemoryUsage::KIND_SURFACE), kb(SVideoMemoryUsage::KIND_TEXTURE),
                     kb(SVideoMemoryUsage::KIND_VOLUME_TEXTURE), kb(SVideoMemoryUsage::KIND_VERTEX_BUFFER),
                     kb(SVideoMemoryUsage::KIND_INDEX_BUFFER), total));
    // All four must be released before the last check, which compares the whole text with the
    // report taken before they were made.
    texture.reset();
    volume.reset();
    vertices.reset();
    indices.reset();
    EXPECT_EQ(graphics.GetVideoMemoryReport(), reportBefore);
}
