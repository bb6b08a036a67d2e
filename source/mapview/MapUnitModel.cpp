#include "mapview/MapUnitModel.h"

#include "graphics/Matrix.h"
#include "graphics/ParticleEffect.h"
#include "graphics/Scene.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7SmallAvatar.h"

namespace {

constexpr int32_t kUnitModelScene = 0;
constexpr int32_t kUnitShieldScene = 1;
constexpr int32_t kUnitNavalEffectScene = 6;
constexpr int32_t kUnitArmyEffectScene = 7;

}  // namespace

CMapUnitModel::CMapUnitModel(CKT7GraphicalMap& holder, CKT7Graphics& graphics, const std::string& typeName)
    : m_holder(&holder), m_graphics(&graphics) {
    m_object = graphics.CreateSmallAvatar(typeName, holder.GetScene(kUnitModelScene), &holder.GetScene(kUnitShieldScene));
    holder.AddUnitModel(*this);
}

CMapUnitModel::~CMapUnitModel() {
    if (!m_object) return;
    m_holder->ForgetUnitModel(*this);
    m_object->Detach();
    m_graphics->Delete3dObject(m_object, &m_holder->GetScene(kUnitModelScene));
}

void CMapUnitModel::Show() {
    if (m_object) m_object->Show();
}

void CMapUnitModel::Hide() {
    if (m_object) m_object->Hide();
}

bool CMapUnitModel::IsShown() const { return m_object && m_object->IsVisible(); }

void CMapUnitModel::AttachTo(const CProvince& province) {
    m_provinceId = province.GetId();
    if (m_object) m_holder->PlaceOnProvinceById(m_provinceId, *m_object, false);
}

void CMapUnitModel::Detach() {
    if (m_object) m_object->Detach();
}

void CMapUnitModel::SetPosition(const SMapOffset& offset) {
    if (!m_object) return;
    m_object->SetPosition3d({offset.x, offset.height, offset.z});
    m_holder->PlaceOnProvinceById(m_provinceId, *m_object, false);
}

void CMapUnitModel::PlaceAt(const CProvince& province, int32_t point) {
    const CProvinceTemplate* provinceTemplate = province.GetTemplate();
    if (!provinceTemplate) return;
    const CProvinceTemplate::SShieldAnchor anchor = provinceTemplate->GetShieldAnchor(point);
    m_provinceId = province.GetId();
    SetPosition({anchor[0], anchor[1], anchor[2]});
}

void CMapUnitModel::SetAnimation(const std::string& name) {
    if (m_object) m_object->SetAnimation(name);
}

bool CMapUnitModel::HasLocator(const std::string& locator) const { return m_object && m_object->HasLocator(locator); }

void CMapUnitModel::AttachEffect(const std::string& locator, const std::string& effectType,
                                 const std::string& animation, int32_t kind) {
    if (!m_object) return;
    CScene& scene = m_holder->GetScene(kind == kArmyEffectKind ? kUnitArmyEffectScene : kUnitNavalEffectScene);
    C3dObject* effect = m_holder->CreateMapObject(effectType, scene);
    if (!effect) return;
    effect->Hide();
    if (!m_object->AttachAtLocator(locator, effect, animation, kind)) m_graphics->Delete3dObject(effect, &scene);
}

void CMapUnitModel::StartEffect(const std::string& locator, const std::string& animation) {
    C3dObject* effect = m_object ? m_object->GetAttached(locator, animation) : nullptr;
    if (!effect) return;
    effect->Show();
    effect->StartAnimation(0);
    if (auto* particles = dynamic_cast<CParticleEffect*>(effect)) particles->Respawn();
}

void CMapUnitModel::SetColours(const CCountryTag& country) {
    if (m_object) m_object->SetCountry(country);
}

void CMapUnitModel::SetShieldName(const std::string& name) {
    if (m_object) m_object->SetName(name);
}

void CMapUnitModel::SetRotationY(float radians) {
    if (m_object) m_object->SetRotationY(radians);
}

void CMapUnitModel::SetScale(float scale) {
    if (m_object) m_object->SetScale(scale);
}

void CMapUnitModel::UpdateFrame(float /*seconds*/, bool frozen) {
    if (m_object) m_object->ShowShield(frozen);
}

bool CMapUnitModel::SetMeshRotation(float roll, float heading, float pitch) {
    if (!m_object || !m_object->GetIdle()) return false;
    // The heading first, for the shield's facing; then the whole turn.
    m_object->SetRotationY(heading);
    SMatrix turn = MatrixRotationX(roll) * MatrixRotationY(heading) * MatrixRotationZ(pitch);
    const float scale = m_object->GetScale();
    const SMatrix& old = m_object->GetLocalMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) turn.m[r][c] *= scale;
    turn.m[3][0] = old.m[3][0];
    turn.m[3][1] = old.m[3][1];
    turn.m[3][2] = old.m[3][2];
    turn.m[3][3] = 1.0f;
    m_object->SetLocalMatrix(turn);
    return true;
}
