// The sample world's 3D map pieces of the interface's core .gfx, read in the
// data folder with the platform's model reader on the recording device: each
// loads without a log line and makes its object, and the generated two-bone
// model takes the set of its extra animation file and fades on track 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/AnimatedMeshType.h"
#include "graphics/AnimationController.h"
#include "graphics/Graphics.h"
#include "graphics/MapTextTypes.h"
#include "graphics/MeshLoader.h"
#include "graphics/PrimitiveObjects.h"
#include "graphics/SkinnedMeshObject.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "platform/gfx/MeshReader.h"
#include "support/DiscOnlySystem.h"
#include "support/LogCapture.h"
#include "system/System.h"

namespace {

class SampleMapPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        InstallMeshReader();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::string(KT7_SOURCE_DIR) + "/data");
        graphics = std::make_unique<CGraphics>(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600,
                                               std::make_unique<CManualClock>(&now));
        std::string gfx;
        if (FILE* file = std::fopen("interface/core.gfx", "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) gfx.append(buffer, n);
            std::fclose(file);
        }
        const size_t start = gfx.find("# The map's 3D pieces of the sample world");
        ASSERT_NE(start, std::string::npos);
        const size_t end = gfx.find("\r\n}\r\n", start);
        ASSERT_NE(end, std::string::npos);
        CLogCapture log;
        const auto errors = ReadFromText(*graphics, gfx.substr(start, end + 5 - start));
        ASSERT_TRUE(errors.empty()) << errors[0].GetText();
        graphics->LoadAllTypes();
        for (const SCapturedLogLine& line : log.Lines()) ADD_FAILURE() << line.Summary();
    }
    void TearDown() override {
        graphics.reset();
        if (!previous.empty()) std::filesystem::current_path(previous);
        SetMeshLoader(nullptr);
        ShutdownSystem();
    }

    double now = 0.0;
    std::filesystem::path previous;
    std::unique_ptr<CGraphics> graphics;
};

TEST_F(SampleMapPiecesTest, EachPieceMakesItsObject) {
    auto* label = dynamic_cast<CMapTextType*>(graphics->Find3dObjectType("maplabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(dynamic_cast<C3dVisibleObject*>(label->CreateObject().get()), nullptr);

    auto* rising = dynamic_cast<CAnimatedMapTextType*>(graphics->Find3dObjectType("risingtext"));
    ASSERT_NE(rising, nullptr);
    EXPECT_FLOAT_EQ(rising->GetSpeed(), 0.01f);
    EXPECT_EQ(rising->GetTextBlock().GetFont(), "AnimatedMapText");
    EXPECT_EQ(rising->GetTextBlock().GetText(), "+1");

    C3dObjectType* water = graphics->Find3dObjectType("coastwater");
    ASSERT_NE(water, nullptr);
    EXPECT_NE(dynamic_cast<CWaterEffectObject*>(water->CreateObject().get()), nullptr);
    C3dObjectType* panel = graphics->Find3dObjectType("signpanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(dynamic_cast<CPanelObject*>(panel->CreateObject().get()), nullptr);
}

// The model's file is named with backslashes: it is found, and its extra
// file's set is added after its own two, the fade going to set 1 on track 1.
TEST_F(SampleMapPiecesTest, TheTwoBoneModelAddsItsExtraAnimationFile) {
    auto* model = dynamic_cast<CAnimatedMeshType*>(graphics->Find3dObjectType("swingmodel"));
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->HasGeometry());
    const SFrame* bone1 = model->GetHierarchy().FindFrame("Bone1");
    ASSERT_NE(bone1, nullptr);
    ASSERT_NE(model->GetHierarchy().FindFrame("Bone0"), nullptr);
    EXPECT_EQ(model->GetAddedFiles(), 1);
    EXPECT_EQ(model->GetCurrentTrack(), 1);
    const CAnimationController* controller = model->GetController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetAnimationSetCount(), 3u);
    EXPECT_EQ(controller->GetAnimationSet(2)->GetName(), "nod");
    EXPECT_EQ(controller->GetTrackDescription(1).set, 1);

    // An object of it draws its strip through the skinned effect.
    std::unique_ptr<C3dObject> made = model->CreateObject();
    auto* object = dynamic_cast<CSkinnedMeshObject*>(made.get());
    ASSERT_NE(object, nullptr);
    object->Advance(0.5f);
    auto& recorder = static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice());
    recorder.ClearCalls();
    object->Render(*graphics, graphics->GetDevice(), object->GetWorldMatrix(), 0.0f, 0, 0);
    ASSERT_FALSE(recorder.GetDraws().empty());
    EXPECT_NE(recorder.GetDraws().front().program, 0);
    EXPECT_EQ(model->GetInstanceCount(), 1);
    made.reset();
    EXPECT_EQ(model->GetInstanceCount(), 0);
}

}  // namespace
