// The primitive and panel types and their objects on the recording device:
// the water's effect and bump texture (through the data folders, released
// with the object), too short lists, the panel's facing, its pick from the
// front, from behind and beside it, and the types' own ray test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "graphics/DeviceMesh.h"
#include "graphics/Effect.h"
#include "graphics/PrimitiveObjects.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

// Reads a file below the source root in binary, so pictures and shaders arrive unchanged. A file
// that can't be opened gives an empty string and no failure here.
std::string ReadPrimitiveObjectsSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The working folder is a data folder with the water effect (and the files
// of all its techniques), the bump texture and the types' pictures.
class PrimitiveObjectsTest : public ::testing::Test {
protected:
    // The order matters: the system is installed, the files are written and the folder is entered
    // before the graphics is built, so everything the graphics loads by relative name is already
    // in place.
    void SetUp() override {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        // The hint is set through the class, not through one handler, so it is put at 0 here to
        // give each test the same start.
        CTextureHandler::SetSlotHint(0);
        for (const char* file : {"gfx/FX/water.fx", "gfx/FX/water.vert", "gfx/FX/water.frag", "gfx/FX/sea.vert",
                                 "gfx/FX/sea.frag", "gfx/FX/sea_plain.frag", "gfx/oceanBump.tga", "gfx/white.tga"})
            dir.WriteFile(file, ReadPrimitiveObjectsSourceFile(std::string("data/") + file));
        // Both checker colours are the same, so the picture is one plain colour.
        dir.WriteFile("gfx/models/water.tga", MakeTga(4, 4, 32, true, Checker(0xFF2060C0u, 0xFF2060C0u, 2)));
        dir.Enter();
        graphics = std::make_unique<CGraphics>(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600,
                                               std::make_unique<CManualClock>(&now));
    }
    // The graphics is destroyed first, while the system it was built under is still installed.
    void TearDown() override {
        graphics.reset();
        ShutdownSystem();
    }
    // Wraps the text in an objectTypes block, reads it, loads the types and looks one up by name.
    // Reader errors fail the test but don't stop it, so callers check the returned type
    // themselves. Types pile up in the one graphics of a test, so each call in a loop needs a
    // fresh name.
    C3dObjectType* Read(const std::string& text, const std::string& name) {
        const auto errors = ReadFromText(*graphics, "objectTypes = { " + text + " }\n");
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().message);
        graphics->LoadAllTypes();
        return graphics->Find3dObjectType(name);
    }

    // The manual clock of the graphics points at this value, so it has to outlive the graphics.
    double now = 0.0;
    TempDir dir;
    std::unique_ptr<CGraphics> graphics;
};

TEST_F(PrimitiveObjectsTest, WaterTakesItsEffectAndTheBumpTextureAndGivesThemBack) {
    // Started before the type is read, so that a complaint from reading, loading or creating the
    // object would be caught by the empty-log check below.
    CLogCapture log;
    C3dObjectType* type = Read("primitiveType = { name = \"sea\" textureFile = \"gfx/models/water.tga\" "
                               "size = { 4 3 } position = { 1 2 0.5 } }",
                               "sea");
    ASSERT_TRUE(dynamic_cast<CPrimitiveType*>(type));
    std::unique_ptr<C3dObject> made = type->CreateObject();
    auto* water = dynamic_cast<CWaterEffectObject*>(made.get());
    ASSERT_TRUE(water);
    // The object carries the name of its picture file, not the type's name "sea".
    EXPECT_EQ(water->GetName(), "gfx/models/water.tga");
    EXPECT_EQ(water->GetWidth(), 4.0f);
    EXPECT_EQ(water->GetHeight(), 3.0f);
    EXPECT_EQ(water->GetPlace(), (SVector3{1.0f, 2.0f, 0.5f}));
    EXPECT_EQ(&water->GetOwnGraphics(), graphics.get());
    CTextureHandler& textures = graphics->GetTextureHandler();
    ASSERT_NE(water->GetWaterEffect(), nullptr);
    EXPECT_EQ(water->GetBumpHandle(), textures.GetTextureHandle("gfx/oceanBump.tga"));
    ASSERT_NE(textures.GetTexture(water->GetBumpHandle()), nullptr);
    // The water holds the single reference. Looking the handle up by name and fetching the
    // texture, as the lines above do, adds none.
    EXPECT_EQ(textures.GetReferenceCount(water->GetBumpHandle()), 1);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    // The triangle's coordinates: (0, 0), (1, 0) and (0, 0.75) in both pairs.
    ASSERT_NE(water->GetMesh(), nullptr);
    // Three positions make one triangle. The last texture coordinate, 0.75, equals the height 3
    // divided by the width 4.
    const SMeshSubsetGeometry& geometry = water->GetMesh()->GetGeometry()[0];
    ASSERT_EQ(geometry.positions.size(), 3u);
    EXPECT_EQ(geometry.positions[1].x, 0.625f);
    EXPECT_EQ(geometry.positions[2].z, 0.5f);
    EXPECT_EQ(geometry.textureCoordinates[2].y, 0.75f);
    EXPECT_EQ(geometry.secondCoordinates[1].x, 1.0f);

    made->Show();
    water->Render(*graphics, graphics->GetDevice(), SMatrix::Identity(), 0, 0, 0);
    // The cast holds because SetUp gave the graphics a CRecordingGraphicsDevice.
    auto& recorder = static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice());
    ASSERT_FALSE(recorder.GetDraws().empty());
    const CDeviceProgram* program = recorder.GetDraws().back().state.program;
    ASSERT_NE(program, nullptr);
    // The program samples the type's own picture as tex0 and the bump texture as tex1; swapping
    // the two would still draw, so each is checked by name.
    EXPECT_EQ(program->FindParameter("tex0")->texture, textures.FindTexture("gfx/models/water.tga"));
    EXPECT_EQ(program->FindParameter("tex1")->texture, textures.GetTexture(water->GetBumpHandle()));

    // The handle is copied first because water points into the object that the next line destroys.
    // Its destruction drops the count from 1 to 0.
    const int32_t bump = water->GetBumpHandle();
    made.reset();
    EXPECT_EQ(textures.GetReferenceCount(bump), 0);
}

// Fewer than three numbers of position or two of size: no object, one error
// line each time an object is asked for, and the type stays usable.
TEST_F(PrimitiveObjectsTest, EachTooShortListMakesNoObjectAndOneErrorLine) {
    // Each row falls short in at least one list: position needs three numbers and size needs two.
    // "twoPlaces" has a full size but only two of position, "oneSize" the reverse, and the others
    // fall short in both, whether the lists are short, empty or left out.
    const struct {
        const char* name;
        const char* lists;
    } cases[] = {
        {"twoPlaces", "size = { 4 3 } position = { 1 2 }"},
        {"oneSize", "size = { 4 } position = { 1 2 3 }"},
        {"emptyLists", "size = { } position = { }"},
        {"noLists", ""},
        {"bothShort", "size = { 4 } position = { 1 }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C3dObjectType* type = Read(std::string("primitiveType = { name = \"") + c.name +
                                       "\" textureFile = \"gfx/models/water.tga\" " + c.lists + " }",
                                   c.name);
        ASSERT_TRUE(type);
        // The second attempt shows that a refusal isn't remembered: the type answers again with no
        // object and a new error line.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A new capture for each attempt, so the expected count is one line and not a running
            // total.
            CLogCapture log;
            EXPECT_EQ(type->CreateObject(), nullptr);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].channel, uint32_t(LOG_OSTREVAINE_ERROR));
            // The line has to name the type, so that the faulty entry can be found in the data.
            EXPECT_NE(log.Lines()[0].text.find(c.name), std::string::npos);
        }
    }
}

TEST_F(PrimitiveObjectsTest, PrimitiveWithTooShortListsMakesNoObject) {
    C3dObjectType* type =
        Read("primitiveType = { name = \"short\" textureFile = \"gfx/models/water.tga\" size = { 4 } position = { 1 2 3 } }",
             "short");
    ASSERT_TRUE(type);
    CLogCapture log;
    EXPECT_EQ(type->CreateObject(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    // The type can still be asked for a ray test though it never made an object; -1 means no hit.
    EXPECT_EQ(type->IntersectRay({0, 0, -1}, {0, 0, 1}, 0, false), -1.0f);
}

// The panel faces the camera: its drawing turns it by the view's rotation,
// and the next Orient places it.
TEST_F(PrimitiveObjectsTest, PanelTurnsToTheViewAndDrawsItsTexture) {
    // Rendering and placing work together here: Render takes the rotation from the device's view
    // transform and keeps it as the facing, and a later Orient combines that facing with the place
    // it is given. Orient before Render would use the facing from before.
    C3dObjectType* type = Read("panelType = { name = \"sign\" textureFile = \"gfx/models/water.tga\" }", "sign");
    ASSERT_TRUE(dynamic_cast<CPanelType*>(type));
    std::unique_ptr<C3dObject> made = type->CreateObject();
    auto* panel = dynamic_cast<CPanelObject*>(made.get());
    ASSERT_TRUE(panel);
    EXPECT_NE(graphics->GetTextureHandler().FindTexture("gfx/white.tga"), nullptr);
    auto& recorder = static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice());
    // The view has both a turn and a shift, so the test can show that the facing takes over the
    // turn alone.
    const SMatrix view = MatrixRotationY(0.7f) * MatrixTranslation(1, 2, 3);
    recorder.SetTransform(TRANSFORM_VIEW, view);
    // Switched on so that two things can be seen: the strip is drawn with lighting 0, and the 1 is
    // back afterwards.
    recorder.SetRenderState(RS_LIGHTING, 1);
    const size_t before = recorder.GetDraws().size();
    panel->Render(*graphics, recorder, SMatrix::Identity(), 0, 0, 0);
    // The strip of four triangles, then the mesh's two.
    ASSERT_EQ(recorder.GetDraws().size(), before + 2);
    EXPECT_EQ(recorder.GetDraws()[before].call.primitive, PRIM_TRIANGLESTRIP);
    EXPECT_EQ(recorder.GetDraws()[before].call.primitiveCount, 4);
    EXPECT_EQ(recorder.GetDraws()[before + 1].call.primitiveCount, 2);
    EXPECT_EQ(recorder.GetDraws()[before].state.textures[0], graphics->GetTextureHandler().FindTexture("gfx/models/water.tga"));
    EXPECT_EQ(recorder.GetDraws()[before].state.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(recorder.GetRenderState(RS_LIGHTING), 1u);
    const SMatrix facing = panel->GetFacing();
    // The facing is the transpose of the view's 3 x 3 part. For a pure rotation the transpose is
    // the inverse, so the panel ends up square to the camera.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(facing.m[r][c], view.m[c][r]);
    EXPECT_EQ(facing.m[0][3], 0.0f);
    EXPECT_EQ(facing.m[2][3], 0.0f);
    EXPECT_EQ(facing.m[3][0], 0.0f);
    EXPECT_EQ(facing.m[3][3], 1.0f);
    // Facing and view's rotation undo each other.
    panel->Orient(MatrixTranslation(5, 6, 7));
    // With row vectors the world matrix applies first, then the view. The two turns cancel,
    // leaving an identity rotation, while the place stays in the fourth row of the world matrix.
    const SMatrix inView = panel->GetWorldMatrix() * view;
    EXPECT_NEAR(inView.m[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(inView.m[2][2], 1.0f, 1e-5f);
    EXPECT_NEAR(inView.m[0][2], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(panel->GetWorldMatrix().m[3][0], 5.0f);
    // A tint is set for the strip and put back after it.
    made->SetColor(CColor(1, 0, 0, 1), true);
    panel->Render(*graphics, recorder, SMatrix::Identity(), 0, 0, 0);
    // Counted from the end: the mesh's draw comes last and the strip just before it. The factor is
    // the opaque red in ARGB.
    EXPECT_EQ(recorder.GetDraws()[recorder.GetDraws().size() - 2].state.renderStates[RS_TEXTUREFACTOR], 0xFFFF0000u);
    EXPECT_EQ(recorder.GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
}

// Picks of the unit square at z = 5 (world) from an eye at the origin: each
// triangle from the front, from behind, and beside both.
struct SPanelPickCase {
    // The distance counts in lengths of the direction, which isn't normalized: with the panel at z
    // = 5, {-0.2, -0.2, 5} hits at 1 and {0.04, 0.04, 1} at 5. A miss is -1.
    const char* label;
    float panelZ;
    SVector3 direction;
    float distance;
};

// Joins the fixture with its data folder and graphics to gtest's parameter, so SetUp and TearDown
// run for each case.
class PanelPickTest : public PrimitiveObjectsTest, public ::testing::WithParamInterface<SPanelPickCase> {};

TEST_P(PanelPickTest, HitsFromEitherSide) {
    C3dObjectType* type = Read("panelType = { name = \"sign\" textureFile = \"gfx/models/water.tga\" }", "sign");
    ASSERT_TRUE(type);
    std::unique_ptr<C3dObject> made = type->CreateObject();
    auto* panel = dynamic_cast<CPanelObject*>(made.get());
    ASSERT_TRUE(panel);
    // The shift by -0.5 centres the unit square on the z axis, from -0.5 to 0.5 in x and y. No
    // Render comes before, so the panel still has its starting facing.
    panel->Orient(MatrixTranslation(-0.5f, -0.5f, GetParam().panelZ));
    const float t = panel->HitTest(0, 0, SMatrix::Identity(), GetParam().direction, 0, false);
    EXPECT_NEAR(t, GetParam().distance, 1e-5f);
}

// Each ray can be followed to the panel's plane. "SecondTriangle" reaches (0.2, 0.2) at t = 5,
// inside the square; "Beside" reaches (1, 0) and "BesideFromBehind" (0, -0.55), both past the edge
// at 0.5. "AwayFromIt" runs to negative z while the panel lies at 5. The labels become test names,
// so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPickTest,
    ::testing::Values(SPanelPickCase{"FirstTriangle", 5.0f, {-0.2f, -0.2f, 5.0f}, 1.0f},
                      SPanelPickCase{"SecondTriangle", 5.0f, {0.04f, 0.04f, 1.0f}, 5.0f},
                      SPanelPickCase{"FromBehind", -5.0f, {0.0f, 0.0f, -1.0f}, 5.0f},
                      SPanelPickCase{"Beside", 5.0f, {0.2f, 0.0f, 1.0f}, -1.0f},
                      SPanelPickCase{"BesideFromBehind", -5.0f, {0.0f, -0.11f, -1.0f}, -1.0f},
                      SPanelPickCase{"AwayFromIt", 5.0f, {0.0f, 0.0f, -1.0f}, -1.0f}),
    [](const ::testing::TestParamInfo<SPanelPickCase>& info) { return std::string(info.param.label); });

}  // namespace
