#pragma once
// A skinned model in a scene, made by the animated mesh type: it drives its
// own clone of the type's animation controller (two tracks it cross-fades
// between, a set played once, a fixed pose) and, before each draw, moves the
// type's frames and hands the type its world matrix and texture.
//
// Its clock: SetTime(t) gives the step since the last time (the first call
// only starts the clock); Advance(step) replaces the step not yet given to
// the controller. Its value is its pose: from 0 up, the current track stands
// at a quarter of its set's period per pose, just before the mark; -1 lets
// the animation run. Its name is a texture name: the texture drawn in place
// of the model's "text.tga".
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/GraphicalObject.h"

class CAnimatedMeshType;
class CAnimationController;
class CDeviceTexture;
class CTextureHandler;

class CSkinnedMeshObject : public C3dVisibleObject {
public:
    CSkinnedMeshObject(CAnimatedMeshType* type, CTextureHandler* textureHandler);
    // Gives back the texture reference of SetName, counts itself out of the type.
    ~CSkinnedMeshObject() override;

    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    void SetTime(float time) override;
    float GetTime() const override { return m_time; }
    void SetValue(int16_t pose) override { m_pose = pose; }
    int16_t GetValue() const override { return m_pose; }
    // The draw's preparation: Update.
    void PrepareRender() override { Update(); }
    void Advance(float step) override;
    // Loads the texture of the name and draws it in place of "text.tga";
    // the reference is given back when another name is set or the object goes.
    bool SetName(const std::string& name) override;
    const std::string& GetName() const override { return m_textureName; }
    // Plays the set of the index once on track 0 (on the current track for
    // index 0), slowing and fading out over its period.
    void PlayOnce(int32_t index);
    void StartAnimation(int32_t index) override { PlayOnce(index); }
    // Adds the sets of the named file from the graphics' animation library
    // and fades to the newest of the object's additions; false when the
    // library has none of that name or a set cannot be added.
    bool SetAnimation(const std::string& name);

    // Before each draw: the pose, the controller moved by the pending step,
    // the texture and the type's frames.
    void Update();

    CAnimationController* GetController() const { return m_controller.get(); }
    int32_t GetCurrentTrack() const { return m_currentTrack; }
    float GetPendingStep() const { return m_pendingStep; }
    int32_t GetAddedSets() const { return m_addedSets; }
    const CDeviceTexture* GetTexture() const { return m_texture; }

private:
    CAnimatedMeshType* m_skinnedType;
    const CDeviceTexture* m_texture = nullptr;
    float m_time = -1.0f;
    float m_pendingStep = 0.0f;
    int32_t m_currentTrack = 0;
    std::string m_textureName;
    CTextureHandler* m_textureHandler;
    int16_t m_pose = -1;
    std::unique_ptr<CAnimationController> m_controller;
    const CAnimationController* m_source = nullptr;
    int32_t m_addedSets = 0;
};
