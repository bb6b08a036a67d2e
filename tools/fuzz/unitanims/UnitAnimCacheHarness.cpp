/*
 * Bytes are offered to an animation as its binary copy, and the outcome decides what is checked: a
 * refusal must leave nothing behind, while an accepted copy is compared frame by frame with frame
 * 0 and then written out again. The seeds take the opposite way, building small animations in
 * memory and letting the same writer turn them into bytes.
 */
#include "fuzz/unitanims/UnitAnimCacheHarness.h"

#include <algorithm>
#include <memory>

#include "graphics/VertexAnimation.h"

std::string FuzzUnitAnimCache(const uint8_t* data, size_t size) {
    CVertexAnimation animation;
    if (!animation.ReadCacheBytes(data, size)) {
        if (!animation.frames.empty() || animation.effectStartFrame != 0) return "a refused copy left frames behind";
        return "";
    }
    if (animation.frames.empty()) return "";
    const CVertexAnimationFrame& first = *animation.frames.front();
    const size_t values = first.vertices.size();
    if (values % CVertexAnimationFrame::kFloatsPerVertex != 0) return "a frame of partial vertices";
    for (const auto& frame : animation.frames) {
        if (frame->vertices.size() != values) return "frames of different vertex counts";
        if (frame->indices != first.indices) return "frames of different indices";
        if (frame->triangleCount != first.triangleCount) return "frames of different triangle counts";
        if (frame->locators.size() != first.locators.size()) return "frames of different locators";
        // The two maps are walked in step with only `b` tested for the end, which holds because
        // their sizes were found equal just above.
        auto a = frame->locators.begin();
        for (auto b = first.locators.begin(); b != first.locators.end(); ++a, ++b)
            if (a->first != b->first) return "frames of different locator names";
    }
    for (const uint16_t index : first.indices)
        if (index >= first.GetVertexCount()) return "an index past the vertices";
    // Each triangle takes three indices, so 2 triangles need at least 6; spare indices are
    // allowed.
    if (size_t(first.triangleCount) * 3 > first.indices.size()) return "more triangles than indices";
    std::vector<uint8_t> again;
    if (!animation.MakeCacheBytes(again)) return "a taken copy could not be written";
    // The sizes are compared first, since the byte comparison reads as many bytes from `data` as
    // `again` holds.
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) return "a taken copy wrote other bytes";
    return "";
}

namespace {

std::unique_ptr<CVertexAnimationFrame> SeedFrame(float shift, bool locators) {
    auto frame = std::make_unique<CVertexAnimationFrame>();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        // Only the first value moves with `shift`: with shift 2 the corner (1, 0) starts with 3
        // and still ends with 1, 0.
        const float vertex[9] = {corner[0] + shift, corner[1], 0.5f, 1.0f, 0.0f, 0.0f, -1.0f, corner[0], corner[1]};
        frame->vertices.insert(frame->vertices.end(), vertex, vertex + 9);
    }
    // Two triangles share the corners 0 and 2 and so cover the square with four vertices.
    frame->indices = {0, 1, 2, 0, 2, 3};
    frame->triangleCount = 2;
    if (locators) {
        SMatrix muzzle;
        muzzle.m[3][0] = shift;
        muzzle.m[3][1] = 1.0f;
        frame->locators["muzzle"] = muzzle;
        SMatrix flag;
        flag.m[0][1] = 0.5f;
        flag.m[3][1] = 2.5f;
        frame->locators["flag"] = flag;
    }
    return frame;
}

std::string SeedBytes(int frames, bool locators, float speed, uint16_t start, const std::string& texture) {
    CVertexAnimation animation;
    animation.speed = speed;
    animation.effectStartFrame = start;
    animation.textureFile = texture;
    // Frame i is shifted by i, which keeps the counts and indices equal while the vertices differ.
    for (int i = 0; i < frames; ++i) animation.frames.push_back(SeedFrame(float(i), locators));
    std::vector<uint8_t> bytes;
    animation.MakeCacheBytes(bytes);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MakeUnitAnimCacheSeeds() {
    return {
        {"three_frames_two_locators", SeedBytes(3, true, 8.0f, 1, "gfx/anims/unit.tga")},
        {"one_frame_no_locators", SeedBytes(1, false, 0.5f, 0, "")},
    };
}
