// --scene 2d: the 2D drawing kinds of the interface over black, each in its
// own part of the screen (pixels from the top left; the layout needs 512 x
// 384):
//   the framed panel (nine-patch) at 200 x 100, box (16, 16) to (216, 116),
//     and at 300 x 40, box (16, 136) to (316, 176), each of its own type, so
//     that neither is built again while the frames go by;
//   the animated strip, 120 x 24 at (340, 16), on a fixed clock of 1.5 s;
//   a progress bar at 30 %, 160 x 16 at (340, 64);
//   a pie of 30 % and 70 %, radii 48 x 48, its box at (340, 100);
//   a closed yellow frame of width 3 through (24, 200) and (216, 280);
//   the label "\xC4 \xF6 \xE9" in the device font of 20 pixels at (240, 220);
//   a caption in a text sprite with its background at (240, 280).
// An element whose type the data lacks is left out (named on stderr).
#include <iostream>
#include <memory>
#include <string>

#include "DemoScene.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/BitmapFont.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Line2d.h"
#include "graphics/PieChart.h"
#include "graphics/ProgressBar.h"
#include "graphics/SpriteObject.h"
#include "graphics/TextSprite.h"

namespace {

constexpr const char* kPanelType = "GFX_panel_frame";
constexpr const char* kWidePanelType = "GfxDemoPanelWide";
constexpr const char* kStripType = "GFX_animated_strip";
constexpr const char* kBarType = "GFX_progressbar";
constexpr const char* kCaptionType = "GFX_caption";
constexpr const char* kCaptionFont = "normal_12";
constexpr const char* kLabelFont = "device_20";
constexpr const char* kLabelText = "\xC4 \xF6 \xE9";
constexpr float kStripTime = 1.5f;

bool Read2dSceneTypes(CGraphics& graphics, const char* path) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
    } catch (...) {
        std::cerr << "gfxdemo: 2d: cannot open " << path << "\n";
        return false;
    }
    graphics.Read(*reader);
    for (const SReaderError& error : reader->GetErrors()) std::cerr << "gfxdemo: " << path << ": " << error.GetText() << "\n";
    return reader->GetErrors().empty();
}

C2dObject* Make2d(CGraphics& graphics, const char* type) {
    if (!graphics.Find2dObjectType(type)) {
        std::cerr << "gfxdemo: 2d: no type " << type << ", left out\n";
        return nullptr;
    }
    return graphics.Create2dObject(type, nullptr, false, "");
}

class C2dDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        if (!Read2dSceneTypes(graphics, "interface/fonts.gfx") || !Read2dSceneTypes(graphics, "interface/core.gfx") ||
            !Read2dSceneTypes(graphics, "gfx/gfxdemo_2d.gfx"))
            return false;
        graphics.LoadAllTypes();
        // The states a reset restores, from the first frame on, so that the
        // frame after a lost device is the frame before it.
        graphics.SetDefaultRenderStates();

        MakePanel(graphics, kPanelType, 200, 100, 16, 16);
        MakePanel(graphics, kWidePanelType, 300, 40, 16, 136);
        if (auto* strip = dynamic_cast<CResizeableSpriteObject*>(Make2d(graphics, kStripType))) {
            strip->SetSize(120, 24);
            strip->SetTime(kStripTime);
            strip->SetPosition(340, 16);
            strip->Show();
        }
        if (auto* bar = dynamic_cast<CProgressBar*>(Make2d(graphics, kBarType))) {
            bar->SetValue(30);
            bar->SetPosition(340, 64);
            bar->Show();
        }

        CPieChartObject* pie = graphics.CreatePieObject(nullptr);
        pie->SetSize(48, 48);
        pie->SetSlices({{30, CColor(0.9f, 0.2f, 0.2f, 1.0f)}, {70, CColor(0.2f, 0.4f, 0.9f, 1.0f)}});
        pie->SetPosition(340, 100);
        pie->Show();

        C2dLine* line = graphics.CreateLineObject(nullptr);
        line->SetColor(CColor(1.0f, 0.85f, 0.1f, 1.0f));
        for (auto [x, y] : {std::pair{24, 200}, {216, 200}, {216, 280}, {24, 280}, {24, 200}}) line->AddPoint(x, y);
        line->Show();

        m_label = dynamic_cast<CFont*>(graphics.GetFont(kLabelFont));
        if (!m_label) std::cerr << "gfxdemo: 2d: no font " << kLabelFont << ", left out\n";

        if (auto* caption = dynamic_cast<CTextSprite*>(Make2d(graphics, kCaptionType))) {
            caption->Show();
            caption->SetUp("Caption", kCaptionFont, "", 0, 0, 4, 4, CFont::ALIGN_LEFT, true);
            caption->SetPosition(240, 280);
        }
        return true;
    }

    void DrawUnderLayers(CDemoWorld& world) override {
        if (!m_label) return;
        CGraphics& graphics = world.GetGraphics();
        CGraphicsDevice& device = graphics.GetDevice();
        graphics.Begin2d();
        // As the screen layer places its objects: one unit into the screen.
        SMatrix layer;
        layer.SetTranslation({0.0f, 0.0f, -1.0f});
        device.SetTransform(TRANSFORM_WORLD, layer);
        STextExtent screen;
        m_label->DrawText(kLabelText, CFont::ALIGN_LEFT, 0, 240, 220, 160, 32, 0, 0, screen);
    }

private:
    static void MakePanel(CGraphics& graphics, const char* type, uint16_t width, uint16_t height, int32_t x,
                          int32_t y) {
        auto* panel = dynamic_cast<CCorneredTileSpriteObject*>(Make2d(graphics, type));
        if (!panel) return;
        panel->SetSize(width, height);
        // State 1: the first frame through the effect's "up" look.
        panel->SetValue(int16_t(1));
        panel->SetPosition(x, y);
        panel->Show();
    }

    CFont* m_label = nullptr;
};

const CDemoSceneRegistration k2dDemoScene("2d", [] { return std::unique_ptr<CDemoScene>(new C2dDemoScene); });

}  // namespace
