/*
 * Gives the engine's arrow its terrain: the constructor hands route and origins to the base, and
 * heights come from the map, which is bound only after the base is constructed.
 */
#include "mapview/KT7MultipartArrow.h"

#include <utility>

#include "map/GraphicalMap.h"

CKT7MultipartArrow::CKT7MultipartArrow(CArrowType* type, CGraphics& graphics, CScene& scene,
                                       std::vector<SArrowLeg> route, std::vector<SVector3> origins,
                                       int32_t startIndex, bool openEnd, const CGraphicalMap& map)
    : CMultipartArrow(type, graphics, scene, std::move(route), std::move(origins), startIndex, openEnd), m_map(map) {}

float CKT7MultipartArrow::GetHeight(float x, float z) const { return m_map.GetSmoothedHeight(x, z); }
