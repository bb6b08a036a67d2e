// The sample fountain and points of the muzzle flare on the offscreen GL device
// through a lost device: both types' vertex buffers are let go and made
// again, and the first frame after the recovery is the frame an unbroken
// run draws at that point.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoRun.h"
#include "DemoScene.h"
#include "GuiDemo3d.h"
#include "OffscreenScene.h"
#include "core/ShortRandom.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/FlareType.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicalObject.h"
#include "graphics/ParticleEffect.h"
#include "graphics/Scene.h"
#include "graphics/ParticleType.h"

namespace {

constexpr int32_t kSize = 64;
constexpr const char* kEffectsFile = "interface/core.gfx";

class EffectsDeviceLossTest : public ::testing::Test {
protected:
    // The 15-bit generator is the process's: the tests after this one find it
    // as the process starts it.
    void TearDown() override {
        session.reset();
        SeedShortRandom(1);
    }

    // The empty scene with the fountain on the left and the flare's points,
    // standing still, on the right; false where no GL context can be made.
    bool Start() {
        fountainType = nullptr;
        flareType = nullptr;
        session.reset();
        // The fountain's velocities come from the 15-bit generator at its load.
        SeedShortRandom(1);
        session = StartOffscreenScene("empty", kSize);
        if (!session) return false;
        CGraphics& graphics = session->GetGraphics();
        graphics.SetSleepFunction([](int32_t) {});
        // The demo's graphics start on the device's own states; a reset puts
        // the graphics' defaults in, which the game's graphics take at their
        // making. Start from them, as the game does.
        graphics.SetDefaultRenderStates();
        std::unique_ptr<CReader> reader;
        try {
            reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(kEffectsFile), kEffectsFile);
        } catch (const std::exception&) {
            ADD_FAILURE() << "cannot open " << kEffectsFile;
            return false;
        }
        graphics.Read(*reader);
        EXPECT_TRUE(reader->GetErrors().empty()) << reader->GetErrors()[0].GetText();
        fountainType = dynamic_cast<CParticleType*>(graphics.Find3dObjectType("fountain"));
        flareType = dynamic_cast<CFlareType*>(graphics.Find3dObjectType("muzzleflare"));
        if (!fountainType || !flareType) {
            ADD_FAILURE() << kEffectsFile << " gives no fountain or muzzle flare";
            return false;
        }
        fountainType->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
        flareType->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);

        CScene& scene = session->GetWorld().GetScene();
        C3dObject* fountain = graphics.Create3dObject("fountain", scene);
        fountain->SetScale(0.2f);
        fountain->SetPosition3d({-1.5f, 0.0f, 0.0f});
        fountain->Show();
        // Points standing still: the effect of a particle would seed its own
        // generator with the count of effects made, which the tests after this
        // one must find as they expect it.
        AddStillFlarePoints(scene, *flareType, {1.5f, 0.0f, 0.0f});
        return true;
    }

    // Pixels of the shot's left and right halves brighter than the clear colour.
    static void CountLit(const std::vector<uint32_t>& shot, int32_t& left, int32_t& right) {
        left = right = 0;
        for (size_t i = 0; i < shot.size(); ++i) {
            if ((shot[i] & 0xFFFFFFu) == 0) continue;
            (int32_t(i % kSize) < kSize / 2 ? left : right) += 1;
        }
    }

    std::unique_ptr<CDemoSession> session;
    CParticleType* fountainType = nullptr;
    CFlareType* flareType = nullptr;
};

TEST_F(EffectsDeviceLossTest, AfterALossTheBuffersAreMadeAgainAndTheFrameIsTheUnbrokenOne) {
    if (!Start()) GTEST_SKIP() << "no GL context on this machine";
    // The unbroken run's second frame (the fountain has moved twice).
    std::vector<uint32_t> unbroken;
    ASSERT_TRUE(session->DrawFrame(nullptr));
    ASSERT_TRUE(session->DrawFrame(&unbroken));
    ASSERT_EQ(unbroken.size(), size_t(kSize * kSize));
    int32_t left = 0, right = 0;
    CountLit(unbroken, left, right);
    EXPECT_GT(left, 20) << "the fountain draws";
    EXPECT_GT(right, 5) << "the flare's points draw";

    ASSERT_TRUE(Start());
    ASSERT_TRUE(session->DrawFrame(nullptr));
    ASSERT_NE(flareType->GetVertexBuffer(), nullptr);
    ASSERT_NE(fountainType->GetVertexBuffer(), nullptr);
    session->LoseDevice();
    // Lost: nothing drawn; then released, reset and restored, still nothing drawn.
    EXPECT_FALSE(session->DrawFrame(nullptr));
    EXPECT_FALSE(session->DrawFrame(nullptr));
    EXPECT_EQ(session->GetResetCount(), 1);
    // The flare's points wait for their next fill; the fountain's buffer is back.
    EXPECT_EQ(flareType->GetVertexBuffer(), nullptr);
    EXPECT_NE(fountainType->GetVertexBuffer(), nullptr);
    std::vector<uint32_t> recovered;
    ASSERT_TRUE(session->DrawFrame(&recovered));
    EXPECT_NE(flareType->GetVertexBuffer(), nullptr);
    ASSERT_EQ(recovered.size(), unbroken.size());
    size_t differing = 0;
    for (size_t i = 0; i < recovered.size(); ++i) differing += (recovered[i] & 0xFFFFFFu) != (unbroken[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0u);
    session.reset();
}

}  // namespace
