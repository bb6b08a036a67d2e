#include "mapview/MapUnitShield.h"

#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/Shields.h"

CMapUnitShield::CMapUnitShield(CKT7GraphicalMap& holder, CGraphics& graphics, const CFlagTextureMap& atlas,
                               CScene& scene, const CCountryTag& owner, int32_t provinceId)
    : m_holder(&holder), m_graphics(&graphics), m_scene(&scene), m_provinceId(provinceId) {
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

void CMapUnitShield::Orphan() { m_object = nullptr; }

void CMapUnitShield::Show() {
    if (m_object) m_object->Show();
}

void CMapUnitShield::Hide() {
    if (m_object) m_object->Hide();
}

bool CMapUnitShield::IsShown() const { return m_object && m_object->IsShown(); }

void CMapUnitShield::AttachTo(const CProvince& province) {
    m_provinceId = province.GetId();
    if (m_object) m_holder->PlaceOnProvinceById(m_provinceId, *m_object, false);
}

void CMapUnitShield::Detach() {
    if (m_object) m_object->Detach();
}

void CMapUnitShield::SetPosition(const SMapOffset& offset) {
    if (!m_object) return;
    m_object->SetLocalMatrix(MatrixTranslation(offset.x, offset.height, offset.z));
    m_holder->PlaceOnProvinceById(m_provinceId, *m_object, false);
}

void CMapUnitShield::PlaceAt(const CProvince& province, int32_t point) {
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    if (!provinceTemplate) return;
    const CProvinceTemplate::SShieldAnchor anchor = provinceTemplate->GetShieldAnchor(point);
    m_provinceId = province.GetId();
    SetPosition({anchor[0], anchor[1], anchor[2]});
}

void CMapUnitShield::SetDisplayMode(int32_t mode) {
    if (m_object) m_object->SetLayer(static_cast<int16_t>(mode));
}
