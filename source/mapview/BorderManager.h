#pragma once
// Province and country borders over the 3D map without border geometry: one
// four-byte record per map pixel (which sides carry a province or a country
// border, a diagonal through the pixel, how bright the pixel is for the
// player) kept in a bitmap, copied into a render-target texture with one
// texel per map pixel, and laid over the map each frame by the border
// shader. Owner, discovery and fog changes update only rectangles around
// the changed provinces.
#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"
#include "map/MapTypes.h"

class CDeviceTexture;
class CMap;
class CMapCamera;
class CProvinceManager;
class CRenderView;

class CBorderManager : public CLostDeviceInterface {
public:
    // Builds the bitmap and draws the texture; the manager's folders resolve
    // the shader and texture files.
    CBorderManager(CGraphics& graphics, CMap& map, CProvinceManager& manager);
    ~CBorderManager() override;
    CBorderManager(const CBorderManager&) = delete;
    CBorderManager& operator=(const CBorderManager&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Flags: bit 0 country edges, bit 1 or 2 the shade; markAll redraws the
    // rectangles whole.
    void UpdateBorders(int32_t flags, const std::vector<SRect>& rectangles, bool markAll);
    void TickDeviceRebuild();
    void Render(CMapCamera& camera, CRenderView& view);
    void LoadShader();

    // Null while the device is lost (or when it could not be made).
    const CDeviceTexture* GetBorderTexture() const;
    int32_t GetTextureWidth() const;
    int32_t GetTextureHeight() const;
};
