#include "graphics/CorneredTileSpriteType.h"

#include <algorithm>
#include <utility>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/SpriteObject.h"
#include "graphics/TextureHandler.h"

namespace {

constexpr uint32_t kPanelVertexFormat = FVF_XYZ | FVF_TEX1;
constexpr const char* kPanelEffectName = "ButtonEffect";

const char* PanelTechnique(uint16_t state) {
    switch (state) {
        case 2: return "down";
        case 3: return "over";
        case 4: return "disable";
        default: return "up";
    }
}

// The geometry is laid out here before it is copied into the type: one list
// for every panel type (drawing happens on one thread).
std::vector<SPlainTextVertex>& PanelScratch() {
    static std::vector<SPlainTextVertex> scratch;
    return scratch;
}

struct SPanelRange {
    float a;
    float b;
};

// Appends one quad as two triangles: (xa, yb), (xa, ya), (xb, ya), (xb, ya),
// (xb, yb), (xa, yb), each with the u of its x end and the v of its y end;
// x moves half a pixel left, y is turned upwards and moved half a pixel down.
bool IsPanelListFull(const std::vector<SPlainTextVertex>& out) {
    return static_cast<int32_t>(out.size()) + 6 >= CCorneredTileSpriteType::kMaxVertices;
}

void AppendPanelQuad(std::vector<SPlainTextVertex>& out, SPanelRange x, SPanelRange y, SPanelRange u,
                     SPanelRange v) {
    if (IsPanelListFull(out)) return;
    auto vertex = [](float px, float py, float pu, float pv) { return SPlainTextVertex{px - 0.5f, -py - 0.5f, 1.0f, pu, pv}; };
    const SPlainTextVertex leftBottom = vertex(x.a, y.b, u.a, v.b), leftTop = vertex(x.a, y.a, u.a, v.a);
    const SPlainTextVertex rightTop = vertex(x.b, y.a, u.b, v.a), rightBottom = vertex(x.b, y.b, u.b, v.b);
    out.insert(out.end(), {leftBottom, leftTop, rightTop, rightTop, rightBottom, leftBottom});
}

}  // namespace

CCorneredTileSpriteType::CCorneredTileSpriteType(CGraphics& graphics) : m_graphics(graphics) {}

CCorneredTileSpriteType::~CCorneredTileSpriteType() {
    if (m_textureHandle >= 0) m_graphics.GetTextureHandler().ReleaseTexture(m_textureHandle);
}

void CCorneredTileSpriteType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NOOFFRAMES: reader.ReadUInt(m_frameCount); break;
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_SIZE:
            reader.ReadIntPoint(m_width, m_height);
            SetSize(m_width, m_height);
            break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        case KW_BORDERSIZE:
            // A border is a width: negative ones (which would put the corners
            // outside the box) count as none.
            reader.ReadIntPoint(m_borderX, m_borderY);
            m_borderX = std::max(m_borderX, 0);
            m_borderY = std::max(m_borderY, 0);
            break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

void CCorneredTileSpriteType::LoadResources(CGraphics& graphics) {
    if (!m_effectFile.empty()) {
        std::string path = m_effectFile;
        std::replace(path.begin(), path.end(), '\\', '/');
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_ownEffect = effects.GetEffect(effects.FindEffect(path, kPanelEffectName, graphics.GetDevice()));
    }
    CTextureHandler& textures = graphics.GetTextureHandler();
    if (m_textureHandle >= 0) textures.ReleaseTexture(m_textureHandle);
    m_textureHandle = textures.LoadTexture(m_textureFile, true);
    m_deviceTexture = textures.GetTexture(m_textureHandle);
    uint32_t width = 0, height = 0;
    textures.GetTextureSize(m_textureHandle, width, height);
    m_textureWidth = static_cast<int32_t>(width);
    m_textureHeight = static_cast<int32_t>(height);
    BuildGeometry(static_cast<uint16_t>(m_cachedState));
}

void CCorneredTileSpriteType::ReleaseResources(CGraphics& graphics) {
    if (m_textureHandle >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureHandle);
    m_textureHandle = -1;
    m_deviceTexture = nullptr;
    m_vertices.clear();
}

void CCorneredTileSpriteType::UseTexture(const CDeviceTexture* texture, int32_t width, int32_t height) {
    m_deviceTexture = texture;
    m_textureWidth = std::max(width, 0);
    m_textureHeight = std::max(height, 0);
    m_cachedState = -1;
}

std::unique_ptr<C2dObject> CCorneredTileSpriteType::CreateObject(uint32_t packedScreenSize) {
    auto object = std::make_unique<CCorneredTileSpriteObject>(packedScreenSize, this);
    object->SetSize(static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height));
    return object;
}

void CCorneredTileSpriteType::GetTextureSize(uint32_t& width, uint32_t& height) const {
    width = static_cast<uint32_t>(m_textureWidth);
    height = static_cast<uint32_t>(m_textureHeight);
}

void CCorneredTileSpriteType::GetFrameSize(uint16_t& width, uint16_t& height) const {
    width = static_cast<uint16_t>(m_width);
    height = static_cast<uint16_t>(m_height);
}

bool CCorneredTileSpriteType::ContainsPoint(int16_t x, int16_t y, int16_t x0, int16_t y0, float) const {
    return BoxContains(x, y, x0, y0, m_width, m_height);
}

void CCorneredTileSpriteType::SetSize(uint16_t width, uint16_t height) {
    SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

void CCorneredTileSpriteType::SetSize(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_cachedState = -1;
}

void CCorneredTileSpriteType::BuildGeometry(uint16_t state) {
    ++m_builds;
    m_cachedState = state;
    // No frames counts as one.
    const int32_t frames = m_frameCount > 0 ? static_cast<int32_t>(m_frameCount) : 1;
    int32_t frame = state != 0 ? state - 1 : 0;
    if (frame >= frames) frame = 0;

    const int32_t tw = m_textureWidth, th = m_textureHeight;
    const float us = tw > 0 ? static_cast<float>(tw) / static_cast<float>(NextPowerOfTwo(tw)) : 0.0f;
    const float vs = th > 0 ? static_cast<float>(th) / static_cast<float>(NextPowerOfTwo(th)) : 0.0f;
    // Texture pixels to texture coordinates (none without a texture).
    auto texelU = [&](int32_t pixels) { return tw > 0 ? static_cast<float>(pixels) / static_cast<float>(tw) * us : 0.0f; };
    auto texelV = [&](int32_t pixels) { return th > 0 ? static_cast<float>(pixels) / static_cast<float>(th) * vs : 0.0f; };
    const float frameU = us / static_cast<float>(frames);
    const float u0 = static_cast<float>(frame) * frameU, u1 = u0 + frameU;
    const int32_t bx = m_borderX, by = m_borderY, w = m_width, h = m_height;
    const float bu = texelU(bx), bv = texelV(by), bu1 = texelU(bx + 1), bv1 = texelV(by + 1);

    std::vector<SPlainTextVertex>& out = PanelScratch();
    out.clear();
    auto f = [](int32_t value) { return static_cast<float>(value); };
    // The corners at vertices 0, 6, 12 and 18; the top row starts a pixel
    // above the box and shows one texel row more than the border.
    AppendPanelQuad(out, {0, f(bx)}, {-1, f(by)}, {u0, u0 + bu}, {0, bv1});
    AppendPanelQuad(out, {f(w - bx), f(w)}, {-1, f(by)}, {u1 - bu, u1}, {0, bv1});
    AppendPanelQuad(out, {f(w - bx), f(w)}, {f(h - by), f(h)}, {u1 - bu, u1}, {vs - bv, vs});
    AppendPanelQuad(out, {0, f(bx)}, {f(h - by), f(h)}, {u0, u0 + bu}, {vs - bv, vs});

    // The repeated sections: whole tiles from the border inwards, then one
    // cut to the remainder. A texture no wider (higher) than its two borders
    // has no section on that axis: nothing repeats there.
    const int32_t tileW = tw - 2 * bx, tileH = th - 2 * by;
    int32_t columns = 0, restW = 0, rows = 0, restH = 0;
    if (tileW > 0) {
        columns = std::max(w - 2 * bx, 0) / tileW;
        restW = std::max(w - 2 * bx - columns * tileW, 0);
    }
    if (tileH > 0) {
        rows = std::max(h - 2 * by, 0) / tileH;
        restH = std::max(h - 2 * by - rows * tileH, 0);
    }
    auto column = [&](int32_t i) { return SPanelRange{f(bx + i * tileW), f(bx + (i + 1) * tileW)}; };
    auto row = [&](int32_t j) { return SPanelRange{f(by + j * tileH), f(by + (j + 1) * tileH)}; };
    const SPanelRange partialColumn{f(bx + columns * tileW), f(bx + columns * tileW + restW)};
    const SPanelRange partialRow{f(by + rows * tileH), f(by + rows * tileH + restH)};
    // Every tile shows the frame's own middle section (from a texel inside
    // the left and top borders), a cut tile the same share of it as of the
    // whole tile, so that each frame's edges and middle are its own.
    const SPanelRange wholeU{u0 + bu1, u1 - bu}, wholeV{bv1, vs - bv};
    const SPanelRange cutU{wholeU.a, tileW > 0 ? wholeU.a + (wholeU.b - wholeU.a) * f(restW) / f(tileW) : wholeU.a};
    const SPanelRange cutV{wholeV.a, tileH > 0 ? wholeV.a + (wholeV.b - wholeV.a) * f(restH) / f(tileH) : wholeV.a};

    // Top and bottom edges, only where the box is at least the texture's width.
    if (w >= tw && tileW > 0) {
        for (const auto& [y, v] : {std::pair{SPanelRange{-1, f(by)}, SPanelRange{0, bv1}},
                                   std::pair{SPanelRange{f(h - by), f(h)}, SPanelRange{vs - bv, vs}}}) {
            // Once the list is full every later quad would be left out too.
            for (int32_t i = 0; i < columns && !IsPanelListFull(out); ++i) AppendPanelQuad(out, column(i), y, wholeU, v);
            if (restW != 0) AppendPanelQuad(out, partialColumn, y, cutU, v);
        }
    }
    // Left and right edges.
    if (tileH > 0) {
        for (const auto& [x, u] : {std::pair{SPanelRange{0, f(bx)}, SPanelRange{u0, u0 + bu}},
                                   std::pair{SPanelRange{f(w - bx), f(w)}, SPanelRange{u1 - bu, u1}}}) {
            for (int32_t j = 0; j < rows && !IsPanelListFull(out); ++j) AppendPanelQuad(out, x, row(j), u, wholeV);
            if (restH != 0) AppendPanelQuad(out, x, partialRow, u, cutV);
        }
    }
    // The middle: the rows of whole tiles, each with its cut column, then the cut row.
    if (tileW > 0 && tileH > 0) {
        auto middleRow = [&](SPanelRange y, SPanelRange v) {
            for (int32_t i = 0; i < columns && !IsPanelListFull(out); ++i) AppendPanelQuad(out, column(i), y, wholeU, v);
            if (restW != 0) AppendPanelQuad(out, partialColumn, y, cutU, v);
        };
        for (int32_t j = 0; j < rows && !IsPanelListFull(out); ++j) middleRow(row(j), wholeV);
        if (restH != 0) middleRow(partialRow, cutV);
    }
    m_vertices.assign(out.begin(), out.end());
}

void CCorneredTileSpriteType::Render(CGraphics&, CGraphicsDevice& device, const SMatrix& world, float, int32_t value,
                                     int32_t) {
    RenderWith(device, world, value, nullptr);
}

void CCorneredTileSpriteType::RenderWith(CGraphicsDevice& device, const SMatrix& world, int32_t value,
                                         const CDeviceTexture* texture) {
    const uint16_t state = static_cast<uint16_t>(value & 0xFFFF);
    if (state != m_cachedState) BuildGeometry(state);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    const CDeviceTexture* drawn = texture ? texture : m_deviceTexture;
    const bool throughEffect = m_ownEffect && state != 0;
    bool tinted = false;
    if (throughEffect) {
        int32_t screenWidth = 0, screenHeight = 0;
        m_graphics.GetScreenSize(screenWidth, screenHeight);
        // The 2D pass's projection with its half-pixel move, so that the
        // effect's panels land on the same pixels as the plain ones.
        SMatrix projection = MatrixOrthoRH(static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0.0f, 1.0f);
        if (screenWidth > 0) projection.m[3][0] += 1.0f / static_cast<float>(screenWidth);
        if (screenHeight > 0) projection.m[3][1] -= 1.0f / static_cast<float>(screenHeight);
        m_ownEffect->SetTechnique(PanelTechnique(state));
        m_ownEffect->SetMatrix(device, "WorldViewProjectionMatrix", world * projection);
        m_ownEffect->SetTexture(device, "tex0", drawn);
        // The effect is shared with the sprites, which leave their frame
        // shift and colour in it: the panel's frames are in its geometry.
        m_ownEffect->SetFloat(device, "vXOffset", 0.0f);
        m_ownEffect->SetVector(device, "Color", {1.0f, 1.0f, 1.0f, 1.0f});
        m_ownEffect->Begin(device);
        m_ownEffect->BeginPass(device, 0);
    } else {
        device.SetTexture(0, drawn);
        if (!m_color.IsWhite()) {
            tinted = true;
            device.SetRenderState(RS_TEXTUREFACTOR, m_color.GetArgb());
            device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
            device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
            device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
            device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
            device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
            device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        }
    }
    device.SetVertexFormat(kPanelVertexFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(m_vertices.size() / 3), m_vertices.data(),
                           sizeof(SPlainTextVertex));
    if (throughEffect) {
        m_ownEffect->EndPass(device);
        m_ownEffect->End(device);
    } else if (tinted) {
        device.SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFFu);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    }
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
}
