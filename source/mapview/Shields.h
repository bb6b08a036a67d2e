#pragma once
// Shields: a country's flag as a small emblem, taken from the country's cell
// of the flag atlas. CShield3dObject is a flat quad in the 3D map: unframed
// it lies in the object's own plane (a unit model's emblem); framed it turns
// to face the camera inside a frame of the atlas's corner colour, with the
// retreat overlay cut over it while its layer is 2 (a retreating unit).
#include <array>
#include <cstdint>

#include "graphics/GraphicalObject.h"
#include "script/CountryTag.h"

class CFlagTextureMap;
class CGraphics;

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
