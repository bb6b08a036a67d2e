// The sprite type and the tile sprite type on the recording device: reading,
// the quad for sizes, frames, crops, rotations and scales, when it is
// rebuilt, the frame a draw shows, the box and the pixel pick (ARGB and DXT3
// pictures, points outside the picture), the picture's references and the
// lost device; the tile sprite's repeats.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/Effect.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

// Binary mode keeps the bytes as they lie in the checkout, with no line ending translated. A file
// that can't be opened gives an empty string rather than an error, so a wrong path shows up later,
// when the effect fails to load.
std::string ReadSpriteTypeCheckoutFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The engine's own graphics (its factory makes the sprite types) on the
// recording device, 800 x 600.
class CSpriteGraphics : public CGraphics {
public:
    // The clock gets the address of the caller's variable, not its value, so that variable has to
    // outlive the graphics.
    explicit CSpriteGraphics(double* now)
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600, std::make_unique<CManualClock>(now)) {}
    // The cast holds because the constructor hands the base class a CRecordingGraphicsDevice. It
    // would be undefined if another device were passed there.
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(GetDevice()); }
};

// A type's Draw takes its scale from the last element of the matrix. Everything else stays as the
// default constructor leaves it, so two of these matrices differ in scale alone.
SMatrix ScaledMatrix(float scale) {
    SMatrix matrix;
    matrix.m[3][3] = scale;
    return matrix;
}

// Each test gets its own temporary directory, system and graphics. Types are read from text into
// the graphics and take a picture only once referenced, which is why the tests call AddRef before
// they draw or pick.
class SpriteTypeTest : public ::testing::Test {
protected:
    // The members, the graphics among them, are built before this body runs. The effect files
    // written here are therefore in place only for what loads later, such as the LoadAllTypes call
    // in Read.
    SpriteTypeTest() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
        dir.WriteFile("gfx/FX/buttonstate.fx", ReadSpriteTypeCheckoutFile("data/gfx/FX/buttonstate.fx"));
        dir.WriteFile("gfx/FX/buttonstate.vert", ReadSpriteTypeCheckoutFile("data/gfx/FX/buttonstate.vert"));
    }
    ~SpriteTypeTest() override {
        // The graphics has to go while the system still stands. Left to the member destructors it
        // would outlive ShutdownSystem, since those run after this body. The reference graphics
        // dangles from here on.
        owned.reset();
        ShutdownSystem();
    }

    // A picture of the size, opaque white unless a pixel function is given.
    std::string Picture(int32_t width, int32_t height, const FPixel& pixel = nullptr) {
        // The running number keeps two pictures of one size apart: the first 64 x 32 picture is
        // gfx/p64x32_0.tga, and a second would end in _1. Without it the later file would
        // overwrite the earlier one, and two types would share a texture.
        const std::string name = "gfx/p" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                                 std::to_string(pictures++) + ".tga";
        dir.WriteFile(name, MakeTga(width, height, 32, true, pixel ? pixel : [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
        return name;
    }
    // Reads one type block of the keyword into the graphics and loads it.
    CSpriteType& Read(const std::string& body, const std::string& keyword = "spriteType") {
        // Names count up in the order of reading, so the first type of a test is T0. The tests
        // that create 2D objects rely on that name.
        const std::string name = "T" + std::to_string(types++);
        errors = ReadFromText(graphics, "spriteTypes = { " + keyword + " = { name = \"" + name + "\" " + body + " } }");
        // The lookup goes through the graphics rather than the reader, so it also proves that the
        // factory made and registered the type. The cast lets a tile sprite type through as well,
        // which lets both keywords share this function.
        auto* type = dynamic_cast<CSpriteType*>(graphics.Find2dObjectType(name));
        EXPECT_NE(type, nullptr) << body;
        if (!type) {
            // A missing type has already failed the test above. This stand-by object only gives
            // the reference something to bind to, so that the test can run on to its end.
            static CSpriteType none;
            return none;
        }
        // The effect is taken here, and so is the picture of a type with norefcount. Other types
        // still have the texture handle -1 after this.
        graphics.LoadAllTypes();
        return *type;
    }
    // A type of the picture, its picture held, drawn once at the scale.
    CSpriteType& Drawn(const std::string& body, float scale = 1.0f, const std::string& keyword = "spriteType") {
        CSpriteType& type = Read(body, keyword);
        // The reference loads the picture, so it has to come before the draw: a plain sprite
        // without a picture builds no quad, and the build count would stay at 0.
        type.AddRef();
        Draw(type, scale, 1, -1);
        return type;
    }
    // A frame of -1 means no override, so the counter picks the frame. Any other value wins over
    // the counter.
    void Draw(CSpriteType& type, float scale, int32_t counter, int16_t frame) {
        type.Draw(graphics, graphics.GetDevice(), ScaledMatrix(scale), 0.0f, counter, 0, frame);
    }
    // Counts the finished texture locks since the record was last cleared. Callers compare two
    // values around a pick, since earlier calls stay in the count.
    size_t TextureReads() { return graphics.Recorder().GetCalls("UnlockTexture").size(); }

    TempDir dir;
    // Declared before the graphics because the clock holds its address: it is initialised first
    // and destroyed last.
    double now = 0.0;
    std::unique_ptr<CSpriteGraphics> owned = std::make_unique<CSpriteGraphics>(&now);
    // Binds to the object of the line above, so the two can't swap places.
    CSpriteGraphics& graphics = *owned;
    // Holds the errors of the latest Read only, as each call replaces them.
    std::vector<SReaderError> errors;
    int32_t types = 0;
    int32_t pictures = 0;
};

// The pointer carries no length, so the caller must make sure that it has at least as many
// vertices as expected. The trace adds the vertex number to a failure, which the line number alone
// would not show.
void ExpectVertices(const SSpriteVertex* actual, const std::vector<SSpriteVertex>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(actual[i].z, expected[i].z);
        EXPECT_FLOAT_EQ(actual[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(actual[i].v, expected[i].v);
    }
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(SpriteTypeTest, EveryKeyIsReadAndTheFactoryMakesBothKinds) {
    // The raw string passes single backslashes, and the name has to come back with them unchanged.
    // Neither the picture nor the effect file is on the disc: this test looks only at what was
    // read, and without a reference the picture isn't asked for.
    CSpriteType& type = Read(R"(textureFile = "gfx\interface\x.tga" noOfFrames = 4 defaultAnimationTime = 2.5
        effectFile = "gfx/FX/own.fx" transparencecheck = yes clicksound = "click" allwaystransparent = yes
        loadType = "INGAME")");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(type.GetTextureFileName(), "gfx\\interface\\x.tga");
    EXPECT_EQ(type.GetFrameCount(), 4);
    EXPECT_FLOAT_EQ(type.GetAnimationTime(), 2.5f);
    EXPECT_EQ(type.GetEffectFile(), "gfx/FX/own.fx");
    EXPECT_TRUE(type.GetTransparencyCheck());
    EXPECT_EQ(type.GetClickSound(), "click");
    EXPECT_TRUE(type.IsAlwaysTransparent());
    EXPECT_EQ(type.GetLoadGroup(), CObjectType::LOAD_INGAME);

    // The tile type adds the size and still takes the keys of the plain sprite, here noOfFrames.
    CSpriteType& tile = Read("size = { x = 80 y = 40 } noOfFrames = 2", "tileSpriteType");
    EXPECT_TRUE(errors.empty());
    auto* tileType = dynamic_cast<CTileSpriteType*>(&tile);
    ASSERT_NE(tileType, nullptr);
    EXPECT_EQ(tileType->GetWidth(), 80);
    EXPECT_EQ(tileType->GetHeight(), 40);
    EXPECT_EQ(tile.GetFrameCount(), 2);
}

TEST_F(SpriteTypeTest, ATypeOfOnlyANameKeepsTheDefaultsAndAnUnknownKeyIsUnexpected) {
    CSpriteType& type = Read("");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(type.GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(type.GetAnimationTime(), 1.0f);
    EXPECT_FALSE(type.GetTransparencyCheck());
    EXPECT_FALSE(type.IsAlwaysTransparent());
    // No quad has been built yet. As -1 is no scale that a draw uses here, the first draw finds a
    // difference and builds the quad.
    EXPECT_FLOAT_EQ(type.GetScale(), -1.0f);
    EXPECT_EQ(type.GetTextureHandle(), -1);

    // The size belongs to the tile sprite alone. The plain type reports the whole block as one
    // error, not one more for each of x and y inside it.
    Read("size = { x = 1 y = 1 }");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Unexpected");
}

TEST_F(SpriteTypeTest, LoadingTakesTheButtonEffectAndTheUpTechnique) {
    CSpriteType& type = Read("");
    CShaderEffect* effect = type.GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(graphics.GetEffectHandler().GetEffectByName("ButtonEffect"), effect);
    EXPECT_EQ(type.GetTechniqueName(), "up");
    for (const char* technique : {"up", "over", "down", "disable"}) EXPECT_TRUE(effect->HasTechnique(technique));
    // An empty effect file is the button effect's, written as the files write it.
    CSpriteType& empty = Read("effectFile = \"\"");
    EXPECT_EQ(empty.GetEffectFile(), "gfx\\FX\\buttonstate.fx");
    // Comparing the pointers shows that the effect is shared: the second type takes the one
    // already loaded instead of making another.
    EXPECT_EQ(empty.GetEffect(), effect);
}

TEST_F(SpriteTypeTest, AnEffectFileOfItsOwnIsNotTakenForTheButtonEffect) {
    // Without this the handler would hold no button effect, and there would be nothing that the
    // type's own effect could be mistaken for.
    Read("");  // the button effect first
    // The copy has the same text as the button effect, so only the file name tells the two apart.
    // Telling them apart by content would fail the test.
    dir.WriteFile("gfx/FX/own.fx", ReadSpriteTypeCheckoutFile("data/gfx/FX/buttonstate.fx"));
    dir.WriteFile("gfx/FX/buttonstate.vert", ReadSpriteTypeCheckoutFile("data/gfx/FX/buttonstate.vert"));
    CSpriteType& own = Read("effectFile = \"gfx\\FX\\own.fx\"");
    ASSERT_NE(own.GetEffect(), nullptr);
    EXPECT_NE(own.GetEffect(), graphics.GetEffectHandler().GetEffectByName("ButtonEffect"));
}

// ---------------------------------------------------------------------------
// The quad

struct SQuadCase {
    const char* name;
    int32_t width, height;
    const char* keys;
    float scale;
    float rotation;
    // Margins in pixels of the unscaled picture, in the order in which the two setters take them.
    uint16_t cropRight, cropBottom, cropLeft, cropTop;
    // The step in u from one frame to the next as a share of the whole texture. Crops leave it
    // alone.
    float frameWidthUv;
    // A is the corner of low x and low y, B lies above it at high y, D is at high x and low y, and
    // C is opposite A. Here y grows upward, so unrotated corners at low y carry the larger v.
    std::vector<SSpriteVertex> strip;  // A, B, D, C
};

class SpriteQuadTest : public SpriteTypeTest, public ::testing::WithParamInterface<SQuadCase> {};

// The crops and the rotation are set before the first draw, because a later change of the crops
// alone would not rebuild the quad.
TEST_P(SpriteQuadTest, TheQuadHasItsCornersAndCoordinates) {
    const SQuadCase& c = GetParam();
    CSpriteType& type = Read("textureFile = \"" + Picture(c.width, c.height) + "\" " + c.keys);
    type.AddRef();
    type.SetCropRightBottom(c.cropRight, c.cropBottom);
    type.SetCropLeftTop(c.cropLeft, c.cropTop);
    type.SetRotation(c.rotation);
    Draw(type, c.scale, 1, -1);
    EXPECT_FLOAT_EQ(type.GetFrameWidthUv(), c.frameWidthUv);
    ExpectVertices(type.GetVertices(), c.strip);
    // What the device holds is what the type wrote.
    const auto* buffer = static_cast<const CRecordedVertexBuffer*>(type.GetQuad().GetBuffer());
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->GetData().size(), 4 * sizeof(SSpriteVertex));
    // Compares the bytes, not the values: the buffer has to be an exact copy of the type's own
    // four vertices, with nothing after them.
    EXPECT_EQ(std::memcmp(buffer->GetData().data(), type.GetVertices(), 4 * sizeof(SSpriteVertex)), 0);
}

// Sides are padded to the next power of two, so 100 x 50 lies in a 128 x 64 texture. Both shares
// come to 0.78125.
constexpr float k100 = 100.0f / 128.0f;
constexpr float k50 = 50.0f / 64.0f;

// Every corner is shifted by half a pixel. Traced for Crops, 64 x 32 with right 16, bottom 4, left
// 8 and top 8: x runs from 8 - 0.5 = 7.5 to 64 - 16 - 0.5 = 47.5, and y from 4 - 0.5 = 3.5 to 32 -
// 8 - 0.5 = 23.5. In the texture u runs from 8/64 to 48/64 and v from 8/32 at the top to 28/32 at
// the bottom. At scale 2 the margins double with the box, so CropsAtScaleTwo ends at y = 64 - 16 -
// 0.5 = 47.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteQuadTest,
    ::testing::Values(
        // Sides that are no powers of two cover their share of the padded texture.
        SQuadCase{"NotPowersOfTwo", 100, 50, "", 1.0f, 0.0f, 0, 0, 0, 0, k100,
                  {{-0.5f, -0.5f, 1, 0, k50}, {-0.5f, 49.5f, 1, 0, 0}, {99.5f, -0.5f, 1, k100, k50},
                   {99.5f, 49.5f, 1, k100, 0}}},
        // Four frames on 256: a quarter of u, 64 pixels wide.
        SQuadCase{"FourFrames", 256, 32, "noOfFrames = 4", 1.0f, 0.0f, 0, 0, 0, 0, 0.25f,
                  {{-0.5f, -0.5f, 1, 0, 1}, {-0.5f, 31.5f, 1, 0, 0}, {63.5f, -0.5f, 1, 0.25f, 1},
                   {63.5f, 31.5f, 1, 0.25f, 0}}},
        // No frames at all counts as one frame.
        SQuadCase{"NoFrames", 64, 32, "noOfFrames = 0", 1.0f, 0.0f, 0, 0, 0, 0, 1.0f,
                  {{-0.5f, -0.5f, 1, 0, 1}, {-0.5f, 31.5f, 1, 0, 0}, {63.5f, -0.5f, 1, 1, 1}, {63.5f, 31.5f, 1, 1, 0}}},
        SQuadCase{"ScaleTwo", 64, 32, "", 2.0f, 0.0f, 0, 0, 0, 0, 1.0f,
                  {{-0.5f, -0.5f, 1, 0, 1}, {-0.5f, 63.5f, 1, 0, 0}, {127.5f, -0.5f, 1, 1, 1},
                   {127.5f, 63.5f, 1, 1, 0}}},
        // Half a turn: corner A takes (uRight, vTop).
        SQuadCase{"RotationTwo", 64, 32, "", 1.0f, 2.0f, 0, 0, 0, 0, 1.0f,
                  {{-0.5f, -0.5f, 1, 1, 0}, {-0.5f, 31.5f, 1, 1, 1}, {63.5f, -0.5f, 1, 0, 0}, {63.5f, 31.5f, 1, 0, 1}}},
        // A quarter turn: A takes (uLeft, vTop), B (uRight, vTop), C (uRight, vBottom), D (uLeft, vBottom).
        SQuadCase{"RotationOne", 64, 32, "", 1.0f, 1.0f, 0, 0, 0, 0, 1.0f,
                  {{-0.5f, -0.5f, 1, 0, 0}, {-0.5f, 31.5f, 1, 1, 0}, {63.5f, -0.5f, 1, 0, 1}, {63.5f, 31.5f, 1, 1, 1}}},
        SQuadCase{"RotationThree", 64, 32, "", 1.0f, 3.0f, 0, 0, 0, 0, 1.0f,
                  {{-0.5f, -0.5f, 1, 1, 1}, {-0.5f, 31.5f, 1, 0, 1}, {63.5f, -0.5f, 1, 1, 0}, {63.5f, 31.5f, 1, 0, 0}}},
        // Any other rotation draws upright.
        SQuadCase{"RotationHalf", 64, 32, "", 1.0f, 1.5f, 0, 0, 0, 0, 1.0f,
                  {{-0.5f, -0.5f, 1, 0, 1}, {-0.5f, 31.5f, 1, 0, 0}, {63.5f, -0.5f, 1, 1, 1}, {63.5f, 31.5f, 1, 1, 0}}},
        // Crops: each margin moves its side of the box and that side's
        // coordinate by the same pixels, so nothing is stretched (the left
        // edge moves right rather than the picture squeezing into the box).
        SQuadCase{"Crops", 64, 32, "", 1.0f, 0.0f, 16, 4, 8, 8, 1.0f,
                  {{7.5f, 3.5f, 1, 8.0f / 64, 28.0f / 32}, {7.5f, 23.5f, 1, 8.0f / 64, 8.0f / 32},
                   {47.5f, 3.5f, 1, 48.0f / 64, 28.0f / 32}, {47.5f, 23.5f, 1, 48.0f / 64, 8.0f / 32}}},
        // Crops of a framed picture cut the frame, not the strip: the step to
        // the next frame stays a quarter, the margins are the frame's.
        SQuadCase{"CropsOfFourFrames", 256, 32, "noOfFrames = 4", 1.0f, 0.0f, 4, 0, 8, 0, 0.25f,
                  {{7.5f, -0.5f, 1, 8.0f / 256, 1}, {7.5f, 31.5f, 1, 8.0f / 256, 0}, {59.5f, -0.5f, 1, 60.0f / 256, 1},
                   {59.5f, 31.5f, 1, 60.0f / 256, 0}}},
        // At scale 2 a margin of the picture's pixels cuts twice as many of the screen's.
        SQuadCase{"CropsAtScaleTwo", 64, 32, "", 2.0f, 0.0f, 0, 4, 0, 8, 1.0f,
                  {{-0.5f, 7.5f, 1, 0, 28.0f / 32}, {-0.5f, 47.5f, 1, 0, 8.0f / 32}, {127.5f, 7.5f, 1, 1, 28.0f / 32},
                   {127.5f, 47.5f, 1, 1, 8.0f / 32}}}),
    [](const ::testing::TestParamInfo<SQuadCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTypeTest, TheQuadIsRebuiltOnlyForANewScaleOrRotation) {
    CSpriteType& type = Drawn("textureFile = \"" + Picture(64, 32) + "\"");
    EXPECT_EQ(type.GetBuildCount(), 1);
    // The counter runs from 0 to 4 while the scale stays, and a new counter is no reason to
    // rebuild.
    for (int i = 0; i < 5; ++i) Draw(type, 1.0f, i, -1);
    // The rotation is already 0, so setting it again changes nothing. Alpha and crops don't
    // rebuild by themselves either: new crops show only after the next build.
    type.SetRotation(0.0f);
    type.SetAlpha(0.5f);
    type.SetCropRightBottom(1, 1);
    EXPECT_EQ(type.GetBuildCount(), 1);
    Draw(type, 2.0f, 1, -1);
    EXPECT_EQ(type.GetBuildCount(), 2);
    type.SetRotation(1.0f);
    // A new rotation rebuilds the quad inside the setter, without waiting for a draw. The draw
    // that follows has the same scale and adds no build, so the count stays at 3.
    EXPECT_EQ(type.GetBuildCount(), 3);
    Draw(type, 2.0f, 1, -1);
    EXPECT_EQ(type.GetBuildCount(), 3);
}

TEST_F(SpriteTypeTest, WithoutAPictureOrWithCropsThatLeaveNothingTheQuadKeepsItsVertices) {
    CSpriteType& none = Read("textureFile = \"gfx/missing.tga\"");
    // The reference is taken although the file is missing, so the build is skipped for want of a
    // picture and not for want of a reference.
    none.AddRef();
    Draw(none, 1.0f, 1, -1);
    EXPECT_EQ(none.GetBuildCount(), 0);

    CSpriteType& type = Drawn("textureFile = \"" + Picture(64, 32) + "\"");
    // A copy, because GetVertices points into the type and would show any change on both sides of
    // the comparison.
    const std::vector<SSpriteVertex> before(type.GetVertices(), type.GetVertices() + 4);
    type.SetCropLeftTop(64, 0);  // the whole frame cut from the left
    // Called directly, since setting crops doesn't rebuild. The frame is 64 wide, so a left margin
    // of 64 leaves a width of 0 and the build is refused.
    type.BuildQuad();
    // The left margin goes back to 0, so this time the height alone is at fault: 32 - 32 = 0.
    type.SetCropLeftTop(0, 32);  // the whole height cut from the top
    type.BuildQuad();
    // The one build is that of the draw in Drawn, as refused builds are not counted.
    EXPECT_EQ(type.GetBuildCount(), 1);
    ExpectVertices(type.GetVertices(), before);
}

// ---------------------------------------------------------------------------
// The frame a draw shows

struct SFrameCase {
    // Counts from 1 and wraps at the number of frames.
    int32_t counter;
    // Also counts from 1, but 0 gives the first frame too, and -1 stands for no override.
    int16_t frame;
    int32_t shown;  // 0-based
};

class SpriteFrameTest : public SpriteTypeTest, public ::testing::WithParamInterface<SFrameCase> {};

TEST_P(SpriteFrameTest, TheOverrideWinsOverTheCounter) {
    // Drawn has already drawn once at this scale, so the next draw differs only in the frame it is
    // asked for.
    CSpriteType& type = Drawn("textureFile = \"" + Picture(256, 32) + "\" noOfFrames = 4");
    Draw(type, 1.0f, GetParam().counter, GetParam().frame);
    EXPECT_EQ(type.GetCurrentFrame(), GetParam().shown);
}

// With four frames, counter 6 gives (6 - 1) mod 4 = 1, and counter 0 steps back from the first
// frame to index 3. The override is neither wrapped nor held to the count: 9 gives index 8
// although the picture has only four frames.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFrameTest,
                         ::testing::Values(SFrameCase{3, 0, 0},    // override 0: the first frame
                                           SFrameCase{1, 3, 2},    // override 3: the third
                                           SFrameCase{2, -1, 1},   // no override: the counter's
                                           SFrameCase{4, -1, 3},   //
                                           SFrameCase{6, -1, 1},   // the counter wraps
                                           SFrameCase{0, -1, 3},   // counter 0 wraps to the last frame
                                           SFrameCase{2, 9, 8}),   // an override is taken as given
                         [](const ::testing::TestParamInfo<SFrameCase>& info) {
                             // A test name may hold only letters, digits and underscores, so an
                             // override of -1 has to be written as a word.
                             return "Counter" + std::to_string(info.param.counter) + "Frame" +
                                    (info.param.frame < 0 ? std::string("None") : std::to_string(info.param.frame));
                         });

// A count of 0 is taken as 1 here as it is for the quad. A remainder by 0 would be undefined, so
// the wrap must not use the count as it was read.
TEST_F(SpriteTypeTest, NoFramesDrawsTheOneFrameWhateverTheCounter) {
    CSpriteType& type = Drawn("textureFile = \"" + Picture(64, 32) + "\" noOfFrames = 0");
    for (int32_t counter : {0, 1, 7}) {
        Draw(type, 1.0f, counter, -1);
        EXPECT_EQ(type.GetCurrentFrame(), 0);
    }
}

// A sprite drawn by the 2D pass: its look, frame, colour and matrix reach the effect.
TEST_F(SpriteTypeTest, TheScreenPassDrawsASpriteThroughTheEffect) {
    Read("textureFile = \"" + Picture(256, 32) + "\" noOfFrames = 4");
    auto* sprite = static_cast<CSprite*>(graphics.Create2dObject("T0", nullptr, false, ""));
    ASSERT_NE(sprite, nullptr);
    sprite->SetPosition(100, 50);
    sprite->Show();
    // The value picks both the frame and the look: 3 shows the third frame and brings the
    // technique over, where a freshly loaded type has up.
    sprite->SetValue(3);
    sprite->SetAlpha(0.5f);
    // Cleared right before the pass, so that the single draw expected below can only come from it.
    graphics.Recorder().ClearCalls();
    graphics.RenderScreen(true);
    const auto& draws = graphics.Recorder().GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(sprite->GetTechniqueName(), "over");
    const auto& parameters = draws[0].programParameters;
    // Gives null for a name the draw didn't record, so each result is asserted before it is used.
    // The pointers lead into the recorded draw and hold only while the record isn't changed.
    auto find = [&](const std::string& name) -> const SProgramParameter* {
        for (const SProgramParameter& p : parameters)
            if (p.name == name) return &p;
        return nullptr;
    };
    const auto* offset = find("vXOffset");
    ASSERT_NE(offset, nullptr);
    // Each of the four frames is 0.25 of u wide, so the third one starts at (3 - 1) * 0.25 = 0.5.
    // The quad stays as it is and the offset moves the picture.
    EXPECT_FLOAT_EQ(offset->values[0], 0.5f);  // state 3: the third frame
    const auto* colour = find("Color");
    ASSERT_NE(colour, nullptr);
    EXPECT_FLOAT_EQ(colour->values[0], 1.0f);
    // A white sprite keeps its colour channels at 1 and takes the last one from the sprite's
    // alpha.
    EXPECT_FLOAT_EQ(colour->values[3], 0.5f);
    const auto* texture = find("tex0");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->texture, nullptr);
    // The matrix's last element is 1 again; the type's alpha is back at 1.
    const auto* matrix = find("WorldViewProjectionMatrix");
    ASSERT_NE(matrix, nullptr);
    auto* type = static_cast<CSpriteType*>(sprite->GetType());
    // The type is shared by its sprites, so a sprite's alpha must not stay behind in it, or the
    // next sprite would be drawn with it.
    EXPECT_FLOAT_EQ(type->GetAlpha(), 1.0f);
    SMatrix world = sprite->GetWorldMatrix();
    // The last element carries the sprite's scale and not a part of the transform, so it has to be
    // 1 before the matrix is multiplied with the projection.
    world.m[3][3] = 1.0f;
    const SMatrix expected = world * type->GetProjection();
    // The sixteen values lie row by row, so values[6] is m[1][2].
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(matrix->values[size_t(i)], expected.m[i / 4][i % 4]) << i;
}

TEST_F(SpriteTypeTest, AColourOtherThanWhiteIsDrawnInsteadOfTheAlpha) {
    CSpriteType& type = Drawn("textureFile = \"" + Picture(64, 32) + "\"");
    type.SetColor(CColor(0.25f, 0.5f, 0.75f, 0.8f));
    // Set after the colour and far from its 0.8, so the test can tell which of the two reached the
    // effect.
    type.SetAlpha(0.1f);
    CShaderEffect* effect = type.GetEffect();
    ASSERT_NE(effect, nullptr);
    // This draw is called directly and not by the screen pass, so the test has to open and close
    // the effect and its pass around it.
    effect->Begin(graphics.GetDevice());
    effect->BeginPass(graphics.GetDevice(), 0);
    Draw(type, 1.0f, 1, -1);
    effect->EndPass(graphics.GetDevice());
    effect->End(graphics.GetDevice());
    const auto& draws = graphics.Recorder().GetDraws();
    ASSERT_FALSE(draws.empty());
    // The last draw is the one made inside the pass; earlier ones may still be in the record.
    for (const SProgramParameter& p : draws.back().programParameters) {
        if (p.name != "Color") continue;
        EXPECT_FLOAT_EQ(p.values[0], 0.25f);
        EXPECT_FLOAT_EQ(p.values[1], 0.5f);
        EXPECT_FLOAT_EQ(p.values[2], 0.75f);
        EXPECT_FLOAT_EQ(p.values[3], 0.8f);
    }
}

// ---------------------------------------------------------------------------
// The box

struct SSpriteBoxCase {
    const char* name;
    int32_t width, height;
    const char* keys;
    float scale;
    int16_t x, y;
    bool inside;
};

class SpriteBoxTest : public SpriteTypeTest, public ::testing::WithParamInterface<SSpriteBoxCase> {};

// The box stands at (10, 20). One of four frames of a 256 x 32 picture is 64 x 32, so x runs from
// 10 to 74 and y from 20 to 52, both ends included. At scale 2 the far corner is (10 + 128, 20 +
// 64) = (138, 84). No draw is needed, only the reference that brings the picture's size.
TEST_P(SpriteBoxTest, BothEdgesBelongToTheBox) {
    const SSpriteBoxCase& c = GetParam();
    CSpriteType& type = Read("textureFile = \"" + Picture(c.width, c.height) + "\" " + c.keys);
    type.AddRef();
    EXPECT_EQ(type.ContainsPoint(c.x, c.y, 10, 20, c.scale), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteBoxTest,
    ::testing::Values(SSpriteBoxCase{"UpperLeft", 256, 32, "noOfFrames = 4", 1.0f, 10, 20, true},
                      SSpriteBoxCase{"OneFrameWide", 256, 32, "noOfFrames = 4", 1.0f, 74, 52, true},
                      SSpriteBoxCase{"PastTheFrame", 256, 32, "noOfFrames = 4", 1.0f, 75, 30, false},
                      SSpriteBoxCase{"BelowTheBox", 256, 32, "noOfFrames = 4", 1.0f, 30, 53, false},
                      SSpriteBoxCase{"LeftOfTheBox", 256, 32, "noOfFrames = 4", 1.0f, 9, 30, false},
                      SSpriteBoxCase{"AboveTheBox", 256, 32, "noOfFrames = 4", 1.0f, 30, 19, false},
                      SSpriteBoxCase{"Scaled", 256, 32, "noOfFrames = 4", 2.0f, 138, 84, true},
                      SSpriteBoxCase{"ScaledPast", 256, 32, "noOfFrames = 4", 2.0f, 139, 84, false},
                      SSpriteBoxCase{"NoFramesIsOne", 64, 32, "noOfFrames = 0", 1.0f, 74, 52, true},
                      SSpriteBoxCase{"NoFramesPast", 64, 32, "noOfFrames = 0", 1.0f, 75, 52, false}),
    [](const ::testing::TestParamInfo<SSpriteBoxCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The pixel pick

// Two frames of 4 x 4: frame 1 clear in its first column, frame 2 in its last.
uint32_t TwoFramePixel(int32_t x, int32_t) { return (x == 0 || x == 7) ? 0x00FFFFFFu : 0xFF204080u; }

struct SPickCase {
    const char* name;
    // Pixels from the upper left corner of the frame, not of the whole picture; they may be
    // negative.
    int16_t dx, dy;
    // Counts from 1. A 0 is taken as the first frame, and a number above the count as the last.
    int32_t frame;
    bool clear;
    // Whether the answer may touch the texture at all. A point outside the frame has to be refused
    // before the texture is locked.
    bool reads;
};

class SpritePickTest : public SpriteTypeTest, public ::testing::WithParamInterface<SPickCase> {};

TEST_P(SpritePickTest, OnlyPixelsOfTheFrameAreRead) {
    const SPickCase& c = GetParam();
    CSpriteType& type =
        Read("textureFile = \"" + Picture(8, 4, TwoFramePixel) + "\" noOfFrames = 2 transparencecheck = yes");
    type.AddRef();
    // Taken after AddRef, so that loading the picture isn't counted as a read of the pick.
    const size_t before = TextureReads();
    EXPECT_EQ(type.IsTransparentAt(c.dx, c.dy, c.frame), c.clear);
    EXPECT_EQ(TextureReads() - before, c.reads ? 1u : 0u);
}

// Frame 2 starts at x = 4, so its column 3 is the clear pixel 7 and its column 0 the solid pixel
// 4. Points outside are chosen to land on clear pixels if they were read: column 4 of frame 2
// would be x = 8, the first pixel of the next row, and column -4 would be x = 0 in frame 1.
INSTANTIATE_TEST_SUITE_P(
    Argb, SpritePickTest,
    ::testing::Values(SPickCase{"FirstFrameClear", 0, 0, 1, true, true},
                      SPickCase{"FirstFrameSolid", 1, 0, 1, false, true},
                      SPickCase{"SecondFrameClear", 3, 1, 2, true, true},
                      SPickCase{"SecondFrameSolid", 0, 1, 2, false, true},
                      SPickCase{"FrameZeroIsTheFirst", 0, 2, 0, true, true},
                      SPickCase{"AboveTheCountIsTheLast", 3, 2, 5, true, true},
                      // The box's far edge (column W / N): next row's first pixel, never read.
                      SPickCase{"ColumnPastTheFrame", 4, 0, 2, false, false},
                      SPickCase{"RowPastThePicture", 0, 4, 1, false, false},
                      SPickCase{"LeftOfTheFrame", -4, 0, 2, false, false},
                      SPickCase{"AboveThePicture", 0, -1, 1, false, false},
                      // A scaled sprite's box reaches far past its picture.
                      SPickCase{"ScaledBox", 12, 7, 1, false, false}),
    [](const ::testing::TestParamInfo<SPickCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTypeTest, AlwaysTransparentAnswersWithoutReadingAndWithoutTheCheckNothingIsClear) {
    CSpriteType& always =
        Read("textureFile = \"" + Picture(8, 4, TwoFramePixel) + "\" noOfFrames = 2 allwaystransparent = yes");
    always.AddRef();
    CSpriteType& unchecked = Read("textureFile = \"" + Picture(8, 4, TwoFramePixel) + "\" noOfFrames = 2");
    unchecked.AddRef();
    const size_t before = TextureReads();
    // The pixel at (1, 1) is solid and the check was never switched on, so the answer comes from
    // the flag alone.
    EXPECT_TRUE(always.IsTransparentAt(1, 1, 1));
    // This pixel is clear in the picture, but without the check the type calls it solid.
    EXPECT_FALSE(unchecked.IsTransparentAt(0, 0, 1));
    EXPECT_EQ(TextureReads(), before);
    // A widget may ask for the check; the objects pass it to the type.
    unchecked.SetTransparencyCheck(true);
    EXPECT_TRUE(unchecked.IsTransparentAt(0, 0, 1));
    always.SetAlwaysTransparent(false);
    // With the flag gone the type answers like any other without the check: solid, although the
    // pixel is clear.
    EXPECT_FALSE(always.IsTransparentAt(0, 0, 1));
}

// A file that says no differs from one that leaves the key out. In the test above the setter could
// switch the check on; here the written no wins and the setter has no effect.
TEST_F(SpriteTypeTest, TheFilesNoToTheCheckStaysInForce) {
    CSpriteType& type =
        Read("textureFile = \"" + Picture(8, 4, TwoFramePixel) + "\" noOfFrames = 2 transparencecheck = no");
    type.AddRef();
    type.SetTransparencyCheck(true);
    EXPECT_FALSE(type.GetTransparencyCheck());
    EXPECT_FALSE(type.IsTransparentAt(0, 0, 1));
}

// The format stores four bits of alpha a pixel, two pixels to a byte, in blocks of 4 x 4. The
// point (5, 6) is (1, 2) within its block, so it is nibble 2 * 4 + 1 = 9, the high half of byte 4
// of that block's alpha.
TEST_F(SpriteTypeTest, DxtThreeKeepsOneNibbleOfAlphaAPixel) {
    // 8 x 8 in four blocks: clear at (1, 0) (an odd pixel: the high nibble),
    // (2, 1) (an even one: the low nibble) and (5, 6) in the fourth block.
    auto pixel = [](int32_t x, int32_t y) {
        const bool clear = (x == 1 && y == 0) || (x == 2 && y == 1) || (x == 5 && y == 6);
        return clear ? 0x00FF0000u : 0xFF0000FFu;
    };
    dir.WriteFile("gfx/dxt3.dds", MakeDdsDxt(FORMAT_DXT3, 8, 8, 1, pixel));
    CSpriteType& type = Read("textureFile = \"gfx/dxt3.dds\" transparencecheck = yes");
    type.AddRef();
    ASSERT_NE(type.GetTexture(), nullptr);
    ASSERT_EQ(type.GetTexture()->GetFormat(), FORMAT_DXT3);
    // Goes over all 64 pixels, so a swapped nibble or a wrong block would show both as a clear
    // pixel missed and as a solid one taken for clear.
    for (int16_t y = 0; y < 8; ++y)
        for (int16_t x = 0; x < 8; ++x)
            EXPECT_EQ(type.IsTransparentAt(x, y, 1), pixel(x, y) == 0x00FF0000u) << x << ", " << y;
    EXPECT_FALSE(type.IsTransparentAt(8, 0, 1));
}

// A sprite picks through its type in the frame it shows: its layer, or
// without one the frame of its button state.
TEST_F(SpriteTypeTest, ASpritePicksInTheFrameItShows) {
    Read("textureFile = \"" + Picture(8, 4, TwoFramePixel) + "\" noOfFrames = 2 transparencecheck = yes");
    auto* sprite = static_cast<CSprite*>(graphics.Create2dObject("T0", nullptr, false, ""));
    ASSERT_NE(sprite, nullptr);
    sprite->SetPosition(100, 50);
    sprite->Show();
    // The sprite is drawn once before it is picked, and its place on the screen is then asked for
    // rather than assumed.
    graphics.RenderScreen(true);
    float x = 0.0f, y = 0.0f;
    sprite->GetCentre(x, y);
    const int32_t left = static_cast<int32_t>(x), top = static_cast<int32_t>(y);
    const SMatrix none;
    // Frame 1 is clear in its first column, frame 2 in its last.
    struct {
        // A layer of -1 means none, and then the state gives the frame. Any other layer wins over
        // the state, and layer 0 shows the first frame.
        int16_t layer, state;
        int32_t frame;
    } cases[] = {{-1, 1, 1}, {-1, 2, 2}, {1, 2, 1}, {2, 1, 2}, {0, 2, 1}};
    for (const auto& c : cases) {
        sprite->SetLayer(c.layer);
        sprite->SetValue(c.state);
        EXPECT_EQ(sprite->GetFrame(), c.frame);
        const bool firstClear = c.frame == 1;
        // 0 is a miss and 1 a hit. In frame 2 the left column is picture column 4, solid, so it is
        // hit; three pixels further lies column 7, clear, so it is missed. Frame 1 gives the
        // opposite pair.
        EXPECT_EQ(sprite->HitTest(left, top + 1, none, {}, 0, false), firstClear ? 0.0f : 1.0f);
        EXPECT_EQ(sprite->HitTest(left + 3, top + 1, none, {}, 0, false), firstClear ? 1.0f : 0.0f);
    }
}

// ---------------------------------------------------------------------------
// The picture's references and the device

TEST_F(SpriteTypeTest, ThePictureIsHeldWhileReferencedAndDroppedWithTheLast) {
    CSpriteType& type = Read("textureFile = \"" + Picture(64, 32) + "\"");
    CTextureHandler& textures = graphics.GetTextureHandler();
    // Reading and loading the type doesn't touch its picture; the first reference brings it in.
    EXPECT_EQ(type.GetTextureHandle(), -1);
    type.AddRef();
    type.AddRef();
    const int32_t handle = type.GetTextureHandle();
    ASSERT_GE(handle, 0);
    // Each reference to the type is passed on to the texture handler, so the two counts move
    // together.
    EXPECT_EQ(textures.GetReferenceCount(handle), 2);
    uint32_t width = 0, height = 0;
    type.GetTextureSize(width, height);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 32u);
    type.Release();
    EXPECT_EQ(type.GetTextureHandle(), handle);
    type.Release();
    // One release more than there were references: the count has to stop at 0 and not go negative,
    // or the next AddRef would fail to load the picture.
    type.Release();
    EXPECT_EQ(type.GetReferences(), 0);
    EXPECT_EQ(type.GetTextureHandle(), -1);
    EXPECT_EQ(type.GetTexture(), nullptr);
    type.GetTextureSize(width, height);
    // Both variables still held 64 and 32, so a sum of 0 shows that the call writes zeros and
    // doesn't leave them untouched.
    EXPECT_EQ(width + height, 0u);
    EXPECT_EQ(textures.GetTextureCount(), 0);
}

TEST_F(SpriteTypeTest, NoRefCountLoadsThePictureOnceWithTheTypeAndIgnoresReferences) {
    CSpriteType& type = Read("textureFile = \"" + Picture(64, 32) + "\" norefcount = yes");
    CTextureHandler& textures = graphics.GetTextureHandler();
    // The picture is there without an AddRef, as loading the type took the one reference it will
    // ever hold.
    const int32_t handle = type.GetTextureHandle();
    ASSERT_GE(handle, 0);
    type.AddRef();
    type.Release();
    // One release too many on purpose. Neither kind of call reaches the handler for such a type,
    // so its count stays at 1.
    type.Release();
    EXPECT_EQ(textures.GetReferenceCount(handle), 1);
    EXPECT_EQ(type.GetTextureHandle(), handle);
    // Releasing the type for its load mode is what lets the picture go. The text has no loadType,
    // and LOAD_ALWAYS is the group that matches it.
    ASSERT_TRUE(type.ReleaseForMode(graphics, CObjectType::LOAD_ALWAYS));
    EXPECT_EQ(type.GetTextureHandle(), -1);
    EXPECT_EQ(textures.GetTextureCount(), 0);
}

TEST_F(SpriteTypeTest, ShowingAndHidingSpritesHoldsThePictureOnce) {
    CSpriteType& type = Read("textureFile = \"" + Picture(64, 32) + "\"");
    auto* first = graphics.Create2dObject("T0", nullptr, false, "");
    auto* second = graphics.Create2dObject("T0", nullptr, false, "");
    first->Show();
    // Showing a sprite that is already shown must not add a reference, because a single Hide has
    // to undo it. Two visible sprites therefore make two references, not three.
    first->Show();
    second->Show();
    EXPECT_EQ(type.GetReferences(), 2);
    first->Hide();
    second->Hide();
    EXPECT_EQ(type.GetReferences(), 0);
    EXPECT_EQ(graphics.GetTextureHandler().GetTextureCount(), 0);
}

TEST_F(SpriteTypeTest, TheLostDeviceTakesTheQuadAndTheResetBuildsItAgain) {
    CSpriteType& type = Drawn("textureFile = \"" + Picture(64, 32) + "\"");
    // Other parts of the graphics may own buffers too, so the test only looks at the difference.
    const size_t buffers = graphics.Recorder().GetVertexBuffers().size();
    type.OnLostDevice();
    EXPECT_TRUE(type.GetQuad().IsEmpty());
    EXPECT_EQ(graphics.Recorder().GetVertexBuffers().size(), buffers - 1);
    type.OnResetDevice();
    EXPECT_FALSE(type.GetQuad().IsEmpty());
    // The reset makes a new buffer but doesn't fill it with the quad. Putting the scale back to -1
    // makes the next draw rebuild, even at the same scale of 1 as before; otherwise the new buffer
    // would stay without its vertices.
    EXPECT_FLOAT_EQ(type.GetScale(), -1.0f);
    Draw(type, 1.0f, 1, -1);
    EXPECT_EQ(type.GetBuildCount(), 2);
    const auto* buffer = static_cast<const CRecordedVertexBuffer*>(type.GetQuad().GetBuffer());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::memcmp(buffer->GetData().data(), type.GetVertices(), 4 * sizeof(SSpriteVertex)), 0);
}

TEST_F(SpriteTypeTest, AQuadTheDeviceWillNotMakeDrawsNothing) {
    // The type asks for its vertex buffer in its constructor, so the failure is switched on around
    // that line only.
    graphics.Recorder().SetCreateFails(true);
    CSpriteType type(graphics);
    graphics.Recorder().SetCreateFails(false);
    EXPECT_TRUE(type.GetQuad().IsEmpty());
    graphics.Recorder().ClearCalls();
    type.Draw(graphics, graphics.GetDevice(), ScaledMatrix(1.0f), 0.0f, 1, 0, -1);
    EXPECT_TRUE(graphics.Recorder().GetDraws().empty());
}

// ---------------------------------------------------------------------------
// The tile sprite type

struct STileCase {
    const char* name;
    int32_t width, height;
    uint16_t cropBottom;
    // How often the picture fits into the box in each direction, with the fraction dropped.
    float across, down;
};

class TileSpriteTest : public SpriteTypeTest, public ::testing::WithParamInterface<STileCase> {};

TEST_P(TileSpriteTest, TheBoxRepeatsThePictureAWholeNumberOfTimes) {
    const STileCase& c = GetParam();
    CSpriteType& type = Read("textureFile = \"" + Picture(32, 16) + "\" size = { x = " + std::to_string(c.width) +
                                 " y = " + std::to_string(c.height) + " }",
                             "tileSpriteType");
    type.AddRef();
    // Only the bottom margin is cropped, which lifts the low edge of the box.
    type.SetCropRightBottom(0, c.cropBottom);
    Draw(type, 1.0f, 1, -1);
    const float w = static_cast<float>(c.width) - 0.5f, h = static_cast<float>(c.height) - 0.5f;
    // Despite its name this is the edge at low y, the one that the bottom crop moves: 6 - 0.5 =
    // 5.5 in the last case.
    const float top = static_cast<float>(c.cropBottom) - 0.5f;
    ExpectVertices(type.GetVertices(), {{-0.5f, top, 1, 0, c.down},
                                        {-0.5f, h, 1, 0, 0},
                                        {w, top, 1, c.across, c.down},
                                        {w, h, 1, c.across, 0}});
    // A step of 0 means that no frame number can shift the tiles.
    EXPECT_FLOAT_EQ(type.GetFrameWidthUv(), 0.0f);
}

// The picture is 32 x 16. A box of 80 x 40 holds it 2.5 times each way, which becomes 2, and one
// of 20 x 10 comes to 0. The repeats come from the full box: with a bottom crop of 6 the height
// left is 42, or 2.6 pictures, yet the count stays at 48 / 16 = 3.
INSTANTIATE_TEST_SUITE_P(Cases, TileSpriteTest,
                         ::testing::Values(STileCase{"TwoAndAHalfAcross", 80, 40, 0, 2.0f, 2.0f},
                                           STileCase{"NarrowerThanThePicture", 20, 10, 0, 0.0f, 0.0f},
                                           STileCase{"ExactMultiples", 64, 48, 0, 2.0f, 3.0f},
                                           STileCase{"BottomCrop", 64, 48, 6, 2.0f, 3.0f}),
                         [](const ::testing::TestParamInfo<STileCase>& info) { return std::string(info.param.name); });

// Its objects are placed and picked by the box, not by the picture.
TEST_F(SpriteTypeTest, ATileSpriteIsPlacedAndPickedByItsBox) {
    CSpriteType& type =
        Read("textureFile = \"" + Picture(32, 16) + "\" size = { x = 80 y = 40 }", "tileSpriteType");
    auto* sprite = static_cast<CSprite*>(graphics.Create2dObject("T0", nullptr, false, ""));
    ASSERT_NE(sprite, nullptr);
    sprite->SetPosition(100, 50);
    sprite->Show();
    uint16_t width = 0, height = 0;
    sprite->GetSize(width, height);
    // The picture is 32 x 16, so a size taken from it would show at once.
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 40);
    graphics.RenderScreen(true);
    float x = 0.0f, y = 0.0f;
    sprite->GetCentre(x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    // From (100, 50) the box reaches to (180, 90), that corner included; one pixel more in either
    // direction is outside. At scale 2 it reaches to (100 + 160, 50 + 80) = (260, 130).
    EXPECT_TRUE(type.ContainsPoint(180, 90, 100, 50, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(181, 90, 100, 50, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(150, 91, 100, 50, 1.0f));
    EXPECT_TRUE(type.ContainsPoint(260, 130, 100, 50, 2.0f));
}

// Unlike the plain sprite, a tile sprite builds its quad without a picture, because the box comes
// from its own size. With no picture to divide by, the repeats are 0 and all four corners share
// one texture coordinate.
TEST_F(SpriteTypeTest, ATileSpriteWithoutAPictureHasNoRepeats) {
    CSpriteType& type = Read("textureFile = \"gfx/missing.tga\" size = { x = 80 y = 40 }", "tileSpriteType");
    type.AddRef();
    Draw(type, 1.0f, 1, -1);
    ExpectVertices(type.GetVertices(),
                   {{-0.5f, -0.5f, 1, 0, 0}, {-0.5f, 39.5f, 1, 0, 0}, {79.5f, -0.5f, 1, 0, 0}, {79.5f, 39.5f, 1, 0, 0}});
}

}  // namespace
