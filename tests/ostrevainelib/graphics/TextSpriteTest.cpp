// The text sprite on the recording device: its looks, building while hidden,
// its pick, its quad and the lost device; the rising map text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/AnimatedMapText.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/RenderView.h"
#include "graphics/TextSprite.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// Runs text sprites and rising map texts against a recording device, so that draws, textures and
// buffers can be inspected afterwards. The sprite tests write the real button effect and a small
// background into the fixture's folder, create a sprite from a type read as interface text, then
// show, hide, render or reset it. A shown sprite owns a text texture and a quad, and holds a
// background; hiding or losing the device drops the text texture until it is built again. The map
// text tests drive a text by time and check the distance, fade and size that follow. The helper
// returns an empty string when the file can't be opened.
std::string ReadTextSpriteSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TextSpriteTest : public ::testing::Test {
protected:
    // The order matters: the type read at the end names the background, and the labels name the
    // font, so the files and the font are put in place first.
    TextSpriteTest() {
        // The button effect as the game has it, and a background of 40 x 20.
        fixture.dir.WriteFile("gfx/FX/buttonstate.fx", ReadTextSpriteSourceFile("data/gfx/FX/buttonstate.fx"));
        fixture.dir.WriteFile("gfx/FX/buttonstate.vert", ReadTextSpriteSourceFile("data/gfx/FX/buttonstate.vert"));
        fixture.dir.WriteFile("gfx/back.tga", MakeTga(40, 20, 32, true, [](int32_t, int32_t) { return 0xFF102040u; }));
        fixture.Font();
        fixture.ReadGfx("spriteTypes = { textSpriteType = { name = \"label\" textureFile = \"gfx/back.tga\" } }");
    }
    // With show true the sprite is already visible when SetUp runs, so it is built there. With
    // show false SetUp only stores what Show needs later. The cast is unchecked and relies on
    // "label" being a textSpriteType.
    CTextSprite* MakeLabel(const std::string& text, bool show) {
        auto* sprite = static_cast<CTextSprite*>(fixture.graphics.Create2dObject("label", nullptr, false, ""));
        if (show) sprite->Show();
        sprite->SetUp(text, "fixture", "", 0, 0, 2, 2, 0, true);
        return sprite;
    }
    // Counts the texture handler's entries, such as a loaded background. The texture the text is
    // drawn into belongs to the sprite, so tests that care about it look at the device's list
    // instead.
    int32_t LoadedTextures() { return fixture.graphics.GetTextureHandler().GetTextureCount(); }

    CFontFixture fixture;
};

TEST_F(TextSpriteTest, TheButtonEffectIsLoadedWithItsFourLooks) {
    CTextSprite* sprite = MakeLabel("AB", true);
    CShaderEffect* effect = sprite->GetEffect();
    ASSERT_NE(effect, nullptr);
    for (const char* technique : {"up", "over", "down", "disable"}) EXPECT_TRUE(effect->HasTechnique(technique));
    for (const char* parameter : {"tex0", "WorldViewProjectionMatrix", "vXOffset", "Color"})
        EXPECT_TRUE(effect->HasParameter(parameter)) << parameter;
    // The handler has to return the very effect the sprite uses, found by the name "ButtonEffect"
    // and not by its path.
    EXPECT_EQ(fixture.graphics.GetEffectHandler().GetEffectByName("ButtonEffect"), effect);
}

struct SLookCase {
    int16_t frame;
    const char* technique;
};

// Takes the label set-up from TextSpriteTest and adds a frame and the technique expected for it.
class TextSpriteLookTest : public TextSpriteTest, public ::testing::WithParamInterface<SLookCase> {};

TEST_P(TextSpriteLookTest, TheFrameChoosesTheTechnique) {
    CTextSprite* sprite = MakeLabel("AB", true);
    EXPECT_EQ(sprite->GetTechniqueName(), "up");
    sprite->SetFrame(GetParam().frame);
    // The frame is only a number until UpdateTechnique turns it into a technique name, so the call
    // comes before the check.
    sprite->UpdateTechnique();
    EXPECT_EQ(sprite->GetTechniqueName(), GetParam().technique);
}

// Frames 1 to 4 have their own looks, with 2 as "down" and 3 as "over". The values 0 and 7 lie
// outside that range and fall back to "up".
INSTANTIATE_TEST_SUITE_P(Frames, TextSpriteLookTest,
                         ::testing::Values(SLookCase{1, "up"}, SLookCase{2, "down"}, SLookCase{3, "over"},
                                           SLookCase{4, "disable"}, SLookCase{0, "up"}, SLookCase{7, "up"}),
                         [](const ::testing::TestParamInfo<SLookCase>& info) {
                             // The name becomes part of the test's name, where googletest wants
                             // letters and digits and no duplicates; the frame numbers in the list
                             // are all different.
                             return "Frame" + std::to_string(info.param.frame);
                         });

TEST_F(TextSpriteTest, ASpriteBuiltWhileHiddenLoadsNothingUntilShown) {
    const int32_t before = LoadedTextures();
    // The device is counted as well as the handler, because a text texture made too early would
    // not show in the handler's count.
    const size_t deviceTextures = fixture.Device().GetTextures().size();
    CTextSprite* sprite = MakeLabel("AB", false);
    EXPECT_EQ(sprite->GetTextTexture(), nullptr);
    EXPECT_EQ(sprite->GetBackgroundHandle(), -1);
    EXPECT_EQ(LoadedTextures(), before);
    EXPECT_EQ(fixture.Device().GetTextures().size(), deviceTextures);
    sprite->Show();
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    EXPECT_GE(sprite->GetBackgroundHandle(), 0);
    // A wrapped text in the background's box less its offset: 40 - 2 wide.
    EXPECT_EQ(sprite->GetContentSize().x, 38 - 2);
    // Hiding lets both go and leaves the text to be drawn again.
    sprite->Hide();
    EXPECT_EQ(sprite->GetTextTexture(), nullptr);
    // The count is back where it was before the label existed, so the sprite's hold on the
    // background is gone, not just its handle.
    EXPECT_EQ(LoadedTextures(), before);
    EXPECT_TRUE(sprite->IsRebuildPending());
    sprite->Show();
    EXPECT_NE(sprite->GetTextTexture(), nullptr);
}

TEST_F(TextSpriteTest, TheHitTestLeavesTheEdgesOut) {
    CTextSprite* sprite = MakeLabel("AB", true);
    sprite->SetPosition(100, 50);
    // Nothing renders the object tree here, so the world matrix is set by hand. The local matrix
    // will do because no parent's movement is involved.
    sprite->SetWorldMatrix(sprite->GetLocalMatrix());
    float cx = 0, cy = 0;
    sprite->GetCentre(cx, cy);
    const int32_t x = int32_t(cx), y = int32_t(cy);
    EXPECT_EQ(sprite->HitTest(x, y + 1, SMatrix{}, {}, 0, false), 0.0f);
    EXPECT_EQ(sprite->HitTest(x + 1, y, SMatrix{}, {}, 0, false), 0.0f);
    EXPECT_EQ(sprite->HitTest(x + 1, y + 1, SMatrix{}, {}, 0, false), 1.0f);
    const STextExtent content = sprite->GetContentSize();
    // The last hit is one pixel inside the far corner. With a content 36 wide, x + 1 to x + 35
    // hit, while x and x + 36 miss.
    EXPECT_EQ(sprite->HitTest(x + content.x - 1, y + content.y - 1, SMatrix{}, {}, 0, false), 1.0f);
    EXPECT_EQ(sprite->HitTest(x + content.x, y + 1, SMatrix{}, {}, 0, false), 0.0f);
}

TEST_F(TextSpriteTest, TheQuadIsAStripInTheOrderFirstSecondFourthThird) {
    CTextSprite* sprite = MakeLabel("AB", true);
    const STextExtent content = sprite->GetContentSize(), texture = sprite->GetTextureSize();
    // The two calls together set the four insets; the quad is read only after both, so it has to
    // reflect the first call as well as the second.
    sprite->SetInsets1(3, 1);  // right, top
    sprite->SetInsets2(2, 4);  // left, bottom
    // The cast holds because the fixture's device is the recording one, whose buffers keep their
    // bytes readable.
    const auto* buffer = static_cast<const CRecordedVertexBuffer*>(sprite->GetQuad().GetBuffer());
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->GetData().size(), 4 * sizeof(SPlainTextVertex));
    SPlainTextVertex v[4];
    std::memcpy(v, buffer->GetData().data(), sizeof v);
    // Right and bottom lie one pixel further in than the inset alone: a content width of 36 with a
    // right inset of 3 gives 36 - 3 - 1 = 32.
    const float right = float(content.x - 3 - 1), top = 1.0f, bottom = float(content.y - 4 - 1), left = 2.0f;
    // The texture coordinates leave out that extra pixel. For a width of 36, u runs from 2 /
    // texture.x to 33 / texture.x, although the right corner stands at 32.
    const float u0 = 2.0f / texture.x, u1 = u0 + (float(content.x - 3) / texture.x - 2.0f / texture.x);
    // first (l, t), second (l, H - b - 1), fourth (W - r - 1, t), third (W - r - 1, H - b - 1)
    EXPECT_EQ((std::vector<float>{v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[3].x, v[3].y}),
              (std::vector<float>{left, top, left, bottom, right, top, right, bottom}));
    EXPECT_FLOAT_EQ(v[0].u, u0);
    EXPECT_FLOAT_EQ(v[2].u, u1);
    // v runs against y: the top edge takes the high value, content height less the top inset, and
    // the bottom edge takes the bottom inset. Swapping them would turn the text upside down.
    EXPECT_FLOAT_EQ(v[0].v, float(content.y - 1) / texture.y);
    EXPECT_FLOAT_EQ(v[1].v, 4.0f / texture.y);
    EXPECT_FLOAT_EQ(v[0].z, 1.0f);
    // Insets that take the whole width keep the quad as it was.
    sprite->SetInsets1(500, 1);
    SPlainTextVertex after[4];
    std::memcpy(after, buffer->GetData().data(), sizeof after);
    EXPECT_EQ(std::memcmp(after, v, sizeof v), 0);
}

TEST_F(TextSpriteTest, RenderDrawsTheQuadThroughTheEffect) {
    CTextSprite* sprite = MakeLabel("AB", true);
    CShaderEffect* effect = sprite->GetEffect();
    ASSERT_NE(effect, nullptr);
    CRecordingGraphicsDevice& device = fixture.Device();
    // Building the shown label has already drawn its text into a texture, so the test counts from
    // here and not from zero.
    const size_t before = device.GetDraws().size();
    // Render neither chooses a technique nor opens a pass in this test; the caller does both. The
    // technique is set before Begin, and the sprite is drawn between BeginPass and EndPass so that
    // the effect's program is bound for the draw.
    effect->SetTechnique("over");
    effect->Begin(device);
    effect->BeginPass(device, 0);
    sprite->Render(fixture.graphics, device, SMatrix{}, 0.0f, 0, 0);
    effect->EndPass(device);
    effect->End(device);
    ASSERT_EQ(device.GetDraws().size(), before + 1);
    const auto& draw = device.GetDraws().back();
    EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLESTRIP);
    EXPECT_EQ(draw.call.primitiveCount, 2);
    EXPECT_EQ(draw.state.streamStride, 20);
    EXPECT_NE(draw.program, 0);
    // Both flags start false, so a parameter that never reaches the program fails the test just as
    // a wrong value does. Of the matrix only the first element is compared.
    bool sawTexture = false, sawMatrix = false;
    for (const SProgramParameter& p : draw.programParameters) {
        if (p.name == "tex0") sawTexture = p.texture == sprite->GetTextTexture();
        if (p.name == "WorldViewProjectionMatrix") sawMatrix = p.values[0] == sprite->GetProjection().m[0][0];
    }
    EXPECT_TRUE(sawTexture);
    EXPECT_TRUE(sawMatrix);
}

TEST_F(TextSpriteTest, ALostDeviceDropsTheTextTextureAndTheResetDrawsItAgain) {
    CTextSprite* sprite = MakeLabel("AB", true);
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    sprite->OnLostDevice();
    EXPECT_EQ(sprite->GetTextTexture(), nullptr);
    EXPECT_TRUE(sprite->GetQuad().IsEmpty());
    // The reset needs no new SetUp or Show: the sprite is still visible and still has its text, so
    // both the texture and the quad come back.
    sprite->OnResetDevice();
    EXPECT_NE(sprite->GetTextTexture(), nullptr);
    EXPECT_FALSE(sprite->GetQuad().IsEmpty());
}

TEST_F(TextSpriteTest, NoFramesCountsAsOne) {
    fixture.ReadGfx("spriteTypes = { textSpriteType = { name = \"none\" textureFile = \"gfx/back.tga\" noOfFrames = 0 } }");
    auto* sprite = static_cast<CTextSprite*>(fixture.graphics.Create2dObject("none", nullptr, false, ""));
    sprite->Show();
    sprite->SetUp("AB", "fixture", "", 0, 0, 2, 2, 0, true);
    uint16_t width = 0, height = 0;
    sprite->GetSize(width, height);
    // With zero frames taken as one, the frame is as wide as the whole content.
    EXPECT_EQ(width, sprite->GetContentSize().x);
    // Only asks for an answer that is not negative; whether the corner counts as a hit is left to
    // the hit test's own case.
    EXPECT_GE(sprite->HitTest(0, 0, SMatrix{}, {}, 0, false), 0.0f);
}

// No type called "made_label" is read beforehand, so the call has to create it and register it
// under that name. The null parent puts the object under the screen root.
TEST_F(TextSpriteTest, CreateTextObjectMakesAMissingTypeOfOneFrame) {
    STextObjectSetUp setUp;
    setUp.text = "AB";
    setUp.fontName = "fixture";
    C2dObject* object = fixture.graphics.CreateTextObject("made_label", setUp, nullptr);
    auto* sprite = dynamic_cast<CTextSprite*>(object);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetParent(), &fixture.graphics.GetScreenRoot());
    auto* type = dynamic_cast<CTextSpriteType*>(fixture.graphics.Find2dObjectType("made_label"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetFrameCount(), 1);
    uint16_t width = 0, height = 0;
    type->GetFrameSize(width, height);
    // The test sets neither width nor height, so 120 x 200 is what an untouched set-up gives.
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 200);
    // Set up while hidden: drawn when shown.
    EXPECT_EQ(sprite->GetTextTexture(), nullptr);
    sprite->Show();
    EXPECT_NE(sprite->GetTextTexture(), nullptr);
}

TEST_F(TextSpriteTest, TheTypeReadsItsKeysAndTakesTheButtonEffectFromABackslashedPath) {
    const auto errors = fixture.ReadGfx(
        "spriteTypes = { textSpriteType = { name = \"caption\" textureFile = \"gfx/back.tga\" noOfFrames = 0 "
        "defaultAnimationTime = 0.5 effectFile = \"gfx\\FX\\buttonstate.fx\" clicksound = \"ui_click\" "
        "transparencecheck = yes } }");
    // The one error comes from transparencecheck; the remaining keys are still taken, as the
    // checks below show.
    ASSERT_EQ(errors.size(), 1u);  // no pick mask for text sprites
    EXPECT_NE(errors[0].message.find("Unexpected"), std::string::npos);
    auto* type = dynamic_cast<CTextSpriteType*>(fixture.graphics.Find2dObjectType("caption"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetFrameCount(), 1);  // no frames counts as one
    EXPECT_FLOAT_EQ(type->GetAnimationTime(), 0.5f);
    EXPECT_EQ(type->GetClickSound(), "ui_click");
    type->LoadForMode(fixture.graphics, 0);
    CEffectHandler& effects = fixture.graphics.GetEffectHandler();
    ASSERT_GE(type->GetEffectHandle(), 0);
    // The fixture wrote the effect with forward slashes. The path with backslashes must lead to
    // the same file and yield the effect known as "ButtonEffect".
    EXPECT_EQ(effects.GetEffect(type->GetEffectHandle()), effects.GetEffectByName("ButtonEffect"));
}

// A plain type leaves the background to its sprites, which load it when shown. With norefcount the
// type takes a hold of its own in LoadForMode and gives it back in ReleaseForMode, so the two
// calls must be paired for the count to return to its start.
TEST_F(TextSpriteTest, OnlyANoRefCountTypeHoldsItsBackground) {
    fixture.ReadGfx("spriteTypes = { textSpriteType = { name = \"held\" textureFile = \"gfx/back.tga\" "
                    "norefcount = yes } }");
    auto* held = dynamic_cast<CTextSpriteType*>(fixture.graphics.Find2dObjectType("held"));
    auto* plain = dynamic_cast<CTextSpriteType*>(fixture.graphics.Find2dObjectType("label"));
    ASSERT_NE(held, nullptr);
    ASSERT_NE(plain, nullptr);
    const int32_t before = LoadedTextures();
    plain->LoadForMode(fixture.graphics, 0);
    EXPECT_EQ(plain->GetBackgroundHandle(), -1);
    EXPECT_EQ(LoadedTextures(), before);
    held->LoadForMode(fixture.graphics, 0);
    EXPECT_GE(held->GetBackgroundHandle(), 0);
    EXPECT_EQ(LoadedTextures(), before + 1);
    held->ReleaseForMode(fixture.graphics, 0);
    EXPECT_EQ(held->GetBackgroundHandle(), -1);
    EXPECT_EQ(LoadedTextures(), before);
}

// ---------------------------------------------------------------------------
// The rising map text

class AnimatedMapTextTest : public ::testing::Test {
protected:
    // The font is registered as "AnimatedMapText" because the tests pass no font name to the text.
    // At speed 1 and a length of 2 the distance is twice the time, so such a text is done at time
    // 1.
    AnimatedMapTextTest() {
        fixture.ReadGfx("bitmapfonts = { bitmapfont = { name = \"AnimatedMapText\" fontName = \"fixture\" } }");
        type.SetSpeed(1.0f);
    }
    // The text is pasted between quotes as it stands, so it must not contain a quote itself. The
    // colour has no alpha and reads as opaque red.
    CTextBlock Block(const std::string& text) {
        CTextBlock block;
        ReadFromText(block, "text = \"" + text + "\" color = { 255 0 0 }");
        return block;
    }

    CFontFixture fixture;
    // Texts are given this type's address. As a fixture member it outlives the texts, which are
    // locals of the tests.
    CBallType type;
};

TEST_F(AnimatedMapTextTest, RisesWithItsTimeAndFinishesAtItsLength) {
    CAnimatedMapText text(fixture.graphics, 7, Block("+5"), &type, 0, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(text.GetTime(), 0.0f);
    text.SetTime(0.5f);
    EXPECT_FLOAT_EQ(text.GetDistance(), 1.0f);
    EXPECT_FALSE(text.IsFinished());
    // Time 1.5 would make a distance of 3, but the distance stops at the length of 2.
    text.SetTime(1.5f);
    EXPECT_FLOAT_EQ(text.GetDistance(), 2.0f);
    EXPECT_TRUE(text.IsFinished());
    text.SetTime(0.1f);  // finished for good
    EXPECT_TRUE(text.IsFinished());
}

TEST_F(AnimatedMapTextTest, FadesOverTheLastQuarterAndGrows) {
    CAnimatedMapText text(fixture.graphics, 0, Block("+5"), &type, 0, 0.0f, 2.0f);
    text.SetTime(0.75f);  // distance 1.5 = 0.75 x length
    EXPECT_FLOAT_EQ(text.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(text.GetTextSize(), 1.0f);
    // Distance 1.75 is halfway through the last quarter, which runs from 1.5 to 2, so alpha is (2
    // - 1.75) / 0.5 = 0.5.
    text.SetTime(0.875f);
    EXPECT_FLOAT_EQ(text.GetAlpha(), 0.5f);
    text.SetTime(1.0f);
    EXPECT_FLOAT_EQ(text.GetAlpha(), 0.0f);
    // The size is still 1 where the fade begins and has doubled by the end of the way.
    EXPECT_FLOAT_EQ(text.GetTextSize(), 2.0f);
    // A start distance sets the time it starts at.
    CAnimatedMapText later(fixture.graphics, 0, Block("+5"), &type, 0, 1.0f, 2.0f);
    // Distance 1 of 2 is time 0.5. Advance adds to that time: 0.5 + 0.25 = 0.75, which is distance
    // 1.5.
    EXPECT_FLOAT_EQ(later.GetTime(), 0.5f);
    later.Advance(0.25f);
    EXPECT_FLOAT_EQ(later.GetDistance(), 1.5f);
}

// Without speed or length there is no way to travel, and a text that never finished would stay on
// the map. Both cases are finished from construction, and a later SetTime does not move the text.
TEST_F(AnimatedMapTextTest, NoSpeedOrNoLengthFinishesAtOnce) {
    CBallType still;
    CAnimatedMapText noSpeed(fixture.graphics, 0, Block("+5"), &still, 0, 0.0f, 2.0f);
    EXPECT_TRUE(noSpeed.IsFinished());
    CAnimatedMapText noLength(fixture.graphics, 0, Block("+5"), &type, 0, 0.0f, 0.0f);
    EXPECT_TRUE(noLength.IsFinished());
    noLength.SetTime(3.0f);
    EXPECT_TRUE(noLength.IsFinished());
    EXPECT_FLOAT_EQ(noLength.GetDistance(), 0.0f);
}

TEST_F(AnimatedMapTextTest, DrawsItsTextFacingTheCameraInItsColour) {
    CAnimatedMapText text(fixture.graphics, 0, Block("A"), &type, 0, 0.0f, 2.0f);
    text.SetTime(0.5f);  // distance 1, size 1, opaque
    // The text takes its up and right directions from the current view's camera, so a view has to
    // be set before Render.
    fixture.graphics.SetCurrentView(&fixture.graphics.GetDefaultView());
    const size_t before = fixture.Device().GetDraws().size();
    text.Render(fixture.graphics, fixture.Device(), SMatrix{}, 0.0f, 0, 0);
    ASSERT_EQ(fixture.Device().GetDraws().size(), before + 1);
    const auto& draw = fixture.Device().GetDraws().back();
    // One glyph is two triangles, six vertices; the first is the left bottom corner, the one
    // checked below.
    ASSERT_EQ(draw.userVertices.size(), 6 * sizeof(SColoredTextVertex));
    SColoredTextVertex v;
    std::memcpy(&v, draw.userVertices.data(), sizeof v);
    EXPECT_EQ(v.color, 0xFFFF0000u);
    // The camera's view matrix columns give up and right; the text stands
    // three units up per unit risen.
    const SMatrix& view = fixture.graphics.GetDefaultView().GetCamera().GetViewMatrix();
    const SVector3 right = Normalize(SVector3{view.m[0][0], view.m[1][0], view.m[2][0]});
    const SVector3 up = Normalize(SVector3{view.m[0][1], view.m[1][1], view.m[2][1]});
    // Left bottom of the centred "A": x = -3.5, y = 15 - 2 - 8, at 0.05 per pixel.
    const SVector3 expected = SVector3{0, 3, 0} + right * (-3.5f * 0.05f) + up * (5.0f * 0.05f);
    // In numbers: the base is 3 units up for distance 1, then 3.5 x 0.05 = 0.175 to the left and 5
    // x 0.05 = 0.25 up, both along the camera's axes. The tolerance allows for rounding in the
    // normalised directions.
    EXPECT_NEAR(v.x, expected.x, 1e-5);
    EXPECT_NEAR(v.y, expected.y, 1e-5);
    EXPECT_NEAR(v.z, expected.z, 1e-5);
}

}  // namespace
