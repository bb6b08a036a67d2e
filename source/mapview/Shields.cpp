/*
 * Draws a country's flag from its atlas cell, as a quad in the 3D map or as a masked interface
 * sprite. For the map, SetCountry works out the vertices and Render sends them through fixed
 * texture stages. For the interface, CShieldObject looks up the cell, has its CMaskedSpriteType
 * cut the flag to the mask with an effect, and then lays the frame picture over it. The type's
 * pictures and mask offsets are shared by its shields; DrawMasked sets the offsets that
 * IsTransparentAt reads, so they are 0 until the first draw.
 */
#include "mapview/Shields.h"

#include <algorithm>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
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
    // An unframed shield keeps the handle at -1, so its destructor has nothing to release.
    if (framed) m_retreatTexture = graphics.GetTextureHandler().LoadTexture(kRetreatFile, true);
}

CShield3dObject::~CShield3dObject() {
    if (m_retreatTexture >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_retreatTexture);
}

void CShield3dObject::SetCountry(const CCountryTag& country) {
    m_country = country;
    const auto [u, v] = m_atlas->GetCellUV(country.GetIndex());
    const auto [columns, rows] = m_atlas->GetGridSize();
    // The inset is taken from each edge of the cell: with 16 columns and u = 0.125, the flag runs
    // from 0.126 to 0.125 + 0.0625 - 0.001 = 0.1865. Counting at least one column and row avoids a
    // division by zero on an empty grid.
    const float ul = u + kCellInset, vt = v + kCellInset;
    const float ur = u + 1.0f / static_cast<float>(std::max(columns, 1)) - kCellInset;
    const float vb = v + 1.0f / static_cast<float>(std::max(rows, 1)) - kCellInset;
    // Framed the flag is 1 by 0.7 units, unframed 5 by 3. The frame below is 1.12 times the framed
    // size and lies 0.05 lower, which leaves a rim 0.06 wide at left and right.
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

// The world matrix passed in is not used: a framed shield sets one made from m_world, an unframed
// one draws under the transform the device already holds.
void CShield3dObject::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    if (!m_built) return;
    if (m_framed) {
        // Turned to the camera: the view's rotation rows, the shield's own place.
        SMatrix world = m_world;
        if (CRenderView* view = m_graphics->GetCurrentView()) {
            const SMatrix& camera = view->GetCamera().GetViewMatrix();
            // Row 3, the translation, stays that of m_world; without a current view the whole of
            // m_world serves.
            for (int32_t row = 0; row < 3; ++row)
                for (int32_t column = 0; column < 4; ++column) world.m[row][column] = camera.m[row][column];
        }
        device.SetTransform(TRANSFORM_WORLD, world);
    }
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    // On stage 0 the current value is the diffuse one, so the atlas's own alpha plays no part.
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX2);

    const bool overlay = m_framed && GetLayer() == kRetreatLayer && m_retreatTexture >= 0;
    // Stage 1 passes the atlas colour on and multiplies in the overlay's alpha alone, by which the
    // alpha test drops pixels of flag and frame. The test's threshold is whatever the device
    // holds.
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
    // These are fixed values, not those found on entry, so a caller that had other stage or filter
    // settings must set them again.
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

// ---------------------------------------------------------------------------
// The masked shield type

namespace {

constexpr int32_t kStateDown = 2;
constexpr int32_t kStateOver = 3;
constexpr int32_t kStateDisabled = 4;

// The layout has to match FVF_XYZ | FVF_TEX2: u, v span the flag, u2, v2 the used part of the mask
// texture.
struct SMaskedVertex {
    float x, y, z;
    float u, v;
    float u2, v2;
};

struct SFrameVertex {
    float x, y, z;
    float u, v;
};

// The share of a power-of-two texture side that a picture fills: 48 gives 48 / 64 = 0.75. A size
// of 0 gives 1 instead of a division by zero.
float PaddedFraction(uint32_t size) {
    return size > 0 ? static_cast<float>(size) / static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(size))) : 1.0f;
}

}  // namespace

CMaskedSpriteType::CMaskedSpriteType(CGraphics& graphics, const CFlagTextureMap& atlas)
    : CSpriteType(graphics), m_maskGraphics(&graphics), m_atlas(&atlas) {}

CMaskedSpriteType::~CMaskedSpriteType() {
    CTextureHandler& textures = m_maskGraphics->GetTextureHandler();
    if (m_maskTexture >= 0) textures.ReleaseTexture(m_maskTexture);
    if (m_frameTexture >= 0) textures.ReleaseTexture(m_frameTexture);
}

void CMaskedSpriteType::ReadToken(CReader& reader, int32_t keyId) {
    // The three file keys are taken here and do not reach the base class, which gets the others.
    switch (keyId) {
        case KW_TEXTUREFILE1: reader.ReadString(m_frameFile); return;
        case KW_TEXTUREFILE2: reader.ReadString(m_maskFile); return;
        case KW_EFFECTFILE: reader.ReadString(m_maskEffectFile); return;
        default: CSpriteType::ReadToken(reader, keyId);
    }
}

void CMaskedSpriteType::LoadResources(CGraphics& graphics) {
    CTextureHandler& textures = graphics.GetTextureHandler();
    // A handle already held is kept, so a repeated load takes no second reference.
    if (m_maskTexture < 0) m_maskTexture = textures.LoadTexture(m_maskFile, true);
    if (m_frameTexture < 0) m_frameTexture = textures.LoadTexture(m_frameFile, true);
    textures.GetTextureSize(m_maskTexture, m_maskWidth, m_maskHeight);
    textures.GetTextureSize(m_frameTexture, m_frameWidth, m_frameHeight);
    CEffectHandler& effects = graphics.GetEffectHandler();
    // The file name doubles as the effect's name. Without one the effect stays null and DrawMasked
    // draws no flag.
    if (!m_maskEffectFile.empty())
        m_maskEffect = effects.GetEffect(effects.FindEffect(m_maskEffectFile, m_maskEffectFile, graphics.GetDevice()));
    m_loaded = true;
}

void CMaskedSpriteType::ReleaseResources(CGraphics& graphics) {
    CTextureHandler& textures = graphics.GetTextureHandler();
    if (m_maskTexture >= 0) textures.ReleaseTexture(m_maskTexture);
    if (m_frameTexture >= 0) textures.ReleaseTexture(m_frameTexture);
    // At -1 the handles are not released again by the destructor, and LoadResources can load anew.
    m_maskTexture = m_frameTexture = -1;
    m_maskEffect = nullptr;
    m_loaded = false;
}

std::unique_ptr<C2dObject> CMaskedSpriteType::CreateObject(uint32_t packedScreenSize) {
    // The shield keeps a bare pointer to this type, which must therefore outlive it.
    return std::make_unique<CShieldObject>(packedScreenSize, this, *m_maskGraphics, *m_atlas);
}

void CMaskedSpriteType::GetFrameSize(uint16_t& width, uint16_t& height) const {
    width = static_cast<uint16_t>(m_frameWidth);
    height = static_cast<uint16_t>(m_frameHeight);
}

void CMaskedSpriteType::GetDrawnSize(float, uint16_t& width, uint16_t& height) const { GetFrameSize(width, height); }

bool CMaskedSpriteType::ContainsPoint(int16_t x, int16_t y, int16_t originX, int16_t originY, float) const {
    // Both edges are left out: a frame 40 wide at origin 100 is hit from 101 to 139, whatever the
    // scale.
    return originX < x && x < originX + static_cast<int32_t>(m_frameWidth) && originY < y &&
           y < originY + static_cast<int32_t>(m_frameHeight);
}

int32_t CMaskedSpriteType::ReadAlpha(const CDeviceTexture* picture, int32_t x, int32_t y) {
    if (!picture || x < 0 || y < 0 || x >= picture->GetWidth() || y >= picture->GetHeight()) return 0;
    auto* texture = const_cast<CDeviceTexture*>(picture);
    int64_t rowPitch = 0, slicePitch = 0;
    const uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
    if (!bytes) return 0;
    const int64_t levelBytes = texture->GetLevelBytes(0);
    int32_t alpha = 0;
    if (texture->GetFormat() == FORMAT_DXT3) {
        // Four bits of explicit alpha a pixel, two pixels a byte, the lower nibble first.
        const int64_t block = (int64_t(y) / 4 * (texture->GetWidth() / 4) + x / 4) * 16;
        // A block holds 4 by 4 pixels in 16 bytes and begins with the alpha. In a picture 64 wide,
        // pixel (5, 6) is in block 16 + 1 = 17, at byte 272; k = 1 + 4 * 2 = 9 leads to byte 276
        // and, being odd, to its upper nibble.
        const int64_t k = x % 4 + 4 * (y % 4);
        if (block + k / 2 < levelBytes) alpha = k % 2 == 0 ? bytes[block + k / 2] & 0x0F : bytes[block + k / 2] >> 4;
    } else if (texture->GetFormat() == FORMAT_A8R8G8B8) {
        // The bytes of a pixel lie in memory as blue, green, red, alpha, hence the 3.
        const int64_t at = int64_t(y) * rowPitch + int64_t(x) * 4 + 3;
        if (at < levelBytes) alpha = bytes[at];
    }
    // A format other than these two reaches this point with alpha still 0.
    texture->Unlock(0);
    return alpha;
}

bool CMaskedSpriteType::IsTransparentAt(int16_t dx, int16_t dy, int32_t) const {
    if (IsAlwaysTransparent()) return true;
    // The position counts from the frame's corner and is shifted into the mask. With a frame 40
    // and a mask 30 wide the offset is 5: dx 12 reads mask column 7, and dx 35 is past its last
    // column.
    const int32_t x = dx > m_maskOffsetX ? dx - m_maskOffsetX : 0;
    const int32_t y = dy > m_maskOffsetY ? dy - m_maskOffsetY : 0;
    if (x >= static_cast<int32_t>(m_maskWidth) || y >= static_cast<int32_t>(m_maskHeight)) return true;
    CTextureHandler& textures = m_maskGraphics->GetTextureHandler();
    // Only zero or not zero matters, so the two formats' alpha ranges need no common scale. A mask
    // pixel that is not clear settles the answer; otherwise the frame decides, at the unshifted
    // position.
    if (ReadAlpha(textures.GetTexture(m_maskTexture), x, y) != 0) return false;
    return ReadAlpha(textures.FindTexture(m_frameFile), dx, dy) == 0;
}

const char* CMaskedSpriteType::GetTechniqueOfState(int32_t drawState) {
    switch (drawState) {
        case kStateDown: return "down";
        case kStateOver: return "over";
        case kStateDisabled: return "disable";
        default: return "tec0";
    }
}

void CMaskedSpriteType::DrawMasked(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world,
                                   const CDeviceTexture* flagTexture, const std::array<float, 4>& flagCoords,
                                   int32_t drawState) {
    // The casts to signed come before the subtraction because a mask larger than the frame gives a
    // negative offset: 40 and 50 give -5. The offsets are set ahead of the effect test, so hit
    // testing has them even when nothing is drawn.
    m_maskOffsetX = (static_cast<int32_t>(m_frameWidth) - static_cast<int32_t>(m_maskWidth)) / 2;
    m_maskOffsetY = (static_cast<int32_t>(m_frameHeight) - static_cast<int32_t>(m_maskHeight)) / 2;
    CShaderEffect* effect = m_maskEffect;
    if (!effect) return;
    effect->SetTechnique(GetTechniqueOfState(drawState));
    // The type's projection: the screen's, right-handed.
    effect->SetMatrix(device, "WorldViewProjectionMatrix", world * SMatrix::Identity() * GetProjection());
    effect->SetTexture(device, "tex0", flagTexture);
    effect->SetTexture(device, "tex1", graphics.GetTextureHandler().GetTexture(m_maskTexture));
    effect->SetVector(device, "FlagCoords", {flagCoords[0], flagCoords[1], flagCoords[2], flagCoords[3]});
    effect->Begin(device);
    effect->BeginPass(device, 0);
    effect->CommitChanges(device);
    const float x0 = static_cast<float>(m_maskOffsetX), y0 = static_cast<float>(m_maskOffsetY);
    const float wm = static_cast<float>(m_maskWidth), hm = static_cast<float>(m_maskHeight);
    const float fw = PaddedFraction(m_maskWidth), fh = PaddedFraction(m_maskHeight);
    // Both v coordinates fall as y grows: with a mask 48 high, v2 is 0.75 at y0 and 0 at y0 + 48.
    const SMaskedVertex fan[4] = {{x0, y0, 1.0f, 0.0f, 1.0f, 0.0f, fh},
                                  {x0, y0 + hm, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                  {x0 + wm, y0 + hm, 1.0f, 1.0f, 0.0f, fw, 0.0f},
                                  {x0 + wm, y0, 1.0f, 1.0f, 1.0f, fw, fh}};
    device.SetVertexFormat(FVF_XYZ | FVF_TEX2);
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, fan, sizeof(SMaskedVertex));
    effect->CommitChanges(device);
    effect->EndPass(device);
    effect->End(device);
}

// ---------------------------------------------------------------------------
// The interface's shield

CShieldObject::CShieldObject(uint32_t packedSize, CMaskedSpriteType* type, CGraphics& graphics,
                             const CFlagTextureMap& atlas)
    : CSprite(packedSize, type), m_maskedType(type), m_graphics(&graphics), m_atlas(&atlas),
      m_country(GetCountryDatabase()->FindTag("SWE")), m_index(m_country.GetIndex()) {}

// Render goes by m_country; m_index keeps the number as given, even when no country has it and the
// tag becomes the default one.
void CShieldObject::SetIndex(int32_t index) {
    m_index = index;
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
    m_country = country ? country->GetTag() : CCountryTag();
}

void CShieldObject::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    PrepareRender();
    if (!m_maskedType) return;
    // The two depth states are put back at the end; the blend factors are not, and blending is
    // left off.
    const uint32_t depthTest = device.GetRenderState(RS_ZENABLE), depthWrite = device.GetRenderState(RS_ZWRITEENABLE);
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    const auto [columns, rows] = m_atlas->GetGridSize();
    const auto [u, v] = m_atlas->GetCellUV(m_country.GetIndex());
    const std::array<float, 4> coords = {static_cast<float>(columns), static_cast<float>(rows), u, v};
    // The sprite's value is the draw state that picks the technique.
    m_maskedType->DrawMasked(graphics, device, world, m_atlas->GetTexture(), coords, GetValue());

    uint16_t width = 0, height = 0;
    m_maskedType->GetFrameSize(width, height);
    const float w = width, h = height;
    const float fw = PaddedFraction(width), fh = PaddedFraction(height);
    // The frame starts at the sprite's origin with the mask centred in it, and is drawn second to
    // lie over the flag.
    const SFrameVertex fan[4] = {
        {0.0f, 0.0f, 1.0f, 0.0f, fh}, {0.0f, h, 1.0f, 0.0f, 0.0f}, {w, h, 1.0f, fw, 0.0f}, {w, 0.0f, 1.0f, fw, fh}};
    // DrawMasked gave the matrix to the effect alone, so the fixed pipeline needs it set here.
    device.SetTransform(TRANSFORM_WORLD, world);
    device.SetTexture(0, graphics.GetTextureHandler().GetTexture(m_maskedType->GetFrameTexture()));
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, fan, sizeof(SFrameVertex));
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_ZENABLE, depthTest);
    device.SetRenderState(RS_ZWRITEENABLE, depthWrite);
}
