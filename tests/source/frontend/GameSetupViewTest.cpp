// The set-up screen on its real windows over the tiny world (recording
// device): single player's entry, the bookmark's shields, the date buttons,
// the options window, the panel of a country at war, allied, junior in a
// union and a vassal at once, the tooltips, the chat log's length and a
// joining machine's bookmark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "commands/ChatCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "core/MemoryFile.h"
#include "data/Writer.h"
#include "data/ChatMessage.h"
#include "data/Keywords.h"
#include "frontend/Bookmark.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndState.h"
#include "frontend/GameSetup.h"
#include "frontend/GameSetupRules.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "military/War.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Clock.h"
#include "system/System.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/map/RecordingGraphicalMap.h"
#include "system/Input.h"
#include "system/WindowSystem.h"

namespace {

// Builds a world, front end and set-up screen for each test, then checks the screen by what it
// posts and by what its windows show. Commands posted to the session are recorded in m_posts; they
// take effect only when Frame lets the application update its sessions, after which the screen
// updates from the new game state. A test therefore checks the recorded commands right after an
// action, but calls Frame before it checks the game state or anything drawn from it. The tests
// share one pattern: enter single player, clear the record, act, then check.
class GameSetupViewTest : public ::testing::Test {
protected:
    // The order matters: the front end is entered only once the world has started, and the watcher
    // goes on last because it needs the front end's session. A fatal failure inside a helper
    // leaves only that helper, so the world start is wrapped to stop the set-up here as well.
    void SetUp() override {
        PrepareFrontEndFolder(m_dir);
        ASSERT_NO_FATAL_FAILURE(StartFrontEndWorld(m_dir, m_startUp, m_map, true));
        m_frontEnd = EnterFrontEnd(App(), m_mouse, m_keyboard);
        m_setup = dynamic_cast<CGameSetup*>(m_frontEnd->GetView(CFrontEnd::VIEW_GAME_SETUP));
        ASSERT_NE(m_setup, nullptr);
        ASSERT_NE(m_setup->GetWindow(), nullptr);
        WatchPosts();
    }
    // Takes the front end down before the world it was entered on, the reverse of SetUp.
    void TearDown() override {
        LeaveFrontEnd(m_frontEnd);
        TearDownFrontEndWorld(m_startUp);
    }
    // The watcher belongs to one session object, so a test that swaps in another session must
    // attach m_posts again. Without a session nothing is attached.
    void WatchPosts() {
        if (CSession* session = m_frontEnd->GetSession()) session->SetPostWatcher(&m_posts);
    }
    // The main menu's single player: the screen reset, entered and shown.
    void EnterSinglePlayer() {
        auto* menu = dynamic_cast<CFrontEndState*>(m_frontEnd->GetView(CFrontEnd::VIEW_MAIN_MENU));
        ASSERT_NE(menu, nullptr);
        menu->OnSinglePlayer();
        ASSERT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_GAME_SETUP);
    }
    // The posted commands run, then one frame of the screen.
    void Frame() {
        App().UpdateSessions();
        m_frontEnd->Update();
    }
    CKT7Application& App() const { return *m_startUp.GetApplication(); }
    CGameState& State() const { return *App().GetGameState(); }
    CFixedWindow* Sub(const char* name) const { return m_setup->GetWindow()->GetSubWindow(name); }
    static std::string Box(CFixedWindow* window, const char* name) {
        const CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr;
        return box ? box->GetText() : std::string("<none>");
    }
    // The icon's frame is read back as the element's layer. A missing window or element gives -99,
    // which none of the expected frames equals.
    static int32_t FrameOf(CFixedWindow* window, const char* name) {
        CGuiObject* element = window ? window->FindElement(name) : nullptr;
        return element ? element->GetLayer() : -99;
    }
    // The countries that own land, in table order.
    static std::vector<CCountry*> LandedCountries() {
        std::vector<CCountry*> countries;
        // Starts at 1, so the table's entry 0 is never considered. Special tags and countries
        // without a province are dropped too.
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
            if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
                country && !country->GetTag().IsSpecial() && country->GetNumOfProvinces() > 0)
                countries.push_back(country);
        return countries;
    }
    // Takes the country through a posted command, as the screen does, rather than by setting the
    // state. The second argument is the player's tag at the moment of the call, so it must be read
    // before the command runs.
    void Choose(const CCountryTag& tag) {
        CSession* session = m_frontEnd->GetSession();
        session->PostCommand(std::make_unique<CSetCountryControllerCommand>(tag, State().GetPlayerTag(),
                                                                            session->GetMachineId()));
        Frame();
        Frame();
    }
    // The pointers are borrowed from m_posts.posted, in the order of posting. Clearing that list
    // ends their use, so ask again after each clear.
    std::vector<const CCommand*> Posted(int32_t keyword) const {
        std::vector<const CCommand*> found;
        for (const auto& command : m_posts.posted)
            if (command->GetCommandType() == keyword) found.push_back(command.get());
        return found;
    }

    TempDir m_dir;
    CStartUp m_startUp;
    CRecordingGraphicalMap m_map;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    // Borrowed from m_frontEnd and not deleted here; not to be used once LeaveFrontEnd has run.
    CGameSetup* m_setup = nullptr;
    // Sessions are given a plain pointer to this record, so it has to outlive their posting.
    CPostedCommands m_posts;
};

TEST_F(GameSetupViewTest, SinglePlayerShowsTheNoticeHidesTheChatAndAddsMrHuman) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    EXPECT_TRUE(m_setup->GetWindow()->IsVisible());
    EXPECT_TRUE(Sub("no_player")->IsVisible());
    EXPECT_FALSE(Sub("singleplayer")->IsVisible());
    EXPECT_FALSE(Sub("multiplayer")->IsVisible());
    EXPECT_FALSE(m_setup->GetWindow()->GetListbox("chatlog")->IsVisible());
    const auto added = Posted(KW_ADDPLAYER);
    // Fatal on purpose: the next line indexes the first entry.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(FrontEndCommandText(*added[0]).find("\"MrHuman\""), std::string::npos);
    for (const char* name : kDateButtonNames) EXPECT_EQ(Sub("datewidget")->GetButton(name)->GetState(), 0) << name;
    Frame();
    // No country yet: the ratings and religion at 1, the difficulty at 50.
    EXPECT_TRUE(Sub("no_player")->IsVisible());
    for (const char* name : {"military_value", "economy_value", "diplomacy_value", "religion_icon"})
        EXPECT_EQ(FrameOf(Sub("singleplayer"), name), 1) << name;
    EXPECT_EQ(FrameOf(Sub("singleplayer"), "difficultybar"), 50);
    EXPECT_FALSE(m_setup->CanStart());
    STooltipData tip;
    m_setup->GetWidgetTooltip(tip, m_setup->GetWindow()->GetButton("play_button"));
    EXPECT_EQ(tip.header, ViewText("NOT_SELECT"));
    EXPECT_FALSE(m_setup->GetWindow()->GetButton("play_button")->IsEnabled());
}

TEST_F(GameSetupViewTest, ABookmarkMovesTheDateAndLaysOutItsShieldsInOneRow) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    // The checks below rest on the test data: three bookmarks, the first with three countries.
    ASSERT_EQ(GetBookmarks().size(), 3u);
    const CBookmark& crowns = GetBookmarks()[0];
    ASSERT_EQ(crowns.GetCountries().size(), 3u);
    // Drops what entering the screen posted, so the count of one date command below belongs to the
    // bookmark alone.
    m_posts.posted.clear();
    m_setup->SelectBookmark(crowns);
    EXPECT_EQ(m_setup->GetBookmarkName(), crowns.GetName());
    EXPECT_EQ(Box(m_setup->GetWindow(), "scenario_description"), crowns.GetDescription());
    ASSERT_EQ(Posted(KW_SETHISTORICALDATE).size(), 1u);
    const auto& shields = m_setup->GetBookmarkShields();
    ASSERT_EQ(shields.size(), 3u);
    // Centred on the 1024 screen by the offset of 40, 160 above its bottom.
    for (size_t i = 0; i < shields.size(); ++i) {
        // Three shields of 40 make a row of 120, so it starts at 512 - 60 = 452 and the others
        // follow at 492 and 532. In height, 768 - 160 = 608.
        EXPECT_EQ(shields[i]->GetPosition().x, 452 + 40 * static_cast<int32_t>(i)) << i;
        EXPECT_EQ(shields[i]->GetPosition().y, 608) << i;
        // Each shield carries its country's table index as its value, which ties the row's order
        // to the bookmark's.
        EXPECT_EQ(shields[i]->GetValue(), crowns.GetCountries()[i].GetIndex()) << i;
    }
    STooltipData tip;
    m_setup->GetWidgetTooltip(tip, shields[1]);
    EXPECT_EQ(tip.header, ViewText("SHORTCUT_SHIELD", {{"TAG", crowns.GetCountries()[1].GetName()}}));
    // A shield picks its country.
    m_posts.posted.clear();
    shields[0]->Click();
    ASSERT_EQ(Posted(KW_SET_CONTROLLER).size(), 1u);
    EXPECT_NE(FrontEndCommandText(*Posted(KW_SET_CONTROLLER)[0]).find(crowns.GetCountries()[0].GetText()),
              std::string::npos);
    // The bookmark dated before the start starts on the first day.
    m_posts.posted.clear();
    m_setup->SelectBookmark(GetBookmarks()[1]);
    ASSERT_EQ(Posted(KW_SETHISTORICALDATE).size(), 1u);
    // Commands are compared by their written text, so equal text means the same command with the
    // same date.
    EXPECT_EQ(FrontEndCommandText(*Posted(KW_SETHISTORICALDATE)[0]),
              FrontEndCommandText(CSetHistoryDate(m_setup->GetEarliestDate())));
    m_setup->ClearBookmark();
    EXPECT_TRUE(m_setup->GetBookmarkShields().empty());
    EXPECT_EQ(m_setup->GetBookmarkName(), "");
}

TEST_F(GameSetupViewTest, AJoinersSelectedBookmarkPostsNoDate) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    SetMultiplayerMode(MULTIPLAYER_MODE_JOIN);
    // The application and the front end get the same session object, so the screen's posts and the
    // application's updates meet in one place.
    auto* joined = new CSession("LobbySession", SESSION_MODE_CLIENT, nullptr);
    App().SetSession(joined);
    m_frontEnd->SetSession(joined);
    // The watcher from SetUp sits on the earlier session. Without this line the check for no posts
    // would pass whatever the screen did.
    joined->SetPostWatcher(&m_posts);
    m_posts.posted.clear();
    m_setup->SelectBookmark(GetBookmarks()[0]);
    EXPECT_TRUE(m_posts.posted.empty());
    EXPECT_EQ(m_setup->GetBookmarkShields().size(), 3u);
    // A joiner shows no description.
    EXPECT_EQ(Box(m_setup->GetWindow(), "scenario_description"), "");
    // Detaches the record so that this session no longer points into the test object.
    joined->SetPostWatcher(nullptr);
}

TEST_F(GameSetupViewTest, DateButtonsClampAndStillPostBothCommands) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    // Runs what entering posted, so the shown date has settled before it is compared.
    Frame();
    EXPECT_EQ(m_setup->GetShownDate(), m_setup->GetEarliestDate());
    m_posts.posted.clear();
    // At the earliest date a day back clamps to the same date.
    m_setup->OnDateButton(*Sub("datewidget")->GetButton("day_down"));
    // The order is part of the check: the bookmark is cleared first and the date set second, which
    // is why the next line reads entry 1.
    EXPECT_EQ(m_posts.Types(), (std::vector<int32_t>{KW_CLEARBOOKMARK, KW_SETHISTORICALDATE}));
    EXPECT_EQ(FrontEndCommandText(*m_posts.posted[1]), FrontEndCommandText(CSetHistoryDate(m_setup->GetEarliestDate())));
    m_posts.posted.clear();
    m_setup->OnDateButton(*Sub("datewidget")->GetButton("year_up3"));
    Frame();
    Frame();
    CKT7Date next = m_setup->GetEarliestDate();
    next.AddYears(1);
    EXPECT_EQ(State().GetCurrentDate(), next);
    EXPECT_EQ(m_setup->GetShownDate(), next);
    EXPECT_EQ(Box(Sub("datewidget"), "year"), std::to_string(next.GetYear()));
    // A click on no date button changes nothing.
    m_posts.posted.clear();
    m_setup->OnDateButton(*m_setup->GetWindow()->GetButton("play_button"));
    EXPECT_TRUE(m_posts.posted.empty());
}

TEST_F(GameSetupViewTest, OptionsPostAllFourteenOnCloseAndNothingOnCancel) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    CFixedWindow* options = m_setup->GetOptionWindow();
    ASSERT_NE(options, nullptr);
    m_setup->OpenOptions();
    EXPECT_TRUE(options->IsVisible());
    // Option 8 is the one the difficulty button changes; its value before the edits is what the
    // cancel has to bring back.
    const int32_t difficulty = State().GetGameplayOption(8);
    options->GetButton("difficulty_next")->Click();
    options->GetButton("inflation_prev")->Click();
    m_posts.posted.clear();
    options->GetButton("cancel_button")->Click();
    EXPECT_TRUE(m_posts.posted.empty());
    EXPECT_FALSE(options->IsVisible());
    // Opening again reloads the choices from the game state, so the edits made before the cancel
    // are gone and option 8 has its old index.
    m_setup->OpenOptions();
    EXPECT_EQ(m_setup->GetOption(8).GetIndex(), difficulty);
    // The ruler option is told by the window's own label.
    EXPECT_EQ(m_setup->GetOption(0).GetName(), Box(options, "monarch"));
    // Makes one change before closing, so the loop below compares more than untouched values.
    options->GetButton("inflation_prev")->Click();
    options->GetButton("close_button")->Click();
    const auto set = Posted(KW_SETGAMEPLAYOPTIONS);
    // One command carries the whole set of options, rather than one command per option.
    ASSERT_EQ(set.size(), 1u);
    Frame();
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(State().GetGameplayOption(i), m_setup->GetOption(i).GetIndex()) << i;
}

TEST_F(GameSetupViewTest, ThePanelShowsAVassalInAUnionWithItsWarAndAlly) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    const auto countries = LandedCountries();
    // One landed country for each role: player, enemy, ally, senior and overlord. They must
    // differ, or the lists checked below would mix.
    ASSERT_GE(countries.size(), 5u);
    CCountry* player = countries[0];
    const CCountryTag enemy = countries[1]->GetTag();
    const CCountryTag ally = countries[2]->GetTag();
    const CCountryTag senior = countries[3]->GetTag();
    const CCountryTag overlord = countries[4]->GetTag();
    // Whatever the history tied the player to goes first.
    ClearGameRelations();
    // The war is handed over first and filled through the returned pointer. With the player
    // attacking, the enemy listed on the panel has to come from the defenders.
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(player->GetTag());
    war->AddDefender(enemy);
    // The order of the two tags carries meaning: for a union or vassalage the senior or overlord
    // comes first and the player second. Init has to come before the move, which leaves the local
    // pointer empty.
    const auto relate = [&](int32_t keyword, const CCountryTag& first, const CCountryTag& second) {
        std::unique_ptr<CRelation> relation = CreateRelationOfType(keyword);
        relation->Init(first, second, State().GetCurrentDate());
        AddGameRelation(std::move(relation));
    };
    relate(KW_ALLIANCE, player->GetTag(), ally);
    relate(KW_UNION, senior, player->GetTag());
    relate(KW_VASSAL, overlord, player->GetTag());
    // Chosen only after the war and relations are in place, so the panel is filled with them
    // already there.
    ASSERT_NO_FATAL_FAILURE(Choose(player->GetTag()));
    CFixedWindow* panel = Sub("singleplayer");
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(Sub("no_player")->IsVisible());
    EXPECT_EQ(Box(panel, "selected_nation_label"), player->GetTag().GetName());
    // The player is both junior and vassal here; the status line names the overlord, so vassalage
    // wins over the union.
    EXPECT_EQ(Box(panel, "selected_nation_status_label"), ViewText("VASSAL_SUBJECT", {{"LORD", overlord.GetName()}}));
    // The junior shows the senior's ruler.
    const CCountry* seniorCountry = GetCountry(senior);
    ASSERT_NE(seniorCountry->GetMonarch(), nullptr);
    EXPECT_EQ(Box(panel, "selected_ruler"),
              RulerText(seniorCountry->GetRulerTitle(GetCurrentGameDate()), seniorCountry->GetMonarch()->GetName()));
    // The ratings and religion stay the player's own, although the ruler line is the senior's.
    EXPECT_EQ(FrameOf(panel, "military_value"), player->GetMilitaryRating());
    EXPECT_EQ(FrameOf(panel, "difficultybar"), DifficultyFrame(player->GetDifficultyRating()));
    EXPECT_EQ(FrameOf(panel, "religion_icon"), player->GetReligion()->GetIndex());
    EXPECT_EQ(m_setup->GetWarCountries(), (std::vector<CCountryTag>{enemy}));
    // The whole list is compared, so a senior or overlord counted as an ally would fail here.
    EXPECT_EQ(m_setup->GetAllyCountries(), (std::vector<CCountryTag>{ally}));
    ASSERT_EQ(m_setup->GetWarShields().size(), 1u);
    ASSERT_EQ(m_setup->GetAllyShields().size(), 1u);
    // The rows end by the screen's right edge: -138 + 1024 - 40 / 2.
    EXPECT_EQ(m_setup->GetWarShields()[0]->GetPosition().x, 866);
    EXPECT_EQ(m_setup->GetWarShields()[0]->GetPosition().y, 196);
    EXPECT_EQ(m_setup->GetAllyShields()[0]->GetPosition().y, 244);
    EXPECT_EQ(Box(panel, "wars_label"), ViewText("ATWAR"));
    EXPECT_EQ(Box(panel, "allies_label"), ViewText("ALLIES"));
    STooltipData tip;
    m_setup->GetWidgetTooltip(tip, m_setup->GetAllyShields()[0]);
    EXPECT_EQ(tip.header, ally.GetName());
    m_setup->GetWidgetTooltip(tip, panel->FindElement("selected_ruler"));
    // Position 0 means the header begins with this line; more text may follow. The value expected
    // is from the player's own monarch, not the senior's named in the label.
    EXPECT_EQ(tip.header.find(ViewText("COURT_ADM", {{"VALUE", std::to_string(player->GetMonarch()->GetADM())}})), 0u);
    EXPECT_TRUE(m_setup->CanStart());
    EXPECT_TRUE(m_setup->GetWindow()->GetButton("play_button")->IsEnabled());
}

TEST_F(GameSetupViewTest, BothFlagsInOneFrameRefreshTwice) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    Frame();
    const int32_t before = m_setup->GetPanelRefreshes();
    // Raises the date's flag, and the next line the players' flag, so two reasons to refresh are
    // pending at once.
    m_setup->UpdateDateLabels();
    State().MarkPlayersChanged();
    m_setup->UpdateSelectedCountryPanel();
    EXPECT_EQ(m_setup->GetPanelRefreshes(), before + 1);
    // The first call used up only the date's flag. The players' flag stays for the second call,
    // and the third finds neither, so the count goes from before to +1, +2 and stays at +2.
    EXPECT_TRUE(State().HavePlayersChanged());
    m_setup->UpdateSelectedCountryPanel();
    EXPECT_EQ(m_setup->GetPanelRefreshes(), before + 2);
    m_setup->UpdateSelectedCountryPanel();
    EXPECT_EQ(m_setup->GetPanelRefreshes(), before + 2);
}

TEST_F(GameSetupViewTest, TheChatLogKeepsItsLastHundredRowsWhateverTheMessagesLength) {
    ASSERT_NO_FATAL_FAILURE(EnterSinglePlayer());
    CListboxWidget* log = m_setup->GetWindow()->GetListbox("chatlog");
    // Empties the log first, so rows left from entering the screen can't shift the counts.
    log->DeleteAll();
    for (int32_t i = 0; i < 101; ++i) m_setup->AddChatMessage(CSystemChatMessage("line " + std::to_string(i)));
    EXPECT_EQ(log->GetRowCount(), 100u);
    // Hidden in single player, yet filled.
    EXPECT_FALSE(log->IsVisible());
    m_setup->AddChatMessage(CSystemChatMessage("one\ntwo\nthree"));
    EXPECT_EQ(log->GetRowCount(), 100u);
    EXPECT_EQ(Box(log->GetRows().back()->GetWindow(), "messagelogtext"), "three");
    EXPECT_EQ(Box(log->GetRows().front()->GetWindow(), "messagelogtext"), "line 4");
}

}  // namespace
