// The loading screens: the pictures of the loading folder in listing order,
// one frame per screen with the picture over the 1024 x 768 view and the
// text in its band, the index staying on the last picture, released pictures
// passed over to the first, and nothing shown at all without pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "game/GameGraphicsFactory.h"
#include "graphics/TextureHandler.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/FontTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

class KT7LoadingScreenTest : public ::testing::Test {
protected:
    KT7LoadingScreenTest() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
        dir.WriteFile("gfx/fonts/fixture.fnt", kFixtureFontDescriptor);
        dir.WriteFile("gfx/fonts/fixture.tga", MakeTga(64, 64, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    }
    ~KT7LoadingScreenTest() override {
        graphics.reset();
        ShutdownSystem();
    }

    // Pictures named in the folder (a .tga beside them is no loading picture).
    void WritePictures(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            dir.WriteFile(std::string(CKT7Graphics::kLoadingScreenFolder) + "/" + name,
                          MakeDdsArgb(8, 8, 1, 1, [](int32_t, int32_t) { return 0xFF204060u; }));
        dir.WriteFile(std::string(CKT7Graphics::kLoadingScreenFolder) + "/note.tga",
                      MakeTga(4, 4, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    }
    void Make(bool withFont = true) {
        graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600);
        if (withFont) ReadFromText(*graphics, "bitmapfonts = { bitmapfont = { name = \"Loading_Font\" fontName = \"fixture\" } }");
    }
    CRecordingGraphicsDevice& Device() { return static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice()); }
    const CDeviceTexture* Picture(size_t i) {
        return graphics->GetTextureHandler().GetTexture(graphics->GetLoadingPictureHandle(i));
    }

    TempDir dir;
    std::unique_ptr<CKT7Graphics> graphics;
};

TEST_F(KT7LoadingScreenTest, PicturesAreTheFolderDdsFilesInListingOrder) {
    WritePictures({"b.dds", "a.dds", "c.dds"});
    Make();
    EXPECT_EQ(graphics->GetLoadingPictureNames(), (std::vector<std::string>{"a.dds", "b.dds", "c.dds"}));
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(Picture(i), nullptr) << i;
    EXPECT_EQ(graphics->GetLoadingPictureIndex(), 0);
}

// One frame of its own: begun without clearing, cleared, the quad of the
// picture at z 0.5 spanning 1024 units both ways, the text, then presented.
TEST_F(KT7LoadingScreenTest, AScreenWithPictureIsAFrameOfItsOwn) {
    WritePictures({"a.dds", "b.dds"});
    Make();
    Device().ClearCalls();
    const size_t drawsBefore = Device().GetDraws().size();
    graphics->DrawLoadingScreen("Bad", true, true);
    EXPECT_EQ(Device().GetCalls("BeginScene").size(), 1u);
    EXPECT_EQ(Device().GetCalls("Clear").size(), 1u);
    EXPECT_EQ(Device().GetCalls("EndScene").size(), 1u);
    EXPECT_EQ(Device().GetCalls("Present").size(), 1u);
    const auto& draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), drawsBefore + 2);  // the picture, then the text
    const auto& quad = draws[drawsBefore];
    EXPECT_EQ(quad.call.primitive, PRIM_TRIANGLEFAN);
    EXPECT_EQ(quad.call.primitiveCount, 2);
    EXPECT_EQ(quad.state.textures[0], Picture(1));
    EXPECT_TRUE(quad.state.transforms[TRANSFORM_WORLD] == SMatrix::Identity());
    EXPECT_TRUE(quad.state.transforms[TRANSFORM_VIEW] == SMatrix::Identity());
    EXPECT_TRUE(quad.state.transforms[TRANSFORM_PROJECTION] == MatrixOrthoLH(1024.0f, 768.0f, 0.0f, 1.0f));
    SPlainTextVertex corners[4];
    ASSERT_EQ(quad.userVertices.size(), sizeof corners);
    std::memcpy(corners, quad.userVertices.data(), sizeof corners);
    const SPlainTextVertex expected[4] = {{-512, -512, 0.5f, 0, 1}, {512, -512, 0.5f, 1, 1}, {512, 512, 0.5f, 1, 0},
                                          {-512, 512, 0.5f, 0, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i].x) << i;
        EXPECT_EQ(corners[i].y, expected[i].y) << i;
        EXPECT_EQ(corners[i].z, expected[i].z) << i;
        EXPECT_EQ(corners[i].u, expected[i].u) << i;
        EXPECT_EQ(corners[i].v, expected[i].v) << i;
    }
}

// Advancing walks the pictures and stays on the last; a redraw keeps the
// picture; released pictures are passed over, wrapping to the first.
TEST_F(KT7LoadingScreenTest, TheIndexStaysOnTheLastAndReleasedPicturesGiveTheFirst) {
    WritePictures({"a.dds", "b.dds", "c.dds"});
    Make();
    struct SStep {
        bool advance;
        bool releaseFirst;
        int32_t index;
    };
    const SStep steps[] = {{true, false, 1}, {false, false, 1}, {true, false, 2}, {true, false, 2},
                           {false, true, 0}, {true, false, 0}};
    for (const SStep& step : steps) {
        if (step.releaseFirst) {
            graphics->ReleaseLoadingScreens();
            EXPECT_GE(graphics->GetLoadingPictureHandle(0), 0);
            EXPECT_EQ(graphics->GetLoadingPictureHandle(1), -1);
            EXPECT_EQ(graphics->GetLoadingPictureHandle(2), -1);
        }
        graphics->DrawLoadingScreen("AB", true, step.advance);
        EXPECT_EQ(graphics->GetLoadingPictureIndex(), step.index);
        const auto& draws = Device().GetDraws();
        ASSERT_GE(draws.size(), 2u);
        EXPECT_EQ(draws[draws.size() - 2].state.textures[0], Picture(size_t(step.index)));
    }
}

// The front end reaches the release through the installed factory, which
// passes it to the current graphics.
TEST_F(KT7LoadingScreenTest, TheFactoryReleasesTheCurrentGraphicsPictures) {
    WritePictures({"a.dds", "b.dds"});
    Make();
    ASSERT_EQ(GetGraphics(), graphics.get());
    MakeKT7MapGraphicsFactory()->ReleaseLoadingScreens();
    EXPECT_GE(graphics->GetLoadingPictureHandle(0), 0);
    EXPECT_EQ(graphics->GetLoadingPictureHandle(1), -1);
}

// Without pictures the index falls to -1 and stage 0 keeps what it had;
// without the loading font the picture is still shown.
TEST_F(KT7LoadingScreenTest, WithoutPicturesStageZeroKeepsItsTexture) {
    Make(false);
    EXPECT_TRUE(graphics->GetLoadingPictureNames().empty());
    auto kept = Device().CreateTexture(4, 4, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
    Device().SetTexture(0, kept.get());
    const size_t drawsBefore = Device().GetDraws().size();
    graphics->DrawLoadingScreen("none", true, true);
    EXPECT_EQ(graphics->GetLoadingPictureIndex(), -1);
    ASSERT_EQ(Device().GetDraws().size(), drawsBefore + 1);
    EXPECT_EQ(Device().GetDraws().back().state.textures[0], kept.get());
    Device().SetTexture(0, nullptr);
}

// Without picture: the text alone inside the caller's frame.
TEST_F(KT7LoadingScreenTest, WithoutPictureOnlyTheTextIsDrawn) {
    WritePictures({"a.dds"});
    Make();
    Device().ClearCalls();
    const size_t drawsBefore = Device().GetDraws().size();
    graphics->DrawLoadingScreen("AB", false, true);
    EXPECT_TRUE(Device().GetCalls("BeginScene").empty());
    EXPECT_TRUE(Device().GetCalls("Present").empty());
    EXPECT_EQ(Device().GetDraws().size(), drawsBefore + 1);
    EXPECT_EQ(graphics->GetLoadingPictureIndex(), 0);
}

// Nothing is loaded on the null device: nothing would be shown there.
TEST(KT7LoadingScreenNullTest, TheNullDeviceLoadsNoPictures) {
    CKT7Graphics graphics;
    EXPECT_TRUE(graphics.GetLoadingPictureNames().empty());
}

}  // namespace
