// The progress bars on the recording device: the value kept (low 16 bits,
// at most 100), the types' keys and quads (u along the bar, the 3D frame 3
// fiftieths larger behind the bar), what a draw hands the effect, and the 2D
// pick that leaves the edges out.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/Effect.h"
#include "graphics/ProgressBar.h"
#include "graphics/Scene.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// Joins the path to the source root, so the result doesn't depend on the folder the test runs in.
std::string ReadProgressBarSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each type covers one variant. "across" leaves out the horizontal key and writes its effect file
// with backslashes, "upwards" turns horizontal off, and "plain" has neither effect nor colours.
// "bar3d" sits in the objectTypes block, so it is found as a 3D type and not as a 2D one.
constexpr const char* kBarTypes =
    "spriteTypes = {\r\n"
    "    progressbartype = { name = \"across\" size = { x = 120 y = 10 } color = { 255 0 0 } colortwo = { 0 0 255 }\r\n"
    "        effectFile = \"gfx\\FX\\progressbar.fx\" }\r\n"
    "    progressbartype = { name = \"upwards\" size = { x = 10 y = 80 } horizontal = no effectFile = "
    "\"gfx/FX/progressbar.fx\" }\r\n"
    "    progressbartype = { name = \"plain\" size = { x = 10 y = 10 } }\r\n"
    "}\r\n"
    "objectTypes = {\r\n"
    "    progressbar3dType = { name = \"bar3d\" size = { x = 100 y = 10 } color = { 0 255 0 } colortwo = { 60 60 60 }\r\n"
    "        effectFile = \"gfx/FX/progressbar.fx\" }\r\n"
    "}\r\n";

class ProgressBarTest : public ::testing::Test {
protected:
    // The effect's files are written before the types are loaded, since loading is what looks them
    // up. Reader errors are kept, not checked, so that one test can report them.
    ProgressBarTest() {
        for (const char* file : {"progressbar.fx", "progressbar.vert", "progressbar.frag"})
            fixture.dir.WriteFile(std::string("gfx/FX/") + file, ReadProgressBarSourceFile(std::string("data/gfx/FX/") + file));
        errors = fixture.ReadGfx(kBarTypes);
        fixture.graphics.LoadAllTypes();
    }
    // The name has to be one of the progress bars in the spriteTypes block of kBarTypes, as the
    // result is handed out as a reference.
    CProgressBarType& Type(const char* name) {
        return *dynamic_cast<CProgressBarType*>(fixture.graphics.Find2dObjectType(name));
    }
    // Gives nullptr when the object made isn't a progress bar, so a test can check the pointer
    // before using it.
    CProgressBar* MakeBar(const char* name) {
        return dynamic_cast<CProgressBar*>(fixture.graphics.Create2dObject(name, nullptr, false, ""));
    }
    // A parameter's floats at the draw.
    static std::vector<float> Parameter(const CRecordingGraphicsDevice::SRecordedDraw& draw, const std::string& name) {
        // Reads the values stored with the draw, not the program's current ones, which a later
        // draw may have changed: the 3D bar draws twice with different colours. An unknown name
        // gives an empty vector, which then fails the caller's comparison.
        for (const SProgramParameter& p : draw.programParameters)
            if (p.name == name) return std::vector<float>(p.values.begin(), p.values.begin() + p.count);
        return {};
    }
    static std::vector<SProgressBarVertex> Vertices(const CRecordingGraphicsDevice::SRecordedDraw& draw) {
        // A strip of two triangles has four vertices, and at 20 bytes each they make the 80 bytes
        // that limit the copy.
        std::vector<SProgressBarVertex> vertices(4);
        EXPECT_EQ(draw.userVertices.size(), 4 * sizeof(SProgressBarVertex));
        std::memcpy(vertices.data(), draw.userVertices.data(), std::min<size_t>(draw.userVertices.size(), 80));
        return vertices;
    }

    CFontFixture fixture;
    std::vector<SReaderError> errors;
};

TEST_F(ProgressBarTest, TheValueKeepsItsLowSixteenBitsThenAtMostAHundred) {
    struct SValueCase {
        int32_t given;
        uint16_t kept;
    };
    CProgressBar* bar = MakeBar("across");
    ASSERT_NE(bar, nullptr);
    // The test owns this object through the returned pointer, while the 2D bar comes as a plain
    // pointer that the test doesn't delete.
    auto bar3d = fixture.graphics.Find3dObjectType("bar3d")->CreateObject();
    auto* bar3dObject = dynamic_cast<CProgressBar3d*>(bar3d.get());
    ASSERT_NE(bar3dObject, nullptr);
    // Cutting to 16 bits comes before the limit of 100, and the order shows in the results. 65536
    // + 50 keeps 50 and 65536 keeps 0, where limiting first would give 100 for both. -1 becomes
    // 65535 and then 100, so a negative value fills the bar instead of emptying it.
    for (const SValueCase& c : {SValueCase{0, 0}, SValueCase{30, 30}, SValueCase{100, 100}, SValueCase{101, 100},
                                SValueCase{250, 100}, SValueCase{65536 + 50, 50}, SValueCase{65536, 0},
                                SValueCase{-1, 100}}) {
        bar->SetValue(c.given);
        bar3dObject->SetValue(c.given);
        EXPECT_EQ(bar->GetProgress(), c.kept) << c.given;
        EXPECT_EQ(bar3dObject->GetProgress(), c.kept) << c.given;
        EXPECT_EQ(bar->GetValue(), int16_t(c.kept));
    }
    // The object protocol's setter reaches the same value.
    static_cast<CGraphicalObject*>(bar)->SetValue(int16_t(42));
    // The last case left the bar at 100, so 42 proves that the call through the base class got
    // through.
    EXPECT_EQ(bar->GetProgress(), 42);
}

TEST_F(ProgressBarTest, TheTypesReadTheirKeysAndBuildTheirQuads) {
    EXPECT_TRUE(errors.empty());
    CProgressBarType& across = Type("across");
    EXPECT_EQ(across.GetWidth(), 120);
    EXPECT_EQ(across.GetHeight(), 10);
    EXPECT_TRUE(across.IsHorizontal());
    EXPECT_EQ(across.GetFirstColor().GetArgb(), 0xFFFF0000u);
    EXPECT_EQ(across.GetSecondColor().GetArgb(), 0xFF0000FFu);
    // The backslashes of the file name are the folder's slashes; the file names the effect.
    ASSERT_NE(across.GetBarEffect(), nullptr);
    EXPECT_EQ(fixture.graphics.GetEffectHandler().GetEffectByName("gfx/FX/progressbar.fx"), across.GetBarEffect());
    // The bar's effect is kept apart from the general effect of the type, which stays empty even
    // when an effect file is given.
    EXPECT_EQ(across.GetEffect(), nullptr);
    // u along the bar: across for a horizontal one, 1 at y = height for a vertical one.
    const SProgressBarQuad horizontal{{{0, 0, 0, 0, 0}, {0, 10, 0, 0, 0}, {120, 0, 0, 1, 0}, {120, 10, 0, 1, 0}}};
    EXPECT_EQ(across.GetQuad(), horizontal);
    // The vertices are x, y, z, u, v in strip order. Against the horizontal quad only the size and
    // u change: u follows y here, so the two vertices at y = 80 have 1. In both quads v stays 0.
    const SProgressBarQuad vertical{{{0, 0, 0, 0, 0}, {0, 80, 0, 1, 0}, {10, 0, 0, 0, 0}, {10, 80, 0, 1, 0}}};
    EXPECT_FALSE(Type("upwards").IsHorizontal());
    EXPECT_EQ(Type("upwards").GetQuad(), vertical);
    // Without a file, white on white and no effect.
    EXPECT_TRUE(Type("plain").GetFirstColor().IsWhite());
    EXPECT_EQ(Type("plain").GetBarEffect(), nullptr);

    auto* bar3d = dynamic_cast<CProgressBar3dType*>(fixture.graphics.Find3dObjectType("bar3d"));
    ASSERT_NE(bar3d, nullptr);
    EXPECT_EQ(bar3d->GetWidth(), 100.0f);
    // The quad is centred on the origin and scaled by 1/50: half of 100 is 50, giving 1, and half
    // of 10 is 5, giving 0.1.
    const SProgressBarQuad bar{{{-1, -0.1f, 0, 0, 0}, {-1, 0.1f, 0, 0, 1}, {1, -0.1f, 0, 1, 0}, {1, 0.1f, 0, 1, 1}}};
    EXPECT_EQ(bar3d->GetBarQuad(), bar);
    // Three units larger on every side before the division by 50, behind at z 0.01.
    const SProgressBarQuad frame{{{-53 / 50.0f, -8 / 50.0f, 0.01f, 0, 0},
                                  {-53 / 50.0f, 8 / 50.0f, 0.01f, 0, 0},
                                  {53 / 50.0f, -8 / 50.0f, 0.01f, 0, 0},
                                  {53 / 50.0f, 8 / 50.0f, 0.01f, 0, 0}}};
    EXPECT_EQ(bar3d->GetFrameQuad(), frame);
}

TEST_F(ProgressBarTest, The2dBarHandsTheEffectItsColoursAndFill) {
    CProgressBar* bar = MakeBar("across");
    bar->SetValue(30);
    bar->SetScreenPosition(50, 20);
    CRecordingGraphicsDevice& device = fixture.Device();
    const size_t before = device.GetDraws().size();
    bar->Render(fixture.graphics, device, bar->GetWorldMatrix(), 0.0f, 0, 0);
    ASSERT_EQ(device.GetDraws().size(), before + 1);
    const auto& draw = device.GetDraws().back();
    EXPECT_NE(draw.program, 0);
    EXPECT_EQ(draw.call.kind, SDrawCall::DRAW_USER_VERTICES);
    EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLESTRIP);
    EXPECT_EQ(draw.call.primitiveCount, 2);
    EXPECT_EQ(draw.call.userStride, 20);
    EXPECT_EQ(draw.state.vertexFormat, uint32_t(FVF_XYZ | FVF_TEX1));
    // The fill is handed over as a fraction: the value 30 becomes 0.3.
    EXPECT_EQ(Parameter(draw, "CurrentState"), std::vector<float>{0.3f});
    EXPECT_EQ(Parameter(draw, "vFirstColor"), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(Parameter(draw, "vSecondColor"), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(Vertices(draw)[3], (SProgressBarVertex{120, 10, 0, 1, 0}));
    // The bar's corner (50, 30) of the 800 x 600 screen lands there, half a pixel
    // right and down as every 2D quad.
    const std::vector<float> m = Parameter(draw, "WorldViewProjectionMatrix");
    // Must hold before the copy below, which reads 16 floats.
    ASSERT_EQ(m.size(), 16u);
    SMatrix matrix;
    std::memcpy(&matrix.m[0][0], m.data(), sizeof(float) * 16);
    const SVector3 corner = TransformCoord({0.0f, 0.0f, 0.0f}, matrix);
    // Turns the result, which runs from -1 to 1, back into pixels of the 800 x 600 screen. The
    // quad's (0, 0) belongs to the lower edge of the bar's box: position 20 plus height 10 gives
    // 30, and the half pixel makes it 30.5.
    EXPECT_NEAR((corner.x + 1.0f) * 400.0f, 50.5f, 1e-3);
    EXPECT_NEAR((1.0f - corner.y) * 300.0f, 30.5f, 1e-3);
    // The pass is over: no program left set.
    EXPECT_EQ(device.GetProgram(), nullptr);
}

TEST_F(ProgressBarTest, The3dBarDrawsItsBarThenItsFrameInBlack) {
    auto object = fixture.graphics.Find3dObjectType("bar3d")->CreateObject();
    auto* bar = dynamic_cast<CProgressBar3d*>(object.get());
    // 65536 + 50, so only the low 16 bits count and the bar is half full, as the 0.5 below
    // expects.
    bar->SetValue(65586);
    CRecordingGraphicsDevice& device = fixture.Device();
    device.SetTransform(TRANSFORM_VIEW, MatrixTranslation(0, 0, 5));
    const size_t before = device.GetDraws().size();
    bar->Render(fixture.graphics, device, SMatrix::Identity(), 0.0f, 0, 0);
    ASSERT_EQ(device.GetDraws().size(), before + 2);
    // The bar is recorded first and the frame second. The frame lies at z 0.01, behind the bar at
    // 0, and being larger it shows around it as a border.
    const auto& barDraw = device.GetDraws()[before];
    const auto& frameDraw = device.GetDraws()[before + 1];
    EXPECT_EQ(Parameter(barDraw, "CurrentState"), std::vector<float>{0.5f});
    EXPECT_EQ(Parameter(barDraw, "vFirstColor"), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(Parameter(frameDraw, "vFirstColor"), (std::vector<float>{0, 0, 0, 1}));
    // Both colours are black, so the frame looks the same whatever the fill.
    EXPECT_EQ(Parameter(frameDraw, "vSecondColor"), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(Vertices(frameDraw)[0].z, 0.01f);
    EXPECT_EQ(Vertices(barDraw)[0].z, 0.0f);
    // World x view x projection.
    const std::vector<float> m = Parameter(barDraw, "WorldViewProjectionMatrix");
    ASSERT_EQ(m.size(), 16u);
    // Element 14 of the flat array is row 3, column 2 (3 * 4 + 2), the depth part of the
    // translation row. It depends on the view's shift of 5, so a matrix built without the view
    // would differ.
    EXPECT_EQ(m[14], (MatrixTranslation(0, 0, 5) * device.GetTransform(TRANSFORM_PROJECTION)).m[3][2]);
}

TEST_F(ProgressBarTest, The2dPickLeavesTheEdgesOut) {
    CProgressBar* bar = MakeBar("across");
    bar->SetScreenPosition(50, 20);
    struct SPickCase {
        int32_t x, y;
        bool hit;
    };
    // The box runs from 50 to 170 in x and from 20 to 30 in y, with the borders excluded: 51 and
    // 169 hit, 50 and 170 don't. Each miss lies on just one border and is inside along the other
    // axis, so each of the four comparisons is tested alone.
    for (const SPickCase& c : {SPickCase{51, 21, true}, SPickCase{169, 29, true}, SPickCase{50, 25, false},
                               SPickCase{170, 25, false}, SPickCase{100, 20, false}, SPickCase{100, 30, false},
                               SPickCase{100, 25, true}}) {
        // The 2D pick answers 1 for a hit and 0 for a miss, unlike the ray picks of 3D objects,
        // where a miss is -1 and a hit is a distance.
        EXPECT_EQ(bar->HitTest(c.x, c.y, SMatrix::Identity(), {}, 0, false), c.hit ? 1.0f : 0.0f) << c.x << ", " << c.y;
    }
    uint16_t width = 0, height = 0;
    bar->GetSize(width, height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 10);
}

TEST_F(ProgressBarTest, ABarWithoutAnEffectDrawsNothing) {
    CProgressBar* bar = MakeBar("plain");
    // Rendering without an effect has to return without recording a draw; there is no fallback to
    // a plain quad.
    const size_t before = fixture.Device().GetDraws().size();
    bar->Render(fixture.graphics, fixture.Device(), bar->GetWorldMatrix(), 0.0f, 0, 0);
    EXPECT_EQ(fixture.Device().GetDraws().size(), before);
}

}  // namespace
