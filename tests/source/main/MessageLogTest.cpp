// The in-game message log on real windows: a row per laid-out line with its
// own clone, the oldest row going above 100, a scrolled-up view kept, one
// toggle a frame, the icon bar above the open log or on the screen's
// bottom edge, and a row's setting window kept on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/MessageHandler.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "ingame/InGameMessageLog.h"
#include "source/main/InGameWindowsFixture.h"

namespace {

class MessageLogTest : public InGameWindowsFixture {
protected:
    CListboxWidget& Log() const { return *m_screen->GetMessageLog(); }
    CFixedWindow& LogWindow() const { return *m_screen->GetMenuBar()->GetSubWindow("messagelog_window"); }

    // A message of a log type whose action counts its calls.
    std::unique_ptr<CMessage> Counted(const std::string& text, int32_t& calls) const {
        const CMessageType* type = FindMessageType("CHATMESSAGE");
        MessageParameterList parameters;
        parameters.Append({"TEXT", text});
        return std::make_unique<CFunctionMessage>(CMessage(type, parameters, CCountryTag(), nullptr, CCountryTag()),
                                                  [&calls](const CMessage&, int32_t) {
                                                      ++calls;
                                                      return true;
                                                  });
    }
    std::string RowText(size_t row) const {
        return static_cast<CMessageListboxItem*>(Log().GetRows()[row])->GetButton()->GetCaption();
    }
};

TEST_F(MessageLogTest, RowsPerLineTheLimitAndTheActions) {
    ASSERT_NE(m_screen->GetMessageLog(), nullptr);
    int32_t calls = 0;
    for (int32_t i = 0; i < 100; ++i) m_screen->AddLogMessage(Counted("line " + std::to_string(i), calls));
    ASSERT_EQ(Log().GetRowCount(), 100u);
    EXPECT_NE(RowText(0).find("line 0"), std::string::npos);
    m_screen->AddLogMessage(Counted("the newest", calls));
    ASSERT_EQ(Log().GetRowCount(), 100u);
    EXPECT_NE(RowText(0).find("line 1"), std::string::npos);
    EXPECT_NE(RowText(99).find("the newest"), std::string::npos);

    // A message laid out on three lines: three adjacent rows whose clicks
    // run the same action.
    int32_t threeCalls = 0;
    m_screen->AddLogMessage(Counted("first\nsecond\nthird", threeCalls));
    ASSERT_EQ(Log().GetRowCount(), 102u);
    EXPECT_NE(RowText(99).find("first"), std::string::npos);
    EXPECT_EQ(RowText(100), "second");
    EXPECT_EQ(RowText(101), "third");
    for (size_t row = 99; row < 102; ++row)
        m_screen->OnLogEntryActivated(*static_cast<CMessageListboxItem*>(Log().GetRows()[row])->GetButton());
    EXPECT_EQ(threeCalls, 3);
    EXPECT_EQ(calls, 0);
    // The frames' trims bring it back to 100, one row each.
    m_screen->TrimMessageLog();
    EXPECT_EQ(Log().GetRowCount(), 101u);
    m_screen->TrimMessageLog();
    m_screen->TrimMessageLog();
    EXPECT_EQ(Log().GetRowCount(), 100u);
}

TEST_F(MessageLogTest, AScrolledUpViewStaysAndTheEndFollows) {
    int32_t calls = 0;
    for (int32_t i = 0; i < 30; ++i) m_screen->AddLogMessage(Counted("line " + std::to_string(i), calls));
    CScrollbar* bar = Log().GetScrollbar();
    ASSERT_NE(bar, nullptr);
    const int32_t end = bar->GetRange().maximum;
    ASSERT_GT(end, 0);
    EXPECT_EQ(bar->GetValue(), end);
    // At the end the view follows the newest row.
    m_screen->AddLogMessage(Counted("more", calls));
    EXPECT_EQ(bar->GetValue(), bar->GetRange().maximum);
    EXPECT_GT(bar->GetRange().maximum, end);
    // Scrolled up: the view stays where the player left it.
    bar->SetValue(2 * CScrollingListbox::kPageStep, true);
    m_screen->AddLogMessage(Counted("again", calls));
    EXPECT_EQ(bar->GetValue(), 2 * CScrollingListbox::kPageStep);
    // A trim keeps the same rows in view: one step up.
    for (int32_t i = 0; i < 75; ++i) m_screen->AddLogMessage(Counted("fill", calls));
    bar->SetValue(10 * CScrollingListbox::kPageStep, true);
    m_screen->AddLogMessage(Counted("over", calls));
    EXPECT_EQ(Log().GetRowCount(), 100u);
    EXPECT_EQ(bar->GetValue(), 9 * CScrollingListbox::kPageStep);
}

TEST_F(MessageLogTest, OneToggleAFrameAndTheIconBarFollows) {
    CFixedWindow* bar = m_screen->GetOfferBar();
    ASSERT_NE(bar, nullptr);
    // The log starts closed, the bar on the screen's bottom edge.
    EXPECT_FALSE(LogWindow().IsVisible());
    EXPECT_FALSE(m_screen->IsLogOpen());
    int32_t width = 0, height = 0;
    GetGraphics()->GetScreenSize(width, height);
    CButton* open = m_screen->GetMenuBar()->GetButton("OPENbutton");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->IsVisible());
    // The bar's top left: on the bottom edge while the log is closed.
    EXPECT_EQ(bar->GetPosition().x, 0);
    EXPECT_EQ(bar->GetPosition().y, height - bar->GetSize().y);
    m_screen->Update();
    m_screen->ToggleMessageLog();
    m_screen->ToggleMessageLog();
    // On top of the open log (the menu bar's place plus the log's own).
    const int32_t logTop = m_screen->GetMenuBar()->GetPosition().y + LogWindow().GetPosition().y;
    EXPECT_EQ(bar->GetPosition().x, m_screen->GetMenuBar()->GetPosition().x + LogWindow().GetPosition().x);
    EXPECT_EQ(bar->GetPosition().y, logTop - bar->GetSize().y);
    EXPECT_TRUE(LogWindow().IsVisible());
    EXPECT_TRUE(m_screen->IsLogOpen());
    EXPECT_FALSE(open->IsVisible());
    m_screen->Update();
    m_screen->ToggleMessageLog();
    EXPECT_FALSE(LogWindow().IsVisible());
    EXPECT_EQ(bar->GetPosition().y, height - bar->GetSize().y);
}

TEST_F(MessageLogTest, ARightClickOpensTheTypesSettingWindowOnTheScreen) {
    int32_t calls = 0;
    m_screen->AddLogMessage(Counted("line", calls));
    const size_t before = m_screen->GetUpdateableCount();
    // Without a mouse the pointer is at the upper left: the window goes
    // down to the top edge.
    m_screen->OnLogEntrySettings(*static_cast<CMessageListboxItem*>(Log().GetRows()[0])->GetButton());
    ASSERT_EQ(m_screen->GetUpdateableCount(), before + 1);
    EXPECT_EQ(calls, 0);
    // A button of no row opens nothing.
    CButton stray;
    m_screen->OnLogEntrySettings(stray);
    m_screen->OnLogEntryActivated(stray);
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1);
    EXPECT_EQ(calls, 0);
}

TEST(MessageLogRulesTest, TheSettingWindowStaysOnTheScreen) {
    struct SCase {
        SGuiPoint mouse;
        SGuiPoint expected;
    };
    // A 220 x 170 window on a 1024 x 768 screen.
    const SCase cases[] = {
        {{400, 400}, {400, 250}},
        // At the lower right corner: moved in from the right and the bottom.
        {{1023, 767}, {804, 598}},
        // At the upper left, and anywhere above y 150: down to the top edge.
        {{0, 0}, {0, 0}},
        {{500, 100}, {500, 0}},
        {{1023, 0}, {804, 0}},
        {{0, 767}, {0, 598}},
    };
    for (const SCase& c : cases) {
        const SGuiPoint at = CInGameIdler::PlaceLogSettingWindow(c.mouse, {220, 170}, 1024, 768);
        EXPECT_EQ(at.x, c.expected.x) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(at.y, c.expected.y) << c.mouse.x << "," << c.mouse.y;
    }
}

}  // namespace
