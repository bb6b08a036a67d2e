// gfxdemo's meshes scene on the offscreen GL device: the crate lit from above
// (its top brighter than a side), the normal map shown by the effect's other
// technique, the red tint, the panel's picture at its centre from two camera
// directions, the water's texture, the pick of the lit crate, and the
// picture against its golden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "DemoScene.h"
#include "GoldenImage.h"
#include "SceneMeshes.h"
#include "graphics/Camera.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/MeshLoader.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"

namespace {

constexpr int32_t kMeshesSize = 128;
constexpr uint32_t kPanelField = 0x30A030u;
constexpr uint32_t kFlatNormal = 0x8080FFu;
constexpr uint32_t kWater = 0x2060C0u;

class CMeshesPickObserver : public CPickObserver {
public:
    void OnUnderPointer() override {}
    bool IsShown() const override { return true; }
};

class MeshesSceneTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    void TearDown() override { SetMeshLoader(nullptr); }

    // Three frames of the scene (the panel has turned by the second); the
    // last one's pixels. Skips where this machine makes no GL context.
    std::unique_ptr<CDemoSession> Run(const std::string& scene, std::vector<uint32_t>& pixels) {
        SDemoOptions options;
        options.scene = scene;
        options.width = kMeshesSize;
        options.height = kMeshesSize;
        options.shadows = false;
        options.data = std::string(KT7_SOURCE_DIR) + "/data";
        auto session = std::make_unique<CDemoSession>(options);
        std::ostringstream out;
        if (!session->Start(out)) {
            if (out.str().find("no GL device") != std::string::npos || out.str().find("no window") != std::string::npos ||
                out.str().find("no video") != std::string::npos)
                return nullptr;
            ADD_FAILURE() << out.str();
            return nullptr;
        }
        for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(session->DrawFrame(frame == 2 ? &pixels : nullptr));
        EXPECT_EQ(pixels.size(), size_t(kMeshesSize * kMeshesSize));
        return session;
    }
    static void PixelOf(CDemoSession& session, const SVector3& point, int32_t& x, int32_t& y) {
        CRenderView& view = *session.GetWorld().GetView();
        const SVector3 clip =
            TransformCoord(point, view.GetCamera().GetViewMatrix() * view.GetCamera().GetProjectionMatrix());
        x = int32_t((clip.x * 0.5f + 0.5f) * float(kMeshesSize));
        y = int32_t((0.5f - clip.y * 0.5f) * float(kMeshesSize));
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) {
        return pixels[size_t(y * kMeshesSize + x)];
    }
    static double Brightness(uint32_t argb) {
        return double(Channel(argb, 0) + Channel(argb, 1) + Channel(argb, 2)) / 3.0;
    }
    static void ExpectColour(uint32_t argb, uint32_t rgb, const char* what) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(double(Channel(argb, channel)), double(Channel(rgb, channel)), 8.0)
                << what << " channel " << channel << " of " << std::hex << argb;
    }
};

TEST_F(MeshesSceneTest, LightNormalMapTintPanelWaterAndPick) {
    std::vector<uint32_t> pixels;
    std::unique_ptr<CDemoSession> session = Run("meshes", pixels);
    if (!session) GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(pixels.size(), size_t(kMeshesSize * kMeshesSize));
    int32_t x = 0, y = 0, x2 = 0, y2 = 0;
    // The lit crate: its top straight under the light, its front side only in the ambient light.
    PixelOf(*session, kMeshesLitCrate + SVector3{0.0f, 0.5f, 0.0f}, x, y);
    PixelOf(*session, kMeshesLitCrate + SVector3{0.0f, 0.0f, -0.5f}, x2, y2);
    EXPECT_GT(Brightness(At(pixels, x, y)), Brightness(At(pixels, x2, y2)) + 40.0);
    // The normal map's colour, whatever the light.
    PixelOf(*session, kMeshesNormalMapCrate + SVector3{0.0f, 0.0f, -0.5f}, x, y);
    ExpectColour(At(pixels, x, y), kFlatNormal, "normal map");
    // Red alone through the tint.
    PixelOf(*session, kMeshesRedCrate + SVector3{0.0f, 0.5f, 0.0f}, x, y);
    const uint32_t red = At(pixels, x, y);
    EXPECT_GT(Channel(red, 0), 120u) << std::hex << red;
    EXPECT_LT(Channel(red, 1), 8u) << std::hex << red;
    EXPECT_LT(Channel(red, 2), 8u) << std::hex << red;
    PixelOf(*session, kMeshesPanel, x, y);
    ExpectColour(At(pixels, x, y), kPanelField, "panel");
    PixelOf(*session, kMeshesWater + SVector3{-0.2f, 0.15f, 0.0f}, x, y);
    ExpectColour(At(pixels, x, y), kWater, "water");
    ExpectMatchesGolden(pixels, kMeshesSize, kMeshesSize, "meshes.png");

    // The pick: the lit crate (the scene's first object) under its centre, nothing beside it.
    CGraphics& graphics = session->GetGraphics();
    const auto& objects = session->GetWorld().GetScene().GetObjects();
    ASSERT_FALSE(objects.empty());
    CMeshesPickObserver observer;
    graphics.Add3dPickTarget(&observer, objects.front());
    PixelOf(*session, kMeshesLitCrate, x, y);
    const std::vector<SPickTarget> found = graphics.GetObjectsAt(x, y);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].object, objects.front());
    PixelOf(*session, kMeshesLitCrate + SVector3{0.0f, 2.0f, 0.0f}, x, y);
    EXPECT_TRUE(graphics.GetObjectsAt(x, y).empty());
    graphics.Remove3dPickTarget(&observer, objects.front());
}

TEST_F(MeshesSceneTest, ThePanelFacesACameraFromTheSideToo) {
    std::vector<uint32_t> pixels;
    std::unique_ptr<CDemoSession> session = Run("meshes_side", pixels);
    if (!session) GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(pixels.size(), size_t(kMeshesSize * kMeshesSize));
    int32_t x = 0, y = 0;
    PixelOf(*session, kMeshesPanel, x, y);
    ExpectColour(At(pixels, x, y), kPanelField, "panel from the side");
}

}  // namespace
