// The graphics object's registries, object creation and lists, the geometry
// builders, and the current-graphics pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "support/LogCapture.h"

namespace {

// A 3D object that counts its starts and remembers the time it was given.
class CTimedObject : public C3dObject {
public:
    // Records the index instead of playing anything, so a test can check both which animation was
    // asked for and how often.
    void StartAnimation(int32_t index) override { started.push_back(index); }
    void SetTime(float time) override { this->time = time; }
    std::vector<int32_t> started;
    // Starts at -1, so a time of zero or more shows that SetTime was really called.
    float time = -1.0f;
};

// A null entry becomes the text "null", so a bad list shows up in a failed comparison instead of
// crashing the test.
std::vector<std::string> Names(const std::vector<CGraphicalObject*>& objects) {
    std::vector<std::string> names;
    for (const CGraphicalObject* o : objects) names.push_back(o ? o->GetName() : "null");
    return names;
}

// The children of a parent in sibling order, checking the back links on the way.
std::vector<CGraphicalObject*> Children(CGraphicalObject& parent) {
    std::vector<CGraphicalObject*> children;
    // The back link of a first child is its parent and that of a later child is the sibling before
    // it. Starting from the parent lets one check cover both: for children a, b the expected links
    // are parent, then a.
    CGraphicalObject* previous = &parent;
    for (CGraphicalObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        EXPECT_EQ(child->GetBackLink(), previous) << child->GetName();
        children.push_back(child);
        previous = child;
    }
    return children;
}

class GraphicsTest : public ::testing::Test {
protected:
    // Returns the reader's errors in the order they were met. Types read before or after an error
    // still land in the registries, so callers may ignore the result when they only need the
    // types.
    std::vector<SReaderError> Read(const std::string& text) { return ReadFromText(graphics, text); }

    // Needs a "button" sprite type to have been read first: without it Create2dObject returns null
    // and SetName would be called on nothing. Without a parent the object goes to the end of the
    // screen root's children.
    C2dObject* Sprite(const std::string& name, C2dObject* parent = nullptr) {
        C2dObject* object = graphics.Create2dObject("button", parent, false, "");
        object->SetName(name);
        return object;
    }

    // The clock and the types in the graphics keep pointers to the time and the journal. Members
    // are destroyed in reverse order, so both must be declared before the graphics to outlive it.
    double now = 0.0;
    SLoadJournal journal;
    CTestGraphics graphics{&now, &journal};
};

}  // namespace

TEST(CurrentGraphicsTest, TheNewestGraphicsIsCurrentUntilItGoes) {
    // Holds only if no graphics is alive at this point, so a graphics left installed by an earlier
    // test in the same process would fail it.
    EXPECT_EQ(GetGraphics(), nullptr);
    {
        // Constructing a graphics is enough to make it current, and its destruction at the end of
        // the block clears the pointer again.
        CGraphics graphics;
        EXPECT_EQ(GetGraphics(), &graphics);
        EXPECT_TRUE(graphics.IsDeviceReady());
    }
    EXPECT_EQ(GetGraphics(), nullptr);
    SetGraphics(std::make_unique<CGraphics>());
    CGraphics* installed = GetGraphics();
    ASSERT_NE(installed, nullptr);
    // The replacement is built while the first graphics is still installed, so the end of the
    // older one must not clear a pointer that already belongs to the newer.
    SetGraphics(std::make_unique<CGraphics>());
    EXPECT_NE(GetGraphics(), nullptr);
    SetGraphics(nullptr);
    EXPECT_EQ(GetGraphics(), nullptr);
}

TEST_F(GraphicsTest, ReadsTheRegistryBlocksInOrder) {
    // The test graphics makes the sprite and mesh types itself and hands other keywords to the
    // base class, which makes the light type but has none for "flagType".
    const auto errors = Read(
        "spriteTypes = {\n"
        "  spriteType = { name = \"button\" }\n"
        "  spriteType = { name = \"Button\" loadType = \"FRONTEND\" }\n"
        "  flagType = { name = \"game\" size = { x = 4 y = 4 } }\n"
        "  spriteType = { name = \"last\" norefcount = yes }\n"
        "}\n"
        "objectTypes = { meshType = { name = \"ball\" loadType = \"INGAME\" } }\n"
        "lightTypes = { lightType = { name = \"sun\" } }\n");
    // A keyword only the game's graphics makes a type of: reported once, its
    // block (a block inside it too) passed over whole.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Unexpected");
    EXPECT_EQ(errors[0].token, "flagType");
    // "button", "Button" and "last": the refused block adds no entry.
    ASSERT_EQ(graphics.GetSpriteTypeCount(), 3u);
    // Duplicate names stay; the first read is found (letter case aside).
    CObjectType* first = graphics.Find2dObjectType("BUTTON");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "button");
    // This tells the two duplicates apart: the second "Button" was read with the FRONTEND load
    // type, so finding LOAD_ALWAYS proves the first one was returned.
    EXPECT_EQ(first->GetLoadGroup(), CObjectType::LOAD_ALWAYS);
    EXPECT_TRUE(graphics.Find2dObjectType("last")->IsNoRefCount());
    ASSERT_NE(graphics.Find3dObjectType("ball"), nullptr);
    EXPECT_EQ(graphics.Find3dObjectType("ball")->GetLoadGroup(), CObjectType::LOAD_INGAME);
    // Sprite types and mesh types are looked up separately, so a sprite's name isn't found among
    // the 3D types.
    EXPECT_EQ(graphics.Find3dObjectType("button"), nullptr);
    // Light types are made now: found by name, letter case aside.
    ASSERT_NE(graphics.FindLightType("SUN"), nullptr);
    EXPECT_EQ(graphics.FindLightType("SUN")->GetName(), "sun");
    EXPECT_EQ(graphics.GetFont("any"), nullptr);
}

TEST_F(GraphicsTest, RecordsUnknownKeywordsAndReadsOn) {
    const auto errors = Read(
        "spriteTypes = {\n"
        "  strangeType = { name = \"x\" }\n"
        "  spriteType = { name = \"kept\" colour = 5 }\n"
        "}\n"
        "objectTypes = 5\n"
        "spriteTypes = { spriteType = { name = \"after\" } }\n");
    // One error each for the unknown type, the unknown field "colour" and the number given where
    // "objectTypes" needs a block. The unknown field doesn't cost "kept" its place, and reading
    // goes on after the malformed line.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].message, "Unexpected");
    EXPECT_EQ(errors[0].token, "strangeType");
    EXPECT_EQ(errors[1].message, "Unexpected");
    EXPECT_EQ(errors[2].message, "Malformed");
    EXPECT_NE(graphics.Find2dObjectType("kept"), nullptr);
    EXPECT_NE(graphics.Find2dObjectType("after"), nullptr);
    EXPECT_EQ(graphics.GetSpriteTypeCount(), 2u);
}

TEST_F(GraphicsTest, LoadsTypesByGroupOnce) {
    Read("spriteTypes = { spriteType = { name = \"always\" } spriteType = { name = \"front\" loadType = \"FRONTEND\" }\n"
         "  spriteType = { name = \"lower\" loadType = \"frontend\" } }\n"
         "objectTypes = { meshType = { name = \"game\" loadType = \"INGAME\" } meshType = { name = \"mesh\" } }\n");
    // Loads only the types of the always group, 3D types before sprites, with meshes registered
    // right after a type's load. "lower" is among them because its "frontend" isn't in capitals:
    // the group name is matched by letter case and otherwise leaves the default.
    graphics.LoadAllTypes();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"load mesh", "meshes mesh", "load always", "load lower"}));
    journal.entries.clear();
    graphics.LoadTypeGroup(CObjectType::LOAD_FRONTEND);
    // The second call must add nothing to the journal, since types already loaded are skipped.
    graphics.LoadTypeGroup(CObjectType::LOAD_FRONTEND);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"load front"}));
    journal.entries.clear();
    // "game" hasn't been loaded yet, so there is nothing to release in its own group either.
    graphics.ReleaseTypeGroup(CObjectType::LOAD_INGAME);  // the front end's type stays loaded
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_TRUE(graphics.Find2dObjectType("front")->IsLoaded());
    graphics.LoadTypeGroup(CObjectType::LOAD_INGAME);
    graphics.ReleaseTypeGroup(CObjectType::LOAD_FRONTEND);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"load game", "meshes game", "release front"}));

    journal.entries.clear();
    auto made = std::make_unique<CBallType>(1.0f, -1.0f, &journal);
    made->SetName("city");
    // Registering loads the type at once, as the journal shows at the end. Ownership moves to the
    // graphics, so only the returned pointer may be used from here on.
    const C3dObjectType* city = graphics.RegisterObjectType("city", std::move(made));
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(graphics.Find3dObjectType("city"), city);
    // A second type of the same name, registered later: deleting it leaves
    // the first, whose objects still draw with it; one never registered is
    // passed by.
    const C3dObjectType* later = graphics.RegisterObjectType("city", std::make_unique<CBallType>(1.0f, -1.0f));
    // Lives on the stack, so deletion has to match pointers against the registry: freeing whatever
    // it is handed would break here.
    CBallType stranger(1.0f, -1.0f);
    graphics.DeleteObjectTypes({later, &stranger});
    EXPECT_EQ(graphics.Find3dObjectType("city"), city);
    graphics.DeleteObjectTypes({city});
    EXPECT_EQ(graphics.Find3dObjectType("city"), nullptr);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"load city", "meshes city", "release city"}));
}

TEST_F(GraphicsTest, CreatesObjectsFromTypesAndRefusesUnknownNames) {
    Read("spriteTypes = { spriteType = { name = \"button\" } }\nobjectTypes = { meshType = { name = \"ball\" } }\n");
    CLogCapture log;
    CScene scene;
    C3dObject* ball = graphics.Create3dObject("ball", scene);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(scene.HasObject(ball));
    EXPECT_EQ(graphics.Create3dObject("none", scene), nullptr);
    EXPECT_EQ(graphics.Create2dObject("none", nullptr, false, ""), nullptr);
    // One line for each of the two refused names.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].channel, 0x1000u);
    EXPECT_NE(log.Lines()[1].text.find("Error"), std::string::npos);

    // With no parent given, the third argument picks the root: false for the screen, true for the
    // top layer.
    C2dObject* onScreen = graphics.Create2dObject("button", nullptr, false, "");
    C2dObject* onTop = graphics.Create2dObject("button", nullptr, true, "");
    C2dObject* child = graphics.Create2dObject("button", onScreen, false, "");
    EXPECT_EQ(onScreen->GetParent(), &graphics.GetScreenRoot());
    EXPECT_EQ(onTop->GetParent(), &graphics.GetTopRoot());
    EXPECT_EQ(child->GetParent(), onScreen);
    EXPECT_EQ(onScreen->GetWidth(), 800);  // sized against the screen
    EXPECT_EQ(onScreen->GetHeight(), 600);
    // The refused "none" left no entry, and the two roots aren't counted.
    EXPECT_EQ(graphics.Get2dObjects().size(), 3u);

    graphics.Delete3dObject(ball, nullptr);  // its own scene
    EXPECT_EQ(scene.GetObjectCount(), 0u);
}

TEST_F(GraphicsTest, DeferredDeletionWaitsForTheNextPick) {
    Read("spriteTypes = { spriteType = { name = \"button\" } }\n");
    // The live count is shared by all graphical objects, the roots included, so the test compares
    // against a starting value and not against zero.
    const int64_t before = CGraphicalObject::GetLiveCount();
    C2dObject* object = Sprite("a");
    CCountingObserver observer;
    // Gives the pick below a target whose object has been deleted in the meantime.
    graphics.Add2dPickTarget(&observer, object);
    graphics.Delete2dObject(object, true);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before + 1);  // alive, hidden, detached
    EXPECT_FALSE(object->IsVisible());
    EXPECT_EQ(graphics.GetScreenRoot().GetFirstChild(), nullptr);
    EXPECT_TRUE(graphics.Get2dObjects().empty());
    // The pick frees the objects that were waiting. The pointer is still valid up to here and must
    // not be used afterwards.
    graphics.GetObjectsAt(0, 0);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before);

    C2dObject* immediate = Sprite("b");
    // Without deferral the object is freed inside the call, so the pointer is dead as soon as it
    // returns.
    graphics.Delete2dObject(immediate, false);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before);
}

TEST_F(GraphicsTest, TimedObjectsAreTimedAndDeletedWhenFinished) {
    CScene scene;
    // Plain new, because the objects pass to the scene, which deletes them.
    auto* a = new CTimedObject;
    auto* b = new CTimedObject;
    scene.AddObject(a);
    scene.AddObject(b);
    now = 10.0;
    // The clock's value at this call becomes the object's zero time. At 12.5, a (added at 10) is
    // given 2.5 and b (added at 11) is given 1.5.
    graphics.AddTimedObject(a, &scene);
    now = 11.0;
    graphics.AddTimedObject(b, &scene);
    EXPECT_EQ(a->started, (std::vector<int32_t>{0}));
    EXPECT_TRUE(a->IsVisible());
    now = 12.5;
    graphics.UpdateTimedObjects();
    EXPECT_FLOAT_EQ(a->time, 2.5f);
    EXPECT_FLOAT_EQ(b->time, 1.5f);

    const int64_t before = CGraphicalObject::GetLiveCount();
    // Finishing only marks the object; the next update removes it from the timed list and its
    // scene and frees it, so a must not be touched after that.
    a->SetFinished(true);
    graphics.UpdateTimedObjects();
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before - 1);
    EXPECT_EQ(graphics.GetTimedObjectCount(), 1u);
    EXPECT_EQ(scene.GetObjects(), (std::vector<C3dObject*>{b}));
    // Deleted by its scene instead: it leaves the timed list too.
    scene.DeleteAll();
    EXPECT_EQ(graphics.GetTimedObjectCount(), 0u);
    // Would reach the freed b if the timed list still held it.
    graphics.UpdateTimedObjects();
}

TEST_F(GraphicsTest, InsertBeforeLinksIntoTheSiblingChain) {
    Read("spriteTypes = { spriteType = { name = \"button\" } }\n");
    C2dObject* a = Sprite("a");
    C2dObject* b = Sprite("b");
    C2dObject* c = Sprite("c");
    C2dObject* x = Sprite("x");
    C2dObject& root = graphics.GetScreenRoot();
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "b", "c", "x"}));
    // The object is taken out of its old place first, so x appears once in the chain and not also
    // at the end.
    graphics.InsertBefore(x, b);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "x", "b", "c"}));
    // In front of a first child: the new first child.
    graphics.InsertBefore(x, a);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"x", "a", "b", "c"}));
    // Without "next": the screen root's first child.
    graphics.InsertBefore(c, nullptr);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"c", "x", "a", "b"}));
    // Into another parent's chain.
    C2dObject* d = Sprite("d", a);
    // The new parent comes from "next": b leaves the screen root and becomes a child of a, because
    // d is one.
    graphics.InsertBefore(b, d);
    EXPECT_EQ(Names(Children(*a)), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(b->GetParent(), a);
    // The attach operations move an attached object to the end of its new parent.
    graphics.AttachToScreen(b);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"c", "x", "a", "b"}));
    graphics.AttachToTopLayer(c);
    // A null parent stands for the screen root. With c gone to the top layer, x moves from the
    // front to the end, giving a, b, x.
    graphics.AttachTo2dParent(x, nullptr);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "b", "x"}));
    EXPECT_EQ(Names(Children(graphics.GetTopRoot())), (std::vector<std::string>{"c"}));
}

// A window sent to the back goes right behind the screen's first child,
// which stays underneath; on an otherwise empty screen it is the only child.
TEST_F(GraphicsTest, SendBehindFirstOnScreenTakesTheSecondPlace) {
    Read("spriteTypes = { spriteType = { name = \"button\" } }\n");
    C2dObject& root = graphics.GetScreenRoot();
    C2dObject* a = Sprite("a");
    // The object is itself the first child here, so there is nothing to go behind and it must stay
    // linked.
    graphics.SendBehindFirstOnScreen(a);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a"}));
    C2dObject* b = Sprite("b");
    C2dObject* c = Sprite("c");
    C2dObject* d = Sprite("d");
    graphics.SendBehindFirstOnScreen(d);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "d", "b", "c"}));
    // Moves from third place to second: a, d, b, c becomes a, b, d, c.
    graphics.SendBehindFirstOnScreen(b);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "b", "d", "c"}));
    // Two children: the second stays second.
    graphics.AttachToTopLayer(d);
    graphics.AttachToTopLayer(c);
    graphics.SendBehindFirstOnScreen(b);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "b"}));
    // From another parent.
    C2dObject* e = Sprite("e", a);
    // The parent e leaves is the very child it is placed behind, so it must be unlinked from a
    // before joining the root's chain after a.
    graphics.SendBehindFirstOnScreen(e);
    EXPECT_EQ(Names(Children(root)), (std::vector<std::string>{"a", "e", "b"}));
    EXPECT_TRUE(Children(*a).empty());
}

TEST_F(GraphicsTest, BuildsStripsByTheListsGiven) {
    SStripGeometry geometry;
    geometry.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const std::vector<SVector2> coordinates = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::vector<uint32_t> colours = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    struct SCase {
        const char* name;
        bool coordinates, colours;
        uint16_t stride;
        uint32_t format;
    };
    // Position and normal take 24 bytes, a colour 4 and a coordinate pair 8, so the strides are 24
    // + 4 + 8 = 36, 24 + 8 = 32 and 24 + 4 = 28.
    const SCase cases[] = {{"both", true, true, 36, 0x152}, {"coordinates", true, false, 32, 0x12},
                           {"colours", false, true, 28, 0x52}};
    for (const SCase& c : cases) {
        geometry.textureCoordinates = c.coordinates ? coordinates : std::vector<SVector2>{};
        geometry.colours = c.colours ? colours : std::vector<uint32_t>{};
        std::unique_ptr<CStripRecord> strip = graphics.CreateStrip(geometry);
        ASSERT_NE(strip, nullptr) << c.name;
        EXPECT_EQ(strip->stride, c.stride) << c.name;
        EXPECT_EQ(strip->vertexFormat, c.format) << c.name;
        EXPECT_EQ(strip->vertexCount, 4) << c.name;
        // The newest buffer on the recording device is the one the strip just created has filled.
        const std::vector<uint8_t>& bytes = graphics.Recorder().GetVertexBuffers().back()->GetData();
        ASSERT_EQ(bytes.size(), size_t(4 * c.stride)) << c.name;
        // The last vertex: position, normal (1, 1, 1), then colour and coordinates.
        float floats[6];
        // Skips three whole vertices, 108 bytes at a stride of 36. The floats are copied out
        // because the buffer is plain bytes.
        std::memcpy(floats, bytes.data() + 3 * c.stride, sizeof(floats));
        EXPECT_EQ(floats[0], 1.0f) << c.name;
        EXPECT_EQ(floats[3], 1.0f) << c.name;
        EXPECT_EQ(floats[5], 1.0f) << c.name;
        if (c.colours) {
            uint32_t colour = 0;
            // The colour follows the six floats of position and normal, hence the offset of 24
            // within the vertex.
            std::memcpy(&colour, bytes.data() + 3 * c.stride + 24, 4);
            EXPECT_EQ(colour, 0xFFFFFFFFu) << c.name;
        }
    }
    // Under three positions, or neither list: none, and a line says why.
    CLogCapture log;
    SStripGeometry two;
    two.positions = {{0, 0, 0}, {1, 0, 0}};
    // As many colours as positions, so the position count is the only reason for the refusal.
    two.colours = {1, 2};
    EXPECT_EQ(graphics.CreateStrip(two), nullptr);
    SStripGeometry bare;
    bare.positions = geometry.positions;
    EXPECT_EQ(graphics.CreateStrip(bare), nullptr);
    // Enough positions, but two colours for four of them: a list that doesn't cover the positions
    // is refused too.
    SStripGeometry shortList = bare;
    shortList.colours = {1, 2};
    EXPECT_EQ(graphics.CreateStrip(shortList), nullptr);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(GraphicsTest, BuildsTexturedStripsByTheTexturesNamed) {
    STexturedStripGeometry geometry;
    geometry.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    geometry.textureCoordinates = {{0, 0}, {1, 0}, {0, 1}};
    struct SCase {
        const char* name;
        const char* first;
        const char* second;
        uint32_t colour;
        uint16_t stride;
        uint32_t format;
    };
    // With only the second texture named, the colour decides the layout: a nonzero one gives 36
    // bytes, while 0 gives the same stride and format as no texture at all. Both textures give 40,
    // which is 8 more than the first alone.
    const SCase cases[] = {
        {"second and colour", "", "b.tga", 0xFF00FF00, 36, 0x152},
        {"first only", "a.tga", "", 0, 32, 0x112},
        {"both", "a.tga", "b.tga", 0, 40, 0x112},
        {"none", "", "", 0xFF00FF00, 28, 0x52},
        {"second without colour", "", "b.tga", 0, 28, 0x52},
    };
    for (const SCase& c : cases) {
        geometry.firstTexture = c.first;
        geometry.secondTexture = c.second;
        geometry.colour = c.colour;
        // Owned by this pass of the loop, so each strip is gone before the next is made and the
        // texture count after the loop can be zero.
        std::unique_ptr<CTexturedStrip> strip = graphics.CreateTexturedStrip(geometry);
        ASSERT_NE(strip, nullptr) << c.name;
        EXPECT_EQ(strip->stride, c.stride) << c.name;
        EXPECT_EQ(strip->vertexFormat, c.format) << c.name;
        // A texture that was named has an index of zero or more, one that wasn't has a negative
        // index. The right side tests the first character, which is zero for an empty name.
        EXPECT_EQ(strip->textures[0] >= 0, *c.first != 0) << c.name;
        EXPECT_EQ(strip->textures[1] >= 0, *c.second != 0) << c.name;
        EXPECT_EQ(graphics.Recorder().GetVertexBuffers().back()->GetData().size(), size_t(3 * c.stride)) << c.name;
    }
    // The strips gave their textures back.
    EXPECT_EQ(graphics.GetTextureHandler().GetTextureCount(), 0);
}

TEST_F(GraphicsTest, LostDeviceListenersAreKeptInOrder) {
    CLostDeviceInterface a, b;
    graphics.AddLostDeviceListener(&a);
    graphics.AddLostDeviceListener(&b);
    // Adding the same listener again makes a second entry. Removing it takes out the earliest one
    // only, so a, b, a becomes b, a.
    graphics.AddLostDeviceListener(&a);
    EXPECT_TRUE(graphics.RemoveLostDeviceListener(&a));
    EXPECT_EQ(graphics.GetLostDeviceListeners(), (std::vector<CLostDeviceInterface*>{&b, &a}));
    CLostDeviceInterface c;
    // A listener that was never added is reported with false.
    EXPECT_FALSE(graphics.RemoveLostDeviceListener(&c));
}
