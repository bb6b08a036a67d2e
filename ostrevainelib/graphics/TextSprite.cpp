#include "graphics/TextSprite.h"

#include <algorithm>
#include <cstring>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/TextureHandler.h"

namespace {

constexpr const char* kButtonEffectFile = "gfx/FX/buttonstate.fx";
constexpr const char* kButtonEffectName = "ButtonEffect";
constexpr uint32_t kTextSpriteFormat = FVF_XYZ | FVF_TEX1;

const char* TextSpriteTechnique(int32_t frame) {
    switch (frame) {
        case 2: return "down";
        case 3: return "over";
        case 4: return "disable";
        default: return "up";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The type

CTextSpriteType::CTextSpriteType(int32_t effectHandle, int32_t frames, int32_t width, int32_t height)
    : m_frames(static_cast<uint32_t>(std::max(frames, 0))), m_width(width), m_height(height),
      m_effectHandle(effectHandle > 0 ? effectHandle : -1) {
    m_graphics = ::GetGraphics();
}

CTextSpriteType::~CTextSpriteType() {
    if (m_backgroundHandle >= 0 && m_graphics) m_graphics->GetTextureHandler().ReleaseTexture(m_backgroundHandle);
}

void CTextSpriteType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NOOFFRAMES: reader.ReadUInt(m_frames); break;
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_DEFAULTANIMATIONTIME: reader.ReadFloat(m_animationTime); break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        case KW_CLICKSOUND: reader.ReadString(m_clickSound); break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

void CTextSpriteType::LoadResources(CGraphics& graphics) {
    m_graphics = &graphics;
    if (!m_effectFile.empty() && m_effectHandle < 0) {
        std::string path = m_effectFile;
        std::replace(path.begin(), path.end(), '\\', '/');
        const int32_t handle = graphics.GetEffectHandler().FindEffect(path, kButtonEffectName, graphics.GetDevice());
        if (graphics.GetEffectHandler().GetEffect(handle)) m_effectHandle = handle;
    }
    if (IsNoRefCount() && !m_textureFile.empty() && m_backgroundHandle < 0)
        m_backgroundHandle = graphics.GetTextureHandler().LoadTexture(m_textureFile, true);
}

void CTextSpriteType::ReleaseResources(CGraphics& graphics) {
    if (IsNoRefCount() && m_backgroundHandle >= 0) graphics.GetTextureHandler().ReleaseTexture(m_backgroundHandle);
    m_backgroundHandle = -1;
}

std::unique_ptr<C2dObject> CTextSpriteType::CreateObject(uint32_t packedScreenSize) {
    if (!m_graphics) m_graphics = ::GetGraphics();
    return std::make_unique<CTextSprite>(packedScreenSize, this);
}

void CTextSpriteType::GetFrameSize(uint16_t& width, uint16_t& height) const {
    width = static_cast<uint16_t>(m_width / GetFrameCount());
    height = static_cast<uint16_t>(m_height);
}

// ---------------------------------------------------------------------------
// The sprite

CTextSprite::CTextSprite(uint32_t packedSize, CTextSpriteType* type) : C2dVisibleObject(packedSize), m_type(type) {
    SetObjectType(type);
    m_graphics = type && type->GetGraphics() ? type->GetGraphics() : ::GetGraphics();
    if (type) m_backgroundName = type->GetTextureFileName();
    if (m_graphics) {
        m_graphics->AddLostDeviceListener(this);
        CEffectHandler& effects = m_graphics->GetEffectHandler();
        CShaderEffect* effect = type ? effects.GetEffect(type->GetEffectHandle()) : nullptr;
        if (!effect) effect = effects.GetEffect(effects.FindEffect(kButtonEffectFile, kButtonEffectName, m_graphics->GetDevice()));
        SetEffect(effect);
    }
    SetTechniqueName("up");
    // The 2D pass's own projection, with its half-pixel shift, so that the
    // text lands texel for pixel as the screen's other quads do.
    const float width = static_cast<float>(GetWidth()), height = static_cast<float>(GetHeight());
    m_projection = MatrixOrthoRH(width, height, 0.0f, 1.0f);
    if (width > 0.0f) m_projection.m[3][0] += 1.0f / width;
    if (height > 0.0f) m_projection.m[3][1] -= 1.0f / height;
    m_quad.SetStrip(true);
}

CTextSprite::~CTextSprite() {
    if (m_graphics) m_graphics->RemoveLostDeviceListener(this);
    m_textTexture.reset();
    m_quad.Release();
    ReleaseBackground();
}

const std::string& CTextSprite::GetTypeName() const {
    if (m_type) return m_type->GetName();
    return C2dVisibleObject::GetTypeName();
}

void CTextSprite::UpdateTechnique() { SetTechniqueName(TextSpriteTechnique(m_frame)); }

void CTextSprite::ReleaseBackground() {
    if (m_background >= 0 && m_graphics) m_graphics->GetTextureHandler().ReleaseTexture(m_background);
    m_background = -1;
}

void CTextSprite::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    if (!m_textTexture) SetText(&graphics, m_text, dynamic_cast<CFont*>(graphics.GetFont(m_fontName)), 0);
    PrepareRender();
    DrawQuad(device, world);
}

void CTextSprite::Show() {
    const bool wasHidden = !IsVisible();
    C2dVisibleObject::Show();
    if (m_rebuildPending && wasHidden) {
        m_rebuildPending = false;
        std::string background;
        background.swap(m_backgroundName);
        BuildText(m_graphics, m_text, m_fontName, background, m_size.x, m_size.y, m_offset.x, m_offset.y,
                  m_alignment, m_wrap);
    }
}

void CTextSprite::Hide() {
    C2dVisibleObject::Hide();
    ReleaseBackground();
    if (m_textTexture) {
        m_rebuildPending = true;
        m_textTexture.reset();
    }
}

float CTextSprite::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    float cx = 0.0f, cy = 0.0f;
    GetCentre(cx, cy);
    const int32_t centreX = static_cast<int16_t>(static_cast<int32_t>(cx));
    const int32_t centreY = static_cast<int16_t>(static_cast<int32_t>(cy));
    const int32_t frames = m_frames > 0 ? m_frames : 1;
    // The edges are outside; the mask pick of other sprites counts them in.
    const bool inside = centreX < x && x < centreX + m_content.x / frames && centreY < y && y < centreY + m_content.y;
    return inside ? 1.0f : 0.0f;
}

void CTextSprite::GetSize(uint16_t& width, uint16_t& height) const {
    const int32_t frames = m_frames > 0 ? m_frames : 1;
    width = static_cast<uint16_t>(m_content.x / frames);
    height = static_cast<uint16_t>(m_content.y);
}

void CTextSprite::SetInsets1(uint16_t right, uint16_t top) {
    m_insetRight = right;
    m_insetTop = top;
    UpdateQuad();
}

void CTextSprite::SetInsets2(uint16_t left, uint16_t bottom) {
    m_insetLeft = left;
    m_insetBottom = bottom;
    UpdateQuad();
}

void CTextSprite::SetIndexValue(int32_t value) {
    m_indexValue = value;
    UpdateQuad();
}

void CTextSprite::SetText(CGraphics* graphics, const std::string& text, CFont* font, int32_t alignment) {
    m_graphics = graphics;
    m_text = text;
    m_fontName = font ? font->GetRegistryName() : std::string();
    BuildText(graphics, text, m_fontName, m_backgroundName, m_size.x, m_size.y, m_offset.x, m_offset.y, alignment, true);
}

void CTextSprite::SetUp(const std::string& text, const std::string& fontName, const std::string& backgroundName,
                        int32_t width, int32_t height, int32_t offsetX, int32_t offsetY, int32_t alignment, bool wrap) {
    m_text = text;
    m_fontName = fontName;
    m_size = {width, height};
    m_offset = {offsetX, offsetY};
    BuildText(m_graphics, text, fontName, backgroundName, width, height, offsetX, offsetY, alignment, wrap);
}

void CTextSprite::BuildText(CGraphics* graphics, const std::string& text, const std::string& fontName,
                            const std::string& backgroundName, int32_t width, int32_t height, int32_t offsetX,
                            int32_t offsetY, int32_t alignment, bool wrap) {
    m_graphics = graphics;
    m_text = text;
    m_fontName = fontName;
    m_alignment = alignment;
    m_wrap = wrap;
    const std::string& typeTexture = m_type ? m_type->GetTextureFileName() : std::string();
    if (!IsVisible()) {
        // Nothing is loaded or drawn while hidden: Show draws it.
        m_size = {width, height};
        m_offset = {offsetX, offsetY};
        m_frames = m_type ? m_type->GetFrameCount() : 1;
        ReleaseBackground();
        m_backgroundName = backgroundName.empty() ? typeTexture : backgroundName;
        m_rebuildPending = true;
        return;
    }
    if (!graphics) return;
    CTextureHandler& textures = graphics->GetTextureHandler();
    const std::string chosen = backgroundName.empty() ? typeTexture : backgroundName;
    bool backgroundChanged = false;
    if (chosen != m_backgroundName || m_background < 0) {
        ReleaseBackground();
        m_backgroundName = chosen;
        if (!chosen.empty()) {
            m_background = textures.LoadTexture(chosen, true);
            uint32_t w = 0, h = 0;
            textures.GetTextureSize(m_background, w, h);
            m_backgroundSize = {static_cast<int32_t>(w), static_cast<int32_t>(h)};
            backgroundChanged = true;
        }
    }
    if (m_backgroundName.empty()) m_backgroundSize = {width, height};
    m_size = {width, height};
    m_offset = {offsetX, offsetY};
    m_frames = m_type ? m_type->GetFrameCount() : 1;

    CFont* font = dynamic_cast<CFont*>(graphics->GetFont(fontName));
    const int32_t frames = m_frames > 0 ? m_frames : 1;
    STextExtent content = m_backgroundSize;
    STextExtent textureSize{64, 64};
    if (frames <= 1) {
        if (wrap && !(width != 0 && height != 0) && !m_backgroundName.empty()) {
            if (height == 0) height = m_backgroundSize.y - offsetY;
            if (width == 0) width = m_backgroundSize.x - offsetX;
        }
        if (font)
            m_textTexture = font->RenderTextToTexture(std::move(m_textTexture), textureSize, content, text,
                                                      m_background, width, height, {offsetX, offsetY}, alignment, wrap,
                                                      1, !wrap);
        m_content = content;
        m_textureSize = textureSize;
        if (backgroundChanged) C2dVisibleObject::SetPosition(static_cast<int32_t>(m_positionX), static_cast<int32_t>(m_positionY));
    } else {
        const int32_t frameWidth = m_backgroundSize.x / 4;
        if (font)
            m_textTexture = font->RenderTextToTexture(std::move(m_textTexture), textureSize, content, text,
                                                      m_background, frameWidth, m_backgroundSize.y, {offsetX, offsetY},
                                                      alignment, true, frames, false);
        m_content = {frameWidth * frames, m_backgroundSize.y};
        m_textureSize = {NextPowerOfTwo(std::max(m_content.x, 1)), NextPowerOfTwo(std::max(m_content.y, 1))};
    }
    UpdateQuad();
}

void CTextSprite::UpdateQuad() {
    const int32_t frames = m_frames > 0 ? m_frames : 1;
    const int32_t width = m_content.x, height = m_content.y;
    const float tw = static_cast<float>(m_textureSize.x), th = static_cast<float>(m_textureSize.y);
    if (tw <= 0.0f || th <= 0.0f) return;
    m_frameWidth = ((static_cast<float>(width - m_insetRight) / tw - static_cast<float>(m_insetLeft) / tw)) /
                   static_cast<float>(frames);
    // Insets that leave nothing keep the quad as it was.
    if (height - m_insetBottom <= 0 || width / frames - m_insetRight <= 0 || width / frames - m_insetLeft <= 0) return;
    const float left = static_cast<float>(m_insetLeft);
    const float right = static_cast<float>(width / frames - m_insetRight - 1);
    const float top = static_cast<float>(m_insetTop);
    const float bottom = static_cast<float>(height - m_insetBottom - 1);
    const float u0 = static_cast<float>(m_insetLeft) / tw, u1 = u0 + m_frameWidth;
    const float vB = static_cast<float>(m_insetBottom) / th, vT = static_cast<float>(height - m_insetTop) / th;
    const SPlainTextVertex first{left, top, 1.0f, u0, vT}, second{left, bottom, 1.0f, u0, vB};
    const SPlainTextVertex third{right, bottom, 1.0f, u1, vB}, fourth{right, top, 1.0f, u1, vT};
    if (m_quad.IsEmpty() && m_graphics)
        m_quad.CreateVertices(m_graphics->GetDevice(), 4, sizeof(SPlainTextVertex), kTextSpriteFormat, false, false);
    if (uint8_t* bytes = m_quad.Lock()) {
        // A strip: first, second, fourth, third.
        const SPlainTextVertex strip[4] = {first, second, fourth, third};
        std::memcpy(bytes, strip, sizeof strip);
        m_quad.Unlock();
    }
}

void CTextSprite::DrawQuad(CGraphicsDevice& device, const SMatrix& world) {
    if (!m_textTexture) {
        m_content = m_size;
        UpdateQuad();
        return;
    }
    if (CShaderEffect* effect = GetEffect()) {
        effect->SetMatrix(device, "WorldViewProjectionMatrix", world * m_projection);
        effect->SetTexture(device, "tex0", m_textTexture.get());
        effect->SetFloat(device, "vXOffset", static_cast<float>(m_frameColumn) * m_frameWidth);
        effect->SetVector(device, "Color", {1.0f, 1.0f, 1.0f, 1.0f});
        effect->CommitChanges(device);
    }
    m_quad.Draw(device);
}

void CTextSprite::OnLostDevice() {
    if (m_textTexture) {
        m_textTexture.reset();
        m_textureLost = true;
    }
    m_quad.Release();
}

void CTextSprite::OnResetDevice() {
    if (m_textureLost) {
        m_textureLost = false;
        BuildText(m_graphics, m_text, m_fontName, m_backgroundName, m_size.x, m_size.y, m_offset.x, m_offset.y,
                  m_alignment, m_wrap);
    }
    UpdateQuad();
}

// ---------------------------------------------------------------------------
// Text objects made by name

C2dObject* CGraphics::CreateTextObject(const std::string& typeName, const STextObjectSetUp& setUp, C2dObject* parent) {
    if (!Find2dObjectType(typeName)) RegisterSpriteType(typeName, std::make_unique<CTextSpriteType>(0, 1, 120, 200));
    C2dObject* object = Create2dObject(typeName, parent, false, "");
    if (auto* sprite = dynamic_cast<CTextSprite*>(object))
        sprite->SetUp(setUp.text, setUp.fontName, setUp.backgroundName, setUp.width, setUp.height, setUp.offsetX,
                      setUp.offsetY, setUp.alignment, setUp.wrap);
    return object;
}

void CGraphics::RegisterSpriteType(const std::string& name, std::unique_ptr<C2dObjectType> type) {
    if (!type) return;
    type->SetName(name);
    m_spriteTypes.emplace_back(name, std::move(type));
}
