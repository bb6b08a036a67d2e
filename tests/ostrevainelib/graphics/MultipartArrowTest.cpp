// Multipart arrows on the recording device: the ribbon's vertices (five
// samples an interval, the repeated pair between intervals, the start
// index, the transparent start), the stripe counter, the last leg's
// shortening, the head, the fill by progress, the removal of the first leg,
// the terrain under the ribbon, and what a draw hands the arrow effect. The
// arrow type's keys and resources too.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ArrowType.h"
#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/MultipartArrow.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

std::string ReadSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr const char* kArrowTypes =
    "objectTypes = {\r\n"
    "    arrowType = { name = \"arrow\" size = 1.0 endAt = 0.5 heading = 0.4 height = 2 type = 3\r\n"
    "        textureFile = \"gfx/head.tga\" bodytexture = \"gfx/body.tga\" color = { 0 255 0 } colortwo = { 255 0 0 }\r\n"
    "        effect = \"gfx\\FX\\arrow.fx\" }\r\n"
    "    arrowType = { name = \"plain\" size = 0.5 textureFile = \"gfx/head.tga\" bodytexture = \"gfx/body.tga\" }\r\n"
    "}\r\n";

// A terrain rising along x: the ribbon takes the higher of its two edges.
class CSlopedArrow : public CMultipartArrow {
public:
    using CMultipartArrow::CMultipartArrow;
    float GetHeight(float x, float) const override { return x * 0.5f; }
};

SArrowLeg Leg(std::vector<SVector3> points) { return SArrowLeg{std::move(points), true}; }

class MultipartArrowTest : public ::testing::Test {
protected:
    MultipartArrowTest() {
        for (const char* file : {"arrow.fx", "arrow.vert", "arrow.frag"})
            fixture.dir.WriteFile(std::string("gfx/FX/") + file, ReadSourceFile(std::string("data/gfx/FX/") + file));
        const auto white = [](int32_t, int32_t) { return 0xFFFFFFFFu; };
        fixture.dir.WriteFile("gfx/head.tga", MakeTga(8, 8, 32, true, white));
        fixture.dir.WriteFile("gfx/body.tga", MakeTga(8, 8, 32, true, white));
        errors = fixture.ReadGfx(kArrowTypes);
        fixture.graphics.LoadAllTypes();
    }
    CArrowType* Type(const char* name) { return dynamic_cast<CArrowType*>(fixture.graphics.Find3dObjectType(name)); }
    std::unique_ptr<CMultipartArrow> Make(std::vector<SArrowLeg> legs, int32_t startIndex = 0, bool openEnd = true) {
        std::vector<SVector3> origins(legs.size());
        auto arrow = std::make_unique<CMultipartArrow>(Type("arrow"), fixture.graphics, scene, std::move(legs),
                                                       std::move(origins), startIndex, openEnd);
        arrow->Build();
        return arrow;
    }
    static std::vector<CArrowSegment*> Segments(const CMultipartArrow& arrow) {
        return {arrow.GetSegments().begin(), arrow.GetSegments().end()};
    }

    CFontFixture fixture;
    CScene scene;
    std::vector<SReaderError> errors;
};

TEST_F(MultipartArrowTest, TheTypeReadsItsKeysAndLoadsItsResources) {
    ASSERT_TRUE(errors.empty()) << errors[0].GetText();
    CArrowType* arrow = Type("arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->GetSize(), 1.0f);
    EXPECT_FLOAT_EQ(arrow->GetEndAt(), 0.5f);
    EXPECT_FLOAT_EQ(arrow->GetHeading(), 0.4f);
    EXPECT_FLOAT_EQ(arrow->GetHeight(), 2.0f);
    EXPECT_EQ(arrow->GetArrowKind(), 3);
    EXPECT_EQ(arrow->GetBodyTexture(), "gfx/body.tga");
    EXPECT_FLOAT_EQ(arrow->GetColorTwo().GetRed(), 1.0f);
    EXPECT_NE(arrow->GetArrowEffect(), nullptr);
    EXPECT_EQ(fixture.graphics.GetEffectHandler().GetEffectByName("ArrowEffect"), arrow->GetArrowEffect());
    // Defaults, and no effect without an effect file.
    CArrowType* plain = Type("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->GetEndAt(), 1.0f);
    EXPECT_FLOAT_EQ(plain->GetHeading(), 0.2f);
    EXPECT_TRUE(plain->GetColor().IsWhite());
    EXPECT_EQ(plain->GetArrowEffect(), nullptr);

    // Two loads and two releases leave both handles at -1 and the pictures unreferenced.
    CTextureHandler& textures = fixture.graphics.GetTextureHandler();
    plain->LoadResources(fixture.graphics);
    const int32_t head = plain->GetTextureHandle();
    const int32_t body = plain->GetBodyTextureHandle();
    ASSERT_GE(head, 0);
    ASSERT_GE(body, 0);
    const int32_t headReferences = textures.GetReferenceCount(head);
    plain->LoadResources(fixture.graphics);
    EXPECT_EQ(textures.GetReferenceCount(head), headReferences);
    plain->ReleaseResources(fixture.graphics);
    plain->ReleaseResources(fixture.graphics);
    EXPECT_EQ(plain->GetTextureHandle(), -1);
    EXPECT_EQ(plain->GetBodyTextureHandle(), -1);
    EXPECT_EQ(textures.GetReferenceCount(head), headReferences - 1);
}

// An arrow type without an effect, loaded and released twice: each load
// takes one reference on each picture and no effect, each release gives both
// back, whatever another type holding the same pictures does.
TEST_F(MultipartArrowTest, AnArrowWithoutEffectLoadedAndReleasedTwiceStaysBalanced) {
    CArrowType* plain = Type("plain");
    ASSERT_NE(plain, nullptr);
    CTextureHandler& textures = fixture.graphics.GetTextureHandler();
    plain->ReleaseResources(fixture.graphics);
    const int32_t head = textures.GetTextureHandle("gfx/head.tga");
    const int32_t body = textures.GetTextureHandle("gfx/body.tga");
    const int32_t headHeld = textures.GetReferenceCount(head);
    const int32_t bodyHeld = textures.GetReferenceCount(body);
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        plain->LoadResources(fixture.graphics);
        EXPECT_EQ(plain->GetTextureHandle(), head);
        EXPECT_EQ(plain->GetBodyTextureHandle(), body);
        EXPECT_EQ(plain->GetArrowEffect(), nullptr);
        EXPECT_EQ(textures.GetReferenceCount(head), headHeld + 1);
        EXPECT_EQ(textures.GetReferenceCount(body), bodyHeld + 1);
        plain->ReleaseResources(fixture.graphics);
        EXPECT_EQ(plain->GetTextureHandle(), -1);
        EXPECT_EQ(plain->GetBodyTextureHandle(), -1);
        EXPECT_EQ(textures.GetReferenceCount(head), headHeld);
        EXPECT_EQ(textures.GetReferenceCount(body), bodyHeld);
    }
}

// The ribbon's vertex counts, its transparent start and its stripe counter.
TEST_F(MultipartArrowTest, RibbonVerticesAndStripes) {
    struct SCase {
        const char* what;
        std::vector<SArrowLeg> legs;
        int32_t startIndex;
        size_t segment;
        size_t vertices;
        int32_t stripes;
        size_t transparent;
    };
    const std::vector<SCase> cases = {
        {"two points: one interval of five samples", {Leg({{0, 0, 0}, {4, 0, 0}})}, 0, 0, 10, 5, 10},
        {"three points: the second interval repeats the last pair", {Leg({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}})}, 0, 0,
         20, 10, 12},
        {"start index 1 draws every interval", {Leg({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}})}, 1, 0, 20, 10, 12},
        {"start index 2 skips the first interval", {Leg({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}})}, 2, 0, 10, 5, 10},
        {"a later segment is opaque from its start",
         {Leg({{0, 0, 0}, {4, 0, 0}}), Leg({{4, 0, 0}, {8, 0, 0}, {8, 0, 4}})}, 0, 1, 20, 10, 0},
        {"one point: no ribbon", {Leg({{0, 0, 0}})}, 0, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto arrow = Make(c.legs, c.startIndex);
        const std::vector<CArrowSegment*> segments = Segments(*arrow);
        ASSERT_GT(segments.size(), c.segment);
        const CArrowSegment& segment = *segments[c.segment];
        EXPECT_EQ(segment.GetPositions().size(), c.vertices);
        EXPECT_EQ(segment.GetTextureCoordinates().size(), c.vertices);
        EXPECT_EQ(segment.HasRibbon(), c.vertices >= 3);
        EXPECT_EQ(segment.GetStripeCount(), c.stripes);
        const std::vector<uint32_t>& colours = segment.GetColours();
        ASSERT_EQ(colours.size(), c.vertices);
        for (size_t k = 0; k < colours.size(); ++k) {
            EXPECT_EQ(colours[k] >> 24, k < c.transparent ? 0u : 255u) << "vertex " << k;
            // Pairs of vertices share a counter: 0, 0, 1, 1, ...
            EXPECT_EQ(colours[k] & 0xFFFFFFu, uint32_t(k / 2)) << "vertex " << k;
        }
    }
}

TEST_F(MultipartArrowTest, RibbonFollowsThePointsAboveTheTerrain) {
    auto arrow = Make({Leg({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}})});
    const CArrowSegment& segment = *arrow->GetSegments().front();
    const std::vector<SVector3>& p = segment.GetPositions();
    ASSERT_EQ(p.size(), 20u);
    // Along x: the left edge at +z half the width, the right at -z, 0.6 above flat ground.
    EXPECT_NEAR(p[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(p[0].z, 0.5f, 1e-5f);
    EXPECT_NEAR(p[1].z, -0.5f, 1e-5f);
    EXPECT_NEAR(p[0].y, 0.6f, 1e-6f);
    EXPECT_NEAR(p[8].x, 4.0f, 1e-4f);
    // The second interval starts with the first one's last pair again.
    EXPECT_EQ(p[10], p[8]);
    EXPECT_EQ(p[11], p[9]);
    EXPECT_NEAR(p[18].x, 8.0f, 1e-4f);
    EXPECT_EQ(segment.GetTextureCoordinates()[10], (SVector2{1.0f, 0.5f}));
    EXPECT_EQ(segment.GetTextureCoordinates()[11], (SVector2{0.0f, 0.5f}));

    // On a slope the pair sits 0.6 above the higher edge.
    std::vector<SVector3> origins(1);
    CSlopedArrow sloped(Type("arrow"), fixture.graphics, scene, {Leg({{0, 0, 0}, {0, 0, 4}})}, origins, 0, true);
    sloped.Build();
    const std::vector<SVector3>& q = sloped.GetSegments().front()->GetPositions();
    ASSERT_EQ(q.size(), 10u);
    // Along z the left edge lies at -x and the right at +x: the right one is higher.
    EXPECT_NEAR(q[0].x, -0.5f, 1e-5f);
    EXPECT_NEAR(q[0].y, 0.5f * 0.5f + 0.6f, 1e-5f);
    EXPECT_EQ(q[0].y, q[1].y);
}

TEST_F(MultipartArrowTest, TheLastLegIsShortenedUnlessTheEndIsOpen) {
    const std::vector<SVector3> points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    auto open = Make({Leg(points)}, 0, true);
    EXPECT_EQ(open->GetSegments().front()->GetControlPoints(), points);
    auto closed = Make({Leg(points)}, 0, false);
    const std::vector<SVector3>& shortened = closed->GetSegments().front()->GetControlPoints();
    ASSERT_EQ(shortened.size(), 3u);
    EXPECT_NEAR(shortened[1].x, 13.0f, 1e-4f);  // 0.3 x 20 + 0.7 x 10
    EXPECT_EQ(shortened[2], (SVector3{20, 0, 0}));
    // A last leg of two points keeps both.
    auto twoPoints = Make({Leg({{0, 0, 0}, {5, 0, 0}})}, 0, false);
    EXPECT_EQ(twoPoints->GetSegments().front()->GetControlPoints().size(), 2u);
    EXPECT_TRUE(twoPoints->GetSegments().front()->HasHead());
}

TEST_F(MultipartArrowTest, TheNewestSegmentCarriesTheHead) {
    auto arrow = Make({Leg({{0, 0, 0}, {4, 0, 0}}), Leg({{4, 0, 0}, {4, 0, 4}})});
    const std::vector<CArrowSegment*> segments = Segments(*arrow);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_FALSE(segments[0]->HasHead());
    ASSERT_TRUE(segments[1]->HasHead());
    const std::vector<SVector3>& head = segments[1]->GetHeadPositions();
    ASSERT_EQ(head.size(), 6u);
    // Tip at (4, 0, 4), pointing back along -z: C half a unit behind it.
    EXPECT_EQ(head[0], (SVector3{4, 0, 3.5f}));
    EXPECT_EQ(head[0], head[4]);
    EXPECT_EQ(head[2], head[5]);
    EXPECT_NE(segments[1]->GetHeadCoordinates()[2], segments[1]->GetHeadCoordinates()[5]);
    EXPECT_EQ(head[3], (SVector3{4, 0, 5}));  // the tip pushed one width forwards

    // A newest segment of one point has neither ribbon nor head.
    auto single = Make({Leg({{0, 0, 0}, {4, 0, 0}}), Leg({{4, 0, 0}})});
    const CArrowSegment& last = *single->GetSegments().back();
    EXPECT_FALSE(last.HasRibbon());
    EXPECT_FALSE(last.HasHead());
}

// A leg's points are absolute; the segment stands at the leg's origin and
// builds its ribbon and its head around it, so both land on the route.
TEST_F(MultipartArrowTest, ASegmentStandsAtItsLegsOrigin) {
    CMultipartArrow arrow(Type("arrow"), fixture.graphics, scene, {Leg({{10, 0, 0}, {14, 0, 0}})}, {{10, 0, 0}}, 0,
                          true);
    arrow.Build();
    const CArrowSegment& segment = *arrow.GetSegments().front();
    EXPECT_EQ(segment.GetLocalMatrix().GetTranslation(), (SVector3{10, 0, 0}));
    EXPECT_NEAR(segment.GetPositions().front().x, 0.0f, 1e-5f);
    EXPECT_NEAR(segment.GetPositions().back().x, 4.0f, 1e-4f);
    ASSERT_TRUE(segment.HasHead());
    EXPECT_EQ(segment.GetHeadPositions()[0], (SVector3{3.5f, 0, 0}));
}

TEST_F(MultipartArrowTest, ProgressFillsTheLegsInOrderAndRemovalStartsAgain) {
    auto arrow = Make({Leg({{0, 0, 0}, {4, 0, 0}}), Leg({{4, 0, 0}, {8, 0, 0}}), Leg({{8, 0, 0}, {12, 0, 0}})});
    EXPECT_EQ(scene.GetObjectCount(), 3u);
    const auto fills = [&] {
        std::vector<int32_t> out;
        for (CArrowSegment* segment : arrow->GetSegments()) out.push_back(segment->GetFill());
        return out;
    };
    EXPECT_EQ(fills(), (std::vector<int32_t>{0, 0, 0}));
    arrow->AddProgress(150);
    EXPECT_EQ(fills(), (std::vector<int32_t>{100, 50, 0}));
    arrow->AddProgress(200);
    EXPECT_EQ(fills(), (std::vector<int32_t>{100, 100, 100}));
    arrow->RemoveFirst();
    EXPECT_EQ(arrow->GetProgress(), 0);
    EXPECT_EQ(fills(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(scene.GetObjectCount(), 2u);
    EXPECT_EQ(arrow->GetSegments().front()->GetLegIndex(), 1);
    arrow->RemoveFirst();
    arrow->RemoveFirst();
    arrow->RemoveFirst();  // nothing left: nothing happens
    EXPECT_EQ(scene.GetObjectCount(), 0u);
    arrow.reset();
    // An arrow taken down takes its segments out of the scene.
    auto other = Make({Leg({{0, 0, 0}, {4, 0, 0}})});
    other.reset();
    EXPECT_EQ(scene.GetObjectCount(), 0u);
}

TEST_F(MultipartArrowTest, ADrawHandsTheEffectTheFillAndTheColours) {
    auto arrow = Make({Leg({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}), Leg({{8, 0, 0}, {8, 0, 4}})});
    arrow->ShowAll();
    arrow->AddProgress(150);
    CRenderView* view = fixture.graphics.CreateView(0, (600u << 16) | 800u, {0, 20, -10}, {4, 0, 0}, {0, 1, 0}, false,
                                                    0.8f, 800.0f / 600.0f, 1.0f, 100.0f, false);
    scene.Update();
    for (C3dObject* object : scene.GetObjects()) scene.QueueObject(object);
    CRecordingGraphicsDevice& device = fixture.Device();
    device.ClearCalls();
    fixture.graphics.RenderScene(*view, scene, true);

    std::vector<CRecordingGraphicsDevice::SRecordedDraw> draws;
    for (const auto& draw : device.GetDraws())
        if (draw.program != 0) draws.push_back(draw);
    // The first segment's ribbon; the second's ribbon and head.
    ASSERT_EQ(draws.size(), 3u);
    const auto parameter = [](const CRecordingGraphicsDevice::SRecordedDraw& draw, const std::string& name) {
        for (const SProgramParameter& p : draw.programParameters)
            if (p.name == name) return p;
        return SProgramParameter{};
    };
    EXPECT_EQ(draws[0].call.primitive, PRIM_TRIANGLESTRIP);
    EXPECT_EQ(draws[0].call.primitiveCount, 18);
    EXPECT_EQ(draws[0].state.renderStates[RS_ZWRITEENABLE], 0u);
    EXPECT_FLOAT_EQ(parameter(draws[0], "CurrentState").values[0], 100.0f / 100.0f * 10.0f / 256.0f);
    EXPECT_FLOAT_EQ(parameter(draws[1], "CurrentState").values[0], 50.0f / 100.0f * 5.0f / 256.0f);
    EXPECT_FLOAT_EQ(parameter(draws[0], "vFirstColor").values[1], 1.0f);
    EXPECT_FLOAT_EQ(parameter(draws[0], "vSecondColor").values[0], 1.0f);
    CTextureHandler& textures = fixture.graphics.GetTextureHandler();
    EXPECT_EQ(parameter(draws[0], "tex0").texture, textures.FindTexture("gfx/body.tga"));
    EXPECT_EQ(draws[2].call.primitive, PRIM_TRIANGLELIST);
    EXPECT_EQ(draws[2].call.primitiveCount, 2);
    EXPECT_EQ(parameter(draws[2], "tex0").texture, textures.FindTexture("gfx/head.tga"));
    const SMatrix expected = view->GetCamera().GetViewMatrix() * view->GetCamera().GetProjectionMatrix();
    const SProgramParameter matrix = parameter(draws[0], "WorldViewProjectionMatrix");
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(matrix.values[size_t(i)], expected.m[i / 4][i % 4], 1e-5f);
    EXPECT_EQ(device.GetRenderState(RS_ZWRITEENABLE), 1u);

    // Hidden segments are not drawn; without a current view nothing is.
    arrow->HideAll();
    device.ClearCalls();
    const size_t before = device.GetDraws().size();
    fixture.graphics.RenderScene(*view, scene, true);
    EXPECT_EQ(device.GetDraws().size(), before);
}

}  // namespace
