// --scene layers: the three layers of a frame. A lit cube in the 3D pass, a
// red quad on the screen layer and a blue one on the top layer overlapping
// it; black where nothing is.
#include "DemoObjects.h"
#include "DemoScene.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/Scene.h"

namespace {

constexpr uint32_t kLayersRed = 0xFFFF0000u;
constexpr uint32_t kLayersBlue = 0xFF0000FFu;

class CLayersDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        world.MakeView(3.0f, 4.0f, -5.0f, 0, 0, 0);
        CLight* light = graphics.CreateLightInScene("GfxDemoSideLight", world.GetScene());
        if (!light) return false;
        light->Show();
        auto* cube = new CDemoSolid(graphics.GetDevice(), CDemoSolid::SHAPE_CUBE, 2.0f, 0xFFC0C0C0u);
        world.GetScene().AddObject(cube);
        const SDemoOptions& options = world.GetOptions();
        const uint32_t screen = graphics.GetPackedScreenSize();
        // Both quads in the upper left, clear of the cube in the middle; the
        // blue one overlaps the red one's lower right corner.
        const int32_t w = options.width, h = options.height;
        const uint16_t quadWidth = uint16_t(w * 7 / 32), quadHeight = uint16_t(h / 4);
        world.Keep2d(std::make_unique<CDemoQuad>(screen, w / 32, h / 24, quadWidth, quadHeight, kLayersRed), false);
        world.Keep2d(std::make_unique<CDemoQuad>(screen, w * 9 / 64, h / 6, quadWidth, quadHeight, kLayersBlue), true);
        return true;
    }
};

const CDemoSceneRegistration kLayersDemoScene("layers",
                                              [] { return std::unique_ptr<CDemoScene>(new CLayersDemoScene); });

}  // namespace
