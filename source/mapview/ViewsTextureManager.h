#pragma once
// The per-province values the ground shaders need, as three small textures
// with one texel per province id (id i at column i mod 256, row i div 256):
// the map mode's first and second colours and the winter level. The shaders
// cannot read the province entries, so every map-mode switch hands the
// entries over and the colours are drawn anew.
//
// The textures are render targets of the default pool: a lost device drops
// them, a reset makes them again empty, and the fifth frame after it draws
// them from the kept entries.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Graphics.h"

class CDeviceTexture;
class CProvinceManager;
class CProvinceMapEntry;

class CViewsTextureManager : public CLostDeviceInterface {
public:
    static constexpr int32_t kTextureWidth = 256;
    static constexpr int32_t kTextureHeight = 16;
    // Frames after a device reset before the textures are drawn again.
    static constexpr int32_t kRebuildFrames = 5;

    CViewsTextureManager(CGraphics& graphics, CProvinceManager& manager);
    ~CViewsTextureManager() override;
    CViewsTextureManager(const CViewsTextureManager&) = delete;
    CViewsTextureManager& operator=(const CViewsTextureManager&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Keeps the entry list (entry 0 empty; the entries are not owned) and
    // redraws both colour textures.
    void SetEntries(const std::vector<CProvinceMapEntry*>& entries);
    void DrawColourTextures();
    // The live provinces' winter levels; only while a game is played, the
    // texture stays cleared before.
    void DrawWinterTexture();
    // Once a frame: the redraw a device reset asked for, five frames later.
    void TickDeviceRebuild();

    // Null while the device is lost (or when they could not be made).
    const CDeviceTexture* GetFirstColourTexture() const { return m_first.get(); }
    const CDeviceTexture* GetSecondColourTexture() const { return m_second.get(); }
    const CDeviceTexture* GetWinterTexture() const { return m_winter.get(); }

private:
    void CreateTextures();
    // Clears the texture and draws one quad of the colour per province id
    // 1 .. n - 1 (ids past the texture are left out).
    void DrawTexture(CDeviceTexture& texture, const std::vector<uint32_t>& colours, bool alphaTest);

    CGraphics* m_graphics;
    CProvinceManager* m_manager;
    std::unique_ptr<CDeviceTexture> m_first;
    std::unique_ptr<CDeviceTexture> m_second;
    std::unique_ptr<CDeviceTexture> m_winter;
    std::vector<CProvinceMapEntry*> m_entries;
    bool m_rebuildPending = false;
    int32_t m_rebuildCountdown = 0;
};
