#pragma once
// A province's record on the 3D map: its template, its pickable object and
// its two colours (the province bitmap's, and the one the map mode gives).
// The objects placed on the province (cities, flags, units) hang under the
// object; the per-frame work on them arrives with those objects.
//
// The map is deleted before the holder at teardown, so an entry copies what
// it needs of its template and its destructor reads none of it.
#include <cstdint>

#include "map/MapTypes.h"

class CGraphicalObject;
class CGraphics;
class CKT7GraphicalMap;
class CProvinceCollisionObject;
class CProvinceTemplate;
class CScene;

class CProvinceMapEntry {
public:
    CProvinceMapEntry(CProvinceTemplate* province, CProvinceCollisionObject* object, int32_t provinceId, bool land)
        : m_template(province), m_object(object), m_provinceId(provinceId), m_land(land) {}

    CProvinceTemplate* GetTemplate() const { return m_template; }
    CProvinceCollisionObject* GetProvinceObject() const { return m_object; }
    int32_t GetProvinceId() const { return m_provinceId; }
    bool IsLand() const { return m_land; }
    // The map mode's first (0) and second (1) colour, A8R8G8B8; until the
    // first colouring the first is the province bitmap's colour (0x00RRGGBB).
    uint32_t GetColour(int32_t index) const { return m_colours[index & 1]; }
    void SetColour(int32_t index, uint32_t colour) { m_colours[index & 1] = colour; }

    // The city and trade-goods models standing on the province (null for
    // none); they hang under the province's object, whose scene owns them.
    // The map modes show one kind and hide the other.
    CGraphicalObject* GetCityModel() const { return m_cityModel; }
    void SetCityModel(CGraphicalObject* model) { m_cityModel = model; }
    CGraphicalObject* GetTradeGoodsModel() const { return m_tradeGoodsModel; }
    void SetTradeGoodsModel(CGraphicalObject* model) { m_tradeGoodsModel = model; }

    // The frame's update of what stands on the province; nothing stands on
    // one yet.
    void Update(CGraphics& /*graphics*/, CScene& /*scene*/, CKT7GraphicalMap* /*holder*/, bool /*far*/) {}

private:
    CProvinceTemplate* m_template;
    CProvinceCollisionObject* m_object;
    int32_t m_provinceId;
    bool m_land;
    uint32_t m_colours[2] = {0, 0};
    CGraphicalObject* m_cityModel = nullptr;
    CGraphicalObject* m_tradeGoodsModel = nullptr;
};
