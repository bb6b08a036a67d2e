// The device side of the borders: the border texture drawn from the bitmap
// (a quad per pixel), its redraw after a device reset, and the overlay that
// lays it over the visible part of the map each frame.
#include "mapview/BorderManager.h"

#include <algorithm>
#include <stdexcept>

#include "game/GameState.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "mapview/MapCamera.h"
#include "mapview/ProvinceManager.h"
#include "system/Log.h"

namespace {

const char* const kBorderSource = "bordermanager";

// Loaded in this order; the province border is the overlay's line picture,
// the diagonal one its cut corners, the water colour map tints the lines.
const char* const kBorderTextureFiles[6] = {
    "terrain/country_border_hard.tga", "terrain/province_border_hard.tga", "terrain/province_border.tga",
    "terrain/country_border.tga",      "terrain/diag_border.tga",         "terrain/colormap_water.tga"};

// Quads per draw of the texture passes.
constexpr int32_t kBorderQuadsPerDraw = 16384;

// The overlay is drawn straight from an array of these with kOverlayVertexFormat, so the order and
// size of the fields must fit that format.
struct SBorderOverlayVertex {
    float x, y, z, u, v;
};

// Gives the smallest power of two that is not below the value: 3000 becomes 4096 and 4096 stays.
// Zero or less gives 1, and the growth stops at 2 to the 30th.
int32_t BorderPowerOfTwo(int32_t value) {
    int32_t power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    return power;
}

// The parts are not masked, so each must fit in 8 bits. Record bytes that hold four flags are
// passed times 16, which is at most 240.
uint32_t BorderArgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

bool BorderInGame() {
    const CGameState* state = GetGameState();
    return state && state->IsInGame();
}

}  // namespace

// Holds the device state that BeginTarget replaces and EndTarget puts back around a texture pass.
struct CBorderManager::SSavedTarget {
    const CDeviceTexture* target = nullptr;
    bool depthStencil = true;
    SViewport viewport;
    SMatrix world, view, projection;
    uint32_t cull = CULL_NONE;
};

// The order matters: the sizes come first, then the flags and the bitmap, and only then the
// texture, which is drawn from them. The listener is added before the texture is tried, so a
// failure here can be made good at the next device reset.
CBorderManager::CBorderManager(CGraphics& graphics, CMap& map, CProvinceManager& manager)
    : m_graphics(&graphics), m_map(&map), m_manager(&manager), m_cache(GetMapCache()) {
    m_width = std::max(map.GetWidth(), 0);
    m_height = std::max(map.GetHeight(), 0);
    // One column more than the map, since SetChanged and the draw loop both reach x = m_width.
    m_changed.assign(static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height), 0);
    m_visited.assign(m_changed.size(), 0);
    m_textureWidth = BorderPowerOfTwo(m_width);
    m_textureHeight = BorderPowerOfTwo(m_height);
    // Texture rows are counted from the top while the projection counts upwards, so AppendQuad
    // subtracts y from this row.
    m_topRow = static_cast<float>(m_textureHeight - 1);
    graphics.AddLostDeviceListener(this);

    // Both sides get one pixel more and are rounded up to a multiple of 16: a width of 100 gives
    // 116 / 16 * 16 = 112. The 32 bits hold the four bytes of a record.
    m_bitmap = CBitmap((m_width + 1 + 15) / 16 * 16, (m_height + 1 + 15) / 16 * 16, 32);
    BuildBorderBitmap();
    try {
        CreateTexture();
        RedrawAll();
    } catch (const std::exception& failure) {
        // No borders until the device is reset; the map goes on without them.
        LogLine(LOG_ERROR, kBorderSource, 1) << failure.what() << ": no borders until the device is reset\n";
    }

    CEffectHandler& effects = graphics.GetEffectHandler();
    effects.FindEffect(manager.ResolveGfxFile("FX/borders_2_0.fx"), "Borders", graphics.GetDevice());
    LoadShader();

    CTextureHandler& textures = graphics.GetTextureHandler();
    for (int32_t i = 0; i < kTextureFiles; ++i)
        m_textureHandles[i] = textures.LoadTexture(manager.ResolveMapFile(kBorderTextureFiles[i]), true);
}

// The listener is removed first, so that no device event can reach the manager while its parts are
// being released.
CBorderManager::~CBorderManager() {
    m_graphics->RemoveLostDeviceListener(this);
    m_texture.reset();
    ReleaseTextures();
}

void CBorderManager::ReleaseTextures() {
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    for (int32_t& handle : m_textureHandles) {
        if (handle >= 0) textures.ReleaseTexture(handle);
        // Marking the handle as released makes a second call harmless.
        handle = -1;
    }
}

// A render target in the default pool does not survive a device reset. It is therefore dropped in
// OnLostDevice, made anew in OnResetDevice, and its content has to be drawn again from the bitmap.
void CBorderManager::CreateTexture() {
    m_texture = m_graphics->GetDevice().CreateTexture(m_textureWidth, m_textureHeight, 1, USAGE_RENDERTARGET,
                                                      FORMAT_A8R8G8B8, POOL_DEFAULT);
    if (!m_texture)
        throw std::runtime_error("The border texture of " + std::to_string(m_textureWidth) + " x " +
                                 std::to_string(m_textureHeight) + " could not be created");
}

// While the texture is gone, both passes and the overlay return early, and the bitmap keeps the
// borders for the redraw.
void CBorderManager::OnLostDevice() { m_texture.reset(); }

void CBorderManager::OnResetDevice() {
    try {
        CreateTexture();
    } catch (const std::exception& failure) {
        LogLine(LOG_ERROR, kBorderSource, 2) << failure.what() << ": no borders until the device is reset again\n";
        // Without a texture there is nothing to redraw, so a rebuild left over from an earlier
        // reset is called off too.
        m_rebuildPending = false;
        return;
    }
    m_rebuildPending = true;
    // The call below only lowers the count from 2 to 1. The redraw itself happens at the next call
    // of TickDeviceRebuild, outside the reset.
    m_rebuildCountdown = 2;
    TickDeviceRebuild();
}

void CBorderManager::TickDeviceRebuild() {
    if (!m_rebuildPending) return;
    // The test uses the count from before the decrement: 2 passes by, 1 redraws and ends the
    // rebuild.
    const int32_t before = m_rebuildCountdown--;
    if (before != 1) return;
    RedrawAll();
    m_rebuildPending = false;
}

// Pass 1 clears the texture and draws the province edges, and pass 2 then writes the full colour
// of the marked pixels. Pass 2 consults the change flags, so they all have to be set in between.
void CBorderManager::RedrawAll() {
    DrawAllBorderPixels();
    MarkAllChanged();
    // Straight after pass 1 a texel that pass 2 would leave as it is needs no
    // quad: most of a map's pixels hold nothing but the neutral shade.
    m_skipUnchanged = m_firstPassDrawn;
    // The draw widens the rectangle by a column to the left and includes the right end, so this
    // covers columns 0 to m_width and rows 1 to m_height - 1.
    DrawChangedBorderPixels({SRect{1, 1, m_width - 1, m_height - 1}});
    m_skipUnchanged = false;
}

// Predicts what pass 1 leaves in a texel: its quad colour, or the clear colour where it draws
// none. The limits and the edge test must match the loop in DrawAllBorderPixels, or RedrawAll
// would skip texels that need a quad. Edges 5 with type 2 give blue 80 and alpha 32.
uint32_t CBorderManager::GetFirstPassColour(int32_t x, int32_t y) const {
    if (!m_bitmap.Contains(x, y) || x > m_width - 2 || y > m_height - 2) return BorderArgb(0, 0, kNeutralShade, 0);
    const uint8_t* record = Record(x, y);
    if (record[BYTE_EDGES] == 0) return BorderArgb(0, 0, kNeutralShade, 0);
    return BorderArgb(record[BYTE_DIAGONAL] * 16u, 0, kNeutralShade, record[BYTE_EDGES] * 16u);
}

void CBorderManager::LoadShader() {
    CEffectHandler& effects = m_graphics->GetEffectHandler();
    effects.ReloadEffect("Borders", m_graphics->GetDevice());
    // The pointer is fetched again after the reload, since the old one need not be valid any more.
    // It may be null, in which case RenderBorders draws nothing.
    m_effect = effects.GetEffectByName("Borders");
    if (m_effect) m_effect->SetTechnique("ProvinceBorderShader");
}

// Alpha carries the diagonal byte, red the country edges, green the shade and blue the province
// edges. A country border on a cut of type 2 has the diagonal byte 10 and so alpha 160.
uint32_t CBorderManager::GetTexelColour(int32_t x, int32_t y) const {
    if (!m_bitmap.Contains(x, y)) return 0;
    const uint8_t* record = Record(x, y);
    // Pass 1 alone writes blue: pixels of its range that have province edges.
    const uint32_t blue = GetFirstPassColour(x, y) & 0xFF;
    // Outside a game there is no player whose view could shade the map, so the shade in the record
    // is passed over.
    const uint32_t green = BorderInGame() ? record[BYTE_SHADE] : kNeutralShade;
    return BorderArgb(record[BYTE_DIAGONAL] * 16u, record[BYTE_COUNTRY] * 16u, green, blue);
}

// --- The texture passes ------------------------------------------------------------

void CBorderManager::BeginTarget(SSavedTarget& saved) {
    CGraphicsDevice& device = m_graphics->GetDevice();
    const SStateBlock& state = device.GetState();
    // Everything is read before the first change below, as the device would otherwise hand back
    // the values of the pass.
    saved.target = state.renderTarget;
    saved.depthStencil = state.depthStencil;
    saved.viewport = state.viewport;
    saved.world = device.GetTransform(TRANSFORM_WORLD);
    saved.view = device.GetTransform(TRANSFORM_VIEW);
    saved.projection = device.GetTransform(TRANSFORM_PROJECTION);
    saved.cull = device.GetRenderState(RS_CULLMODE);
    device.SetRenderTarget(m_texture.get());
    device.SetDepthStencil(false);
    device.SetViewport(SViewport{0, 0, m_textureWidth, m_textureHeight, 0.0f, 1.0f});
    // Either winding: the quads face whichever way the target's rows run.
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
}

// Target, viewport, transforms and culling return to the saved values, while blending, depth and
// texture stages are set to fixed ones. A new state changed in a pass needs a line here as well.
void CBorderManager::EndTarget(const SSavedTarget& saved, bool secondPass) {
    CGraphicsDevice& device = m_graphics->GetDevice();
    device.SetRenderTarget(saved.target);
    device.SetDepthStencil(saved.depthStencil);
    device.SetViewport(saved.viewport);
    // The map's own transforms come back too: a redraw may fall inside a
    // frame that goes on drawing with them.
    device.SetTransform(TRANSFORM_WORLD, saved.world);
    device.SetTransform(TRANSFORM_VIEW, saved.view);
    device.SetTransform(TRANSFORM_PROJECTION, saved.projection);
    device.SetRenderState(RS_CULLMODE, saved.cull);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    // Only the second pass points these arguments at the diffuse colour, so only it has to turn
    // them back.
    if (secondPass) {
        device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    }
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_ALPHATESTENABLE, 1);
}

void CBorderManager::AppendQuad(std::vector<SPixelVertex>& vertices, int32_t x, int32_t y, uint32_t argb) {
    // The quad covers texel (x, y) alone: the device samples pixel centres at
    // halves, so its columns run from x - 0.2 to x + 0.8 (around x + 0.5) and
    // its rows, counted down from the top row, span the row's whole height.
    const float left = static_cast<float>(x) - 0.2f;
    const float right = static_cast<float>(x) + 0.8f;
    // Row 0 lands at the top of the target: with a texture height of 4096 its quad runs from 4095
    // to 4096.
    const float bottom = m_topRow - static_cast<float>(y);
    const float top = bottom + 1.0f;
    const SPixelVertex a{left, bottom, 0.0f, argb}, b{right, bottom, 0.0f, argb}, c{right, top, 0.0f, argb},
        d{left, top, 0.0f, argb};
    // Two triangles share the diagonal from a to c. DrawQuads counts six vertices to a quad, so
    // the two must agree.
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
    // Drawn a batch at a time, so a whole texture's quads never sit in memory at once.
    if (vertices.size() >= static_cast<size_t>(kBorderQuadsPerDraw) * 6) DrawQuads(vertices);
}

// Draws what has gathered and empties the list for the next batch. A full batch is 16384 quads or
// 32768 triangles. The passes call it once more after their loops, because the last batch is
// seldom full.
void CBorderManager::DrawQuads(std::vector<SPixelVertex>& vertices) {
    if (vertices.empty()) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    device.SetVertexFormat(kPixelVertexFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(vertices.size() / 3), vertices.data(),
                           static_cast<int32_t>(sizeof(SPixelVertex)));
    m_lastPassQuads += static_cast<int32_t>(vertices.size() / 6);
    vertices.clear();
}

// Both passes draw a quad per texel in the texture's own pixels, unlit and
// without depth.
void CBorderManager::SetPassSpace(CGraphicsDevice& device) const {
    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    // One unit is one texel and y grows upwards, which is the space AppendQuad computes its
    // corners in.
    device.SetTransform(TRANSFORM_PROJECTION,
                        MatrixOrthoOffCenterLH(0.0f, static_cast<float>(m_textureWidth), 0.0f,
                                               static_cast<float>(m_textureHeight), 0.0f, 1.0f));
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
}

void CBorderManager::DrawAllBorderPixels() {
    m_lastPassQuads = 0;
    // Reset before the early return, so that after a pass that did not run RedrawAll skips no
    // texels in pass 2.
    m_firstPassDrawn = false;
    if (!m_texture) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    SSavedTarget saved;
    BeginTarget(saved);
    if (device.BeginScene()) {
        // The clear already gives every texel the neutral shade, so pixels without province edges
        // need no quad.
        device.Clear(CLEAR_TARGET, BorderArgb(0, 0, kNeutralShade, 0), 1.0f, 0);
        SetPassSpace(device);
        device.SetRenderState(RS_ALPHABLENDENABLE, 0);
        device.SetRenderState(RS_ALPHATESTENABLE, 0);
        // The second argument of the first stage is left as it is here. EndTarget leaves it at the
        // current colour, which in the first stage means the diffuse colour of the vertex.
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
        device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
        device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
        device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
        std::vector<SPixelVertex> vertices;
        for (int32_t y = 0; y <= m_height - 2; ++y) {
            for (int32_t x = 0; x <= m_width - 2; ++x) {
                const uint8_t* record = Record(x, y);
                if (record[BYTE_EDGES] == 0) continue;
                AppendQuad(vertices, x, y, GetFirstPassColour(x, y));
            }
        }
        DrawQuads(vertices);
        device.EndScene();
        // Set only when the scene could begin, since GetFirstPassColour describes the texture only
        // after a pass that was really drawn.
        m_firstPassDrawn = true;
    }
    EndTarget(saved, false);
}

void CBorderManager::DrawChangedBorderPixels(const std::vector<SRect>& rectangles) {
    m_lastPassQuads = 0;
    if (!m_texture) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    SSavedTarget saved;
    BeginTarget(saved);
    device.BeginScene();
    SetPassSpace(device);
    device.SetRenderState(RS_ALPHATESTENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    // One and zero make the new colour replace the old one, alpha included, although blending is
    // switched on. Alpha holds the diagonal byte here and must not act as opacity.
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    // The device keeps no colour write mask: the blue channel is written
    // again with the value pass 1 gave it (the province edges never change
    // after the first build).
    std::vector<SPixelVertex> vertices;
    for (const SRect& rect : rectangles) {
        const int32_t top = std::max(rect.y, 0);
        const int32_t bottom = std::min(rect.y + rect.height, m_height);
        // The columns reach one pixel past the rectangle on both sides: x = 10 with width 5 covers
        // columns 9 to 15. The right end is inclusive and may be m_width, the extra column of the
        // flags.
        const int32_t left = std::max(rect.x - 1, 0);
        const int32_t right = std::min(rect.x + rect.width, m_width);
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                uint8_t& changed = m_changed[BitIndex(x, y)];
                if (!changed) continue;
                // Clearing the flag at once keeps a pixel in two overlapping rectangles from being
                // drawn twice.
                changed = 0;
                const uint32_t colour = GetTexelColour(x, y);
                // The flag is already cleared at this point, so a skipped texel counts as done.
                if (m_skipUnchanged && colour == GetFirstPassColour(x, y)) continue;
                AppendQuad(vertices, x, y, colour);
            }
        }
    }
    DrawQuads(vertices);
    device.EndScene();
    EndTarget(saved, true);
}

// The bitmap has to be updated first, because it sets the flags and records that the draw reads.
// Both steps get the same rectangles.
void CBorderManager::UpdateBorders(int32_t flags, const std::vector<SRect>& rectangles, bool markAll) {
    UpdateBorderBitmap(flags, rectangles, markAll);
    DrawChangedBorderPixels(rectangles);
}

// --- The overlay ---------------------------------------------------------------------

void CBorderManager::Render(CMapCamera& camera, CRenderView& view) {
    RenderBorders(camera, view, "ProvinceBorderShader", m_textureHandles[FILE_PROVINCE], true);
}

// Builds the overlay around the camera, with a second piece where the view passes the left or
// right end of the map, then draws both with the given technique. The texture handle is the line
// picture bound as tex1, and depth switches both depth test and depth writing.
void CBorderManager::RenderBorders(CMapCamera& camera, CRenderView& view, const std::string& technique,
                                   int32_t texture, bool depth) {
    const int32_t w = camera.GetViewWidth();
    const int32_t h = camera.GetViewHeight();
    float cx = 0.0f;
    float cy = 0.0f;
    camera.GetPosition(cx, cy);
    const int32_t a = w / 2;
    const int32_t b = h / 2;
    int32_t left = a;
    int32_t right = a;
    int32_t mode = 0;
    const float mapEnd = static_cast<float>(m_width + 1);
    // The view passes the right end. With a map end of 1000, the camera at 900 and half a view of
    // 200, the main piece ends at 100 and a second one runs from 100 to 200.
    if (mapEnd <= cx + static_cast<float>(a)) {
        right = static_cast<int32_t>(mapEnd - cx);
        mode = 1;
    }
    // The view passes the left end. With the camera at 50 and half a view of 200, the main piece
    // starts at -50 and the second one covers -200 to -50.
    if (cx - static_cast<float>(a) <= 0.0f) {
        left = static_cast<int32_t>(cx);
        mode = 2;
    }
    m_lastPieceMode = mode;

    const float tw = static_cast<float>(m_textureWidth);
    const float th = static_cast<float>(m_textureHeight);
    const float nearEdge = 30.0f - static_cast<float>(b);
    const float farEdge = 30.0f + static_cast<float>(b);
    // The vertices are placed relative to the camera, so its position enters through the texture
    // coordinates alone. The added 0.5 aims at the centre of a texel.
    const float r0 = (cy + 0.5f - static_cast<float>(b)) / th;
    const float r1 = r0 + static_cast<float>(h) / th;
    // Every piece reads the column under it: the pieces beyond the map's
    // edges go on from the main piece's columns, and the shader wraps them
    // by the map's width as the terrain wraps.
    auto column = [&](float x) { return (cx + 0.5f + x) / tw; };
    // The zeros matter when no second piece is needed: the last six vertices then all lie in one
    // point, and the two triangles that are still sent cover nothing.
    SBorderOverlayVertex vertices[12] = {};
    auto piece = [&](SBorderOverlayVertex* out, float x0, float x1) {
        const float u0 = column(x0), u1 = column(x1);
        const float y = kOverlayHeight;
        out[0] = {x0, y, nearEdge, u0, r0};
        out[1] = {x0, y, farEdge, u0, r1};
        out[2] = {x1, y, farEdge, u1, r1};
        out[3] = {x0, y, nearEdge, u0, r0};
        out[4] = {x1, y, farEdge, u1, r1};
        out[5] = {x1, y, nearEdge, u1, r0};
    };
    piece(vertices, static_cast<float>(-left), static_cast<float>(right));
    if (mode == 1) piece(vertices + 6, static_cast<float>(right), static_cast<float>(a));
    else if (mode == 2) piece(vertices + 6, static_cast<float>(-a), static_cast<float>(-left));

    CShaderEffect* effect = m_effect;
    if (!effect || !m_texture) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    device.SetRenderState(RS_ZENABLE, depth ? 1 : 0);
    device.SetRenderState(RS_ZWRITEENABLE, depth ? 1 : 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    effect->SetTechnique(technique);
    effect->Begin(device);
    effect->BeginPass(device, 0);
    // The matrices are set only if the effect declares them. The world matrix is the identity
    // because the vertices already stand relative to the camera.
    if (effect->HasParameter("WorldMatrix")) effect->SetMatrix(device, "WorldMatrix", SMatrix::Identity());
    if (effect->HasParameter("ViewMatrix")) effect->SetMatrix(device, "ViewMatrix", view.GetCamera().GetViewMatrix());
    if (effect->HasParameter("ProjectionMatrix"))
        effect->SetMatrix(device, "ProjectionMatrix", view.GetCamera().GetProjectionMatrix());
    // The border texture is bound to two samplers, next to the line picture in tex1 and the cut
    // corners in tex3.
    effect->SetTexture(device, "tex0", m_texture.get());
    effect->SetTexture(device, "tex2", m_texture.get());
    effect->SetTexture(device, "tex1", textures.GetTexture(texture));
    effect->SetTexture(device, "tex3", textures.GetTexture(m_textureHandles[FILE_DIAGONAL]));
    effect->SetTexture(device, "tex4", textures.GetTexture(m_textureHandles[FILE_COLOUR_MAP]));
    effect->SetFloat(device, "MapWidth", static_cast<float>(m_width));
    effect->SetFloat(device, "MapHeight", static_cast<float>(m_height));
    effect->SetFloat(device, "BorderTextureWidth", tw);
    effect->SetFloat(device, "BorderTextureHeight", th);
    uint32_t colourWidth = 0;
    uint32_t colourHeight = 0;
    textures.GetTextureSize(m_textureHandles[FILE_COLOUR_MAP], colourWidth, colourHeight);
    effect->SetFloat(device, "ColorMapHeight", static_cast<float>(colourHeight));
    effect->SetFloat(device, "ColorMapWidth", static_cast<float>(colourWidth));
    // Values set after BeginPass reach the device only through this call, so it must stay between
    // the last parameter and the draw.
    effect->CommitChanges(device);
    device.SetVertexFormat(kOverlayVertexFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, 4, vertices, static_cast<int32_t>(sizeof(SBorderOverlayVertex)));
    effect->EndPass(device);
    effect->End(device);
    // Depth goes back on and blending off whatever was passed in, so the next drawing does not
    // inherit the overlay's states.
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
}
