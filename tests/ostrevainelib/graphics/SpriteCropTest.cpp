// Sprites cut by their crops through the real 2D pass on the recording
// device: every sprite of a shared type draws the quad of its own crops in
// the same frame, a sprite cut away wholly draws nothing, and a point in a
// cut margin misses the sprite while the drawn part's edges still hit.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

std::string ReadCropCheckoutFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CCropGraphics : public CGraphics {
public:
    explicit CCropGraphics(double* now)
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600, std::make_unique<CManualClock>(now)) {}
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(GetDevice()); }
};

// The quad's corners as drawn: x from left to right, y from bottom to top
// (y growing upwards), with their u and v.
struct SDrawnBox {
    float left, right, bottom, top;
    float uLeft, uRight, vBottom, vTop;
};

SDrawnBox BoxOfDraw(const CRecordingGraphicsDevice::SRecordedDraw& draw) {
    SDrawnBox box{};
    if (draw.streamVertices.size() != 4 * sizeof(SSpriteVertex)) {
        ADD_FAILURE() << "a draw of " << draw.streamVertices.size() << " bytes";
        return box;
    }
    SSpriteVertex strip[4];
    std::memcpy(strip, draw.streamVertices.data(), sizeof strip);
    // Strip order: bottom left, top left, bottom right, top right.
    return {strip[0].x + 0.5f, strip[2].x + 0.5f, strip[0].y + 0.5f, strip[1].y + 0.5f,
            strip[0].u,        strip[2].u,        strip[0].v,        strip[1].v};
}

class SpriteCropTest : public ::testing::Test {
protected:
    SpriteCropTest() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
        dir.WriteFile("gfx/FX/buttonstate.fx", ReadCropCheckoutFile("data/gfx/FX/buttonstate.fx"));
        dir.WriteFile("gfx/FX/buttonstate.vert", ReadCropCheckoutFile("data/gfx/FX/buttonstate.vert"));
        // 64 x 32 in two frames of 32, opaque.
        dir.WriteFile("gfx/pic.tga", MakeTga(64, 32, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        EXPECT_TRUE(ReadFromText(graphics, "spriteTypes = { spriteType = { name = \"GFX_crop\" "
                                           "textureFile = \"gfx/pic.tga\" noOfFrames = 2 } }")
                        .empty());
        graphics.LoadAllTypes();
    }
    ~SpriteCropTest() override {
        owned.reset();
        ShutdownSystem();
    }

    CSprite* Sprite(int32_t x, int32_t y) {
        auto* sprite = static_cast<CSprite*>(graphics.Create2dObject("GFX_crop", nullptr, false, ""));
        EXPECT_NE(sprite, nullptr);
        if (!sprite) return nullptr;
        sprite->SetPosition(x, y);
        sprite->Show();
        return sprite;
    }
    // The draws of one frame of the 2D pass.
    std::vector<CRecordingGraphicsDevice::SRecordedDraw> Frame() {
        const size_t before = graphics.Recorder().GetDraws().size();
        graphics.RenderScreen(true);
        const auto& draws = graphics.Recorder().GetDraws();
        return {draws.begin() + static_cast<std::ptrdiff_t>(before), draws.end()};
    }

    TempDir dir;
    double now = 0.0;
    std::unique_ptr<CCropGraphics> owned = std::make_unique<CCropGraphics>(&now);
    CCropGraphics& graphics = *owned;
};

void ExpectBox(const SDrawnBox& actual, const SDrawnBox& expected) {
    EXPECT_FLOAT_EQ(actual.left, expected.left);
    EXPECT_FLOAT_EQ(actual.right, expected.right);
    EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
    EXPECT_FLOAT_EQ(actual.top, expected.top);
    EXPECT_FLOAT_EQ(actual.uLeft, expected.uLeft);
    EXPECT_FLOAT_EQ(actual.uRight, expected.uRight);
    EXPECT_FLOAT_EQ(actual.vBottom, expected.vBottom);
    EXPECT_FLOAT_EQ(actual.vTop, expected.vTop);
}

// One frame is 32 x 32, half the picture's width in u.
const SDrawnBox kWhole = {0, 32, 0, 32, 0, 0.5f, 1, 0};

TEST_F(SpriteCropTest, EverySpriteOfASharedTypeDrawsItsOwnCropsInTheSameFrame) {
    CSprite* cut = Sprite(100, 100);
    CSprite* whole = Sprite(200, 100);
    CSprite* other = Sprite(300, 100);
    ASSERT_TRUE(cut && whole && other);
    cut->SetCropRightBottom(12, 2);
    cut->SetCropLeftTop(4, 6);
    other->SetCropRightBottom(0, 16);
    // Two frames: the quad left by the last sprite never reaches the first.
    for (int32_t frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const auto draws = Frame();
        ASSERT_EQ(draws.size(), 3u);
        {
            SCOPED_TRACE("cut on all four sides");
            ExpectBox(BoxOfDraw(draws[0]), {4, 20, 2, 26, 4.0f / 64, 20.0f / 64, 30.0f / 32, 6.0f / 32});
        }
        {
            SCOPED_TRACE("whole");
            ExpectBox(BoxOfDraw(draws[1]), kWhole);
        }
        {
            SCOPED_TRACE("its lower half cut");
            ExpectBox(BoxOfDraw(draws[2]), {0, 32, 16, 32, 0, 0.5f, 16.0f / 32, 0});
        }
    }
    // A crop taken back draws the sprite whole again.
    cut->SetCropRightBottom(0, 0);
    cut->SetCropLeftTop(0, 0);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 3u);
    ExpectBox(BoxOfDraw(draws[0]), kWhole);
}

TEST_F(SpriteCropTest, ACutFrameStillStepsAWholeFrameToTheNext) {
    CSprite* sprite = Sprite(100, 100);
    ASSERT_NE(sprite, nullptr);
    sprite->SetCropRightBottom(8, 0);
    sprite->SetCropLeftTop(8, 0);
    sprite->SetLayer(2);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    // The second frame's middle: u from 8/64 to 24/64 moved by half the picture.
    ExpectBox(BoxOfDraw(draws[0]), {8, 24, 0, 32, 8.0f / 64, 24.0f / 64, 1, 0});
    bool offsetSeen = false;
    for (const SProgramParameter& p : draws[0].programParameters)
        if (p.name == "vXOffset") {
            offsetSeen = true;
            EXPECT_FLOAT_EQ(p.values[0], 0.5f);
        }
    EXPECT_TRUE(offsetSeen);
}

TEST_F(SpriteCropTest, ASpriteCutAwayWhollyDrawsNothingAndItsNeighbourStillDraws) {
    struct SCase {
        const char* name;
        uint16_t right, bottom, left, top;
    };
    for (const SCase& c : {SCase{"left and right meet", 16, 0, 16, 0}, SCase{"the whole width", 32, 0, 0, 0},
                           SCase{"more than the width", 0, 0, 40, 0}, SCase{"top and bottom meet", 0, 20, 0, 12},
                           SCase{"the whole height", 0, 0, 0, 32}}) {
        SCOPED_TRACE(c.name);
        CSprite* whole = Sprite(10, 10);
        CSprite* gone = Sprite(100, 100);
        ASSERT_TRUE(whole && gone);
        gone->SetCropRightBottom(c.right, c.bottom);
        gone->SetCropLeftTop(c.left, c.top);
        const auto draws = Frame();
        ASSERT_EQ(draws.size(), 1u);
        ExpectBox(BoxOfDraw(draws[0]), kWhole);
        graphics.Delete2dObject(whole, false);
        graphics.Delete2dObject(gone, false);
    }
}

struct SCropHitCase {
    int32_t x, y;
    bool hit;
};

TEST_F(SpriteCropTest, APointInACutMarginMissesAndTheCutEdgesStillHit) {
    CSprite* sprite = Sprite(100, 50);
    ASSERT_NE(sprite, nullptr);
    // Left 4, right 12, top 6, bottom 2 of 32 x 32: drawn from (104, 56) to (120, 80).
    sprite->SetCropRightBottom(12, 2);
    sprite->SetCropLeftTop(4, 6);
    Frame();
    for (const SCropHitCase& c : {SCropHitCase{104, 60, true}, SCropHitCase{103, 60, false}, SCropHitCase{120, 60, true},
                              SCropHitCase{121, 60, false}, SCropHitCase{110, 56, true}, SCropHitCase{110, 55, false},
                              SCropHitCase{110, 80, true}, SCropHitCase{110, 81, false}, SCropHitCase{100, 50, false},
                              SCropHitCase{132, 82, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(sprite->HitTest(c.x, c.y, SMatrix{}, {}, 0, false), c.hit ? 1.0f : 0.0f);
    }
    // Uncut, the whole box hits again, corners included.
    sprite->SetCropRightBottom(0, 0);
    sprite->SetCropLeftTop(0, 0);
    for (const SCropHitCase& c : {SCropHitCase{100, 50, true}, SCropHitCase{132, 82, true}, SCropHitCase{133, 60, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(sprite->HitTest(c.x, c.y, SMatrix{}, {}, 0, false), c.hit ? 1.0f : 0.0f);
    }
}

}  // namespace
