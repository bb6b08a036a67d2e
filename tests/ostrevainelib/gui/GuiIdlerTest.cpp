// A screen's input frame: the events handed to it are listed, the mouse and
// the keyboard are updated before the manager sees the list, and what no
// widget took is passed on once, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/GuiIdler.h"

namespace {

// Two frames of a screen are run with a mouse, a keyboard, a widget and the screen itself writing
// to one shared log, so the order of its lines is the order of the steps. Events given to
// HandleInput only wait in the pending list; Update then works through the devices, the widgets,
// the leftovers and the screen's own step. The helpers keep references to the log, so it is
// declared before them.
class CCountingMouse : public CTestMouse {
public:
    explicit CCountingMouse(std::vector<std::string>& log) : m_log(log) {}
    bool Update() override {
        m_log.push_back("mouse");
        return false;
    }

private:
    std::vector<std::string>& m_log;
};

class CCountingKeyboard : public CNullKeyboard {
public:
    explicit CCountingKeyboard(std::vector<std::string>& log) : m_log(log) {}
    bool Update() override {
        m_log.push_back("keyboard");
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

// Takes the key 65; writes down what reaches it.
class CKeyTaker : public CGuiObject {
public:
    CKeyTaker(CGui& gui, std::vector<std::string>& log) : CGuiObject(nullptr, &gui), m_log(log) {}
    void HandleInput(CInputEvent& event, CMouse&) override {
        m_log.push_back("widget " + std::to_string(event.GetKeyEvent().GetKey()));
        if (event.GetKeyEvent().GetKey() == 65) event.SetHandled();
    }
    void Update(CMouse&) override {}
    void Show() override { SetVisibleFlag(true); }
    void Hide() override { SetVisibleFlag(false); }

private:
    std::vector<std::string>& m_log;
};

class CScreen : public CGuiIdler {
public:
    CScreen(CGui* gui, std::vector<std::string>& log) : CGuiIdler(gui), m_log(log) {}

protected:
    void PassOn(CInputEventList& leftovers) override {
        for (const CInputEvent& event : leftovers)
            m_log.push_back("left " + std::to_string(event.GetKeyEvent().GetKey()));
    }
    void UpdateScreen() override { m_log.push_back("screen"); }

private:
    std::vector<std::string>& m_log;
};

TEST(GuiIdlerTest, TheDevicesComeFirstThenTheWidgetsThenTheLeftoversOnce) {
    std::vector<std::string> log;
    CGui gui;
    // Handed over to the manager by AddObject, so the test does not delete it.
    auto* taker = new CKeyTaker(gui, log);
    gui.AddObject(taker);
    // Without this the widget would be offered no keys, and 65 would be left over as well.
    taker->Show();
    CCountingMouse mouse(log);
    CCountingKeyboard keyboard(log);
    CScreen screen(&gui, log);
    screen.Attach(&mouse, &keyboard);
    for (int32_t key : {65, 66}) {
        CInputEvent event = KeyEvent(key);
        screen.HandleInput(event);
    }
    EXPECT_EQ(screen.GetPendingEvents().GetCount(), 2);
    screen.Update();
    // The widget sees both keys but marks only 65 as handled, so 66 alone is passed on.
    EXPECT_EQ(log, (std::vector<std::string>{"mouse", "keyboard", "widget 65", "widget 66", "left 66", "screen"}));
    log.clear();
    screen.Update();
    // The first Update emptied the pending list, so neither a widget line nor a leftover line
    // comes again.
    EXPECT_EQ(log, (std::vector<std::string>{"mouse", "keyboard", "screen"}));
}

}  // namespace
