/*
 * Builds one model from three separately created objects and shows one of them at a time. The
 * constructor creates them in the scene and rehangs them under the model, after which changing the
 * animation is only a matter of visibility. Texture and mode go to all three, while picking asks
 * the idle one and HasLocator the fire one. The model's destructor and the scene can both delete
 * the animations, and DeleteAnimation works out whose turn it is.
 */
#include "graphics/SmallAvatar.h"

#include "graphics/AnimatedType.h"
#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatarRepository.h"
#include "graphics/VertexAnimatedObject.h"
#include "system/Log.h"

namespace {

constexpr const char* kSmallAvatarSource = "smallavatar";

}  // namespace

CSmallAvatar::CSmallAvatar(const std::string& prefix, CGraphics& graphics, CScene& scene, CScene* overlayScene)
    : m_graphics(graphics), m_scene(scene), m_overlayScene(overlayScene) {
    m_scale = 1.0f;
    auto make = [&](const char* suffix) -> C3dObject* {
        const std::string name = prefix + suffix;
        if (graphics.Find3dObjectType(name)) return graphics.Create3dObject(name, scene);
        if (graphics.Find3dObjectType(kFallbackType)) return graphics.Create3dObject(kFallbackType, scene);
        LogLine(LOG_ERROR, kSmallAvatarSource, 1)
            << "Error: neither \"" << name << "\" nor \"" << kFallbackType << "\" is an object type\n";
        return nullptr;
    };
    m_walk = make("_walk");
    m_idle = make("_idle");
    m_fire = make("_fire");
    for (C3dObject* animation : {m_walk, m_fire, m_idle}) {
        if (!animation) continue;
        // Creation leaves the object hanging elsewhere in the scene's tree; under the model it
        // follows the model's matrix, while its scene membership stays as it was.
        animation->Detach();
        animation->AttachTo(this);
    }
    m_current = m_idle;
    for (C3dObject* animation : {m_idle, m_walk, m_fire})
        if (animation) animation->Hide();
}

CSmallAvatar::~CSmallAvatar() {
    DeleteAnimation(m_walk);
    DeleteAnimation(m_fire);
    DeleteAnimation(m_idle);
    m_current = nullptr;
}

// The member is cleared through the reference first, so a second call finds null and does nothing.
void CSmallAvatar::DeleteAnimation(C3dObject*& animation) {
    C3dObject* object = animation;
    animation = nullptr;
    if (!object) return;
    // Deleted already by other hands (its scene's): it left the children then.
    bool child = false;
    // The object may already be freed here, so only its address is compared until it is found
    // among the children.
    for (const CGraphicalObject* node = GetFirstChild(); node && !child; node = node->GetNextSibling())
        child = node == object;
    if (!child) return;
    // A scene that deletes all its members at once deletes the animations too.
    CScene* scene = object->GetScene();
    // CScene::DeleteAll empties its index before deleting, so an object that names a scene but is
    // not in it is still waiting in that loop. The model only lets go of it; deleting it here
    // would free it twice.
    if (scene && !scene->HasObject(object)) {
        object->Hide();
        object->Detach();
        return;
    }
    // After CScene::Clear the object names no scene, and the model's own is passed instead.
    m_graphics.Delete3dObject(object, scene ? scene : &m_scene);
}

void CSmallAvatar::Show() {
    m_visible = true;
    if (m_current) m_current->Show();
}

void CSmallAvatar::Hide() {
    m_visible = false;
    HideAll();
}

void CSmallAvatar::HideAll() {
    for (C3dObject* animation : {m_idle, m_walk, m_fire})
        if (animation) animation->Hide();
}

// Changes neither m_visible nor m_current, so the next SetAnimation or Hide brings back the usual
// state.
void CSmallAvatar::ShowAll() {
    for (C3dObject* animation : {m_idle, m_walk, m_fire})
        if (animation) animation->Show();
}

C3dObject* CSmallAvatar::FindAnimation(const std::string& name) const {
    if (name == "idle") return m_idle;
    if (name == "walk") return m_walk;
    if (name == "fire") return m_fire;
    return nullptr;
}

bool CSmallAvatar::SetAnimation(const std::string& name) {
    m_animationName = name;
    HideAll();
    // The name is stored and everything hidden before this test. After "run", GetAnimationName
    // gives "run", nothing shows, and a later Show brings back the former animation.
    if (name != "idle" && name != "walk" && name != "fire") return false;
    C3dObject* target = FindAnimation(name);
    if (m_visible && target) target->Show();
    // For a known name whose animation could not be made this becomes null, and the result is
    // still true.
    m_current = target;
    return true;
}

void CSmallAvatar::SetMode(int32_t mode) {
    m_mode = mode;
    for (C3dObject* animation : {m_idle, m_walk, m_fire})
        if (auto* animated = dynamic_cast<CVertexAnimatedObject*>(animation)) animated->SetMode(mode);
}

float CSmallAvatar::HitTest(int32_t, int32_t, const SMatrix& view, const SVector3& direction, int32_t extra,
                            bool orthographic) {
    auto* idle = dynamic_cast<C3dVisibleObject*>(m_idle);
    if (!idle || !idle->GetType()) return -1.0f;
    SMatrix inverse;
    // The ray starts at the eye, the origin of view space, so the inverse's translation is the eye
    // in model space. With the model moved to (0, 0, 10) and an identity view, it is (0, 0, -10).
    // A matrix without an inverse counts as a miss.
    if (!Inverse(m_world * view, inverse)) return -1.0f;
    const SVector3 rayDirection = TransformNormal(direction, inverse);
    const SVector3 origin = inverse.GetTranslation();
    return idle->GetType()->IntersectRay(origin, rayDirection, extra, orthographic);
}

bool CSmallAvatar::SetName(const std::string& unitKey) {
    const std::string texture = GetSmallAvatarRepository().GetTexturePath(unitKey);
    if (texture.empty()) return false;
    for (C3dObject* animation : {m_idle, m_walk, m_fire})
        if (animation) animation->SetName(texture);
    // True means the key is known, not that the textures loaded.
    return true;
}

bool CSmallAvatar::AttachAtLocator(const std::string& locator, C3dObject* object, const std::string& animation,
                                   int32_t kind) {
    auto* target = dynamic_cast<CVertexAnimatedObject*>(FindAnimation(animation));
    return target && target->Attach(locator, object, kind);
}

C3dObject* CSmallAvatar::GetAttached(const std::string& locator, const std::string& animation) const {
    auto* target = dynamic_cast<CVertexAnimatedObject*>(FindAnimation(animation));
    return target ? target->GetAttached(locator) : nullptr;
}

bool CSmallAvatar::HasLocator(const std::string& name) const {
    auto* fire = dynamic_cast<CVertexAnimatedObject*>(m_fire);
    return fire && fire->GetAnimatedType().HasLocator(name);
}

CSmallAvatar* CGraphics::CreateSmallAvatar(const std::string& prefix, CScene& scene, CScene* overlayScene) {
    auto* avatar = new CSmallAvatar(prefix, *this, scene, overlayScene);
    scene.AddObject(avatar);
    // The animations hang under the model, which the scene put under its root.
    avatar->UpdateWorldMatrix();
    return avatar;
}
