#pragma once
// A flat picture of a rectangle of the world map inside a window (the peace
// window colours the provinces of an offer): each map pixel of the region
// is one cell coloured by its province through a colour table the owner
// fills (0x00RRGGBB by province id). The cells are drawn into a 256 x 256
// render target whenever the region or the colours change; each frame the
// target is drawn as a screen quad by the "MapWidget" effect, which also
// receives a zoom (the picture magnified about its middle).
//
// Cells outside the map's rows, and of ids the table has no entry for, are
// opaque blue; columns past either side of the map wrap round once.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/GameGraphicsFactory.h"
#include "graphics/Graphics.h"

class CDeviceTexture;
class CMap;
class CShaderEffect;

class CMapWidget : public CGameMapWidget, public CLostDeviceInterface {
public:
    static constexpr int32_t kTextureSize = 256;
    // A cell outside the map or of an id beyond the table.
    static constexpr uint32_t kNoProvince = 0xFF0000FFu;

    // The widget of width x height screen pixels at (screenX, screenY) from
    // the screen's top left, showing the region from the map pixel
    // (originX, originY): its first column, and its first row at the top.
    CMapWidget(CGraphics& graphics, int32_t screenX, int32_t screenY, int32_t width, int32_t height, int32_t originX,
               int32_t originY, std::vector<uint32_t> colours, const CMap* map);
    ~CMapWidget() override;
    CMapWidget(const CMapWidget&) = delete;
    CMapWidget& operator=(const CMapWidget&) = delete;

    // Stored for the next Render; the target is not drawn again.
    void SetZoom(float zoom) override { m_zoom = zoom; }
    float GetZoom() const { return m_zoom; }
    // Draws the target again when the origin changed.
    void SetOrigin(int32_t x, int32_t y) override;
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginY() const { return m_originY; }
    // Centres a region of w x h map pixels from (x, y) in the widget and
    // magnifies it to fit when it is smaller both ways (integer halves;
    // zoom the smaller ratio less 0.05, at least 1); then draws.
    void FitRegion(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void SetColours(std::vector<uint32_t> colours) override;

    // Row r, column c of the region (rows top first): ARGB, opaque.
    uint32_t GetCellColour(int32_t column, int32_t row) const;
    // Draws the cells into the target.
    void Redraw();
    // Draws the target on the screen.
    void Render() override;
    int32_t GetRedrawCount() const { return m_redraws; }
    const CDeviceTexture* GetTexture() const { return m_texture.get(); }

    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    void CreateTexture();

    CGraphics& m_graphics;
    int32_t m_width;
    int32_t m_height;
    int32_t m_screenX;
    // From the screen's bottom.
    int32_t m_screenY;
    int32_t m_originX;
    int32_t m_originY;
    float m_zoom = 2.0f;
    std::vector<uint32_t> m_colours;
    const CMap* m_map;
    CShaderEffect* m_effect = nullptr;
    std::unique_ptr<CDeviceTexture> m_texture;
    int32_t m_redraws = 0;
};
