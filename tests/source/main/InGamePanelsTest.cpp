// The in-game screen's large windows on the tiny world with the sample
// interface: the map-mode buttons, the country panel's tabs, the menu with
// its confirmations and the window toggles, each opening closing the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/RegisterCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/Empire.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "map/Province.h"
#include "rules/Religion.h"
#include "gui/TextLabel.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "ingame/WarOverview.h"
#include "military/War.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/MapModes.h"
#include "ingame/QuitDialog.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "session/Command.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "support/TempDir.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

#include "source/main/InGamePanelsWorld.h"

namespace {

// The position in this array is the map mode's number, so mode 0 has mapmode_1 and mode 7 has
// mapmode_8. The tests index it with the mode itself; reordering the names would check the wrong
// buttons.
const char* const kModeButtons[] = {"mapmode_1", "mapmode_2", "mapmode_3", "mapmode_4",
                                    "mapmode_5", "mapmode_6", "mapmode_7", "mapmode_8"};

}  // namespace

// --- map modes --------------------------------------------------------------------------------------------------

using MapModeButtonsTest = InGamePanelsWorld;

// Nothing has been clicked yet, so this pins what entering the screen leaves behind: the terrain
// mode with the full mask 0xFFFF.
TEST_F(MapModeButtonsTest, TheScreenStartsOnTheTerrainWithItsButtonDown) {
    EXPECT_EQ(m_screen->GetMapMode(), MAP_MODE_TERRAIN);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(), 0xFFFFu);
    // A button's value is the frame it shows, 2 for down and 1 for up. The loop asks for all
    // eight, so a second button left down fails too.
    for (int32_t mode = 0; mode < 8; ++mode) EXPECT_EQ(Frame(MenuBar(), kModeButtons[mode]), mode == 0 ? 2 : 1);
}

// Each button: the mode, the mask and renderer value, exactly its own button
// at frame 2 and the mode's name in "mapmode_name".
TEST_F(MapModeButtonsTest, EachButtonSetsItsMaskValueFramesAndName) {
    // The renderer's value is listed beside the mode because neither follows from the other: mode
    // 3 gives 5 while mode 4 gives 4. The masks differ by few bits: 0xFFBE is 0xFFFF without 0x41,
    // and 0xFFBA also lacks 0x04.
    const struct {
        int32_t mode;
        uint32_t mask;
        int32_t value;
        const char* key;
    } cases[] = {{0, 0xFFFF, 0, "MAPMODE_TER"}, {1, 0xFFBE, 2, "MAPMODE_POL"}, {2, 0xFFBA, 3, "MAPMODE_REL"},
                 {3, 0xFFBA, 5, "MAPMODE_EMP"}, {4, 0xFFBA, 4, "MAPMODE_TRA"}, {5, 0xFFBA, 6, "MAPMODE_DIP"},
                 {6, 0xFFBA, 8, "MAPMODE_REG"}, {7, 0xFFBA, 9, "MAPMODE_CUL"}};
    // Backwards, so that every case is a change of mode.
    for (int32_t i = 7; i >= 0; --i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.key);
        // The click goes through the menu bar's button and not through SetMapMode, so the link
        // from each button to its mode is tested as well.
        MenuBar().GetButton(kModeButtons[c.mode])->Click();
        EXPECT_EQ(m_screen->GetMapMode(), c.mode);
        EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(), c.mask);
        EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetMapMode(), c.value);
        // Checking the seven other buttons shows that the one pressed in the pass before has come
        // up again.
        for (int32_t other = 0; other < 8; ++other)
            EXPECT_EQ(Frame(MenuBar(), kModeButtons[other]), other == c.mode ? 2 : 1) << kModeButtons[other];
        EXPECT_EQ(MenuBar().GetTextLabel("mapmode_name")->GetText(), Localised(c.key));
        // Without this, a missing text could pass the line above, an empty label being equal to an
        // empty text.
        EXPECT_FALSE(Localised(c.key).empty());
    }
}

TEST_F(MapModeButtonsTest, TheClickPlaysOnlyOnAChangeAndNotWhilePlaying) {
    // The id is fetched before any mode changes, so the counts below compare against one fixed
    // number throughout the test.
    const int32_t click = PanelSound("click");
    m_screen->SetPoliticalMapMode();
    EXPECT_EQ(PanelSoundCount(m_played, click), 1);
    m_screen->SetPoliticalMapMode();
    EXPECT_EQ(PanelSoundCount(m_played, click), 1) << "the same mode again is silent";
    EXPECT_EQ(Frame(MenuBar(), "mapmode_2"), 2);
    // The recorder holds a reference to this flag, so setting it changes the answer of the very
    // next IsPlaying call without installing a new player.
    m_playing = true;
    m_screen->SetTradeMapMode();
    EXPECT_EQ(PanelSoundCount(m_played, click), 1) << "a click already playing is not started again";
    // Only the sound is held back; the change of mode itself still goes through.
    EXPECT_EQ(m_screen->GetMapMode(), MAP_MODE_TRADE);
    // The zoom buttons click always (unless it plays).
    m_playing = false;
    MenuBar().GetButton("zoom_in")->Click();
    MenuBar().GetButton("zoom_out")->Click();
    // One click came from the political mode and one from each zoom button, 1 + 2 = 3. The
    // repeated mode and the trade mode added none.
    EXPECT_EQ(PanelSoundCount(m_played, click), 3);
}

// A colour refresh re-applies political to diplomacy, silently; terrain,
// region and culture stay as they are.
TEST_F(MapModeButtonsTest, AColourRefreshReappliesPoliticalToDiplomacyOnly) {
    const int32_t click = PanelSound("click");
    for (int32_t mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        // The first pass sets mode 0 on a screen that already shows it and still expects true, so
        // the result tells whether the mode exists, not whether it changed.
        ASSERT_TRUE(m_screen->SetMapMode(mode));
        // None of the eight modes uses 0x1234 as its mask. If it is still there after the flush,
        // the mode was left alone; if the mode's own mask is back, it was applied again.
        GetSettings().GetMapRenderingOptions().SetRenderMask(0x1234);
        // Counted after SetMapMode, whose own click must not be taken for one made by the refresh.
        const int32_t clicks = PanelSoundCount(m_played, click);
        m_screen->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
        m_screen->FlushMapUpdates();
        // Modes 1 to 5 are applied again and 0, 6 and 7 are not. For mode 3 the mask goes from
        // 0x1234 back to 0xFFBA; for mode 6 it stays 0x1234.
        const bool reapplied = mode >= 1 && mode <= 5;
        EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(),
                  reapplied ? FindMapModeLook(mode)->renderMask : 0x1234u);
        EXPECT_EQ(PanelSoundCount(m_played, click), clicks);
    }
    // 8 is one past the last mode. It is refused, and the screen keeps mode 7, which the loop's
    // last pass had set.
    EXPECT_FALSE(m_screen->SetMapMode(8));
    EXPECT_EQ(m_screen->GetMapMode(), MAP_MODE_CULTURE);
}

// --- the domestic panel -------------------------------------------------------------------------------------

using DomesticPanelTest = InGamePanelsWorld;

// Each row calls the screen's own method for a tab and then checks everything that must agree with
// it: the stored index, the one view shown, the button frames and the header text.
TEST_F(DomesticPanelTest, EachTabShowsItsViewHeaderAndOneButtonDown) {
    // Plain functions, not member-function pointers: called through this
    // table, those made GCC's sanitizer build check a read-only constant's
    // address as the fixture's.
    const struct {
        void (*show)(CInGameIdler&);
        int32_t index;
        const char* button;
        const char* header;
    } cases[] = {
        {[](CInGameIdler& s) { s.ShowOverviewTab(); }, 0, "tab_overview", "HEADER_OVERVIEW"},
        {[](CInGameIdler& s) { s.ShowPoliciesTab(); }, 1, "tab_policies", "HEADER_POLICIES"},
        {[](CInGameIdler& s) { s.ShowEconomyTab(); }, 2, "tab_economy", "HEADER_ECONOMY"},
        {[](CInGameIdler& s) { s.ShowCourtTab(); }, 3, "tab_court", "HEADER_COURT"},
        {[](CInGameIdler& s) { s.ShowMilitaryTab(); }, 4, "tab_military", "HEADER_MILITARY"},
        {[](CInGameIdler& s) { s.ShowReligionTab(); }, 5, "tab_religion", "HEADER_RELIGION"},
        {[](CInGameIdler& s) { s.ShowLeadersTab(); }, 6, "tab_leaders", "HEADER_LEADER"},
        {[](CInGameIdler& s) { s.ShowMissionsTab(); }, 7, "tab_missions", "HEADER_MISSION"}};
    CFixedWindow* panel = m_screen->GetDomesticPanel();
    ASSERT_NE(panel, nullptr);
    CListboxWidget* chat = MenuBar().GetListbox("chat_list");
    ASSERT_NE(chat, nullptr);
    // Taken before any tab is shown. Showing a tab opens the panel without moving the chat list,
    // whereas ToggleDomesticPanel does move it.
    const SGuiPoint chatAt = chat->GetPlacedPosition();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        c.show(*m_screen);
        EXPECT_TRUE(m_screen->IsDomesticPanelOpen());
        EXPECT_EQ(m_screen->GetDomesticTab(), c.index);
        // The views are stored in the order of the tab index, so the place in the vector can be
        // compared with the row's index.
        for (int32_t tab = 0; tab < 8; ++tab)
            EXPECT_EQ(m_screen->GetCountryTabs()[tab]->IsShown(), tab == c.index) << tab;
        EXPECT_TRUE(panel->IsVisible());
        // The count proves that just one button is down, and the check after it proves that it is
        // this row's button. Neither is enough alone.
        int32_t down = 0;
        for (const char* name : {"tab_overview", "tab_policies", "tab_economy", "tab_court", "tab_military",
                                 "tab_religion", "tab_leaders", "tab_missions"})
            down += Frame(*panel, name) == 2 ? 1 : 0;
        EXPECT_EQ(down, 1);
        EXPECT_EQ(Frame(*panel, c.button), 2);
        EXPECT_EQ(panel->GetTextLabel("domestictext_menuname")->GetText(), Localised(c.header));
        EXPECT_EQ(chat->GetPlacedPosition(), chatAt) << "a tab moves no chat list";
    }
}

// The toggle: selection and entries cleared, the chat list beside the open
// panel, the empire, papacy, menu and ledger closed; reopening returns to
// the last tab; the click plays only when not playing.
TEST_F(DomesticPanelTest, TheToggleKeepsTheLastTabMovesTheChatListAndClosesTheOthers) {
    CListboxWidget* chat = MenuBar().GetListbox("chat_list");
    const SGuiPoint chatAt = chat->GetPlacedPosition();
    // Each window is checked right after its own opening and before the next one opens, since
    // opening one may close another.
    m_screen->ToggleEmpireView();
    ASSERT_TRUE(m_screen->GetEmpireView()->IsOpen());
    m_screen->ToggleMenu();
    ASSERT_TRUE(m_screen->GetMenu()->IsVisible());
    m_screen->OnLedgerButton();
    ASSERT_NE(m_screen->GetLedger(), nullptr);

    m_screen->ToggleDomesticPanel();
    EXPECT_TRUE(m_screen->IsDomesticPanelOpen());
    EXPECT_EQ(m_screen->GetDomesticTab(), 0);
    // The list moves right by 420 - 80 = 340, so from x 10 it would go to 350, and its y stays.
    // Closing the panel must take back exactly this shift.
    EXPECT_EQ(chat->GetPlacedPosition().x, chatAt.x + 420 - 80);
    EXPECT_EQ(chat->GetPlacedPosition().y, chatAt.y);
    EXPECT_FALSE(m_screen->GetEmpireView()->IsOpen());
    EXPECT_FALSE(m_screen->GetPapacyView()->IsOpen());
    EXPECT_FALSE(m_screen->GetMenu()->IsVisible());
    // Opening the panel only asks the ledger to close. The ledger is gone after the next Update,
    // so a caller must not expect a null ledger straight away.
    EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
    m_screen->Update();
    EXPECT_EQ(m_screen->GetLedger(), nullptr) << "the ledger goes at the frame's end";

    // Moves the remembered tab from 0 to 2, so that the reopening further down cannot pass merely
    // by falling back to the first tab.
    m_screen->ShowEconomyTab();
    m_screen->ToggleDomesticPanel();
    EXPECT_FALSE(m_screen->IsDomesticPanelOpen());
    // Closing hides the view but keeps its index; that is how the next toggle finds tab 2 again.
    EXPECT_FALSE(m_screen->GetCountryTabs()[2]->IsShown());
    EXPECT_EQ(chat->GetPlacedPosition(), chatAt);
    m_screen->ToggleDomesticPanel();
    EXPECT_EQ(m_screen->GetDomesticTab(), 2) << "the last tab survives closing";
    EXPECT_TRUE(m_screen->GetCountryTabs()[2]->IsShown());

    const int32_t tabClick = PanelSound("court_click");
    // A starting count is taken because the tab shown earlier may already have played this sound.
    const int32_t before = PanelSoundCount(m_played, tabClick);
    m_playing = true;
    m_screen->ShowCourtTab();
    EXPECT_EQ(PanelSoundCount(m_played, tabClick), before) << "no second click while one plays";
    m_playing = false;
    // The court tab is asked for a second time here and still clicks. A map mode set twice is
    // silent the second time, so the two rules must not be merged.
    m_screen->ShowCourtTab();
    EXPECT_EQ(PanelSoundCount(m_played, tabClick), before + 1);
}

TEST_F(DomesticPanelTest, CreatingTheViewsAgainReplacesThem) {
    m_screen->ShowReligionTab();
    // Kept only as an address to compare with. The views are replaced by the next call, so this
    // pointer must not be followed afterwards.
    const CCountryTab* old = m_screen->GetCountryTabs()[5].get();
    m_screen->CreateCountryViews();
    // Still eight and not sixteen: the new views take the places of the old ones instead of being
    // added behind them.
    ASSERT_EQ(m_screen->GetCountryTabs().size(), 8u);
    EXPECT_NE(m_screen->GetCountryTabs()[5].get(), old);
    // The panel is open from ShowReligionTab, so the first toggle closes it and the second reopens
    // it. The remembered index 5 outlives the old views and now leads to the new one.
    m_screen->ToggleDomesticPanel();
    m_screen->ToggleDomesticPanel();
    EXPECT_TRUE(m_screen->GetCountryTabs()[5]->IsShown());
}

// --- the menu and the window toggles ------------------------------------------------------------------------

using MenuTogglesTest = InGamePanelsWorld;

TEST_F(MenuTogglesTest, TheMenuPausesARunningGameAndClosingGoesBackOnePage) {
    // The entered screen starts paused and this button switches the pause, so one press sets the
    // game running. Otherwise the pause made by the menu could not be seen.
    m_screen->OnPauseButton();
    ASSERT_FALSE(m_screen->IsPaused());
    CFixedWindow& menu = *m_screen->GetMenu();
    MenuBar().GetButton("menu_button")->Click();
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(m_screen->IsPaused());
    EXPECT_TRUE(menu.GetSubWindow("menu_panel")->IsVisible());
    EXPECT_FALSE(menu.GetSubWindow("menu_save")->IsVisible());
    // The save page's cancel and the close button each go back one step.
    menu.GetSubWindow("menu_panel")->Hide();
    // The pages are swapped by hand to reach the save page, so that only the way back is under
    // test here.
    menu.GetSubWindow("menu_save")->Show();
    // Cancel goes back from the save page to the main page and leaves the menu open; only the main
    // page's close button hides the menu itself.
    menu.GetSubWindow("menu_save")->GetButton("cancel")->Click();
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(menu.GetSubWindow("menu_panel")->IsVisible());
    EXPECT_FALSE(menu.GetSubWindow("menu_save")->IsVisible());
    menu.GetSubWindow("menu_panel")->GetButton("menu_close_button")->Click();
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_TRUE(m_screen->IsPaused()) << "the menu never unpauses";
    // Opened while paused, it stays paused after closing.
    m_screen->ToggleMenu();
    // The first toggle opens the menu and the second closes it, both under a pause that was
    // already there.
    m_screen->ToggleMenu();
    EXPECT_TRUE(m_screen->IsPaused());
}

TEST_F(MenuTogglesTest, QuitAndResignAskFirstAndRequestTheirExit) {
    for (const char* key : {"QUIT", "RESIGN"}) {
        SCOPED_TRACE(key);
        // Taken anew on each pass, because the dialog added by the QUIT pass may still be counted
        // during the RESIGN pass.
        const size_t before = m_screen->GetUpdateableCount();
        CFixedWindow* panel = m_screen->GetMenu()->GetSubWindow("menu_panel");
        panel->GetButton(std::string(key) == "QUIT" ? "menu_quit_button" : "menu_resign_button")->Click();
        ASSERT_EQ(m_screen->GetUpdateableCount(), before + 1);
        // The click is proved by the one added updateable. The test then builds a dialog of its
        // own with the same key, which gives it an object whose window and answers it can reach.
        CQuitDialog dialog(*m_screen, key);
        ASSERT_NE(dialog.GetWindow(), nullptr);
        // The texts are found from the key: QUIT leads to QUIT_TITLE and QUIT_DESC, RESIGN to
        // RESIGN_TITLE and RESIGN_DESC.
        EXPECT_EQ(dialog.GetWindow()->GetTextLabel("Title")->GetText(), Localised((std::string(key) + "_TITLE").c_str()));
        EXPECT_EQ(dialog.GetWindow()->GetTextLabel("Description")->GetText(),
                  Localised((std::string(key) + "_DESC").c_str()));
        // Declining ends the dialog and nothing else, which is why the same screen can serve the
        // next pass and the agreement after the loop.
        dialog.OnDecline();
        EXPECT_FALSE(dialog.IsActive());
        EXPECT_FALSE(m_screen->IsGameOver());
    }
    CQuitDialog resign(*m_screen, "RESIGN");
    resign.OnAgree();
    EXPECT_TRUE(m_screen->IsGameOver());
    EXPECT_FALSE(resign.IsActive());
}

// The two exits use separate flags: agreeing to quit raises the quit request and leaves the
// game-over flag down, while agreeing to resign raises the latter.
TEST_F(MenuTogglesTest, QuitsAgreementEndsTheProgram) {
    CQuitDialog quit(*m_screen, "QUIT");
    EXPECT_FALSE(m_screen->IsQuitRequested());
    quit.OnAgree();
    EXPECT_TRUE(m_screen->IsQuitRequested());
    EXPECT_FALSE(m_screen->IsGameOver());
    EXPECT_FALSE(quit.IsActive());
}

// Quitting a networked game says goodbye through its session, which then
// gives way to a fresh local one for the screen and the orders alike; a game
// without network keeps its session.
TEST_F(MenuTogglesTest, QuittingANetworkedGameLeavesAFreshLocalSession) {
    CKT7Application& application = *m_startUp.GetApplication();
    CSession* local = m_screen->GetSession();
    // With a local session this call must change nothing. The screen and the application start
    // with the same session, and both must still hold it.
    m_screen->ShutDownNetworkSession();
    EXPECT_EQ(m_screen->GetSession(), local);
    EXPECT_EQ(application.GetSession(), local);

    auto* host = new CSession("ingame_session", SESSION_MODE_HOST, nullptr);
    // The session is held in three places, the application, the screen and the global one behind
    // GetSession. All three are set here, and all three are compared with the fresh session at the
    // end.
    application.SetSession(host);
    m_screen->SetSession(host);
    SetSession(host);
    ASSERT_TRUE(m_screen->IsMultiplayer());
    m_screen->RequestQuit();
    // The checks come after one Update following the request. By then the host session has been
    // replaced, and the game is not marked as over.
    m_screen->Update();
    EXPECT_FALSE(m_screen->IsGameOver());
    CSession* fresh = application.GetSession();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, host);
    // The initial name, the authority and the missing multiplayer state together show a new local
    // session rather than the host's under another pointer.
    EXPECT_EQ(fresh->GetName(), CKT7Application::kInitialSessionName);
    EXPECT_TRUE(fresh->IsAuthority());
    EXPECT_FALSE(m_screen->IsMultiplayer());
    EXPECT_EQ(m_screen->GetSession(), fresh);
    EXPECT_EQ(GetSession(), fresh);
}

// The ledger: a pause it made ends with it, one it found stays; page -1
// keeps the page remembered.
TEST_F(MenuTogglesTest, TheLedgerKeepsThePauseItFoundAndItsPage) {
    m_screen->OnPauseButton();
    ASSERT_FALSE(m_screen->IsPaused());
    // The game is running here, so the pause that follows belongs to the ledger, which must lift
    // it again on closing.
    m_screen->ToggleLedger(3);
    EXPECT_TRUE(m_screen->IsPaused());
    EXPECT_EQ(m_screen->GetLedgerPage(), 3);
    // With the ledger open the button closes it. It names no page, so page 3 stays remembered for
    // the next opening.
    m_screen->OnLedgerButton();
    EXPECT_NE(m_screen->GetLedger(), nullptr) << "it goes at the frame's end";
    m_screen->Update();
    EXPECT_EQ(m_screen->GetLedger(), nullptr);
    EXPECT_FALSE(m_screen->IsPaused()) << "the running game resumes";
    EXPECT_EQ(m_screen->GetLedgerPage(), 3);

    // This time the player's own pause comes first. The ledger finds it, opens on page 3 again and
    // must leave the pause standing when it goes.
    m_screen->OnPauseButton();
    ASSERT_TRUE(m_screen->IsPaused());
    m_screen->OnLedgerButton();
    EXPECT_EQ(m_screen->GetLedgerPage(), 3);
    m_screen->OnLedgerButton();
    m_screen->Update();
    EXPECT_EQ(m_screen->GetLedger(), nullptr);
    EXPECT_TRUE(m_screen->IsPaused()) << "paused before, paused after";
}

// The windows are opened one after another without closing any by hand, so each check of a closed
// window shows the work of the opening just before it. A second toggle of the same window closes
// that window.
TEST_F(MenuTogglesTest, EachOpeningClosesTheOthers) {
    m_screen->ToggleEmpireView();
    EXPECT_TRUE(m_screen->GetEmpireView()->IsOpen());
    m_screen->TogglePapacyView();
    EXPECT_TRUE(m_screen->GetPapacyView()->IsOpen());
    EXPECT_FALSE(m_screen->GetEmpireView()->IsOpen());
    m_screen->ToggleMenu();
    EXPECT_FALSE(m_screen->GetPapacyView()->IsOpen());
    m_screen->ToggleEmpireView();
    EXPECT_FALSE(m_screen->GetMenu()->IsVisible());
    m_screen->ToggleEmpireView();
    EXPECT_FALSE(m_screen->GetEmpireView()->IsOpen());
    m_screen->ShowMilitaryTab();
    m_screen->TogglePapacyView();
    EXPECT_FALSE(m_screen->IsDomesticPanelOpen());
    m_screen->ShowMilitaryTab();
    m_screen->ToggleMenu();
    // All of them must be shut after this call, whichever the openings before it had already
    // closed.
    m_screen->CloseViews();
    EXPECT_FALSE(m_screen->IsDomesticPanelOpen());
    EXPECT_FALSE(m_screen->GetPapacyView()->IsOpen());
    EXPECT_FALSE(m_screen->GetMenu()->IsVisible());
}

// A war item's tail is the enemy's index; any item closes a shown overview;
// an item naming no country at war with the player opens none.
TEST_F(MenuTogglesTest, AWarItemOpensTheOverviewOfItsWarOnly) {
    PlayFirstCountry();
    // The player attacks the first ordinary country.
    int32_t enemy = -1;
    // Index 0 is left out and a null entry is skipped. The loop stops at the first country that is
    // neither special nor the player's, since enemy is then no longer negative.
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && enemy < 0; ++index)
        if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            country && !country->GetTag().IsSpecial() && !(country->GetTag() == m_screen->GetPlayerTag()))
            enemy = index;
    ASSERT_GT(enemy, 0);
    // The war is handed over to the game, and the returned pointer is used to put the player on
    // the attacking side and the enemy on the defending one.
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(m_screen->GetPlayerTag());
    war->AddDefender(GetCountryDatabase()->GetCountryByIndex(enemy)->GetTag());
    // The item carries the database index and not the tag, so an enemy at index 3 gives
    // waroverview_3.
    const std::string item = "waroverview_" + std::to_string(enemy);
    m_screen->OnWarOverviewItemName(item);
    EXPECT_TRUE(m_screen->GetWarOverview()->IsShown());
    EXPECT_EQ(m_screen->GetWarOverviewEnemy(), enemy);
    m_screen->OnWarOverviewItemName("waroverview_17");
    EXPECT_FALSE(m_screen->GetWarOverview()->IsShown()) << "any item closes a shown overview";
    // The overview is already closed here, so these must not open it: a tail that is no number, an
    // empty tail and a number naming no enemy.
    for (const char* none : {"waroverview_x", "waroverview_", "waroverview_99999"}) {
        m_screen->OnWarOverviewItemName(none);
        EXPECT_FALSE(m_screen->GetWarOverview()->IsShown()) << none;
    }
    // Peace with an ordinary neighbour: no war, no overview.
    const CCountry& own = *GetCountryDatabase()->GetCountry(m_screen->GetPlayerTag());
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
        if (const CCountry* other = GetCountryDatabase()->GetCountryByIndex(index);
            other && other != &own && !other->GetTag().IsSpecial() && !own.IsAtWarWith(other->GetTag())) {
            m_screen->OnWarOverviewItemName("waroverview_" + std::to_string(index));
            EXPECT_FALSE(m_screen->GetWarOverview()->IsShown()) << index;
            // One country at peace is enough, so the search ends after the first that fits.
            break;
        }
}

// A client's speed buttons and keys post nothing; the authority's post.
// The papacy's button serves only a player of the faith with the papacy; the
// empire's only while the empire has electors and the player knows where
// its emperor rules.
TEST_F(MenuTogglesTest, ThePapacyAndEmpireButtonsServeWhoCanUseThem) {
    CCountry& player = PlayFirstCountry();
    ASSERT_EQ(m_screen->GetPlayerTag(), player.GetTag());
    CButton& vatican = *MenuBar().GetButton("vatican_button");
    CButton& empire = *MenuBar().GetButton("hre_button");
    player.SetReligion(GetReligionDatabase().Find("aurelic"));
    // The buttons are brought up to date by Update, so each change of faith, emperor, discovery or
    // electors is followed by one before the check.
    m_screen->Update();
    EXPECT_TRUE(vatican.IsEnabled());
    player.SetReligion(GetReligionDatabase().Find("vespine"));
    m_screen->Update();
    EXPECT_FALSE(vatican.IsEnabled());

    // The emperor's capital, unknown to the player, then discovered.
    CEmpire& hre = GetEmpire();
    const CCountry* emperor = nullptr;
    // Looks for a country other than the player's whose capital exists and is still undiscovered
    // by the player, since only such an emperor can show the button off first and on later.
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !emperor; ++index) {
        const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
        const CProvince* capital = country && country != &player ? country->GetCapitalProvince() : nullptr;
        if (capital && !capital->IsDiscoveredBy(player.GetTag())) emperor = country;
    }
    ASSERT_NE(emperor, nullptr);
    // Without an elector the button would be off for that reason, and the check would say nothing
    // about the unknown capital.
    if (hre.GetElectors().empty()) hre.AddElector(player.GetTag());
    hre.SetEmperor(emperor->GetTag(), false);
    m_screen->Update();
    EXPECT_FALSE(empire.IsEnabled());
    CProvince& capital = *emperor->GetCapitalProvince();
    capital.Discover(player.GetTag(), State().GetCurrentDate(), false, false);
    ASSERT_TRUE(capital.IsDiscoveredBy(player.GetTag()));
    m_screen->Update();
    EXPECT_TRUE(empire.IsEnabled());
    // A copy, because RemoveElector changes the list that the loop would otherwise be walking
    // through.
    const std::vector<CCountryTag> electors = hre.GetElectors();
    for (const CCountryTag& elector : electors) hre.RemoveElector(elector);
    m_screen->Update();
    // The capital is still known at this point, so the button is off for want of electors alone.
    EXPECT_FALSE(empire.IsEnabled());
}

TEST_F(MenuTogglesTest, OnlyTheAuthorityChangesTheSpeed) {
    // Counts the commands that reach a session. One counter watches both sessions, so the total
    // shows directly that the client's two presses added nothing and the host's one press added
    // one.
    class CPostCounter : public CSession::CPostWatcher {
    public:
        void OnPosted(const CCommand& /*command*/) override { ++posted; }
        int32_t posted = 0;
    };
    CPostCounter counter;
    CSession client("client", SESSION_MODE_CLIENT, nullptr);
    client.SetPostWatcher(&counter);
    CInGameIdler screen(*m_startUp.GetApplication(), true, SLaunchRecord(), [] { return 0.0; });
    screen.SetSession(&client);
    screen.OnSpeedUpButton();
    screen.OnSpeedDownButton();
    EXPECT_EQ(counter.posted, 0);
    CSession host("host", SESSION_MODE_HOST, nullptr);
    host.SetPostWatcher(&counter);
    screen.SetSession(&host);
    screen.OnSpeedUpButton();
    EXPECT_EQ(counter.posted, 1);
    // The host session is declared after the screen and so is destroyed before it. Letting go of
    // it here keeps the screen from holding a dead pointer.
    screen.SetSession(nullptr);
    // The game state goes back to the fixture's screen before the local one is destroyed at the
    // end of this scope.
    State().SetCurrentScreen(m_screen);
}
