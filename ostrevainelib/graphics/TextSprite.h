#pragma once
// The text sprite: a text drawn with a bitmap font into a texture of its own,
// over an optional background picture, shown on a screen-space quad through
// the button effect ("ButtonEffect" of gfx/FX/buttonstate.fx unless its type
// names one), whose technique follows the sprite's frame: 2 "down", 3 "over",
// 4 "disable", any other "up".
//
// A hidden sprite keeps no textures: text set while it is hidden is drawn
// when it is shown, hiding it lets its textures go, and a lost device takes
// its text texture, which the reset draws again.
//
//   spriteTypes = { textSpriteType = { name = "menu_label" textureFile = "gfx/interface/label_back.tga"
//                                      noOfFrames = 1 } }
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/BitmapFont.h"
#include "graphics/GeometryBuffer.h"
#include "graphics/Graphics.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"

class CDeviceTexture;

// The text sprite's type: the background picture, the frame count and
// animation time, an effect of its own (the "ButtonEffect" of "effectFile")
// and the click sound. With "norefcount" the type holds the background
// picture from its load to its release; otherwise each sprite loads and lets
// go of it itself.
class CTextSpriteType : public CSpriteType {
public:
    CTextSpriteType() = default;
    // A type made where none is named: no effect, frames, width and height.
    CTextSpriteType(int32_t effectHandle, int32_t frames, int32_t width, int32_t height);
    ~CTextSpriteType() override;

    // "noOfFrames", "textureFile", "defaultAnimationTime", "effectFile",
    // "clicksound"; the rest as every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The effect (backslashes in its path taken as slashes) and, with
    // "norefcount", the background picture.
    void LoadResources(CGraphics& graphics) override;
    // Lets go of a background picture held for "norefcount".
    void ReleaseResources(CGraphics& graphics) override;
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override;

    CGraphics* GetGraphics() const override { return m_graphics; }
    // No frames counts as one.
    int32_t GetFrameCount() const override { return m_frames > 0 ? static_cast<int32_t>(m_frames) : 1; }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override;
    const std::string& GetTextureFileName() const override { return m_textureFile; }
    int32_t GetEffectHandle() const override { return m_effectHandle; }
    const std::string& GetClickSound() const { return m_clickSound; }
    float GetAnimationTime() const { return m_animationTime; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    // The background picture's handle while the type holds it; -1 otherwise.
    int32_t GetBackgroundHandle() const { return m_backgroundHandle; }

private:
    std::string m_textureFile;
    std::string m_effectFile;
    std::string m_clickSound;
    uint32_t m_frames = 1;
    float m_animationTime = 1.0f;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_effectHandle = -1;
    int32_t m_backgroundHandle = -1;
    CGraphics* m_graphics = nullptr;
};

class CTextSprite : public C2dVisibleObject, public CLostDeviceInterface {
public:
    CTextSprite(uint32_t packedSize, CTextSpriteType* type);
    ~CTextSprite() override;

    CSpriteType* GetSpriteType() const override { return m_type; }
    const std::string& GetTypeName() const override;
    void UpdateTechnique() override;
    // Draws the text first when it has no texture; then the quad.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void Show() override;
    void Hide() override;
    // Strictly inside the content's rectangle (one frame wide) from the centre.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    void GetSize(uint16_t& width, uint16_t& height) const override;
    void SetFrame(int16_t frame) { m_frame = frame; }
    int32_t GetFrame() const override { return m_frame; }
    void SetInsets1(uint16_t right, uint16_t top);
    void SetInsets2(uint16_t left, uint16_t bottom);
    void SetFrameColumn(int32_t column) { m_frameColumn = column; }
    void SetIndexValue(int32_t value);
    int32_t GetIndexValue() const { return m_indexValue; }

    void SetText(CGraphics* graphics, const std::string& text, CFont* font, int32_t alignment);
    void BuildText(CGraphics* graphics, const std::string& text, const std::string& fontName,
                   const std::string& backgroundName, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                   int32_t alignment, bool wrap);
    void SetUp(const std::string& text, const std::string& fontName, const std::string& backgroundName, int32_t width,
               int32_t height, int32_t offsetX, int32_t offsetY, int32_t alignment, bool wrap);

    void OnLostDevice() override;
    void OnResetDevice() override;

    const CDeviceTexture* GetTextTexture() const { return m_textTexture.get(); }
    int32_t GetBackgroundHandle() const { return m_background; }
    const std::string& GetBackgroundName() const { return m_backgroundName; }
    STextExtent GetContentSize() const { return m_content; }
    STextExtent GetTextureSize() const { return m_textureSize; }
    const CGeometryBuffer& GetQuad() const { return m_quad; }
    const SMatrix& GetProjection() const { return m_projection; }
    bool IsRebuildPending() const { return m_rebuildPending; }

private:
    void UpdateQuad();
    void DrawQuad(CGraphicsDevice& device, const SMatrix& world);
    void ReleaseBackground();

    CTextSpriteType* m_type;
    int16_t m_frame = 1;
    uint16_t m_insetRight = 0;
    uint16_t m_insetTop = 0;
    uint16_t m_insetLeft = 0;
    uint16_t m_insetBottom = 0;
    bool m_rebuildPending = false;
    bool m_textureLost = false;
    std::string m_backgroundName;
    int32_t m_background = -1;
    STextExtent m_backgroundSize;
    STextExtent m_size;
    STextExtent m_offset;
    int32_t m_indexValue = -1;
    std::string m_fontName;
    CGraphics* m_graphics = nullptr;
    std::unique_ptr<CDeviceTexture> m_textTexture;
    STextExtent m_content;
    STextExtent m_textureSize;
    int32_t m_frames = 1;
    int32_t m_alignment = 0;
    bool m_wrap = false;
    CGeometryBuffer m_quad;
    SMatrix m_projection;
    int32_t m_frameColumn = 0;
    float m_frameWidth = 0.0f;
};

// What a text object is set up with: three texts and six numbers.
struct STextObjectSetUp {
    std::string text;
    std::string fontName;
    std::string backgroundName;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t alignment = 0;
    bool wrap = false;
};
