#pragma once
// Vector arithmetic the map's builders share.
#include <cmath>

#include "graphics/Matrix.h"

// Scales v to unit length in place; a vector of no length stays as it is
// (no direction to keep, and no division by zero to spread).
inline void NormalizeVector(SVector3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0f || !std::isfinite(length)) return;
    const float scale = 1.0f / length;
    v.x *= scale;
    v.y *= scale;
    v.z *= scale;
}
