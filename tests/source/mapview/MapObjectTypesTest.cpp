// The flags' cloth type and the decals: the cloth's rows and triangles, the
// decal's size and alpha on a clock the test sets (growth, pulse, fade,
// end), its draw onto a target and its leaving once done, and the game's
// graphics making both kinds and the decals by type name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/Scene.h"
#include "mapview/FlagObject.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/ProvinceObjects.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "support/LogCapture.h"
#include "rules/DataFolders.h"
#include "support/DiscOnlySystem.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// A view over the raw vertex buffer: nine four-byte fields, 36 bytes in all, the same figure the
// square cloth's draw is checked for as its stream stride. Cloth copies bytes straight into it, so
// the order and size of the fields must follow the buffer's layout exactly.
struct SClothVertexView {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

class MapObjectTypesTest : public ::testing::Test {
protected:
    MapObjectTypesTest()
        : graphics(std::make_unique<CRecordingGraphicsDevice>(), 1024, 768, std::make_unique<CManualClock>(&now)) {}
    // The cast holds because the constructor hands the graphics a recording device and nothing
    // replaces it.
    CRecordingGraphicsDevice& Device() { return static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice()); }

    // Loads the type's buffers and returns a copy of the vertices. The buffers stay loaded
    // afterwards, which the tests rely on when they go on to read the indices or draw the type.
    std::vector<SClothVertexView> Cloth(CFlagType& type) {
        type.LoadResources(graphics);
        const auto& bytes = static_cast<const CRecordedVertexBuffer*>(type.GetVertexBuffer())->GetData();
        // The division gives whole vertices while the copy below takes the full byte count, so the
        // buffer must hold a multiple of 36 bytes; the default cloth has 80 x 36 = 2880.
        std::vector<SClothVertexView> vertices(bytes.size() / sizeof(SClothVertexView));
        std::memcpy(vertices.data(), bytes.data(), bytes.size());
        return vertices;
    }

    // Declared before the graphics, whose clock keeps this address: members are built in order and
    // destroyed in reverse, so the value exists for as long as the clock can read it.
    double now = 0.0;
    CKT7Graphics graphics;
};

TEST_F(MapObjectTypesTest, TheDefaultClothIsTwoRowsOf40AtTheWorkedHeights) {
    CFlagType type(graphics);
    const std::vector<SClothVertexView> vertices = Cloth(type);
    ASSERT_EQ(vertices.size(), 80u);
    EXPECT_EQ(type.GetVertexCount(), 80);
    // The 40 columns leave 39 quads between them, at two triangles each.
    EXPECT_EQ(type.GetTriangleCount(), 78);
    for (int32_t i = 0; i < 40; ++i) {
        // Dividing by 39 rather than 40 puts the last column exactly at 1, so the cloth reaches
        // its full width of 4.
        const float u = float(i) / 39.0f;
        const SClothVertexView& bottom = vertices[size_t(i)];
        const SClothVertexView& top = vertices[size_t(40 + i)];
        EXPECT_FLOAT_EQ(bottom.y, 1.625f) << i;
        EXPECT_FLOAT_EQ(top.y, 3.875f) << i;
        EXPECT_FLOAT_EQ(bottom.x, u * 4.0f) << i;
        EXPECT_FLOAT_EQ(bottom.z, 0.01f);
        // The square of u, cut to a whole number, fills just the lowest byte of the colour: 0 at
        // the first column, 67 at column 20 (0.5128 squared x 255 = 67.06) and 255 at the last.
        EXPECT_EQ(bottom.diffuse, uint32_t(u * u * 255.0f)) << i;
        EXPECT_EQ(top.diffuse, bottom.diffuse);
        EXPECT_FLOAT_EQ(bottom.u, u);
        EXPECT_FLOAT_EQ(bottom.v, 1.0f);
        EXPECT_FLOAT_EQ(top.v, 0.0f);
    }
    EXPECT_FLOAT_EQ(vertices[39].x, 4.0f);
    const auto& indices = static_cast<const CRecordedIndexBuffer*>(type.GetIndexBuffer())->GetData();
    ASSERT_EQ(indices.size(), 234u);
    for (uint16_t i = 0; i < 39; ++i) {
        // Six indices a quad. For i = 0 they are 40, 0, 1 and 1, 41, 40: top left, bottom left,
        // bottom right, then bottom right, top right, top left. Both triangles share the diagonal
        // and wind the same way, so culling treats them alike.
        const std::vector<uint16_t> two(indices.begin() + 6 * i, indices.begin() + 6 * i + 6);
        EXPECT_EQ(two, (std::vector<uint16_t>{uint16_t(i + 40), i, uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 41),
                                               uint16_t(i + 40)}));
    }
    // Releasing must clear the counts along with the buffers, or a later draw would ask for
    // vertices that are gone.
    type.ReleaseResources(graphics);
    EXPECT_EQ(type.GetVertexBuffer(), nullptr);
    EXPECT_EQ(type.GetVertexCount(), 0);
    EXPECT_EQ(type.GetTriangleCount(), 0);
}

TEST_F(MapObjectTypesTest, ASquareClothHasRowsAt2And2PlusItsHeight) {
    ReadFromText(graphics, "objectTypes = { flagType = { name = \"Square\" size = { x = 6 y = 6 } } }");
    auto* type = dynamic_cast<CFlagType*>(graphics.Find3dObjectType("Square"));
    ASSERT_NE(type, nullptr);
    // Besides returning the vertices, this call loads the buffers that the draw further down
    // needs.
    const std::vector<SClothVertexView> vertices = Cloth(*type);
    EXPECT_FLOAT_EQ(vertices[0].y, 2.0f);
    EXPECT_FLOAT_EQ(vertices[40].y, 8.0f);
    EXPECT_FLOAT_EQ(vertices[39].x, 6.0f);
    // The cloth draws as one indexed list from the caller's pass.
    Device().ClearCalls();
    type->Draw(Device());
    ASSERT_FALSE(Device().GetDraws().empty());
    const auto& draw = Device().GetDraws().back();
    EXPECT_EQ(draw.call.kind, SDrawCall::DRAW_INDEXED);
    EXPECT_EQ(draw.call.vertexCount, 80);
    EXPECT_EQ(draw.call.primitiveCount, 78);
    EXPECT_EQ(draw.state.streamStride, 36);
}

TEST_F(MapObjectTypesTest, ProjectionTypesReadTheirKeys) {
    ReadFromText(graphics,
                 "objectTypes = { projectionType = { name = \"mark\" textureFile = \"gfx/none.tga\" pulsating = yes "
                 "additative = yes expanding = 2 size = 7 pulseLowest = 0.2 pulseSpeed = 2 spin = 1 duration = 3 "
                 "fadeout = 1 } }");
    auto* type = dynamic_cast<CProjectionType*>(graphics.Find3dObjectType("mark"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetTextureFile(), "gfx/none.tga");
    EXPECT_TRUE(type->IsPulsating());
    EXPECT_TRUE(type->IsAdditative());
    EXPECT_FLOAT_EQ(type->GetExpanding(), 2.0f);
    EXPECT_FLOAT_EQ(type->GetSize(), 7.0f);
    EXPECT_FLOAT_EQ(type->GetSpin(), 1.0f);
    EXPECT_FLOAT_EQ(type->GetDuration(), 3.0f);
    EXPECT_FLOAT_EQ(type->GetFadeout(), 1.0f);
    // The count is read after the release, so this relies on the type staying alive at zero
    // references.
    type->Release();
    EXPECT_EQ(type->GetReferences(), 0);
}

// Size and alpha, one draw after the other on the set clock.
TEST_F(MapObjectTypesTest, DecalsGrowPulseFadeAndEnd) {
    // One draw of a decal: the time it happens and what it must give. The steps of a case build on
    // one another, so they stand in rising time.
    struct SStep {
        double at;
        bool done;
        float size;
        float alpha;  // negative: not checked
    };
    struct SCase {
        const char* name;
        const char* keys;
        std::vector<SStep> steps;
    };
    // The expected pulse: the sine's -1 to 1 is moved to 0 to 1 and then stretched between the
    // lowest alpha and 1. At 0 seconds with a lowest of 0.4 it is 0.4 + 0.5 x 0.6 = 0.7. The
    // factor is 3.14, not a fuller pi, and a closer value would drift out of the tolerance at
    // later times.
    const auto pulse = [](double since, float lowest, float speed) {
        return lowest + float((std::sin(since * 3.14 * speed) + 1.0) / 2.0) * (1.0f - lowest);
    };
    // Growth runs in a straight line from 0.1 to the full size: with size 5 over 2 seconds, 1.0
    // gives 0.1 + 4.9 x 0.5 = 2.55. A fade starts after the duration and multiplies the pulse,
    // even for a type that is not pulsating: 3.5 is halfway through the one second after 3, hence
    // the 0.5. Without a duration a fadeout has no effect, and the end itself, 3 + 1 = 4, already
    // counts as done.
    const std::vector<SCase> cases = {
        {"growing then pulsing", "pulsating = yes expanding = 2 size = 5",
         {{0.0, false, 0.1f, 1.0f},
          {1.0, false, 2.55f, 1.0f},
          {1.9, false, 0.1f + 4.9f * 0.95f, 1.0f},
          // Growth ended: the pulse counts from the last draw that grew.
          {2.0, false, 5.0f, pulse(0.1, 0.4f, 3.0f)},
          {2.25, false, 5.0f, pulse(0.35, 0.4f, 3.0f)}}},
        {"fading", "duration = 3 fadeout = 1",
         {{0.0, false, 5.0f, 1.0f},
          {3.0, false, 5.0f, 1.0f},
          {3.5, false, 5.0f, pulse(3.5, 0.4f, 3.0f) * 0.5f},
          {4.0, true, 0.0f, -1.0f}}},
        {"never ending", "fadeout = 1", {{1000.0, false, 5.0f, 1.0f}}},
        {"no fadeout", "duration = 3", {{2.99, false, 5.0f, 1.0f}, {3.01, true, 0.0f, -1.0f}}},
    };
    for (const SCase& c : cases) {
        CProjectionType type(graphics);
        ReadFromText(type, c.keys);
        // Carries the time of the last growing draw from one step to the next. It belongs to one
        // decal, so it starts afresh for each case but must not be reset inside the step loop, or
        // the pulse after growth would count from the wrong moment.
        double reference = 0.0;
        for (const SStep& step : c.steps) {
            const SProjectionFrame frame = type.Evaluate(step.at, 0.0, reference);
            EXPECT_EQ(frame.done, step.done) << c.name << " at " << step.at;
            // A finished frame has no size or alpha worth comparing; the zero in its table row is
            // just a filler.
            if (step.done) continue;
            EXPECT_NEAR(frame.size, step.size, 1e-5) << c.name << " at " << step.at;
            if (step.alpha >= 0.0f) { EXPECT_NEAR(frame.alpha, step.alpha, 1e-5) << c.name << " at " << step.at; }
        }
    }
}

// A sea target draws its own pick mesh under the decal's states.
class CCountedSeaTarget : public CProvinceCollisionObject {
public:
    CCountedSeaTarget(CGraphics& graphics) : CProvinceCollisionObject(nullptr, graphics, SPixel{}, 7) {}
    bool IsLand() const override { return false; }
    // Copies the device's states at the moment of drawing. They can't be checked after the decal's
    // Render, which puts the old values back before it returns.
    void DrawPickMesh(CGraphicsDevice& device) override {
        ++draws;
        factor = device.GetRenderState(RS_TEXTUREFACTOR);
        transform = device.GetTransform(ETransform(TRANSFORM_TEXTURE0));
        texCoords = device.GetTextureStageState(0, TSS_TEXCOORDINDEX);
        addressU = device.GetSamplerState(0, SAMP_ADDRESSU);
        zEnable = device.GetRenderState(RS_ZENABLE);
    }
    int32_t draws = 0;
    // The depth flag starts at 1 because the test expects 0: an unset value could then not pass
    // for a real one.
    uint32_t factor = 0, texCoords = 0, addressU = 0, zEnable = 1;
    SMatrix transform;
};

TEST_F(MapObjectTypesTest, ADecalDrawsItsTargetThenLeavesOnceDone) {
    ReadFromText(graphics, "objectTypes = { projectionType = { name = \"legal\" duration = 3 fadeout = 1 } }");
    CScene scene;
    CCountedSeaTarget target(graphics);
    target.SetWorldMatrix(MatrixTranslation(10.0f, 0.5f, 20.0f));
    // Set before the decal is made, since the start time is taken from the clock at creation.
    now = 100.0;
    CProjectionObject* decal = graphics.CreateProjection(scene, "legal", &target);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetStartTime(), 100.0);
    // An age of 3.5 seconds, halfway through the one-second fade that follows the duration of 3.
    now = 103.5;
    decal->Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    EXPECT_EQ(target.draws, 1);
    // Half faded: the factor in all four bytes.
    const uint32_t b = uint32_t((0.4f + float((std::sin(3.5 * 3.14 * 3.0) + 1.0) / 2.0) * 0.6f) * 0.5f * 255.0f);
    // In numbers: the sine is close to 1 here, so the pulse is about 0.99996, and half of it x 255
    // is 127.49, cut to 127. The factor is therefore 0x7F7F7F7F.
    EXPECT_EQ(target.factor, b << 24 | b << 16 | b << 8 | b);
    EXPECT_EQ(target.texCoords, uint32_t(TCI_CAMERASPACEPOSITION));
    EXPECT_EQ(target.addressU, uint32_t(ADDRESS_CLAMP));
    EXPECT_EQ(target.zEnable, 0u);
    // No spin: the projector's up is the map's z axis; the camera is the identity.
    EXPECT_EQ(target.transform,
              CProjectionType::MakeTextureTransform(SMatrix::Identity(), {10.0f, 0.5f, 20.0f}, 5.0f, 0.0f));
    // The projector stands 50 above the target and looks straight down. The up vector can't be the
    // y axis, which would lie along the view direction and leave the matrix undefined. Its depth
    // of 1 to 70 covers heights from 49.5 down to -19.5.
    const SMatrix expected = MatrixLookAtLH({10.0f, 50.5f, 20.0f}, {10.0f, 49.5f, 20.0f}, {0.0f, 0.0f, 1.0f}) *
                             MatrixOrthoLH(5.0f, 5.0f, 1.0f, 70.0f);
    EXPECT_FLOAT_EQ(target.transform.m[0][0], expected.m[0][0] * 0.5f);
    // Halving and shifting turns the clip range of -1 to 1 into texture coordinates of 0 to 1,
    // with a further 1/4096 added. Across 5 units the x scale is 0.4 x 0.5 = 0.2, so the target's
    // own x of 10 lands at 2 - 2 + 0.500244, the middle of the texture.
    EXPECT_FLOAT_EQ(target.transform.m[3][0], expected.m[3][0] * 0.5f + 0.500244140625f);
    // Restored afterwards.
    EXPECT_EQ(Device().GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(Device().GetSamplerState(0, SAMP_ADDRESSU), uint32_t(ADDRESS_WRAP));
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(Device().GetRenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 0u);

    // Done at the first draw after the fade: nothing drawn, one removal queued.
    now = 104.0;
    decal->Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    // The second draw meets a decal that is already done and must not queue it again; the count of
    // 1 below would otherwise be 2.
    decal->Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    EXPECT_EQ(target.draws, 1);
    EXPECT_TRUE(decal->IsDone());
    EXPECT_FALSE(decal->IsVisible());
    EXPECT_EQ(graphics.GetTimedObjectCount(), 1u);
    // This deletes the decal, so its pointer must not be used from here on.
    graphics.UpdateTimedObjects();
    EXPECT_EQ(graphics.GetTimedObjectCount(), 0u);
}

TEST_F(MapObjectTypesTest, AnUnknownProjectionTypeIsAnErrorAndNull) {
    CScene scene;
    CCountedSeaTarget target(graphics);
    // Made just before the call, so that the single line expected below is the one from the failed
    // lookup.
    CLogCapture log;
    EXPECT_EQ(graphics.CreateProjection(scene, "missing", &target), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, uint32_t(LOG_ERROR));
    EXPECT_EQ(log.Lines()[0].text, "No projectionType is named \"missing\"\n");
}

// Flags: made by type name with the atlas's cell, each with its own speeds.
class FlagObjectTest : public ::testing::Test {
protected:
    // The order matters: the temporary folder is entered before anything looks up a relative path,
    // the type is read before it is found by name, and the tags are added before the atlas is
    // built, because their number decides its grid.
    FlagObjectTest() {
        SetSystem(std::make_unique<CDiscOnlySystem>());
        dir.Enter();
        graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(), 1024, 768);
        ReadFromText(*graphics, "objectTypes = { flagType = { name = \"StandardFlag\" } }");
        type = dynamic_cast<CFlagType*>(graphics->Find3dObjectType("StandardFlag"));
        type->LoadResources(*graphics);
        // A reset database still holds one entry at index 0, so the five tags make six countries
        // and GHI, the third added, has index 3.
        countries.Reset();
        for (const char* tag : {"ABC", "DEF", "GHI", "JKL", "MNO"}) countries.AddTag(tag);
        graphics->GetFlagTextureMap().Build(CFlagTextureMap::kBaseFlagFolder, countries, *graphics);
    }
    ~FlagObjectTest() override {
        // The flags' buffers are the device's: they go before it does.
        scene.DeleteAll();
        // Done here and not left to the members' own destruction, which runs after this body and
        // so after the system has been shut down.
        graphics.reset();
        // Just one test creates the settings, so this call also runs when there are none.
        DestroyDirectorySettings();
        ShutdownSystem();
    }
    // Copies the effect and its two shaders from the source tree to the FX folder under the given
    // one, so "gfx" yields gfx/FX/Rippleflag.fx. Tests that want a cloth call it before making the
    // flag.
    void WriteEffect(const std::string& folder) {
        for (const char* name : {"Rippleflag.fx", "Rippleflag.vert", "Rippleflag.frag"}) {
            std::ifstream in(std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/" + name, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            dir.WriteFile(folder + "/FX/" + name, bytes.str());
        }
    }
    CRecordingGraphicsDevice& Device() { return static_cast<CRecordingGraphicsDevice&>(graphics->GetDevice()); }

    TempDir dir;
    std::unique_ptr<CKT7Graphics> graphics;
    CFlagType* type = nullptr;
    CCountryDatabase countries;
    CScene scene;
};

TEST_F(FlagObjectTest, AFlagShowsItsCountrysCellAndAnUnknownTypeIsNull) {
    WriteEffect("gfx");
    CFlagObject* flag = graphics->CreateFlag(countries.FindTag("GHI"), scene, "StandardFlag");
    ASSERT_NE(flag, nullptr);
    EXPECT_NE(flag->GetFlagEffect(), nullptr);
    // 6 countries: a 4 x 2 grid; GHI (index 3) in the third column.
    EXPECT_EQ(flag->GetFlagCoords(), (std::array<float, 4>{4.0f, 2.0f, 0.5f, 0.0f}));
    // The empty tag shows the first country's cell.
    CFlagObject* none = graphics->CreateFlag(CCountryTag(), scene, "StandardFlag");
    ASSERT_NE(none, nullptr);
    // The four numbers are columns, rows and the cell's offset in u and v. The first country's
    // cell is at 0; GHI, two cells further on, is at 2 / 4 = 0.5 in the same row.
    EXPECT_EQ(none->GetFlagCoords(), (std::array<float, 4>{4.0f, 2.0f, 0.0f, 0.0f}));
    CLogCapture log;
    EXPECT_EQ(graphics->CreateFlag(countries.FindTag("ABC"), scene, "NoFlag"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, uint32_t(LOG_ERROR));
}

TEST_F(FlagObjectTest, TwoFlagsWaveAtTheirOwnSpeeds) {
    CFlagObject* first = graphics->CreateFlag(countries.FindTag("ABC"), scene, "StandardFlag");
    CFlagObject* second = graphics->CreateFlag(countries.FindTag("ABC"), scene, "StandardFlag");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The speeds are drawn for each flag separately, so two flags of the same country and type
    // don't wave in step.
    EXPECT_NE(first->GetSpeeds(), second->GetSpeeds());
    for (float speed : first->GetSpeeds()) {
        EXPECT_GE(speed, -0.01f);
        EXPECT_LE(speed, 9.98f + 1e-4f);
    }
    // Each step: state += step + step x sin(k degrees), k = trunc(360 x step / speed) % 360.
    double expected = 0.0;
    // Sixty steps run past the 50 speeds on purpose, so the index has to wrap: after step 49 it is
    // back at 0 and the next step uses the first speed again.
    for (int32_t i = 0; i < 60; ++i) {
        const double speed = first->GetSpeeds()[size_t(i % 50)];
        // A speed of 0.5 gives 360 x 0.1 / 0.5 = 72 degrees and a step of 0.1 + 0.1 x 0.951 =
        // 0.195. The remainder keeps its sign, as the integer one does, so a negative speed turns
        // the angle negative.
        const double k = std::fmod(std::trunc(360.0 * 0.1f / speed), 360.0);
        // As the sine stays within -1 and 1, a step adds between 0 and twice its length: the state
        // may stand still but does not run backwards.
        expected += 0.1f + 0.1f * std::sin(k * 3.14159265358979323846 / 180.0);
        first->Advance(0.1f);
        EXPECT_NEAR(first->GetAnimationState(), expected, 1e-4) << i;
        EXPECT_EQ(first->GetSpeedIndex(), (i + 1) % 50);
    }
    // A negative speed gives a negative angle.
    EXPECT_GE(first->GetAnimationState(), 0.0f);
}

TEST_F(FlagObjectTest, TheClothThroughTheEffectThenThePoleWithBlendingOff) {
    WriteEffect("gfx");
    CFlagObject* flag = graphics->CreateFlag(countries.FindTag("DEF"), scene, "StandardFlag");
    ASSERT_NE(flag, nullptr);
    // Switched on first, so that finding it off after the draw proves that Render did it.
    Device().SetRenderState(RS_ALPHABLENDENABLE, 1);
    // The device keeps the draws recorded during set-up too, so the flag's own are counted from
    // here.
    const size_t before = Device().GetDraws().size();
    flag->Render(*graphics, Device(), SMatrix::Identity(), 0.0f, 0, 0);
    const auto& draws = Device().GetDraws();
    ASSERT_EQ(draws.size(), before + 2);
    const auto& cloth = draws[before];
    EXPECT_NE(cloth.program, 0);
    EXPECT_EQ(cloth.call.vertexCount, 80);
    EXPECT_EQ(cloth.call.primitiveCount, 78);
    // The order of the effect's parameters is left open, so the whole list is searched for the
    // atlas under the name tex0.
    bool atlasBound = false;
    for (const SProgramParameter& parameter : cloth.programParameters)
        atlasBound |= parameter.name == "tex0" && parameter.texture == graphics->GetFlagTextureMap().GetTexture();
    EXPECT_TRUE(atlasBound);
    const auto& pole = draws[before + 1];
    // Program 0 means the fixed pipeline: the pole takes its colour straight from its vertices,
    // with no texture bound.
    EXPECT_EQ(pole.program, 0);
    EXPECT_EQ(pole.state.vertexFormat, uint32_t(FVF_XYZ | FVF_DIFFUSE));
    EXPECT_EQ(pole.state.stageStates[0][TSS_COLOROP], uint32_t(TOP_SELECTARG2));
    EXPECT_EQ(pole.state.stageStates[0][TSS_COLORARG2], uint32_t(TA_DIFFUSE));
    EXPECT_EQ(pole.state.textures[0], nullptr);
    // Blending stays off after the flag, though it was on before, while the colour operation goes
    // back to modulate. Whatever is drawn next with blending has to switch it on itself.
    EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Device().GetTextureStageState(0, TSS_COLOROP), uint32_t(TOP_MODULATE));
}

// Without its effect a flag draws no cloth, but its pole still stands.
TEST_F(FlagObjectTest, WithoutTheEffectOnlyThePoleIsDrawn) {
    // No effect files were written to the temporary folder, so the flag is still made but holds a
    // null effect.
    CFlagObject* flag = graphics->CreateFlag(countries.FindTag("DEF"), scene, "StandardFlag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetFlagEffect(), nullptr);
    const size_t before = Device().GetDraws().size();
    flag->Render(*graphics, Device(), SMatrix::Identity(), 0.0f, 0, 0);
    ASSERT_EQ(Device().GetDraws().size(), before + 1);
    EXPECT_EQ(Device().GetDraws().back().state.vertexFormat, uint32_t(FVF_XYZ | FVF_DIFFUSE));
}

TEST_F(FlagObjectTest, AModThatExtendsGfxBringsItsOwnEffect) {
    WriteEffect("gfx");
    CreateDirectorySettings();
    EXPECT_EQ(CFlagObject::GetEffectPath(), "gfx/FX/Rippleflag.fx");
    dir.WriteFile("mod/m.mod", "extend = gfx\r\n");
    // The mod now extends gfx but has no effect file yet, so the path must stay with the base
    // game's.
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));
    EXPECT_EQ(CFlagObject::GetEffectPath(), "gfx/FX/Rippleflag.fx");
    WriteEffect("mod/m/gfx");
    // With the file in place the same call gives the mod's path, so the folders are looked at on
    // every call and the answer is not kept. The mixed slashes are part of the exact text
    // expected.
    EXPECT_EQ(CFlagObject::GetEffectPath(), "mod\\m\\gfx/FX/Rippleflag.fx");
}

}  // namespace
