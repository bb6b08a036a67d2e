// The animated strip type on the recording device: its frame by state and by
// time, the tiles that cover its box (and nothing outside it), the limit of
// its vertex list and its pick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ResizeableSpriteType.h"
#include "graphics/SpriteObject.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// Each test starts from a fresh fixture whose directory holds one white strip of 64 x 16 texels,
// so 4 frames are 16 x 16 each. Strip() turns it into a loaded type, and the tests then ask that
// type for frames, tile vertices or hits, or draw it through a CResizeableSpriteObject on the
// recording device.
class ResizeableTest : public ::testing::Test {
protected:
    ResizeableTest() {
        // Four frames of 16 x 16.
        fixture.dir.WriteFile("gfx/strip.tga", MakeTga(64, 16, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    }
    // Builds a definition with a 40 x 20 box around the given keys, expects it to parse without
    // errors, and returns the type found under its name. A test that passes its own keys must name
    // noOfFrames again, because the argument replaces the default text as a whole.
    CResizeableSpriteType& Strip(const std::string& keys = "noOfFrames = 4") {
        const auto errors = fixture.ReadGfx("spriteTypes = { resizeableSpriteType = { name = \"strip\" "
                                            "textureFile = \"gfx/strip.tga\" size = { x = 40 y = 20 } " +
                                            keys + " } }");
        EXPECT_TRUE(errors.empty());
        // The graphics hand back a general 2D type, so the cast also checks that the key made the
        // resizeable kind.
        auto* type = dynamic_cast<CResizeableSpriteType*>(fixture.graphics.Find2dObjectType("strip"));
        EXPECT_NE(type, nullptr);
        // Reading the definition is not enough for the tile tests: the texture is loaded here, and
        // without one BuildTiles gives no vertices.
        type->LoadForMode(fixture.graphics, 0);
        return *type;
    }

    CFontFixture fixture;
};

TEST_F(ResizeableTest, ReadsItsKeysAndRecordsOthersAsUnexpected) {
    const auto errors = fixture.ReadGfx(
        "spriteTypes = { resizeableSpriteType = { name = \"s\" textureFile = \"gfx/strip.tga\" noOfFrames = 4 "
        "defaultAnimationTime = 2.5 size = { x = 30 y = 10 } borderSize = { x = 1 y = 1 } } }");
    // borderSize is the one key not known here. It counts as one error, not one for each of its
    // inner x and y, and the keys beside it are still read.
    ASSERT_EQ(errors.size(), 1u);
    auto* type = dynamic_cast<CResizeableSpriteType*>(fixture.graphics.Find2dObjectType("s"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetFrameCount(), 4);
    EXPECT_FLOAT_EQ(type->GetAnimationTime(), 2.5f);
    EXPECT_EQ(type->GetSize().x, 30);
    EXPECT_EQ(type->GetSize().y, 10);
}

// One row of the frame table: the keys the type is read with, the two inputs of GetFrameAt, and
// the frame expected from them.
struct SStripFrameCase {
    const char* name;
    const char* keys;
    float time;
    // A state counted from 1, taken from the low 16 bits. 0 means no state, and the frame then
    // follows the time.
    int32_t value;
    // Counted from 0, so state 3 is frame 2.
    int32_t frame;
};

class ResizeableFrameTest : public ResizeableTest, public ::testing::WithParamInterface<SStripFrameCase> {};

TEST_P(ResizeableFrameTest, PicksTheFrame) {
    CResizeableSpriteType& type = Strip(GetParam().keys);
    EXPECT_EQ(type.GetFrameAt(GetParam().time, GetParam().value), GetParam().frame);
}

// By time the frame is time / animation time x frame count, wrapped: 1.5 / 4 x 4 = 1.5 gives frame
// 1 in the slow case. A state wins over the time, states 5 and 9 of a 4-frame strip give frame 0,
// and 0x10002 keeps only 2, hence frame 1. Zero frames or a zero animation time give frame 0 in
// place of a division.
INSTANTIATE_TEST_SUITE_P(
    Frames, ResizeableFrameTest,
    ::testing::Values(
        // 1.5 s of a 1 s pass through 4 frames: 6 frames on, frame 2.
        SStripFrameCase{"ByTime", "noOfFrames = 4", 1.5f, 0, 2},
        SStripFrameCase{"ByTimeSlow", "noOfFrames = 4 defaultAnimationTime = 4.0", 1.5f, 0, 1},
        SStripFrameCase{"ByState", "noOfFrames = 4", 1.5f, 3, 2},
        SStripFrameCase{"StateOfTheLastFrame", "noOfFrames = 4", 0.0f, 4, 3},
        SStripFrameCase{"StateOneBeyondTheLastFrame", "noOfFrames = 4", 0.0f, 5, 0},
        SStripFrameCase{"StateBeyondTheFrames", "noOfFrames = 4", 0.0f, 9, 0},
        SStripFrameCase{"OnlyTheLowSixteenBits", "noOfFrames = 4", 1.5f, 0x10002, 1},
        SStripFrameCase{"NoFrames", "noOfFrames = 0", 1.5f, 0, 0},
        SStripFrameCase{"NoAnimationTime", "noOfFrames = 4 defaultAnimationTime = 0", 1.5f, 0, 0}),
    [](const ::testing::TestParamInfo<SStripFrameCase>& info) { return std::string(info.param.name); });

// Whether the tiles cover every pixel of the box and reach nowhere outside it.
void ExpectCovered(const std::vector<SPlainTextVertex>& vertices, int32_t width, int32_t height) {
    // A tile is two triangles of three vertices each, and the loop below steps by whole tiles.
    ASSERT_EQ(vertices.size() % 6, 0u);
    // One counter per pixel, row by row, so pixel (x, y) is at y * width + x.
    std::vector<int32_t> hits(size_t(width) * height, 0);
    // Relies on the vertex order within a tile: the first is its left bottom corner and the third
    // its right top one.
    for (size_t q = 0; q < vertices.size(); q += 6) {
        // Back to pixels from the box's top left, y down.
        const float left = vertices[q].x + 0.5f, right = vertices[q + 2].x + 0.5f;
        // Vertex y grows upwards from the box's bottom and is half a pixel low. In a box 20 high,
        // 19.5 becomes 20 - 20 = 0 for the top and 2.5 becomes 20 - 3 = 17 for the bottom.
        const float top = float(height) - (vertices[q + 2].y + 0.5f), bottom = float(height) - (vertices[q].y + 0.5f);
        EXPECT_GE(left, 0.0f);
        EXPECT_LE(right, float(width));
        EXPECT_GE(top, 0.0f);
        EXPECT_LE(bottom, float(height));
        // Right and bottom are exclusive: a tile from 0 to 17 marks pixels 0 to 16.
        for (int32_t y = int32_t(top); y < int32_t(bottom); ++y)
            for (int32_t x = int32_t(left); x < int32_t(right); ++x) ++hits[size_t(y) * width + x];
    }
    // Overlapping tiles may mark a pixel more than once, so the check asks for at least one hit.
    // An empty vertex list fails at the first pixel.
    for (int32_t i = 0; i < width * height; ++i) ASSERT_GT(hits[size_t(i)], 0) << "bare pixel " << i % width << ", " << i / width;
}

TEST_F(ResizeableTest, TilesOverlapByAPixelAndAreCutToTheBox) {
    CResizeableSpriteType& type = Strip();
    std::vector<SPlainTextVertex> vertices;
    // Three columns by two rows of six vertices make 36. Tiles run down a column before the next
    // column starts, so vertex 6 opens the first column's second tile and vertex 4 * 6 the last
    // column's first.
    type.BuildTiles(2, vertices);
    // Columns at 0, 16 and 32 (17, 17 and 8 wide), rows at 0 and 16 (17 and 4 high).
    ASSERT_EQ(vertices.size(), 36u);
    ExpectCovered(vertices, 40, 20);
    // The first tile: 17 x 17 from the top left, frame 2's range in u, v from 0 at the top.
    const SPlainTextVertex& leftBottom = vertices[0];
    const SPlainTextVertex& rightTop = vertices[2];
    // Positions are shifted by half a pixel: a tile over pixels 0 to 17 runs from -0.5 to 16.5.
    EXPECT_FLOAT_EQ(leftBottom.x, -0.5f);
    EXPECT_FLOAT_EQ(rightTop.x, 16.5f);
    EXPECT_FLOAT_EQ(rightTop.y, 19.5f);
    // The tile is 17 high and hangs from the top of a box of 20, so its bottom is at 20 - 17 - 0.5
    // = 2.5.
    EXPECT_FLOAT_EQ(leftBottom.y, 2.5f);
    // Frame 2 of 4 covers u from 2 / 4 to 3 / 4. The whole range is stretched over the 17 pixels,
    // overlap included.
    EXPECT_FLOAT_EQ(leftBottom.u, 0.5f);
    EXPECT_FLOAT_EQ(rightTop.u, 0.75f);
    EXPECT_FLOAT_EQ(rightTop.v, 0.0f);
    EXPECT_FLOAT_EQ(leftBottom.v, 1.0f);
    // The cut tile of the first column's last row: 4 of 17 rows of the texture's range.
    EXPECT_FLOAT_EQ(vertices[6].v, 4.0f / 17.0f);
    // The last column's tiles: 8 of 17 columns.
    EXPECT_FLOAT_EQ(vertices[4 * 6 + 2].u, 0.5f + 0.25f * 8.0f / 17.0f);
}

TEST_F(ResizeableTest, CoversBoxesOfEveryShape) {
    CResizeableSpriteType& type = Strip();
    // The sizes take in a box smaller than a frame, one exactly a frame, one a single pixel over
    // in both directions, and a wide one.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{16, 16}, std::pair{17, 33}, std::pair{120, 24}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        type.SetSize(width, height);
        // A new list for each box, so the check sees this size's tiles alone.
        std::vector<SPlainTextVertex> vertices;
        type.BuildTiles(0, vertices);
        ExpectCovered(vertices, width, height);
    }
}

TEST_F(ResizeableTest, DrawsOnlyTheVerticesWrittenWithinTheList) {
    CResizeableSpriteType& type = Strip();
    CResizeableSpriteObject object(fixture.graphics.GetPackedScreenSize(), &type);
    // At a step of 16 pixels this box would need 125 x 125 = 15,625 tiles, or 93,750 vertices, far
    // over the list's limit.
    object.SetSize(2000, 2000);
    CRecordingGraphicsDevice& device = fixture.Device();
    // Counted before rendering, so that exactly one new draw can be told apart from earlier ones.
    const size_t before = device.GetDraws().size();
    object.Render(fixture.graphics, device, SMatrix{}, 0.0f, 1, 0);
    ASSERT_EQ(device.GetDraws().size(), before + 1);
    const auto& draw = device.GetDraws().back();
    // 1,666 tiles of six vertices fit in 10,000.
    EXPECT_EQ(draw.call.primitiveCount, 1666 * 2);
    EXPECT_EQ(draw.userVertices.size(), size_t(1666) * 6 * sizeof(SPlainTextVertex));
    // The draw carries a copy of the state at the time of the call: blending was on then, and the
    // device shows it switched off again afterwards.
    EXPECT_EQ(draw.state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(device.GetRenderState(RS_ALPHABLENDENABLE), 0u);
}

TEST_F(ResizeableTest, NegativeSizesAreZeroAndDrawNothing) {
    CResizeableSpriteType& type = Strip();
    // One side of 0 is enough to leave no tiles, even with a height of 10.
    type.SetSize(-4, 10);
    EXPECT_EQ(type.GetSize().x, 0);
    std::vector<SPlainTextVertex> vertices;
    type.BuildTiles(0, vertices);
    EXPECT_TRUE(vertices.empty());
}

TEST_F(ResizeableTest, AMissingTextureDrawsNothing) {
    // The texture named here was never written to the directory. Loading must get through that,
    // and the type must still answer BuildTiles with an empty list.
    fixture.ReadGfx("spriteTypes = { resizeableSpriteType = { name = \"bare\" textureFile = \"gfx/none.tga\" "
                    "size = { x = 40 y = 20 } } }");
    auto* type = dynamic_cast<CResizeableSpriteType*>(fixture.graphics.Find2dObjectType("bare"));
    ASSERT_NE(type, nullptr);
    type->LoadForMode(fixture.graphics, 0);
    std::vector<SPlainTextVertex> vertices;
    type->BuildTiles(0, vertices);
    EXPECT_TRUE(vertices.empty());
}

TEST_F(ResizeableTest, HitsLeaveTheEdgesOut) {
    CResizeableSpriteType& type = Strip();
    // The point comes first, then the box's top left at (10, 20). With a size of 40 x 20 the hits
    // are x from 11 to 49 and y from 21 to 39, while 10, 50, 20 and 40 are edges and miss.
    EXPECT_TRUE(type.ContainsPoint(11, 21, 10, 20, 1.0f));
    EXPECT_TRUE(type.ContainsPoint(49, 39, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(10, 25, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(50, 25, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(20, 20, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(20, 40, 10, 20, 1.0f));
}

// A strip drawn small after a large one of the same type: the large one is
// still hit over its own box (edges out), and the type keeps the small size.
TEST_F(ResizeableTest, EachStripIsHitOverItsOwnSize) {
    CResizeableSpriteType& type = Strip();
    CResizeableSpriteObject large(fixture.graphics.GetPackedScreenSize(), &type);
    CResizeableSpriteObject small(fixture.graphics.GetPackedScreenSize(), &type);
    large.SetSize(300, 200);
    small.SetSize(30, 10);
    // No scene updates these objects, so each world matrix is set from the local one by hand
    // before it is drawn or hit.
    for (CResizeableSpriteObject* strip : {&large, &small}) {
        strip->SetPosition(0, 0);
        strip->SetWorldMatrix(strip->GetLocalMatrix());
    }
    float x0 = 0.0f, y0 = 0.0f;
    large.GetCentre(x0, y0);
    // What GetCentre returns serves as the left top corner from which the box's width and height
    // are measured below.
    const int32_t left = static_cast<int32_t>(x0), top = static_cast<int32_t>(y0);
    const auto hit = [](CResizeableSpriteObject& strip, int32_t x, int32_t y) {
        return strip.HitTest(x, y, SMatrix{}, {}, 0, false);
    };
    // Drawing the small strip last gives the shared type a size of 30 x 10. The hits on the large
    // strip come after it, so they fail if HitTest reads the type's size in place of the object's
    // own.
    small.Render(fixture.graphics, fixture.Device(), SMatrix{}, 0.0f, 1, 0);
    EXPECT_EQ(hit(large, left + 299, top + 150), 1.0f);
    // 300 is the large box's right edge, and edges miss; 299 is the last column that hits.
    EXPECT_EQ(hit(large, left + 300, top + 150), 0.0f);
    EXPECT_EQ(hit(small, left + 29, top + 5), 1.0f);
    EXPECT_EQ(hit(small, left + 40, top + 5), 0.0f);
    EXPECT_EQ(type.GetSize().x, 30);
}

}  // namespace
