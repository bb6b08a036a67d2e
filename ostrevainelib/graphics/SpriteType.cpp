#include "graphics/SpriteType.h"

#include <algorithm>
#include <cstring>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/SpriteObject.h"
#include "graphics/TextureHandler.h"

namespace {

constexpr const char* kDefaultSpriteEffectFile = "gfx\\FX\\buttonstate.fx";
constexpr const char* kSpriteButtonEffectName = "ButtonEffect";
constexpr uint32_t kSpriteVertexFormat = FVF_XYZ | FVF_TEX1;
static_assert(sizeof(SSpriteVertex) == 20, "the quad's vertices are five floats");

// The path the effect handler opens: backslashes as slashes.
std::string SpriteEffectPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The picture's size in pixels over its padded power-of-two size.
float SpritePaddedFraction(int64_t pixels, uint32_t size) {
    return static_cast<float>(pixels) / static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(size)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Making and reading

CSpriteType::CSpriteType() { m_quad.SetStrip(true); }

CSpriteType::CSpriteType(CGraphics& graphics) : CSpriteType() {
    m_graphics = &graphics;
    MakeDeviceParts(graphics);
}

CSpriteType::~CSpriteType() {
    // What the type still holds of the picture goes back to the store.
    if (m_textureHandler && m_textureHandle >= 0) {
        const int32_t held = m_noRefCount ? 1 : m_references;
        for (int32_t i = 0; i < held; ++i) m_textureHandler->ReleaseTexture(m_textureHandle);
    }
    m_quad.Release();
}

void CSpriteType::MakeDeviceParts(CGraphics& graphics) {
    int32_t width = 0, height = 0;
    graphics.GetScreenSize(width, height);
    // The screen's projection, moved half a pixel right and up: the quad's
    // corners lie half a pixel left of and below whole pixels (where the
    // pixel centres were for the device the layout was made for); moved
    // back, they meet the pixel edges and the picture lands texel for pixel.
    m_projection = MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
    if (width > 0) m_projection.m[3][0] += 1.0f / static_cast<float>(width);
    if (height > 0) m_projection.m[3][1] += 1.0f / static_cast<float>(height);
    m_scale = -1.0f;
    // A buffer the device will not make leaves the quad empty: nothing is drawn.
    m_quad.CreateVertices(graphics.GetDevice(), 4, sizeof(SSpriteVertex), kSpriteVertexFormat, true, false);
}

void CSpriteType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_NOOFFRAMES: reader.ReadUInt(m_frameCount); break;
        case KW_DEFAULTANIMATIONTIME: reader.ReadFloat(m_animationTime); break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        case KW_TRANSPARENCECHECK:
            if (reader.ReadBool(m_transparencyCheck)) m_transparencyCheckGiven = true;
            break;
        case KW_CLICKSOUND: reader.ReadString(m_clickSound); break;
        case KW_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

// ---------------------------------------------------------------------------
// Resources

void CSpriteType::LoadResources(CGraphics& graphics) {
    if (m_graphics != &graphics || m_quad.IsEmpty()) {
        m_graphics = &graphics;
        MakeDeviceParts(graphics);
    }
    m_textureHandler = &graphics.GetTextureHandler();
    if (m_effectFile.empty()) m_effectFile = kDefaultSpriteEffectFile;
    const std::string path = SpriteEffectPath(m_effectFile);
    // The button effect is shared by name; an effect of the type's own file
    // is filed under its path, so that it is never taken for the button's.
    const std::string name = path == SpriteEffectPath(kDefaultSpriteEffectFile) ? kSpriteButtonEffectName : path;
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_effect = effects.GetEffect(effects.FindEffect(path, name, graphics.GetDevice()));
    m_technique = "up";
    if (m_noRefCount && m_textureHandle < 0) {
        m_textureHandle = m_textureHandler->LoadTexture(m_textureFile, true);
        m_texture = m_textureHandler->GetTexture(m_textureHandle);
        m_textureHandler->GetTextureSize(m_textureHandle, m_textureWidth, m_textureHeight);
        m_scale = -1.0f;
    }
}

void CSpriteType::ReleaseResources(CGraphics&) {
    if (!m_noRefCount) return;
    if (m_textureHandle >= 0 && m_textureHandler) m_textureHandler->ReleaseTexture(m_textureHandle);
    m_textureHandle = -1;
}

void CSpriteType::AddRef() {
    if (m_noRefCount) return;
    if (!m_textureHandler && m_graphics) m_textureHandler = &m_graphics->GetTextureHandler();
    ++m_references;
    // A type that was never given a graphics only counts.
    if (!m_textureHandler) return;
    const int32_t handle = m_textureHandler->LoadTexture(m_textureFile, true);
    if (m_references == 1) {
        m_textureHandle = handle;
        m_texture = m_textureHandler->GetTexture(handle);
        const uint32_t oldWidth = m_textureWidth, oldHeight = m_textureHeight;
        m_textureHandler->GetTextureSize(handle, m_textureWidth, m_textureHeight);
        // A quad built without the picture has nothing in it: build it again.
        if (oldWidth != m_textureWidth || oldHeight != m_textureHeight) m_scale = -1.0f;
    }
}

void CSpriteType::Release() {
    if (m_noRefCount || m_references <= 0) return;
    if (m_textureHandler && m_textureHandle >= 0) m_textureHandler->ReleaseTexture(m_textureHandle);
    if (--m_references == 0) {
        m_textureHandle = -1;
        m_texture = nullptr;
        m_textureWidth = m_textureHeight = 0;
    }
}

void CSpriteType::OnLostDevice() { m_quad.Release(); }

void CSpriteType::OnResetDevice() {
    m_scale = -1.0f;
    if (m_graphics)
        m_quad.CreateVertices(m_graphics->GetDevice(), 4, sizeof(SSpriteVertex), kSpriteVertexFormat, true, false);
}

std::unique_ptr<C2dObject> CSpriteType::CreateObject(uint32_t packedScreenSize) {
    return std::make_unique<CSprite>(packedScreenSize, this);
}

// ---------------------------------------------------------------------------
// State

void CSpriteType::GetFrameSize(uint16_t& width, uint16_t& height) const {
    width = static_cast<uint16_t>(m_textureWidth / GetFrameDivisor());
    height = static_cast<uint16_t>(m_textureHeight);
}

void CSpriteType::GetDrawnSize(float scale, uint16_t& width, uint16_t& height) const {
    uint32_t textureWidth = 0, textureHeight = 0;
    GetTextureSize(textureWidth, textureHeight);
    // A type of no frames shows its picture whole, as one frame.
    const int32_t frames = GetFrameCount() > 0 ? GetFrameCount() : 1;
    width = static_cast<uint16_t>(static_cast<int32_t>(static_cast<float>(textureWidth) * scale / frames));
    height = static_cast<uint16_t>(static_cast<int32_t>(static_cast<float>(textureHeight) * scale));
}

void CSpriteType::SetTransparencyCheck(bool check) {
    // What the file says stays in force.
    if (!m_transparencyCheckGiven) m_transparencyCheck = check;
}

void CSpriteType::SetRotation(float quarterTurns) {
    if (quarterTurns == m_rotation) return;
    m_rotation = quarterTurns;
    BuildQuad();
}

int32_t CSpriteType::GetFrameOfCounter(int32_t counter) const {
    // On unsigned values: a counter of 0 wraps to the last frames.
    const uint32_t frame = (static_cast<uint32_t>(static_cast<uint16_t>(counter)) - 1u) % GetFrameDivisor();
    return static_cast<int32_t>(frame) + 1;
}

// ---------------------------------------------------------------------------
// The quad

void CSpriteType::WriteQuad(const SSpriteVertex (&strip)[4]) {
    std::copy(std::begin(strip), std::end(strip), m_vertices);
    ++m_buildCount;
    if (uint8_t* bytes = m_quad.Lock()) {
        std::memcpy(bytes, m_vertices, sizeof m_vertices);
        m_quad.Unlock();
    }
}

void CSpriteType::NoteBuiltCrops() {
    m_builtCrops[0] = m_cropRight;
    m_builtCrops[1] = m_cropBottom;
    m_builtCrops[2] = m_cropLeft;
    m_builtCrops[3] = m_cropTop;
    m_cropsLeaveNothing = false;
}

bool CSpriteType::CropsChangedSinceBuild() const {
    return m_builtCrops[0] != m_cropRight || m_builtCrops[1] != m_cropBottom || m_builtCrops[2] != m_cropLeft ||
           m_builtCrops[3] != m_cropTop;
}

void CSpriteType::BuildQuad() {
    NoteBuiltCrops();
    const uint32_t frames = GetFrameDivisor();
    const int64_t frameWidth = static_cast<int64_t>(m_textureWidth / frames);
    const int64_t textureHeight = static_cast<int64_t>(m_textureHeight);
    // The step from one frame to the next in u; crops never change it, or a
    // cut sprite would show a neighbour's frame.
    m_frameWidthUv = SpritePaddedFraction(m_textureWidth, m_textureWidth) / static_cast<float>(frames);
    // Each margin moves its side of the box and that side's coordinate
    // alike: the pixels left show where they would without the crop.
    const float uLeft = SpritePaddedFraction(m_cropLeft, m_textureWidth);
    const float uRight = m_frameWidthUv - SpritePaddedFraction(m_cropRight, m_textureWidth);
    const float vTop = SpritePaddedFraction(m_cropTop, m_textureHeight);
    const float vBottom = SpritePaddedFraction(textureHeight - m_cropBottom, m_textureHeight);
    const float left = m_scale * static_cast<float>(m_cropLeft);
    const float right = m_scale * static_cast<float>(frameWidth - m_cropRight);
    const float bottom = m_scale * static_cast<float>(m_cropBottom);
    const float top = m_scale * static_cast<float>(textureHeight - m_cropTop);
    // Nothing to show: the quad keeps what it had. Without a picture it is
    // drawn so (there is nothing in it); a picture cut away wholly is not
    // drawn at all, or it would show the last sprite's quad.
    if (!(right > left) || !(top > bottom)) {
        m_cropsLeaveNothing = m_textureWidth > 0 && m_textureHeight > 0;
        return;
    }

    // With y growing upwards: A bottom left, B top left, C top right, D bottom right.
    const float corners[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    const float coordinates[4][2] = {{uLeft, vBottom}, {uLeft, vTop}, {uRight, vTop}, {uRight, vBottom}};
    const int32_t turns =
        (m_rotation == 1.0f || m_rotation == 2.0f || m_rotation == 3.0f) ? static_cast<int32_t>(m_rotation) : 0;
    SSpriteVertex vertex[4];
    for (int32_t i = 0; i < 4; ++i) {
        const float(&uv)[2] = coordinates[(i + turns) % 4];
        // Pixel centres lie half a pixel inside the corners.
        vertex[i] = {corners[i][0] - 0.5f, corners[i][1] - 0.5f, 1.0f, uv[0], uv[1]};
    }
    // Corners A, B, C, D as a strip: A, B, D, C.
    WriteQuad({vertex[0], vertex[1], vertex[3], vertex[2]});
}

// ---------------------------------------------------------------------------
// Drawing

void CSpriteType::Draw(CGraphics&, CGraphicsDevice& device, const SMatrix& matrix, float, int32_t counter, int32_t,
                       int16_t frame) {
    // The quad is shared: a sprite cut otherwise than the last one drawn
    // has it built again for its own crops.
    if (matrix.m[3][3] != m_scale || CropsChangedSinceBuild()) {
        m_scale = matrix.m[3][3];
        BuildQuad();
    }
    m_currentFrame = GetFrameOfCounter(counter) - 1;
    if (frame == 0)
        m_currentFrame = 0;
    else if (frame > 0)
        m_currentFrame = frame - 1;
    if (CShaderEffect* effect = m_effect) {
        SMatrix world = matrix;
        world.m[3][3] = 1.0f;
        effect->SetMatrix(device, "WorldViewProjectionMatrix", world * m_projection);
        effect->SetTexture(device, "tex0", m_texture);
        const SVector4 colour = m_colour.IsWhite()
                                    ? SVector4{1.0f, 1.0f, 1.0f, m_alpha}
                                    : SVector4{m_colour.GetRed(), m_colour.GetGreen(), m_colour.GetBlue(),
                                               m_colour.GetAlpha()};
        effect->SetVector(device, "Color", colour);
        effect->SetFloat(device, "vXOffset", m_frameWidthUv * static_cast<float>(m_currentFrame));
        effect->CommitChanges(device);
    }
    if (!m_cropsLeaveNothing) m_quad.Draw(device);
}

// ---------------------------------------------------------------------------
// Hit tests

bool CSpriteType::ContainsPoint(int16_t x, int16_t y, int16_t originX, int16_t originY, float scale) const {
    const float right = static_cast<float>(originX) +
                        static_cast<float>(m_textureWidth) * scale / static_cast<float>(GetFrameDivisor());
    const float bottom = static_cast<float>(originY) + static_cast<float>(m_textureHeight) * scale;
    return originX <= x && static_cast<float>(x) <= right && originY <= y && static_cast<float>(y) <= bottom;
}

bool CSpriteType::IsTransparentAt(int16_t dx, int16_t dy, int32_t frame) const {
    if (m_alwaysTransparent) return true;
    if (!m_transparencyCheck) return false;
    const int64_t frames = GetFrameDivisor();
    const int64_t shown = std::clamp<int64_t>(frame, 1, frames);
    const int64_t frameWidth = static_cast<int64_t>(m_textureWidth) / frames;
    // The box's far edges, a scaled box and a point left of or above it reach
    // past the frame: such a point is solid, and the picture is not read.
    if (dx < 0 || dy < 0 || dx >= frameWidth || dy >= static_cast<int64_t>(m_textureHeight)) return false;
    if (!m_texture || m_texture->GetLevelCount() < 1) return false;
    const int64_t column = dx + (shown - 1) * frameWidth;
    const int64_t row = dy;
    if (column >= m_texture->GetWidth() || row >= m_texture->GetHeight()) return false;

    auto* texture = const_cast<CDeviceTexture*>(m_texture);
    int64_t rowPitch = 0, slicePitch = 0;
    const uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
    if (!bytes) return false;
    const int64_t levelBytes = texture->GetLevelBytes(0);
    int32_t alpha = 255;
    if (texture->GetFormat() == FORMAT_DXT3) {
        // Explicit alpha: four bits a pixel in the block's first eight bytes.
        const int64_t block = (row / 4) * rowPitch + (column / 4) * 16;
        const int64_t k = (column % 4) + 4 * (row % 4);
        if (block + k / 2 < levelBytes) {
            const uint8_t pair = bytes[block + k / 2];
            alpha = (k % 2 == 0) ? (pair & 0x0F) : (pair >> 4);
        }
    } else {
        // Four bytes a pixel, alpha the fourth.
        const int64_t at = row * rowPitch + column * 4 + 3;
        if (at < levelBytes) alpha = bytes[at];
    }
    texture->Unlock(0);
    return alpha == 0;
}

// ---------------------------------------------------------------------------
// The tile sprite type

void CTileSpriteType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_SIZE)
        reader.ReadIntPoint(m_width, m_height);
    else
        CSpriteType::ReadToken(reader, keyId);
}

void CTileSpriteType::BuildQuad() {
    NoteBuiltCrops();
    // Whole repeats of the picture; none across a box narrower than it.
    const int32_t across = m_textureWidth ? m_width / static_cast<int32_t>(m_textureWidth) : 0;
    const int32_t down = m_textureHeight ? m_height / static_cast<int32_t>(m_textureHeight) : 0;
    const float left = -0.5f, right = static_cast<float>(m_width) - 0.5f;
    const float top = static_cast<float>(m_cropBottom) - 0.5f, bottom = static_cast<float>(m_height) - 0.5f;
    const float r = static_cast<float>(across), q = static_cast<float>(down);
    WriteQuad({{left, top, 1.0f, 0.0f, q}, {left, bottom, 1.0f, 0.0f, 0.0f}, {right, top, 1.0f, r, q},
               {right, bottom, 1.0f, r, 0.0f}});
}

void CTileSpriteType::GetDrawnSize(float scale, uint16_t& width, uint16_t& height) const {
    width = static_cast<uint16_t>(static_cast<int32_t>(static_cast<float>(std::max(m_width, 0)) * scale));
    height = static_cast<uint16_t>(static_cast<int32_t>(static_cast<float>(std::max(m_height, 0)) * scale));
}

bool CTileSpriteType::ContainsPoint(int16_t x, int16_t y, int16_t originX, int16_t originY, float scale) const {
    const float right = static_cast<float>(originX) + static_cast<float>(m_width) * scale;
    const float bottom = static_cast<float>(originY) + static_cast<float>(m_height) * scale;
    return originX <= x && static_cast<float>(x) <= right && originY <= y && static_cast<float>(y) <= bottom;
}
