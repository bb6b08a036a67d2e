#pragma once
// The sprite type ("spriteType" in the .gfx files): one picture, optionally
// cut into equal frames side by side, drawn as one screen-aligned quad
// through the button effect, whose techniques are the four button looks.
// Every icon, button face and window background is a sprite object of such
// a type; the type keeps what its sprites share: the picture (loaded on the
// first reference and let go on the last, unless "norefcount"), the effect,
// one four-vertex quad and the screen's projection. Each sprite lends its
// own state (rotation, crops, alpha, colour, the frame to show) just before
// the type draws it.
//
//   spriteTypes = { spriteType = { name = "GFX_icons" textureFile = "gfx/interface/icons.tga"
//                                  noOfFrames = 4 transparencecheck = yes } }
//
// The quad is rebuilt only when the drawn scale or the rotation changes, the
// frame is chosen in the shader by shifting u ("vXOffset"). The other sprite
// kinds (text, nine-patch, resizeable) derive from this class and replace
// what they draw differently.
#include <cstdint>
#include <string>

#include "graphics/Color.h"
#include "graphics/GeometryBuffer.h"
#include "graphics/ObjectType.h"

class CDeviceTexture;
class CGraphics;
class CGraphicsDevice;

// One vertex of the quad: position and one texture coordinate pair.
struct SSpriteVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;

    bool operator==(const SSpriteVertex&) const = default;
};

class CSpriteType : public C2dObjectType {
public:
    // A type without a device of its own: the quad and the projection are
    // made when it is loaded (the other sprite kinds start so).
    CSpriteType();
    // The quad and the projection of the graphics' screen are made at once.
    explicit CSpriteType(CGraphics& graphics);
    ~CSpriteType() override;

    // "textureFile", "noOfFrames", "defaultAnimationTime", "effectFile",
    // "transparencecheck", "clicksound", "allwaystransparent"; the rest as
    // every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The effect (the button effect unless "effectFile" names another), its
    // technique "up"; with "norefcount" the picture as well, kept.
    void LoadResources(CGraphics& graphics) override;
    // Gives back a picture kept for "norefcount".
    void ReleaseResources(CGraphics& graphics) override;
    // Each reference takes one of the picture, the first one keeps its
    // texture and size; nothing with "norefcount".
    void AddRef() override;
    // The last one drops the texture and the size.
    void Release() override;
    void OnLostDevice() override;
    // Makes the quad again and has it rebuilt at the next draw.
    void OnResetDevice() override;
    // A new CSprite of the type.
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override;

    // The graphics the type draws with; null before it is made or loaded with one.
    virtual CGraphics* GetGraphics() const { return m_graphics; }
    // The picture's size in pixels (all frames); 0 by 0 while none is held.
    virtual void GetTextureSize(uint32_t& width, uint32_t& height) const {
        width = m_textureWidth;
        height = m_textureHeight;
    }
    // Frames side by side in the picture; a count of 0 counts as 1 wherever it divides.
    virtual int32_t GetFrameCount() const { return static_cast<int32_t>(m_frameCount); }
    // The size of one frame.
    virtual void GetFrameSize(uint16_t& width, uint16_t& height) const;
    // The size a sprite of the type covers at the scale: one frame of the
    // picture, in 16 bits.
    virtual void GetDrawnSize(float scale, uint16_t& width, uint16_t& height) const;
    virtual const std::string& GetTextureFileName() const { return m_textureFile; }
    // The handle of an effect of the type's own; -1 for none.
    virtual int32_t GetEffectHandle() const { return -1; }

    // State lent by the object about to be drawn.
    // Changes the check only when the file did not say.
    virtual void SetTransparencyCheck(bool check);
    virtual void SetAlwaysTransparent(bool always) { m_alwaysTransparent = always; }
    // Quarter turns (0 to 3); a new value rebuilds the quad.
    virtual void SetRotation(float quarterTurns);
    virtual void SetAlpha(float alpha) { m_alpha = alpha; }
    virtual void SetColor(const CColor& color) { m_colour = color; }
    // Crops are margins of the picture's pixels (scaled with it) cut from
    // each side of the frame. They only store; the next draw rebuilds the
    // quad when they differ from the ones it was built with, so that each
    // sprite of the type draws cut by its own crops.
    virtual void SetCropRightBottom(uint16_t right, uint16_t bottom) {
        m_cropRight = right;
        m_cropBottom = bottom;
    }
    virtual void SetCropLeftTop(uint16_t left, uint16_t top) {
        m_cropLeft = left;
        m_cropTop = top;
    }
    // The size the nine-patch and resizeable types draw at.
    virtual void SetSize(uint16_t /*width*/, uint16_t /*height*/) {}
    // Draws one object: its matrix carries the object's scale in element
    // (4, 4); `counter` (the object's value, 1-based) picks the frame unless
    // `frame` overrides it: 0 the first frame, n the n-th, negative none.
    // The quad is rebuilt first when the scale or the crops changed; crops
    // that leave nothing of the frame draw nothing.
    virtual void Draw(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& matrix, float time,
                      int32_t counter, int32_t extra, int16_t frame);
    // Fills the quad for the stored scale, rotation and crops: the frame's
    // box less its margins, each side's texture coordinate moved in by the
    // same margin, so that a cut picture keeps its pixels where they were.
    virtual void BuildQuad();

    // Whether the point lies in the sprite's box, one frame wide and scaled,
    // whose upper left corner is the origin; both edges belong to it.
    virtual bool ContainsPoint(int16_t x, int16_t y, int16_t originX, int16_t originY, float scale) const;
    // Whether the picture is clear at an offset from the box's upper left
    // corner in the 1-based frame. Only with the transparency check; a pixel
    // outside the frame is never clear.
    virtual bool IsTransparentAt(int16_t dx, int16_t dy, int32_t frame) const;

    // The 1-based frame that a counter shows, as Draw picks it.
    int32_t GetFrameOfCounter(int32_t counter) const;
    float GetAnimationTime() const { return m_animationTime; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    bool GetTransparencyCheck() const { return m_transparencyCheck; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }
    float GetRotation() const { return m_rotation; }
    float GetAlpha() const { return m_alpha; }
    float GetScale() const { return m_scale; }
    // The crops now stored (right, bottom, left, top).
    void GetCrops(uint16_t& right, uint16_t& bottom, uint16_t& left, uint16_t& top) const {
        right = m_cropRight;
        bottom = m_cropBottom;
        left = m_cropLeft;
        top = m_cropTop;
    }
    int32_t GetCurrentFrame() const { return m_currentFrame; }
    float GetFrameWidthUv() const { return m_frameWidthUv; }
    int32_t GetTextureHandle() const { return m_textureHandle; }
    const CDeviceTexture* GetTexture() const { return m_texture; }
    const CGeometryBuffer& GetQuad() const { return m_quad; }
    const SSpriteVertex* GetVertices() const { return m_vertices; }
    const SMatrix& GetProjection() const { return m_projection; }
    // How often the quad was filled; the tests count rebuilds.
    int32_t GetBuildCount() const { return m_buildCount; }

protected:
    // Writes the four vertices (in strip order) into the quad.
    void WriteQuad(const SSpriteVertex (&strip)[4]);
    // Notes the stored crops as the ones the quad is built with.
    void NoteBuiltCrops();
    bool CropsChangedSinceBuild() const;
    // The frame count as a divisor: 0 counts as 1.
    uint32_t GetFrameDivisor() const { return m_frameCount ? m_frameCount : 1; }

    CGraphics* m_graphics = nullptr;
    std::string m_effectFile = "gfx/FX/buttonstate.fx";
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    float m_animationTime = 1.0f;
    float m_rotation = 0.0f;
    uint32_t m_textureWidth = 0;
    uint32_t m_textureHeight = 0;
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropTop = 0;
    uint16_t m_cropLeft = 0;
    // The crops the quad was last built with, and whether they left nothing
    // of the picture to show.
    uint16_t m_builtCrops[4] = {0, 0, 0, 0};
    bool m_cropsLeaveNothing = false;
    CColor m_colour;
    CGeometryBuffer m_quad;
    SSpriteVertex m_vertices[4];
    float m_scale = -1.0f;
    SMatrix m_projection;
    int32_t m_currentFrame = 0;
    float m_frameWidthUv = 0.0f;
    CDeviceTexture* m_texture = nullptr;
    int32_t m_textureHandle = -1;
    bool m_transparencyCheck = false;
    bool m_transparencyCheckGiven = false;
    float m_alpha = 1.0f;
    bool m_alwaysTransparent = false;
    std::string m_clickSound;
    int32_t m_buildCount = 0;

private:
    // The quad's vertex buffer and the screen's projection for the graphics.
    void MakeDeviceParts(CGraphics& graphics);
};

// The tile sprite type ("tileSpriteType"): a sprite type whose one quad
// covers a box of its own "size", the picture repeated a whole number of
// times across and down (the device wraps the coordinates), stretched to
// fill what is left. Drawing, hit tests and objects are the sprite type's.
class CTileSpriteType : public CSpriteType {
public:
    CTileSpriteType() = default;
    explicit CTileSpriteType(CGraphics& graphics) : CSpriteType(graphics) {}

    // "size"; the rest as the sprite type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The box with u from 0 to the whole repeats across, v from the whole
    // repeats down to 0.
    void BuildQuad() override;
    // A tile sprite covers its box: its objects are placed and picked by it
    // (the picture's size would place the box by the picture's height).
    void GetDrawnSize(float scale, uint16_t& width, uint16_t& height) const override;
    bool ContainsPoint(int16_t x, int16_t y, int16_t originX, int16_t originY, float scale) const override;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};
