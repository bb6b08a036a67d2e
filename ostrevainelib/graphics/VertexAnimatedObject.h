#pragma once
// One animation of a unit model on the map: plays its type's morph
// animation (AnimatedType.h) in real time from a random phase, so models of
// one type do not move in step, draws it with a plain texture or, after
// SetColours, with the texture and its colour mask ("x.tga" -> "x_color.tga")
// tinted in the owner's three colours, and carries attached effects at the
// animation's locators, moving them with the frame every update.
//
// The time moves once per graphics frame however often the object is
// updated: the clock (the system's unless one is set) plus the phase. A play-once object leaves its
// scene when its last frame is reached and is marked finished, for the
// graphics to delete.
//
// Attached objects are owned: the destructor deletes those still attached
// (an attached object deleted elsewhere has left the object's children by
// then, and one its scene is deleting along with everything is left to it).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"

class CAnimatedType;
class CDeviceTexture;
class CGraphics;
class CTextureHandler;

class CVertexAnimatedObject : public C3dVisibleObject {
public:
    CVertexAnimatedObject(CGraphics& graphics, CAnimatedType& type, CTextureHandler& textures);
    ~CVertexAnimatedObject() override;

    // Live objects of the class in the process.
    static int64_t GetLiveObjectCount();
    // The clock the objects take their time from, in seconds: the system's
    // by default (an empty function puts it back); demos and tests turn
    // their own.
    static void SetClock(std::function<double()> clock);

    // Update, then the coloured draw in colour mode, else the plain one.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // Update, then the current frame's triangles without an effect.
    void RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) override;
    // The first show takes a reference on the type and loads the textures;
    // the attached objects are shown too.
    void Show() override;
    // The reverse.
    void Hide() override;
    // The time until the next update in a new graphics frame.
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    // The name is the texture name: the texture already loaded under it is
    // taken (nothing is read here). False for an empty name.
    bool SetName(const std::string& name) override;
    const std::string& GetName() const override { return m_textureName; }
    int32_t GetEffectStartFrame() const override;
    void Trigger() override {}

    // The frame and the attached objects for the graphics' frame counter
    // and the clock.
    void Update();
    void PlayOnce() { m_playOnce = true; }
    // A stored value (-1 at first) the unit model passes on; drawing ignores it.
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    // Each colour as (r, g, b, 1); colour mode from then on.
    void SetColours(const CColor& first, const CColor& second, const CColor& third);
    bool IsColourMode() const { return m_colourMode; }
    // Attaches the object at the locator of the type's current frame (the
    // object becomes the animation's child, with the locator as its local
    // matrix); an emitter (AttachableEmitter.h) starts by the kind. Without
    // the locator nothing happens and the caller keeps the object: false.
    bool Attach(const std::string& locator, C3dObject* object, int32_t kind);
    // The first object attached at the locator, or null.
    C3dObject* GetAttached(const std::string& locator) const;
    void LoadTextures();
    void ReleaseTextures();

    float GetPhase() const { return m_phase; }
    CAnimatedType& GetAnimatedType() const { return m_animatedType; }
    const CDeviceTexture* GetPlainTexture() const { return m_texture; }
    const CDeviceTexture* GetMainTexture() const { return m_mainTexture; }
    const CDeviceTexture* GetMaskTexture() const { return m_maskTexture; }
    // The mask's name for a texture name: its first ".tga" becomes "_col", then "or.tga".
    static std::string MaskName(const std::string& textureName);

private:
    struct SAttachment {
        std::string name;
        C3dObject* object;
    };
    bool IsAttachedChild(const CGraphicalObject* object) const;
    void PruneAttachments();

    CAnimatedType& m_animatedType;
    std::vector<SAttachment> m_attachments;
    CGraphics& m_graphics;
    float m_phase;
    float m_time = 0.0f;
    CTextureHandler& m_textureHandler;
    bool m_playOnce = false;
    int32_t m_mode = -1;
    uint32_t m_lastFrame = 0;
    bool m_updated = false;
    const CDeviceTexture* m_texture = nullptr;
    std::string m_textureName;
    SVector4 m_colours[3];
    bool m_colourMode = false;
    int32_t m_mainHandle = -1;
    const CDeviceTexture* m_mainTexture = nullptr;
    int32_t m_maskHandle = -1;
    const CDeviceTexture* m_maskTexture = nullptr;
    // The plain texture's name as loaded, for its release.
    std::string m_loadedName;
};
