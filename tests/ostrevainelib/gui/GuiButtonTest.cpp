// The full button through the manager's real frame on the recording device:
// the tooltip's wait and texts, the sounds of its looks, the click sound,
// the value and the buttons without a sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "WidgetTestSupport.h"
#include "graphics/InstantText.h"
#include "gui/GuiButton.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Buttons made from four types written as text are driven by moving the pointer, pushing input and
// running frames, and then their tooltip, sounds, look and sprite are read back. A test starts
// with Make, which shows the button, records its events and replaces its tooltip clock. That clock
// reads the fixture's own time through a pointer, so time stands still until a test sets it. The
// time has to be set before the frame that should see it.
class GuiButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sound checks expect the numbers 1 to 4 for over, up, down and click, the order in
        // which "full" names them. A sound line added ahead of these could shift the numbers.
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  textBoxType = { name = \"tip\" maxWidth = 100 maxHeight = 20 }\n"
            "  guiButtonType = { name = \"full\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
            "    tooltip = \"tip\" tooltipText = \"Short\" delayedTooltipText = \"Long\"\n"
            "    oversound = \"snd_over\" upsound = \"snd_up\" downsound = \"snd_down\" clicksound = \"snd_click\" }\n"
            "  guiButtonType = { name = \"plain\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 10 }\n"
            "    tooltip = \"NOTOOLTIP\" }\n"
            "  guiButtonType = { name = \"nothing\" position = { x = 10 y = 10 } tooltip = \"NOTOOLTIP\" }\n"
            "  guiButtonType = { name = \"caption\" position = { x = 10 y = 10 } size = { x = 120 y = 20 }\n"
            "    buttonFont = \"nowhere_font\" buttonText = \"Go\" tooltip = \"NOTOOLTIP\" }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    CGuiButton* Make(const char* name) {
        CGuiButton* button = world.gui.CreateGuiButton(name);
        if (!button) return nullptr;
        // The clock is replaced before the pointer first moves, so a wait is measured from start
        // to end in hand-set time.
        button->SetTooltipClock(std::make_unique<CHandClock>(&now));
        button->AddObserver(&log);
        button->Show();
        return button;
    }
    // A frame at the time.
    void At(double time) {
        now = time;
        world.Frame();
    }

    // Declared ahead of the world, so it is constructed first and destroyed last, after the world
    // with its buttons.
    CSoundLogScope sounds;
    CGuiTestWorld world;
    CButtonLog log;
    double now = 0.0;
};

TEST_F(GuiButtonTest, TheTooltipWaitsHalfASecondThenTheDelayedTextAfterTwo) {
    CGuiButton* button = Make("full");
    ASSERT_NE(button, nullptr);
    CTextLabel* label = button->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    world.MoveTo(120, 60);  // the over look starts the clock at 0
    ASSERT_EQ(button->GetLookState(), 3);
    struct SCase {
        double time;
        bool shown;
        const char* text;
    };
    // The times only rise, because the steps continue one hover: 0.4 is still inside the half
    // second, 0.6 is past it, and 2.1 is past the two seconds.
    const std::vector<SCase> cases = {
        {0.4, false, "Short"}, {0.6, true, "Short"}, {1.0, true, "Short"},
        {2.0, true, "Short"},  // exactly 2 s changes nothing
        {2.1, true, "Long"},
    };
    for (const SCase& c : cases) {
        At(c.time);
        SCOPED_TRACE(c.time);
        EXPECT_EQ(label->IsTextShown(), c.shown);
        EXPECT_EQ(label->GetText(), c.text);
        // The place is the same in each step, hidden or shown: ten to the right of the pointer at
        // (120, 60).
        EXPECT_EQ(label->GetPosition(), (SGuiPoint{130, 60}));
    }
}

// The looks used to stop the clock, which keeps the whole seconds waited:
// after a hover of 1.5 s the next hover found the wait already over.
TEST_F(GuiButtonTest, LeavingSetsTheWaitBackToTheStart) {
    CGuiButton* button = Make("full");
    ASSERT_NE(button, nullptr);
    CTextLabel* label = button->GetTooltipLabel();
    world.MoveTo(120, 60);
    At(1.5);
    EXPECT_TRUE(label->IsTextShown());
    // Time jumps without a frame of its own, so the frame run by the move is the first to see
    // 10.0. The second hover starts there too: 10.4 is 0.4 s waited, 10.6 is 0.6 s.
    now = 10.0;
    world.MoveTo(300, 200);
    EXPECT_FALSE(label->IsTextShown());
    world.MoveTo(120, 60);
    At(10.4);
    EXPECT_FALSE(label->IsTextShown());
    At(10.6);
    EXPECT_TRUE(label->IsTextShown());
}

TEST_F(GuiButtonTest, WithoutATooltipHoverSendsOnMouseOverOncePerEntry) {
    CGuiButton* button = Make("plain");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetTooltipLabel(), nullptr);
    world.MoveTo(20, 20);
    At(3.0);
    At(4.0);
    world.MoveTo(300, 200);
    world.MoveTo(20, 20);
    // Two entries give two events; the frames at 3.0 and 4.0, with the pointer resting, add none.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnMouseOver", "OnMouseOver"}));
}

// The up and down sounds used to play in every frame their look showed.
TEST_F(GuiButtonTest, SoundsPlayAsTheirLookIsEntered) {
    CGuiButton* button = Make("full");
    ASSERT_NE(button, nullptr);
    world.Frame();
    world.Frame();
    // Two idle frames let the first look settle, and what it may have played is thrown away.
    sounds.log->Take();
    world.MoveTo(120, 60);
    world.Frame();
    EXPECT_EQ(sounds.log->Take(), (std::vector<int32_t>{1}));  // over, once
    // The held state and the press event are separate inputs: the event reports the press, the
    // state keeps the button down through the three frames.
    world.mouse.left = true;
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.Frame();
    world.Frame();
    world.Frame();
    EXPECT_EQ(sounds.log->Take(), (std::vector<int32_t>{3}));  // down, once
    world.mouse.left = false;
    world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
    world.Frame();
    world.MoveTo(300, 200);
    world.Frame();
    const std::vector<int32_t> played = sounds.log->Take();
    // Counted rather than compared as a whole list, so the order of click and up, and an over
    // sound after the release, are left open.
    EXPECT_EQ(std::count(played.begin(), played.end(), 4), 1);  // the click
    EXPECT_EQ(std::count(played.begin(), played.end(), 2), 1);  // up, once on leaving
}

TEST_F(GuiButtonTest, ADoubleClickPlaysTheClickSoundOnceAndNotOverItself) {
    CGuiButton* button = Make("full");
    ASSERT_NE(button, nullptr);
    world.MoveTo(120, 60);
    sounds.log->Take();
    world.Push(CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_EQ(sounds.log->Take(), (std::vector<int32_t>{4}));
    sounds.log->playing = true;
    // The log claims sound 4 is already playing and holds one entry for it. A second click sound
    // would make the list {4, 4}.
    sounds.log->played = {4};
    button->OnClicked();
    EXPECT_EQ(sounds.log->Take(), (std::vector<int32_t>{4}));
}

TEST_F(GuiButtonTest, TheValueFallsBackToTheStoredOneForAPlainSprite) {
    CGuiButton* button = Make("plain");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetValue(), -1);
    button->SetValue(7);
    EXPECT_EQ(button->GetValue(), 7);
    // The look is the sprite's button state, which the value leaves alone.
    world.Frame();
    EXPECT_EQ(button->GetSprite()->GetValue(), 1);
}

TEST_F(GuiButtonTest, AButtonWithNeitherSpriteNorCaptionChangesOnlyItsLook) {
    CGuiButton* button = Make("nothing");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSprite(), nullptr);
    // Disabling and enabling have no sprite to act on here; the look number still goes to 4 and
    // back to 1, each read after a frame.
    button->Disable();
    world.Frame();
    EXPECT_EQ(button->GetLookState(), 4);
    button->Enable();
    world.Frame();
    EXPECT_EQ(button->GetLookState(), 1);
}

TEST_F(GuiButtonTest, ACaptionWithoutSpriteTypeIsAnInstantTextOverTheCaptionArea) {
    CGuiButton* button = Make("caption");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetCaptionText(), nullptr);
    // Both getters give the same object: the text itself stands in the sprite's place.
    EXPECT_EQ(button->GetSprite(), button->GetCaptionText());
    EXPECT_EQ(button->GetCaptionText()->GetText(), "Go");
    EXPECT_EQ(button->GetCaptionText()->GetMaxWidth(), 120);
    EXPECT_EQ(button->GetCaptionText()->GetMaxHeight(), 20);
    EXPECT_EQ(button->GetCaption(), "Go");
}

TEST_F(GuiButtonTest, AnUnknownSpriteTypeKeepsTheOldSprite) {
    CGuiButton* button = Make("plain");
    ASSERT_NE(button, nullptr);
    // Kept only to compare with after the refused change. After the accepted one the sprite is
    // fetched anew, since the old object may be gone.
    C2dObject* sprite = button->GetSprite();
    EXPECT_FALSE(button->ChangeSpriteType("GFX_nowhere"));
    EXPECT_EQ(button->GetSprite(), sprite);
    EXPECT_TRUE(button->ChangeSpriteType("GFX_test"));
    EXPECT_NE(button->GetSprite(), nullptr);
    EXPECT_EQ(button->GetSprite()->GetValue(), 1);
}

}  // namespace
