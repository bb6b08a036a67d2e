#pragma once
// The on-screen instances of sprite types. C2dVisibleObject is the 2D object
// with a sprite type: sized by the type's frame and picked pixel-exactly
// through the type's mask. CSprite is every icon, button face and window
// background: it keeps its own button state, rotation, crops and alpha and
// lends them to the shared type just before the type draws it; its state
// picks the effect technique ("up", "down", "over", "disable"). Showing a
// sprite holds a reference on its type (whose texture is loaded while one is
// held), hiding it lets the reference go. The nine-patch and resizeable
// objects are lighter: a size of their own, given to the type at each draw.
#include <cstdint>
#include <string>

#include "graphics/GraphicalObject.h"

class CSpriteType;

class C2dVisibleObject : public C2dObject {
public:
    explicit C2dVisibleObject(uint32_t packedSize) : C2dObject(packedSize) {}

    virtual CSpriteType* GetSpriteType() const = 0;
    // The type's frame size.
    void GetSize(uint16_t& width, uint16_t& height) const override;
    // 1.0 when the point is inside the type's rectangle and the type's mask
    // is not transparent there in the object's frame.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // The placement is kept, so that a shown object is placed again.
    void SetPosition(int32_t x, int32_t y) override;

    virtual void SetDrawValue(float value) { m_drawValue = value; }
    virtual float GetDrawValue() const { return m_drawValue; }
    // The frame shown; sprites show their layer.
    virtual int32_t GetFrame() const { return GetLayer(); }
    const std::string& GetText() const { return m_text; }

protected:
    float m_drawValue = 0.0f;
    std::string m_text;
};

class CSprite : public C2dVisibleObject {
public:
    CSprite(uint32_t packedSize, CSpriteType* type);

    CSpriteType* GetSpriteType() const override { return m_type; }
    CSpriteType* GetType() const { return m_type; }
    CGraphics* GetGraphics() const;
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() const { return m_alpha; }
    void SetTransparencyCheck(bool check);
    void SetAlwaysTransparent(bool always);
    void UpdateTechnique() override;
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void Show() override;
    void Hide() override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    void SetValue(int16_t value) override { m_state = static_cast<uint16_t>(value); }
    int16_t GetValue() const override { return static_cast<int16_t>(m_state); }
    void SetAngle(float angle) override { m_rotation = angle; }
    // The type's drawn size at the scale (one frame of the picture).
    void GetSize(uint16_t& width, uint16_t& height) const override;
    // Margins of the picture's pixels cut from each side when drawn; a
    // point in a cut margin misses the sprite.
    void SetCropRightBottom(uint16_t right, uint16_t bottom);
    void SetCropLeftTop(uint16_t left, uint16_t top);
    void GetCrops(uint16_t& right, uint16_t& bottom, uint16_t& left, uint16_t& top) const {
        right = m_cropRight;
        bottom = m_cropBottom;
        left = m_cropLeft;
        top = m_cropTop;
    }
    // Hands the stored rotation and crops to the type; every draw does.
    void ApplyToType();
    // The type's box and mask, less the cut margins.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // The 1-based frame the type draws: the layer (0 the first frame), or
    // with no layer the frame the button state picks.
    int32_t GetFrame() const override;

private:
    CSpriteType* m_type;
    float m_time = 0.0f;
    float m_rotation = 0.0f;
    uint16_t m_state = 0;
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropLeft = 0;
    uint16_t m_cropTop = 0;
    float m_alpha = 1.0f;
};

// What the nine-patch and resizeable instances share: their type, their
// state and their own size, which starts as the type's.
class CSizedSpriteObject : public C2dVisibleObject {
public:
    CSpriteType* GetSpriteType() const override { return m_type; }
    void SetValue(int16_t value) override { m_state = static_cast<uint16_t>(value); }
    int16_t GetValue() const override { return static_cast<int16_t>(m_state); }
    void GetSize(uint16_t& width, uint16_t& height) const override;
    void SetSize(uint16_t width, uint16_t height) {
        m_sizeWidth = width;
        m_sizeHeight = height;
    }
    // Hit over the object's own box: the shared type holds the size of the
    // instance drawn last, and is not touched here.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;

protected:
    CSizedSpriteObject(uint32_t packedSize, CSpriteType* type);
    // The type's edge rule over a box of the object's size, top left at (x0, y0).
    virtual bool BoxContains(int16_t x, int16_t y, int16_t x0, int16_t y0) const = 0;

    CSpriteType* m_type;
    uint16_t m_state = 0;
    uint16_t m_sizeWidth = 0;
    uint16_t m_sizeHeight = 0;
};

// The instance of a nine-patch type: drawn at its own size, placed by its centre.
class CCorneredTileSpriteObject : public CSizedSpriteObject {
public:
    CCorneredTileSpriteObject(uint32_t packedSize, CSpriteType* type) : CSizedSpriteObject(packedSize, type) {}

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // Gives the type the object's size and colour.
    void Update();
    // (x, y) becomes the centre, y counting down from the screen's top.
    void SetPosition(int32_t x, int32_t y) override;
    void GetCentre(float& x, float& y) const override;

protected:
    bool BoxContains(int16_t x, int16_t y, int16_t x0, int16_t y0) const override;
};

// The instance of a resizeable type: drawn at its own size.
class CResizeableSpriteObject : public CSizedSpriteObject {
public:
    CResizeableSpriteObject(uint32_t packedSize, CSpriteType* type) : CSizedSpriteObject(packedSize, type) {}

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    void Update();

protected:
    bool BoxContains(int16_t x, int16_t y, int16_t x0, int16_t y0) const override;

private:
    float m_time = 0.0f;
};
