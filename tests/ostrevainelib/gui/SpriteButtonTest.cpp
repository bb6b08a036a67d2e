// The sprite button through the manager's frame: its looks follow the
// state, and its tooltip waits, changes to the delayed text and starts
// again from zero after the pointer left.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestWorld.h"
#include "WidgetTestSupport.h"
#include "gui/SpriteButton.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Runs sprite buttons through the manager's frames on a clock the tests set by hand, so tooltip
// delays are checked without real waiting.
class SpriteButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  textBoxType = { name = \"tip\" maxWidth = 100 maxHeight = 20 }\n"
            "  guiButtonType = { name = \"sprite\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
            "    tooltip = \"tip\" tooltipText = \"Short\" delayedTooltipText = \"Long\" }\n"
            "  guiButtonType = { name = \"bare\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
            "    tooltip = \"NOTOOLTIP\" }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    // Returns null when the manager makes no button, so callers assert before use. The clock holds
    // a pointer to `now`, so a later assignment to `now` is the time the button reads.
    CSpriteButton* Make(const char* name) {
        CSpriteButton* button = world.gui.CreateSpriteButton(name);
        if (!button) return nullptr;
        button->SetTooltipClock(std::make_unique<CHandClock>(&now));
        button->Show();
        return button;
    }
    // The time is set before the frame, so that this frame already sees it.
    void At(double time) {
        now = time;
        world.Frame();
    }

    CGuiTestWorld world;
    double now = 0.0;
};

TEST_F(SpriteButtonTest, TheTooltipWaitsAndStartsAgainAfterLeaving) {
    CSpriteButton* button = Make("sprite");
    ASSERT_NE(button, nullptr);
    CTextLabel* label = button->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDepth(), 10.0f);
    world.MoveTo(120, 60);
    EXPECT_EQ(button->GetSprite()->GetValue(), 3);
    struct SCase {
        double time;
        bool shown;
        const char* text;
    };
    // The cases share one hover begun at 0.0 and must run in rising time. At 0.4 the short text is
    // set but hidden, at 1.0 it shows, and by 2.1 the delayed text has replaced it.
    for (const SCase& c : std::vector<SCase>{{0.4, false, "Short"}, {1.0, true, "Short"}, {2.1, true, "Long"}}) {
        At(c.time);
        SCOPED_TRACE(c.time);
        EXPECT_EQ(label->IsTextShown(), c.shown);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(label->GetPosition(), (SGuiPoint{130, 60}));
    }
    // Leaving at 10.0 hides the label and brings back look 1. The second hover also starts at
    // 10.0, so 10.4 is only 0.4 into the wait and 10.6 is past it; a wait carried over from the
    // first hover would show the label at 10.4.
    now = 10.0;
    world.MoveTo(300, 200);
    EXPECT_FALSE(label->IsTextShown());
    EXPECT_EQ(button->GetSprite()->GetValue(), 1);
    world.MoveTo(120, 60);
    At(10.4);
    EXPECT_FALSE(label->IsTextShown());
    At(10.6);
    EXPECT_TRUE(label->IsTextShown());
}

TEST_F(SpriteButtonTest, ADisabledButtonShowsLookFourAndNoTooltip) {
    CSpriteButton* button = Make("sprite");
    ASSERT_NE(button, nullptr);
    button->Disable();
    world.MoveTo(120, 60);
    // An enabled button shows its tooltip after this long, so a hidden label here comes from the
    // disabling and not from the delay.
    At(1.0);
    EXPECT_EQ(button->GetSprite()->GetValue(), 4);
    EXPECT_FALSE(button->GetTooltipLabel()->IsTextShown());
}

TEST_F(SpriteButtonTest, WithoutATooltipHoverOnlyChangesTheLook) {
    CSpriteButton* button = Make("bare");
    ASSERT_NE(button, nullptr);
    // The type's "NOTOOLTIP" leaves the button without a label, so the frame at 1.0 must cope with
    // a null one.
    EXPECT_EQ(button->GetTooltipLabel(), nullptr);
    world.MoveTo(120, 60);
    At(1.0);
    EXPECT_EQ(button->GetSprite()->GetValue(), 3);
    button->SetPosition(PackGuiPosition({5, 6}));
    EXPECT_EQ(button->GetPosition(), (SGuiPoint{5, 6}));
}

}  // namespace
