// What the scroll window and the scroll bar cut of their pictures, seen in
// the quads the 2D pass draws on the recording device: a child half outside
// the window draws its inside half (also after scrolling), its cut half
// takes no click; a track picture longer than its track is cut to it, also
// when the bar was resized while hidden.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/GuiButton.h"
#include "gui/ScrollWindow.h"
#include "gui/Scrollbar.h"
#include "gui/SpriteButton.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// A picture of 160 x 20 in four frames of 40 x 20 with a quad of its own on
// the device; like a loaded picture it knows its size only while one of its
// sprites shows.
class CCutSpriteType : public CSpriteType {
public:
    explicit CCutSpriteType(CGraphics& graphics) : CSpriteType(graphics) { m_frameCount = 4; }
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        return std::make_unique<CSprite>(packedScreenSize, this);
    }
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    void AddRef() override {
        if (++m_references == 1) {
            m_textureWidth = 160;
            m_textureHeight = 20;
            m_scale = -1.0f;
        }
    }
    void Release() override {
        if (m_references > 0 && --m_references == 0) m_textureWidth = m_textureHeight = 0;
    }
};


// The drawn quad: x from left to right, y from bottom to top (growing
// upwards, relative to the sprite's lower left corner), with u and v.
struct SDrawnBox {
    float left, right, bottom, top;
    float uLeft, uRight, vBottom, vTop;
};

void ExpectBox(const SDrawnBox& actual, const SDrawnBox& expected) {
    EXPECT_FLOAT_EQ(actual.left, expected.left);
    EXPECT_FLOAT_EQ(actual.right, expected.right);
    EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
    EXPECT_FLOAT_EQ(actual.top, expected.top);
    EXPECT_FLOAT_EQ(actual.uLeft, expected.uLeft);
    EXPECT_FLOAT_EQ(actual.uRight, expected.uRight);
    EXPECT_FLOAT_EQ(actual.vBottom, expected.vBottom);
    EXPECT_FLOAT_EQ(actual.vTop, expected.vTop);
}

// u of one frame: 40 of a padded 256; v: 20 of a padded 32.
constexpr float kFrameU = 40.0f / 256;
constexpr float kPictureV = 20.0f / 32;

class ScrollCropTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"GFX_area", "GFX_hstrip", "GFX_vstrip"})
            world.graphics.RegisterSpriteType(name, std::make_unique<CAreaSpriteType>());
        for (const char* name : {"GFX_right", "GFX_first", "GFX_track"}) {
            auto type = std::make_unique<CCutSpriteType>(world.graphics);
            types.push_back(type.get());
            world.graphics.RegisterSpriteType(name, std::move(type));
        }
        // The window: 150 x 150 at (20, 20). Its bars' parts are 40 x 20
        // without quads of their own; the lone bar's track is a cut picture.
        const std::string bars =
            "    scrollbarType = { name = \"Scroll\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
            "      rightButton = \"more\" size = { x = 100 y = 20 } horizontal = 1 maxValue = 10 stepSize = 1\n"
            "      guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
            "      guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
            "      guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
            "      guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" } }\n"
            "    scrollbarType = { name = \"Scroll2\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
            "      rightButton = \"more\" size = { x = 20 y = 100 } horizontal = 0 maxValue = 10 stepSize = 1\n"
            "      guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
            "      guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
            "      guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
            "      guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" } }\n";
        const std::string text =
            "guitypes = {\n"
            "  windowType = { name = \"scroller\" position = { x = 20 y = 20 } size = { x = 150 y = 150 }\n"
            "    background = \"area\" horizontalBorder = \"hstrip\" verticalBorder = \"vstrip\"\n"
            "    guiButtonType = { name = \"area\" quadTextureSprite = \"GFX_area\" }\n"
            "    guiButtonType = { name = \"hstrip\" quadTextureSprite = \"GFX_hstrip\" }\n"
            "    guiButtonType = { name = \"vstrip\" quadTextureSprite = \"GFX_vstrip\" }\n" +
            bars +
            "    guiButtonType = { name = \"first\" quadTextureSprite = \"GFX_first\" position = { x = 10 y = 20 } }\n"
            "    guiButtonType = { name = \"right\" quadTextureSprite = \"GFX_right\" position = { x = 130 y = 60 } }\n"
            "    guiButtonType = { name = \"low\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 200 } }\n"
            "  }\n"
            // Arrows of 40 at both ends of 100: a track of 20 for a picture of 40.
            "  scrollbarType = { name = \"across\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
            "    rightButton = \"more\" position = { x = 20 y = 200 } size = { x = 100 y = 20 } horizontal = 1\n"
            "    maxValue = 10 stepSize = 1\n"
            "    guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
            "    guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_track\" }\n"
            "    guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
            "    guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" } }\n"
            "}\n";
        CInput reader = CInput::Text(text, "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    // The quads a frame draws with the type's buffer.
    std::vector<SDrawnBox> DrawnWith(const CSpriteType* type) {
        const size_t first = Recorder().GetDraws().size();
        world.Frame();
        std::vector<SDrawnBox> boxes;
        const auto& draws = Recorder().GetDraws();
        for (size_t i = first; i < draws.size(); ++i) {
            if (draws[i].state.stream != type->GetQuad().GetBuffer()) continue;
            EXPECT_EQ(draws[i].streamVertices.size(), 4 * sizeof(SSpriteVertex));
            if (draws[i].streamVertices.size() != 4 * sizeof(SSpriteVertex)) continue;
            SSpriteVertex strip[4];
            std::memcpy(strip, draws[i].streamVertices.data(), sizeof strip);
            boxes.push_back({strip[0].x + 0.5f, strip[2].x + 0.5f, strip[0].y + 0.5f, strip[1].y + 0.5f, strip[0].u,
                             strip[2].u, strip[0].v, strip[1].v});
        }
        return boxes;
    }
    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(world.graphics.GetDevice()); }

    CGuiTestWorld world;
    std::vector<CCutSpriteType*> types;  // right, first, track
};

TEST_F(ScrollCropTest, AChildHalfOutsideTheWindowDrawsTheHalfInside) {
    CScrollWindow* window = world.gui.CreateScrollWindow("scroller");
    ASSERT_NE(window, nullptr);
    window->Show();
    world.Frame();
    // "right" spans 150 to 190 of a window reaching 170: its right half is cut.
    std::vector<SDrawnBox> right = DrawnWith(types[0]);
    ASSERT_EQ(right.size(), 1u);
    ExpectBox(right[0], {0, 20, 0, 20, 0, kFrameU / 2, kPictureV, 0});
    std::vector<SDrawnBox> first = DrawnWith(types[1]);
    ASSERT_EQ(first.size(), 1u);
    ExpectBox(first[0], {0, 40, 0, 20, 0, kFrameU, kPictureV, 0});

    // Scrolled 30 down: "first" (top at 40 - 30 = 10) loses its upper 10
    // rows to the top edge at 20.
    CScrollbar* down = window->GetVerticalScrollbar();
    ASSERT_NE(down, nullptr);
    down->SetValue(30000, true);
    first = DrawnWith(types[1]);
    ASSERT_EQ(first.size(), 1u);
    ExpectBox(first[0], {0, 40, 0, 10, 0, kFrameU, kPictureV, 10.0f / 32});
}

TEST_F(ScrollCropTest, TheCutHalfOfAChildTakesNoClick) {
    CScrollWindow* window = world.gui.CreateScrollWindow("scroller");
    ASSERT_NE(window, nullptr);
    window->Show();
    world.Frame();
    CGuiButton* right = window->GetButton("right");
    ASSERT_NE(right, nullptr);
    CButtonLog log;
    right->AddObserver(&log);
    // Beyond the right border strip (170 to 175), over the cut half.
    world.MoveTo(180, 90);
    world.mouse.left = true;
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.Frame();
    world.mouse.left = false;
    world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
    // The drawn half is still the button's, its cut edge included.
    C2dObject* sprite = right->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->HitTest(160, 90, SMatrix{}, {}, 0, false), 1.0f);
    EXPECT_EQ(sprite->HitTest(170, 90, SMatrix{}, {}, 0, false), 1.0f);
    EXPECT_EQ(sprite->HitTest(171, 90, SMatrix{}, {}, 0, false), 0.0f);
    right->RemoveObserver(&log);
}

TEST_F(ScrollCropTest, ATrackPictureLongerThanItsTrackIsCutToIt) {
    CScrollbar* bar = world.gui.CreateScrollbar("across");
    ASSERT_NE(bar, nullptr);
    bar->Show();
    std::vector<SDrawnBox> track = DrawnWith(types[2]);
    ASSERT_EQ(track.size(), 1u);
    ExpectBox(track[0], {0, 20, 0, 20, 0, 20.0f / 256, kPictureV, 0});

    // Wide enough for the whole picture: nothing cut.
    bar->SetSize(200, -1);
    track = DrawnWith(types[2]);
    ASSERT_EQ(track.size(), 1u);
    ExpectBox(track[0], {0, 40, 0, 20, 0, kFrameU, kPictureV, 0});

    // Narrowed while hidden (the picture then knows no size): cut to 10 when shown.
    bar->Hide();
    world.Frame();
    bar->SetSize(90, -1);
    bar->Show();
    track = DrawnWith(types[2]);
    ASSERT_EQ(track.size(), 1u);
    ExpectBox(track[0], {0, 10, 0, 20, 0, 10.0f / 256, kPictureV, 0});

    // No track left between the arrows: nothing of it is drawn.
    bar->SetSize(80, -1);
    EXPECT_TRUE(DrawnWith(types[2]).empty());
}

}  // namespace
