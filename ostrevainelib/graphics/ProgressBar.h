#pragma once
// Progress bars: a bar filling from 0 to 100 per cent, drawn by a two-colour
// effect on one quad whose first texture coordinate runs from 0 to 1 along
// the bar. The effect gets the colours as "vFirstColor" and "vSecondColor",
// the fill as "CurrentState" (value / 100) and "WorldViewProjectionMatrix",
// and draws with its technique "tec0". The types own the effect and the
// quads; each bar keeps only its value.
//
//   spriteTypes = { progressbartype = { name = "GFX_bar" size = { x = 120 y = 12 } color = { 0 200 0 }
//                                       colortwo = { 60 0 0 } effectFile = "gfx/FX/progressbar.fx" } }
//   objectTypes = { progressbar3dType = { name = "bar3d" size = { x = 100 y = 10 } ... } }
//
// The 2D bar lies with its top-left corner at the object's position; a
// vertical one ("horizontal = no") fills upwards. The 3D bar is centred on
// its object in fiftieths of a unit, with a black frame 3 fiftieths wider on
// every side just behind it (z 0.01).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Color.h"
#include "graphics/GraphicalObject.h"
#include "graphics/ObjectType.h"

class CGraphics;
class CGraphicsDevice;
class CShaderEffect;

// One corner of a bar's quad: position and one texture coordinate pair.
struct SProgressBarVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;

    bool operator==(const SProgressBarVertex&) const = default;
};
using SProgressBarQuad = std::array<SProgressBarVertex, 4>;

// A bar's value as the bars keep it: the low 16 bits, then at most 100.
uint16_t ClampProgressValue(int32_t value);

class CProgressBarType : public C2dObjectType {
public:
    CProgressBarType() = default;

    // "size", "color", "colortwo", "effectFile", "horizontal"; the rest as every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The effect of the file (named by the file), its parameters, and the quad.
    void LoadResources(CGraphics& graphics) override;
    // The quad of the size and direction read.
    void BuildQuad();
    void ReleaseResources(CGraphics&) override {}
    // A bar of value 0, sized against the screen.
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override;

    // Strictly inside the bar whose top-left corner is at the position: its
    // edges are not on it.
    bool ContainsPoint(int32_t x, int32_t y, int32_t positionX, int32_t positionY) const;
    bool IsTransparentAt(int32_t, int32_t) const { return false; }
    // The bar with the object's world matrix (its bottom-left corner in the
    // 2D pass's space) and value; nothing without an effect.
    void Draw(CGraphics& graphics, const SMatrix& world, uint16_t value) const;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsHorizontal() const { return m_horizontal; }
    const CColor& GetFirstColor() const { return m_color; }
    const CColor& GetSecondColor() const { return m_colorTwo; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    CShaderEffect* GetBarEffect() const { return m_barEffect; }
    const SProgressBarQuad& GetQuad() const { return m_quad; }

private:
    CGraphics* m_graphics = nullptr;
    std::string m_effectFile;
    CColor m_color;
    CColor m_colorTwo;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // Kept apart from the object-type effect, which the 2D pass would begin
    // around the bar: the bar begins and ends its own pass.
    CShaderEffect* m_barEffect = nullptr;
    bool m_horizontal = true;
    SProgressBarQuad m_quad{};
};

class CProgressBar3dType : public C3dObjectType {
public:
    CProgressBar3dType() = default;

    // "size" (fiftieths of a unit), "color", "colortwo", "effectFile".
    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    // The bar and frame quads of the size read.
    void BuildQuads();
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C3dObject> CreateObject() override;
    // The bar, then its frame in black, through the device's view and
    // projection; nothing without an effect.
    void Draw(CGraphics& graphics, const SMatrix& world, uint16_t value) const;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    CShaderEffect* GetBarEffect() const { return m_barEffect; }
    const SProgressBarQuad& GetBarQuad() const { return m_barQuad; }
    const SProgressBarQuad& GetFrameQuad() const { return m_frameQuad; }

private:
    CGraphics* m_graphics = nullptr;
    CColor m_color;
    CColor m_colorTwo;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::string m_effectFile;
    CShaderEffect* m_barEffect = nullptr;
    SProgressBarQuad m_barQuad{};
    SProgressBarQuad m_frameQuad{};
};

class CProgressBar : public C2dObject {
public:
    CProgressBar(uint32_t packedScreenSize, CProgressBarType* type);

    // The low 16 bits of the value, then at most 100 (250 keeps 100, 65,586 keeps 50).
    void SetValue(int32_t value) { m_value = ClampProgressValue(value); }
    void SetValue(int16_t value) override { SetValue(int32_t(uint16_t(value))); }
    int16_t GetValue() const override { return int16_t(m_value); }
    uint16_t GetProgress() const { return m_value; }

    const std::string& GetTypeName() const override;
    // The type's width and height.
    void GetSize(uint16_t& width, uint16_t& height) const override;
    // 1.0 strictly inside the bar, else 0.0.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // The world matrix turned by the object's angle, drawn by the type.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;

private:
    CProgressBarType* m_type;
    uint16_t m_value = 0;
};

class CProgressBar3d : public C3dVisibleObject {
public:
    explicit CProgressBar3d(CProgressBar3dType* type);

    void SetValue(int32_t value) { m_value = ClampProgressValue(value); }
    void SetValue(int16_t value) override { SetValue(int32_t(uint16_t(value))); }
    int16_t GetValue() const override { return int16_t(m_value); }
    uint16_t GetProgress() const { return m_value; }

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;

private:
    CProgressBar3dType* m_barType;
    uint16_t m_value = 0;
};
