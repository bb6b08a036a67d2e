// --scene quads: a thousand small quads on the screen layer sharing one
// effect and technique (the test effect), so the 2D pass draws them inside
// one effect pass.
#include <algorithm>

#include "DemoObjects.h"
#include "DemoScene.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"

namespace {

constexpr int32_t kDemoQuadCount = 1000;
constexpr int32_t kDemoQuadColumns = 40;

class CQuadsDemoScene : public CDemoScene {
public:
    bool Build(CDemoWorld& world) override {
        CGraphics& graphics = world.GetGraphics();
        CGraphicsDevice& device = graphics.GetDevice();
        CEffectHandler& handler = graphics.GetEffectHandler();
        CShaderEffect* effect = handler.GetEffect(handler.FindEffect("gfx/FX/test.fx", "test", device));
        if (!effect) return false;
        const SDemoOptions& options = world.GetOptions();
        // The effect sees the quads in the 2D layers' own box.
        effect->SetMatrix(device, "ViewMatrix", SMatrix::Identity());
        effect->SetMatrix(device, "ProjectionMatrix",
                          MatrixOrthoRH(float(options.width), float(options.height), 0.0f, 1.0f));
        const std::string technique = effect->GetTechnique();
        const int32_t rows = (kDemoQuadCount + kDemoQuadColumns - 1) / kDemoQuadColumns;
        const int32_t cellWidth = std::max(1, options.width / kDemoQuadColumns);
        const int32_t cellHeight = std::max(1, options.height / rows);
        const uint32_t screen = graphics.GetPackedScreenSize();
        for (int32_t i = 0; i < kDemoQuadCount; ++i) {
            const int32_t x = (i % kDemoQuadColumns) * cellWidth, y = (i / kDemoQuadColumns) * cellHeight;
            auto quad = std::make_unique<CDemoQuad>(screen, x, y, uint16_t(std::max(1, cellWidth - 1)),
                                                    uint16_t(std::max(1, cellHeight - 1)), 0xFFFFFFFFu);
            quad->SetEffect(effect);
            quad->SetTechniqueName(technique);
            world.Keep2d(std::move(quad), false);
        }
        return true;
    }
};

const CDemoSceneRegistration kQuadsDemoScene("quads", [] { return std::unique_ptr<CDemoScene>(new CQuadsDemoScene); });

}  // namespace
