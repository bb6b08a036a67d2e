/*
 * Makes a country's shield, adds it to a scene and hangs it on a province through the holder; the
 * destructor undoes this unless the object has already gone.
 */
#include "mapview/MapUnitShield.h"

#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/Shields.h"

CMapUnitShield::CMapUnitShield(CKT7GraphicalMap& holder, CGraphics& graphics, const CFlagTextureMap& atlas,
                               CScene& scene, const CCountryTag& owner, int32_t provinceId)
    : TMapObjectHandle(holder, provinceId), m_graphics(&graphics), m_scene(&scene) {
    // The unique_ptr frees the shield if setting it up throws; release gives up that ownership
    // just before the scene receives it.
    auto object = std::make_unique<CShield3dObject>(graphics, atlas, nullptr, true);
    object->SetCountry(owner);
    object->SetLayer(1);
    object->Show();
    m_object = object.release();
    scene.AddObject(m_object);
    holder.PlaceOnProvinceById(provinceId, *m_object, false);
}

CMapUnitShield::~CMapUnitShield() {
    if (!m_object) return;
    m_holder->ForgetUnitShield(*this);
    m_object->Detach();
    m_graphics->Delete3dObject(m_object, m_scene);
}

CShield3dObject* CMapUnitShield::GetObject() const { return static_cast<CShield3dObject*>(m_object); }

void CMapUnitShield::SetDisplayMode(int32_t mode) {
    // The mode is used directly as the layer, narrowed to 16 bits; the constructor starts at layer
    // 1.
    if (m_object) m_object->SetLayer(static_cast<int16_t>(mode));
}
