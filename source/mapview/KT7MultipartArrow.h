#pragma once
// The game's movement arrow: a multipart arrow (graphics/MultipartArrow.h)
// whose ribbons lie on the map's terrain, the smoothed ground height of the
// map it is given (the mean of the 3 x 3 map pixels around a point).
#include "graphics/MultipartArrow.h"

class CGraphicalMap;

class CKT7MultipartArrow : public CMultipartArrow {
public:
    // The engine arrow's arguments, and the map that answers heights (not
    // owned; it outlives the arrow). Nothing asks it before Build.
    CKT7MultipartArrow(CArrowType* type, CGraphics& graphics, CScene& scene, std::vector<SArrowLeg> route,
                       std::vector<SVector3> origins, int32_t startIndex, bool openEnd, const CGraphicalMap& map);

    // The terrain height at a map position.
    float GetHeight(float x, float z) const override;

private:
    const CGraphicalMap& m_map;
};
