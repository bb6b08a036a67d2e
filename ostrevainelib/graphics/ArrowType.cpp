/*
 * Reads the arrow's values from its data block and turns the file names among them into texture
 * and effect handles. ReadToken fills the fields and passes other keys to C3dObjectType;
 * LoadResources then needs those names to be in place. A texture handle of -1 means no reference
 * is held, so a release can be repeated and a load can begin with one.
 */
#include "graphics/ArrowType.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/TextureHandler.h"

namespace {

constexpr const char* kArrowEffectName = "ArrowEffect";

}  // namespace

void CArrowType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_HEIGHT: reader.ReadFloat(m_height); break;
        case KW_SIZE: reader.ReadFloat(m_size); break;
        case KW_ENDAT: reader.ReadFloat(m_endAt); break;
        case KW_HEADING: reader.ReadFloat(m_heading); break;
        case KW_TYPE: reader.ReadInt(m_kind); break;
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_BODYTEXTURE: reader.ReadString(m_bodyTexture); break;
        case KW_EFFECT: reader.ReadString(m_effectFile); break;
        case KW_COLOR: reader.ReadObject(m_color); break;
        case KW_COLORTWO: reader.ReadObject(m_colorTwo); break;
        default: C3dObjectType::ReadToken(reader, keyId); break;
    }
}

void CArrowType::LoadResources(CGraphics& graphics) {
    m_graphics = &graphics;
    m_device = &graphics.GetDevice();
    m_textureHandler = &graphics.GetTextureHandler();
    // A second load must not take a second reference on the same textures.
    ReleaseResources(graphics);
    // A type that names no picture has nothing to load (and nothing to report).
    if (!m_textureFile.empty()) m_textureHandle = m_textureHandler->LoadTexture(m_textureFile, true);
    if (!m_bodyTexture.empty()) m_bodyTextureHandle = m_textureHandler->LoadTexture(m_bodyTexture, true);
    // Reset first, so a reload with no effect name does not keep the earlier effect.
    m_arrowEffect = nullptr;
    m_effectHandle = -1;
    if (!m_effectFile.empty()) {
        std::string path = m_effectFile;
        // Works on a copy, so GetEffectFile still returns the text as read; gfx\FX\arrow.fx is
        // looked up as gfx/FX/arrow.fx.
        std::replace(path.begin(), path.end(), '\\', '/');
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_effectHandle = effects.FindEffect(path, kArrowEffectName, graphics.GetDevice());
        m_arrowEffect = effects.GetEffect(m_effectHandle);
    }
}

void CArrowType::ReleaseResources(CGraphics& graphics) {
    // m_textureHandler is set only by LoadResources, so a type that was never loaded uses the
    // handler of the given graphics.
    CTextureHandler& textures = m_textureHandler ? *m_textureHandler : graphics.GetTextureHandler();
    if (m_bodyTextureHandle >= 0) textures.ReleaseTexture(m_bodyTextureHandle);
    m_bodyTextureHandle = -1;
    if (m_textureHandle >= 0) textures.ReleaseTexture(m_textureHandle);
    m_textureHandle = -1;
}

std::unique_ptr<C3dObject> CArrowType::CreateObject() { return std::make_unique<C3dVisibleObject>(this); }
