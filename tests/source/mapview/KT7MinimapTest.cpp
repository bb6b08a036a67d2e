// The minimap: a 40 x 20 icon at (100, 50) over a 400 x 200 map (ten map
// pixels per icon pixel each way) on a 1024 x 768 screen; the camera is the
// test's own.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Line2d.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Gui.h"
#include "gui/GuiElementTypes.h"
#include "mapview/KT7Minimap.h"
#include "mapview/MapCamera.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "source/mapview/MapViewTestSupport.h"

namespace {

// A picture of no area.
class CEmptySpriteType : public CTestSpriteType {
public:
    void GetFrameSize(uint16_t& width, uint16_t& height) const override { width = height = 0; }
    void GetTextureSize(uint32_t& width, uint32_t& height) const override { width = height = 0; }
};

class MinimapTest : public ::testing::Test {
protected:
    MinimapTest() : graphics(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768), gui(&graphics, nullptr) {
        graphics.RegisterSpriteType("GFX_test", std::make_unique<CTestSpriteType>());
        graphics.RegisterSpriteType("GFX_empty", std::make_unique<CEmptySpriteType>());
        CInput reader = CInput::Text("guitypes = {\n"
                                     "  iconType = { name = \"minimap_pic\" spriteType = \"GFX_test\" "
                                     "position = { x = 100 y = 50 } }\n"
                                     "  iconType = { name = \"minimap_none\" spriteType = \"GFX_empty\" "
                                     "position = { x = 100 y = 50 } }\n"
                                     "}\n",
                                     "minimap.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
    }

    std::unique_ptr<CKT7Minimap> Make(const char* type = "minimap_pic") {
        auto minimap = std::make_unique<CKT7Minimap>(*dynamic_cast<const CIconType*>(gui.GetType(type)), &graphics,
                                                     &gui, nullptr, 400.0f, 200.0f, [this] { return &camera; });
        minimap->Show();
        return minimap;
    }
    // A mouse event at the screen point; whether the minimap took it.
    bool Press(CKT7Minimap& minimap, int32_t x, int32_t y, int32_t kind = CInputEvent::KIND_PRESS,
               int32_t button = CInputEvent::BUTTON_LEFT) {
        mouse.position = {x, y};
        CInputEvent event;
        event.InitMouse(&mouse, kind, button);
        minimap.HandleInput(event, mouse);
        return event.IsHandled();
    }
    std::array<float, 2> Camera() const {
        float x = 0.0f, y = 0.0f;
        camera.GetPosition(x, y);
        return {x, y};
    }
    static std::vector<std::array<float, 2>> Points(const C2dLine& line) {
        std::vector<std::array<float, 2>> points;
        for (int32_t i = 0; i < line.GetPointCount(); ++i) points.push_back(line.GetPoint(i));
        return points;
    }

    CGraphics graphics;
    CGui gui;
    CMapCamera camera{graphics, 400, 200};
    CPlacedMouse mouse;
};

}  // namespace

// Only a left press strictly inside the icon moves the camera: to
// ((dx - 1) x 10, (20 - (dy - 1)) x 10), the icon's top row the map's last.
TEST_F(MinimapTest, ClicksStrictlyInsideMoveTheCamera) {
    auto minimap = Make();
    const struct {
        int32_t x, y;
        bool taken;
        float cameraX, cameraY;
    } cases[] = {
        {101, 51, true, 0.0f, 200.0f},     {139, 69, true, 380.0f, 20.0f},  {120, 60, true, 190.0f, 110.0f},
        {100, 60, false, 0.0f, 0.0f},      {140, 60, false, 0.0f, 0.0f},    {120, 50, false, 0.0f, 0.0f},
        {120, 70, false, 0.0f, 0.0f},      {99, 60, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        camera.SetPosition(-1.0f, -1.0f);
        EXPECT_EQ(Press(*minimap, c.x, c.y), c.taken);
        const std::array<float, 2> expected = c.taken ? std::array<float, 2>{c.cameraX, c.cameraY}
                                                      : std::array<float, 2>{-1.0f, -1.0f};
        EXPECT_EQ(Camera(), expected);
    }
}

// A right press, a release, a handled event and a hidden minimap move
// nothing and leave the event to others; an icon without area too.
TEST_F(MinimapTest, OtherClicksAndAnEmptyIconMoveNothing) {
    auto minimap = Make();
    camera.SetPosition(-1.0f, -1.0f);
    EXPECT_FALSE(Press(*minimap, 120, 60, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_RIGHT));
    EXPECT_FALSE(Press(*minimap, 120, 60, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT));
    mouse.position = {120, 60};
    CInputEvent handled;
    handled.InitMouse(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    handled.SetHandled();
    minimap->HandleInput(handled, mouse);
    minimap->Hide();
    EXPECT_FALSE(Press(*minimap, 120, 60));
    EXPECT_FALSE(minimap->GetViewFrame()->IsVisible());
    auto empty = Make("minimap_none");
    EXPECT_FALSE(Press(*empty, 100, 50));
    EXPECT_FALSE(Press(*empty, 101, 51));
    EXPECT_EQ(Camera(), (std::array<float, 2>{-1.0f, -1.0f}));
}

// The frame is drawn anew only when the camera, the zoom or the icon moved:
// five points around the camera's place on the icon, half sides of the
// view's extent x 0.04; a zoom alone keeps the centre.
TEST_F(MinimapTest, TheViewFrameFollowsTheCameraOnly) {
    auto minimap = Make();
    camera.SetPosition(200.0f, 50.0f);
    minimap->Update(mouse);
    ASSERT_EQ(minimap->GetRedrawCount(), 1);
    // The camera's place: (100 + 20, 20 - 5 + 50).
    const float hx = static_cast<float>(camera.GetViewWidth()) * 0.04f;
    const float hy = static_cast<float>(camera.GetViewHeight()) * 0.04f;
    auto frame = [](float qx, float qy, float x, float y) {
        const auto point = [](float a, float b) {
            return std::array<float, 2>{static_cast<float>(static_cast<int32_t>(a)),
                                        static_cast<float>(static_cast<int32_t>(b))};
        };
        return std::vector<std::array<float, 2>>{point(qx - x, qy - y), point(qx - x, qy + y), point(qx + x, qy + y),
                                                 point(qx + x, qy - y), point(qx - x, qy - y)};
    };
    EXPECT_EQ(Points(*minimap->GetViewFrame()), frame(120.0f, 65.0f, hx, hy));
    minimap->Update(mouse);
    EXPECT_EQ(minimap->GetRedrawCount(), 1);

    camera.SetZoom(300.0f);
    minimap->Update(mouse);
    EXPECT_EQ(minimap->GetRedrawCount(), 2);
    const float zx = static_cast<float>(camera.GetViewWidth()) * 0.04f;
    const float zy = static_cast<float>(camera.GetViewHeight()) * 0.04f;
    ASSERT_NE(zx, hx);
    EXPECT_EQ(Points(*minimap->GetViewFrame()), frame(120.0f, 65.0f, zx, zy));

    camera.SetPosition(0.0f, 200.0f);
    minimap->Update(mouse);
    EXPECT_EQ(minimap->GetRedrawCount(), 3);
    EXPECT_EQ(Points(*minimap->GetViewFrame()), frame(100.0f, 50.0f, zx, zy));
    minimap->SetPosition(PackGuiPosition({110, 50}));
    minimap->Update(mouse);
    EXPECT_EQ(minimap->GetRedrawCount(), 4);
}
