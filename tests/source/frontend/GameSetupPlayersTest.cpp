// The set-up screen as a network game's lobby, and the multiplayer menu, on
// their real windows over the tiny world (recording device), each over a
// session whose endpoint the test plays: commands posted here come back in
// order as if the host had numbered them, commands "from" another machine
// arrive as the test queues them, and kicks, bans and addresses are
// recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "commands/ChatCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "core/MemoryFile.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "countryview/ViewText.h"
#include "data/ChatMessage.h"
#include "data/Keywords.h"
#include "data/Writer.h"
#include "frontend/FrontEnd.h"
#include "frontend/GameSetup.h"
#include "frontend/HumanItem.h"
#include "frontend/MultiplayerMenuView.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Dialog.h"
#include "ingame/KT7DialogGui.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "military/War.h"
#include "rules/Settings.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Input.h"
#include "system/WindowSystem.h"

namespace game_setup_players {

// The address the played sessions were made for.
constexpr const char* kJoinedAddress = "10.2.2.2";

// The played endpoint, also answering the players' addresses.
class CPlayedEndpoint : public CPlayedSetupEndpoint {
public:
    using CPlayedSetupEndpoint::CPlayedSetupEndpoint;
    // Writes into the same call list as the drops, so a test can check that a ban asks for the
    // address before it drops the machine. The answer is the same for whichever machine is asked
    // about, and it is the value the kick and ban test later looks up in the session's ban list.
    uint32_t GetMachineAddress(int32_t machineId) const override {
        m_calls.push_back("address " + std::to_string(machineId));
        return 0x0100007Fu;
    }
};

// Renders each command to text at the moment it is posted, so the record does not depend on how
// long the command object lives. Tests compare against the same rendering of a command they build
// themselves.
class CPlayersPosts : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { posted.push_back(FrontEndCommandText(command)); }
    std::vector<std::string> posted;
};

class GameSetupPlayersTest : public ::testing::Test {
protected:
    // The folder has to be prepared before the world starts from it, and the front end needs the
    // started application. Both views are looked up once here; the front end owns them, so the two
    // pointers are good only until it is left in TearDown.
    void SetUp() override {
        PrepareFrontEndFolder(m_dir);
        // A fatal assertion inside the helper returns from the helper alone, so the wrapper is
        // what stops SetUp from going on with a half-started world. The hook runs through a
        // virtual call, which reaches a derived fixture's override because SetUp runs after
        // construction has finished.
        ASSERT_NO_FATAL_FAILURE(StartFrontEndWorld(m_dir, m_startUp, m_map, true, [this] { BeforeInterfaceFiles(); }));
        m_frontEnd = EnterFrontEnd(App(), m_mouse, m_keyboard);
        m_setup = dynamic_cast<CGameSetup*>(m_frontEnd->GetView(CFrontEnd::VIEW_GAME_SETUP));
        m_menu = dynamic_cast<CMultiplayerMenuView*>(m_frontEnd->GetView(CFrontEnd::VIEW_MULTIPLAYER_MENU));
        ASSERT_NE(m_setup, nullptr);
        ASSERT_NE(m_menu, nullptr);
    }
    void TearDown() override {
        // The front end goes first, since it was entered on the application that the next call
        // tears down.
        LeaveFrontEnd(m_frontEnd);
        TearDownFrontEndWorld(m_startUp);
    }
    // A fixture's change to the interface folder before it is read.
    virtual void BeforeInterfaceFiles() {}
    // The set-up lobby entered by this machine (host: machine 1, joiner:
    // machine 2) under the name, over the played endpoint.
    void EnterLobby(bool host, const std::string& name) {
        // The endpoint is handed over by unique_ptr, so the pointer kept here is not an owner.
        // Each call points it at the new lobby's endpoint, and a pointer saved from an earlier
        // lobby must not be used again.
        m_endpoint = EnterPlayedLobby(*m_frontEnd, host, name, kJoinedAddress,
                                      std::make_unique<CPlayedEndpoint>(m_calls), m_posts);
        // One frame lets the commands posted while entering come back and take effect, so the
        // player's own row is there when the test goes on.
        Frame();
    }
    CSession& Session() const { return *m_frontEnd->GetSession(); }
    // A command of another machine, in the game's order.
    void Arrive(std::unique_ptr<CCommand> command, int32_t machine) {
        // Queuing alone changes nothing on the screen; the frame that follows carries the command
        // out, so a test may check its effect straight after this call.
        m_endpoint->Arrive(std::move(command), machine);
        Frame();
    }
    void Frame() {
        // Sessions are updated before the front end, so a command that comes back in this frame is
        // already applied when the views update.
        App().UpdateSessions();
        m_frontEnd->Update();
    }
    CKT7Application& App() const { return *m_startUp.GetApplication(); }
    CGameState& State() const { return *App().GetGameState(); }
    CFixedWindow* Multiplayer() const { return m_setup->GetWindow()->GetSubWindow("multiplayer"); }
    std::string PlayerCount() const { return Multiplayer()->GetInstantTextBox("num_players")->GetText(); }
    // Returns the texts in list order, so the newest line is at the back, which is where the tests
    // look for it.
    std::vector<std::string> ChatLines() const {
        std::vector<std::string> lines;
        for (const CStandardlistboxItem* row : m_setup->GetWindow()->GetListbox("chatlog")->GetRows())
            lines.push_back(row->GetWindow()->GetInstantTextBox("messagelogtext")->GetText());
        return lines;
    }
    // One string a row, with a suffix for each button the row has: a row with both buttons reads
    // "Bertil +kick +ban", a row without them just "Bertil".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const CHumanItem* row : m_setup->GetPlayerRows())
            rows.push_back(row->GetShownName() + (row->GetKickButton() ? " +kick" : "") +
                           (row->GetBanButton() ? " +ban" : ""));
        return rows;
    }
    // The posted commands' keywords and texts since the last look.
    std::vector<std::string> TakePosted() {
        // The swap hands the collected texts over and leaves the recorder empty in one step, so
        // the next call returns just what was posted in between.
        std::vector<std::string> posted;
        posted.swap(m_posts.posted);
        return posted;
    }
    // Drops blanks, tabs and line ends so that two renderings compare equal whatever their layout.
    // Blanks inside names and messages go as well, so texts that differ in nothing but spacing
    // count as the same.
    static std::string Flat(const std::string& text) {
        std::string flat;
        for (char c : text)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') flat += c;
        return flat;
    }

    // Declared first and therefore destroyed last, so the folder object outlives the members below
    // it.
    TempDir m_dir;
    CStartUp m_startUp;
    CRecordingGraphicalMap m_map;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    CGameSetup* m_setup = nullptr;
    CMultiplayerMenuView* m_menu = nullptr;
    CPlayedEndpoint* m_endpoint = nullptr;
    // Shared by the endpoints of successive lobbies and not emptied on entry, so a test clears it
    // just before the step whose calls it checks.
    std::vector<std::string> m_calls;
    CPlayersPosts m_posts;
};

// Runs the same two-player lobby from both sides, then adds a third player while another view is
// showing.
TEST_F(GameSetupPlayersTest, RowsAreTheHostsWithKickAndBanOnlyForOthersAndEveryJoinersPlain) {
    struct SCase {
        bool host;
        std::vector<std::string> rows;
    };
    // Anna is the host in both cases. On her machine Bertil's row carries the two buttons and her
    // own does not; on Bertil's machine neither row has them.
    for (const SCase& c : {SCase{true, {"Anna", "Bertil +kick +ban"}}, SCase{false, {"Anna", "Bertil"}}}) {
        SCOPED_TRACE(c.host ? "host" : "joiner");
        ASSERT_NO_FATAL_FAILURE(EnterLobby(c.host, c.host ? "Anna" : "Bertil"));
        // The other machine's player arrives as its own addplayer.
        if (c.host)
            Arrive(std::make_unique<CAddPlayer>("Bertil", 2, true), 2);
        else
            Arrive(std::make_unique<CAddPlayer>("Anna", 1, true), 1);
        std::vector<std::string> rows = Rows();
        // The local player's row comes before the arriving one, so a joiner sees Bertil before
        // Anna. Sorting lets both cases list their rows in the same order.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(PlayerCount(), ViewText("FE_NUM_PLAYERS", {{"NUM", "2"}}));
        const std::vector<std::string> lines = ChatLines();
        // The same line is expected on both sides: for the host it reports the arrival, for the
        // joiner its own entry.
        EXPECT_NE(std::find(lines.begin(), lines.end(), ViewText("PLR_CONNECT", {{"NAME", "Bertil"}})), lines.end());
        // A row added while the screen is hidden stays hidden.
        m_frontEnd->ShowView(CFrontEnd::VIEW_MAIN_MENU);
        Arrive(std::make_unique<CAddPlayer>("Cecilia", 3, true), 3);
        // Has to be fatal, because back() in the next check must be Cecilia's row and would be
        // undefined on an empty list.
        ASSERT_EQ(m_setup->GetPlayerRows().size(), 3u);
        EXPECT_FALSE(m_setup->GetPlayerRows().back()->IsShown());
        m_frontEnd->ShowView(CFrontEnd::VIEW_GAME_SETUP);
    }
}

TEST_F(GameSetupPlayersTest, ACountryRenamesTheRowAndSetsItsShieldAndLeavingDropsItAndTheCount) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "Anna"));
    Arrive(std::make_unique<CAddPlayer>("Bertil", 2, true), 2);
    // The tag is taken from the loaded database instead of being built by hand, and its validity
    // is checked first because the expected name and shield below are both derived from it.
    const CCountryTag tag = GetCountryDatabase()->FindTag("MIR");
    ASSERT_TRUE(tag.IsValid());
    Arrive(std::make_unique<CSetCountryControllerCommand>(tag, CCountryTag(), 2), 2);
    // The row is found by machine id because its shown name is what the command changes.
    CHumanItem* bertil = nullptr;
    for (CHumanItem* row : m_setup->GetPlayerRows())
        if (row->GetMachineId() == 2) bertil = row;
    ASSERT_NE(bertil, nullptr);
    EXPECT_EQ(bertil->GetShownName(), "Bertil (" + tag.GetName() + ")");
    // The shield identifies a country by the tag's index, not by its text.
    EXPECT_EQ(bertil->GetShield()->GetValue(), tag.GetIndex());
    // Anna's row keeps its name.
    EXPECT_EQ(m_setup->GetPlayerRows().front()->GetShownName(), "Anna");
    // The last argument false turns the command into a departure. It concerns machine 2 but
    // arrives from machine 1, because it is the host that announces a player's leaving.
    Arrive(std::make_unique<CAddPlayer>("Bertil", 2, false), 1);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Anna"});
    EXPECT_EQ(PlayerCount(), ViewText("FE_NUM_PLAYERS", {{"NUM", "1"}}));
    EXPECT_EQ(ChatLines().back(), ViewText("PLR_DISC", {{"NAME", "Bertil"}}));
}

// Clicks the real button on the row and checks three things in turn: what the endpoint was asked,
// what was posted, and what the screen shows once the posts have come back.
TEST_F(GameSetupPlayersTest, KickDropsTheMachineAndBanListsItsAddressFirstThenBothTellEveryMachine) {
    struct SCase {
        bool ban;
        std::vector<std::string> calls;
        const char* key;
    };
    for (const SCase& c : {SCase{false, {"drop 2"}, "PLAYER_KICKED"}, SCase{true, {"address 2", "drop 2"}, "PLAYER_BANNED"}}) {
        SCOPED_TRACE(c.key);
        ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "Anna"));
        Arrive(std::make_unique<CAddPlayer>("Bertil", 2, true), 2);
        // Empties the posts, and the next line the calls, so that Bertil's arrival is not counted
        // among the effects of the click.
        TakePosted();
        m_calls.clear();
        CHumanItem* bertil = m_setup->GetPlayerRows().back();
        (c.ban ? bertil->GetBanButton() : bertil->GetKickButton())->Click();
        // A kick gives just "drop 2"; a ban gives "address 2" and then "drop 2". The lists are
        // compared whole, so a changed order or an extra call fails.
        EXPECT_EQ(m_calls, c.calls);
        const std::vector<std::string> posted = TakePosted();
        // Fatal, since the next two checks index the list. The departure comes first and the chat
        // line second.
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(Flat(posted[0]), Flat(FrontEndCommandText(CAddPlayer("Bertil", 2, false))));
        EXPECT_EQ(Flat(posted[1]), Flat(FrontEndCommandText(CChatMessageCommand(
                                       CSystemChatMessage(ViewText(c.key, {{"NAME", "Bertil"}})), CId(22, 26)))));
        // The click merely posts; the row and the chat line change when the posted commands come
        // back in this frame.
        Frame();
        EXPECT_EQ(Rows(), std::vector<std::string>{"Anna"});
        EXPECT_EQ(ChatLines().back(), ViewText(c.key, {{"NAME", "Bertil"}}));
        // The address looked up is the one the played endpoint gives for machine 2, so after a
        // kick it must be absent and after a ban present.
        EXPECT_EQ(Session().IsBanned(0x0100007Fu), c.ban);
    }
}

TEST_F(GameSetupPlayersTest, LostMachinesArePostedByTheHostOnlyAndOnlyThoseWithAPlayer) {
    struct SCase {
        bool host;
        size_t posted;
    };
    // The host's count of 2 is one departure and one chat line for machine 3. Machine 7 adds
    // nothing, and a joiner leaves the announcement to the host.
    for (const SCase& c : {SCase{true, 2}, SCase{false, 0}}) {
        SCOPED_TRACE(c.host ? "host" : "joiner");
        ASSERT_NO_FATAL_FAILURE(EnterLobby(c.host, c.host ? "Anna" : "Bertil"));
        Arrive(std::make_unique<CAddPlayer>("Cecilia", 3, true), 3);
        TakePosted();
        // Machine 3 has a player, machine 7 none.
        Session().AddDisconnectedPeer(3, 0x0100007Fu, 4000);
        // Same address as machine 3 but another port and id; with no player behind machine 7 there
        // is no name to announce.
        Session().AddDisconnectedPeer(7, 0x0100007Fu, 4001);
        // Opened before the notification so that it also covers the frame below, in which the
        // posted commands are carried out.
        CLogCapture log;
        Session().NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
        const std::vector<std::string> posted = TakePosted();
        ASSERT_EQ(posted.size(), c.posted);
        if (c.host) {
            EXPECT_EQ(Flat(posted[0]), Flat(FrontEndCommandText(CAddPlayer("Cecilia", 3, false))));
            EXPECT_EQ(Flat(posted[1]), Flat(FrontEndCommandText(CChatMessageCommand(
                                           CSystemChatMessage(ViewText("LOST_PLR") + " Cecilia"), CId(22, 26)))));
        }
        // Taken either way: the next loss tells only its own.
        EXPECT_TRUE(Session().GetDisconnectedPeers().empty());
        Frame();
        // The announcements must be accepted when they come back; a log line containing "Refused"
        // would mean that one was turned down.
        for (const SCapturedLogLine& line : log.Lines()) EXPECT_EQ(line.text.find("Refused"), std::string::npos) << line.text;
    }
}

// Feeds the joiner's screen one notification a case and checks the chat line, the dialog and the
// log line it leads to; an empty string in the table means that none is expected.
TEST_F(GameSetupPlayersTest, NotificationsShowTheirLinesAndTheKickedDialogLeadsBack) {
    struct SCase {
        int32_t code;
        int32_t state;
        bool connected;
        std::string line;
        std::string dialog;
        std::string logged;
    };
    // The session's state matters beside the code: both dropped cases add the same chat line, but
    // the dialog shows the BANNED text when the state is SESSION_BANNED. A server loss is told
    // just while the screen counts itself connected.
    const std::vector<SCase> cases = {
        {SESSION_EVENT_RUNNING, SESSION_RUNNING, true, "", "", ""},
        {SESSION_EVENT_AWAITING_SYNCHRONISATION, SESSION_RUNNING, true, "", "", ""},
        {SESSION_EVENT_SERVER_LOST, SESSION_RUNNING, true, ViewText("SERVER_LOST"), "", ""},
        {SESSION_EVENT_SERVER_LOST, SESSION_RUNNING, false, "", "", ""},
        {SESSION_EVENT_DROPPED, SESSION_DROPPED, true, ViewText("YOUKICKED"), ViewText("YOUKICKED"), ""},
        {SESSION_EVENT_DROPPED, SESSION_BANNED, true, ViewText("YOUKICKED"), ViewText("BANNED"), ""},
        {12, SESSION_RUNNING, true, "", "", "Unhandled network notification 12"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " state " + std::to_string(c.state));
        ASSERT_NO_FATAL_FAILURE(EnterLobby(false, "Bertil"));
        // A first loss makes the screen count itself disconnected. It is sent before the chat
        // lines are counted, so its own line is not taken for one of the case's.
        if (!c.connected) Session().NotifyObservers(SESSION_EVENT_SERVER_LOST);
        const std::vector<std::string> before = ChatLines();
        const size_t dialogs = m_frontEnd->GetUpdateableCount();
        // The state as the endpoint left it, told by the case's code alone.
        Session().RemoveObserver(m_setup);
        // The screen is taken off the observers around this change, so that whatever the change
        // may announce cannot reach it and add lines of its own.
        Session().SetState(c.state);
        Session().AddObserver(m_setup);
        CLogCapture log;
        m_setup->OnSessionEvent(c.code);
        const std::vector<std::string> after = ChatLines();
        // Cuts off the lines that were there before, leaving just what this notification added;
        // this relies on the log growing at its end.
        const std::vector<std::string> added(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
        EXPECT_EQ(added, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        std::string logged;
        for (const SCapturedLogLine& line : log.Lines()) logged += line.text;
        // Searching for an empty text succeeds in whatever was logged, so this check says nothing
        // for cases without a log line; the one below covers them by requiring an empty log.
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        if (c.logged.empty()) {
            EXPECT_EQ(logged, "");
        }
        // An open dialog is one more updateable of the front end. The check is fatal because the
        // dialog is then taken from the back of that list.
        ASSERT_EQ(m_frontEnd->GetUpdateableCount(), dialogs + (c.dialog.empty() ? 0 : 1));
        if (c.dialog.empty()) continue;
        auto* dialog = dynamic_cast<CKT7Dialog*>(m_frontEnd->GetUpdateables().back().get());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetWindow(), nullptr);
        ASSERT_NE(dialog->GetWindow()->GetTextLabel("Description"), nullptr);
        EXPECT_EQ(dialog->GetWindow()->GetTextLabel("Description")->GetText(), c.dialog);
        // Its agree is the back button: the main menu over an idle session.
        dialog->OnAgree();
        EXPECT_TRUE(dialog->IsFinished());
        EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_MAIN_MENU);
        EXPECT_EQ(m_frontEnd->GetSession()->GetName(), CKT7Application::kInitialSessionName);
        Frame();
    }
}

TEST_F(GameSetupPlayersTest, AJoinedGameRemembersThePlayerAndAJoinersHostInTheSettingsFile) {
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "joiner");
        // Set afresh for each case, so the host's case can show that hosting leaves the remembered
        // address alone while joining replaces it.
        GetSettings().SetLastHost("10.1.1.1");
        ASSERT_NO_FATAL_FAILURE(EnterLobby(host, "Dagny"));
        EXPECT_EQ(GetSettings().GetLastPlayer(), "Dagny");
        EXPECT_EQ(GetSettings().GetLastHost(), host ? "10.1.1.1" : kJoinedAddress);
        // Reads the file itself, since the two checks above would also pass if the settings had
        // changed in memory without being saved.
        std::ifstream file(CSystemSettings::kFileName, std::ios::binary);
        // The extra parentheses round the first iterator keep this line from being parsed as the
        // declaration of a function.
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(written.find("lastplayer=\"Dagny\""), std::string::npos) << written;
        EXPECT_NE(written.find(std::string("lasthost=\"") + (host ? "10.1.1.1" : kJoinedAddress) + "\""),
                  std::string::npos);
    }
}

// The same world without the multiplayer menu's own interface file.
class GameSetupPlayersWithoutTheirFileTest : public GameSetupPlayersTest {
protected:
    // The path is relative, so the working directory must already be the prepared folder. A file
    // that is not there is no error for remove, which then just returns false.
    void BeforeInterfaceFiles() override { std::filesystem::remove("interface/multiplayer.gui"); }
    // The Error lines since the capture began that name the text.
    static std::vector<std::string> ErrorsNaming(const CLogCapture& log, const std::string& text) {
        // Matches by substring, so a search for a short name also counts lines that name a longer
        // one beginning with it.
        std::vector<std::string> found;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.channel == LOG_ERROR && line.text.find(text) != std::string::npos) found.push_back(line.text);
        return found;
    }
};

TEST_F(GameSetupPlayersWithoutTheirFileTest, AMissingRowOrWindowTypeIsOneErrorLineAndTheStepIsSkipped) {
    {
        CLogCapture log;
        // A second menu, built here so that its construction falls within this capture; the front
        // end's own was made in SetUp.
        CMultiplayerMenuView menu(m_frontEnd.get(), nullptr, nullptr);
        EXPECT_EQ(menu.GetNamingWindow(), nullptr);
        menu.OnHost();
        menu.OnJoinDirect();
        // Building the menu and the two calls that would use the naming window leave one error
        // line between them, so a missing window type is not reported again at each use.
        EXPECT_EQ(ErrorsNaming(log, "naming_window").size(), 1u);
    }
    CLogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "Anna"));
    Arrive(std::make_unique<CAddPlayer>("Bertil", 2, true), 2);
    EXPECT_TRUE(m_setup->GetPlayerRows().empty());
    // One line a row: Anna's own ("multiplayer_entry") and Bertil's.
    EXPECT_EQ(ErrorsNaming(log, "multiplayer_entry_server").size(), 1u);
    // The count is 2 because the search is by substring: Anna's line names "multiplayer_entry",
    // and Bertil's "multiplayer_entry_server" contains that name too.
    EXPECT_EQ(ErrorsNaming(log, "multiplayer_entry").size(), 2u);
    // The players are in the game all the same.
    EXPECT_EQ(State().GetPlayers().size(), 2u);
}

// --- the multiplayer menu ----------------------------------------------------------------------------------

TEST(MultiplayerMenuConfigurations, HostJoinAndScanAreBuiltAsTheMenuNeedsThem) {
    const CVersion version("Kt7 9.9");
    struct SCase {
        CSessionConfiguration made;
        const char* address;
        const char* game;
        int32_t type;
        int32_t basic;
        bool versioned;
    };
    // Must be set before the table below, whose configurations are built on the spot and take
    // their port from these global settings.
    GetNetworkSettings().sessionPort = 21990;
    const std::vector<SCase> cases = {
        {CMultiplayerMenuView::MakeHostConfiguration("Friday", version), "localhost", "Friday", 6, SESSION_MODE_HOST, true},
        {CMultiplayerMenuView::MakeJoinConfiguration("10.0.0.7"), "10.0.0.7", "10.0.0.7", 7, SESSION_MODE_CLIENT, false},
        {CMultiplayerMenuView::MakeScanConfiguration(version), " ", "scaning_session", 7, SESSION_MODE_CLIENT, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(c.made.GetSessionName(), "LobbySession");
        EXPECT_EQ(c.made.GetStringAddress(), c.address);
        EXPECT_EQ(c.made.GetGameName(), c.game);
        EXPECT_EQ(c.made.GetPort(), 21990);
        EXPECT_EQ(c.made.GetAddress(), 0u);
        EXPECT_EQ(c.made.GetType(), c.type);
        EXPECT_EQ(c.made.GetBasicType(), c.basic);
        EXPECT_EQ(c.made.GetStatus(), 1);
        // A join by address is made without a version, so it must not equal the given one; hosting
        // and scanning are passed the version and carry it.
        EXPECT_EQ(c.made.GetVersion().Equals(version), c.versioned);
    }
    // These settings are global to the test program, so the defaults are put back for the tests
    // that run after this one.
    GetNetworkSettings() = SNetworkSettings();
}

TEST(MultiplayerMenuConfigurations, TheAddressLosesOnlyItsOuterBlanksTabsAndLineFeeds) {
    // The blank inside "host name" stays, a text made of nothing but strippable characters becomes
    // empty, and a leading carriage return is kept because it is not among the characters
    // stripped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" \t127.0.0.1\n", "127.0.0.1"}, {"host name", "host name"}, {"\n\t ", ""}, {"", ""}, {"\r1.2.3.4", "\r1.2.3.4"}};
    for (const auto& [typed, trimmed] : cases) EXPECT_EQ(CMultiplayerMenuView::TrimAddress(typed), trimmed) << typed;
}

// A search whose findings the test sets.
class CScanEndpoint : public CNetworkEndpoint {
public:
    CScanEndpoint() : CNetworkEndpoint(nullptr, 0) {}
    void PostCommand(std::unique_ptr<CCommand>) override {}
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 2; }
    bool IsDiscovering() const override { return true; }
    // Returns a reference to the public list, so whatever the test assigns to it is the result of
    // the next update. The list is given whole each time: a game left out of it has stopped
    // answering.
    const std::vector<CSessionConfiguration>& UpdateDiscovery() override { return found; }
    std::vector<CSessionConfiguration> found;
};

// Varies just the address, port and game name; the other values are the same for each game found,
// so they cannot be what tells two rows apart.
CSessionConfiguration Found(const std::string& address, int32_t port, const std::string& game) {
    return CSessionConfiguration("LobbySession", address, port, game, 0, 6, SESSION_MODE_CLIENT, 1, CVersion());
}

TEST_F(GameSetupPlayersTest, TheScanKeepsShownGamesDropsVanishedOnesAndAppendsNewOnes) {
    SetMultiplayerMode(MULTIPLAYER_MODE_HOST);
    m_frontEnd->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
    // The front end lets go of the old session before the application's is replaced, so it is not
    // left pointing at it.
    m_frontEnd->SetSession(nullptr);
    ::SetSession(nullptr);
    App().SetSession(nullptr);
    auto owned = std::make_unique<CScanEndpoint>();
    // Kept because ownership moves into the session on the next line; it is valid as long as that
    // session lives.
    CScanEndpoint* scan = owned.get();
    auto* session = new CSession("LobbySession", SESSION_MODE_CLIENT, std::move(owned));
    session->StartDiscovery(6);
    App().SetSession(session);
    m_frontEnd->SetSession(session);
    CListboxWidget* games = m_menu->GetMenuWindow()->GetListbox("games");
    // Joins the name in the row's configuration to the caption on its check box, so "Alpha@Alpha"
    // shows that the two agree.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const CStandardlistboxItem* row : games->GetRows())
            names.push_back(dynamic_cast<const CGameNameMember*>(row)->GetConfiguration().GetGameName() + "@" +
                            row->GetWindow()->GetCheckBox("game")->GetText());
        return names;
    };
    scan->found = {Found("10.0.0.1", 1632, "Alpha"), Found("10.0.0.2", 1632, "Beta")};
    m_menu->Update();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Alpha@Alpha", "Beta@Beta"}));
    // Remembered as an address, to prove later that the row was kept and not rebuilt with the same
    // text.
    const CStandardlistboxItem* beta = games->GetRows()[1];
    // No selection: join is disabled and does nothing.
    EXPECT_FALSE(m_menu->GetMenuWindow()->GetButton("join")->IsEnabled());
    // Called directly, past the disabled button, to show that the handler itself also does nothing
    // without a selection: no log text and the same session.
    m_menu->OnJoin();
    EXPECT_TRUE(m_menu->GetLogTexts().empty());
    EXPECT_EQ(m_frontEnd->GetSession(), session);
    // Alpha stops answering, Gamma comes; Beta (renamed by its host, the
    // same game by address and port) keeps its row.
    scan->found = {Found("10.0.0.2", 1632, "Beta again"), Found("10.0.0.3", 1632, "Gamma"),
                   Found("10.0.0.2", 1633, "Delta")};
    m_menu->Update();
    // Kept rows stay in front and new ones follow in the order found. Beta still shows its old
    // name although it now answers as "Beta again", and Delta gets a row of its own because its
    // port is 1633 where Beta's is 1632.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Beta@Beta", "Gamma@Gamma", "Delta@Delta"}));
    EXPECT_EQ(games->GetRows()[0], beta);
    // Row 1 is Gamma. The join button follows the check box at the menu's next update, hence the
    // update before each check.
    games->GetRows()[1]->GetWindow()->GetCheckBox("game")->Check();
    m_menu->Update();
    EXPECT_TRUE(m_menu->GetMenuWindow()->GetButton("join")->IsEnabled());
    games->GetRows()[1]->GetWindow()->GetCheckBox("game")->Uncheck();
    m_menu->Update();
    EXPECT_FALSE(m_menu->GetMenuWindow()->GetButton("join")->IsEnabled());
    // Scan again stops: the idle session and the caption back.
    m_menu->OnScan();
    EXPECT_EQ(m_frontEnd->GetSession()->GetName(), CKT7Application::kInitialSessionName);
    EXPECT_EQ(m_menu->GetMenuWindow()->GetButton("scan")->GetCaption(), ViewText("SCAN"));
}

TEST_F(GameSetupPlayersTest, AJoinWhosePlayerNameIsTakenDisconnectsAndStaysOffTheLobby) {
    struct SCase {
        const char* name;
        bool taken;
    };
    for (const SCase& c : {SCase{"Anna", true}, SCase{"Bertil", false}}) {
        SCOPED_TRACE(c.name);
        SetMultiplayerMode(MULTIPLAYER_MODE_JOIN);
        m_frontEnd->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
        // Carries the name the player wants to join under, to be compared with the players already
        // in the game.
        m_frontEnd->SetGameInfo(SLaunchRecord(c.name, CSessionConfiguration(), false));
        // Players from the previous case would otherwise remain; after this, Anna on machine 1 is
        // the one player present.
        State().ClearControllers();
        State().AddPlayer("Anna", 1);
        auto* session = new CSession("LobbySession", SESSION_MODE_CLIENT, std::make_unique<CPlayedEndpoint>(m_calls));
        m_frontEnd->SetSession(nullptr);
        App().SetSession(session);
        m_frontEnd->SetSession(session);
        // The menu's log may still hold lines from the case before, so the test counts what is
        // added instead of expecting a fixed size.
        const size_t rows = m_menu->GetLogTexts().size();
        // Told by hand that the session is running, which is the point at which the menu decides
        // between entering the lobby and refusing the name.
        m_menu->OnSessionEvent(SESSION_EVENT_RUNNING);
        const std::vector<std::string> log = m_menu->GetLogTexts();
        EXPECT_EQ(log.size(), rows + (c.taken ? 1 : 0));
        if (c.taken) {
            EXPECT_EQ(log.back(), ViewText("NAME_TAKEN"));
        }
        EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(),
                  c.taken ? CFrontEnd::VIEW_MULTIPLAYER_MENU : CFrontEnd::VIEW_GAME_SETUP);
    }
}

TEST_F(GameSetupPlayersTest, AJoinWithNoGameThereSaysSoKeepsTheAddressAndLeavesAnIdleSession) {
    GetNetworkSettings().sessionPort = 21991;
    // Shortens the wait for an answer, as this test really goes through the whole search for a
    // game on this machine and finds none.
    GetNetworkSettings().probeSeconds = 0.3;
    // Starts in host mode so that the join mode checked below must have been set by the join
    // itself.
    SetMultiplayerMode(MULTIPLAYER_MODE_HOST);
    m_frontEnd->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
    m_menu->OnJoinDirect();
    m_menu->GetNamingWindow()->GetEditBox("edit")->SetText("  127.0.0.1\t");
    m_menu->OnJoinOk();
    EXPECT_EQ(GetSettings().GetLastHost(), "127.0.0.1");
    EXPECT_EQ(GetMultiplayerMode(), MULTIPLAYER_MODE_JOIN);
    // Both lines are there as soon as OnJoinOk returns, so the failed attempt is over by then and
    // no further frame is needed.
    EXPECT_EQ(m_menu->GetLogTexts(), (std::vector<std::string>{ViewText("CONNECTING"), ViewText("GAME_NOT_FOUND")}));
    EXPECT_EQ(m_frontEnd->GetSession()->GetName(), CKT7Application::kInitialSessionName);
    EXPECT_TRUE(m_menu->GetConnectWindow()->IsVisible());
    // The next join by address offers it again.
    m_menu->OnConnectBack();
    m_menu->OnJoinDirect();
    // The raw text is compared, so an untrimmed or altered address in the edit box would show up
    // here.
    EXPECT_EQ(m_menu->GetNamingWindow()->GetEditBox("edit")->GetRawText(), "127.0.0.1");
    GetNetworkSettings() = SNetworkSettings();
}

}  // namespace game_setup_players
