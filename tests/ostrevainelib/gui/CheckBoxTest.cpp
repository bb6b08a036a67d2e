// The check box through the manager's real frame: toggling on the press,
// locks, quiet changes and the reported state, looks, and the tooltip that
// only an unchecked, hovered box shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "WidgetTestSupport.h"
#include "gui/CheckBox.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Writes down each callback by name, so a test can compare both which ones came and their order.
class CCheckLog : public CCheckBoxObserver {
public:
    void OnCheckChanged() override { events.push_back("OnCheckChanged"); }
    void OnChecked() override { events.push_back("OnChecked"); }
    void OnUnchecked() override { events.push_back("OnUnchecked"); }
    void OnToggled(CCheckBoxObservable&) override { events.push_back("OnToggled"); }
    // Hands over the events and leaves the log empty, so each check sees only what came since the
    // one before.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

class CheckBoxTest : public ::testing::Test {
protected:
    // The types must be read and resolved before the box can be made from them. The tests start
    // with an empty log, as neither Show nor the first frame sends anything.
    void SetUp() override {
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  textBoxType = { name = \"tip\" maxWidth = 100 maxHeight = 20 }\n"
            "  guiButtonType = { name = \"box\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
            "    tooltip = \"tip\" tooltipText = \"Short\" delayedTooltipText = \"Long\" }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
        box = world.gui.CreateCheckBox("box");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // box without checking it.
        ASSERT_NE(box, nullptr);
        // The clock reads now through the pointer, so a test moves time by assigning to now and
        // running a frame.
        box->SetTooltipClock(std::make_unique<CHandClock>(&now));
        box->AddObserver(&log);
        box->Show();
        world.Frame();
    }
    // Queues the event and runs the frame that delivers it. The pointer must already be over the
    // box, and the mouse's held state is left alone because the press event itself toggles.
    void Press(int32_t kind, int32_t button) {
        world.Push(kind, button);
        world.Frame();
    }

    CGuiTestWorld world;
    CCheckBox* box = nullptr;
    CCheckLog log;
    double now = 0.0;
};

TEST_F(CheckBoxTest, TogglesOnTheLeftPressOnly) {
    world.MoveTo(120, 60);
    EXPECT_EQ(box->GetState(), CCheckBox::STATE_HOVERED);
    // None of these three may toggle, not even the release or the double click of the left button.
    for (auto [kind, button] : {std::pair{CInputEvent::KIND_PRESS, CInputEvent::BUTTON_RIGHT},
                                std::pair{CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT},
                                std::pair{CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT}})
        Press(kind, button);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(log.Take().empty());
    Press(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    EXPECT_TRUE(box->IsChecked());
    // Checking tells two things, while unchecking below tells only OnUnchecked.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnChecked", "OnToggled"}));
    EXPECT_EQ(box->GetReportedState(), 0);  // clicks leave the reported state alone
    EXPECT_EQ(box->GetSprite()->GetValue(), 2);
    Press(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnUnchecked"}));
}

TEST_F(CheckBoxTest, ALockedCheckedBoxStaysCheckedSilently) {
    box->SetLocked(true);
    // Check works on a locked box, but sends no OnToggled as a click would.
    EXPECT_EQ(box->Check(), 1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnChecked"}));
    // Reading the flag clears it, so the second call gives false.
    EXPECT_TRUE(box->TakeCheckedWhileLocked());
    EXPECT_FALSE(box->TakeCheckedWhileLocked());
    world.MoveTo(120, 60);
    Press(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    EXPECT_TRUE(box->IsChecked());
    // The lock stops the click whole: no change of state and no event.
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(CheckBoxTest, QuietChangesAndTheDisabledBox) {
    struct SCase {
        const char* name;
        bool locked;
        bool disable;
        int32_t state;
    };
    // ClearQuiet is held off only by lock and disabling together; either one alone still ends
    // unchecked. Unlike a click, a quiet change also moves the reported state.
    const std::vector<SCase> cases = {
        {"locked and disabled keeps its state", true, true, CCheckBox::STATE_DISABLED},
        {"disabled and unlocked becomes unchecked", false, true, CCheckBox::STATE_UNCHECKED},
        {"locked and enabled is cleared", true, false, CCheckBox::STATE_UNCHECKED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetLocked(c.locked);
        box->SetCheckedQuiet();
        if (c.disable) box->Disable();
        box->ClearQuiet();
        EXPECT_EQ(box->GetState(), c.state);
        EXPECT_EQ(box->GetReportedState(), c.state);
        // The rows share one box, so the lock and the disabling are undone before the next.
        box->SetLocked(false);
        box->Enable();
    }
    // Covers all three rounds, the calls to Disable and Enable included.
    EXPECT_TRUE(log.Take().empty());
    box->Disable();
    EXPECT_EQ(box->GetSprite()->GetValue(), 4);
    world.MoveTo(120, 60);
    Press(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(box->GetState(), CCheckBox::STATE_DISABLED);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(CheckBoxTest, OnlyAnUncheckedHoveredBoxShowsItsTooltip) {
    CTextLabel* label = box->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDepth(), 10.0f);
    world.MoveTo(120, 60);
    // One time on each side of both limits, counted from the hover at 0: hidden at 0.4, the short
    // text at 0.6, the long one at 2.1. The text is already set while the label is still hidden.
    for (double t : {0.4, 0.6, 2.1}) {
        now = t;
        world.Frame();
        SCOPED_TRACE(t);
        EXPECT_EQ(label->IsTextShown(), t > 0.5);
        EXPECT_EQ(label->GetText(), t > 2.0 ? "Long" : "Short");
        // Ten pixels to the right of the pointer at (120, 60).
        EXPECT_EQ(label->GetPosition(), (SGuiPoint{130, 60}));
        EXPECT_NE(box->GetSprite()->GetValue(), 3);  // never the over look
    }
    // This press checks the box, which takes the tooltip away in the same frame.
    Press(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    EXPECT_FALSE(label->IsTextShown());
    // Well past both limits, so only the checked state can be what keeps the tooltip hidden.
    now = 5.0;
    world.Frame();
    EXPECT_FALSE(label->IsTextShown());
}

}  // namespace
