/*
 * Opens event popups on a small widget set and checks when their buttons wake, which answer goes
 * out and what they leave behind. The fixture reads the widget types into the screen's gui, builds
 * an event from script text and opens a window on it in a scope with a known seed. Tests then move
 * two independent clocks, the screen's seconds in m_now and the game date, and call Update, which
 * returns false once the popup is finished. The answers are read back from the recording session,
 * so a test sees exactly which options were posted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/SelectEventOptionCommand.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/TextLabel.h"
#include "ingame/EventWindow.h"
#include "ingame/KT7Idler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Event.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "support/RecordingSession.h"
#include "system/Sound.h"

namespace {

class EventWindowWorld : public CCommandWorld {
protected:
    // The widget types have to be read and resolved before a window opens, since the window is
    // laid out from them. The date set here fixes the deadline the tests expect: opened on
    // 1450.3.1, a popup runs to 1450.7.1.
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        m_game.SetCurrentDate(CKT7Date("1450.3.1"));
        m_screen.SetSession(m_session.Get());
        CGui& gui = m_screen.GetGui();
        // The start and offset positions put option i at y = 200 + 30 * i, so the rows are 200,
        // 230, 260 and so on inside a window 300 high.
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  windowType = { name = \"EventWindow\" size = { x = 400 y = 300 }\n"
            "    textBoxType = { name = \"Title\" } textBoxType = { name = \"Description\" } }\n"
            "  guiButtonType = { name = \"EventOptionButton\" }\n"
            "  positionType = { name = \"event_option_start\" position = { x = 20 y = 200 } }\n"
            "  positionType = { name = \"event_option_offset\" position = { x = 0 y = 30 } }\n"
            "}\n",
            "event.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
    }
    // m_session belongs to this class and is destroyed before what the base class holds, so the
    // screen has to let go of it first.
    void TearDown() override {
        m_screen.SetSession(nullptr);
        CCommandWorld::TearDown();
    }

    // An event of that many options, fired in VEL's scope of seed 20451.
    std::unique_ptr<CEventWindow> Open(int32_t options, int32_t province = 0) {
        // Replaces the event of an earlier call, so a window from that call should be closed
        // before Open runs again.
        m_event = std::make_unique<CEvent>(4711);
        std::string text = "title = \"NO_TITLE\" desc = \"NO_DESC\"";
        // Each pass appends one option block; the index of a block is the option number that a
        // click posts.
        for (int32_t i = 0; i < options; ++i) text += " option = { name = \"NO_NAME\" }";
        EXPECT_TRUE(ReadFromText(*m_event, text).empty());
        CEventScope scope(20451);
        scope.SetCountry(Tag("VEL"));
        scope.SetProvince(province);
        return std::make_unique<CEventWindow>(*m_event, scope, m_screen);
    }
    // The cast is unchecked: this works only while the session has received nothing but event
    // option commands.
    std::vector<int32_t> PostedOptions() const {
        std::vector<int32_t> options;
        for (const auto& command : m_session.GetPostedCommands())
            options.push_back(static_cast<const CSelectEventOptionCommand&>(*command).GetOption());
        return options;
    }

    CRecordingSession m_session;
    std::unique_ptr<CEvent> m_event;
};

}  // namespace

TEST_F(EventWindowWorld, ButtonsWakeAfterOneSecondOfTheScreensClock) {
    // The clock is set before opening because the one second counts from then: 10.99 is still too
    // early, and 11.0 is exactly enough.
    m_now = 10.0;
    auto window = Open(2);
    const struct {
        double at;
        bool enabled;
    } cases[] = {{10.0, false}, {10.99, false}, {11.0, true}, {12.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        m_now = c.at;
        EXPECT_TRUE(window->Update());
        for (const CButton* button : window->GetButtons()) EXPECT_EQ(button->IsEnabled(), c.enabled);
    }
    // A click while disabled does nothing.
    m_now = 10.5;
    // The last case left the buttons awake at 12.5. This Update, with the clock turned back to
    // half a second after opening, puts them to sleep again before the click.
    window->Update();
    const_cast<CButton*>(window->GetButtons()[1])->Click();
    EXPECT_TRUE(PostedOptions().empty());
}

TEST_F(EventWindowWorld, TheDeadlineTakesOptionZeroFromTheSecondOfJuly) {
    auto window = Open(3);
    EXPECT_EQ(window->GetDeadline().ToString(), "1450.7.1");
    // The deadline day itself still belongs to the player: Update keeps the popup open and posts
    // nothing until the date is past it.
    m_game.SetCurrentDate(CKT7Date("1450.7.1"));
    EXPECT_TRUE(window->Update());
    EXPECT_TRUE(PostedOptions().empty());
    m_game.SetCurrentDate(CKT7Date("1450.7.2"));
    EXPECT_FALSE(window->Update());
    EXPECT_EQ(PostedOptions(), std::vector<int32_t>{0});
}

TEST_F(EventWindowWorld, AClickAndTheDeadlineInOneFramePostOneCommand) {
    m_now = 0.0;
    auto window = Open(3);
    m_now = 2.0;
    m_game.SetCurrentDate(CKT7Date("1450.8.1"));
    // No Update runs between the clock's move and this click, yet the click has to count. The
    // Update after it finds a date past the deadline and must not add option 0 to the answer
    // already given.
    const_cast<CButton*>(window->GetButtons()[2])->Click();
    EXPECT_FALSE(window->Update());
    EXPECT_EQ(PostedOptions(), std::vector<int32_t>{2});
    // The posted scope carries the seed the button's name shows.
    const auto& command = static_cast<const CSelectEventOptionCommand&>(*m_session.GetPostedCommands()[0]);
    EXPECT_EQ(command.GetScope().GetSeed(), 20451);
}

TEST_F(EventWindowWorld, LayoutNamesAndTexts) {
    // Two options fit the 300 of the window type; each further one adds the offset of 30, so four
    // options give 300 + 2 * 30 = 360.
    const struct {
        int32_t options;
        int16_t backgroundHeight;
    } cases[] = {{1, 300}, {2, 300}, {3, 330}, {4, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        auto window = Open(c.options, 2);
        ASSERT_NE(window->GetDialog(), nullptr);
        EXPECT_EQ(window->GetDialog()->GetSize().y, c.backgroundHeight);
        ASSERT_EQ(window->GetButtons().size(), static_cast<size_t>(c.options));
        const CButton& last = *window->GetButtons().back();
        EXPECT_EQ(last.GetPosition().y, 200 + 30 * (c.options - 1));
        // The name joins event id, option index, scope seed and province: the last of three
        // options is 4711_2_20451_2.
        EXPECT_EQ(last.GetName(), "4711_" + std::to_string(c.options - 1) + "_20451_2");
        EXPECT_EQ(window->GetDialog()->GetChild("event_option" + std::to_string(c.options - 1)), &last);
        EXPECT_EQ(last.GetCaption(), CEventWindow::kMissingLocalisation);
        EXPECT_EQ(window->GetDialog()->GetTextLabel("Title")->GetText(), CEventWindow::kMissingLocalisation);
        // An empty immediate block adds nothing to the description.
        EXPECT_EQ(window->GetDialog()->GetTextLabel("Description")->GetText(), CEventWindow::kMissingLocalisation);
    }
    auto window = Open(1);
    EXPECT_EQ(window->GetButtons()[0]->GetName(), "4711_0_20451_0");
}

TEST_F(EventWindowWorld, TheScreenKnowsTheWindowWhileItIsOpen) {
    auto window = Open(2);
    EXPECT_TRUE(m_screen.IsEventShown(m_event.get()));
    // Taken before the popup goes, because the checks after the reset still read the widget
    // through this pointer; it has to be marked removed and hidden by then, not yet freed.
    const CFixedWindow* shown = window->GetDialog();
    EXPECT_TRUE(shown->IsVisible());
    window.reset();
    EXPECT_FALSE(m_screen.IsEventShown(m_event.get()));
    // The window and its buttons are destroyed with the popup.
    EXPECT_TRUE(shown->IsRemoved());
    EXPECT_FALSE(shown->IsVisible());
}

// A screen that deletes every widget takes the popup's window too: the
// popup lets go of it and still keeps its deadline.
TEST_F(EventWindowWorld, APopupOutlivesItsWindow) {
    auto window = Open(3);
    m_screen.GetGui().DeleteAll();
    EXPECT_EQ(window->GetDialog(), nullptr);
    EXPECT_TRUE(window->GetButtons().empty());
    m_game.SetCurrentDate(CKT7Date("1450.7.2"));
    // Update runs here without a dialog or buttons, so the deadline must not depend on either.
    EXPECT_FALSE(window->Update());
    EXPECT_EQ(PostedOptions(), std::vector<int32_t>{0});
    // Closing a popup whose window is already gone must still take the event off the screen's
    // list.
    window.reset();
    EXPECT_FALSE(m_screen.IsEventShown(m_event.get()));
}

namespace {

// A player that notes the ids it was asked to play.
class CEventWindowSoundRecorder : public CSound {
public:
    explicit CEventWindowSoundRecorder(std::vector<int32_t>& played) : m_played(played) {}
    void PlaySound(int32_t id) override { m_played.push_back(id); }

private:
    // Held by reference, so the vector must outlive the installed player; the test uninstalls the
    // player before its vector goes out of scope.
    std::vector<int32_t>& m_played;
};

}  // namespace

// Opening plays "events_general" through the installed player (names in any
// letter case); a sound list without it logs the missing name once and the
// window opens all the same.
TEST_F(EventWindowWorld, OpeningPlaysTheEventSound) {
    const struct {
        const char* name;
        const char* registered;
        // A missing name still reaches the player, as id -1, rather than skipping the call.
        int32_t played;
        bool logged;
    } cases[] = {
        {"registered", "events_general", 7, false},
        {"other case", "Events_General", 7, false},
        {"missing", "battle_start", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> played;
        SetSound(std::make_unique<CEventWindowSoundRecorder>(played));
        ClearSoundNames();
        RegisterSound(c.registered, 7);
        // Declared outside the block of the log capture so that the window is still open when the
        // screen is asked about it.
        std::unique_ptr<CEventWindow> window;
        {
            CLogCapture log;
            window = Open(2);
            bool missing = false;
            for (const SCapturedLogLine& line : log.Lines())
                missing = missing || line.text.find("Sound events_general not found.") != std::string::npos;
            EXPECT_EQ(missing, c.logged);
        }
        EXPECT_EQ(played, std::vector<int32_t>{c.played});
        EXPECT_TRUE(m_screen.IsEventShown(m_event.get()));
        window.reset();
        SetSound(nullptr);
        ClearSoundNames();
    }
}
