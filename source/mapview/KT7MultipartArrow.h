#pragma once
// The game's movement arrow: a multipart arrow (graphics/MultipartArrow.h)
// whose ribbons lie on the map's terrain. Until the map answers heights the
// terrain is flat at 0.
#include "graphics/MultipartArrow.h"

class CKT7MultipartArrow : public CMultipartArrow {
public:
    using CMultipartArrow::CMultipartArrow;

    // The terrain height at a map position.
    float GetHeight(float x, float z) const override;
};
