#pragma once
// The per-province values the ground shaders need, as three small textures
// with one texel per province id (id i at column i mod 256, row i div 256):
// the map mode's first and second colours and the winter level. The shaders
// cannot read the province entries, so every map-mode switch hands the
// entries over and the colours are drawn anew.
#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"

class CDeviceTexture;
class CProvinceManager;
class CProvinceMapEntry;

class CViewsTextureManager : public CLostDeviceInterface {
public:
    CViewsTextureManager(CGraphics& graphics, CProvinceManager& manager);
    ~CViewsTextureManager() override;
    CViewsTextureManager(const CViewsTextureManager&) = delete;
    CViewsTextureManager& operator=(const CViewsTextureManager&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Keeps the entry list (entry 0 empty) and redraws both colour textures.
    void SetEntries(const std::vector<CProvinceMapEntry*>& entries);
    void DrawColourTextures();
    void DrawWinterTexture();
    // Once a frame: the redraw a device reset asked for, five frames later.
    void TickDeviceRebuild();

    // Null while the device is lost (or when they could not be made).
    const CDeviceTexture* GetFirstColourTexture() const;
    const CDeviceTexture* GetSecondColourTexture() const;
    const CDeviceTexture* GetWinterTexture() const;
};
