// The picture button and the icon through the manager's real frame on the
// recording device: the pick finds their sprites a frame after the pointer
// moved, presses and drags send what the table says, the looks follow the
// state, and the icon places, re-types, recolours and hides for good.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "WidgetTestSupport.h"
#include "graphics/Scene.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Works on one button whose 40 x 20 sprite has its corner at (100, 50), so the pointer place (120,
// 60) used below is its middle. The fixture never deletes the button: the gui manager does so
// after Destroy, and the pointer must not be used after that.
class PictureButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  guiButtonType = { name = \"pic\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 } }\n"
            "  guiButtonType = { name = \"nowhere\" quadTextureSprite = \"GFX_missing\" }\n"
            "  iconType = { name = \"strip\" spriteType = \"GFX_test\" position = { x = 10 y = 20 } frame = 3 }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        // Comes after the reading and before the first widget is created from the types.
        world.gui.ResolveTypes();
        button = world.gui.CreateSimpleButton("pic");
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the button again.
        ASSERT_NE(button, nullptr);
        button->AddObserver(&log);
        button->Show();
        // One frame with the button shown before any test moves the pointer.
        world.Frame();
    }
    // A frame with the left button as given and the events in the letters
    // (L / l left down / up, R / r right, D double click).
    void Frame(const char* events, bool leftHeld) {
        // The held state and the events are separate inputs: this is what the mouse reports for
        // the whole frame, while the letters queue up in their order. An empty string queues
        // nothing.
        world.mouse.left = leftHeld;
        for (const char* c = events; *c; ++c) {
            switch (*c) {
                case 'L': world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT); break;
                case 'l': world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT); break;
                case 'R': world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_RIGHT); break;
                case 'r': world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_RIGHT); break;
                // Takes D, and any letter not listed above, as a double click.
                default: world.Push(CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT); break;
            }
        }
        world.Frame();
    }
    void Step(int32_t dx, int32_t dy, bool leftHeld) {
        world.mouse.position = {world.mouse.position.x + dx, world.mouse.position.y + dy};
        Frame("", leftHeld);
    }

    CGuiTestWorld world;
    CPictureButton* button = nullptr;
    CButtonLog log;
};

TEST_F(PictureButtonTest, ThePickFindsTheSpriteAFrameAfterTheMove) {
    world.mouse.position = {120, 60};
    world.Frame();
    // The first frame after the move still works with the earlier pick; only the second one sees
    // the button under the pointer.
    EXPECT_FALSE(button->WasHovered());
    world.Frame();
    EXPECT_TRUE(button->WasHovered());
    EXPECT_EQ(button->GetName(), "pic");
    EXPECT_EQ(button->GetPosition(), (SGuiPoint{100, 50}));
    EXPECT_EQ(button->GetSpriteSize(), (SGuiPoint{40, 20}));
}

TEST_F(PictureButtonTest, PressesAndDragsSendWhatTheTableSays) {
    // Each step moves the pointer by dx and dy from where it was, then runs one frame with its
    // events. A held frame sends the click pair again only if 3 x + 5 y of the pointer has
    // changed. From (120, 60) that sum is 660; a move to (121, 60) makes it 663 and sends, while
    // (125, 57) gives 375 + 285 = 660 again and sends nothing.
    struct SStep {
        int32_t dx, dy;
        const char* events;
        bool held;
    };
    struct SCase {
        const char* name;
        std::vector<SStep> steps;
        std::vector<std::string> sent;
    };
    const std::vector<SCase> cases = {
        {"press and release in place", {{0, 0, "L", true}, {0, 0, "l", false}}, {"OnPress", "OnRelease"}},
        {"press, three moved frames, release",
         {{0, 0, "L", true}, {1, 0, "", true}, {0, 1, "", true}, {2, 2, "", true}, {0, 0, "l", false}},
         {"OnPress", "OnClick", "OnButtonClick pic", "OnClick", "OnButtonClick pic", "OnClick", "OnButtonClick pic",
          "OnRelease"}},
        {"+5 x and -3 y: 5 y + 3 x unchanged", {{0, 0, "L", true}, {5, -3, "", true}, {0, 0, "l", false}},
         {"OnPress", "OnRelease"}},
        {"held, left and released outside: one release",
         {{0, 0, "L", true}, {150, 100, "", true}, {0, 0, "", true}, {0, 0, "l", false}, {0, 0, "", false}},
         {"OnPress", "OnClick", "OnButtonClick pic", "OnRelease"}},
        {"double click", {{0, 0, "LlDl", false}},
         {"OnPress", "OnDoubleClick", "OnButtonDoubleClick pic", "OnRelease"}},
        {"right click", {{0, 0, "R", false}, {0, 0, "r", false}}, {"OnRightClick pic"}},
    };
    for (const SCase& c : cases) {
        // Back to the middle for each case, with two frames so that the pick has caught up before
        // the first step.
        world.mouse.position = {120, 60};
        Frame("", false);
        Frame("", false);
        // Throws away whatever the settling frames sent, so the comparison below covers this
        // case's steps alone.
        log.Take();
        for (const SStep& step : c.steps) {
            world.mouse.position = {world.mouse.position.x + step.dx, world.mouse.position.y + step.dy};
            Frame(step.events, step.held);
        }
        EXPECT_EQ(log.Take(), c.sent) << c.name;
        // Whatever the steps were, the button must end in its normal state, since the next case
        // starts from the same button.
        EXPECT_EQ(button->GetState(), CButton::STATE_NORMAL) << c.name;
    }
}

TEST_F(PictureButtonTest, AClickOnAClearCornerReachesNothingAndStaysWithTheCaller) {
    // One pixel in from the sprite's corner on both axes: inside its rectangle, but on a clear
    // part that the pick does not count as a hit.
    world.mouse.position = {101, 51};
    world.Frame();
    world.Frame();
    world.mouse.left = true;
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    // The manager is updated directly so that the queue can be looked at straight afterwards. The
    // count of 1 shows that the press was not taken out and is left for the caller.
    world.gui.Update(world.mouse, world.keyboard, world.events);
    EXPECT_EQ(world.events.GetCount(), 1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(button->WasHovered());
}

// The sprite's value is the frame it shows: 1 normal, 2 pressed, 3 hovered, 4 disabled.
TEST_F(PictureButtonTest, TheLooksFollowTheState) {
    C2dObject* sprite = button->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetValue(), 1);
    world.mouse.position = {120, 60};
    world.Frame();
    world.Frame();
    Frame("L", true);
    EXPECT_EQ(sprite->GetValue(), 2);
    Frame("l", false);
    EXPECT_EQ(sprite->GetValue(), 1);
    // After the release the pointer still rests on the button, yet the look is 1. The hover look
    // is therefore reached by setting the state by hand and refreshing the look without running a
    // frame.
    button->SetState(CButton::STATE_HOVER);
    button->UpdateLook(world.mouse);
    EXPECT_EQ(sprite->GetValue(), 3);
    button->Disable();
    Frame("L", true);
    EXPECT_EQ(sprite->GetValue(), 4);
    // The pair comes from the press and release before the button was disabled; the later press
    // must have added nothing.
    EXPECT_TRUE(log.Take() == std::vector<std::string>({"OnPress", "OnRelease"}));
    // Disabled: nothing is sent.
    EXPECT_EQ(button->GetState(), CButton::STATE_DISABLED);
}

TEST_F(PictureButtonTest, ADestroyedButtonLeavesThePickAtOnceAndIsDeletedNextUpdate) {
    const int64_t live = CGuiObject::GetLiveCount();
    button->Destroy();
    // Destroy hides the sprite at once but leaves the object alive, so the button may still be
    // asked for its sprite here. After the next frame it is gone.
    EXPECT_FALSE(button->GetSprite()->IsVisible());
    world.Frame();
    EXPECT_EQ(CGuiObject::GetLiveCount(), live - 1);
    // The button was the only object in the manager, so its deletion leaves the list empty.
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
}

TEST_F(PictureButtonTest, AnUnknownSpriteTypeLeavesAButtonWithoutSprite) {
    CLogCapture capture;
    CPictureButton* lost = world.gui.CreateSimpleButton("nowhere");
    ASSERT_NE(lost, nullptr);
    // GFX_missing was never registered. The button is created all the same, with a null sprite,
    // and showing it, running a frame and asking for its size must all cope with that.
    EXPECT_EQ(lost->GetSprite(), nullptr);
    lost->Show();
    world.Frame();
    EXPECT_EQ(lost->GetSpriteSize(), (SGuiPoint{0, 0}));
}

TEST_F(PictureButtonTest, TheIconShowsItsTypesFramePlacedByOrientation) {
    CIcon* icon = world.gui.CreateIcon("strip", nullptr);
    ASSERT_NE(icon, nullptr);
    // The 3 is the type's frame entry, handed back as the layer.
    EXPECT_EQ(icon->GetLayer(), 3);
    EXPECT_EQ(icon->GetPosition(), (SGuiPoint{10, 20}));

    struct SCase {
        int32_t orientation;
        SGuiPoint expected;
    };
    // The area is 200 x 100. Code 1 adds its width to x, 2 its height to y and 3 both; 4 adds half
    // of each, 5 half the width, and 6 half the width and the full height. The fractions are cut
    // off, not rounded: for code 4, 10.7 + 100 gives 110 and 20.2 + 50 gives 70.
    const std::vector<SCase> cases = {{0, {10, 20}},  {1, {210, 20}}, {2, {10, 120}}, {3, {210, 120}},
                                      {4, {110, 70}}, {5, {110, 20}}, {6, {110, 120}}};
    for (const SCase& c : cases) {
        CIcon placed(nullptr, &world.graphics, &world.gui, "GFX_test", nullptr, 10.7f, 20.2f, 0.0f, true, nullptr,
                     1.0f, c.orientation, 200, 100);
        EXPECT_EQ(placed.GetPosition(), c.expected) << c.orientation;
    }
}

TEST_F(PictureButtonTest, TheIconKeepsItsSpriteForAnUnknownTypeAndStaysHiddenForGood) {
    CIcon* icon = world.gui.CreateIcon("strip", nullptr);
    ASSERT_NE(icon, nullptr);
    C2dObject* first = icon->GetSprite();
    icon->SetState(1);
    // The state counts from 0 and the sprite's frame from 1, so state 1 shows frame 2.
    EXPECT_EQ(first->GetValue(), 2);
    icon->SetSpriteType("GFX_missing");
    // An unknown type must leave the very same sprite object in place, not an equal one.
    EXPECT_EQ(icon->GetSprite(), first);
    world.graphics.RegisterSpriteType("GFX_other", std::make_unique<CTestSpriteType>());
    icon->SetSpriteType("GFX_other");
    auto* sprite = dynamic_cast<CSprite*>(icon->GetSprite());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetType(), world.graphics.Find2dObjectType("GFX_other"));
    // The new sprite has to take over the frame and the place of the old one, since nothing sets
    // them again after the change of type.
    EXPECT_EQ(icon->GetSprite()->GetValue(), 2);
    EXPECT_EQ(icon->GetPosition(), (SGuiPoint{10, 20}));

    icon->Show();
    EXPECT_TRUE(icon->GetSprite()->IsVisible());
    // Outranks later calls: the Show that follows must change neither the icon's visibility nor
    // the sprite's.
    icon->HideAlways();
    icon->Show();
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_FALSE(icon->GetSprite()->IsVisible());
}

TEST_F(PictureButtonTest, TheIconIsPlainWhiteUnderThePointerAndItsColourElsewhere) {
    CIcon* icon = world.gui.CreateIcon("strip", nullptr);
    ASSERT_NE(icon, nullptr);
    icon->Show();
    const CColor red(1.0f, 0.0f, 0.0f, 1.0f);
    icon->SetColor(red);
    // Well away from the icon, with two frames so that the pick has settled before the colour is
    // read.
    world.mouse.position = {300, 200};
    world.Frame();
    world.Frame();
    EXPECT_EQ(icon->GetSprite()->GetColor().GetArgb(), red.GetArgb());
    // Inside the icon, which covers 40 x 20 from (10, 20). The red is still set but gives way to
    // opaque white while the pointer is here.
    world.mouse.position = {25, 25};
    world.Frame();
    world.Frame();
    EXPECT_EQ(icon->GetSprite()->GetColor().GetArgb(), 0xFFFFFFFFu);
}

// A 3D type whose objects are plain visible 3D objects.
class CTestObjectType : public C3dObjectType {
public:
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C3dObject> CreateObject() override { return std::make_unique<C3dVisibleObject>(this); }
};

TEST_F(PictureButtonTest, AThreeDimensionalIconLivesInItsSceneUntilItIsDeleted) {
    world.graphics.RegisterObjectType("OBJ_test", std::make_unique<CTestObjectType>());
    // Taken before the icon exists, so the checks do not depend on what the scene already holds.
    const size_t before = world.gui.GetScene().GetObjectCount();
    {
        // Without a scene of the caller's, the manager's own.
        CIcon icon(nullptr, &world.graphics, &world.gui, "OBJ_test", nullptr, 1.0f, 2.0f, 3.0f, false, nullptr, 2.0f,
                   0, 0, 0);
        // The type name decides the kind of icon: a 3D type gives it an object and no sprite.
        ASSERT_NE(icon.GetObject(), nullptr);
        EXPECT_EQ(icon.GetSprite(), nullptr);
        EXPECT_EQ(icon.GetObject()->GetScene(), &world.gui.GetScene());
        EXPECT_EQ(world.gui.GetScene().GetObjectCount(), before + 1);
        // Row 3 of the matrix holds the place, here 1, 2, 3 as passed in; the diagonal holds the
        // scale, 2.
        const SMatrix& local = icon.GetObject()->GetLocalMatrix();
        EXPECT_EQ(local.m[3][0], 1.0f);
        EXPECT_EQ(local.m[3][1], 2.0f);
        EXPECT_EQ(local.m[3][2], 3.0f);
        EXPECT_EQ(local.m[0][0], 2.0f);
        icon.SetPosition3d(4.0f, 5.0f, 6.0f);
        EXPECT_EQ(icon.GetObject()->GetLocalMatrix().m[3][2], 6.0f);
    }
    // The block above has ended and the icon with it, so its object must have left the scene as
    // well.
    EXPECT_EQ(world.gui.GetScene().GetObjectCount(), before);
}

// The tooltip rests on the pointer: the button falls back to its normal
// state at every update while its left button is up, so only the pointer over
// it runs the wait.
TEST(PictureButtonTooltipTest, TheTooltipShowsAfterHalfASecondOfRestAndWaitsAnewAfterLeaving) {
    CGuiTestWorld world;
    CInput reader = CInput::Text(
        "guitypes = {\n"
        "  textBoxType = { name = \"tip\" maxWidth = 100 maxHeight = 20 }\n"
        "  guiButtonType = { name = \"tipped\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
        "    tooltip = \"tip\" tooltipText = \"Short\" delayedTooltipText = \"Long\" }\n"
        "  guiButtonType = { name = \"plain\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 10 }\n"
        "    tooltip = \"NOTOOLTIP\" tooltipText = \"Short\" }\n"
        "}\n",
        "test.gui");
    world.gui.Read(*reader);
    world.gui.ResolveTypes();
    double now = 0.0;
    CPictureButton* button = world.gui.CreateSimpleButton("tipped");
    ASSERT_NE(button, nullptr);
    // Replaces the clock before the first frame. Time now stands still unless the test changes the
    // variable, so the waits are exact and take no real time.
    button->SetTooltipClock(std::make_unique<CHandClock>(&now));
    button->Show();
    CTextLabel* label = button->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    world.Frame();
    EXPECT_FALSE(label->IsTextShown());
    auto at = [&](double time) {
        now = time;
        world.Frame();
    };
    // The rest begins at time 0, so the times in the cases below are also the lengths of the wait.
    world.MoveTo(120, 60);
    struct SCase {
        double time;
        bool shown;
        const char* text;
    };
    // Nothing new at 2.0 itself.
    for (const SCase& c : {SCase{0.4, false, "Short"}, SCase{0.6, true, "Short"}, SCase{1.5, true, "Short"},
                           SCase{2.0, true, "Short"}, SCase{2.1, true, "Long"}}) {
        at(c.time);
        SCOPED_TRACE(c.time);
        EXPECT_EQ(label->IsTextShown(), c.shown);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(label->GetPosition(), (SGuiPoint{130, 60}));
    }
    // Left after a rest of more than a second, the wait starts from 0 on return.
    now = 10.0;
    world.MoveTo(300, 200);
    EXPECT_FALSE(label->IsTextShown());
    world.MoveTo(120, 60);
    // Only 0.4 seconds after the return. Had the earlier rest still counted, the label would be
    // showing already.
    at(10.4);
    EXPECT_FALSE(label->IsTextShown());
    at(10.6);
    EXPECT_TRUE(label->IsTextShown());
    // A press hides it; moved, the label goes along.
    world.mouse.left = true;
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_FALSE(label->IsTextShown());
    // Let go again before the button is moved, so that the move is not made during a press.
    world.mouse.left = false;
    world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
    world.Frame();
    button->PlaceAt({0, 0});
    // The label keeps its distance of (30, 10) from the button: (130, 60) while the button was at
    // (100, 50), and (30, 10) now that it is at (0, 0).
    EXPECT_EQ(label->GetPosition(), (SGuiPoint{30, 10}));
    // No tooltip type: no label.
    CPictureButton* plain = world.gui.CreateSimpleButton("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTooltipLabel(), nullptr);
}

}  // namespace
