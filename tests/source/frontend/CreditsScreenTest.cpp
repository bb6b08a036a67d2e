// The credits on a headless GUI and a hand clock: the file's lines as the
// screen reads them, the boxes' places as they rise (20 pixels a second from
// y 260), the ring of 35 boxes, the stop at -186, short and missing files,
// and a new visit starting again at the first line.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/CreditsScreen.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/GuiType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/WidgetTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

const char* const kCreditsGui =
    "guitypes = {\n"
    "  windowType = { name = \"CreditsWindow\" size = { x = 160 y = 44 }\n"
    "    guiButtonType = { name = \"back_button\" } }\n"
    "  instantTextBoxType = { name = \"CreditsText\" maxWidth = 1024 maxHeight = 20 }\n"
    "  instantTextBoxType = { name = \"CreditsTextBold\" maxWidth = 1024 maxHeight = 20 }\n"
    "}\n";

// "line 0" .. "line N-1", CRLF, without a break after the last.
std::string NumberedFile(int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

class CreditsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitKeywordTable();
        m_dir.Enter();
        CInput reader = CInput::Text(kCreditsGui, "credits.gui");
        m_gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty()) << reader->GetErrorText();
        m_gui.ResolveTypes();
        m_screen = std::make_unique<CCreditsScreen>(nullptr, m_gui, nullptr);
        m_screen->SetClockMaker([this] { return std::make_unique<CHandClock>(&m_now); });
    }
    void TearDown() override {
        m_screen.reset();
        m_gui.DeleteAll();
    }
    void WriteCredits(const std::string& bytes) const { m_dir.WriteFile("interface/credits.txt", bytes); }
    // The clock on by the seconds, then one frame.
    void Frame(double seconds) {
        m_now += seconds;
        m_screen->Update();
    }
    std::vector<int32_t> Ys() const {
        std::vector<int32_t> ys;
        for (size_t k = 0; k < m_screen->GetBoxCount(); ++k) ys.push_back(static_cast<int32_t>(m_screen->GetBoxY(k)));
        return ys;
    }
    std::string Text(size_t k) const { return m_screen->GetBox(k)->GetText(); }

    TempDir m_dir;
    CKT7Gui m_gui{nullptr, nullptr};
    double m_now = 100.0;
    std::unique_ptr<CCreditsScreen> m_screen;
};

}  // namespace

TEST(CreditsLinesTest, TheFileBecomesLinesAsShown) {
    struct SCase {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::string, bool>> lines;
    };
    const std::string longLine(200, 'x');
    const SCase cases[] = {
        {"bold and plain", "\xA7Title\r\n \xA7Not bold\r\nplain", {{"Title", true}, {" \xA7Not bold", false}, {"plain", false}}},
        {"a break at the end adds an empty line", "a\r\nb\r\n", {{"a", false}, {"b", false}, {"", false}}},
        {"line feeds alone", "a\n\nb", {{"a", false}, {"", false}, {"b", false}}},
        {"an empty file is one empty line", "", {{"", false}}},
        {"a long line is cut to 126 bytes", longLine + "\r\nnext", {{std::string(126, 'x'), false}, {"next", false}}},
        {"a bold long line loses its mark after the cut", "\xA7" + longLine, {{std::string(125, 'x'), true}}},
        {"the two-byte sign is no mark", "\xC2\xA7Title", {{"\xC2\xA7Title", false}}},
    };
    for (const SCase& c : cases) {
        const std::vector<SCreditsLine> lines = CCreditsScreen::ParseLines(c.bytes);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].first) << c.name << " " << i;
            EXPECT_EQ(lines[i].bold, c.lines[i].second) << c.name << " " << i;
        }
    }
}

// Thirty-five lines: one box each from y 260 down in steps of 20; after a
// second the first stands at 240; none is ever recycled, and all stop at
// -186, hidden.
TEST_F(CreditsScreenTest, ThirtyFiveLinesRiseAndStopWithoutRecycling) {
    WriteCredits(NumberedFile(35));
    m_screen->Activate();
    ASSERT_EQ(m_screen->GetBoxCount(), 35u);
    EXPECT_EQ(m_screen->GetBoxY(0), 260.0f);
    EXPECT_EQ(m_screen->GetBoxY(34), 940.0f);
    EXPECT_EQ(m_screen->GetBox(0)->GetName(), "credits_line_0");
    EXPECT_EQ(m_screen->GetBox(34)->GetName(), "credits_line_34");
    EXPECT_EQ(Text(34), "line 34");
    ASSERT_NE(m_screen->GetWindow(), nullptr);
    EXPECT_TRUE(m_screen->GetWindow()->IsVisible());
    EXPECT_FALSE(m_screen->GetBox(0)->IsVisible());

    Frame(1.0);
    EXPECT_EQ(Ys()[0], 240);
    EXPECT_EQ(Ys()[1], 260);
    EXPECT_EQ(m_screen->GetBox(0)->GetPosition().y, 240);
    // At 220 or more a box keeps its visibility; below it shows.
    EXPECT_FALSE(m_screen->GetBox(0)->IsVisible());
    Frame(1.5);
    EXPECT_EQ(Ys()[0], 210);
    EXPECT_TRUE(m_screen->GetBox(0)->IsVisible());
    EXPECT_FALSE(m_screen->GetBox(1)->IsVisible());

    for (int32_t second = 0; second < 70; ++second) Frame(1.0);
    for (size_t k = 0; k < 35; ++k) {
        EXPECT_EQ(m_screen->GetBoxY(k), -186.0f) << k;
        EXPECT_FALSE(m_screen->GetBox(k)->IsVisible()) << k;
        EXPECT_EQ(Text(k), "line " + std::to_string(k));
    }
    EXPECT_EQ(m_screen->GetNextLine(), 35u);
}

// Forty lines: the first box leaves the top at 18 s and comes back 700
// lower with line 35; once the lines are used up every box stops at -186.
TEST_F(CreditsScreenTest, FortyLinesRecycleTheBoxesThatLeaveTheTop) {
    WriteCredits(NumberedFile(40));
    m_screen->Activate();
    ASSERT_EQ(m_screen->GetBoxCount(), 35u);
    for (int32_t second = 0; second < 17; ++second) Frame(1.0);
    EXPECT_EQ(Ys()[0], -80);
    EXPECT_TRUE(m_screen->GetBox(0)->IsVisible());
    Frame(1.0);
    EXPECT_EQ(Ys()[0], 600);
    EXPECT_EQ(Ys()[1], -80);
    EXPECT_EQ(Text(0), "line 35");
    EXPECT_EQ(m_screen->GetBox(0)->GetName(), "credits_line_0");
    EXPECT_EQ(m_screen->GetNextLine(), 36u);
    // One long frame moves every box by its 20 pixels a second at once.
    Frame(4.0);
    EXPECT_EQ(Ys()[0], 520);
    EXPECT_EQ(Ys()[1], 540);
    EXPECT_EQ(Ys()[4], 600);
    EXPECT_EQ(Ys()[5], -80);
    EXPECT_EQ(Text(4), "line 39");
    EXPECT_EQ(Text(5), "line 5");
    EXPECT_EQ(m_screen->GetNextLine(), 40u);
    for (int32_t second = 0; second < 60; ++second) Frame(1.0);
    for (size_t k = 0; k < 35; ++k) EXPECT_EQ(m_screen->GetBoxY(k), -186.0f) << k;
}

// A file of fewer than 35 lines makes only as many boxes as it has lines.
TEST_F(CreditsScreenTest, AShortFileMakesOnlyItsLinesBoxes) {
    WriteCredits("\xA7" "Heading\r\none\r\ntwo");
    m_screen->Activate();
    ASSERT_EQ(m_screen->GetBoxCount(), 3u);
    EXPECT_EQ(Ys(), (std::vector<int32_t>{260, 280, 300}));
    EXPECT_EQ(m_screen->GetBox(0)->GetType()->GetName(), "CreditsTextBold");
    EXPECT_EQ(m_screen->GetBox(1)->GetType()->GetName(), "CreditsText");
    EXPECT_EQ(Text(0), "Heading");
    Frame(1.0);
    EXPECT_EQ(Ys(), (std::vector<int32_t>{240, 260, 280}));
    for (int32_t second = 0; second < 30; ++second) Frame(1.0);
    EXPECT_EQ(Ys(), (std::vector<int32_t>{-186, -186, -186}));
}

// Without the file there are no lines: the window with its button shows
// and nothing scrolls.
TEST_F(CreditsScreenTest, WithoutTheFileTheWindowShowsAndNothingScrolls) {
    m_screen->Activate();
    EXPECT_EQ(m_screen->GetBoxCount(), 0u);
    ASSERT_NE(m_screen->GetWindow(), nullptr);
    EXPECT_TRUE(m_screen->GetWindow()->IsVisible());
    Frame(5.0);
    EXPECT_EQ(m_screen->GetBoxCount(), 0u);
    // A file of no bytes is one empty line.
    WriteCredits("");
    m_screen->Activate();
    ASSERT_EQ(m_screen->GetBoxCount(), 1u);
    EXPECT_EQ(Text(0), "");
}

// Back hides the window and the boxes; the next visit reads the file again
// from the first line, with the window's button bound once.
TEST_F(CreditsScreenTest, EveryVisitStartsAtTheFirstLine) {
    WriteCredits(NumberedFile(40));
    m_screen->Activate();
    for (int32_t second = 0; second < 25; ++second) Frame(1.0);
    ASSERT_EQ(Text(0), "line 35");
    m_screen->GetWindow()->GetButton("back_button")->Click();
    EXPECT_FALSE(m_screen->GetWindow()->IsVisible());
    for (size_t k = 0; k < m_screen->GetBoxCount(); ++k) EXPECT_FALSE(m_screen->GetBox(k)->IsVisible()) << k;

    m_screen->Activate();
    EXPECT_EQ(Text(0), "line 0");
    EXPECT_EQ(m_screen->GetBoxY(0), 260.0f);
    EXPECT_EQ(m_screen->GetNextLine(), 35u);
    Frame(1.0);
    EXPECT_EQ(Ys()[0], 240);
    // Leaving through another view hides the credits too.
    m_screen->Hide();
    EXPECT_FALSE(m_screen->GetWindow()->IsVisible());
}

TEST_F(CreditsScreenTest, AMissingWindowTypeIsOneErrorLineAndTheLinesStillRise) {
    CKT7Gui gui(nullptr, nullptr);
    CInput reader = CInput::Text("guitypes = { instantTextBoxType = { name = \"CreditsText\" } }\n", "lines.gui");
    gui.Read(*reader);
    gui.ResolveTypes();
    CCreditsScreen screen(nullptr, gui, nullptr);
    screen.SetClockMaker([this] { return std::make_unique<CHandClock>(&m_now); });
    WriteCredits("a\r\nb");
    CLogCapture log;
    screen.Activate();
    size_t errors = 0;
    for (const SCapturedLogLine& line : log.Lines()) errors += line.channel == LOG_ERROR;
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(screen.GetWindow(), nullptr);
    m_now += 1.0;
    screen.Update();
    EXPECT_EQ(screen.GetBoxY(1), 260.0f);
    screen.Hide();
    gui.DeleteAll();
}
