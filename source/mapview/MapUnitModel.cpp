/*
 * Drives one unit's avatar on the map on behalf of the holder. The constructor creates the avatar
 * in the holder's model and shield scenes and registers the handle; the destructor takes both
 * back, unless the object has already gone. Calls in between fetch the avatar through GetObject
 * and do nothing when it is null. An effect has to be attached before StartEffect can find it
 * under the same locator and animation.
 */
#include "mapview/MapUnitModel.h"

#include "graphics/Matrix.h"
#include "graphics/ParticleEffect.h"
#include "graphics/Scene.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7SmallAvatar.h"

namespace {

// Indices for the holder's GetScene.
constexpr int32_t kUnitModelScene = 0;
constexpr int32_t kUnitShieldScene = 1;
constexpr int32_t kUnitNavalEffectScene = 6;
constexpr int32_t kUnitArmyEffectScene = 7;

}  // namespace

CMapUnitModel::CMapUnitModel(CKT7GraphicalMap& holder, CKT7Graphics& graphics, const std::string& typeName)
    : TMapObjectHandle(holder, 0), m_graphics(&graphics) {
    m_object =
        graphics.CreateSmallAvatar(typeName, holder.GetScene(kUnitModelScene), &holder.GetScene(kUnitShieldScene));
    holder.AddUnitModel(*this);
}

CMapUnitModel::~CMapUnitModel() {
    // With no object left the holder may be gone too, so neither it nor the graphics is used.
    if (!m_object) return;
    m_holder->ForgetUnitModel(*this);
    m_object->Detach();
    m_graphics->Delete3dObject(m_object, &m_holder->GetScene(kUnitModelScene));
}

// The cast is unchecked and relies on m_object holding what CreateSmallAvatar made; null stays
// null.
CKT7SmallAvatar* CMapUnitModel::GetObject() const { return static_cast<CKT7SmallAvatar*>(m_object); }

void CMapUnitModel::SetAnimation(const std::string& name) {
    if (CKT7SmallAvatar* model = GetObject()) model->SetAnimation(name);
}

bool CMapUnitModel::HasLocator(const std::string& locator) const {
    const CKT7SmallAvatar* model = GetObject();
    return model && model->HasLocator(locator);
}

void CMapUnitModel::AttachEffect(const std::string& locator, const std::string& effectType,
                                 const std::string& animation, int32_t kind) {
    CKT7SmallAvatar* model = GetObject();
    if (!model) return;
    // Kind 1 goes to scene 7, and every other kind to scene 6.
    CScene& scene = m_holder->GetScene(kind == kArmyEffectKind ? kUnitArmyEffectScene : kUnitNavalEffectScene);
    C3dObject* effect = m_holder->CreateMapObject(effectType, scene);
    if (!effect) return;
    effect->Hide();
    // An effect the model does not take would stay hidden in the scene with nothing to start it,
    // so it is deleted from the scene it was created in.
    if (!model->AttachAtLocator(locator, effect, animation, kind)) m_graphics->Delete3dObject(effect, &scene);
}

void CMapUnitModel::StartEffect(const std::string& locator, const std::string& animation) {
    CKT7SmallAvatar* model = GetObject();
    C3dObject* effect = model ? model->GetAttached(locator, animation) : nullptr;
    if (!effect) return;
    effect->Show();
    effect->StartAnimation(0);
    // Particle effects need a respawn on top of the animation start that every effect gets.
    if (auto* particles = dynamic_cast<CParticleEffect*>(effect)) particles->Respawn();
}

void CMapUnitModel::SetColours(const CCountryTag& country) {
    if (CKT7SmallAvatar* model = GetObject()) model->SetCountry(country);
}

void CMapUnitModel::SetShieldName(const std::string& name) {
    if (CKT7SmallAvatar* model = GetObject()) model->SetName(name);
}

void CMapUnitModel::SetRotationY(float radians) {
    if (CKT7SmallAvatar* model = GetObject()) model->SetRotationY(radians);
}

void CMapUnitModel::SetScale(float scale) {
    if (CKT7SmallAvatar* model = GetObject()) model->SetScale(scale);
}

void CMapUnitModel::UpdateFrame(float /*seconds*/, bool frozen) {
    if (CKT7SmallAvatar* model = GetObject()) model->ShowShield(frozen);
}

bool CMapUnitModel::SetMeshRotation(float roll, float heading, float pitch) {
    CKT7SmallAvatar* model = GetObject();
    if (!model || !model->GetIdle()) return false;
    // The heading first, for the shield's facing; then the whole turn.
    model->SetRotationY(heading);
    // The translation sits in row 3, so vectors multiply from the left: the roll applies first,
    // then the heading, then the pitch.
    SMatrix turn = MatrixRotationX(roll) * MatrixRotationY(heading) * MatrixRotationZ(pitch);
    const float scale = model->GetScale();
    const SMatrix& old = model->GetLocalMatrix();
    // The new matrix replaces the whole local one, so the scale must be multiplied back into its 3
    // x 3 part: at scale 2, each axis has length 2 again. Row 3 then takes over the old position,
    // so the model turns on the spot.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) turn.m[r][c] *= scale;
    turn.m[3][0] = old.m[3][0];
    turn.m[3][1] = old.m[3][1];
    turn.m[3][2] = old.m[3][2];
    turn.m[3][3] = 1.0f;
    model->SetLocalMatrix(turn);
    return true;
}
