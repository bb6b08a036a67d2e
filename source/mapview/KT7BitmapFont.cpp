/*
 * Draws the two pictures that can stand inside a line of text: a country's flag, cut from the
 * shared flag atlas, and a gold coin with a texture of its own. The coin's handle is taken from
 * the texture handler at construction and given back at destruction, while the atlas is looked up
 * again for each flag, since it may not exist yet. Both methods build a four-corner fan and hand
 * it straight to the device, leaving its texture and vertex format changed.
 */
#include "mapview/KT7BitmapFont.h"

#include <algorithm>

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"

namespace {

constexpr const char* kGoldIconFile = "gfx/interface/icon_gold.tga";
constexpr float kGoldIconSide = 15.0f;
// A flag in a text: 23 x 11 pixels, its top 3 pixels below the pen.
constexpr float kFlagIconWidth = 23.0f;
constexpr float kFlagIconHeight = 11.0f;
constexpr float kFlagIconDrop = 3.0f;

}  // namespace

CKT7BitmapFont::CKT7BitmapFont(CGraphics& graphics) : CBitmapFont(graphics) {
    m_goldIcon = graphics.GetTextureHandler().LoadTexture(kGoldIconFile, true);
}

CKT7BitmapFont::~CKT7BitmapFont() {
    if (m_goldIcon >= 0) m_graphics.GetTextureHandler().ReleaseTexture(m_goldIcon);
}

void CKT7BitmapFont::DrawFlagIcon(std::string_view tag, float x, float y) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(&m_graphics);
    if (!graphics) return;
    const CFlagTextureMap& atlas = graphics->GetFlagTextureMap();
    const CDeviceTexture* texture = atlas.GetTexture();
    if (!texture) return;
    // Letters of no country show the first country's cell.
    const auto [u, v] = atlas.GetCellUV(GetCountryDatabase()->FindTag(tag).GetIndex());
    const auto [columns, rows] = atlas.GetGridSize();
    // The divisor is held at 1 or more because the grid is 0 x 0 before the atlas is built. With
    // 16 columns du is 1 / 16 = 0.0625.
    const float du = 1.0f / static_cast<float>(std::max(columns, 1));
    const float dv = 1.0f / static_cast<float>(std::max(rows, 1));
    // y grows upwards, so the drop is subtracted: a pen at (100, 50) gives left 99.5, top 46.5,
    // right 122.5 and bottom 35.5.
    const float left = x - 0.5f, top = y - kFlagIconDrop - 0.5f;
    const float right = left + kFlagIconWidth, bottom = top - kFlagIconHeight;
    const SPlainTextVertex fan[4] = {{left, top, 1.0f, u, v},
                                     {left, bottom, 1.0f, u, v + dv},
                                     {right, bottom, 1.0f, u + du, v + dv},
                                     {right, top, 1.0f, u + du, v}};
    CGraphicsDevice& device = m_graphics.GetDevice();
    device.SetTexture(0, texture);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, fan, sizeof(SPlainTextVertex));
}

void CKT7BitmapFont::DrawGoldIcon(float x, float y) {
    const CDeviceTexture* texture = m_graphics.GetTextureHandler().GetTexture(m_goldIcon);
    if (!texture) return;
    const float left = x - 0.5f, top = y - 0.5f;
    const float right = left + kGoldIconSide, bottom = top - kGoldIconSide;
    uint32_t width = 0, height = 0;
    m_graphics.GetTextureHandler().GetTextureSize(m_goldIcon, width, height);
    // The texture is padded to powers of two; the picture fills its top left.
    const float u = width > 0 ? static_cast<float>(width) / static_cast<float>(texture->GetWidth()) : 1.0f;
    // A picture 15 high in a texture 16 high gives v = 0.9375; a height of 0 takes the whole
    // texture.
    const float v = height > 0 ? static_cast<float>(height) / static_cast<float>(texture->GetHeight()) : 1.0f;
    const SPlainTextVertex fan[4] = {
        {left, top, 1.0f, 0.0f, 0.0f}, {right, top, 1.0f, u, 0.0f}, {right, bottom, 1.0f, u, v}, {left, bottom, 1.0f, 0.0f, v}};
    CGraphicsDevice& device = m_graphics.GetDevice();
    device.SetTexture(0, texture);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, fan, sizeof(SPlainTextVertex));
}


