// The set-up screen of a game arranged through the meta server, on its real
// windows over the tiny world: the game session's endpoint is played by the
// test (what this machine posts comes back in order; other machines' orders
// arrive as queued), the meta-server session keeps what reaches it, and the
// keep-alive clock is turned by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "commands/SetupCommands.h"
#include "country/CountrySession.h"
#include "core/Blob.h"
#include "data/Token.h"
#include "countryview/ViewText.h"
#include "frontend/FrontEnd.h"
#include "frontend/GameSetup.h"
#include "frontend/HumanItem.h"
#include "frontend/MultiplayerMenuView.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameGraphicsFactory.h"
#include "game/KT7Application.h"
#include "lobby/LobbyHost.h"
#include "lobby/MetaserverInterface.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "map/Map.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerCommands.h"
#include "military/War.h"
#include "ostrevainelib/gui/WidgetTestSupport.h"
#include "rules/Settings.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/TempDir.h"

namespace game_setup_meta {

constexpr const char* kUserPassword = "secret";
constexpr int32_t kGameIdentity = 7;

// The meta server's end: takes every message and answers none.
class CSilentMetaEndpoint : public CNetworkEndpoint {
public:
    CSilentMetaEndpoint() : CNetworkEndpoint(nullptr, 0) {}
    void PostCommand(std::unique_ptr<CCommand>) override {}
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 4; }
};

// A meta-server message as the tests compare it: its keyword, its own
// members and whose credentials it carries.
std::string Describe(const CCommand& command) {
    std::string text = GetTokenText(command.GetCommandType());
    if (const auto* join = dynamic_cast<const CJoinGame*>(&command))
        text += " " + join->creator + " '" + join->gamePassword + "' " + (join->join ? "1" : "0");
    else if (const auto* remove = dynamic_cast<const CRemoveGame*>(&command))
        text += " " + remove->creator;
    else if (const auto* launch = dynamic_cast<const CLaunch*>(&command))
        text += " " + std::to_string(launch->gameIdentity) + (launch->gameData ? " data " + std::to_string(launch->gameData->GetSize()) : "");
    else if (const auto* request = dynamic_cast<const CRequest*>(&command))
        text += " " + std::to_string(request->kind);
    if (const auto* verified = dynamic_cast<const CVerifiedCommand*>(&command))
        text += " by " + verified->GetVerifiedUser() + (verified->GetVerifiedPass() == MD5Hex(kUserPassword) ? "" : " (bad digest)");
    return text;
}

class CKeptPosts : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { posted.push_back(command.CloneCommand("")); }
    std::vector<std::unique_ptr<CCommand>> posted;
};

class GameSetupMetaTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareFrontEndFolder(m_dir);
        ASSERT_NO_FATAL_FAILURE(StartFrontEndWorld(m_dir, m_startUp, m_map, true));
        m_frontEnd = EnterFrontEnd(App(), m_mouse, m_keyboard);
        m_setup = dynamic_cast<CGameSetup*>(m_frontEnd->GetView(CFrontEnd::VIEW_GAME_SETUP));
        ASSERT_NE(m_setup, nullptr);
        m_setup->SetKeepAliveClock(std::make_unique<CHandClock>(&m_now));
        m_metaSession = std::make_unique<CSession>(CMetaserverInterface::kClientSessionName, SESSION_MODE_CLIENT,
                                                   std::make_unique<CSilentMetaEndpoint>());
        m_metaSession->SetPostWatcher(&m_metaPosts);
    }
    void TearDown() override {
        LeaveFrontEnd(m_frontEnd);
        App().SetMetaServerSession(nullptr);
        m_metaSession.reset();
        TearDownFrontEndWorld(m_startUp);
    }
    // The game the lobby screen left in the meta-server session: pilot's,
    // its password field holding what this player typed.
    void SetMetaGame(const std::string& typed) {
        auto game = std::make_unique<CMetaGameInfo>(2, 0, 1632, "pilot's Game", "pilot", false, typed, SMetaDateTime());
        game->SetIdentity(kGameIdentity);
        m_metaSession->SetCurrentGame(std::move(game));
    }
    // The set-up lobby entered (host: machine 1, joiner: machine 2) as the
    // player of that name, arranged through the meta server or not.
    void EnterLobby(bool host, const std::string& name, bool meta, const std::string& typed = "") {
        SetMetaGame(typed);
        // The lobby's login: its user plays under that name.
        App().SetMetaServerUserName(name);
        App().SetMetaServerUserText(kUserPassword);
        App().SetMetaServerSession(meta ? m_metaSession.get() : nullptr);
        m_endpoint = EnterPlayedLobby(*m_frontEnd, host, name, "10.2.2.2",
                                      std::make_unique<CPlayedSetupEndpoint>(m_calls), m_gamePosts);
        Frame();
    }
    CSession& Session() const { return *m_frontEnd->GetSession(); }
    void Arrive(std::unique_ptr<CCommand> command, int32_t machine) {
        m_endpoint->Arrive(std::move(command), machine);
        Frame();
    }
    void Frame() {
        App().UpdateSessions();
        m_frontEnd->Update();
    }
    // One frame at that time of the hand clock.
    void FrameAt(double now) {
        m_now = now;
        Frame();
    }
    CKT7Application& App() const { return *m_startUp.GetApplication(); }
    // What reached the meta server since the last look.
    std::vector<std::string> TakeMeta() {
        std::vector<std::string> texts;
        for (const auto& command : m_metaPosts.posted) texts.push_back(Describe(*command));
        m_metaPosts.posted.clear();
        return texts;
    }
    // The keywords posted to the game session since the last look.
    std::vector<std::string> TakeGame() {
        std::vector<std::string> texts;
        for (const auto& command : m_gamePosts.posted) texts.push_back(GetTokenText(command->GetCommandType()));
        m_gamePosts.posted.clear();
        return texts;
    }
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const CHumanItem* row : m_setup->GetPlayerRows()) names.push_back(row->GetPlayer().name);
        return names;
    }

    TempDir m_dir;
    CStartUp m_startUp;
    CRecordingGraphicalMap m_map;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    CGameSetup* m_setup = nullptr;
    CPlayedSetupEndpoint* m_endpoint = nullptr;
    std::vector<std::string> m_calls;
    std::unique_ptr<CSession> m_metaSession;
    CKeptPosts m_metaPosts;
    CKeptPosts m_gamePosts;
    double m_now = 40.0;
};

TEST_F(GameSetupMetaTest, KeepAliveGoesOnlyAfterMoreThanTenSecondsOfTheVisitAndOnlyWithAMetaSession) {
    struct SCase {
        bool meta;
        double after;
        size_t keepAlives;
    };
    const std::vector<SCase> cases = {{true, 9.99, 0}, {true, 10.01, 1}, {false, 10.01, 0}, {false, 30.0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.meta ? "meta " : "plain ") + std::to_string(c.after));
        m_now = 40.0;
        ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "pilot", c.meta));
        TakeMeta();
        FrameAt(40.0 + c.after);
        const std::vector<std::string> posted = TakeMeta();
        ASSERT_EQ(posted.size(), c.keepAlives) << (posted.empty() ? "" : posted[0]);
        for (const std::string& text : posted) EXPECT_EQ(text, "keepalive by pilot");
        m_setup->OnBack();
    }
}

TEST_F(GameSetupMetaTest, KeepAlivesFollowTheLastOneAndAVisitAfterBackCountsFromItsOwnStart) {
    ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "pilot", true));
    TakeMeta();
    // Each frame's time after entry, and the keep-alives that frame posts.
    const std::vector<std::pair<double, size_t>> frames = {{10.5, 1}, {15.0, 0}, {20.4, 0}, {20.6, 1}, {30.0, 0}};
    for (const auto& [after, count] : frames) {
        SCOPED_TRACE(after);
        FrameAt(40.0 + after);
        EXPECT_EQ(TakeMeta().size(), count);
    }
    m_setup->OnBack();
    TakeMeta();
    // Much later, a second visit: its clock starts at zero again, and so
    // does its count.
    m_now = 500.0;
    ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "pilot", true));
    TakeMeta();
    FrameAt(509.99);
    EXPECT_TRUE(TakeMeta().empty());
    FrameAt(510.01);
    EXPECT_EQ(TakeMeta(), std::vector<std::string>{"keepalive by pilot"});
}

TEST_F(GameSetupMetaTest, AJoinerJoinsTheGameThereWithWhatItTypedAndLeavesOnKickServerLossAndBack) {
    struct SCase {
        const char* name;
        bool meta;
        bool host;
        // What happens after entry: 0 nothing, 9 kicked, 3 server lost, 33
        // server lost twice, -1 back.
        int32_t then;
        std::vector<std::string> onEntry;
        std::vector<std::string> after;
        int32_t view;
    };
    const std::vector<SCase> cases = {
        {"joiner", true, false, 0, {"joingame pilot 'pw ' 1 by smith"}, {}, CFrontEnd::VIEW_GAME_SETUP},
        {"host", true, true, 0, {}, {}, CFrontEnd::VIEW_GAME_SETUP},
        {"joiner without a meta session", false, false, 0, {}, {}, CFrontEnd::VIEW_GAME_SETUP},
        {"kicked", true, false, 9, {"joingame pilot 'pw ' 1 by smith"}, {"joingame pilot '' 0 by smith"},
         CFrontEnd::VIEW_GAME_SETUP},
        {"kicked without a meta session", false, false, 9, {}, {}, CFrontEnd::VIEW_GAME_SETUP},
        {"server lost", true, false, 3, {"joingame pilot 'pw ' 1 by smith"}, {"joingame pilot '' 0 by smith"},
         CFrontEnd::VIEW_GAME_SETUP},
        // Only a connected machine loses its server.
        {"server lost again", true, false, 33, {"joingame pilot 'pw ' 1 by smith"}, {"joingame pilot '' 0 by smith"},
         CFrontEnd::VIEW_GAME_SETUP},
        {"joiner's back", true, false, -1, {"joingame pilot 'pw ' 1 by smith"}, {"joingame pilot '' 0 by smith"},
         CFrontEnd::VIEW_META_SERVER},
        {"host's back", true, true, -1, {}, {"removegame pilot by pilot"}, CFrontEnd::VIEW_META_SERVER},
        {"back without a meta session", false, false, -1, {}, {}, CFrontEnd::VIEW_MAIN_MENU},
        {"host's back without a meta session", false, true, -1, {}, {}, CFrontEnd::VIEW_MAIN_MENU},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TakeMeta();
        ASSERT_NO_FATAL_FAILURE(EnterLobby(c.host, c.host ? "pilot" : "smith", c.meta, "pw "));
        EXPECT_EQ(TakeMeta(), c.onEntry);
        if (c.then == 9 || c.then == 3) Session().NotifyObservers(c.then);
        if (c.then == 33) {
            Session().NotifyObservers(SESSION_EVENT_SERVER_LOST);
            Session().NotifyObservers(SESSION_EVENT_SERVER_LOST);
        }
        if (c.then == -1) m_setup->OnBack();
        EXPECT_EQ(TakeMeta(), c.after);
        EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), c.view);
        if (m_frontEnd->GetCurrentViewIndex() == CFrontEnd::VIEW_GAME_SETUP) m_setup->OnBack();
    }
}

TEST_F(GameSetupMetaTest, PlayAsksTheMetaServerToLaunchAndPostsNoGameCommandWithoutItTheSeedAndStart) {
    struct SCase {
        bool meta;
        bool data;
        std::vector<std::string> toMeta;
        std::vector<std::string> toGame;
    };
    const std::vector<SCase> cases = {
        {true, false, {"launch 7 by pilot"}, {}},
        // A stored game's saved state goes with its launch.
        {true, true, {"launch 7 data 5 by pilot"}, {}},
        {false, false, {}, {"setrandom", "startgame"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.meta ? "meta" : "plain") + (c.data ? " data" : ""));
        ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "pilot", c.meta));
        if (c.data) {
            auto* game = dynamic_cast<CMetaGameInfo*>(m_metaSession->GetCurrentGame());
            ASSERT_NE(game, nullptr);
            auto data = std::make_unique<CBlob>();
            data->Append("saved", 5);
            game->SetGameData(std::move(data));
        }
        TakeMeta();
        TakeGame();
        m_setup->OnPlay();
        EXPECT_EQ(TakeMeta(), c.toMeta);
        EXPECT_EQ(TakeGame(), c.toGame);
        Frame();
        EXPECT_EQ(m_frontEnd->IsGameStarted(), !c.meta);
        m_setup->OnBack();
        TakeGame();
    }
}

TEST_F(GameSetupMetaTest, GameLaunchedStartsTheGameOnTheHostAndPostsNothingElsewhere) {
    struct SCase {
        bool host;
        std::vector<std::string> game;
    };
    // The joiner first: the front end's started flag outlives a visit.
    for (const SCase& c : {SCase{false, {}}, SCase{true, {"setrandom", "startgame"}}}) {
        SCOPED_TRACE(c.host ? "host" : "joiner");
        ASSERT_NO_FATAL_FAILURE(EnterLobby(c.host, c.host ? "pilot" : "smith", true));
        TakeGame();
        EXPECT_FALSE(m_frontEnd->IsGameStarted());
        // The server's answer finds the screen's lobby by its fixed id.
        CGameLaunched().Execute();
        EXPECT_EQ(TakeGame(), c.game);
        Frame();
        EXPECT_EQ(m_frontEnd->IsGameStarted(), c.host);
        // The screen still hears its session: the launch comes from its update.
        m_setup->OnBack();
        TakeGame();
    }
}

TEST_F(GameSetupMetaTest, AJoinerLeavingForTheLaunchedGameIsNoLostPlayer) {
    // The joiner launches as soon as the host's start reaches it and leaves
    // the set-up session, maybe before the host's own launch frame: once the
    // start is out the host keeps its player.
    struct SCase {
        const char* name;
        bool launched;
        std::vector<std::string> game;
    };
    for (const SCase& c : {SCase{"before the launch", false, {"addplayer", "chatmessage"}},
                           SCase{"after gamelaunched", true, {}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "pilot", true));
        Arrive(std::make_unique<CAddPlayer>("smith", 2, true), 2);
        if (c.launched) CGameLaunched().Execute();
        TakeGame();
        Session().AddDisconnectedPeer(2, 0, 0);
        Session().NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
        EXPECT_EQ(TakeGame(), c.game);
        Frame();
        const std::vector<std::string> rows =
            c.launched ? std::vector<std::string>{"pilot", "smith"} : std::vector<std::string>{"pilot"};
        EXPECT_EQ(RowNames(), rows);
        m_setup->OnBack();
        TakeGame();
    }
}

TEST_F(GameSetupMetaTest, TheHostAsksFiveSecondsAfterAnArrivalAndKicksWhomeverItsGamesRecordLacks) {
    struct SCase {
        const char* name;
        bool ask;
        // The listed records: identity and players.
        std::vector<std::pair<int32_t, std::vector<std::string>>> records;
        std::vector<std::string> calls;
        std::vector<std::string> rows;
        bool pendingAfter;
    };
    const std::vector<SCase> cases = {
        {"listed", true, {{kGameIdentity, {"pilot", "rook", "smith"}}}, {}, {"pilot", "smith", "rook"}, false},
        {"unlisted", true, {{kGameIdentity, {"pilot", "smith"}}}, {"drop 3"}, {"pilot", "smith"}, false},
        {"the host itself", true, {{kGameIdentity, {"rook", "smith"}}}, {}, {"pilot", "smith", "rook"}, false},
        {"no pending check", false, {{kGameIdentity, {"pilot"}}}, {}, {"pilot", "smith", "rook"}, false},
        {"another game's record", true, {{kGameIdentity + 1, {"pilot"}}}, {}, {"pilot", "smith", "rook"}, true},
        {"two records", true, {{kGameIdentity + 1, {"pilot", "rook", "smith"}}, {kGameIdentity, {"pilot", "rook"}}},
         {"drop 2"}, {"pilot", "rook"}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_now = 40.0;
        ASSERT_NO_FATAL_FAILURE(EnterLobby(true, "pilot", true));
        Arrive(std::make_unique<CAddPlayer>("smith", 2, true), 2);
        m_now = 41.0;
        Arrive(std::make_unique<CAddPlayer>("rook", 3, true), 3);
        TakeMeta();
        // Smith's arrival falls due at 45, rook's at 46; the host's own asks
        // nothing.
        FrameAt(44.99);
        EXPECT_TRUE(TakeMeta().empty());
        if (c.ask) {
            FrameAt(45.01);
            EXPECT_EQ(TakeMeta(), std::vector<std::string>{"request 2 by pilot"});
            EXPECT_TRUE(m_setup->IsHostCheckPending());
        }
        std::vector<std::unique_ptr<CMetaGameInfo>> owned;
        CMetaGameList games;
        for (const auto& [identity, players] : c.records) {
            owned.push_back(std::make_unique<CMetaGameInfo>(2, 0, 1632, "a game", "pilot", false, "*", SMetaDateTime()));
            owned.back()->SetIdentity(identity);
            for (const std::string& player : players) owned.back()->AddPlayer(player);
            games.push_back(owned.back().get());
        }
        m_calls.clear();
        TakeGame();
        // The game list's hand-over, as the program's host makes it.
        CLobbyHost(m_frontEnd.get()).HandHostCheck(games);
        EXPECT_EQ(m_calls, c.calls);
        EXPECT_EQ(m_setup->IsHostCheckPending(), c.pendingAfter);
        const std::vector<std::string> posted = TakeGame();
        EXPECT_EQ(posted.size(), 2 * c.calls.size());
        for (size_t i = 0; i + 1 < posted.size(); i += 2) {
            EXPECT_EQ(posted[i], "addplayer");
            EXPECT_EQ(posted[i + 1], "chatmessage");
        }
        Frame();
        std::vector<std::string> rows = RowNames();
        EXPECT_EQ(rows, c.rows);
        // Rook's own arrival asks again a second later.
        FrameAt(46.01);
        if (c.ask) {
            EXPECT_EQ(TakeMeta(), std::vector<std::string>{"request 2 by pilot"});
        }
        FrameAt(60.0);
        TakeMeta();
        m_setup->OnBack();
    }
}

}  // namespace game_setup_meta
