/*
 * Draws a box of any size by repeating one frame of a strip texture over it. A draw goes through
 * RenderWith, which picks the frame with GetFrameAt, has BuildTiles lay out the triangles, and
 * submits them as one list. The layout depends on two sizes held by the type: the box, set by
 * SetSize, and the strip, set by LoadResources or UseTexture. Both must be above zero before a
 * draw yields tiles. Because the box size is shared, it must be set for the object being drawn
 * before its draw.
 */
#include "graphics/ResizeableSpriteType.h"

#include <algorithm>
#include <cmath>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/SpriteObject.h"
#include "graphics/TextureHandler.h"

namespace {

// Position and one texture coordinate pair, which must match the five floats BuildTiles writes for
// each vertex.
constexpr uint32_t kStripVertexFormat = FVF_XYZ | FVF_TEX1;

}  // namespace

CResizeableSpriteType::CResizeableSpriteType(CGraphics& graphics) : m_graphics(graphics) {}

CResizeableSpriteType::~CResizeableSpriteType() {
    // The release goes through the stored reference, so the graphics object must outlive this
    // type.
    if (m_textureHandle >= 0) m_graphics.GetTextureHandler().ReleaseTexture(m_textureHandle);
}

void CResizeableSpriteType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NOOFFRAMES: reader.ReadUInt(m_frameCount); break;
        case KW_DEFAULTANIMATIONTIME: reader.ReadFloat(m_animationTime); break;
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_SIZE:
            reader.ReadIntPoint(m_width, m_height);
            // Passing the values just read back through SetSize clamps negative ones to 0.
            SetSize(m_width, m_height);
            break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

void CResizeableSpriteType::LoadResources(CGraphics& graphics) {
    CTextureHandler& textures = graphics.GetTextureHandler();
    // Letting go of the earlier handle first means a repeated load does not keep two.
    if (m_textureHandle >= 0) textures.ReleaseTexture(m_textureHandle);
    m_textureHandle = textures.LoadTexture(m_textureFile, true);
    if (m_textureHandle < 0) return;
    m_deviceTexture = textures.GetTexture(m_textureHandle);
    uint32_t width = 0, height = 0;
    textures.GetTextureSize(m_textureHandle, width, height);
    m_stripWidth = static_cast<int32_t>(width);
    m_stripHeight = static_cast<int32_t>(height);
}

void CResizeableSpriteType::ReleaseResources(CGraphics& graphics) {
    if (m_textureHandle >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureHandle);
    // Resetting the handle keeps the destructor from releasing it a second time. The strip size
    // stays as it was.
    m_textureHandle = -1;
    m_deviceTexture = nullptr;
}

void CResizeableSpriteType::UseTexture(const CDeviceTexture* texture, int32_t width, int32_t height) {
    // The pointer is borrowed, so its owner must keep the texture alive while this type may draw
    // it. The handle is left alone, so a texture loaded from the file is still released later.
    m_deviceTexture = texture;
    m_stripWidth = std::max(width, 0);
    m_stripHeight = std::max(height, 0);
}

std::unique_ptr<C2dObject> CResizeableSpriteType::CreateObject(uint32_t packedScreenSize) {
    auto object = std::make_unique<CResizeableSpriteObject>(packedScreenSize, this);
    object->SetSize(static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height));
    return object;
}

void CResizeableSpriteType::GetTextureSize(uint32_t& width, uint32_t& height) const {
    width = static_cast<uint32_t>(m_stripWidth);
    height = static_cast<uint32_t>(m_stripHeight);
}

void CResizeableSpriteType::GetFrameSize(uint16_t& width, uint16_t& height) const {
    width = static_cast<uint16_t>(m_width);
    height = static_cast<uint16_t>(m_height);
}

bool CResizeableSpriteType::ContainsPoint(int16_t x, int16_t y, int16_t x0, int16_t y0, float) const {
    return BoxContains(x, y, x0, y0, m_width, m_height);
}

void CResizeableSpriteType::SetSize(uint16_t width, uint16_t height) {
    SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

void CResizeableSpriteType::SetSize(int32_t width, int32_t height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

int32_t CResizeableSpriteType::GetFrameAt(float time, int32_t value) const {
    const int32_t frames = static_cast<int32_t>(m_frameCount);
    // Only the low 16 bits carry the state. With 4 frames, state 3 gives frame 2, while state 5 is
    // past the end and gives frame 0.
    const uint16_t state = static_cast<uint16_t>(value & 0xFFFF);
    if (state != 0) {
        const int32_t frame = state - 1;
        return frame >= frames ? 0 : frame;
    }
    // No frames or no time to run through them: the first frame stands.
    if (frames <= 0 || !(m_animationTime > 0.0f) || !(time >= 0.0f)) return 0;
    // With 4 frames and a pass of 1 second, time 2.6 gives 10 whole steps, and 10 modulo 4 is
    // frame 2. The remainder is taken in double, before the cast, so a long running time does not
    // overflow the integer.
    const double steps = std::floor(static_cast<double>(time) / m_animationTime * frames);
    return static_cast<int32_t>(std::fmod(steps, static_cast<double>(frames)));
}

void CResizeableSpriteType::BuildTiles(int32_t frame, std::vector<SPlainTextVertex>& out) const {
    out.clear();
    // A frame count of 0 is taken as 1, which avoids dividing by zero and treats the whole strip
    // as one frame.
    const int32_t frames = m_frameCount > 0 ? static_cast<int32_t>(m_frameCount) : 1;
    const int32_t stepX = m_stripWidth / frames, stepY = m_stripHeight;
    if (stepX <= 0 || stepY <= 0 || m_width <= 0 || m_height <= 0) return;
    // Texture coordinates span the strip's size rounded up to a power of two, not the strip
    // itself. A strip 100 wide with 4 frames uses 100/128 of the range, about 0.195 for each
    // frame.
    const float frameU = static_cast<float>(m_stripWidth) / static_cast<float>(NextPowerOfTwo(m_stripWidth)) /
                         static_cast<float>(frames);
    const float vmax = static_cast<float>(m_stripHeight) / static_cast<float>(NextPowerOfTwo(m_stripHeight));
    const float uLeft = static_cast<float>(frame) * frameU;
    // The whole tile, a pixel larger than its step each way so that
    // neighbours overlap; tiles at the right and bottom are cut to the box,
    // their texture range cut in the same proportion.
    const int32_t tileW = stepX + 1, tileH = stepY + 1;
    const float top = static_cast<float>(m_height);
    for (int32_t x = 0; x < m_width; x += stepX) {
        // With a step of 25 and a box 60 wide, tiles start at 0, 25 and 50 and are 26, 26 and 10
        // wide; the last shows 10/26 of the frame's width.
        const int32_t w = std::min(tileW, m_width - x);
        const float uRight = uLeft + frameU * static_cast<float>(w) / static_cast<float>(tileW);
        for (int32_t y = 0; y < m_height; y += stepY) {
            // Each tile takes 6 vertices, so 1666 tiles fit. Columns are filled from left to
            // right, so a box needing more loses tiles at its right side.
            if (static_cast<int32_t>(out.size()) + 6 > kMaxVertices) return;
            const int32_t h = std::min(tileH, m_height - y);
            const float vBottom = vmax * static_cast<float>(h) / static_cast<float>(tileH);
            // y counts down from the box's top; the vertices count up from its bottom.
            const float xa = static_cast<float>(x) - 0.5f, xb = static_cast<float>(x + w) - 0.5f;
            // In a box 24 high, the first row's top edge lies at 24 - 0 - 0.5 = 23.5.
            const float ya = top - static_cast<float>(y) - 0.5f, yb = top - static_cast<float>(y + h) - 0.5f;
            const SPlainTextVertex leftTop{xa, ya, 1.0f, uLeft, 0.0f}, rightTop{xb, ya, 1.0f, uRight, 0.0f};
            const SPlainTextVertex leftBottom{xa, yb, 1.0f, uLeft, vBottom}, rightBottom{xb, yb, 1.0f, uRight, vBottom};
            out.insert(out.end(), {leftBottom, leftTop, rightTop, rightTop, rightBottom, leftBottom});
        }
    }
}

void CResizeableSpriteType::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float time, int32_t value,
                                   int32_t) {
    RenderWith(device, time, value, nullptr);
}

void CResizeableSpriteType::RenderWith(CGraphicsDevice& device, float time, int32_t value,
                                       const CDeviceTexture* texture) {
    const int32_t frame = GetFrameAt(time, value);
    // A texture passed in replaces only the picture: the tiles are still measured from the type's
    // own strip size and frame count, so it should share that layout.
    device.SetTexture(0, texture ? texture : m_deviceTexture);
    std::vector<SPlainTextVertex> vertices;
    vertices.reserve(static_cast<size_t>(kMaxVertices));
    BuildTiles(frame, vertices);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetVertexFormat(kStripVertexFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(vertices.size() / 3), vertices.data(),
                           sizeof(SPlainTextVertex));
    // Blending is switched off again for later draws, but the blend factors, vertex format and
    // texture stay as set here.
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
}
