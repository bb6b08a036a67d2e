#pragma once
// The look of the map's movement arrows ("arrowType" of the interface's
// .gfx files): the arrow head's texture ("textureFile"), the ribbon's body
// texture ("bodytexture"), the two colours of the filled and the unfilled
// part ("color", "colortwo"), the ribbon's width ("size") and the effect file
// whose "ArrowEffect" draws the ribbon ("effect"). The arrows themselves are
// built by the map (graphics/MultipartArrow.h) from these values; the type's
// own objects are plain 3D objects.
//
//   objectTypes = { arrowType = { name = "movearrow" size = 0.8 textureFile = "gfx/arrow_head.tga"
//                                 bodytexture = "gfx/arrow_body.tga" color = { 40 200 40 }
//                                 colortwo = { 200 40 40 } effect = "gfx/FX/arrow.fx" } }
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Color.h"
#include "graphics/ObjectType.h"

class CGraphics;
class CGraphicsDevice;
class CShaderEffect;

class CArrowType : public C3dObjectType {
public:
    CArrowType() = default;

    // "height", "size", "endAt", "heading" (floats), "type" (integer),
    // "textureFile", "bodytexture", "effect" (texts), "color", "colortwo".
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Both textures, and the "ArrowEffect" of the effect file when one is named.
    void LoadResources(CGraphics& graphics) override;
    // The body texture, then the head's; both handles back to -1.
    void ReleaseResources(CGraphics& graphics) override;
    std::unique_ptr<C3dObject> CreateObject() override;

    float GetSize() const { return m_size; }
    float GetEndAt() const { return m_endAt; }
    float GetHeight() const { return m_height; }
    float GetHeading() const { return m_heading; }
    int32_t GetArrowKind() const { return m_kind; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetBodyTexture() const { return m_bodyTexture; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const CColor& GetColor() const { return m_color; }
    const CColor& GetColorTwo() const { return m_colorTwo; }
    // The "ArrowEffect", or null (none named, or it failed to load).
    CShaderEffect* GetArrowEffect() const { return m_arrowEffect; }
    int32_t GetTextureHandle() const { return m_textureHandle; }
    int32_t GetBodyTextureHandle() const { return m_bodyTextureHandle; }
    int32_t GetEffectHandle() const { return m_effectHandle; }

private:
    float m_size = 0.0f;
    float m_endAt = 1.0f;
    std::string m_textureFile;
    int32_t m_textureHandle = -1;
    CColor m_color;
    CColor m_colorTwo;
    CGraphics* m_graphics = nullptr;
    CGraphicsDevice* m_device = nullptr;
    float m_height = 0.0f;
    int32_t m_kind = 0;
    float m_heading = 0.2f;
    std::string m_bodyTexture;
    int32_t m_bodyTextureHandle = -1;
    std::string m_effectFile;
    CShaderEffect* m_arrowEffect = nullptr;
    int32_t m_effectHandle = -1;
};
