/*
 * Runs the lobby screen without a network. LobbyTest reads the interface files into its GUI, hands
 * the screen a CTestLobbyHost and shows it; at login the screen gets its session from that host,
 * and the session's endpoint stores outgoing commands in SFakeServer. Nothing replies by itself: a
 * test executes the answering command, as Answer does, and the screen reacts within that call. The
 * server record and the clock value belong to the fixture and are held by reference elsewhere, so
 * they must outlast the screen. Tests run tables of cases by calling TearDown and then SetUp, so
 * SetUp has to restore whatever a case may change.
 */
#pragma once
// The meta-server screen on a headless GUI with the game's own lobby
// windows: a host that records what the screen asks of the program, a
// session whose endpoint answers as the test sets it up and keeps what is
// posted, and a hand clock.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ObjectId.h"
#include "frontend/FrontEnd.h"
#include "frontend/MultiplayerMode.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/LaunchRecord.h"
#include "lobby/ChannelHandler.h"
#include "lobby/GameList.h"
#include "lobby/LobbyHost.h"
#include "lobby/MetaserverInterface.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerCommands.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/WidgetTestSupport.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "session/SessionConfiguration.h"
#include "settings/Version.h"

// What the far side does, and what reached it; outlives the sessions.
struct SFakeServer {
    // The screen logs in only when this is 4; with 3 or 0 it drops the session and shows
    // MS_CONNECTION_FAILED.
    int32_t type = 4;
    // With false the screen keeps the session but sends no login.
    bool connects = true;
    bool refusesVersion = false;
    CVersion remoteVersion{"Other Build"};
    // Holds the commands in posting order and owns them; they are stored without being executed.
    std::vector<std::unique_ptr<CCommand>> posted;
    int32_t updates = 0;

    // Picks the commands of type T, or derived from it, by dynamic_cast and keeps their order. The
    // pointers still belong to posted, so they dangle once it is cleared or SetUp replaces the
    // server; fetch them again after that.
    template <class T>
    std::vector<T*> Posted() const {
        std::vector<T*> found;
        for (const auto& command : posted)
            if (auto* typed = dynamic_cast<T*>(command.get())) found.push_back(typed);
        return found;
    }
};

// Each client session gets its own endpoint, but they all write to the same SFakeServer, so
// commands posted through a replaced or closed session can still be checked.
class CFakeMetaEndpoint final : public CNetworkEndpoint {
public:
    explicit CFakeMetaEndpoint(SFakeServer& server) : CNetworkEndpoint(nullptr, 0), m_server(server) {}
    bool Connect(bool, int32_t) override {
        // A version refusal is reported through the session's state, not the return value: with
        // connects left true, Connect still returns true, and the caller has to look at the state
        // to hold back the login.
        if (m_server.refusesVersion && GetSession()) {
            GetSession()->SetState(SESSION_BAD_VERSION);
            GetSession()->SetRemoteVersion(m_server.remoteVersion);
        }
        return m_server.connects;
    }
    void PostCommand(std::unique_ptr<CCommand> command) override { m_server.posted.push_back(std::move(command)); }
    // Only counts, so a test can prove that an action updated the session exactly once, by
    // comparing the number before and after.
    void Update(bool) override { ++m_server.updates; }
    int32_t GetSessionType() const override { return m_server.type; }

private:
    SFakeServer& m_server;
};

// Stands in for the program around the screen. The screen owns it, while the fixture keeps a plain
// pointer to read the records; questions are answered from the public fields, which a test may
// change between steps.
class CTestLobbyHost final : public CLobbyHost {
public:
    CTestLobbyHost(CGui& gui, SFakeServer& server, double& now)
        : CLobbyHost(nullptr), m_gui(gui), m_server(server), m_now(now) {}

    CGui* GetGui() const override { return &m_gui; }
    CScene* GetScene() const override { return &m_gui.GetScene(); }
    CGraphics* GetGraphics() const override { return nullptr; }
    int32_t GetCurrentViewIndex() const override { return view; }
    // Changes the current view index but does not call the screen's Hide, so windows found hidden
    // afterwards were hidden by the screen itself.
    void ShowView(int32_t index) override {
        shownViews.push_back(index);
        calls.push_back("view " + std::to_string(index));
        view = index;
    }
    void SetCursor(int32_t value) override {
        cursors.push_back(value);
        calls.push_back("cursor " + std::to_string(value));
    }
    bool IsTestModeAllowed() const override { return testModeAllowed; }
    const CVersion& GetVersion() const override { return version; }
    void SetMetaServerSession(CSession* session) override { applicationSession = session; }
    void SetMetaServerUser(const std::string& name, const std::string& password) override {
        storedName = name;
        storedPassword = password;
    }
    void SetLastPlayer(const std::string& name, bool save) override {
        // Throws before anything is stored, so a failed save leaves lastPlayer and saves as they
        // were. A call with save false never fails.
        if (save && savingFails) throw std::runtime_error("settings.txt cannot be written");
        lastPlayer = name;
        if (save) ++saves;
    }
    std::string GetLastPlayer() const override { return lastPlayer; }
    std::string GetServerAddress() const override { return "127.0.0.1"; }
    uint16_t GetServerPort() const override { return 24001; }
    // The address and port are ignored. The count rises even if the connection then fails: a
    // refused login followed by a failed connection gives 2, while the offline test login leaves
    // it at 0.
    std::unique_ptr<CSession> MakeClientSession(const std::string&, uint16_t) override {
        ++clientSessions;
        return std::make_unique<CSession>(CMetaserverInterface::kClientSessionName, SESSION_MODE_CLIENT,
                                          std::make_unique<CFakeMetaEndpoint>(m_server), version);
    }
    // The clock gets the address of the fixture's m_now, so adding to m_now moves the screen's
    // time without waiting.
    std::unique_ptr<CClock> MakeClock() override { return std::make_unique<CHandClock>(&m_now); }
    void HandHostCheck(const CMetaGameList& games) override {
        // What the list showed when the check had its turn.
        const CGameList* list = screen ? screen->GetGameList() : nullptr;
        hostChecks.push_back({games.size(), list && list->GetList() ? list->GetList()->GetRowCount() : 0});
        calls.push_back("host check");
    }
    const CVersion& GetApplicationVersion() const override { return applicationVersion; }
    void StoreLaunchRecord(const SLaunchRecord& record) override {
        launchRecords.push_back(record);
        calls.push_back(std::string("launch record ") + (record.IsHost() ? "host" : "joiner"));
    }
    // A local session: the configuration is kept, nothing goes on the network.
    CSession* MakeGameSession(const CSessionConfiguration& configuration) override {
        gameConfigurations.push_back(configuration);
        // The host owns the session and returns a plain pointer, valid until the next call
        // replaces it or the host goes. The null endpoint keeps it off the network.
        gameSession = std::make_unique<CSession>(configuration.GetSessionName(), SESSION_MODE_LOCAL, nullptr,
                                                 configuration.GetVersion());
        calls.push_back("game session");
        return gameSession.get();
    }
    void SetMultiplayerMode(int32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void ResetView(int32_t index) override { calls.push_back("reset " + std::to_string(index)); }

    // Starts as the meta-server view because the screen sends keep-alives only while it is
    // current; tests set another index to check that they stop.
    int32_t view = CFrontEnd::VIEW_META_SERVER;
    std::vector<int32_t> shownViews;
    // In the order set: after TypeAndLogin this is {1}, the busy cursor, and an answer ends it
    // with 0, the normal one.
    std::vector<int32_t> cursors;
    bool testModeAllowed = false;
    bool savingFails = false;
    CVersion version{"Ostrevaine 1.0"};
    // Not owned; tests compare it with the screen's session, and both are null after Back.
    CSession* applicationSession = nullptr;
    std::string storedName;
    std::string storedPassword;
    std::string lastPlayer;
    int32_t saves = 0;
    int32_t clientSessions = 0;
    // Each host check: the games handed over, the rows shown at that moment.
    struct SHostCheck {
        size_t games = 0;
        size_t rowsBefore = 0;
    };
    std::vector<SHostCheck> hostChecks;
    // The calls of hosting and joining, in order.
    std::vector<std::string> calls;
    CVersion applicationVersion{"Ostrevaine game"};
    std::vector<SLaunchRecord> launchRecords;
    std::vector<CSessionConfiguration> gameConfigurations;
    std::unique_ptr<CSession> gameSession;
    // The screen whose game list each host check looks at.
    const CMetaserverInterface* screen = nullptr;

private:
    CGui& m_gui;
    SFakeServer& m_server;
    double& m_now;
};

// Fixture for the lobby tests. A derived fixture that overrides SetUp or TearDown must call these
// versions too.
class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitKeywordTable();
        m_server.posted.clear();
        // Assigning a fresh record brings back the defaults, so a refusal or failed connection set
        // by one case does not reach the next.
        m_server = SFakeServer();
        // A start other than 0 shows that the screen counts from its own beginning: with m_now set
        // to 80 before the login, the last keep-alive reads 30, not 80.
        m_now = 50.0;
        ShutdownIds();
        InitIds(0, 1);
        for (const char* file : {"/data/interface/core.gui", "/data/interface/metaserver.gui"})
            ASSERT_TRUE(m_gui.ReadFile(std::string(KT7_SOURCE_DIR) + file)) << file;
        m_gui.ResolveTypes();
        auto host = std::make_unique<CTestLobbyHost>(m_gui, m_server, m_now);
        // Taken before the host is moved into the screen. It is valid only until TearDown resets
        // the screen, so a case must read m_host again after SetUp.
        m_host = host.get();
        m_screen = std::make_unique<CMetaserverInterface>(nullptr, std::move(host));
        // Can only be set once the screen exists, and comes before Show so that host checks see
        // the screen's list.
        m_host->screen = m_screen.get();
        m_screen->Show();
    }
    void TearDown() override {
        // The screen goes first because it works with the GUI's windows and registered ids, which
        // the next two calls remove.
        m_screen.reset();
        m_gui.DeleteAll();
        ShutdownIds();
    }

    CEditBox* Edit(const char* window, const char* name) const {
        CFixedWindow* found = m_screen->GetWindow(window);
        return found ? found->GetEditBox(name) : nullptr;
    }
    // The name and password typed, the login button pressed.
    void TypeAndLogin(const std::string& name, const std::string& password) {
        Edit("MetaserverLoginWindow", "LoginNameEditbox")->SetText(name);
        Edit("MetaserverLoginWindow", "LoginPassEditbox")->SetText(password);
        m_screen->Login();
    }
    // The server's answer to the login in flight.
    void Answer(uint8_t result, uint32_t userId = 17) {
        // The login handler exists only after a connection that sent the login. This assertion
        // leaves only this helper, not the calling test.
        ASSERT_NE(m_screen->GetLoginHandler(), nullptr);
        // The response is addressed by the handler's id rather than by pointer, so executing it
        // takes the same lookup as a real answer. The default user id 17 is what later joins
        // carry.
        CLoginResponce(CRemoteReference(CLoginHandler::kLoginHandlerId), result, userId, 0, 0, 0).Execute();
    }
    void LogIn(const std::string& name = "pilot") {
        TypeAndLogin(name, "secret");
        Answer(CLoginHandler::RESULT_LOGGED_IN);
    }
    bool Shown(const char* window) const {
        // A window that is not found counts as not shown, just like a hidden one.
        CFixedWindow* found = m_screen->GetWindow(window);
        return found && found->IsVisible();
    }
    CChatMessagehandler* Chat() const {
        // The channel handler exists only while the lobby does, so this is null before a login and
        // after a lost connection; ChatRows then returns an empty list.
        return m_screen->GetChannelHandler() ? m_screen->GetChannelHandler()->GetChatHandler() : nullptr;
    }
    // The texts of a list's rows: a chat line's box, a user's or channel's label.
    static std::vector<std::string> RowTexts(CListboxWidget* list) {
        std::vector<std::string> texts;
        if (!list) return texts;
        for (CStandardlistboxItem* row : list->GetRows()) {
            CFixedWindow* window = row->GetWindow();
            if (!window) continue;
            // The chat box is tried first and the label second. A row with neither, or without a
            // window, adds nothing, so the result can be shorter than the row count.
            if (CInstantTextBox* box = window->GetInstantTextBox("ChatMemberText"))
                texts.push_back(box->GetText());
            else if (CTextLabel* label = window->GetTextLabel("button_text"))
                texts.push_back(label->GetText());
        }
        return texts;
    }
    std::vector<std::string> ChatRows() const { return RowTexts(Chat() ? Chat()->GetChatList() : nullptr); }
    std::vector<std::string> UserRows() const {
        return RowTexts(m_screen->GetChannelHandler() ? m_screen->GetChannelHandler()->GetUserList() : nullptr);
    }

    // Declared before m_screen, as are the server and the clock value, so that they are destroyed
    // after it even if TearDown did not run.
    CKT7Gui m_gui{nullptr, nullptr};
    SFakeServer m_server;
    double m_now = 50.0;
    CTestLobbyHost* m_host = nullptr;
    std::unique_ptr<CMetaserverInterface> m_screen;
};
