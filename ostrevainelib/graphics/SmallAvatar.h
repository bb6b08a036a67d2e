#pragma once
// A unit model on the map: three animations of one type family (prefix +
// "_walk", "_idle", "_fire"), one shown at a time, switched by name. A
// missing animation type falls back to "dezoduvi_1_vuva" per animation; with
// that missing too the animation stays empty (an Error line) and every
// operation passes it over. The model is picked against its idle pose.
//
// The animations are members of the model's scene and children of the
// model: the model deletes those still its children, so a scene deleting
// all its members, in whatever order, deletes each once.
//
// CSmallAvatarBase is the interface the game's models (with a country
// shield) share; CSmallAvatar the engine's model.
#include <cstdint>
#include <string>

#include "graphics/GraphicalObject.h"

class CGraphics;
class CScene;

class CSmallAvatarBase : public C3dObject {
public:
    virtual C3dObject* GetCurrent() const = 0;
    virtual void ShowShield(bool show) = 0;
    // Attaches the object at the locator of the named animation ("idle",
    // "walk", "fire"); false when nothing was attached.
    virtual bool AttachAtLocator(const std::string& locator, C3dObject* object, const std::string& animation,
                                 int32_t kind) = 0;
    virtual C3dObject* GetAttached(const std::string& locator, const std::string& animation) const = 0;
    virtual bool HasLocator(const std::string& /*name*/) const { return false; }
};

class CSmallAvatar : public CSmallAvatarBase {
public:
    static constexpr const char* kFallbackType = "dezoduvi_1_vuva";

    // The three animations made in the scene (walk, idle, fire), attached to
    // the model; idle current; everything hidden.
    CSmallAvatar(const std::string& prefix, CGraphics& graphics, CScene& scene, CScene* overlayScene);
    ~CSmallAvatar() override;

    // Visible; the current animation shows.
    void Show() override;
    // Not visible; every animation hidden.
    void Hide() override;
    // Picks through the idle animation's type in the model's space.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // The name of a model is its unit key: the three animations take the
    // texture the repository gives for it; false for a key it does not know.
    bool SetName(const std::string& unitKey) override;

    // "idle", "walk" or "fire" (exactly): everything hidden, the named one
    // current and shown when the model is visible. Another name: false,
    // everything hidden, the current one kept.
    virtual bool SetAnimation(const std::string& name);
    // Stored and passed to the three animations.
    virtual void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }

    C3dObject* GetCurrent() const override { return m_current; }
    void ShowShield(bool) override {}
    bool AttachAtLocator(const std::string& locator, C3dObject* object, const std::string& animation,
                         int32_t kind) override;
    C3dObject* GetAttached(const std::string& locator, const std::string& animation) const override;
    // The fire animation's current frame has the locator.
    bool HasLocator(const std::string& name) const override;
    virtual void HideAll();
    virtual void ShowAll();

    C3dObject* GetIdle() const { return m_idle; }
    C3dObject* GetWalk() const { return m_walk; }
    C3dObject* GetFire() const { return m_fire; }
    const std::string& GetAnimationName() const { return m_animationName; }
    CScene& GetModelScene() const { return m_scene; }
    CScene* GetOverlayScene() const { return m_overlayScene; }

protected:
    // The animation of the name, or null.
    C3dObject* FindAnimation(const std::string& name) const;
    void DeleteAnimation(C3dObject*& animation);

    CGraphics& m_graphics;
    CScene& m_scene;
    CScene* m_overlayScene;
    C3dObject* m_current = nullptr;
    C3dObject* m_idle = nullptr;
    C3dObject* m_walk = nullptr;
    C3dObject* m_fire = nullptr;
    std::string m_animationName;
    int32_t m_mode = -1;
};
