/*
 * Plays animations on a private clone of the type's controller and lends the type its matrix and
 * texture for drawing. SetTime and Advance only store a step; Update hands it to the controller
 * and resets it, so a second Update without new time moves nothing. The frames belong to the type,
 * so Update must run right before this object's draw.
 */
#include "graphics/SkinnedMeshObject.h"

#include "graphics/AnimatedMeshType.h"
#include "graphics/AnimationController.h"
#include "graphics/AnimationLibrary.h"
#include "graphics/TextureHandler.h"

CSkinnedMeshObject::CSkinnedMeshObject(CAnimatedMeshType* type, CTextureHandler* textureHandler)
    : C3dVisibleObject(type), m_skinnedType(type), m_textureHandler(textureHandler) {
    if (type) {
        m_controller = type->CloneController();
        // The clone plays what the type's controller plays: its fades too.
        m_currentTrack = type->GetCurrentTrack();
    }
    if (m_controller) m_controller->AdvanceTime(0.0);
}

CSkinnedMeshObject::~CSkinnedMeshObject() {
    // SetName's reference is the handler's, by name; the device texture is not ours.
    if (m_textureHandler && !m_textureName.empty()) m_textureHandler->ReleaseTextureByName(m_textureName);
    if (m_skinnedType) m_skinnedType->ReleaseInstance();
}

float CSkinnedMeshObject::HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                                  bool orthographic) {
    if (!m_skinnedType) return -1.0f;
    return C3dVisibleObject::HitTest(x, y, view, direction, extra, orthographic);
}

void CSkinnedMeshObject::SetTime(float time) {
    // A negative m_time means the clock has not started. A first SetTime(5) gives a step of 0, and
    // SetTime(5.2) after it a step of 0.2.
    if (m_time < 0.0f) m_time = time;
    Advance(time - m_time);
    m_time = time;
}

void CSkinnedMeshObject::Advance(float step) {
    if (m_time < 0.0f) m_time = step;
    m_pendingStep = step;
    m_time += step;
}

bool CSkinnedMeshObject::SetName(const std::string& name) {
    if (!m_textureHandler) return true;
    const std::string previous = m_textureName;
    // The new texture is loaded before the old one is released, so setting the same name again
    // never drops the last reference in between. A failed load leaves no texture and an empty
    // name, yet the result is still true.
    const bool loaded = m_textureHandler->LoadTexture(name, true) >= 0;
    m_texture = loaded ? m_textureHandler->FindTexture(name) : nullptr;
    m_textureName = loaded ? name : std::string();
    if (!previous.empty()) m_textureHandler->ReleaseTextureByName(previous);
    return true;
}

void CSkinnedMeshObject::PlayOnce(int32_t index) {
    if (!m_controller) return;
    auto set = m_controller->GetAnimationSet(index);
    if (!set) return;
    const int32_t track = index != 0 ? 0 : m_currentTrack;
    m_controller->SetTrackAnimationSet(track, index);
    m_controller->SetTrackEnable(track, true);
    m_controller->SetTrackWeight(track, 1.0f);
    m_controller->SetTrackSpeed(track, 1.0f);
    // Keys left from an earlier play would otherwise slow or disable the track in the middle of
    // this one.
    m_controller->UnkeyAllTrackEvents(track);
    m_controller->SetTrackPosition(track, 0.0);
    const double now = m_controller->GetTime();
    const double period = set->GetPeriod();
    // Keys use the controller's clock, not the track position. With now = 10 and a period of 2,
    // speed and weight run down to 0 from 10 to 12, and the track is disabled at 12.
    m_controller->KeyTrackEnable(track, false, now + period);
    m_controller->KeyTrackSpeed(track, 0.0f, now, period);
    m_controller->KeyTrackWeight(track, 0.0f, now, period);
}

bool CSkinnedMeshObject::SetAnimation(const std::string& name) {
    if (!m_skinnedType || !m_controller || !m_skinnedType->GetAnimationLibrary()) return false;
    CAnimationController* source = m_skinnedType->GetAnimationLibrary()->FindAnimation(name);
    if (!source) return false;
    ++m_addedSets;
    if (!CAnimatedMeshType::AddAnimationSets(m_controller, *source)) return false;
    m_source = source;
    CAnimatedMeshType::CrossFadeTo(*m_controller, m_currentTrack, uint32_t(m_addedSets));
    return true;
}

void CSkinnedMeshObject::Update() {
    if (m_controller) {
        if (m_pose >= 0) {
            // The period of the set playing on the current track.
            const STrackDescription track = m_controller->GetTrackDescription(m_currentTrack);
            // With a period of 2, pose 1 stands at 2 * 1 * 0.25 - 0.001 = 0.499. The position is
            // set anew in each Update, so pending steps cannot carry the pose away.
            if (auto set = m_controller->GetAnimationSet(track.set))
                m_controller->SetTrackPosition(m_currentTrack, set->GetPeriod() * double(m_pose) * 0.25 - 0.001);
        }
        m_controller->AdvanceTime(m_pendingStep);
    }
    if (m_skinnedType) {
        m_skinnedType->SetTextTexture(m_texture);
        m_skinnedType->UpdateFrameMatrices(m_world);
    }
    m_pendingStep = 0.0f;
}
