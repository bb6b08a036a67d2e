// A unit model drawn by the graphics' 3D pass on the GL device offscreen
// (llvmpipe): five frames, one a second, so that at 7 s the model shows
// frame 2 out of its one vertex buffer, the same pixels as a model whose
// only frame is frame 2. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/AnimatedType.h"
#include "graphics/Graphics.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "graphics/VertexAnimatedObject.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"
#include "platform/gfx/GlGraphics.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "support/SourceDir.h"
#include "system/Clock.h"
#include "tests/platform/gfx/GlTestWindow.h"

namespace {

constexpr int32_t kUnitScreen = 128;
constexpr int32_t kUnitFrames = 5;

// Frame i: a quad facing the camera, further along x and taller with each
// frame, so that no two frames cover the same pixels.
SQmraFrame MarchFrame(int32_t i) {
    SQmraFrame frame;
    const float left = -3.0f + 1.2f * float(i), top = 0.5f + 0.3f * float(i);
    const float corners[4][4] = {{left, -1, 0, 0}, {left + 1, -1, 1, 0}, {left + 1, top, 1, 1}, {left, top, 0, 1}};
    for (const auto& c : corners) {
        const float vertex[9] = {c[0], c[1], 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, c[2], c[3]};
        frame.vertices.insert(frame.vertices.end(), vertex, vertex + 9);
    }
    frame.indices = {0, 1, 2, 0, 2, 3};
    frame.triangles = 2;
    return frame;
}

std::string SourceFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen((std::string(KT7_SOURCE_DIR) + "/" + path).c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

class GlUnitModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        videoUp = true;
        window = SDL_CreateWindow("unit model test", 0, 0, kUnitScreen, kUnitScreen,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << SDL_GetError();
        SetSystem(std::make_unique<CUnitTestSystem>());
        SetGraphicsProbe(std::make_unique<CGlGraphicsProbe>());
        SetGraphicsDeviceMaker(&CreateGlGraphicsDevice);
        CGraphicsSettings settings;
        settings.SetFullScreen(false);
        settings.ProbeHardware();
        try {
            graphics = std::make_unique<CGraphics>(window, settings, std::make_unique<CNullClock>());
        } catch (const CGraphicsDeviceFailure& failure) {
            GTEST_SKIP() << "no GL device: " << failure.GetDescription();
        }
        // The sample world's specular effect, a checked picture, the
        // five-frame march and frame 2 alone.
        dir.Enter();
        for (const char* file : {"specular.fx", "specular.vert", "specular.frag", "specular_color.frag"})
            dir.WriteFile(std::string("gfx/FX/") + file, SourceFile(std::string("data/gfx/FX/") + file));
        dir.WriteFile("gfx/units/march.tga", MakeTga(8, 8, 32, true, Checker(0xFFE0C080u, 0xFF6080C0u, 2)));
        std::vector<SQmraFrame> frames;
        for (int32_t i = 0; i < kUnitFrames; ++i) frames.push_back(MarchFrame(i));
        dir.WriteFile("gfx/anims/march.qmra", QmraText(frames, 1.0f, 0, "gfx/units/march.tga"));
        dir.WriteFile("gfx/anims/still.qmra", QmraText({MarchFrame(2)}, 1.0f, 0, "gfx/units/march.tga"));
        ASSERT_TRUE(ReadFromText(*graphics, R"(
            lightTypes = { lightType = { name = "MapSetLight" light = "DirectionalLight" direction = { 0.3 -0.3 1 }
                                         diffuse = { 1 1 1 1 } ambient = { 0.35 0.35 0.35 1 } } }
            objectTypes = {
                animatedType = { name = "march" xFile = "gfx/anims/march.qmra" }
                animatedType = { name = "still" xFile = "gfx/anims/still.qmra" }
            })")
                        .empty());
        graphics->LoadAllTypes();
        view = graphics->CreateView(0, uint32_t(kUnitScreen) | uint32_t(kUnitScreen) << 16, {0, 0, -10}, {0, 0, 0},
                                    {0, 1, 0}, false, 0.7853982f, 1.0f, 1.0f, 100.0f, false);
        ASSERT_NE(view, nullptr);
        CVertexAnimatedObject::SetClock([this] { return clock; });
    }
    void TearDown() override {
        CVertexAnimatedObject::SetClock({});
        scenes.clear();
        graphics.reset();
        SetGraphicsDeviceMaker(nullptr);
        SetGraphicsProbe(nullptr);
        ShutdownSystem();
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A shown model of the type, alone in a scene of its own.
    std::pair<CScene*, CVertexAnimatedObject*> Model(const std::string& type) {
        scenes.push_back(std::make_unique<CScene>());
        auto* object = dynamic_cast<CVertexAnimatedObject*>(graphics->Create3dObject(type, *scenes.back()));
        EXPECT_NE(object, nullptr) << type;
        if (object) object->Show();
        return {scenes.back().get(), object};
    }
    // One graphics frame of the scene at the model's time `seconds`.
    std::vector<uint32_t> Frame(CScene& scene, const CVertexAnimatedObject& model, float seconds) {
        clock = double(seconds) - double(model.GetPhase());
        view->ComputeFrustum();
        scene.Update();
        scene.ClearQueue();
        for (C3dObject* object : scene.GetObjects()) scene.QueueObject(object);
        graphics->BeginScene(false);
        graphics->Clear();
        graphics->RenderScene(*view, scene, false);
        graphics->EndScene();
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(graphics->GetDevice().ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(width, kUnitScreen);
        graphics->Present();
        return pixels;
    }
    // Pixels whose colour differs by more than the tolerance in a channel.
    static int32_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t tolerance) {
        int32_t count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (!RgbNear(a[i], b[i], tolerance)) ++count;
        return count + int32_t(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }
    static int32_t Drawn(const std::vector<uint32_t>& pixels) {
        int32_t count = 0;
        for (const uint32_t pixel : pixels)
            if (!RgbNear(pixel, 0xFF000000u, 4)) ++count;
        return count;
    }

    SDL_Window* window = nullptr;
    bool videoUp = false;
    TempDir dir;
    std::unique_ptr<CGraphics> graphics;
    std::vector<std::unique_ptr<CScene>> scenes;
    CRenderView* view = nullptr;
    double clock = 0.0;
};

TEST_F(GlUnitModelTest, AtSevenSecondsTheModelShowsFrameTwoAsFrameTwoDrawnAlone) {
    auto [marchScene, march] = Model("march");
    auto [stillScene, still] = Model("still");
    ASSERT_NE(march, nullptr);
    ASSERT_NE(still, nullptr);
    const std::vector<uint32_t> alone = Frame(*stillScene, *still, 0.0f);
    // A quad of 1 x 2.1 units, some 15 x 32 pixels at this distance, lit and textured.
    EXPECT_GT(Drawn(alone), 350);

    const std::vector<uint32_t> atSeven = Frame(*marchScene, *march, 7.0f);
    EXPECT_EQ(march->GetAnimatedType().GetFrame(), 2u);
    EXPECT_LE(Differing(atSeven, alone, 2), 0);

    // The comparison tells frames apart: a second earlier or later is frame
    // 1 or 3, elsewhere on the screen; half a second on is still frame 2.
    struct SCase {
        float seconds;
        uint32_t frame;
        bool same;
    };
    const SCase cases[] = {{6.0f, 1, false}, {8.0f, 3, false}, {7.5f, 2, true}, {12.0f, 2, true}};
    for (const SCase& c : cases) {
        const std::vector<uint32_t> pixels = Frame(*marchScene, *march, c.seconds);
        EXPECT_EQ(march->GetAnimatedType().GetFrame(), c.frame) << c.seconds;
        if (c.same) {
            EXPECT_LE(Differing(pixels, alone, 2), 0) << c.seconds;
        } else {
            EXPECT_GT(Differing(pixels, alone, 8), 700) << c.seconds;
        }
    }
}

}  // namespace
