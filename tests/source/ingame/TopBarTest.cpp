// The top bar over a real window of the interface's element names, its
// icons on the recording device, the screen's settable clock: the numbers'
// rules, the envoy colours, the speed frames and the blinks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "country/Country.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "ingame/TopBar.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"

namespace {

// The bar's window: every text and icon the bar writes.
const char* const kTopBarGui =
    "guitypes = {\n"
    "  windowType = { name = \"topbar\" size = { x = 1024 y = 32 }\n"
    "    textBoxType = { name = \"DateText\" } textBoxType = { name = \"PlayerNationText\" }\n"
    "    guiButtonType = { name = \"player_shield\" quadTextureSprite = \"GFX_test\" }\n"
    "    textBoxType = { name = \"text_gold\" } textBoxType = { name = \"text_manpower\" }\n"
    "    textBoxType = { name = \"text_stability\" } textBoxType = { name = \"text_prestige\" }\n"
    "    textBoxType = { name = \"text_settlers\" } textBoxType = { name = \"text_merchants\" }\n"
    "    textBoxType = { name = \"text_missionaries\" } textBoxType = { name = \"text_spies\" }\n"
    "    textBoxType = { name = \"text_diplomats\" }\n"
    "    iconType = { name = \"icon_stability\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"icon_settler\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"icon_merchant\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"icon_missionary\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"icon_spy\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"icon_diplomat\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"speed_indicator\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "  }\n"
    "}\n";

// A screen on the test's clock that counts the ledger's rebuilds.
class CLedgerScreen : public CKT7Idler {
public:
    // Passes a null first argument to the base and moves the clock in, so the screen's time comes
    // from the function the fixture supplies.
    explicit CLedgerScreen(Clock clock) : CKT7Idler(nullptr, std::move(clock)) {}
    void RefreshLedger() override { ++ledgerRefreshes; }
    int32_t ledgerRefreshes = 0;
};

// Each test sets country values, runs a frame, then reads the window's labels and icon frames or
// the screen's count of running blinks. Time moves only when a test assigns m_now.
class TopBarTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // Holds the country names and the weekday and month words that the date and nation labels
        // look up. June is the only month, so a test that checks a written month has to use a June
        // date.
        m_texts = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nMonday;Monday;\r\nTuesday;Tuesday;\r\n"
            "Wednesday;Wednesday;\r\nThursday;Thursday;\r\nFriday;Friday;\r\nSaturday;Saturday;\r\n"
            "Sunday;Sunday;\r\nJune;June;\r\n",
            GetSettings().GetLanguage());
        // The bar is never told a country. Making VEL the local human's is what puts its numbers
        // on the bar.
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        CInput reader = CInput::Text(kTopBarGui, "topbar.gui");
        // The order matters: the window types are read, then resolved, and only then can a window
        // be created from them by name.
        m_world.gui.Read(*reader);
        m_world.gui.ResolveTypes();
        m_bar = m_world.gui.CreateWindow("topbar", nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null m_bar.
        ASSERT_NE(m_bar, nullptr);
        m_bar->Show();
    }
    void TearDown() override {
        m_texts.reset();
        CCommandWorld::TearDown();
    }

    std::string Text(const char* name) const { return m_bar->GetTextLabel(name)->GetText(); }
    int32_t IconFrame(const char* icon) const { return m_bar->GetIcon(icon)->GetLayer(); }
    // ChangeStability adds to the current value, so the helper passes the difference in raw
    // thousandths. Going from 1200 to 1800 adds 600.
    void SetStability(int32_t thousandths) {
        CCountry& vel = Country("VEL");
        vel.ChangeStability(CFixedPoint(thousandths - vel.GetStability().GetRaw()));
    }
    // Sets an absolute count through a call that adds, as SetStability does. Kinds 0 to 3 are
    // settlers, merchants, missionaries and spies, in the order the bar's texts are checked below.
    void SetEnvoys(int32_t kind, int32_t thousandths) {
        CCountry& vel = Country("VEL");
        vel.AddEnvoys(kind, CFixedPoint(thousandths - vel.GetEnvoys(kind).GetRaw()));
    }
    // One frame of the bar, then of the screen's updateables.
    void Frame(bool paused = false) {
        // Update comes first, so a blink it starts is already run once in the same frame, at zero
        // elapsed time.
        m_topBar.Update(*m_bar, paused);
        m_barScreen.UpdateUpdateables();
    }

    CGuiTestWorld m_world;
    // The lambda reads m_now at every call, so a plain assignment moves the screen's time. The
    // screen must stay declared before m_topBar, which is built from it.
    CLedgerScreen m_barScreen{[this] { return m_now; }};
    CTopBar m_topBar{m_barScreen};
    CFixedWindow* m_bar = nullptr;
    std::unique_ptr<CScopedTextDatabase> m_texts;
};

}  // namespace

// Whole numbers drop the fraction toward zero: -5500 gives -5. Stability takes its plus from the
// unrounded sign, so 500 shows "+0" but -200 shows "0". Prestige is shown in hundredths and has no
// plus at zero. Its 290 gives "+28", where integer division by ten would give 29.
TEST(TopBarNumbersTest, TheNumberRules) {
    const struct {
        int32_t thousandths;
        int32_t whole;
        const char* stability;
        const char* prestige;
    } cases[] = {
        {123999, 123, "+123", "+12399"}, {-5500, -5, "-5", "-550"}, {0, 0, "+0", "0"},
        {2000, 2, "+2", "+200"},         {-500, 0, "0", "-50"},     {-3000, -3, "-3", "-300"},
        {500, 0, "+0", "+50"},           {-200, 0, "0", "-20"},     {290, 0, "+0", "+28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thousandths);
        EXPECT_EQ(CTopBar::WholeOf(c.thousandths), c.whole);
        EXPECT_EQ(CTopBar::FormatStability(c.thousandths), c.stability);
        EXPECT_EQ(CTopBar::FormatPrestige(c.thousandths), c.prestige);
    }
}

// The letter after the \xA7 byte picks the colour, and the closing \xA7W returns to W. Kind 1
// takes G at 5, W at 3 and g at 0. Kind 0 differs, with G at 0 and at 6, while kind 4 drops to g
// at 6.
TEST(TopBarNumbersTest, EnvoyColoursAndSpeedFrames) {
    const struct {
        int32_t kind;
        int32_t count;
        const char* text;
    } cases[] = {
        {1, 5, "\xA7G" "5\xA7W"}, {1, 3, "\xA7W" "3\xA7W"}, {1, 0, "\xA7g" "0\xA7W"}, {4, 6, "\xA7g" "6\xA7W"},
        {2, -1, "\xA7g-1\xA7W"},  {3, 1, "\xA7W" "1\xA7W"}, {0, 0, "\xA7G" "0\xA7W"}, {0, 5, "\xA7G" "5\xA7W"},
        {0, 4, "\xA7W" "4\xA7W"}, {0, 6, "\xA7G" "6\xA7W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.count));
        EXPECT_EQ(CTopBar::FormatEnvoys(c.kind, c.count), c.text);
    }
    // Paused gives frame 1 whatever the speed; otherwise the frame is the speed plus two.
    EXPECT_EQ(CTopBar::SpeedFrame(true, 3), 1);
    EXPECT_EQ(CTopBar::SpeedFrame(false, 0), 2);
    EXPECT_EQ(CTopBar::SpeedFrame(false, 4), 6);
}

TEST_F(TopBarTest, TheBarShowsThePlayersCountry) {
    CCountry& vel = Country("VEL");
    vel.SetTreasury(CFixedPoint(-5500));
    SetStability(-500);
    // ChangePrestige adds too, so the current raw value is taken off to land on exactly 290.
    vel.ChangePrestige(CFixedPoint(290 - vel.GetPrestige().GetRaw()));
    SetEnvoys(0, 0);
    SetEnvoys(1, 5000);
    SetEnvoys(2, 3000);
    SetEnvoys(3, 0);
    m_game.SetCurrentDate(CKT7Date("1450.6.1"));
    m_game.SetGameSpeed(0);
    Frame();
    EXPECT_EQ(Text("DateText"), CKT7Date("1450.6.1").Format(CTopBar::kDateFormat, GetSettings().GetTextVariantKey()));
    // The check above formats with the bar's own constant and would pass for any format. This one
    // pins the day, month and year as literal text.
    EXPECT_NE(Text("DateText").find(" 1, June 1450"), std::string::npos) << Text("DateText");
    EXPECT_EQ(Text("PlayerNationText"), "Velmar");
    EXPECT_EQ(m_bar->GetButton("player_shield")->GetValue(), Tag("VEL").GetIndex());
    EXPECT_EQ(Text("text_gold"), "-5");
    EXPECT_EQ(Text("text_stability"), "0");
    EXPECT_EQ(Text("text_prestige"), "+28");
    EXPECT_EQ(Text("text_settlers"), "\xA7G" "0\xA7W");
    EXPECT_EQ(Text("text_merchants"), "\xA7G" "5\xA7W");
    EXPECT_EQ(Text("text_missionaries"), "\xA7W" "3\xA7W");
    EXPECT_EQ(Text("text_spies"), "\xA7g" "0\xA7W");
    EXPECT_EQ(IconFrame("speed_indicator"), 2);
    m_game.SetGameSpeed(4);
    Frame();
    EXPECT_EQ(IconFrame("speed_indicator"), 6);
    // The speed is still 4 here, so frame 1 shows that the pause wins.
    Frame(true);
    EXPECT_EQ(IconFrame("speed_indicator"), 1);
}

TEST_F(TopBarTest, TheDateIsWrittenOnlyWhenItChangesTheNationEveryFrame) {
    Frame();
    const std::string first = Text("DateText");
    // The marker text shows which labels the next frame rewrites: it survives in the date, whose
    // day has not changed, and is replaced in the nation.
    m_bar->GetTextLabel("DateText")->SetText("old");
    m_bar->GetTextLabel("PlayerNationText")->SetText("old");
    Frame();
    EXPECT_EQ(Text("DateText"), "old");
    EXPECT_EQ(Text("PlayerNationText"), "Velmar");
    CKT7Date next = m_game.GetCurrentDate();
    next.AddDays(1);
    m_game.SetCurrentDate(next);
    Frame();
    EXPECT_NE(Text("DateText"), "old");
    EXPECT_NE(Text("DateText"), first);
}

// The first update only takes the values as its starting point. The second finds them unchanged,
// so it starts no blink either.
TEST_F(TopBarTest, NothingBlinksOnTheFirstUpdate) {
    SetStability(2000);
    SetEnvoys(1, 3000);
    Frame();
    EXPECT_EQ(m_barScreen.GetUpdateableCount(), 0u);
    Frame();
    EXPECT_EQ(m_barScreen.GetUpdateableCount(), 0u);
}

TEST_F(TopBarTest, AWholeStepOfStabilityBlinksAFractionDoesNot) {
    // 1200 and 1800 both have the whole part 1, so no blink starts between them; 2000 has 2 and
    // starts one.
    SetStability(1200);
    Frame();
    SetStability(1800);
    Frame();
    EXPECT_EQ(m_barScreen.GetUpdateableCount(), 0u);
    SetStability(2000);
    Frame();
    EXPECT_EQ(m_barScreen.GetUpdateableCount(), 1u);
    // An envoy's count blinks its own icon.
    SetEnvoys(4, 2000);
    Frame();
    // The clock has stood still, so the stability blink is still running and the envoy's makes
    // two.
    EXPECT_EQ(m_barScreen.GetUpdateableCount(), 2u);
}

TEST_F(TopBarTest, TheBlinkFlipsTheFrameAndEndsOnTheFirst) {
    // This frame sets the starting values; without it the change below would fall on the first
    // update and not blink.
    Frame();
    m_now = 10.0;
    SetStability(1000);
    // Calls Update alone, not Frame, so that the steps below decide when the blink runs.
    m_topBar.Update(*m_bar, false);
    ASSERT_EQ(m_barScreen.GetUpdateableCount(), 1u);
    // The blink starts at 10.0. It has flipped by 10.15, not again at 10.2, only 0.05 later, but
    // has at 10.26. It still runs at 12.0, two seconds in, where it shows frame 3. At 12.05 it is
    // removed and puts the icon back on frame 1, although no flip is due.
    const struct {
        double at;
        int32_t frame;
        size_t blinks;
    } steps[] = {{10.05, 1, 1}, {10.15, 3, 1}, {10.2, 3, 1}, {10.26, 1, 1}, {12.0, 3, 1}, {12.05, 1, 0}};
        for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        m_now = step.at;
        m_barScreen.UpdateUpdateables();
        EXPECT_EQ(IconFrame("icon_stability"), step.frame);
        EXPECT_EQ(m_barScreen.GetUpdateableCount(), step.blinks);
    }
}

TEST_F(TopBarTest, TwoBlinksOnOneIconBothToggle) {
    Frame();
    m_now = 5.0;
    SetStability(1000);
    m_topBar.Update(*m_bar, false);
    SetStability(2000);
    // A second whole step adds its own blink beside the first instead of replacing or restarting
    // it.
    m_topBar.Update(*m_bar, false);
    ASSERT_EQ(m_barScreen.GetUpdateableCount(), 2u);
    m_now = 5.15;
    m_barScreen.UpdateUpdateables();
    // Flipped twice: back on the first frame.
    EXPECT_EQ(IconFrame("icon_stability"), 1);
}

TEST_F(TopBarTest, AMerchantChangeRefreshesTheLedger) {
    SetEnvoys(1, 2000);
    Frame();
    // The first frame may refresh the ledger itself, so the test counts from here.
    const int32_t before = m_barScreen.ledgerRefreshes;
    Frame();
    EXPECT_EQ(m_barScreen.ledgerRefreshes, before);
    SetEnvoys(1, 3000);
    Frame();
    EXPECT_EQ(m_barScreen.ledgerRefreshes, before + 1);
    // Another kind's change does not.
    SetEnvoys(2, 4000);
    Frame();
    EXPECT_EQ(m_barScreen.ledgerRefreshes, before + 1);
}
