// The render object a screen draws through: its rectangle from the world
// translation (cut to 16 bits) with both edges hit, the callback called once
// a frame in the 2D pass, and nothing drawn or called without a callback
// object.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GraphicsTestSupport.h"
#include "graphics/CallBackRenderObject.h"

namespace {

// Draws one triangle through the device each time it is called.
class CTriangleDrawer : public CCallBackRenderInterface {
public:
    explicit CTriangleDrawer(CGraphics& graphics) : m_graphics(graphics) {}
    void OnCallBackRender() override {
        ++calls;
        const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        m_graphics.GetDevice().SetVertexFormat(FVF_XYZ);
        m_graphics.GetDevice().DrawPrimitiveUP(PRIM_TRIANGLELIST, 1, vertices, 12);
    }
    void Other() { ++otherCalls; }
    int calls = 0;
    int otherCalls = 0;

private:
    CGraphics& m_graphics;
};

SMatrix Translated(float x, float y) {
    SMatrix matrix;
    matrix.m[3][0] = x;
    matrix.m[3][1] = y;
    return matrix;
}

class CallBackRenderObjectTest : public ::testing::Test {
protected:
    // The object hangs under the screen as a window's children do, with its
    // callback drawer, and is shown.
    CCallBackRenderObject& Make() {
        object = std::make_unique<CCallBackRenderObject>(graphics.GetPackedScreenSize());
        graphics.AttachToScreen(object.get());
        object->Show();
        return *object;
    }
    size_t DrawsOfOneFrame() {
        const size_t before = graphics.Recorder().GetDraws().size();
        graphics.RenderScreen(true);
        return graphics.Recorder().GetDraws().size() - before;
    }

    double now = 0.0;
    CTestGraphics graphics{&now};
    CTriangleDrawer drawer{graphics};
    std::unique_ptr<CCallBackRenderObject> object;
};

}  // namespace

// World translation (40.9, -30.9) is the corner (40, 30); a translation
// 65,536 further wraps to the same corner. Size 20 x 10.
TEST_F(CallBackRenderObjectTest, TheRectangleIncludesBothEdgesFromTheCutTranslation) {
    const struct {
        int32_t x, y;
        bool hit;
    } points[] = {
        {40, 30, true},  {60, 40, true},  {50, 35, true},  {39, 30, false}, {40, 29, false},
        {61, 40, false}, {60, 41, false}, {61, 41, false}, {0, 0, false},
    };
    for (float wrap : {0.0f, 65536.0f}) {
        CCallBackRenderObject& render = Make();
        render.SetRectangleSize(20, 10);
        render.SetWorldMatrix(Translated(40.9f + wrap, -30.9f));
        int32_t cornerX = 0, cornerY = 0;
        render.GetRectangleCorner(cornerX, cornerY);
        EXPECT_EQ(cornerX, 40);
        EXPECT_EQ(cornerY, 30);
        for (const auto& p : points)
            EXPECT_EQ(render.HitTest(p.x, p.y, SMatrix::Identity(), {}, 0, false), p.hit ? 1.0f : 0.0f)
                << p.x << "," << p.y << " wrap " << wrap;
    }
}

// A rectangle of no size is its corner alone.
TEST_F(CallBackRenderObjectTest, ARectangleOfNoSizeIsItsCorner) {
    CCallBackRenderObject& render = Make();
    render.SetWorldMatrix(Translated(5.0f, -7.0f));
    EXPECT_EQ(render.HitTest(5, 7, SMatrix::Identity(), {}, 0, false), 1.0f);
    EXPECT_EQ(render.HitTest(6, 7, SMatrix::Identity(), {}, 0, false), 0.0f);
    EXPECT_EQ(render.HitTest(5, 8, SMatrix::Identity(), {}, 0, false), 0.0f);
}

// The 2D pass calls the callback once a frame; without its object, or with
// the object but no function, nothing is drawn and nothing is called.
TEST_F(CallBackRenderObjectTest, TheCallbackDrawsOnlyWithItsObject) {
    const struct {
        const char* name;
        bool object;
        bool function;
        size_t draws;
        int calls;
    } cases[] = {
        {"none", false, false, 0, 0},
        {"function only", false, true, 0, 0},
        {"object only", true, false, 0, 0},
        {"both", true, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawer.calls = 0;
        CCallBackRenderObject& render = Make();
        render.SetRectangleSize(20, 10);
        if (c.object) render.SetCallBackObject(&drawer);
        if (c.function) render.SetCallBackFunction(&CCallBackRenderInterface::OnCallBackRender);
        EXPECT_EQ(DrawsOfOneFrame(), c.draws);
        EXPECT_EQ(drawer.calls, c.calls);
    }
    // Hidden, it is not drawn.
    object->SetCallBack(&drawer);
    object->Hide();
    drawer.calls = 0;
    EXPECT_EQ(DrawsOfOneFrame(), 0u);
    EXPECT_EQ(drawer.calls, 0);
}

// Another member function of the drawer may stand for the drawing one.
TEST_F(CallBackRenderObjectTest, AnyMemberFunctionOfTheObjectMayBeTheCallback) {
    CCallBackRenderObject& render = Make();
    render.SetCallBack(&drawer, static_cast<CCallBackRenderObject::FCallBack>(&CTriangleDrawer::Other));
    EXPECT_EQ(DrawsOfOneFrame(), 0u);
    EXPECT_EQ(drawer.otherCalls, 1);
    EXPECT_EQ(drawer.calls, 0);
}

// The 2D pass finds the object under the pick point by its rectangle.
TEST_F(CallBackRenderObjectTest, ThePassFindsItOverItsRectangle) {
    CCallBackRenderObject& render = Make();
    render.SetRectangleSize(20, 10);
    // Placed as a screen-sized object: half the screen further is its corner.
    render.SetPosition(400 + 100, 300 + 50);
    for (const auto& [x, y, hit] : {std::tuple{100, 50, true}, {120, 60, true}, {121, 60, false}, {99, 50, false}}) {
        graphics.GetObjectsAt(x, y);
        graphics.RenderScreen(true);
        const auto& hits = graphics.GetHitList();
        EXPECT_EQ(std::find(hits.begin(), hits.end(), &render) != hits.end(), hit) << x << "," << y;
    }
}
