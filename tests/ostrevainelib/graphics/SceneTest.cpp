// Scene objects and scenes: tree links, world matrices, 2D placement and hit
// tests, 3D transforms, colours, lights and the lists an object leaves when
// it goes away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/Light.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/Scene.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"

namespace {

// Compares element by element within 1e-5, since rotations built by different routes differ in the
// last digits. The name tells the cases apart in a failure.
void ExpectSceneMatrixNear(const SMatrix& actual, const SMatrix& expected, const std::string& name) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << name << " [" << r << "][" << c << "]";
}

}  // namespace

// Children form a chain: a first child's back link is its parent, a later child's back link is the
// sibling before it. GetParent therefore has to look past the siblings, as c's answer shows.
TEST(SceneObjectTest, AttachAndDetachKeepTheLinks) {
    C3dObject p, a, b, c;
    a.AttachTo(&p);
    b.AttachTo(&p);
    c.AttachTo(&p);
    EXPECT_EQ(p.GetFirstChild(), &a);
    EXPECT_EQ(a.GetNextSibling(), &b);
    EXPECT_EQ(b.GetNextSibling(), &c);
    EXPECT_EQ(b.GetBackLink(), &a);
    EXPECT_EQ(c.GetBackLink(), &b);
    EXPECT_EQ(a.GetBackLink(), &p);
    EXPECT_EQ(c.GetParent(), &p);

    // Taking out the middle child must join its neighbours in both directions, a forwards to c and
    // c backwards to a, and clear b's own links.
    EXPECT_TRUE(b.Detach());
    EXPECT_EQ(a.GetNextSibling(), &c);
    EXPECT_EQ(c.GetBackLink(), &a);
    EXPECT_EQ(b.GetBackLink(), nullptr);
    EXPECT_EQ(b.GetNextSibling(), nullptr);
    // When the first child goes, the parent's child pointer moves to the next one, whose back link
    // must change from a sibling to the parent.
    a.Detach();
    EXPECT_EQ(p.GetFirstChild(), &c);
    EXPECT_EQ(c.GetBackLink(), &p);
}

TEST(SceneObjectTest, WorldMatricesComeFromTheTrueParent) {
    C3dObject root, p, a, b, c, child;
    p.AttachTo(&root);
    // b and c hang behind a in the chain, so a walk that took the back link for the parent would
    // give them a sibling's matrix.
    for (C3dObject* o : {&a, &b, &c}) o->AttachTo(&p);
    child.AttachTo(&b);  // the middle sibling has a child
    p.SetPosition3d({10, 0, 0});
    b.SetPosition3d({0, 5, 0});
    c.SetPosition3d({0, 0, 2});
    child.SetPosition3d({1, 1, 1});
    root.UpdateWorldMatrix();  // a root changes nothing
    EXPECT_EQ(root.GetWorldMatrix(), SMatrix::Identity());
    // Updating p also updates everything below it. c gets 10 + 0 and 0 + 2 without b's 5, while
    // b's child adds up all three positions: (10 + 0 + 1, 0 + 5 + 1, 0 + 0 + 1).
    p.UpdateWorldMatrix();
    EXPECT_EQ(c.GetWorldMatrix().GetTranslation(), (SVector3{10, 0, 2}));
    EXPECT_EQ(child.GetWorldMatrix().GetTranslation(), (SVector3{11, 6, 1}));

    // The last sibling walks back past its elder siblings to the parent.
    p.SetPosition3d({20, 0, 0});
    // p is brought up to date first, because c's own update below multiplies by the world matrix
    // its parent holds.
    p.UpdateWorldMatrix();
    c.SetPosition3d({0, 0, 3});
    c.UpdateWorldMatrix();
    EXPECT_EQ(c.GetWorldMatrix().GetTranslation(), (SVector3{20, 0, 3}));
    // Row vectors: the child's own transform comes first.
    p.SetLocalMatrix(MatrixRotationZ(1.5707964f) * MatrixTranslation(20, 0, 0));
    p.UpdateWorldMatrix();
    ExpectSceneMatrixNear(c.GetWorldMatrix(), MatrixTranslation(0, 0, 3) * p.GetWorldMatrix(), "rotated parent");
    EXPECT_NEAR(b.GetWorldMatrix().m[3][0], 15.0f, 1e-5f);  // (0, 5) turned a quarter about z is (-5, 0)
}

TEST(SceneObjectTest, PlacesAndHitTests2dObjects) {
    // With a packed screen size of 0 the matrix origin is the top left corner, so x goes in
    // unchanged and y only changes sign.
    C2dObject object(0);
    object.SetPosition(100, 50);
    EXPECT_EQ(object.GetLocalMatrix().m[3][0], 100.0f);
    EXPECT_EQ(object.GetLocalMatrix().m[3][1], -50.0f);
    EXPECT_EQ(object.GetLocalMatrix().m[3][2], -1.0f);
    EXPECT_EQ(object.GetLocalMatrix().m[3][3], 1.0f);
    int32_t x = 0, y = 0;
    object.GetScreenPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // On an 800 x 600 screen the matrix origin is the screen's centre.
    C2dObject onScreen(800u | (600u << 16));
    onScreen.SetPosition(100, 50);
    // x is 100 - 800 / 2 = -300 and y is 600 / 2 - 50 = 250, as the matrix's y grows upwards.
    // GetScreenPosition undoes both steps.
    EXPECT_EQ(onScreen.GetLocalMatrix().GetTranslation(), (SVector3{-300, 250, -1}));
    onScreen.GetScreenPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    // Both amounts are added to the matrix as given: -300 + 5 and 250 + 5. A positive dy thus
    // moves the object up the screen, unlike a larger y in SetPosition.
    onScreen.Move(5, 5);  // dy is not negated
    EXPECT_EQ(onScreen.GetLocalMatrix().GetTranslation(), (SVector3{-295, 255, -1}));

    // The hit rectangle includes both edges; an extent of 0 x 0 hits its corner only.
    C2dObject hit(0);
    hit.SetScreenPosition(10, 20);
    const SMatrix none;
    struct SCase {
        int32_t x, y;
        int16_t width, height;
        float hit;
    };
    // An extent of 5 from (10, 20) hits x from 10 to 15 and y from 20 to 25, six pixels each way,
    // so 16 and 9 miss.
    const SCase cases[] = {{10, 20, 0, 0, 1.0f}, {11, 20, 0, 0, 0.0f}, {10, 21, 0, 0, 0.0f},
                           {15, 25, 5, 5, 1.0f}, {16, 25, 5, 5, 0.0f}, {9, 20, 5, 5, 0.0f}};
    for (const SCase& c : cases) {
        hit.SetHitExtent(c.width, c.height);
        EXPECT_EQ(hit.HitTest(c.x, c.y, none, {}, 0, false), c.hit) << c.x << "," << c.y << " extent " << c.width;
    }
    // Without a drawable size the hit extent's height stands for it.
    hit.SetHitExtent(4, 6);
    float cx = 0, cy = 0;
    // The height is taken off the screen y, 20 - 6 = 14, while x stays at the corner and the width
    // of 4 plays no part.
    hit.GetCentre(cx, cy);
    EXPECT_EQ(cx, 10.0f);
    EXPECT_EQ(cy, 14.0f);
    // Corners far off the 16-bit range wrap as the truncation says.
    hit.SetScreenPosition(65536 + 10, 20);
    hit.SetHitExtent(0, 0);
    EXPECT_EQ(hit.HitTest(10, 20, none, {}, 0, false), 1.0f);
}

TEST(SceneObjectTest, TransformsThreeDimensionalObjects) {
    C3dObject object;
    object.SetPosition3d({1, 2, 3});
    object.SetScale(2.0f);
    EXPECT_EQ(object.GetScale(), 2.0f);
    EXPECT_EQ(object.GetLocalMatrix().m[0][0], 2.0f);
    EXPECT_EQ(object.GetLocalMatrix().GetTranslation(), (SVector3{1, 2, 3}));  // scaling on the left
    // Setting one rotation replaces the 3 x 3 part and does not add to the last one. The position
    // row is kept.
    object.SetRotationX(0.5f);
    ExpectSceneMatrixNear(object.GetLocalMatrix(), MatrixRotationX(0.5f) * MatrixTranslation(1, 2, 3), "X drops the scale");
    // The scale of 2 returns although the X rotation has just dropped it from the matrix, so it is
    // kept apart from the matrix and only Y multiplies it in again.
    object.SetRotationY(0.5f);
    SMatrix scaledY = MatrixRotationY(0.5f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) scaledY.m[r][c] *= 2.0f;
    // The translation is set after the scaling loop, which leaves the position unscaled.
    scaledY.SetTranslation({1, 2, 3});
    ExpectSceneMatrixNear(object.GetLocalMatrix(), scaledY, "Y keeps the scale");
    object.SetRotationZ(0.5f);
    ExpectSceneMatrixNear(object.GetLocalMatrix(), MatrixRotationZ(0.5f) * MatrixTranslation(1, 2, 3), "Z drops the scale");

    // SetRotation turns rows 1 to 3 by X, then Y, then Z; the position row stays.
    C3dObject turned;
    turned.SetPosition3d({4, 5, 6});
    turned.SetRotation(0.1f, 0.2f, 0.3f);
    SMatrix expected = MatrixRotationX(0.1f) * MatrixRotationY(0.2f) * MatrixRotationZ(0.3f);
    // The position is put in rather than multiplied, because the turn must not swing the object
    // around the origin.
    expected.SetTranslation({4, 5, 6});
    ExpectSceneMatrixNear(turned.GetLocalMatrix(), expected, "SetRotation");
    // SetTransform replaces everything: neither the earlier angles nor the position (4, 5, 6)
    // remain.
    turned.SetTransform(0.0f, 0.0f, 1.5707964f, {1, 0, 0});
    ExpectSceneMatrixNear(turned.GetLocalMatrix(), MatrixRotationZ(1.5707964f) * MatrixTranslation(1, 0, 0), "SetTransform");
}

TEST(SceneObjectTest, ColourAlphaBelowOneMakesVisibleObjectsTransparent) {
    CBallType type;
    C3dVisibleObject visible(&type);
    C3dObject plain;
    // 0.999 is barely below 1, which shows there is no tolerance: any alpha under 1 counts for the
    // visible object. The plain object takes the same colour and stays opaque.
    visible.SetColor(CColor(1, 1, 1, 0.999f), true);
    plain.SetColor(CColor(1, 1, 1, 0.999f), false);
    EXPECT_TRUE(visible.IsTransparent());
    EXPECT_FALSE(plain.IsTransparent());
    // SetColor's second argument decides this: with false the colour does not count as set.
    EXPECT_FALSE(plain.IsColorSet());
    EXPECT_FALSE(visible.GetColor().IsWhite());
    // The transparency follows the alpha both ways, so an object faded back to 1 is opaque again.
    visible.SetColor(CColor(1, 1, 1, 1.0f), true);
    EXPECT_FALSE(visible.IsTransparent());
    EXPECT_TRUE(visible.GetColor().IsWhite());
}

TEST(SceneObjectTest, TheLiveCountReturnsAfterDestruction) {
    // The counter is shared by every graphical object in the process, so the test compares with
    // its value at the start and not with 0.
    const int64_t before = CGraphicalObject::GetLiveCount();
    {
        C2dObject a(0);
        C3dObject b;
        EXPECT_EQ(CGraphicalObject::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before);
}

// The parent dies first here. Its destructor must clear the first child's back link, or GetParent
// would walk into a destroyed object. The siblings stay linked to each other.
TEST(SceneObjectTest, DestroyingAParentLeavesItsChildrenWithoutOne) {
    C3dObject child, sibling;
    {
        C3dObject parent;
        child.AttachTo(&parent);
        sibling.AttachTo(&parent);
    }
    EXPECT_EQ(child.GetBackLink(), nullptr);
    EXPECT_EQ(child.GetNextSibling(), &sibling);
    EXPECT_EQ(child.GetParent(), nullptr);
}

TEST(SceneTest, KeepsMembersInTheOrderAddedAndOwnsThem) {
    // Taken before the scene exists, so that the last check also covers objects the scene makes
    // for itself.
    const int64_t before = CGraphicalObject::GetLiveCount();
    auto scene = std::make_unique<CScene>();
    std::vector<C3dObject*> added;
    for (int i = 0; i < 5; ++i) {
        // Made with new because the scene deletes the members it still holds when it goes.
        added.push_back(new C3dObject);
        scene->AddObject(added.back());
    }
    scene->AddObject(added[2]);  // again: one entry, no second link
    EXPECT_EQ(scene->GetObjects(), added);
    EXPECT_EQ(added[0]->GetOwner(), scene.get());
    EXPECT_EQ(added[4]->GetNextSibling(), nullptr);
    scene->QueueObject(added[1]);
    scene->QueueObject(added[3]);
    scene->QueueObject(added[1]);
    // Removal takes the object out of the list, the sibling chain and the queue, where it was put
    // twice; only added[3] remains queued. It also returns ownership, so the test deletes the
    // object itself.
    scene->RemoveObject(added[1]);
    EXPECT_EQ(scene->GetQueue().size(), 1u);
    EXPECT_EQ(added[0]->GetNextSibling(), added[2]);
    delete added[1];
    // A member deleted by other hands is forgotten by its scene.
    delete added[3];
    EXPECT_EQ(scene->GetObjects(), (std::vector<C3dObject*>{added[0], added[2], added[4]}));
    EXPECT_TRUE(scene->GetQueue().empty());
    // Three members are left, and the scene's destructor deletes them.
    scene.reset();
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before);
}

TEST(SceneTest, UpdateCarriesTheRootToEveryMember) {
    CScene scene;
    auto* a = new C3dObject;
    auto* b = new C3dObject;
    scene.AddObject(a);
    // b is never added to the scene and hangs below a member. The update has to reach it through
    // the tree.
    b->AttachTo(a);  // a member's own child
    a->SetPosition3d({1, 0, 0});
    b->SetPosition3d({0, 1, 0});
    scene.Update();
    EXPECT_FALSE(scene.IsDirty());
    EXPECT_EQ(b->GetWorldMatrix().GetTranslation(), (SVector3{1, 1, 0}));
    // Only the root moves, and the 5 arrives two levels down: root (0, 0, 5), a (1, 0, 0) and b
    // (0, 1, 0) add up to (1, 1, 5).
    scene.GetRoot().SetPosition3d({0, 0, 5});
    scene.Update();
    EXPECT_EQ(b->GetWorldMatrix().GetTranslation(), (SVector3{1, 1, 5}));
    scene.RemoveObject(b);
    // The test deletes b because it was not added as a member. a is left to the scene.
    delete b;
}

TEST(SceneTest, ProgramsEightVisibleLightsAtMost) {
    CScene scene;
    std::vector<std::unique_ptr<CLight>> lights;
    for (int i = 0; i < 10; ++i) {
        lights.push_back(std::make_unique<CLight>());
        // The range marks each light, so the device's slots show which light went where.
        lights.back()->SetRange(float(i));
        if (i != 1) lights.back()->Show();  // the second stays hidden
        // The scene only lists lights; the unique pointers go on owning them.
        scene.AddLight(lights.back().get());
    }
    CRecordingGraphicsDevice device;
    // Nine lights are visible, one more than the device takes. In the order added, the slots get
    // ranges 0, 2, 3 and so on to 8, and the light with range 9 is left out.
    EXPECT_EQ(scene.SetLights(device), 8);
    EXPECT_EQ(device.GetCalls("SetLight ").size(), 8u);
    EXPECT_EQ(device.GetState().lights[0].range, 0.0f);
    EXPECT_EQ(device.GetState().lights[1].range, 2.0f);  // the hidden light takes no index
    EXPECT_EQ(device.GetState().lights[7].range, 8.0f);
    for (int i = 0; i < kDeviceLights; ++i) EXPECT_TRUE(device.IsLightEnabled(i));

    scene.RemoveLights();
    scene.AddLight(lights[0].get());
    // With a shorter list the seven slots still on from the last call must be switched off, or old
    // lights would go on shining.
    EXPECT_EQ(scene.SetLights(device), 1);
    EXPECT_TRUE(device.IsLightEnabled(0));
    for (int i = 1; i < kDeviceLights; ++i) EXPECT_FALSE(device.IsLightEnabled(i));
}

TEST(LightTest, FitsTheShadowProjectionToTheZoom) {
    CLight light;
    EXPECT_EQ(light.GetLight().type, LIGHT_SPOT);
    ExpectSceneMatrixNear(light.GetShadowProjectionMatrix(), MatrixOrthoOffCenterLH(-10, 10, -10, 10, 1, 50), "initial");
    light.SetDirection({0, -1, 0});
    light.UpdateShadowProjection({0, 0, 30}, 0.0f);
    // Straight down: cos 0 = 1, so the box is 42 x 50, depth 10 to 80.
    const SMatrix& p = light.GetShadowProjectionMatrix();
    EXPECT_NEAR(p.m[0][0], 2.0f / 42.0f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 2.0f / 50.0f, 1e-6f);
    // The depth scale is 1 / (80 - 10), and the offset below it, -10 / 70, puts depth 10 at 0.
    EXPECT_NEAR(p.m[2][2], 1.0f / 70.0f, 1e-6f);
    EXPECT_NEAR(p.m[3][2], -10.0f / 70.0f, 1e-6f);
    // The eye stands 60 units above the centre, looking down.
    const SVector3 eye = TransformCoord({0, 0, 30}, light.GetShadowViewMatrix());
    // The point passed in is the centre the light looks at. In the light's view its z is its
    // distance in front of the eye, hence 60.
    EXPECT_NEAR(eye.z, 60.0f, 1e-4f);
    light.UpdateShadowProjection({0, 0, 30}, 1.0f);
    // Zoom 1 widens the box from 42 to 200 units.
    EXPECT_NEAR(light.GetShadowProjectionMatrix().m[0][0], 2.0f / 200.0f, 1e-6f);
}

TEST(SceneObjectTest, VisibleObjectsHandTheirTechniqueToTheirTypesParts) {
    // The least a mesh part needs, with a technique that starts at -1 so that a part passed over
    // would show.
    struct SPart : CMeshPart {
        int32_t GetTextureHandle() const override { return 1; }
        int32_t GetMeshId() const override { return 0; }
        void SetTechniqueIndex(int32_t index) override { technique = index; }
        int32_t technique = -1;
    };
    struct SPartsType : CBallType {
        // Returns the address of its own list, which lets the test check that the object passes on
        // the type's list and not a copy.
        const std::vector<CMeshPart*>* GetMeshParts() const override { return &parts; }
        std::vector<CMeshPart*> parts;
    };
    SPart first, second;
    SPartsType type;
    type.parts = {&first, &second};
    C3dVisibleObject object(&type);
    object.SetTechnique(3);
    EXPECT_EQ(object.GetTechnique(), 3);
    EXPECT_EQ(first.technique, 3);
    EXPECT_EQ(second.technique, 3);
    EXPECT_EQ(object.GetMeshParts(), &type.parts);
    // An object without a type must still answer: it misses every hit and has no parts.
    C3dVisibleObject untyped(nullptr);
    EXPECT_EQ(untyped.HitTest(0, 0, SMatrix(), {0, 0, 1}, 0, false), 0.0f);
    EXPECT_EQ(untyped.GetMeshParts(), nullptr);
}
