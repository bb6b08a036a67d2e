/*
 * Paints a region of the map as coloured cells into a texture, then draws that texture on the
 * screen as a quad. Redraw fills the texture, asking GetCellColour for each cell, while Render
 * only samples it; so a new zoom needs no redraw, but a new origin or colour table does. The
 * texture does not outlast the device: as a registered listener, the widget drops it on loss, then
 * creates and fills it again on reset. In between, Redraw and Render find no texture and draw
 * nothing.
 */
#include "mapview/MapWidget.h"

#include <algorithm>
#include <utility>

#include "core/Path.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"
#include "mapview/ColourTarget.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "rules/DataFolders.h"

namespace {

// A cell's corner: position and colour (16 bytes).
struct SWidgetCellVertex {
    // The field order is fixed by FVF_XYZ | FVF_DIFFUSE in Redraw: three floats, then the colour.
    float x;
    float y;
    float z;
    uint32_t argb;
};

// The screen quad's corner: position and one texture coordinate (20 bytes).
struct SWidgetQuadVertex {
    // Read as FVF_XYZ | FVF_TEX1 in Render, so u and v must directly follow the position.
    float x;
    float y;
    float z;
    float u;
    float v;
};

constexpr const char* kWidgetEffect = "MapWidget";
constexpr const char* kWidgetTechnique = "MapWidget";

std::string WidgetEffectPath() {
    if (const CDirectorySettings* settings = GetDirectorySettings())
        return ResolvePath(settings->ResolveFile(CDirectorySettings::FOLDER_GFX, "FX/mapwidget.fx"));
    // Without directory settings the path is relative to the working directory.
    return "gfx/FX/mapwidget.fx";
}

}  // namespace

CMapWidget::CMapWidget(CGraphics& graphics, int32_t screenX, int32_t screenY, int32_t width, int32_t height,
                       int32_t originX, int32_t originY, std::vector<uint32_t> colours, const CMap* map)
    : m_graphics(graphics),
      m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_screenX(screenX),
      m_screenY(screenY),
      m_originX(originX),
      m_originY(originY),
      m_colours(std::move(colours)),
      m_map(map) {
    graphics.AddLostDeviceListener(this);
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_effect = effects.GetEffect(effects.FindEffect(WidgetEffectPath(), kWidgetEffect, graphics.GetDevice()));
    int32_t screenWidth = 0, screenHeight = 0;
    graphics.GetScreenSize(screenWidth, screenHeight);
    // Replaces the initialised value: the argument counts from the top, but Render's projection
    // has zero at the bottom. On a screen 768 high, 100 becomes 668.
    m_screenY = screenHeight - screenY;
    // Must come before Redraw, which draws nothing without a texture.
    CreateTexture();
    Redraw();
}

CMapWidget::~CMapWidget() {
    m_graphics.RemoveLostDeviceListener(this);
    m_texture.reset();
}

void CMapWidget::CreateTexture() {
    // As in Direct3D 9, a render target lives in the default pool and has to be released before
    // the device can be reset.
    m_texture = m_graphics.GetDevice().CreateTexture(kTextureSize, kTextureSize, 1, USAGE_RENDERTARGET,
                                                     FORMAT_A8R8G8B8, POOL_DEFAULT);
}

void CMapWidget::OnLostDevice() { m_texture.reset(); }

void CMapWidget::OnResetDevice() {
    CreateTexture();
    Redraw();
}

void CMapWidget::SetOrigin(int32_t x, int32_t y) {
    if (x == m_originX && y == m_originY) return;
    m_originX = x;
    m_originY = y;
    Redraw();
}

void CMapWidget::FitRegion(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < m_width && h < m_height) {
        // Half the spare width goes to the left of the region: a widget 200 wide with w = 100 and
        // x = 50 starts at column 0.
        m_originX = x - (m_width - w) / 2;
        // Rows count down from the origin, so the spare half is added. With a height of 200, h =
        // 100 and y = 300, the origin is 349; row 50 then reads map row 299 and row 149 reads 200.
        m_originY = (m_height - h) / 2 + y - 1;
        // The smaller ratio keeps both sides inside the widget, and the lower bound of 1 avoids
        // dividing by zero. A 100 x 80 region in a 200 x 200 widget gives 2 and 2.5, so the zoom
        // is 1.95.
        const float fit = std::min(static_cast<float>(m_width) / static_cast<float>(std::max(w, 1)),
                                   static_cast<float>(m_height) / static_cast<float>(std::max(h, 1)));
        m_zoom = std::max(fit - 0.05f, 1.0f);
    } else {
        // At least one side is as large as the widget here. A side that is smaller is still
        // centred; the other starts at the given coordinate.
        m_originX = w < m_width ? x - (m_width - w) / 2 : x;
        m_originY = h < m_height ? y + (m_height - h) / 2 : y;
        m_zoom = 1.0f;
    }
    Redraw();
}

void CMapWidget::SetColours(std::vector<uint32_t> colours) {
    m_colours = std::move(colours);
    Redraw();
}

uint32_t CMapWidget::GetCellColour(int32_t column, int32_t row) const {
    if (!m_map) return kNoProvince;
    const int32_t mapWidth = m_map->GetWidth();
    // On a map 1000 wide, an origin of 990 and column 15 give 1005, which wraps to 5; -3 wraps to
    // 997.
    int32_t x = m_originX + column;
    const int32_t y = m_originY - row;
    // One wrap either way, as the map wraps east to west.
    if (x >= mapWidth) x -= mapWidth;
    else if (x < 0) x += mapWidth;
    // Rows do not wrap: beyond the top or bottom edge there is no province.
    if (y < 0 || y >= m_map->GetHeight()) return kNoProvince;
    const CProvinceTemplate* province = m_map->GetProvinceTemplateAt(x, y);
    if (!province) return kNoProvince;
    const uint32_t id = province->GetId();
    if (id >= m_colours.size()) return kNoProvince;
    // The table's top byte is ignored and full alpha put in its place: 0x00336699 becomes
    // 0xFF336699.
    return 0xFF000000u | (m_colours[id] & 0x00FFFFFFu);
}

void CMapWidget::Redraw() {
    // Counted before the texture test, so calls made while the device is lost count too.
    ++m_redraws;
    if (!m_texture) return;
    SColourTargetPass pass;
    pass.target = m_texture.get();
    pass.targetWidth = kTextureSize;
    pass.targetHeight = kTextureSize;
    // The pass is sized in cells rather than texels, which lets the vertices below use whole cell
    // coordinates.
    pass.width = static_cast<float>(m_width);
    pass.height = static_cast<float>(m_height);
    DrawColourTargetPass(m_graphics.GetDevice(), pass, [this](CGraphicsDevice& device) {
        // Row r fills the band from height - r - 1 to height - r: row 0 at
        // the target's top. Cell edges on whole units cover their texels'
        // centres wherever the device puts them.
        std::vector<SWidgetCellVertex> vertices;
        // Two triangles a cell make six vertices: 100 x 50 cells need 30000. The casts come before
        // the multiplication so that it is not done in 32-bit int.
        vertices.reserve(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 6);
        for (int32_t r = 0; r < m_height; ++r) {
            const float top = static_cast<float>(m_height - r);
            for (int32_t c = 0; c < m_width; ++c) {
                const uint32_t argb = GetCellColour(c, r);
                const float left = static_cast<float>(c);
                const SWidgetCellVertex a{left, top - 1.0f, 0.5f, argb};
                const SWidgetCellVertex b{left, top, 0.5f, argb};
                const SWidgetCellVertex d{left + 1.0f, top, 0.5f, argb};
                const SWidgetCellVertex e{left + 1.0f, top - 1.0f, 0.5f, argb};
                // Both triangles, a b d and d e a, share the diagonal from a to d and go round in
                // the same direction.
                vertices.insert(vertices.end(), {a, b, d, d, e, a});
            }
        }
        // A widget of zero width or height has no cells, so there is nothing to draw.
        if (vertices.empty()) return;
        device.SetVertexFormat(FVF_XYZ | FVF_DIFFUSE);
        device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(vertices.size() / 3), vertices.data(),
                               sizeof(SWidgetCellVertex));
    });
}

void CMapWidget::Render() {
    if (!m_effect || !m_texture) return;
    CGraphicsDevice& device = m_graphics.GetDevice();
    int32_t screenWidth = 0, screenHeight = 0;
    m_graphics.GetScreenSize(screenWidth, screenHeight);
    const SMatrix world = MatrixTranslation(static_cast<float>(m_screenX), static_cast<float>(m_screenY), 0.0f);
    const SMatrix projection = MatrixOrthoOffCenterLH(0.0f, static_cast<float>(screenWidth), 0.0f,
                                                      static_cast<float>(screenHeight), 0.0f, 1.0f);
    // Saved because the depth states are changed below and must be handed back to the caller as
    // they were.
    const uint32_t depthTest = device.GetState().renderStates[RS_ZENABLE];
    const uint32_t depthWrite = device.GetState().renderStates[RS_ZWRITEENABLE];
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_ZENABLE, 0);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    // One and zero make the source replace what is on the screen, even though blending is on.
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    // The quad hangs down from the widget's top left corner, as y grows upward here. Its top edge
    // has v = 0, where the target holds row 0.
    const SWidgetQuadVertex quad[6] = {{0.0f, 0.0f, 0.5f, 0.0f, 0.0f}, {0.0f, -h, 0.5f, 0.0f, 1.0f},
                                       {w, -h, 0.5f, 1.0f, 1.0f},      {w, -h, 0.5f, 1.0f, 1.0f},
                                       {w, 0.0f, 0.5f, 1.0f, 0.0f},    {0.0f, 0.0f, 0.5f, 0.0f, 0.0f}};
    m_effect->SetTechnique(kWidgetTechnique);
    m_effect->Begin(device);
    m_effect->BeginPass(device, 0);
    m_effect->SetFloat(device, "Zoom", m_zoom);
    m_effect->SetTexture(device, "tex0", m_texture.get());
    m_effect->SetMatrix(device, "WorldViewProjectionMatrix", world * projection);
    // The parameters were set inside an open pass, so they must be committed before the draw call
    // to take effect.
    m_effect->CommitChanges(device);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, 2, quad, sizeof(SWidgetQuadVertex));
    m_effect->EndPass(device);
    m_effect->End(device);
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    m_graphics.SetDefaultRenderStates();
    // Restored last, so that the caller's depth states win over the values set just above and over
    // the defaults.
    device.SetRenderState(RS_ZENABLE, depthTest);
    device.SetRenderState(RS_ZWRITEENABLE, depthWrite);
}
