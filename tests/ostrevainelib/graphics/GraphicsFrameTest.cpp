// The frame on the recording device: the 3D pass (empty queue, batches by
// texture, transparent and draw-over queues, objects drawing themselves,
// lighting), the screen and top layers (collection, hidden parents, hits,
// strips, depth writes), presenting on a lost device, the frame rate and
// the half-pixel placement of the 2D projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/Light.h"
#include "graphics/Scene.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"

namespace {

// A mesh part that writes its draws into the call log ("part <handle>").
class CLoggedPart : public CMeshPart {
public:
    // The default preparation of -1 means the part asks for none; 0 or another index makes the
    // pass prepare the owning object first.
    CLoggedPart(CRecordingGraphicsDevice& recorder, int32_t handle, int32_t preparation = -1)
        : m_recorder(recorder), m_handle(handle), m_preparation(preparation) {}
    // The handle is the key the pass batches and sorts by, and also the part's label in the log.
    int32_t GetTextureHandle() const override { return m_handle; }
    // Filled in by the fixture after construction, because AddMesh hands out the id only once the
    // part exists.
    int32_t GetMeshId() const override { return meshId; }
    void SetTechniqueIndex(int32_t) override {}
    int32_t GetPreparation() const override { return m_preparation; }
    // Keeps a copy of the context, so a test can look at it after the pass. The entry starts with
    // "begin part" so that a search for the prefix "part" finds draws and not these starts.
    void BeginDraw(CGraphicsDevice&, CTextureHandler&, const SMeshRenderContext& context,
                   const std::string* technique) override {
        lastContext = context;
        m_recorder.Record("begin part " + std::to_string(m_handle) + (technique ? " technique " + *technique : ""));
    }
    void Draw(CGraphics&, CGraphicsDevice&, CTextureHandler&, const SMeshRenderContext&, const CColor&, bool) override {
        m_recorder.Record("part " + std::to_string(m_handle));
    }
    // Logged with the flag, so a test can tell this path from an ordinary Draw and see that the
    // flag arrived.
    void DrawWithMatrices(CGraphics&, int32_t flag) override {
        m_recorder.Record("part " + std::to_string(m_handle) + " with matrices " + std::to_string(flag));
    }

    int32_t meshId = -1;
    SMeshRenderContext lastContext;

private:
    // A reference, so the recorder must outlive the part; the fixture's member order sees to that.
    CRecordingGraphicsDevice& m_recorder;
    int32_t m_handle;
    int32_t m_preparation;
};

// A 3D object with the given parts (none: it draws itself, logged).
class CPartsObject : public C3dObject {
public:
    // Shown from the start; a test that wants the object skipped has to call Hide.
    CPartsObject(CRecordingGraphicsDevice& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {
        Show();
    }
    // Null, not an empty list, is what sends the object down the path where it renders itself. The
    // pointer leads to the live vector, so parts assigned after the object was queued still count.
    const std::vector<CMeshPart*>* GetMeshParts() const override { return parts.empty() ? nullptr : &parts; }
    void Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float, int32_t, int32_t) override {
        m_recorder.Record("render " + m_name);
    }
    void RenderWithMatrices(CGraphics&, int32_t flag) override {
        m_recorder.Record("render " + m_name + " with matrices " + std::to_string(flag));
    }
    // Logged to show where in the pass the call comes: ahead of a self-drawn object's render, or
    // ahead of a part that asked for preparation.
    void BeforeDraw() override { m_recorder.Record("before " + m_name); }
    bool IsTransparent() const override { return transparent; }
    bool GetDrawOnTop() const override { return onTop; }

    std::vector<CMeshPart*> parts;
    bool transparent = false;
    bool onTop = false;

private:
    CRecordingGraphicsDevice& m_recorder;
    std::string m_name;
};

// A 2D object that logs its draws and hits where it is told to.
class CLogged2d : public C2dObject {
public:
    CLogged2d(CRecordingGraphicsDevice& recorder, std::string name, uint32_t screen)
        : C2dObject(screen), m_recorder(recorder) {
        SetName(std::move(name));
        Show();
    }
    void Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float, int32_t, int32_t) override {
        m_recorder.Record("render " + GetName());
    }
    // Ignores the pointer position, so the outcome depends on the flag alone: 1 is a hit and 0 a
    // miss.
    float HitTest(int32_t, int32_t, const SMatrix&, const SVector3&, int32_t, bool) override { return hit ? 1.0f : 0.0f; }
    // Sets a flag inherited from C2dObject that puts the object on the hit list even when HitTest
    // returns 0.
    void SetPickAll() { m_pickAll = true; }

    bool hit = false;

private:
    CRecordingGraphicsDevice& m_recorder;
};

// The calls that begin with one of the prefixes, in order.
std::vector<std::string> CallsLike(const std::vector<std::string>& calls, const std::vector<std::string>& prefixes) {
    std::vector<std::string> picked;
    // Searching backwards from position 0 can match only at the very start, so "part" takes "part
    // 4" but not "begin part 4".
    for (const std::string& call : calls)
        for (const std::string& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0) {
                // Stops at the first matching prefix, so a call that fits two of them is still
                // listed once.
                picked.push_back(call);
                break;
            }
    return picked;
}

// Sets up one graphics object on a recording device, an empty scene and owners for the parts and
// 2D objects a test makes. Tests build their objects through the helpers, usually clear the log,
// run a pass and compare the calls. Members are destroyed in reverse order, so the scene, 2D
// objects and parts go before the graphics object and recorder they refer to.
class GraphicsFrameTest : public ::testing::Test {
protected:
    CRecordingGraphicsDevice& Recorder() { return graphics.Recorder(); }
    CRenderView& View() { return graphics.GetDefaultView(); }

    // Returns a reference that stays good as more parts are added, since the vector moves the
    // owning pointers and not the parts themselves.
    CLoggedPart& Part(int32_t handle, int32_t preparation = -1) {
        parts.push_back(std::make_unique<CLoggedPart>(Recorder(), handle, preparation));
        parts.back()->meshId = graphics.AddMesh(parts.back().get());
        return *parts.back();
    }
    // Adding makes the object a member of the scene; queueing is what gets it drawn. Both are
    // needed here, as a member that isn't queued is passed over.
    CPartsObject* Object(const std::string& name) {
        auto* object = new CPartsObject(Recorder(), name);
        scene.AddObject(object);
        scene.QueueObject(object);
        return object;
    }
    // The top flag wins over a parent: with both given, the object goes to the top layer and the
    // parent is ignored. The fixture keeps ownership, and the returned pointer is for setting the
    // object up.
    CLogged2d* Screen2d(const std::string& name, C2dObject* parent = nullptr, bool top = false) {
        objects2d.push_back(std::make_unique<CLogged2d>(Recorder(), name, graphics.GetPackedScreenSize()));
        CLogged2d* object = objects2d.back().get();
        if (top) graphics.AttachToTopLayer(object);
        else if (parent) graphics.AttachTo2dParent(object, parent);
        else graphics.AttachToScreen(object);
        return object;
    }

    // The clock in seconds, read through the pointer handed to the graphics object. It must be
    // declared before that object, and a test moves time by assigning to it.
    double now = 0.0;
    CTestGraphics graphics{&now};
    std::vector<std::unique_ptr<CLoggedPart>> parts;
    std::vector<std::unique_ptr<CLogged2d>> objects2d;
    CScene scene;
};

TEST_F(GraphicsFrameTest, AnEmptyQueueDrawsNothingAndTouchesNoState) {
    // Added but deliberately not queued, so the scene has a member and still nothing to draw.
    auto* member = new CPartsObject(Recorder(), "member");
    scene.AddObject(member);
    // Drops what was logged so far, so the empty log below speaks for the pass alone.
    Recorder().ClearCalls();
    graphics.RenderScene(View(), scene, false);
    EXPECT_TRUE(Recorder().GetCalls().empty());
    EXPECT_EQ(graphics.GetCurrentView(), nullptr);
}

TEST_F(GraphicsFrameTest, PartsBatchByAscendingTextureHandleThenTransparentThenDrawOver) {
    // Queued as 5, 2, 7, so a pass that kept the queue's order would fail the ascending check.
    Object("five")->parts = {&Part(5)};
    Object("two")->parts = {&Part(2)};
    // The two parts land in different batches: 5 is drawn before 7 although it comes second in
    // this object.
    Object("seven")->parts = {&Part(7), &Part(5)};
    CPartsObject* glass = Object("glass");
    glass->parts = {&Part(9)};
    // Its handle 9 would put it last among the batches anyway; what shows the separate queue is
    // the lighting and blending change logged before it.
    glass->transparent = true;
    CPartsObject* marker = Object("marker");
    marker->parts = {&Part(1)};
    // Handle 1 is the lowest, so sorting by handle alone would draw this first. It comes last,
    // with the depth test off, because draw-over parts have their own queue.
    marker->onTop = true;
    Recorder().ClearCalls();
    graphics.RenderScene(View(), scene, false);

    const std::vector<std::string> expected = {
        "SetTexture 0 none",  // the pass's start
        "SetTexture 0 none", "part 2",            // handle 2
        "SetTexture 0 none", "part 5", "part 5",  // handle 5: "five", then the second part of "seven"
        "SetTexture 0 none", "part 7",            // handle 7
        "SetRenderState LIGHTING 0", "SetRenderState ALPHABLENDENABLE 1", "part 9",
        "SetRenderState ALPHABLENDENABLE 0", "SetRenderState ZENABLE 0", "part 1",
        "SetRenderState ZENABLE 1", "SetTexture 0 none"};
    const std::vector<std::string> calls = Recorder().GetCalls();
    // From the batches on, the textures, draws and the queues' states.
    auto batchStart = std::find(calls.begin(), calls.end(), "SetRenderState ALPHABLENDENABLE 0");
    // Must stop the test here, since stepping one past a failed search would run beyond the end of
    // the log.
    ASSERT_NE(batchStart, calls.end());
    std::vector<std::string> tail(batchStart + 1, calls.end());
    std::vector<std::string> picked = CallsLike(
        tail, {"SetTexture 0", "part", "SetRenderState LIGHTING", "SetRenderState ALPHABLENDENABLE", "SetRenderState ZENABLE"});
    // The stage and blend states again before the batches.
    std::vector<std::string> expectedTail = {"SetRenderState ALPHABLENDENABLE 1"};
    // Skips the first expected entry, the texture reset at the pass's start, because it is logged
    // before the point where the tail begins.
    expectedTail.insert(expectedTail.end(), expected.begin() + 1, expected.end());
    EXPECT_EQ(picked, expectedTail);
    // Counts objects and not parts: six parts are drawn here, but "seven" owns two of them.
    EXPECT_EQ(graphics.Get3dObjectsDrawn(), 5);
}

TEST_F(GraphicsFrameTest, PartsAskingForPreparationGetTheWorldMatrixAndBeforeDraw) {
    CPartsObject* prepared = Object("prepared");
    prepared->SetLocalMatrix(MatrixTranslation(3, 4, 5));
    scene.Update();
    // Preparation 0 is a request, while the plain object's part keeps the default -1. That is why
    // "before" appears once in the log.
    CLoggedPart& part = Part(4, 0);
    prepared->parts = {&part};
    CPartsObject* plain = Object("plain");
    plain->parts = {&Part(6)};
    Recorder().ClearCalls();
    graphics.RenderScene(View(), scene, false);
    const std::vector<std::string> picked = CallsLike(Recorder().GetCalls(), {"before", "part"});
    EXPECT_EQ(picked, (std::vector<std::string>{"before prepared", "part 4", "part 6"}));
    // The context copied in BeginDraw must hold this object's own matrix, including the
    // translation.
    EXPECT_EQ(part.lastContext.world, prepared->GetWorldMatrix());
}

TEST_F(GraphicsFrameTest, ObjectsWithoutPartsDrawAtOnceWithDepthAndBlendingRestored) {
    CPartsObject* flag = Object("flag");
    flag->onTop = true;
    // Queued as well, so its absence from the log and from the count comes from being hidden.
    Object("hidden")->Hide();
    // Gives the depth test a known value to be restored. Done before the log is cleared, so this
    // call isn't mistaken for one of the pass's.
    Recorder().SetRenderState(RS_ZENABLE, 1);
    Recorder().ClearCalls();
    graphics.RenderScene(View(), scene, false);
    const std::vector<std::string> calls = Recorder().GetCalls();
    auto render = std::find(calls.begin(), calls.end(), "render flag");
    ASSERT_NE(render, calls.end());
    // Reads backwards from the draw: depth test off, blending on, BeforeDraw, then the object
    // itself. BeforeDraw comes last so it runs with the states already in place.
    EXPECT_EQ(*(render - 1), "before flag");
    EXPECT_EQ(*(render - 2), "SetRenderState ALPHABLENDENABLE 1");
    EXPECT_EQ(*(render - 3), "SetRenderState ZENABLE 0");
    // The depth test returns to 1, the value set above, so an object drawn on top doesn't switch
    // it off for the next one.
    EXPECT_EQ(*(render + 1), "SetRenderState ZENABLE 1");
    EXPECT_EQ(*(render + 2), "SetRenderState ALPHABLENDENABLE 1");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "render hidden"), 0);
    EXPECT_EQ(graphics.Get3dObjectsDrawn(), 1);
}

TEST_F(GraphicsFrameTest, LightingIsOnOnlyWhenTheSceneSetsALight) {
    struct SCase {
        const char* name;
        bool light;
        bool shown;
        uint32_t lighting;
    };
    for (const SCase& c : {SCase{"no light", false, false, 0}, SCase{"hidden light", true, false, 0},
                           SCase{"shown light", true, true, 1}}) {
        // A new scene per case, so a light from one case can't light the next.
        CScene lit;
        CPartsObject object(Recorder(), "object");
        lit.QueueObject(&object);
        CLight light;
        // Length 2 on purpose: the part must receive the direction normalised, as 0, -1, 0.
        light.SetDirection({0, -2, 0});
        light.SetDiffuse({0.5f, 0.25f, 1, 1});
        if (c.shown) light.Show();
        if (c.light) lit.AddLight(&light);
        CLoggedPart& part = Part(3);
        object.parts = {&part};
        graphics.RenderScene(View(), lit, false);
        // Looks at the first lighting call, since later steps of the pass may switch lighting
        // again. Using at(0) makes a missing call throw instead of reading past the end.
        EXPECT_EQ(Recorder().GetCalls("SetRenderState LIGHTING").at(0),
                  "SetRenderState LIGHTING " + std::to_string(c.lighting))
            << c.name;
        // Tests for a light that was added, not one that is shown: a hidden light leaves lighting
        // off, yet its direction and colour still reach the part. The diffuse alpha is dropped,
        // leaving three components.
        if (c.light) {
            EXPECT_EQ(part.lastContext.lightDirection, (SVector3{0, -1, 0})) << c.name;
            EXPECT_EQ(part.lastContext.lightDiffuse, (SVector3{0.5f, 0.25f, 1})) << c.name;
        }
        // Empties the scene while the light and object on the stack still exist; they are
        // destroyed before the scene is.
        lit.Clear();
        Recorder().ClearCalls();
    }
}

TEST_F(GraphicsFrameTest, TheScreenLayerDrawsChildrenOfHiddenParentsAndPlacesThemAtDepthMinusOne) {
    CLogged2d* parent = Screen2d("parent");
    parent->SetPosition(100, 50);
    // Hiding takes out the parent's own drawing only. The walk still goes down to its children, so
    // the child is the one object drawn and counted.
    parent->Hide();
    CLogged2d* child = Screen2d("child", parent);
    child->SetPosition(10, 20);
    // The parent's rotation and scale reach the child unchanged.
    SMatrix screenWorld = MatrixScaling(2, 2, 1);
    // The depth of 7 is there to be overridden: the child must end at -1 whatever the root holds.
    screenWorld.SetTranslation({5, 6, 7});
    graphics.GetScreenRoot().SetWorldMatrix(screenWorld);
    Recorder().ClearCalls();
    graphics.RenderScreen(false);

    EXPECT_EQ(CallsLike(Recorder().GetCalls(), {"render"}), (std::vector<std::string>{"render child"}));
    EXPECT_EQ(graphics.Get2dObjectsDrawn(), 1);
    const SMatrix& world = child->GetWorldMatrix();
    EXPECT_EQ(world.m[0][0], 2.0f);
    EXPECT_EQ(world.m[1][1], 2.0f);
    EXPECT_EQ(world.m[3][2], -1.0f);
    // Positions add up: the root's, the parent's and the child's own.
    const SMatrix& parentLocal = parent->GetLocalMatrix();
    const SMatrix& childLocal = child->GetLocalMatrix();
    // Offsets are summed without the root's scale. Multiplying the matrices in full would double
    // the local offsets, so this fails if the placement is changed to an ordinary product.
    // Comparing with the local matrices leaves open how SetPosition turns pixels into offsets.
    EXPECT_FLOAT_EQ(world.m[3][0], 5 + parentLocal.m[3][0] + childLocal.m[3][0]);
    EXPECT_FLOAT_EQ(world.m[3][1], 6 + parentLocal.m[3][1] + childLocal.m[3][1]);
}

TEST_F(GraphicsFrameTest, TheHitListHoldsTheScreenLayersHitsThenTheTopLayers) {
    // Attached first but expected last, so the order on the list comes from the layers and not
    // from when objects were created.
    CLogged2d* top = Screen2d("top hit", nullptr, true);
    top->hit = true;
    Screen2d("miss");
    CLogged2d* hit = Screen2d("screen hit");
    hit->hit = true;
    CLogged2d* all = Screen2d("pick all");
    // Its hit flag stays false; the pick-all flag alone must bring it onto the list.
    all->SetPickAll();
    CLogged2d* hidden = Screen2d("hidden hit");
    // Would report a hit if asked, so its absence shows that hidden objects are left out.
    hidden->hit = true;
    hidden->Hide();
    // The screen layer has to run first. The top layer then appends to the same list instead of
    // starting a new one.
    graphics.RenderScreen(false);
    graphics.RenderTopLayer(false);
    std::vector<std::string> names;
    for (CGraphicalObject* object : graphics.GetHitList()) names.push_back(object->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"screen hit", "pick all", "top hit"}));
}

TEST_F(GraphicsFrameTest, StripsDrawAfterTheScreenLayerAndTheTopLayerKeepsDepthWrites) {
    Screen2d("panel");
    Screen2d("tooltip", nullptr, true);
    SStripGeometry geometry;
    // Five strip vertices make 5 - 2 = 3 triangles, the count in the logged draw.
    geometry.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    geometry.colours = {1, 2, 3, 4, 5};
    std::unique_ptr<CStripRecord> strip = graphics.CreateStrip(geometry);
    ASSERT_NE(strip, nullptr);
    graphics.AddStrip(strip.get());
    // Starts with depth writes on, so the switch back to 1 after the strips can be seen as a
    // restore.
    Recorder().SetRenderState(RS_ZWRITEENABLE, 1);
    Recorder().ClearCalls();
    graphics.RenderScreen(false);
    graphics.RenderTopLayer(false);
    const std::vector<std::string> picked =
        CallsLike(Recorder().GetCalls(), {"render", "Draw", "SetRenderState ZWRITEENABLE"});
    // Depth writes go off before the panel and stay off through the strip. They are back on before
    // the tooltip, and the top layer logs no change of its own.
    EXPECT_EQ(picked, (std::vector<std::string>{"SetRenderState ZWRITEENABLE 0", "render panel",
                                                "Draw 0 primitive 5 count 3", "SetRenderState ZWRITEENABLE 1",
                                                "render tooltip"}));
    // The graphics object is handed a plain pointer, so the strip is taken out before its owner
    // destroys it. The second call returns false, as the strip is no longer listed.
    EXPECT_TRUE(graphics.RemoveStrip(strip.get()));
    EXPECT_FALSE(graphics.RemoveStrip(strip.get()));
}

TEST_F(GraphicsFrameTest, PresentCountsEveryFrameAndALostPresentStopsTheNext) {
    graphics.Present();
    EXPECT_EQ(graphics.GetFrameCount(), 1u);
    Recorder().SetPresentResult(DEVICE_LOST);
    // This call meets the loss: it still reaches the device and counts as frame 2, and afterwards
    // the device is not ready.
    graphics.Present();
    EXPECT_FALSE(graphics.IsDeviceReady());
    Recorder().ClearCalls();
    // Frame 3 is counted without calling the device's Present, so the counter moves on during a
    // loss.
    graphics.Present();
    EXPECT_EQ(graphics.GetFrameCount(), 3u);
    EXPECT_TRUE(Recorder().GetCalls("Present").empty());
}

TEST_F(GraphicsFrameTest, BeginSceneClearsToOpaqueBlackWhenAsked) {
    graphics.BeginScene(true);
    graphics.ClearDepth();
    graphics.EndScene();
    // The entries give flags, colour, depth and stencil. Flags 3 clear colour and depth together,
    // while ClearDepth passes 2 and leaves the colour alone. The log isn't cleared first, so
    // setting up the fixture must leave it empty.
    EXPECT_EQ(Recorder().GetCalls(), (std::vector<std::string>{"BeginScene", "Clear 3 0xFF000000 1 0", "Clear 2 0x00000000 1 0",
                                                               "EndScene"}));
}

TEST_F(GraphicsFrameTest, FramesPerSecondCountOverMoreThanASecondFromTimeZero) {
    // The first second is measured from 0: the 26th pass, at 1.04 s, gives 25.
    for (int i = 1; i <= 26; ++i) {
        // Nothing is queued in this scene, so passes count towards the rate even when they draw
        // nothing.
        now = 0.04 * i;
        graphics.RenderScene(View(), scene, false);
        // The 25th pass falls at 1000 ms, which is not yet more than a second, so the rate keeps
        // its starting value of 0.
        if (i == 25) { EXPECT_EQ(graphics.GetFramesPerSecond(), 0.0f); }
    }
    // 26 passes in 1040 ms: 26 * 1000 / 1040 = 25. The real elapsed time is used, not a flat
    // second.
    EXPECT_FLOAT_EQ(graphics.GetFramesPerSecond(), 25.0f);
    // Exactly 1000 ms is not more than a second: no update yet.
    now = 2.04;
    graphics.RenderScene(View(), scene, false);
    EXPECT_FLOAT_EQ(graphics.GetFramesPerSecond(), 25.0f);
    now = 2.14;
    graphics.RenderScene(View(), scene, false);
    // The pass at 2.04 s gave no update but was still counted. With this one that makes 2 passes
    // in the 1100 ms since 1.04 s, or about 1.82.
    EXPECT_NEAR(graphics.GetFramesPerSecond(), 2 * 1000.0 / 1100.0, 1e-4);
}

TEST_F(GraphicsFrameTest, TheTwoDimensionalBoxIsHalfAPixelOff) {
    graphics.Begin2d();
    const SMatrix& projection = Recorder().GetTransform(TRANSFORM_PROJECTION);
    // 800 x 600: the point half a pixel left of and above the screen's
    // corner is the corner of the device's clip box, so pixel centres fall
    // on whole coordinates.
    const SVector3 corner = TransformCoord({-400.0f - 0.5f, 300.0f + 0.5f, 0}, projection);
    // Half the width is 400, so x = -400.5 must map to (-400.5 + 0.5) / 400 = -1. Without the
    // half-pixel shift it would land just outside the box.
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    EXPECT_EQ(Recorder().GetTransform(TRANSFORM_VIEW), SMatrix::Identity());
    // Point sampling goes with the half-pixel shift: with pixel centres on whole coordinates, an
    // unscaled texture is copied texel for texel instead of being blended with its neighbours.
    EXPECT_EQ(Recorder().GetSamplerState(0, SAMP_MINFILTER), uint32_t(FILTER_POINT));
    EXPECT_EQ(Recorder().GetRenderState(RS_ZWRITEENABLE), 0u);
}

TEST_F(GraphicsFrameTest, DrawingWithGivenMatricesSetsOnlyTheWorldTransform) {
    CPartsObject* self = Object("self");
    self->SetLocalMatrix(MatrixTranslation(1, 2, 3));
    Object("batched")->parts = {&Part(8)};
    scene.Update();
    Recorder().ClearCalls();
    graphics.RenderSceneWithMatrices(scene, MatrixTranslation(0, 0, 9), MatrixScaling(2, 2, 2), nullptr, 4);
    // Two transforms and two draws make up the whole log, so there are no render states, no
    // textures and no BeginDraw on this path.
    EXPECT_EQ(Recorder().GetCalls().size(), 4u);
    EXPECT_EQ(CallsLike(Recorder().GetCalls(), {"render", "part"}),
              (std::vector<std::string>{"render self with matrices 4", "part 8 with matrices 4"}));
    // One transform per object, for the self-drawn one and the one with a part alike.
    EXPECT_EQ(Recorder().GetCalls("SetTransform").size(), 2u);
}

// Two techniques of one colour each; the recording device numbers their
// programs 1 (Red) and 2 (Blue).
constexpr const char* kFrameTestEffect = R"(parameters = { ViewMatrix = float4x4 }
technique = { name = "Red" pass = { vertex = "red vertex" fragment = "red fragment" } }
technique = { name = "Blue" pass = { vertex = "blue vertex" fragment = "blue fragment" } })";

TEST_F(GraphicsFrameTest, AnEffectPassRestartsOnlyWhenTheEffectOrTechniqueChanges) {
    std::string error;
    std::unique_ptr<CShaderEffect> effect = CShaderEffect::LoadText(kFrameTestEffect, ".", Recorder(), error);
    ASSERT_NE(effect, nullptr) << error;
    struct SEntry {
        const char* name;
        const char* technique;  // null: no effect
    };
    // The order covers the cases in turn: same technique, changed technique, no effect, and an
    // effect again after none.
    for (const SEntry& entry : {SEntry{"a", "Red"}, SEntry{"b", "Red"}, SEntry{"c", "Blue"}, SEntry{"d", nullptr},
                                SEntry{"e", "Blue"}}) {
        CLogged2d* object = Screen2d(entry.name);
        // Leaves "d" attached to the screen but without an effect, so it has to break the pass
        // around it.
        if (!entry.technique) continue;
        object->SetEffect(effect.get());
        object->SetTechniqueName(entry.technique);
    }
    Recorder().ClearCalls();
    graphics.RenderScreen(false);
    // The space after "SetProgram" keeps out calls whose names merely begin that way. "e" starts
    // program 2 again although "c" used it, because "d" ended that pass in between.
    EXPECT_EQ(CallsLike(Recorder().GetCalls(), {"SetProgram ", "render"}),
              (std::vector<std::string>{"SetProgram 1", "render a", "render b",  // one pass for both
                                        "SetProgram null", "SetProgram 2", "render c", "SetProgram null", "render d",
                                        "SetProgram 2", "render e", "SetProgram null"}));
    // Without an effect the world transform places the object; inside a pass it is left alone.
    const std::vector<std::string> calls = Recorder().GetCalls();
    auto renderD = std::find(calls.begin(), calls.end(), "render d");
    ASSERT_NE(renderD, calls.end());
    // Compares only the start of the entry, as the matrix values that may follow don't matter
    // here.
    EXPECT_EQ((renderD - 1)->rfind("SetTransform 0", 0), 0u);
    auto renderB = std::find(calls.begin(), calls.end(), "render b");
    // Nothing at all is logged between the two draws, neither a program change nor a world
    // transform.
    EXPECT_EQ(*(renderB - 1), "render a");
}

TEST_F(GraphicsFrameTest, TheThreeDimensionalPassSetsTheViewsStatesAndLeavesNoViewCurrent) {
    // Something has to be queued, because a pass over an empty queue returns without setting the
    // states checked below.
    Object("thing");
    Recorder().ClearCalls();
    graphics.RenderScene(View(), scene, false);
    EXPECT_EQ(graphics.GetCurrentView(), nullptr);
    // The 3D pass sets its own filter, unlike the point sampling that Begin2d chooses, so neither
    // can rely on what the other left.
    EXPECT_EQ(Recorder().GetSamplerState(0, SAMP_MINFILTER), uint32_t(FILTER_ANISOTROPIC));
    EXPECT_EQ(Recorder().GetSamplerState(0, SAMP_MAGFILTER), uint32_t(FILTER_LINEAR));
    EXPECT_EQ(Recorder().GetTransform(TRANSFORM_VIEW), View().GetCamera().GetViewMatrix());
    EXPECT_EQ(Recorder().GetTransform(TRANSFORM_PROJECTION), View().GetCamera().GetProjectionMatrix());
    EXPECT_EQ(Recorder().GetRenderState(RS_ZENABLE), 1u);
    // Texture stage 0 is unbound at the end, so what is drawn next doesn't inherit the last
    // batch's texture.
    EXPECT_EQ(Recorder().GetTexture(0), nullptr);
}

}  // namespace
