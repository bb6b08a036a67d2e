// Sprite objects lend their state to a shared sprite type: a fake type here
// notes every call it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"

namespace {

// Stands in for a real sprite type and writes the setters and draws it receives, in order, as
// short strings into calls. Sprites hold a pointer to it and push their own state into it before
// drawing, so a test renders a sprite and compares the list. The order of the strings is therefore
// part of what is checked. Its picture is fixed at 90 x 20 in three frames of 30 x 20, and nothing
// is loaded. Tests clear calls when earlier notes would get in the way.
class CNotingSpriteType : public CSpriteType {
public:
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        return std::make_unique<CSprite>(packedScreenSize, this);
    }
    void GetTextureSize(uint32_t& width, uint32_t& height) const override {
        width = 90;
        height = 20;
    }
    int32_t GetFrameCount() const override { return frames; }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override {
        width = 30;
        height = 20;
    }
    // to_string gives six decimals, so 0.5 becomes "0.500000" and is cut to "0.5". Values that
    // differ only after the first decimal look the same in the list.
    void SetAlpha(float alpha) override { calls.push_back("alpha " + std::to_string(alpha).substr(0, 3)); }
    void SetRotation(float angle) override { calls.push_back("rotation " + std::to_string(int(angle))); }
    void SetColor(const CColor&) override { calls.push_back("color"); }
    void SetCropRightBottom(uint16_t r, uint16_t b) override {
        calls.push_back("cropRB " + std::to_string(r) + " " + std::to_string(b));
    }
    void SetCropLeftTop(uint16_t l, uint16_t t) override {
        calls.push_back("cropLT " + std::to_string(l) + " " + std::to_string(t));
    }
    void SetSize(uint16_t w, uint16_t h) override { calls.push_back("size " + std::to_string(w) + " " + std::to_string(h)); }
    void Draw(CGraphics&, CGraphicsDevice&, const SMatrix& matrix, float, int32_t, int32_t, int16_t frame) override {
        // The sprite's scale arrives in the matrix's last element, so a sprite at scale 2 is noted
        // as "scale 2.0".
        calls.push_back("draw " + std::to_string(frame) + " scale " + std::to_string(matrix.m[3][3]).substr(0, 3));
    }
    void Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float time, int32_t, int32_t) override {
        calls.push_back("render " + std::to_string(time).substr(0, 3));
    }
    // The left and top edges count and the right and bottom ones do not: from 100, x hits up to
    // 129. The angle is ignored.
    bool ContainsPoint(int16_t x, int16_t y, int16_t cx, int16_t cy, float) const override {
        return x >= cx && x < cx + 30 && y >= cy && y < cy + 20;
    }
    // The right half of a frame is transparent, which leaves points that are inside the rectangle
    // but must not be hit.
    bool IsTransparentAt(int16_t dx, int16_t, int32_t) const override { return dx >= 15; }

    // Can be changed by a test, to try a type without frames.
    int32_t frames = 3;
    std::vector<std::string> calls;
};

class SpriteObjectTest : public ::testing::Test {
protected:
    double now = 0.0;
    CTestGraphics graphics{&now};
    CNotingSpriteType type;
    // Bound to the recorder inside graphics, so it has to be declared after it.
    CRecordingGraphicsDevice& device = graphics.Recorder();
};

TEST_F(SpriteObjectTest, TheFirstSpriteAtHalfAlphaLeavesTheSecondOpaque) {
    CSprite first(graphics.GetPackedScreenSize(), &type), second(graphics.GetPackedScreenSize(), &type);
    first.SetAlpha(0.5f);
    first.SetScale(2.0f);
    first.SetLayer(1);
    first.Render(graphics, device, SMatrix{}, 0.0f, 0, 0);
    second.Render(graphics, device, SMatrix{}, 0.0f, 0, 0);
    // Each draw lends the sprite's rotation and crops too: the type's quad is shared.
    EXPECT_EQ(type.calls, (std::vector<std::string>{"rotation 0", "cropRB 0 0", "cropLT 0 0", "alpha 0.5", "color",
                                                    "draw 1 scale 2.0", "alpha 1.0", "rotation 0", "cropRB 0 0",
                                                    "cropLT 0 0", "alpha 1.0", "color", "draw -1 scale 1.0",
                                                    "alpha 1.0"}));
}

struct STechniqueCase {
    int16_t state;
    const char* technique;
};

class SpriteTechniqueTest : public SpriteObjectTest, public ::testing::WithParamInterface<STechniqueCase> {};

TEST_P(SpriteTechniqueTest, TheStateChoosesTheTechnique) {
    CSprite sprite(graphics.GetPackedScreenSize(), &type);
    // A new sprite starts on "up" before any state is set.
    EXPECT_EQ(sprite.GetTechniqueName(), "up");
    sprite.SetValue(GetParam().state);
    sprite.UpdateTechnique();
    EXPECT_EQ(sprite.GetTechniqueName(), GetParam().technique);
}

// Only 2, 3 and 4 have a technique of their own; 5 lies past them and falls back to "up".
INSTANTIATE_TEST_SUITE_P(States, SpriteTechniqueTest,
                         ::testing::Values(STechniqueCase{0, "up"}, STechniqueCase{1, "up"}, STechniqueCase{2, "down"},
                                           STechniqueCase{3, "over"}, STechniqueCase{4, "disable"},
                                           STechniqueCase{5, "up"}),
                         [](const ::testing::TestParamInfo<STechniqueCase>& info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // negative state would need another spelling here.
                             return "State" + std::to_string(info.param.state);
                         });

TEST_F(SpriteObjectTest, ShowingTwiceHoldsOneReferenceAndHidingLetsItGo) {
    CSprite sprite(graphics.GetPackedScreenSize(), &type);
    sprite.SetPosition(100, 50);
    sprite.Show();
    sprite.Show();
    // References are counted by change of visibility, not by call: two Shows take one, and the
    // second Hide must not push the count below zero.
    EXPECT_EQ(type.GetReferences(), 1);
    sprite.Hide();
    sprite.Hide();
    EXPECT_EQ(type.GetReferences(), 0);
    // Shown again, it stands where it was placed.
    sprite.SetLocalMatrix(SMatrix{});
    sprite.Show();
    CSprite other(graphics.GetPackedScreenSize(), &type);
    other.SetPosition(100, 50);
    EXPECT_EQ(sprite.GetLocalMatrix(), other.GetLocalMatrix());
}

TEST_F(SpriteObjectTest, SizeIsOneFrameOfThePictureScaled) {
    CSprite sprite(graphics.GetPackedScreenSize(), &type);
    sprite.SetScale(1.5f);
    uint16_t width = 0, height = 0;
    sprite.GetSize(width, height);
    // 90 / 3 frames = 30, times 1.5 = 45; the height is not divided, so 20 x 1.5 = 30.
    EXPECT_EQ(width, 45);
    EXPECT_EQ(height, 30);
    // A type of no frames does not divide by zero: it counts as one.
    type.frames = 0;
    // 90 / 1 x 1.5 = 135.
    sprite.GetSize(width, height);
    EXPECT_EQ(width, 135);
}

TEST_F(SpriteObjectTest, CropsAndRotationAreKeptAndLentToTheType) {
    CSprite sprite(graphics.GetPackedScreenSize(), &type);
    sprite.SetCropRightBottom(3, 4);
    sprite.SetCropLeftTop(1, 2);
    sprite.SetAngle(90.0f);
    // Drops whatever the setters sent, so the list holds only what ApplyToType lends: rotation,
    // then right and bottom, then left and top. Alpha and colour are not part of it.
    type.calls.clear();
    sprite.ApplyToType();
    EXPECT_EQ(type.calls, (std::vector<std::string>{"rotation 90", "cropRB 3 4", "cropLT 1 2"}));
}

TEST_F(SpriteObjectTest, TheMaskPickRejectsTransparentPixelsInsideTheRectangle) {
    CSprite sprite(graphics.GetPackedScreenSize(), &type);
    sprite.SetPosition(100, 50);
    // No scene pass runs here, so the world matrix that the pick relies on is set by hand.
    sprite.SetWorldMatrix(sprite.GetLocalMatrix());
    float cx = 0, cy = 0;
    sprite.GetCentre(cx, cy);
    const int32_t x = int32_t(cx), y = int32_t(cy);
    EXPECT_EQ(sprite.HitTest(x, y, SMatrix{}, {}, 0, false), 1.0f);  // the edge counts
    // 20 is within the 30 wide frame, so the rectangle test passes and only the mask, transparent
    // from 15 on, turns the point down.
    EXPECT_EQ(sprite.HitTest(x + 20, y + 5, SMatrix{}, {}, 0, false), 0.0f);  // transparent there
    EXPECT_EQ(sprite.HitTest(x - 1, y, SMatrix{}, {}, 0, false), 0.0f);
}

TEST_F(SpriteObjectTest, TheNinePatchObjectIsCentredOnItsPosition) {
    CCorneredTileSpriteObject patch(graphics.GetPackedScreenSize(), &type);
    uint16_t width = 0, height = 0;
    patch.GetSize(width, height);
    // The whole picture's width, not one frame's 30: this object does not divide by the frame
    // count.
    EXPECT_EQ(width, 90);
    EXPECT_EQ(height, 20);
    patch.SetPosition(100, 50);
    // 800 x 600 screen: (100, 50) from the top left is (-300, 250) from the centre, y up.
    EXPECT_FLOAT_EQ(patch.GetLocalMatrix().m[3][0], -300.0f);
    EXPECT_FLOAT_EQ(patch.GetLocalMatrix().m[3][1], 250.0f);
    EXPECT_FLOAT_EQ(patch.GetLocalMatrix().m[3][2], -1.0f);
    patch.SetWorldMatrix(patch.GetLocalMatrix());
    float cx = 0, cy = 0;
    patch.GetCentre(cx, cy);
    // GetCentre turns the world matrix back into screen coordinates: -300 + 400 = 100 and 300 -
    // 250 = 50.
    EXPECT_FLOAT_EQ(cx, 100.0f);
    EXPECT_FLOAT_EQ(cy, 50.0f);
    patch.SetSize(40, 10);
    type.calls.clear();
    patch.Render(graphics, device, SMatrix{}, 5.0f, 0, 0);
    // The time of 5 is not passed on: this object renders its type at 0 and sends a colour. The
    // resizeable one below does the reverse, passing the time and sending no colour.
    EXPECT_EQ(type.calls, (std::vector<std::string>{"size 40 10", "color", "render 0.0"}));

    CResizeableSpriteObject resizeable(graphics.GetPackedScreenSize(), &type);
    resizeable.SetSize(7, 8);
    // Both objects share the one type, so the notes of the first have to go before the second
    // renders.
    type.calls.clear();
    resizeable.Render(graphics, device, SMatrix{}, 5.0f, 0, 0);
    EXPECT_EQ(type.calls, (std::vector<std::string>{"size 7 8", "render 5.0"}));
}

}  // namespace
