#pragma once
// Shields: a country's flag as a small emblem, taken from the country's cell
// of the flag atlas. CShield3dObject is a flat quad in the 3D map: unframed
// it lies in the object's own plane (a unit model's emblem); framed it turns
// to face the camera inside a frame of the atlas's corner colour, with the
// retreat overlay cut over it while its layer is 2 (a retreating unit).
// CShieldObject is the interface's shield, a sprite of a masked shield type
// ("maskedShieldType"): the flag cut to the mask picture's shape by the
// type's effect, with the frame picture over it; it is hit only where the
// mask or the frame is not clear.
#include <array>
#include <cstdint>

#include <string>

#include "graphics/GraphicalObject.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "script/CountryTag.h"

class CFlagTextureMap;
class CGraphics;
class CShaderEffect;

class CShield3dObject : public C3dVisibleObject {
public:
    static constexpr const char* kRetreatFile = "gfx/interface/flag_retreat.tga";
    // The layer of a retreating unit's shield.
    static constexpr int16_t kRetreatLayer = 2;
    // Each cell is inset by this much, so that no neighbouring cell bleeds in.
    static constexpr float kCellInset = 0.001f;

    // Position, atlas coordinate, second coordinate (the overlay's).
    struct SVertex {
        float x, y, z;
        float u, v;
        float u2, v2;
    };

    CShield3dObject(CGraphics& graphics, const CFlagTextureMap& atlas, C3dObjectType* type, bool framed);
    ~CShield3dObject() override;

    // Takes the country and builds the quads; until then the shield draws nothing.
    void SetCountry(const CCountryTag& country);
    const CCountryTag& GetCountry() const { return m_country; }
    bool IsFramed() const { return m_framed; }
    int32_t GetRetreatTexture() const { return m_retreatTexture; }
    const std::array<SVertex, 4>& GetFlagQuad() const { return m_flag; }
    const std::array<SVertex, 4>& GetFrameQuad() const { return m_frame; }

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;

private:
    CGraphics* m_graphics;
    const CFlagTextureMap* m_atlas;
    CCountryTag m_country;
    bool m_framed;
    bool m_built = false;
    int32_t m_retreatTexture = -1;
    std::array<SVertex, 4> m_flag{};
    std::array<SVertex, 4> m_frame{};
};

// "maskedShieldType": textureFile2 the mask, textureFile1 the frame,
// effectFile the masking effect (techniques "tec0", "over", "down",
// "disable"; parameters "tex0" the atlas, "tex1" the mask, "FlagCoords",
// "WorldViewProjectionMatrix").
class CMaskedSpriteType : public CSpriteType {
public:
    CMaskedSpriteType(CGraphics& graphics, const CFlagTextureMap& atlas);
    ~CMaskedSpriteType() override;

    void ReadToken(CReader& reader, int32_t keyId) override;
    // The mask and frame pictures with their sizes, and the effect.
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // References only count: the pictures stay loaded with the type (and
    // never below 0).
    void AddRef() override { ++m_references; }
    void Release() override {
        if (m_references > 0) --m_references;
    }
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override;

    // The frame's size.
    void GetFrameSize(uint16_t& width, uint16_t& height) const override;
    void GetDrawnSize(float scale, uint16_t& width, uint16_t& height) const override;
    // Strictly inside the frame's rectangle: its border is no hit.
    bool ContainsPoint(int16_t x, int16_t y, int16_t originX, int16_t originY, float scale) const override;
    // Clear outside the centred mask, else where both the mask and the
    // frame are clear.
    bool IsTransparentAt(int16_t dx, int16_t dy, int32_t frame) const override;

    // The flag cut to the mask: technique by the draw state (2 "down", 3
    // "over", 4 "disable", else "tec0").
    void DrawMasked(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world,
                    const CDeviceTexture* flagTexture, const std::array<float, 4>& flagCoords, int32_t drawState);

    const CFlagTextureMap& GetAtlas() const { return *m_atlas; }
    const std::string& GetMaskFile() const { return m_maskFile; }
    const std::string& GetFrameFile() const { return m_frameFile; }
    const std::string& GetMaskEffectFile() const { return m_maskEffectFile; }
    int32_t GetMaskTexture() const { return m_maskTexture; }
    int32_t GetFrameTexture() const { return m_frameTexture; }
    int32_t GetMaskOffsetX() const { return m_maskOffsetX; }
    int32_t GetMaskOffsetY() const { return m_maskOffsetY; }
    CShaderEffect* GetMaskEffect() const { return m_maskEffect; }
    static const char* GetTechniqueOfState(int32_t drawState);

private:
    // The alpha of a picture's pixel, DXT3's four bits or A8R8G8B8's byte;
    // 0 for a pixel beyond the picture or a picture that cannot be read.
    static int32_t ReadAlpha(const CDeviceTexture* texture, int32_t x, int32_t y);

    CGraphics* m_maskGraphics;
    const CFlagTextureMap* m_atlas;
    std::string m_maskFile;
    std::string m_frameFile;
    std::string m_maskEffectFile;
    uint32_t m_maskWidth = 0;
    uint32_t m_maskHeight = 0;
    uint32_t m_frameWidth = 0;
    uint32_t m_frameHeight = 0;
    int32_t m_maskOffsetX = 0;
    int32_t m_maskOffsetY = 0;
    int32_t m_maskTexture = -1;
    int32_t m_frameTexture = -1;
    CShaderEffect* m_maskEffect = nullptr;
};

class CShieldObject : public CSprite {
public:
    // Shows the first country until its index is set.
    CShieldObject(uint32_t packedSize, CMaskedSpriteType* type, CGraphics& graphics, const CFlagTextureMap& atlas);

    // The country of the index (the interface's shield buttons set it).
    void SetIndex(int32_t index) override;
    // The index set last; before that the index of the country tagged "SWE"
    // (0 where there is none: the first country's cell).
    int32_t GetIndex() const override { return m_index; }
    const CCountryTag& GetCountry() const { return m_country; }

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;

private:
    CMaskedSpriteType* m_maskedType;
    CGraphics* m_graphics;
    const CFlagTextureMap* m_atlas;
    CCountryTag m_country;
    int32_t m_index;
};
