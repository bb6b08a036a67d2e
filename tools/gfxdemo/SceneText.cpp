// --scene text: the bitmap fonts on the device. One line of the font
// normal_12 in three boxes of 256 x 64 stacked from the top, left-aligned,
// centred and right-aligned, then a line in the colour code R; below them,
// when the window is tall enough, a row of four text sprites over the
// text-sprite background in the button effect's four looks (up, over, down,
// disable from the left); black elsewhere.
#include <memory>
#include <string>

#include "DemoScene.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextSprite.h"
#include "graphics/TextureHandler.h"

namespace {

constexpr const char* kTextSceneLine = "Fonts on the map";
constexpr const char* kTextSceneFont = "normal_12";
constexpr const char* kTextSceneLabelType = "GfxDemoTextLabel";
constexpr const char* kTextSceneLabel = "T";
constexpr int32_t kTextSceneBoxWidth = 256;
constexpr int32_t kTextSceneBoxHeight = 64;
// The sprites' frames in the order drawn: up, over, down, disable.
constexpr int16_t kTextSceneLooks[4] = {1, 3, 2, 4};

bool ReadTextSceneTypes(CGraphics& graphics, const char* path) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
    } catch (...) {
        return false;
    }
    graphics.Read(*reader);
    return reader->GetErrors().empty();
}

class CTextDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        if (!ReadTextSceneTypes(graphics, "interface/fonts.gfx") || !ReadTextSceneTypes(graphics, "gfx/gfxdemo_text.gfx"))
            return false;
        m_font = dynamic_cast<CBitmapFont*>(graphics.GetFont(kTextSceneFont));
        // Without its picture every glyph would draw as a white box.
        if (!m_font || m_font->GetGlyphCount() == 0 ||
            !graphics.GetTextureHandler().GetTexture(m_font->GetTextureHandle()))
            return false;
        const int32_t top = TextSceneSpriteTop();
        if (world.GetOptions().height < top + kTextSceneBoxHeight / 2) return true;
        for (int32_t look = 0; look < 4; ++look) {
            auto* sprite = dynamic_cast<CTextSprite*>(graphics.Create2dObject(kTextSceneLabelType, nullptr, false, ""));
            if (!sprite) return false;
            sprite->Show();
            sprite->SetUp(kTextSceneLabel, kTextSceneFont, "", 0, 0, 4, 4, CFont::ALIGN_LEFT, true);
            sprite->SetFrame(kTextSceneLooks[look]);
            sprite->UpdateTechnique();
            sprite->SetPosition(look * kTextSceneBoxWidth / 4, top);
            if (!sprite->GetTextTexture()) return false;
        }
        return true;
    }

    void DrawUnderLayers(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        CGraphicsDevice& device = graphics.GetDevice();
        graphics.Begin2d();
        // As the screen layer places its objects: one unit into the screen,
        // which brings the texts' depth of 1 to the box's front.
        SMatrix layer;
        layer.SetTranslation({0.0f, 0.0f, -1.0f});
        device.SetTransform(TRANSFORM_WORLD, layer);
        const uint32_t depth = device.GetRenderState(RS_ZENABLE);
        device.SetRenderState(RS_ZENABLE, 0);
        STextExtent screen;
        const int32_t alignments[3] = {CFont::ALIGN_LEFT, CFont::ALIGN_CENTRE, CFont::ALIGN_RIGHT};
        for (int32_t band = 0; band < 3; ++band)
            m_font->DrawText(kTextSceneLine, alignments[band], 0, 0, band * kTextSceneBoxHeight, kTextSceneBoxWidth,
                             kTextSceneBoxHeight, 0, 0, screen);
        m_font->DrawText("\xA7RRed", CFont::ALIGN_LEFT, 0, 0, 3 * kTextSceneBoxHeight, kTextSceneBoxWidth,
                         kTextSceneBoxHeight, 0, 0, screen);
        device.SetRenderState(RS_ZENABLE, depth);
    }

private:
    static int32_t TextSceneSpriteTop() { return 4 * kTextSceneBoxHeight; }

    CBitmapFont* m_font = nullptr;
};

const CDemoSceneRegistration kTextDemoScene("text", [] { return std::unique_ptr<CDemoScene>(new CTextDemoScene); });

}  // namespace
