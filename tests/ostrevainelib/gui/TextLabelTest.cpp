// The text label: its text laid out once per change, its placement by
// orientation, showing and hiding its text, and the manager's fallback for a
// missing type.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestWorld.h"
#include "gui/GuiType.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Three of the four cases build a label straight from this set-up, each in its own CGuiTestWorld,
// and read back its layout count, sprite place or visibility; the last asks the manager for a
// label by type name instead. The sizes here feed the placement table further down, so changing
// 200, 800 or 600 shifts its expected numbers.
STextLabelSetUp CentredSetUp() {
    STextLabelSetUp setUp;
    setUp.maxWidth = 200;
    setUp.maxHeight = 20;
    setUp.name = "label";
    setUp.format = GUI_FORMAT_CENTRE;
    setUp.orientation = GUI_CENTER;
    setUp.parentWidth = 800;
    setUp.parentHeight = 600;
    setUp.text = "first";
    return setUp;
}

TEST(TextLabelTest, SettingTheSameTextLaysNothingOut) {
    CGuiTestWorld world;
    CTextLabel label(nullptr, &world.graphics, &world.gui, CentredSetUp());
    label.SetText("first");
    // The set-up already holds "first", so setting it again is no change, and whatever the
    // constructor laid out is not counted either.
    EXPECT_EQ(label.GetLayoutCount(), 0);
    label.SetText("second");
    label.SetText("second");
    EXPECT_EQ(label.GetLayoutCount(), 1);
    EXPECT_EQ(label.GetText(), "second");
}

TEST(TextLabelTest, TheOrientationPlacesTheSprite) {
    CGuiTestWorld world;
    // Expected places are the position plus an offset by orientation: right adds 800, lower adds
    // 600, GUI_CENTER adds 400 and 300. GUI_CENTER with the centre format also takes off half of
    // maxWidth, 10 + 400 - 100 = 310, while GUI_CENTER_UP with that format stays at 410.
    struct SCase {
        int32_t orientation;
        int32_t format;
        int32_t x, y;
    };
    // Position (10, 20) in an 800 x 600 parent, maxWidth 200.
    const SCase cases[] = {
        {GUI_UPPER_LEFT, GUI_FORMAT_LEFT, 10, 20},     {GUI_UPPER_RIGHT, GUI_FORMAT_LEFT, 810, 20},
        {GUI_LOWER_LEFT, GUI_FORMAT_LEFT, 10, 620},    {GUI_LOWER_RIGHT, GUI_FORMAT_LEFT, 810, 620},
        {GUI_CENTER, GUI_FORMAT_CENTRE, 310, 320},     {GUI_CENTER, GUI_FORMAT_LEFT, 410, 320},
        {GUI_CENTER_UP, GUI_FORMAT_CENTRE, 410, 20},   {GUI_CENTER_DOWN, GUI_FORMAT_LEFT, 410, 620},
    };
    for (const SCase& c : cases) {
        STextLabelSetUp setUp = CentredSetUp();
        setUp.orientation = c.orientation;
        setUp.format = c.format;
        setUp.position = {10, 20};
        CTextLabel label(nullptr, &world.graphics, &world.gui, setUp);
        ASSERT_NE(label.GetTextSprite(), nullptr);
        const float x = label.GetTextSprite()->GetPositionX(), y = label.GetTextSprite()->GetPositionY();
        SCOPED_TRACE(c.orientation);
        EXPECT_EQ(static_cast<int32_t>(x), c.x);
        EXPECT_EQ(static_cast<int32_t>(y), c.y);
        // The offset goes into the sprite alone; the label still reports the position it was
        // given.
        EXPECT_EQ(label.GetPosition(), (SGuiPoint{10, 20}));
    }
}

TEST(TextLabelTest, ShowTextShowsTheSpriteOfAnInvisibleLabel) {
    CGuiTestWorld world;
    CTextLabel label(nullptr, &world.graphics, &world.gui, CentredSetUp());
    label.Hide();
    label.ShowText();
    EXPECT_TRUE(label.IsTextShown());
    EXPECT_TRUE(label.GetTextSprite()->IsVisible());
    EXPECT_FALSE(label.IsVisible());
    label.HideText();
    // Hiding twice must leave the same state as hiding once.
    label.HideText();
    EXPECT_FALSE(label.IsTextShown());
    EXPECT_FALSE(label.GetTextSprite()->IsVisible());
}

TEST(TextLabelTest, AMissingTypeFallsBackToTheDefaultTextBox) {
    CGuiTestWorld world;
    {
        CLogCapture log;
        // No type has been read yet, so there is no default to fall back on: the result is null,
        // with one log line.
        EXPECT_EQ(world.gui.CreateTextLabel("missing"), nullptr);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    CInput reader = CInput::Text(
        "guitypes = { textBoxType = { name = \"defaultTextBox\" maxWidth = 100 maxHeight = 20 } }\n", "test.gui");
    world.gui.Read(*reader);
    world.gui.ResolveTypes();
    CTextLabel* label = world.gui.CreateTextLabel("missing");
    ASSERT_NE(label, nullptr);
    // The requested name is joined to the message without a space.
    EXPECT_EQ(label->GetText(), "ERROR: The textbox didn't existmissing");
    EXPECT_TRUE(world.gui.Contains(label));
}

}  // namespace
