#include "mapview/Shields.h"

#include <algorithm>

#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "mapview/FlagTextureMap.h"

namespace {

// The frame's colour is the atlas texel of this one coordinate (the corner
// of the first cell).
constexpr float kFrameU = 0.001f;
constexpr float kFrameV = 0.005f;

}  // namespace

CShield3dObject::CShield3dObject(CGraphics& graphics, const CFlagTextureMap& atlas, C3dObjectType* type, bool framed)
    : C3dVisibleObject(type), m_graphics(&graphics), m_atlas(&atlas), m_framed(framed) {
    if (framed) m_retreatTexture = graphics.GetTextureHandler().LoadTexture(kRetreatFile, true);
}

CShield3dObject::~CShield3dObject() {
    if (m_retreatTexture >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_retreatTexture);
}

void CShield3dObject::SetCountry(const CCountryTag& country) {
    m_country = country;
    const auto [u, v] = m_atlas->GetCellUV(country.GetIndex());
    const auto [columns, rows] = m_atlas->GetGridSize();
    const float ul = u + kCellInset, vt = v + kCellInset;
    const float ur = u + 1.0f / static_cast<float>(std::max(columns, 1)) - kCellInset;
    const float vb = v + 1.0f / static_cast<float>(std::max(rows, 1)) - kCellInset;
    const float hw = m_framed ? 0.5f : 2.5f, hd = m_framed ? 0.35f : 1.5f;
    m_flag = {{{-hw, 0.5f, -hd, ul, vb, 0.0f, 1.0f},
               {-hw, 0.5f, hd, ul, vt, 0.0f, 0.0f},
               {hw, 0.5f, hd, ur, vt, 1.0f, 0.0f},
               {hw, 0.5f, -hd, ur, vb, 1.0f, 1.0f}}};
    // The frame's second coordinates are those of the flag, so that the
    // overlay cuts both alike.
    m_frame = {{{-0.56f, 0.45f, -0.392f, kFrameU, kFrameV, 0.0f, 1.0f},
                {-0.56f, 0.45f, 0.392f, kFrameU, kFrameV, 0.0f, 0.0f},
                {0.56f, 0.45f, 0.392f, kFrameU, kFrameV, 1.0f, 0.0f},
                {0.56f, 0.45f, -0.392f, kFrameU, kFrameV, 1.0f, 1.0f}}};
    m_built = true;
}

void CShield3dObject::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    if (!m_built) return;
    if (m_framed) {
        // Turned to the camera: the view's rotation rows, the shield's own place.
        SMatrix world = m_world;
        if (CRenderView* view = m_graphics->GetCurrentView()) {
            const SMatrix& camera = view->GetCamera().GetViewMatrix();
            for (int32_t row = 0; row < 3; ++row)
                for (int32_t column = 0; column < 4; ++column) world.m[row][column] = camera.m[row][column];
        }
        device.SetTransform(TRANSFORM_WORLD, world);
    }
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX2);

    const bool overlay = m_framed && GetLayer() == kRetreatLayer && m_retreatTexture >= 0;
    if (overlay) {
        device.SetRenderState(RS_ALPHATESTENABLE, 1);
        device.SetTexture(1, m_graphics->GetTextureHandler().GetTexture(m_retreatTexture));
        device.SetTextureStageState(1, TSS_COLOROP, TOP_SELECTARG2);
        device.SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(1, TSS_ALPHAOP, TOP_MODULATE);
        device.SetTextureStageState(1, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetTextureStageState(1, TSS_ALPHAARG2, TA_CURRENT);
    }
    device.SetTexture(0, m_atlas->GetTexture());
    if (m_framed) device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, m_frame.data(), sizeof(SVertex));
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, m_flag.data(), sizeof(SVertex));

    device.SetTexture(0, nullptr);
    device.SetTexture(1, nullptr);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    if (overlay) {
        device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
        device.SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
        // Left on, the alpha test would cut whatever the scene draws next.
        device.SetRenderState(RS_ALPHATESTENABLE, 0);
    }
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_LINEAR);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_LINEAR);
}
