// Cameras, render views, their frustum and the pick through them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"

namespace {

void ExpectNear(const SVector3& actual, const SVector3& expected, const char* name) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << name;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << name;
}

uint32_t Pack(int32_t low, int32_t high) { return uint32_t(low) | (uint32_t(high) << 16); }

// A graphics with one view of 200 x 100 at (0, 0) looking along +z from the
// origin, and balls placed on the axis.
class PickTest : public ::testing::Test {
protected:
    CRenderView* MakeView(int32_t x, int32_t y, int32_t width, int32_t height) {
        return graphics.CreateView(Pack(x, y), Pack(width, height), {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, false,
                                   0.7853982f, float(width) / float(height), 0.1f, 1000.0f, true);
    }
    // A shown ball of the type at z on the axis (its world matrix updated),
    // registered as a 3D pick target of the observer.
    C3dObject* Ball(C3dObjectType& type, float z, CCountingObserver& observer) {
        auto* object = type.CreateObject().release();
        scene.AddObject(object);
        object->SetPosition3d({0, 0, z});
        object->Show();
        graphics.Add3dPickTarget(&observer, object);
        return object;
    }

    double now = 0.0;
    CTestGraphics graphics{&now};
    CScene scene;
};

}  // namespace

TEST(CameraTest, BuildsLeftHandedViewsAndZooms) {
    CCamera camera(false, 0.7853982f, 1.0f, 0.1f, 1000.0f);
    // At construction: eye (5, 0, 5) looking at the origin.
    ExpectNear(TransformCoord({5, 0, 5}, camera.GetViewMatrix()), {0, 0, 0}, "eye at the view origin");
    ExpectNear(TransformCoord({0, 0, 0}, camera.GetViewMatrix()), {0, 0, std::sqrt(50.0f)}, "look-at ahead on +z");
    const SMatrix& p = camera.GetProjectionMatrix();
    EXPECT_NEAR(p.m[1][1], 1.0f / std::tan(0.7853982f / 2), 1e-5f);
    EXPECT_NEAR(p.m[2][2], 1000.0f / (1000.0f - 0.1f), 1e-5f);
    EXPECT_EQ(p.m[2][3], 1.0f);

    camera.SetLookAt({0, 0, 0});
    camera.SetPosition({0, 10, -10});
    camera.Zoom(1.0f);
    ExpectNear(camera.GetEye(), {0, 10, -10}, "zoom 1 stands at the base eye");
    camera.Zoom(0.0f);
    ExpectNear(camera.GetEye(), {0, 0, 0}, "zoom 0 stands at the look-at point");
    camera.Zoom(0.5f);
    ExpectNear(camera.GetEye(), {0, 5, -5}, "half way");
    camera.Move({1, 0, 0});
    ExpectNear(camera.GetEye(), {1, 10, -10}, "moved eye");
    ExpectNear(camera.GetLookAt(), {1, 0, 0}, "moved look-at");

    // Orthographic: a right-handed box, depth 40 to -40 once set.
    camera.SetProjection(true, 200.0f, 100.0f);
    EXPECT_TRUE(camera.IsOrthographic());
    EXPECT_NEAR(camera.GetProjectionMatrix().m[0][0], 0.01f, 1e-7f);
    EXPECT_NEAR(camera.GetProjectionMatrix().m[2][2], 1.0f / 80.0f, 1e-7f);

    CCamera copy(false, 1.0f, 1.0f, 1.0f, 2.0f);
    copy = camera;
    EXPECT_EQ(copy.GetViewMatrix(), camera.GetViewMatrix());
    EXPECT_EQ(copy.GetProjectionMatrix(), camera.GetProjectionMatrix());
}

TEST(CameraTest, RotatesTheBaseDirectionFromTheEye) {
    CCamera camera(false, 0.7853982f, 1.0f, 0.1f, 1000.0f);
    camera.SetLookAt({0, 0, 1});
    camera.SetPosition({0, 0, 0});
    camera.Rotate(1.5707964f, 0.0f);  // a quarter turn of yaw: +z turns to +x
    ExpectNear(camera.GetLookAt(), {1, 0, 0}, "yaw");
}

TEST(RenderViewTest, TheDefaultFrustumIsAQuarterTurnOfAspectOne) {
    double now = 0;
    CTestGraphics graphics(&now);  // 800 x 600, yet aspect 1 until a screen makes its view
    CRenderView& view = graphics.GetDefaultView();
    EXPECT_EQ(view.GetViewport(), (SViewport{0, 0, 800, 600, 0.0f, 1.0f}));
    EXPECT_TRUE(view.PicksObjects());
    // Camera at (5, 0, 5) looking at the origin: d = distance along the view.
    const SVector3 eye{5, 0, 5};
    const SVector3 forward = Normalize(SVector3{-5, 0, -5});
    EXPECT_TRUE(view.IsSphereVisible({0, 0, 0}, 0.0f));
    // The far plane comes from clip depth 1, which single precision places
    // to within a unit at this near-to-far ratio.
    EXPECT_FALSE(view.IsSphereVisible(eye + forward * 1010.0f, 0.5f));  // beyond the far plane
    EXPECT_TRUE(view.IsSphereVisible(eye + forward * 1010.0f, 20.0f));  // reaching back into it
    EXPECT_FALSE(view.IsSphereVisible(eye - forward * 1.0f, 0.5f));      // behind the camera
    // 45 degrees wide in both directions (aspect 1): at distance 10 the edge is 10 x tan(22.5).
    const SVector3 side = Normalize(Cross(SVector3{0, 1, 0}, forward));
    const float edge = 10.0f * std::tan(0.7853982f / 2);
    EXPECT_TRUE(view.IsSphereVisible(eye + forward * 10.0f + side * (edge - 0.01f), 0.0f));
    EXPECT_FALSE(view.IsSphereVisible(eye + forward * 10.0f + side * (edge + 0.1f), 0.0f));
    EXPECT_FALSE(view.IsSphereVisible(eye + forward * 10.0f + SVector3{0, edge + 0.1f, 0}, 0.0f));
    // Every plane faces inwards, normalised.
    for (int i = 0; i < CRenderView::PLANE_COUNT; ++i) {
        const SPlane& plane = view.GetPlane(CRenderView::EPlane(i));
        EXPECT_NEAR(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c, 1.0f, 1e-5f) << i;
        EXPECT_GT(PlaneDotCoord(plane, eye + forward * 10.0f), 0.0f) << i;
    }
}

TEST_F(PickTest, WithoutAViewNothingIsPickedAndNobodyTold) {
    CBallType type;
    CCountingObserver observer, region;
    Ball(type, 10, observer);
    graphics.AddPickRegion(&region);
    EXPECT_TRUE(graphics.GetObjectsAt(100, 50).empty());
    EXPECT_EQ(observer.told, 0);
    EXPECT_EQ(region.told, 0);
}

TEST_F(PickTest, FindsTheNearestTargetAlongTheRay) {
    MakeView(0, 0, 200, 100);
    CBallType type;
    CCountingObserver far, nearer, first;
    C3dObject* farBall = Ball(type, 20, far);
    C3dObject* nearBall = Ball(type, 10, nearer);
    scene.Update();
    // The centre of the view: the ray (0, 0, 1) from the eye; d is its parameter.
    const std::vector<SPickTarget> picked = graphics.GetObjectsAt(100, 50);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].object, nearBall);
    EXPECT_EQ(nearer.told, 1);
    EXPECT_EQ(far.told, 0);
    EXPECT_NEAR(graphics.RayHitTest(*farBall, 100, 50, *graphics.GetViews()[0]), 20.0f, 1e-4f);
    // Off the balls: nothing.
    EXPECT_TRUE(graphics.GetObjectsAt(0, 0).empty());
    (void)first;
}

TEST_F(PickTest, TiesGoToTheFirstRegisteredAndOnlyDistancesAboveOneCount) {
    MakeView(0, 0, 200, 100);
    struct SCase {
        const char* name;
        float first, second;
        int winner;  // 0 none, 1 or 2
    };
    const SCase cases[] = {
        {"tie", 5.0f, 5.0f, 1},
        {"second nearer", 5.0f, 4.0f, 2},
        {"exactly 1", 1.0f, 1.0f, 0},
        {"1.5 counts", 1.0f, 1.5f, 2},
        {"beyond 100000", 100000.0f, 100001.0f, 0},
    };
    for (const SCase& c : cases) {
        CBallType firstType(1.0f, c.first), secondType(1.0f, c.second);
        CCountingObserver one, two;
        C3dObject* a = Ball(firstType, 10, one);
        C3dObject* b = Ball(secondType, 10, two);
        scene.Update();
        const std::vector<SPickTarget> picked = graphics.GetObjectsAt(100, 50);
        if (c.winner == 0) {
            EXPECT_TRUE(picked.empty()) << c.name;
        } else {
            ASSERT_EQ(picked.size(), 1u) << c.name;
            EXPECT_EQ(picked[0].object, c.winner == 1 ? a : b) << c.name;
        }
        graphics.Delete3dObject(a, &scene);
        graphics.Delete3dObject(b, &scene);
    }
}

TEST_F(PickTest, TheViewRectangleIncludesBothEdges) {
    MakeView(0, 0, 200, 100);
    CBallType type(1.0f, 5.0f);  // any ray through the view hits it at 5
    CCountingObserver observer;
    Ball(type, 0, observer);  // around the eye: every ray passes it
    scene.Update();
    EXPECT_EQ(graphics.GetObjectsAt(200, 100).size(), 1u);
    EXPECT_EQ(graphics.GetObjectsAt(0, 0).size(), 1u);
    EXPECT_TRUE(graphics.GetObjectsAt(201, 50).empty());
    EXPECT_TRUE(graphics.GetObjectsAt(100, 101).empty());
    graphics.GetViews()[0]->GetCamera().Hide();  // a view whose camera is hidden picks nothing
    EXPECT_TRUE(graphics.GetObjectsAt(100, 50).empty());
}

TEST_F(PickTest, TheBestTargetSurvivesFromOneViewToTheNext) {
    MakeView(0, 0, 200, 100);
    MakeView(0, 0, 200, 100);
    CBallType type;
    CCountingObserver observer;
    C3dObject* ball = Ball(type, 10, observer);
    scene.Update();
    // Found through the first view and appended again after the second.
    const std::vector<SPickTarget> picked = graphics.GetObjectsAt(100, 50);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].object, ball);
    EXPECT_EQ(picked[1].object, ball);
    EXPECT_EQ(observer.told, 2);
}

TEST_F(PickTest, HiddenOrCulledTargetsAreNeverPicked) {
    CRenderView* view = MakeView(0, 0, 200, 100);
    CBallType type;
    CCountingObserver observer;
    C3dObject* ball = Ball(type, 10, observer);
    scene.Update();
    ball->Hide();
    EXPECT_TRUE(graphics.GetObjectsAt(100, 50).empty());
    ball->Show();
    ball->SetPosition3d({0, 0, 2000});  // beyond the far plane, though the ray passes it
    scene.Update();
    view->ComputeFrustum();
    EXPECT_FALSE(ball->IsEnabled(view));
    EXPECT_TRUE(graphics.GetObjectsAt(100, 50).empty());
    ball->SetPosition3d({0, 0, 10});
    scene.Update();
    EXPECT_EQ(graphics.GetObjectsAt(100, 50).size(), 1u);
}

TEST_F(PickTest, RegionsAndTwoDimensionalTargetsFollowThe3dResult) {
    MakeView(0, 0, 200, 100);
    CBallType type;
    CCountingObserver ballObserver, region, hiddenRegion, button, hiddenButton;
    C3dObject* ball = Ball(type, 10, ballObserver);
    scene.Update();
    hiddenRegion.shown = false;
    graphics.AddPickRegion(&hiddenRegion);
    graphics.AddPickRegion(&region);
    C2dObject sprite(0), other(0);
    hiddenButton.shown = false;
    graphics.Add2dPickTarget(&hiddenButton, &sprite);
    graphics.Add2dPickTarget(&button, &sprite);
    graphics.Add2dPickTarget(&button, &other);
    graphics.GetHitList() = {&other, &sprite};  // as the last 2D pass drew them: sprite on top
    const std::vector<SPickTarget> picked = graphics.GetObjectsAt(5, 5);
    // The point (5, 5) lies off the ball: regions, then 2D targets front to back.
    EXPECT_EQ(picked, (std::vector<SPickTarget>{{&region, nullptr}, {&button, &sprite}, {&button, &other}}));
    EXPECT_EQ(button.told, 2);
    EXPECT_EQ(hiddenButton.told, 0);
    const std::vector<SPickTarget> centre = graphics.GetObjectsAt(100, 50);
    ASSERT_FALSE(centre.empty());
    EXPECT_EQ(centre[0].object, ball);
    graphics.RemovePickRegion(&region);
    graphics.Remove2dPickTarget(&button, &other);
    EXPECT_EQ(graphics.GetObjectsAt(5, 5), (std::vector<SPickTarget>{{&button, &sprite}}));
}

// An object deleted by its owner leaves the pick lists: the next pick does
// not read it.
TEST_F(PickTest, ADeletedTargetLeavesThePickLists) {
    MakeView(0, 0, 200, 100);
    CBallType type;
    CCountingObserver observer;
    C3dObject* ball = Ball(type, 10, observer);
    C3dObject* other = Ball(type, 20, observer);
    scene.Update();
    auto* sprite = new C2dObject(0);
    graphics.Add2dPickTarget(&observer, sprite);
    graphics.GetHitList() = {sprite};
    delete sprite;
    delete ball;  // by other hands than the scene's
    EXPECT_TRUE(graphics.GetHitList().empty());
    const std::vector<SPickTarget> picked = graphics.GetObjectsAt(100, 50);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].object, other);
    EXPECT_EQ(scene.GetObjectCount(), 1u);
}

TEST_F(PickTest, DeletedViewsAreForgotten) {
    CRenderView* first = MakeView(0, 0, 200, 100);
    CRenderView* second = MakeView(0, 0, 10, 10);
    graphics.SetCurrentView(first);
    graphics.DeleteView(first);
    EXPECT_EQ(graphics.GetCurrentView(), nullptr);
    EXPECT_EQ(graphics.GetViews(), (std::vector<CRenderView*>{second}));
    graphics.DeleteView(&graphics.GetDefaultView());  // not one of the made views: left alone
    EXPECT_EQ(graphics.GetViews().size(), 1u);
}

// Through an orthographic view looking down, the ray runs straight down from
// the point under the pointer: the ball 9 below the eye's plane is hit at 9.
TEST_F(PickTest, OrthographicViewsPickStraightDown) {
    CRenderView* view = graphics.CreateView(0, Pack(200, 100), {0, 10, 0}, {0, 0, 0}, {0, 0, 1}, true, 200.0f, 100.0f,
                                            1.0f, 100.0f, true);
    EXPECT_TRUE(view->IsOrthographic());
    CBallType type;
    CCountingObserver observer;
    C3dObject* ball = Ball(type, 0, observer);
    scene.Update();
    EXPECT_NEAR(graphics.RayHitTest(*ball, 100, 50, *view), 9.0f, 1e-4f);
    // Two units to the side of the ball's centre, the ray misses it.
    EXPECT_LT(graphics.RayHitTest(*ball, 102, 50, *view), 0.0f);
}
