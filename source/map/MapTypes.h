#pragma once
// Small value types of the map: whole pixels, float positions, rectangles and
// the neighbour record of a province.
#include <cstdint>

// A whole pixel of the province bitmap: x to the east, y to the south.
struct SPixel {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const SPixel&) const = default;
};

// A position on the map in pixel units, not rounded.
struct SFloatPoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const SFloatPoint&) const = default;
    // Both coordinates truncated toward zero.
    SPixel ToPixel() const { return {static_cast<int32_t>(x), static_cast<int32_t>(y)}; }
};

struct SRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const SRect&) const = default;
};

// How two provinces touch.
enum ENeighborKind : int32_t {
    NEIGHBOR_LAND = 0,
    NEIGHBOR_SEA = 1,  // a crossing over the sea province "through"
    NEIGHBOR_RIVER = 2,
    NEIGHBOR_IMPASSABLE = 3,
};

struct SNeighbor {
    int32_t kind = NEIGHBOR_LAND;
    int32_t id = 0;
    int32_t through = 0;  // the sea province a crossing passes, 0 for none

    bool operator==(const SNeighbor&) const = default;
};
