#pragma once
// What the 3D map's handles of units' objects share (MapUnitModel.h,
// MapUnitShield.h): an object hung under a province's map object, shown,
// hidden and placed there, relative to it or at one of the province's
// placement points. The handle's holder may go first: it orphans the
// handle, which then does nothing.
#include <cstdint>

#include "map/GraphicalMap.h"

class C3dObject;
class CKT7GraphicalMap;

namespace MapObjectHandle {
bool IsVisible(const C3dObject* object);
void SetVisible(C3dObject* object, bool visible);
void Detach(C3dObject* object);
int32_t GetProvinceId(const CProvince& province);
// Under the province's map object, keeping the object's place relative to it.
void Attach(CKT7GraphicalMap& holder, C3dObject* object, int32_t provinceId);
// At the offset from the province's map object, the height as given.
void SetOffset(CKT7GraphicalMap& holder, C3dObject* object, int32_t provinceId, const SMapOffset& offset);
// The offset of the province's placement point of the number (none for a
// province without template).
bool GetPlacement(const CProvince& province, int32_t point, SMapOffset& offset);
}  // namespace MapObjectHandle

template <class TInterface>
class TMapObjectHandle : public TInterface {
public:
    void Show() override { MapObjectHandle::SetVisible(m_object, true); }
    void Hide() override { MapObjectHandle::SetVisible(m_object, false); }
    bool IsShown() const override { return MapObjectHandle::IsVisible(m_object); }
    void AttachTo(const CProvince& province) override {
        m_provinceId = MapObjectHandle::GetProvinceId(province);
        MapObjectHandle::Attach(*m_holder, m_object, m_provinceId);
    }
    void Detach() override { MapObjectHandle::Detach(m_object); }
    void SetPosition(const SMapOffset& offset) override {
        MapObjectHandle::SetOffset(*m_holder, m_object, m_provinceId, offset);
    }
    void PlaceAt(const CProvince& province, int32_t point) override {
        SMapOffset offset;
        if (!MapObjectHandle::GetPlacement(province, point, offset)) return;
        m_provinceId = MapObjectHandle::GetProvinceId(province);
        SetPosition(offset);
    }
    // The holder is going: its scenes delete the object.
    void Orphan() { m_object = nullptr; }

protected:
    TMapObjectHandle(CKT7GraphicalMap& holder, int32_t provinceId) : m_holder(&holder), m_provinceId(provinceId) {}

    CKT7GraphicalMap* m_holder;
    C3dObject* m_object = nullptr;
    int32_t m_provinceId;
};
