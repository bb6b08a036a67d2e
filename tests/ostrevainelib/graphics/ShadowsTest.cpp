// Shadows on the recording device: the texture format and what makes shadows
// supported, the shadow map drawn from the scene's first light, the
// receivers' blending and matrices, the passes doing nothing when shadows are
// off, unsupported or without a light, and a failed re-creation after a
// reset leaving shadows unsupported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Light.h"
#include "graphics/Scene.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "settings/GraphicsSettings.h"
#include "support/TempDir.h"

namespace {

// A recording device with a pixel shader version and the render-target
// formats it accepts.
class CShadowTestDevice : public CRecordingGraphicsDevice {
public:
    // The size matches the 320 x 240 given to CGraphics in the fixture.
    CShadowTestDevice() : CRecordingGraphicsDevice(320, 240) {}
    SDeviceCaps GetCaps() const override {
        SDeviceCaps caps;
        caps.pixelShaderVersion = pixelShader;
        return caps;
    }
    // Plain textures are accepted in any format; only render targets are held to the set. A test
    // can thus refuse shadow map formats without breaking other textures.
    bool IsTextureFormatSupported(ETextureFormat format, bool renderTarget) const override {
        return !renderTarget || targets.count(format) != 0;
    }

    // Both fields may be changed by a test, but they count only when set before
    // CreateShadowResources asks for them.
    int32_t pixelShader = 0x200;
    std::set<ETextureFormat> targets{FORMAT_X1R5G5B5, FORMAT_X4R4G4B4, FORMAT_R16F, FORMAT_R32F};
};

// The shadow effect and its stages' sources, from the game's data.
std::string ReadShadowEffectFile(const std::string& name) {
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A caster that draws itself into the log.
class CCaster : public C3dObject {
public:
    // Shown at once, so that it is not left out of the pass as hidden.
    explicit CCaster(CRecordingGraphicsDevice& recorder) : m_recorder(recorder) { Show(); }
    // Logging through the device puts the caster in the same list as the device's own calls, which
    // makes their order testable.
    void RenderWithMatrices(CGraphics&, int32_t flag) override { m_recorder.Record("caster " + std::to_string(flag)); }

private:
    // Must outlive the caster, which is why the fixture drops the caster before the graphics that
    // own the device.
    CRecordingGraphicsDevice& m_recorder;
};

// Sets up everything a shadow pass needs: the effect files in a temporary folder, shadows switched
// on, one light shining straight down and one queued caster. Creating the shadow resources is left
// to each test, which can change the device's abilities first.
class ShadowsTest : public ::testing::Test {
protected:
    ShadowsTest() {
        // The effect's sources are copied under the path gfx/FX/, so the tests compile the game's
        // real shadow effect.
        for (const char* name :
             {"shadowmap.fx", "shadowmap_cast.vert", "shadowmap_receive.vert", "shadowmap_receive.frag"})
            folder.WriteFile(std::string("gfx/FX/") + name, ReadShadowEffectFile(name));
        folder.Enter();
        auto made = std::make_unique<CShadowTestDevice>();
        // Kept before the move hands the device to the graphics; afterwards this is the test's
        // only way to the recording device.
        device = made.get();
        graphics = std::make_unique<CGraphics>(std::move(made), 320, 240, std::make_unique<CManualClock>(&now));
        graphics->GetSettings().SetShadows(true);
        light.SetType(LIGHT_DIRECTIONAL);
        light.SetDirection({0, -1, 0});
        light.Show();
        caster = std::make_unique<CCaster>(*device);
        scene.QueueObject(caster.get());
        scene.AddLight(&light);
    }
    // The order matters: the queue holds a bare pointer to the caster, and the caster holds a
    // reference to the device that goes with the graphics.
    ~ShadowsTest() override {
        scene.ClearQueue();
        caster.reset();
        graphics.reset();
    }

    TempDir folder;
    // The manual clock reads this through its address, so it is declared before the graphics and
    // outlives them.
    double now = 0.0;
    CShadowTestDevice* device = nullptr;
    std::unique_ptr<CGraphics> graphics;
    CLight light;
    CScene scene;
    std::unique_ptr<CCaster> caster;
};

struct SShadowFormatCase {
    const char* name;
    int32_t pixelShader;
    // The order within a case means nothing, since the list is turned into a set. The choice comes
    // from the graphics' own order of preference.
    std::vector<ETextureFormat> targets;
    ETextureFormat chosen;  // FORMAT_UNKNOWN: no shadows
};

class ShadowFormatTest : public ShadowsTest, public ::testing::WithParamInterface<SShadowFormatCase> {};

TEST_P(ShadowFormatTest, TheFirstRenderableFormatWinsAndShadowsNeedShaderTwo) {
    device->pixelShader = GetParam().pixelShader;
    device->targets = {GetParam().targets.begin(), GetParam().targets.end()};
    const bool made = graphics->CreateShadowResources();
    // One answer is expected in three places: the return value, the supported state and, as the
    // setting is on, the enabled state.
    EXPECT_EQ(made, GetParam().chosen != FORMAT_UNKNOWN);
    EXPECT_EQ(graphics->AreShadowsSupported(), made);
    EXPECT_EQ(graphics->AreShadowsEnabled(), made);
    if (made) {
        ASSERT_NE(graphics->GetShadowTexture(), nullptr);
        EXPECT_EQ(graphics->GetShadowTexture()->GetFormat(), GetParam().chosen);
        EXPECT_EQ(graphics->GetShadowTexture()->GetWidth(), 2048);
        EXPECT_EQ(graphics->GetShadowTexture()->GetDescription().usage, uint32_t(USAGE_RENDERTARGET));
        EXPECT_NE(graphics->GetShadowEffect(), nullptr);
    } else {
        // A refusal must leave neither half behind: no texture without an effect and no effect
        // without a texture.
        EXPECT_EQ(graphics->GetShadowTexture(), nullptr);
        EXPECT_EQ(graphics->GetShadowEffect(), nullptr);
    }
}

// "All" names FORMAT_R32F first and still gets FORMAT_X1R5G5B5, and with only the two float
// formats the 16-bit one is taken. "NoneRenderable" has a target format that shadows do not use,
// while "ShaderOne" has a usable format and fails on the shader version alone.
INSTANTIATE_TEST_SUITE_P(
    Formats, ShadowFormatTest,
    ::testing::Values(
        SShadowFormatCase{"All", 0x200, {FORMAT_R32F, FORMAT_R16F, FORMAT_X4R4G4B4, FORMAT_X1R5G5B5}, FORMAT_X1R5G5B5},
        SShadowFormatCase{"NoX1", 0x300, {FORMAT_R32F, FORMAT_X4R4G4B4}, FORMAT_X4R4G4B4},
        SShadowFormatCase{"FloatsOnly", 0x200, {FORMAT_R32F, FORMAT_R16F}, FORMAT_R16F},
        SShadowFormatCase{"R32FOnly", 0x200, {FORMAT_R32F}, FORMAT_R32F},
        SShadowFormatCase{"NoneRenderable", 0x200, {FORMAT_A8R8G8B8}, FORMAT_UNKNOWN},
        SShadowFormatCase{"ShaderOne", 0x104, {FORMAT_X1R5G5B5}, FORMAT_UNKNOWN}),
    [](const ::testing::TestParamInfo<SShadowFormatCase>& info) { return std::string(info.param.name); });

TEST_F(ShadowsTest, TheShadowMapIsDrawnFromTheFirstLightIntoTheWhiteTexture) {
    ASSERT_TRUE(graphics->CreateShadowResources());
    // Drops the calls made while creating the resources, so the log below holds the pass alone.
    device->ClearCalls();
    graphics->RenderShadowMap(graphics->GetDefaultView(), scene, 0.0f);

    // A straight-down light at zoom 0: 42 x 50, depth 10 to 80, the eye 60
    // above the centre (0, 0, 30).
    const SMatrix& projection = light.GetShadowProjectionMatrix();
    EXPECT_FLOAT_EQ(projection.m[0][0], 2.0f / 42.0f);
    EXPECT_FLOAT_EQ(projection.m[1][1], 2.0f / 50.0f);
    // The near and far planes at 10 and 80 land on depths 0 and 1, which puts the centre, 60 from
    // the eye, at 50 / 70.
    EXPECT_FLOAT_EQ(TransformCoord({0, 0, 10}, projection).z, 0.0f);
    EXPECT_FLOAT_EQ(TransformCoord({0, 0, 80}, projection).z, 1.0f);
    const SVector3 centre = TransformCoord({0, 0, 30}, light.GetShadowViewMatrix());
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 60.0f, 1e-4f);

    // Only calls that show the order of the pass are picked; state changes between them are free
    // to vary.
    std::vector<std::string> picked;
    for (const std::string& call : device->GetCalls())
        if (call.rfind("SetRenderTarget", 0) == 0 || call.rfind("SetDepthStencil", 0) == 0 ||
            call.rfind("BeginScene", 0) == 0 || call.rfind("EndScene", 0) == 0 || call.rfind("Clear", 0) == 0 ||
            call.rfind("caster", 0) == 0)
            picked.push_back(call);
    // The clear to white comes after the target is set and before the caster, which is drawn with
    // flag 1. The depth surface and the back buffer are then put back in reverse order, or the
    // frame would go on being drawn into the map.
    EXPECT_EQ(picked, (std::vector<std::string>{"SetRenderTarget texture", "SetDepthStencil 0", "BeginScene",
                                                "Clear 1 0xFFFFFFFF 1 0", "caster 1", "EndScene", "SetDepthStencil 1",
                                                "SetRenderTarget backbuffer"}));
    // Depth test, depth writes and alpha test have to be on again after the pass for whatever is
    // drawn next.
    EXPECT_EQ(device->GetRenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(device->GetRenderState(RS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device->GetRenderState(RS_ALPHATESTENABLE), 1u);
}

TEST_F(ShadowsTest, ReceiversMultiplyTheFrameByTheMapSeenFromTheLight) {
    ASSERT_TRUE(graphics->CreateShadowResources());
    // Comes first for a second reason too: this pass fits the light's view and projection
    // matrices, which the expected matrix below is built from.
    graphics->RenderShadowMap(graphics->GetDefaultView(), scene, 0.0f);
    CCamera camera(false, 0.785f, 1.25f, 1.0f, 100.0f);
    camera.SetPosition({3, 20, 10});
    camera.SetLookAt({0, 0, 30});
    ASSERT_TRUE(graphics->BeginShadowReceivers(camera, light));
    EXPECT_EQ(device->GetRenderState(RS_SRCBLEND), uint32_t(BLEND_ZERO));
    // With a zero source factor the frame becomes frame x (1 - output): an output of 0.25 turns
    // 0.8 into 0.6, and an output of 0 leaves the pixel as it was.
    EXPECT_EQ(device->GetRenderState(RS_DESTBLEND), uint32_t(BLEND_INVSRCCOLOR));
    EXPECT_EQ(device->GetRenderState(RS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(device->GetRenderState(RS_ZWRITEENABLE), 0u);
    EXPECT_EQ(device->GetRenderState(RS_LIGHTING), 0u);
    const CDeviceProgram* program = device->GetProgram();
    ASSERT_NE(program, nullptr);
    SMatrix inverseView;
    ASSERT_TRUE(Inverse(camera.GetViewMatrix(), inverseView));
    // With row vectors it reads left to right: from the camera's view back to the world, then into
    // the light's view and its projection. Another order would look up the wrong place in the map.
    const SMatrix expected = inverseView * light.GetShadowViewMatrix() * light.GetShadowProjectionMatrix();
    const SProgramParameter* toLight = program->FindParameter("ViewToLightProjectionMatrix");
    ASSERT_NE(toLight, nullptr);
    // The parameter holds the matrix row by row: value 6 is row 1, column 2.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(toLight->values[size_t(i)], expected.m[i / 4][i % 4]) << i;
    const SProgramParameter* texture = program->FindParameter("ShadowTexture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture, graphics->GetShadowTexture());

    // The end has to undo each state the beginning changed, back to ordinary alpha blending with
    // depth writes on and no program bound.
    graphics->EndShadowReceivers();
    EXPECT_EQ(device->GetProgram(), nullptr);
    EXPECT_EQ(device->GetRenderState(RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device->GetRenderState(RS_SRCBLEND), uint32_t(BLEND_SRCALPHA));
    EXPECT_EQ(device->GetRenderState(RS_DESTBLEND), uint32_t(BLEND_INVSRCALPHA));
    EXPECT_EQ(device->GetRenderState(RS_ZWRITEENABLE), 1u);
}

// Each case takes away one of three conditions. The map pass needs all of them, while the
// receivers need only support and the setting.
TEST_F(ShadowsTest, NoLightSwitchedOffOrUnsupportedDrawsNoShadowPass) {
    struct SCase {
        const char* name;
        bool supported;
        bool switchedOn;
        bool withLight;
    };
    for (const SCase& c : {SCase{"no light", true, true, false}, SCase{"switched off", true, false, true},
                           SCase{"unsupported", false, true, true}}) {
        device->pixelShader = c.supported ? 0x200 : 0x100;
        graphics->GetSettings().SetShadows(true);
        // Called again for each case with the setting on. In the last case it must also drop the
        // texture left from the case before, as none is expected then.
        graphics->CreateShadowResources();
        // Switched off only after creation, so the resources exist and the setting alone stops the
        // pass.
        graphics->GetSettings().SetShadows(c.switchedOn);
        // Has the caster but no light, so an empty log cannot come from an empty queue.
        CScene dark;
        dark.QueueObject(caster.get());
        CScene& drawn = c.withLight ? scene : dark;
        device->ClearCalls();
        graphics->RenderShadowMap(graphics->GetDefaultView(), drawn, 1.0f);
        EXPECT_TRUE(device->GetCalls().empty()) << c.name;
        // Without a light the receivers still project the map's last content.
        CCamera camera(false, 0.785f, 1.0f, 1.0f, 100.0f);
        // The light is passed in directly, which is why a scene without one does not stop the
        // receivers.
        const bool receivers = graphics->BeginShadowReceivers(camera, light);
        EXPECT_EQ(receivers, c.supported && c.switchedOn) << c.name;
        graphics->EndShadowReceivers();
        if (!receivers) {
            // EndShadowReceivers was also called after the refused start, so it too must leave the
            // device untouched.
            EXPECT_TRUE(device->GetCalls().empty()) << c.name;
        }
        // Switched off releases nothing.
        EXPECT_EQ(graphics->GetShadowTexture() != nullptr, c.supported) << c.name;
        // The caster belongs to the fixture and is used by the next case, so it leaves this queue
        // before the scene goes.
        dark.ClearQueue();
    }
}

TEST_F(ShadowsTest, AFailedRecreationAfterAResetLeavesShadowsUnsupported) {
    ASSERT_TRUE(graphics->CreateShadowResources());
    // The reset's release, then a re-creation the device refuses.
    graphics->ReleaseShadowResources();
    device->SetCreateFails(true);
    // The setting is still on; the failure itself must turn support off, so that later passes do
    // not use resources that were released.
    EXPECT_FALSE(graphics->CreateShadowResources());
    EXPECT_FALSE(graphics->AreShadowsSupported());
    EXPECT_FALSE(graphics->AreShadowsEnabled());
    device->ClearCalls();
    graphics->RenderShadowMap(graphics->GetDefaultView(), scene, 0.0f);
    CCamera camera(false, 0.785f, 1.0f, 1.0f, 100.0f);
    EXPECT_FALSE(graphics->BeginShadowReceivers(camera, light));
    EXPECT_TRUE(device->GetCalls().empty());
    // The released map must not stay bound to the first texture stage.
    EXPECT_EQ(device->GetTexture(0), nullptr);
}

TEST(ShadowBiasTest, TheFixedFunctionTexelOffsetIsHalfATexel) {
    // Half for moving clip space to texture space plus half a texel: 0.5 + 0.5 / 2048 =
    // 0.500244140625, which a float holds exactly.
    EXPECT_EQ(CGraphics::GetShadowTextureBias(2048).m[3][0], 0.500244140625f);
    EXPECT_EQ(CGraphics::GetShadowTextureBias(2048).m[3][1], 0.500244140625f);
    const SMatrix bias = CGraphics::GetShadowTextureBias(512);
    // Clip corners become texture corners (y downwards), half a texel in.
    const SVector4 topLeft = Transform({-1, 1, 0, 1}, bias);
    // Clip x of -1 gives -0.5 + 0.5 + 0.5 / 512, so only the half texel is left. Clip y of 1 gives
    // the same because the y scale is negative.
    EXPECT_FLOAT_EQ(topLeft.x, 0.5f / 512.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 0.5f / 512.0f);
    EXPECT_EQ(bias.m[2][2], 16777216.0f);
    EXPECT_EQ(bias.m[3][2], -400000.0f);
}

}  // namespace
