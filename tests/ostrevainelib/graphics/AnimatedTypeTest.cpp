// Unit model types and their animated objects on the recording device: the
// frame a time chooses, the mirrored buffers that live while referenced,
// the binary copy used, refused and rebuilt, the phases, the once-a-frame
// clock, attachments at locators, play-once and the colour textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "graphics/AnimatedType.h"
#include "graphics/AttachableEmitter.h"
#include "graphics/Light.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "graphics/VertexAnimatedObject.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/TextureFiles.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"
#include "support/LogCapture.h"

namespace {

// An effect object attached at a locator: what it was started with and how
// often it was triggered.
class CTestEmitter : public C3dVisibleObject, public CAttachableEmitter {
public:
    CTestEmitter() : C3dVisibleObject(nullptr) {}
    void StartAtLocator(int32_t mode, int32_t count) override {
        startedMode = mode;
        startedCount = count;
    }
    void Trigger() override { ++triggers; }
    // Zero until StartAtLocator is called, so a test that expects mode 0 and count 0 is also
    // satisfied by an emitter that was left unstarted.
    int32_t startedMode = 0;
    int32_t startedCount = 0;
    int32_t triggers = 0;
};

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, which is why callers comparing two reads first assert that the good copy is not empty.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

class AnimatedTypeTest : public ::testing::Test {
protected:
    // The raw system pointer is taken before ownership moves into SetSystem, so that tests can
    // still set its clock. The temporary directory is entered before the graphics exist, so
    // relative names such as gfx/anims/walk.qmra resolve inside it.
    AnimatedTypeTest() {
        auto owned = std::make_unique<CUnitTestSystem>();
        system = owned.get();
        SetSystem(std::move(owned));
        dir.Enter();
        graphics = std::make_unique<CUnitGraphics>(&now);
        scene = std::make_unique<CScene>();
    }
    // Tears down in the reverse of the order of construction: the scene, then the graphics it was
    // used with, then the system beneath both. Left to the members' own destructors, the scene and
    // graphics would outlive the system.
    ~AnimatedTypeTest() override {
        scene.reset();
        graphics.reset();
        ShutdownSystem();
    }

    // Writes the animation's text under gfx/anims/<name>.qmra and reads and
    // loads a type of the name for it.
    CAnimatedType& AddType(const std::string& name, const std::vector<SQmraFrame>& frames, float speed = 1.0f,
                           int effectStart = 3, const std::string& texture = "gfx/units/unit.tga") {
        dir.WriteFile("gfx/anims/" + name + ".qmra", QmraText(frames, speed, effectStart, texture));
        return ReadType(name, "gfx/anims/" + name + ".qmra");
    }
    // Registers the type by parsing a definition, finds it again by name and loads it at once. It
    // takes no reference, so the type comes back without buffers until a test calls AddRef or
    // shows an object. Two types may name the same file, which the cache tests rely on; an empty
    // file name gives a type without frames.
    CAnimatedType& ReadType(const std::string& name, const std::string& file) {
        ReadFromText(*graphics, "objectTypes = { animatedType = { name = \"" + name + "\" xFile = \"" + file +
                                    "\" } }");
        auto* type = dynamic_cast<CAnimatedType*>(graphics->Find3dObjectType(name));
        EXPECT_NE(type, nullptr);
        type->LoadForMode(*graphics, CObjectType::LOAD_ALWAYS);
        return *type;
    }
    CVertexAnimatedObject& Make(const std::string& name) {
        auto* object = dynamic_cast<CVertexAnimatedObject*>(graphics->Create3dObject(name, *scene));
        EXPECT_NE(object, nullptr);
        return *object;
    }
    // The clock time at which an object of speed 1 shows the frame.
    double TimeForFrame(const CVertexAnimatedObject& object, int frame) const {
        // An object's time is the clock plus its phase, so the phase is taken off here. With phase
        // 1.25 and frame 3 the clock is 2.25 and the object's time 3.5, the middle of frame 3,
        // where rounding cannot tip it into a neighbour. For frame 0 the result may be negative.
        return double(frame) + 0.5 - double(object.GetPhase());
    }
    // Presenting ends the graphics frame. Objects step once per graphics frame, so a test must
    // call this between two Updates that should both count.
    void NextFrame() { graphics->Present(); }

    // Handed to the graphics by address. The objects' animation time follows system->now instead,
    // which is the clock the tests move.
    double now = 0.0;
    CUnitTestSystem* system = nullptr;
    TempDir dir;
    std::unique_ptr<CUnitGraphics> graphics;
    std::unique_ptr<CScene> scene;
};

TEST_F(AnimatedTypeTest, TimeChoosesTheFrame) {
    CAnimatedType& type = AddType("five", QuadFrames(5));
    // The reference is what builds the buffers, and without them SetTime would leave the type on
    // frame 0.
    type.AddRef();
    CAnimatedType& fast = AddType("fast", QuadFrames(5), 2.0f);
    fast.AddRef();
    struct SCase {
        CAnimatedType* type;
        float seconds;
        uint32_t frame;
    };
    // Frames are counted while buffers exist: a type no object shows, and
    // one without a file, have none and stay on frame 0.
    CAnimatedType& unshown = AddType("unshown", QuadFrames(5));
    CAnimatedType& none = ReadType("none", "");
    none.AddRef();
    const float endless = std::numeric_limits<float>::infinity();
    // The frame is the time multiplied by the speed, cut to a whole number and wrapped at the
    // frame count: 7.0 in five frames gives 2, and 1.2 at speed 2 is 2.4, so frame 2. Exactly 5.0
    // wraps to 0. Negative times do not wrap, since -3 would then give 2; they give 0, as do
    // infinities and NaN.
    const SCase cases[] = {{&type, 0.5f, 0},     {&type, 7.0f, 2},     {&type, 1.0f, 1},   {&type, 4.99f, 4},
                           {&type, -3.0f, 0},    {&type, 5.0f, 0},     {&fast, 0.4f, 0},   {&fast, 1.2f, 2},
                           {&unshown, 7.0f, 0},  {&none, 7.0f, 0},     {&type, endless, 0}, {&type, -endless, 0},
                           {&type, std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const SCase& c : cases) {
        c.type->SetTime(c.seconds);
        EXPECT_EQ(c.type->GetFrame(), c.frame) << c.type->GetName() << " at " << c.seconds;
    }
    // A type without frames stands on frame 0 but has no last frame, so play-once logic cannot
    // mistake it for a finished animation.
    EXPECT_FALSE(none.IsLastFrame());
    // 4.5 falls in frame 4, the last of frames 0 to 4.
    type.SetTime(4.5f);
    EXPECT_TRUE(type.IsLastFrame());
}

TEST_F(AnimatedTypeTest, BuffersHoldEveryFrameMirroredAndLiveOnlyWhileReferenced) {
    std::vector<SQmraFrame> frames = QuadFrames(3);
    // One source vertex is nine floats. Against the eight expected below, x and the normal's x
    // change sign, the fourth float, 7, is not stored, and the second texture coordinate is turned
    // over: 1 - 0.75 = 0.25.
    const float source[9] = {1, 2, 3, 7, 0, 0, 1, 0.25f, 0.75f};
    std::copy(source, source + 9, frames[2].vertices.begin());
    CAnimatedType& type = AddType("quad", frames);
    EXPECT_FALSE(type.HasBuffers());
    type.AddRef();
    type.AddRef();
    ASSERT_TRUE(type.HasBuffers());
    const auto* vertices = static_cast<const CRecordedVertexBuffer*>(type.GetVertexBuffer());
    // All frames share one vertex buffer, laid end to end: 3 frames of 4 vertices each.
    ASSERT_EQ(vertices->GetData().size(), size_t(3 * 4 * CAnimatedType::kVertexStride));
    float stored[8];
    // Skips two frames of four vertices, to land on the vertex replaced above, the first of frame
    // 2.
    std::memcpy(stored, vertices->GetData().data() + 2 * 4 * CAnimatedType::kVertexStride, sizeof(stored));
    const float expected[8] = {-1, 2, 3, -0.0f, 0, 1, 0.25f, 0.25f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(stored[i], expected[i]) << i;
    // The loop cannot see this, because -0.0f compares equal to 0.0f. The sign bit shows that the
    // normal's x really was negated.
    EXPECT_TRUE(std::signbit(stored[3]));
    // One set of six indices serves all three frames. They count from the frame's own first
    // vertex, and the base vertex of the draw moves them to the right frame.
    EXPECT_EQ(static_cast<const CRecordedIndexBuffer*>(type.GetIndexBuffer())->GetData(),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The box of every frame, mirrored: x from -(2 + 1) to 0 ... and frame 2's -1.
    EXPECT_EQ(type.GetBoundingBoxMin().x, -3.0f);
    EXPECT_EQ(type.GetBoundingBoxMax().x, 0.0f);
    // The z of 3 comes from the replaced vertex in frame 2, so the box covers later frames and not
    // just the first.
    EXPECT_EQ(type.GetBoundingBoxMax().z, 3.0f);

    // The frame is a base vertex into the one buffer.
    type.SetTime(2.5f);
    // Forgets earlier calls so that the last recorded draw can only be the one made here.
    graphics->Recorder().ClearCalls();
    type.DrawFrame(graphics->GetDevice(), nullptr);
    ASSERT_FALSE(graphics->Recorder().GetDraws().empty());
    const SDrawCall& call = graphics->Recorder().GetDraws().back().call;
    EXPECT_EQ(call.kind, SDrawCall::DRAW_INDEXED);
    // Time 2.5 chooses frame 2, and 2 frames of 4 vertices put its base at vertex 8.
    EXPECT_EQ(call.startVertex, 8);
    EXPECT_EQ(call.vertexCount, 4);
    EXPECT_EQ(call.primitiveCount, 2);

    // Two references were taken, so the first Release must keep the buffers and the second must
    // free them.
    type.Release();
    EXPECT_TRUE(type.HasBuffers());
    type.Release();
    EXPECT_FALSE(type.HasBuffers());
    type.Release();  // never below 0
    EXPECT_EQ(type.GetReferences(), 0);
    // Because the extra Release stopped at 0, a single AddRef is enough to build again. Had the
    // count gone to -1, this would only bring it back to 0.
    type.AddRef();
    EXPECT_TRUE(type.HasBuffers());
    // A lost device frees the buffers but leaves the reference count alone, and that count is what
    // makes the reset build them again.
    type.OnLostDevice();
    EXPECT_FALSE(type.HasBuffers());
    type.OnResetDevice();
    EXPECT_TRUE(type.HasBuffers());
}

TEST_F(AnimatedTypeTest, TheCacheIsWrittenThenReadAloneAndABrokenOneIsRebuilt) {
    CAnimatedType& first = AddType("walk", QuadFrames(4), 1.5f, 3);
    EXPECT_FALSE(first.WasReadFromCache());
    // The copy lies beside the text under the same name with a "b" added, and loading the type is
    // enough to write it.
    const std::string cache = dir / "gfx/anims/walk.qmrab";
    const std::string good = FileBytes(cache);
    // Every later comparison is against these bytes, and an unread file would give an empty string
    // that proves nothing.
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(good.substr(0, 5), "QMRAB");

    // A second type of the same file reads the copy alone: the text may go.
    std::filesystem::remove(dir / "gfx/anims/walk.qmra");
    // With the text removed, anything this type knows can only have come from the copy, including
    // the effect's start frame and the texture name.
    CAnimatedType& second = ReadType("walk2", "gfx/anims/walk.qmra");
    EXPECT_TRUE(second.WasReadFromCache());
    EXPECT_EQ(second.GetAnimation().frames.size(), 4u);
    EXPECT_EQ(second.GetEffectStartFrame(), 3);
    EXPECT_EQ(second.GetTextureFile(), "gfx/units/unit.tga");

    // A short copy is refused and written anew from the text.
    dir.WriteFile("gfx/anims/walk.qmra", QmraText(QuadFrames(4), 1.5f, 3, "gfx/units/unit.tga"));
    dir.WriteFile("gfx/anims/walk.qmrab", good.substr(0, good.size() - 7));
    CAnimatedType& third = ReadType("walk3", "gfx/anims/walk.qmra");
    EXPECT_FALSE(third.WasReadFromCache());
    EXPECT_EQ(third.GetAnimation().frames.size(), 4u);
    // The rebuilt copy matches byte for byte, so the same text gives the same copy each time.
    EXPECT_EQ(FileBytes(cache), good);

    // Another format's copy too.
    std::string other = good;
    // The five letters QMRAB fill bytes 0 to 4 and stay intact here, so the refusal has to come
    // from what follows them.
    other[6] = 2;
    dir.WriteFile("gfx/anims/walk.qmrab", other);
    EXPECT_FALSE(ReadType("walk4", "gfx/anims/walk.qmra").WasReadFromCache());
    EXPECT_EQ(FileBytes(cache), good);
}

TEST_F(AnimatedTypeTest, FramesThatDoNotMatchMakeNoBuffersAndDrawNothing) {
    // Each fault in an otherwise good two-frame quad.
    struct SCase {
        const char* name;
        void (*spoil)(std::vector<SQmraFrame>&);
        const char* told;
    };
    // At nine floats a vertex, 27 floats are 3 vertices and 45 are 5, against the 4 of frame 0.
    // Index 4 is one past the last vertex, 3, and 3 triangles would need 9 indices where the quad
    // has 6.
    const SCase cases[] = {
        {"short", [](std::vector<SQmraFrame>& f) { f[1].vertices.resize(27); },
         "frame 1 holds 3 vertices where frame 0 holds 4"},
        {"long", [](std::vector<SQmraFrame>& f) { f[1].vertices.resize(45, 0.5f); },
         "frame 1 holds 5 vertices where frame 0 holds 4"},
        {"past", [](std::vector<SQmraFrame>& f) { f[0].indices[5] = 4; }, "index 4 past frame 0's 4 vertices"},
        {"overdrawn", [](std::vector<SQmraFrame>& f) { f[0].triangles = 3; }, "3 triangles in 6 indices"},
    };
    const SVector4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (const SCase& c : cases) {
        // A fresh capture for each case keeps the line count below to that case alone. It is
        // opened before the type is read, so that lines told during loading are caught too.
        CLogCapture log;
        std::vector<SQmraFrame> frames = QuadFrames(2);
        c.spoil(frames);
        CAnimatedType& type = AddType(c.name, frames);
        type.AddRef();
        EXPECT_FALSE(type.HasBuffers()) << c.name;
        // In a good two-frame animation 1.5 would choose frame 1; without buffers the type stays
        // on 0.
        type.SetTime(1.5f);
        EXPECT_EQ(type.GetFrame(), 0u) << c.name;
        // Draws are counted from here, so the check covers all three ways of drawing and holds
        // whatever was recorded before.
        const size_t draws = graphics->Recorder().GetDraws().size();
        type.DrawFrame(graphics->GetDevice(), nullptr);
        type.DrawColoured(graphics->GetDevice(), nullptr, nullptr, colours);
        type.RenderGeometry(*graphics, 0);
        EXPECT_EQ(graphics->Recorder().GetDraws().size(), draws) << c.name;
        // Rebuilding on a new reference or after a lost device changes nothing.
        type.Release();
        // Each of these steps would build the buffers of a good animation, so each gives the type
        // a chance to build wrongly or to tell its error again.
        type.AddRef();
        type.OnLostDevice();
        type.OnResetDevice();
        EXPECT_FALSE(type.HasBuffers()) << c.name;
        // One line, and no copy that would carry the fault on.
        std::vector<SCapturedLogLine> told;
        // Only these two sources speak of the animation itself, so lines from elsewhere in the
        // library do not disturb the count.
        for (const SCapturedLogLine& line : log.Lines())
            if (line.file == "animatedtype" || line.file == "vertexanimation") told.push_back(line);
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_EQ(told[0].text, "Error: animation gfx/anims/" + std::string(c.name) + ".qmra refused: " +
                                           c.told + "; the model is not drawn\n");
        // Had a copy been written, a later load would read the refused frames from it without
        // going through the text.
        EXPECT_FALSE(std::filesystem::exists(dir / ("gfx/anims/" + std::string(c.name) + ".qmrab"))) << c.name;
    }
}

TEST_F(AnimatedTypeTest, ObjectsOfOneTypeDifferInPhaseAndStepOncePerGraphicsFrame) {
    AddType("walk", QuadFrames(8));
    CVertexAnimatedObject& a = Make("walk");
    CVertexAnimatedObject& b = Make("walk");
    EXPECT_NE(a.GetPhase(), b.GetPhase());
    // A phase is 5 times a random float, which gives the range from 0 to 5.
    for (const CVertexAnimatedObject* object : {&a, &b}) {
        EXPECT_GE(object->GetPhase(), 0.0f);
        EXPECT_LE(object->GetPhase(), 5.0f);
    }
    system->now = 10.0;
    a.Update();
    EXPECT_FLOAT_EQ(a.GetTime(), 10.0f + a.GetPhase());
    // The clock runs on by 100 * 0.25 = 25 seconds, to 35, but no frame is presented, so these
    // Updates must leave the time as it was.
    for (int i = 0; i < 100; ++i) {
        system->now += 0.25;
        a.Update();
    }
    EXPECT_FLOAT_EQ(a.GetTime(), 10.0f + a.GetPhase());
    NextFrame();
    a.Update();
    // The time jumps straight to 35 plus the phase. It is taken from the clock and not summed from
    // steps, so skipped Updates lose nothing.
    EXPECT_FLOAT_EQ(a.GetTime(), 35.0f + a.GetPhase());
}

TEST_F(AnimatedTypeTest, AnEmitterAtALocatorStartsByKindFollowsTheFrameAndFiresAtTheStartFrame) {
    AddType("fire", QuadFrames(8), 1.0f, 3);
    CVertexAnimatedObject& fire = Make("fire");
    // Showing the object gives its type the buffers it needs to leave frame 0; the loop over the
    // frames below depends on it.
    fire.Show();
    struct SCase {
        int32_t kind;
        int32_t mode;
        int32_t count;
    };
    // Each row is the kind given to Attach, then the mode and count the emitter must be started
    // with. Kinds 2 and 7 expect the emitter's initial zeros.
    const SCase cases[] = {{0, 1, 72}, {1, 2, 72}, {5, 5, 48}, {4, 6, 3}, {2, 0, 0}, {7, 0, 0}};
    std::vector<CTestEmitter*> emitters;
    for (const SCase& c : cases) {
        auto* emitter = new CTestEmitter();
        // The scene takes the emitter first, which makes the scene's root its parent; a successful
        // Attach then moves it under the animation.
        scene->AddObject(emitter);
        ASSERT_TRUE(fire.Attach("muzzle", emitter, c.kind));
        EXPECT_EQ(emitter->startedMode, c.mode) << c.kind;
        EXPECT_EQ(emitter->startedCount, c.count) << c.kind;
        EXPECT_EQ(emitter->GetParent(), &fire);
        emitters.push_back(emitter);
    }
    // Six emitters now share one locator, and the lookup by name gives the first one attached.
    EXPECT_EQ(fire.GetAttached("muzzle"), emitters.front());
    EXPECT_EQ(fire.GetAttached("flag"), nullptr);

    // A locator the frame lacks: nothing happens, the caller keeps it.
    auto* stray = new CTestEmitter();
    scene->AddObject(stray);
    EXPECT_FALSE(fire.Attach("flag", stray, 0));
    // A refused Attach must neither move the object to a new parent nor start it.
    EXPECT_EQ(stray->GetParent(), &scene->GetRoot());
    EXPECT_EQ(stray->startedMode, 0);

    const SMatrix world = MatrixTranslation(10, 0, 5);
    fire.SetWorldMatrix(world);
    for (int frame = 0; frame < 8; ++frame) {
        // Without a new graphics frame, Update would not step and the animation would stay where
        // it was.
        NextFrame();
        system->now = TimeForFrame(fire, frame);
        fire.Update();
        EXPECT_EQ(fire.GetAnimatedType().GetFrame(), uint32_t(frame));
        // The locator's x follows the frame number, so at frame 3 the emitter stands at (3 + 10,
        // 1, 0 + 5) = (13, 1, 5).
        const SMatrix expected = MatrixTranslation(float(frame), 1, 0) * world;
        EXPECT_EQ(emitters.front()->GetWorldMatrix(), expected) << frame;
        // The start frame is 3, so nothing fires at frames 0 to 2, and frames 4 to 7 must not fire
        // it again.
        EXPECT_EQ(emitters.front()->triggers, frame >= 3 ? 1 : 0) << frame;
    }
}

TEST_F(AnimatedTypeTest, APlayOnceObjectLeavesItsSceneAtItsLastFrameAndIsDeletedTheNextFrame) {
    AddType("salute", QuadFrames(4));
    CVertexAnimatedObject& object = Make("salute");
    // Counted after the object is made, so its deletion must bring the count to one less.
    const int64_t live = CVertexAnimatedObject::GetLiveObjectCount();
    object.PlayOnce();
    object.Show();
    // Registers the object with the graphics, whose UpdateTimedObjects later deletes it. Reaching
    // the last frame only takes it out of the scene.
    graphics->AddTimedObject(&object, scene.get());
    // Frame 2 is the last but one of four, so the object must still be in its scene.
    system->now = TimeForFrame(object, 2);
    object.Update();
    EXPECT_TRUE(scene->HasObject(&object));
    NextFrame();
    system->now = TimeForFrame(object, 3);
    object.Update();
    EXPECT_FALSE(scene->HasObject(&object));
    // The object has left the scene but still exists, so it can be asked about its state until the
    // timed objects are updated.
    EXPECT_TRUE(object.IsFinished());
    EXPECT_FALSE(object.IsVisible());
    // Finishing also gives back the type's reference, so no buffers stay behind for an object that
    // is no longer seen.
    EXPECT_EQ(object.GetAnimatedType().GetReferences(), 0);
    // This deletes the object. The reference to it must not be used afterwards, so only the static
    // count is read.
    graphics->UpdateTimedObjects();
    EXPECT_EQ(CVertexAnimatedObject::GetLiveObjectCount(), live - 1);
}

TEST_F(AnimatedTypeTest, ColourModeTakesTheTextureAndItsMaskAndGivesBothBack) {
    const struct {
        const char* texture;
        const char* mask;
    } names[] = {{"gfx/units/unit.tga", "gfx/units/unit_color.tga"},
                 {"a.tga.tga", "a_col.tgaor.tga"},
                 {"unit.dds", "unit.ddsor.tga"}};
    // The results fit one rule: the first ".tga" becomes "_col" and then "or.tga" is added. So
    // "a.tga.tga" turns into "a_col.tga" and then "a_col.tgaor.tga", while "unit.dds", having no
    // ".tga", only gains the ending.
    for (const auto& n : names) EXPECT_EQ(CVertexAnimatedObject::MaskName(n.texture), n.mask);

    dir.WriteFile("gfx/units/unit.tga", MakeTga(4, 4, 32, true, Checker(0xFF808080u, 0xFF404040u, 1)));
    dir.WriteFile("gfx/units/unit_color.tga", MakeTga(4, 4, 32, true, Checker(0xFFFF0000u, 0xFF000000u, 1)));
    AddType("walk", QuadFrames(2));
    CVertexAnimatedObject& object = Make("walk");
    // Setting colours is what selects colour mode, and it comes before Show because Show takes the
    // textures. The second object below sets none and stays in plain mode.
    object.SetColours(CColor(1, 0, 0, 1), CColor(0, 0, 1, 1), CColor(0, 1, 0, 1));
    object.Show();
    CTextureHandler& textures = graphics->GetTextureHandler();
    EXPECT_NE(object.GetMainTexture(), nullptr);
    EXPECT_NE(object.GetMaskTexture(), nullptr);
    EXPECT_EQ(textures.FindTexture("gfx/units/unit_color.tga"), object.GetMaskTexture());
    object.Hide();
    // Hiding gives up both textures. With no other user left the handler drops them, so looking
    // them up by name finds nothing.
    EXPECT_EQ(object.GetMainTexture(), nullptr);
    EXPECT_EQ(textures.FindTexture("gfx/units/unit.tga"), nullptr);
    EXPECT_EQ(textures.FindTexture("gfx/units/unit_color.tga"), nullptr);

    // Plain mode, renamed while shown: the old texture given back, the new one taken.
    dir.WriteFile("gfx/units/other.tga", MakeTga(4, 4, 32, true, Checker(0xFFFFFFFFu, 0xFFFFFFFFu, 1)));
    CVertexAnimatedObject& plain = Make("walk");
    plain.Show();
    ASSERT_NE(plain.GetPlainTexture(), nullptr);
    EXPECT_TRUE(plain.SetName("gfx/units/other.tga"));
    // The first object is hidden and this one has moved to the new name, so nothing holds unit.tga
    // any longer.
    EXPECT_EQ(textures.FindTexture("gfx/units/unit.tga"), nullptr);
    EXPECT_EQ(plain.GetPlainTexture(), textures.FindTexture("gfx/units/other.tga"));
    // An empty name is refused while the object is shown, and the Hide that follows must still
    // give other.tga back.
    EXPECT_FALSE(plain.SetName(""));
    plain.Hide();
    EXPECT_EQ(textures.FindTexture("gfx/units/other.tga"), nullptr);
}

TEST_F(AnimatedTypeTest, AttachedObjectsGoWithTheirAnimationWhicheverIsDeletedFirst) {
    AddType("fire", QuadFrames(2));
    // Taken before any object is made. A leaked object would leave the count above this, and one
    // deleted twice would take it below.
    const int64_t before = CGraphicalObject::GetLiveCount();
    // The animation deleted through the graphics takes its effect along.
    CVertexAnimatedObject& fire = Make("fire");
    auto* emitter = new CTestEmitter();
    scene->AddObject(emitter);
    ASSERT_TRUE(fire.Attach("muzzle", emitter, 0));
    graphics->Delete3dObject(&fire, scene.get());
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before);
    EXPECT_EQ(scene->GetObjectCount(), 0u);
    // A scene deleting everything, the effect before or after its animation.
    for (bool effectFirst : {true, false}) {
        // The order of creation sets the order in the scene: the emitter goes in either before the
        // animation is made or after it. Attaching links the two, so deleting the animation may
        // take the emitter along, and DeleteAll must cope with that in both orders.
        auto* early = effectFirst ? new CTestEmitter() : nullptr;
        if (early) scene->AddObject(early);
        CVertexAnimatedObject& animation = Make("fire");
        auto* late = effectFirst ? early : new CTestEmitter();
        if (!effectFirst) scene->AddObject(late);
        ASSERT_TRUE(animation.Attach("muzzle", late, 1));
        scene->DeleteAll();
        EXPECT_EQ(CGraphicalObject::GetLiveCount(), before) << effectFirst;
    }
}

TEST_F(AnimatedTypeTest, TheBoundsStartInsideOutSoAModelWithoutBuffersIsNeverHit) {
    CAnimatedType& type = AddType("quad", QuadFrames(2));
    const SVector4 high = type.GetBoundingBoxMax(), low = type.GetBoundingBoxMin();
    // The highest corner starts far below the lowest, so the first real vertex replaces both.
    // Until then no point lies inside the box, and a ray gets the miss value, -1.
    EXPECT_EQ((std::vector<float>{high.x, high.y, high.z}), (std::vector<float>{-10000, -10000, -1000}));
    EXPECT_EQ((std::vector<float>{low.x, low.y, low.z}), (std::vector<float>{10000, 10000, 1000}));
    const SVector3 down{0, 0, 1};
    EXPECT_EQ(type.IntersectRay({-0.5f, 0.5f, -10}, down, 0, false), -1.0f);
    // Built, the box is the mirrored quads': x -2 .. 0, y 0 .. 1, z 0.5.
    type.AddRef();
    struct SRay {
        SVector3 origin;
        float hit;
    };
    // A hit is told as 1, not as the 10.5 units from z -10 to z 0.5. The ray at x 0.5 misses
    // because the box is mirrored to negative x, the one at y 1.5 passes above it, and the last
    // starts at z 10 with the box behind it.
    const SRay rays[] = {{{-0.5f, 0.5f, -10}, 1.0f}, {{-1.9f, 0.9f, -10}, 1.0f}, {{0.5f, 0.5f, -10}, -1.0f},
                         {{-0.5f, 1.5f, -10}, -1.0f}, {{-0.5f, 0.5f, 10}, -1.0f}};
    for (const SRay& ray : rays)
        EXPECT_EQ(type.IntersectRay(ray.origin, down, 0, false), ray.hit) << ray.origin.x << ", " << ray.origin.y;
}

TEST_F(AnimatedTypeTest, TheMapLightIsMadeHiddenAndLightsTheSpecularDraw) {
    // The sample world's specular effect, where the type looks for it.
    for (const char* file : {"specular.fx", "specular.vert", "specular.frag", "specular_color.frag"})
        dir.WriteFile(std::string("gfx/FX/") + file,
                      FileBytes(std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/" + file));
    // The light type has to be known before the animated type is loaded, as the light is expected
    // right after that load.
    ASSERT_TRUE(ReadFromText(*graphics, "lightTypes = { lightType = { name = \"MapSetLight\" light = "
                                        "\"DirectionalLight\" direction = { 0 -2 0 } diffuse = { 1 0.5 0.25 1 } "
                                        "ambient = { 0.2 0.3 0.4 1 } } }")
                    .empty());
    CAnimatedType& type = AddType("lit", QuadFrames(3));
    ASSERT_EQ(graphics->GetLights().size(), 1u);
    // The light stays hidden, yet its direction and colours must still reach the draws below as
    // program parameters.
    EXPECT_FALSE(graphics->GetLights()[0]->IsVisible());

    type.AddRef();
    type.SetTime(2.5f);
    const SMatrix world = MatrixTranslation(3, 0, 1), view = MatrixTranslation(0, 0, 5);
    type.SetWorld(world);
    CRecordingGraphicsDevice& device = graphics->Recorder();
    device.SetTransform(TRANSFORM_VIEW, view);
    // Blending is switched on beforehand so that both halves can be seen: the draws must run with
    // it off, and the device must have it on again afterwards.
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    const SVector4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    type.DrawFrame(device, nullptr);
    type.DrawColoured(device, nullptr, nullptr, colours);
    EXPECT_EQ(device.GetRenderState(RS_ALPHABLENDENABLE), 1u);
    const auto& draws = device.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Gives an empty vector for a parameter the draw's program does not have, which the last check
    // uses to show that the plain draw takes no tint.
    auto valueAt = [](const CRecordingGraphicsDevice::SRecordedDraw& draw, const std::string& name) {
        for (const SProgramParameter& parameter : draw.programParameters)
            if (parameter.name == name)
                return std::vector<float>(parameter.values.begin(), parameter.values.begin() + parameter.count);
        return std::vector<float>();
    };
    for (const auto& draw : draws) {
        auto value = [&](const std::string& name) { return valueAt(draw, name); };
        EXPECT_NE(draw.program, 0);
        EXPECT_EQ(draw.state.renderStates[RS_ALPHABLENDENABLE], 0u);
        EXPECT_EQ(draw.call.startVertex, 8);
        // The definition gives (0, -2, 0), so the direction has been brought to length 1; its
        // fourth component is 0.
        EXPECT_EQ(value("LightDirection"), (std::vector<float>{0, -1, 0, 0}));
        EXPECT_EQ(value("LightColor"), (std::vector<float>{1, 0.5f, 0.25f, 1}));
        EXPECT_EQ(value("LightAmbient"), (std::vector<float>{0.2f, 0.3f, 0.4f, 1}));
        // The sixteen floats are compared in the order they lie in memory, so the matrix must be
        // passed without being transposed.
        EXPECT_EQ(value("WorldMatrix"), std::vector<float>(&world.m[0][0], &world.m[0][0] + 16));
        // The camera stands where the view's inverse puts it.
        EXPECT_EQ(value("CameraPosition"), (std::vector<float>{0, 0, -5, 1}));
    }
    // The coloured draw is another technique of the same effect, tinting by the colours.
    EXPECT_NE(draws[0].program, draws[1].program);
    // Color2 is the second of the three colours, colours[1], which is green.
    EXPECT_EQ(valueAt(draws[1], "Color2"), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_TRUE(valueAt(draws[0], "Color2").empty());
}

TEST_F(AnimatedTypeTest, TextErrorsAreToldOnceAndTheCopyIsWrittenAnyway) {
    CLogCapture log;
    std::string text = QmraText(QuadFrames(2), 1.0f, 0, "unit.tga");
    text.insert(0, "wobble = 3\r\n");
    dir.WriteFile("gfx/anims/odd.qmra", text);
    CAnimatedType& type = ReadType("odd", "gfx/anims/odd.qmra");
    EXPECT_EQ(type.GetAnimation().frames.size(), 2u);
    // The reader's line names the file it read.
    std::vector<std::string> told;
    // Keeps only the text reader's lines; the whole list is then compared, so a repeated error
    // would fail as well.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.file == "persistent") told.push_back(line.text);
    EXPECT_EQ(told, (std::vector<std::string>{"Error: \"Unexpected token: wobble, near line: 1\n\" in file: "
                                              "\"gfx/anims/odd.qmra\".\n"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "gfx/anims/odd.qmrab"));
    // A second load reads the copy and tells nothing.
    CLogCapture again;
    EXPECT_TRUE(ReadType("odd2", "gfx/anims/odd.qmra").WasReadFromCache());
    for (const SCapturedLogLine& line : again.Lines()) EXPECT_NE(line.file, "persistent") << line.text;
}

TEST_F(AnimatedTypeTest, EveryTypesGeneratorStartsFromTheSameSeedSoPhasesRepeatAcrossRuns) {
    // The stream a generator seeded with 42 gives.
    CRandomGenerator expected;
    expected.Seed(42);
    AddType("walk", QuadFrames(8));
    AddType("march", QuadFrames(8));
    // Three objects of one type take three successive values of its generator. The floats are
    // computed the same way on both sides, so exact equality holds.
    for (const char* name : {"walk", "walk", "walk"})
        EXPECT_EQ(Make(name).GetPhase(), 5.0f * expected.NextFloat()) << name;
    // Another type's stream is its own, from the start.
    expected.Seed(42);
    // Three phases have already been drawn for the other type. With a shared generator this would
    // be the fourth value of the stream; with one for each type it is the first again.
    EXPECT_EQ(Make("march").GetPhase(), 5.0f * expected.NextFloat());
}
