// The in-game lobby over sessions whose endpoint answers as the test says
// (the host's type, the connection, the state it leaves, the machines'
// addresses) and keeps what is posted, on the recording device with a font
// of 8 pixels a byte: the rows and their shields and kick buttons, arrivals
// and departures, the start button over frames, the session's news, the
// trace lines, the chat, the look for the host and what the host refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/ChatCommands.h"
#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "data/ChatMessage.h"
#include "data/Keywords.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "ingame/ChatSender.h"
#include "ingame/IngameLobby.h"
#include "ingame/LaunchRecord.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/FixedWidthFont.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "session/NetworkEndpoint.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "system/Clock.h"
#include "system/Log.h"

namespace {

// The lobby finds its widgets by these names, so a renamed one breaks the fixture. The width of
// ingame_lobby_chat_text, 130, decides where chat lines wrap; the numbers in the wrapping test
// depend on it.
const char* const kLobbyGui =
    "guitypes = {\n"
    "  windowType = { name = \"ingame_lobby_window\" size = { x = 600 y = 500 } background = \"background\"\n"
    "    guiButtonType = { name = \"background\" spriteType = \"GFX_test\" }\n"
    "    listBoxType = { name = \"multiplayer_list\" position = { x = 0 y = 0 } size = { x = 280 y = 400 } }\n"
    "    listBoxType = { name = \"chatlog\" position = { x = 300 y = 0 } size = { x = 280 y = 300 } }\n"
    "    editBoxType = { name = \"lobby_chat_edit\" font = \"eight\" position = { x = 300 y = 320 }\n"
    "      size = { x = 280 y = 20 } }\n"
    "    guiButtonType = { name = \"start_button\" spriteType = \"GFX_test\" position = { x = 500 y = 460 } }\n"
    "    guiButtonType = { name = \"back_button\" spriteType = \"GFX_test\" position = { x = 400 y = 460 } }\n"
    "  }\n"
    "  windowType = { name = \"ingame_multiplayer_entry\" size = { x = 280 y = 32 }\n"
    "    guiButtonType = { name = \"player_shield\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    instantTextBoxType = { name = \"name\" font = \"eight\" position = { x = 40 y = 8 } maxWidth = 200\n"
    "      maxHeight = 16 }\n"
    "    guiButtonType = { name = \"button_kick\" spriteType = \"GFX_test\" position = { x = 240 y = 0 } }\n"
    "  }\n"
    "  windowType = { name = \"ingame_lobby_chat_text\" size = { x = 130 y = 16 }\n"
    "    instantTextBoxType = { name = \"messagelogtext\" font = \"eight\" position = { x = 0 y = 0 } maxWidth = 130\n"
    "      maxHeight = 16 }\n"
    "  }\n"
    "}\n";

// Each key gets a short text of its own, so that a chat row compared in a test shows exactly which
// key the lobby looked up.
const char* const kLobbyTexts =
    "CODE;ENGLISH;\r\nWAITING_FOR_PLAYERS;waiting;\r\nLOOKING_FOR_HOST;looking;\r\nCONNECTING;connecting;\r\n"
    "CONNECTED;connected;\r\nBANNED;banned;\r\nLOST_PLAYER;lost;\r\nSERVER_LOST;server lost;\r\n"
    "ALL_PLAYERS_HERE;all here;\r\n";

// Text is measured with a fixed width per byte here, which makes wrapping a matter of counting
// characters. Other object types are created as in CTestGraphics.
class CLobbyGraphics : public CTestGraphics {
public:
    using CTestGraphics::CTestGraphics;
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CFixedWidthFont>();
        return CTestGraphics::CreateType(reader, keyId);
    }
};

// The lobby clock, read from the test's seconds while running.
class CTestClock : public CClock {
public:
    explicit CTestClock(double& now) : m_now(now) {}
    // Going on after a stop must not count the pause. Stopped with 3 kept and started again at 10,
    // m_started becomes 7, so at 12 the clock shows 5. Starting a running clock changes nothing.
    void Start() override {
        if (!m_running) m_started = m_now - m_kept;
        m_running = true;
    }
    void Reset() override {
        m_running = false;
        m_kept = 0.0;
    }
    // The time is read before the flag falls: afterwards GetTime would return the old m_kept and
    // the seconds since the last start would be lost.
    void Stop() override {
        m_kept = GetTime();
        m_running = false;
    }
    void Resume() override { Start(); }
    double GetTime() override { return m_running ? m_now - m_started : m_kept; }
    bool IsRunning() override { return m_running; }

private:
    // A reference to the fixture's seconds, so a test moves the clock just by assigning m_now.
    double& m_now;
    double m_started = 0.0;
    double m_kept = 0.0;
    bool m_running = false;
};

// What every session of a test shares: its script and its records.
struct SLobbyNet {
    // What a look for the host is answered with. In the tests 6 lets a joiner go on to connect,
    // while 0 and 3 leave it looking.
    int32_t hostType = 6;
    // Only the value Connect returns. The state left on the session is set apart from it, so a
    // test can combine a failed call with any state.
    bool connects = true;
    int32_t stateAfterConnect = SESSION_AWAITING_SYNCHRONISATION;
    int32_t machineAfterConnect = 2;
    // By machine id. A machine without an entry has kUnknownAddress, which is how a test says that
    // it has gone.
    std::map<int32_t, uint32_t> addresses;
    // Counts the calls of GetSessionType, by which the tests tell how often a joiner looked for
    // the host.
    int32_t probes = 0;
    int32_t connectCalls = 0;
    // The milliseconds passed to each Disconnect, in order.
    std::vector<int32_t> disconnects;
    std::vector<int32_t> dropped;
    // Commands are kept and not executed. A posted arrival therefore changes no row until the test
    // itself calls OnPlayerArrived or runs a command.
    std::vector<std::unique_ptr<CCommand>> posted;
};

// Keeps no state of its own: script and records live in the SLobbyNet it refers to. They thus
// survive a session that the lobby throws away and are shared by the one that replaces it. The
// SLobbyNet must outlive each endpoint.
class CLobbyEndpoint final : public CNetworkEndpoint {
public:
    explicit CLobbyEndpoint(SLobbyNet& net) : CNetworkEndpoint(nullptr, 0), m_net(net) {}
    void PostCommand(std::unique_ptr<CCommand> command) override {
        if (command) m_net.posted.push_back(std::move(command));
    }
    void Update(bool) override {}
    int32_t GetSessionType() const override {
        // Counting in a const method works because m_net is a reference; the endpoint itself does
        // not change.
        ++m_net.probes;
        return m_net.hostType;
    }
    bool Connect(bool, int32_t) override {
        ++m_net.connectCalls;
        // Only a joiner's session is given a machine id and a state; the host's is left as it was.
        // Both are set before the return, even when the call then reports failure.
        if (CSession* session = GetSession(); session && !session->IsAuthority()) {
            session->SetMachineId(m_net.machineAfterConnect);
            session->SetState(m_net.stateAfterConnect);
        }
        return m_net.connects;
    }
    void Disconnect(int32_t milliseconds) override { m_net.disconnects.push_back(milliseconds); }
    void DropMachine(int32_t machineId) override { m_net.dropped.push_back(machineId); }
    uint32_t GetMachineAddress(int32_t machineId) const override {
        const auto found = m_net.addresses.find(machineId);
        return found == m_net.addresses.end() ? kUnknownAddress : found->second;
    }

private:
    SLobbyNet& m_net;
};

class IngameLobbyTest : public CCommandWorld {
protected:
    // The order matters: the sprite and the font are registered before the windows that name them
    // are read, and the types are resolved before the screen gets the GUI. The three players are
    // A, B and C on machines 1, 2 and 3.
    void SetUp() override {
        CCommandWorld::SetUp();
        m_texts = std::make_unique<CScopedTextDatabase>(kLobbyTexts, GetSettings().GetLanguage());
        m_graphics.RegisterSpriteType("GFX_test", std::make_unique<CTestSpriteType>());
        ReadFromText(m_graphics, "bitmapfonts = { bitmapfont = { name = \"eight\" } }");
        CInput reader = CInput::Text(kLobbyGui, "ingamelobby.gui");
        m_gui.Read(*reader);
        m_gui.ResolveTypes();
        m_screen.SetGui(&m_gui);
        AddThreePlayers();
        m_chat = MakeGameChatBuffer(nullptr, 10);
    }
    // The lobby goes first, because it was built on references to the screen, the launch record
    // and the chat buffer, and its services call back into this fixture. The GUI is taken from the
    // screen only after that.
    void TearDown() override {
        m_lobby.reset();
        m_current.reset();
        m_screen.SetSession(nullptr);
        m_chat.reset();
        m_screen.SetGui(nullptr);
        m_texts.reset();
        CCommandWorld::TearDown();
    }

    // The lobby of the player's machine: the host's (name A) or a joiner's.
    void Build(bool host, const std::string& name = "") {
        // The old lobby has to go before m_launch is assigned, since it was given a reference to
        // that record. This also lets a test call Build several times in a loop.
        m_lobby.reset();
        // Without a name the host is A and the joiner is B. The session name and port given here
        // are placeholders the lobby replaces with its own, as the host's test shows.
        m_launch = SLaunchRecord(name.empty() ? (host ? "A" : "B") : name,
                                 host ? CSessionConfiguration("LobbySession", "localhost", 1632, "game", 0, 6, 1, 1,
                                                              CVersion("v"))
                                      : CSessionConfiguration("LobbySession", "127.0.0.1", 1632, "game", 0, 7, 0, 1,
                                                              CVersion("")),
                                 host);
        // The addresses of the set-up lobby, against which a host checks a claim. A has none,
        // being the host itself. The first number of an address is in the lowest byte.
        m_launch.playerAddresses = {{"B", 0x0200007Fu}, {"C", 0x0300007Fu}};
        SIngameLobbyServices services;
        services.version = CVersion("v");
        // Each session made is noted as name:port, so a test can see both how many were built and
        // that a second one repeats the first one's settings.
        services.makeSession = [this](const CSessionConfiguration& configuration) {
            m_made.push_back(configuration.GetSessionName() + ":" + std::to_string(configuration.GetPort()));
            return std::make_unique<CSession>(
                configuration.GetSessionName(),
                configuration.GetBasicType() == SESSION_MODE_HOST ? SESSION_MODE_HOST : SESSION_MODE_CLIENT,
                std::make_unique<CLobbyEndpoint>(m_net));
        };
        // The screen gets a plain pointer while the fixture keeps the ownership. The screen is set
        // first, so it already points to the new session when the assignment destroys the one
        // before it.
        services.installSession = [this](std::unique_ptr<CSession> session) {
            m_screen.SetSession(session.get());
            m_current = std::move(session);
            m_installed.push_back(m_current->GetName());
        };
        services.leave = [this] { ++m_leaves; };
        services.clock = std::make_unique<CTestClock>(m_now);
        m_lobby = std::make_unique<CIngameLobby>(m_screen, m_launch, *m_chat, std::move(services));
    }
    CIngameLobby& Lobby() { return *m_lobby; }
    // Looked up anew at each call, because a refused connection makes the lobby replace its
    // session; a reference kept across Update could dangle.
    CSession& Session() { return *m_lobby->GetSession(); }
    CLobbyHumanItem& Row(size_t i) { return *m_lobby->GetRows().at(i); }
    CButton& Start() { return *m_lobby->GetWindow()->GetButton("start_button"); }
    // The name must be in the players list, as the result is dereferenced unchecked.
    const SPlayerInfo& Player(const char* name) { return *m_game.FindPlayerByName(name); }
    // Each posted command as a short text.
    std::vector<std::string> Posted() const {
        std::vector<std::string> texts;
        for (const auto& command : m_net.posted) texts.push_back(Describe(*command));
        return texts;
    }
    // Writes the command's members as text, drops line breaks and tabs, and cuts everything up to
    // and including identity=0, which is the base part. What is left follows the command's token,
    // without blanks between members: playerconnected name="A"machineid=1value=yes and so on.
    static std::string Describe(const CCommand& command) {
        const std::string all = WriteText([&](CWriter& w) { command.WriteMembers(w); });
        std::string line;
        for (const char c : all)
            if (c != '\r' && c != '\n' && c != '\t') line += c;
        const size_t base = line.find("identity=0");
        // The 10 is the length of identity=0. Without that mark the whole line is kept.
        return GetTokenText(command.GetCommandType()) + " " + (base == std::string::npos ? line : line.substr(base + 10));
    }
    // Used after Build to leave out what the constructor posted, such as the host's own arrival.
    // The script, the addresses and the counters stay as they are.
    void ClearNet() {
        m_net.posted.clear();
        m_net.dropped.clear();
        m_net.disconnects.clear();
    }
    // The player-connected command as a session executes it: stamped by the
    // sender, run only when valid.
    bool Claim(const std::string& name, int32_t machine, bool arrived, int32_t sender) {
        // Unlike a direct call of OnPlayerArrived this goes through the command's own check; the
        // result tells whether it was accepted.
        CPlayerConnected command(name, machine, arrived, kIngameLobbyId);
        return Run(command, sender);
    }

    double m_gfxNow = 0.0;
    // m_gfxNow is declared before it because its address is passed in, and m_gui after it for the
    // same reason.
    CLobbyGraphics m_graphics{&m_gfxNow};
    CGui m_gui{&m_graphics, nullptr};
    std::unique_ptr<CScopedTextDatabase> m_texts;
    std::unique_ptr<CChatBuffer> m_chat;
    SLaunchRecord m_launch;
    // Declared before m_current and m_lobby, whose endpoints refer to it, so it is destroyed after
    // them.
    SLobbyNet m_net;
    std::unique_ptr<CSession> m_current;
    std::vector<std::string> m_made;
    std::vector<std::string> m_installed;
    int32_t m_leaves = 0;
    std::unique_ptr<CIngameLobby> m_lobby;
};

// The name B between two colour codes, each the byte 0xA7 and a letter: Y before the name, W after
// it.
const char* const kYellowB = "\xA7" "YB" "\xA7" "W: ";

}  // namespace

// Two ways of having no country are covered: an empty tag and a tag, XXX, that the game does not
// know. Both must show the rebels' shield. The shields are disabled because no player has arrived
// yet.
TEST_F(IngameLobbyTest, RowsFollowThePlayersListWithDisabledShieldsAndTheRebelsForNoCountry) {
    m_game.FindPlayer(2).tag = CCountryTag();
    m_game.FindPlayer(3).tag = CCountryTag("XXX", 0);
    Build(true);
    ASSERT_EQ(Lobby().GetRows().size(), 3u);
    const int32_t shields[] = {Tag("VEL").GetIndex(), Tag("REB").GetIndex(), Tag("REB").GetIndex()};
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(i).GetPlayerName(), names[i]);
        EXPECT_EQ(Row(i).GetWindow()->GetInstantTextBox("name")->GetText(), names[i]);
        EXPECT_EQ(Row(i).GetShield()->GetValue(), shields[i]) << names[i];
        EXPECT_EQ(Row(i).GetShield()->GetState(), CButton::STATE_DISABLED) << names[i];
    }
    // Guards the comparison above: if the rebels' index were 0, a shield left at a zero default
    // would pass as well.
    EXPECT_NE(Tag("REB").GetIndex(), 0);
    // The host waits for itself too; it leaves the list only when its own arrival is carried out.
    EXPECT_EQ(Lobby().GetWaitingList(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(IngameLobbyTest, KickButtonsOnlyOnTheHostAndNeverOnItsOwnRow) {
    struct SCase {
        bool host;
        const char* local;
        std::vector<bool> hidden;
    };
    // The host's own row is found by the local name, not by position: with C as local player the
    // third row loses its button. A joiner sees none, even under the name A.
    const SCase cases[] = {
        {true, "A", {true, false, false}},
        {true, "C", {false, false, true}},
        {false, "B", {true, true, true}},
        {false, "A", {true, true, true}},
    };
    for (const SCase& c : cases) {
        Build(c.host, c.local);
        for (size_t i = 0; i < 3; ++i) {
            // Showing a row shows its widgets as well, so the hidden button has to be checked
            // after Show and not just after the build.
            Row(i).Show();
            EXPECT_EQ(Row(i).IsKickHidden(), c.hidden[i]) << c.local << " row " << i;
            EXPECT_EQ(Row(i).GetKickButton()->IsVisible(), !c.hidden[i]) << c.local << " row " << i;
        }
    }
}

// The configuration handed in names another session and port; the lobby puts in its own name and
// the port from the network settings, and writes the name back to the launch record. It also
// installs the session and connects while still being constructed, with no Update needed.
TEST_F(IngameLobbyTest, TheHostServesAtOnceOnTheLobbySessionAndPostsItsOwnArrival) {
    Build(true);
    EXPECT_EQ(m_made, (std::vector<std::string>{"ingame_session:" + std::to_string(GetNetworkSettings().lobbyPort)}));
    EXPECT_EQ(m_launch.configuration.GetSessionName(), "ingame_session");
    EXPECT_EQ(m_installed, (std::vector<std::string>{"ingame_session"}));
    EXPECT_EQ(m_screen.GetSession(), &Session());
    EXPECT_EQ(m_net.connectCalls, 1);
    EXPECT_EQ(Session().GetVersion().GetName(), "v");
    // Machine 1 is the host, and value=yes means arrived.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"playerconnected name=\"A\"machineid=1value=yesobject={id=38type=0}"}));
    EXPECT_EQ(Lobby().GetChatRows(), (std::vector<std::string>{"waiting"}));
}

// Building a joiner's lobby only makes the session. It is neither installed in the screen nor
// connected, and nothing is posted, until an Update finds that the first wait is over.
TEST_F(IngameLobbyTest, AJoinerShowsConnectingAndWaitsForItsFirstLook) {
    Build(false);
    EXPECT_EQ(Lobby().GetChatRows(), (std::vector<std::string>{"connecting"}));
    EXPECT_TRUE(m_installed.empty());
    EXPECT_EQ(m_net.connectCalls, 0);
    EXPECT_TRUE(Posted().empty());
}

// A machine belongs to one entry at most. If C kept machine 3 after B arrived on it, a lookup by
// machine could give the wrong player. C is set to -1 and goes on waiting until it arrives with a
// machine of its own.
TEST_F(IngameLobbyTest, AnArrivalTakesItsMachineFromEveryOtherEntry) {
    Build(true);
    // B comes back on machine 3, which C held in the set-up lobby.
    Lobby().OnPlayerArrived("B", 3);
    EXPECT_EQ(Player("B").machineId, 3);
    EXPECT_EQ(Player("C").machineId, -1);
    EXPECT_EQ(Row(1).GetShield()->GetState(), CButton::STATE_NORMAL);
    EXPECT_EQ(Row(2).GetShield()->GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(Lobby().GetWaitingList(), (std::vector<std::string>{"A", "C"}));
    Lobby().OnPlayerArrived("A", 1);
    Lobby().OnPlayerArrived("C", 2);
    EXPECT_EQ(Player("C").machineId, 2);
    EXPECT_TRUE(Lobby().GetWaitingList().empty());
    // The line comes with the arrival that empties the waiting list, not with the next Update.
    EXPECT_EQ(Lobby().GetChatRows().back(), "all here");
}

// B is no longer waiting after its first arrival, so the second is not taken and the entry keeps
// machine 2. The host then bans and drops machine 4; a joiner just ignores it. Build makes a new
// session, so the host's ban is not seen in the joiner's round.
TEST_F(IngameLobbyTest, OneNameArrivingTwiceIsBannedAndKickedOnTheHostOnly) {
    for (const bool host : {true, false}) {
        Build(host);
        // A ban goes by address, so machine 4 needs a known one for IsBanned to find.
        m_net.addresses[4] = 0x0400007Fu;
        ClearNet();
        Lobby().OnPlayerArrived("B", 2);
        Lobby().OnPlayerArrived("B", 4);
        EXPECT_EQ(Player("B").machineId, 2) << host;
        EXPECT_EQ(m_net.dropped, host ? std::vector<int32_t>{4} : std::vector<int32_t>{}) << host;
        EXPECT_EQ(Session().IsBanned(0x0400007Fu), host) << host;
        EXPECT_TRUE(Posted().empty());
    }
}

TEST_F(IngameLobbyTest, ALeavingPlayerWaitsAgainWithItsMachineAndCanComeBack) {
    Build(true);
    Lobby().OnPlayerArrived("B", 2);
    Lobby().OnPlayerLeft("B", 2);
    // B is put at the end, after C, not back in its old place.
    EXPECT_EQ(Lobby().GetWaitingList(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(Row(1).GetShield()->GetState(), CButton::STATE_DISABLED);
    // The entry keeps the machine that left; the next arrival overwrites it.
    EXPECT_EQ(Player("B").machineId, 2);
    Lobby().OnPlayerArrived("B", 5);
    EXPECT_EQ(Player("B").machineId, 5);
    EXPECT_EQ(Row(1).GetShield()->GetState(), CButton::STATE_NORMAL);
    // A name without a row changes nothing.
    Lobby().OnPlayerLeft("Z", 7);
    EXPECT_EQ(Lobby().GetWaitingList(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(IngameLobbyTest, TheOwnArrivalMakesTheEntrysCountryTheLocalOne) {
    // The session's own machine becomes 3, the one C holds in the players list. The local player
    // therefore has to follow the arriving name and not the old owner of that machine.
    m_net.machineAfterConnect = 3;
    Build(false, "B");
    // The first look comes only after more than five seconds on the clock, so 6 is enough to
    // connect in a single Update.
    m_now = 6.0;
    Lobby().Update();
    ASSERT_TRUE(Lobby().IsConnected());
    EXPECT_FALSE(m_game.GetPlayerTag() == Tag("ORM"));
    // B is back on machine 3 (C's until then).
    Lobby().OnPlayerArrived("B", 3);
    EXPECT_TRUE(m_game.GetPlayerTag() == Tag("ORM"));
    EXPECT_EQ(m_game.GetLocalPlayer()->name, "B");
}

TEST_F(IngameLobbyTest, TheStartButtonFollowsTheWaitingListFrameByFrame) {
    Build(true);
    // The host has posted its own arrival but nothing has carried it out, so A is still waited for
    // along with B and C.
    Lobby().Update();
    EXPECT_EQ(Start().GetState(), CButton::STATE_DISABLED);
    Lobby().OnPlayerArrived("A", 1);
    Lobby().OnPlayerArrived("B", 2);
    Lobby().Update();
    EXPECT_EQ(Start().GetState(), CButton::STATE_DISABLED);
    Lobby().OnPlayerArrived("C", 3);
    Lobby().Update();
    EXPECT_EQ(Start().GetState(), CButton::STATE_NORMAL);
    // A state the button took of its own (the pointer over it) stays.
    Start().SetState(CButton::STATE_HOVER);
    Lobby().Update();
    EXPECT_EQ(Start().GetState(), CButton::STATE_HOVER);
    Lobby().OnPlayerLeft("C", 3);
    Lobby().Update();
    EXPECT_EQ(Start().GetState(), CButton::STATE_DISABLED);
    // A joiner never shows it.
    Build(false);
    // Shown on purpose, so that it is Update that has to hide it again.
    Start().Show();
    Lobby().Update();
    EXPECT_FALSE(Start().IsVisible());
}

// With the server gone nobody can arrive any more, so nobody is waited for; the row reads server
// lost, not all here. Being dropped in addition ends the connection, with 3000 milliseconds given
// to Disconnect.
TEST_F(IngameLobbyTest, ServerLostEmptiesTheWaitingListAndDroppedShowsBannedAndLeaves) {
    Build(false);
    Lobby().OnSessionEvent(SESSION_EVENT_SERVER_LOST);
    EXPECT_TRUE(Lobby().GetWaitingList().empty());
    EXPECT_EQ(Lobby().GetChatRows().back(), "server lost");
    Lobby().OnSessionEvent(SESSION_EVENT_DROPPED);
    EXPECT_EQ(Lobby().GetChatRows().back(), "banned");
    EXPECT_EQ(m_net.disconnects, (std::vector<int32_t>{3000}));
    // Others are passed over.
    const size_t rows = Lobby().GetChatRows().size();
    Lobby().OnSessionEvent(SESSION_EVENT_RUNNING);
    Lobby().OnSessionEvent(SESSION_EVENT_AWAITING_SYNCHRONISATION);
    EXPECT_EQ(Lobby().GetChatRows().size(), rows);
}

TEST_F(IngameLobbyTest, LostPlayersWaitAgainAndOnlyTheHostHandsTheirCountriesOver) {
    for (const bool host : {true, false}) {
        Build(host);
        // Takes away the host's own arrival, which would otherwise come first in the posted
        // commands.
        ClearNet();
        // Machine 9 belongs to no entry.
        for (const int32_t machine : {2, 9, 3}) Session().AddDisconnectedPeer(machine, 0, 0);
        Lobby().OnSessionEvent(SESSION_EVENT_CLIENTS_DISCONNECTED);
        // The lobby takes the whole list, including machine 9 and also on a joiner, so a loss is
        // not reported a second time by a later event.
        EXPECT_TRUE(Session().GetDisconnectedPeers().empty());
        const std::vector<std::string> rows = Lobby().GetChatRows();
        // Two lines for three machines: B and C were found by their machines, 9 was not.
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "lost"), 2) << host;
        // For each player the departure is posted before the country is handed to the computer. On
        // joiners nothing is posted, or every machine would send the same commands.
        if (host)
            EXPECT_EQ(Posted(), (std::vector<std::string>{
                                    "playerconnected name=\"B\"machineid=2value=noobject={id=38type=0}",
                                    "ai_will_do country=\"ORM\"",
                                    "playerconnected name=\"C\"machineid=3value=noobject={id=38type=0}",
                                    "ai_will_do country=\"TAM\"",
                                }));
        else
            EXPECT_TRUE(Posted().empty());
    }
}

TEST_F(IngameLobbyTest, TheKickTakesTheRowOutBansAndHandsTheCountryToTheComputer) {
    Build(true);
    m_net.addresses[2] = 0x0200007Fu;
    // A and C have arrived, so B is the last one waited for. Removing B must therefore empty the
    // list and bring the all here line, just as an arrival would.
    Lobby().OnPlayerArrived("A", 1);
    Lobby().OnPlayerArrived("C", 3);
    ClearNet();
    // The lobby gets only the button and has to find the row it belongs to.
    Lobby().OnKick(*Row(1).GetKickButton());
    // The later rows move up, so C is now at index 1.
    ASSERT_EQ(Lobby().GetRows().size(), 2u);
    EXPECT_EQ(Row(1).GetPlayerName(), "C");
    EXPECT_TRUE(Lobby().GetWaitingList().empty());
    EXPECT_EQ(Lobby().GetChatRows().back(), "all here");
    EXPECT_EQ(m_net.dropped, (std::vector<int32_t>{2}));
    EXPECT_TRUE(Session().IsBanned(0x0200007Fu));
    // The player is taken out of the list first, with value=no, and only then is the country given
    // away.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"addplayer name=\"B\"machineid=2value=no", "ai_will_do country=\"ORM\""}));
    // A further frame must run without the row that was taken out.
    Lobby().Update();
}

TEST_F(IngameLobbyTest, KickingAPlayerWhoseMachineWentElsewhereLeavesTheOtherEntriesWithoutOne) {
    Build(true);
    // C's set-up machine went to B: C holds none. Removing the players of
    // machine -1 would take every such entry.
    Lobby().OnPlayerArrived("B", 3);
    // The rest of the test means nothing unless C really holds no machine.
    ASSERT_EQ(Player("C").machineId, -1);
    ClearNet();
    Lobby().RemovePlayer("C");
    // Without a machine there is nobody to drop, and no addplayer command is posted either; just
    // the country is handed over.
    EXPECT_TRUE(m_net.dropped.empty());
    EXPECT_EQ(Posted(), (std::vector<std::string>{"ai_will_do country=\"TAM\""}));
    EXPECT_EQ(Lobby().GetRows().size(), 2u);
}

// The host's lobby gives up its place as observer with the start: the lost machine is still in the
// session's list afterwards, left for whoever handles the game. Going back does no more here than
// call the leave service once.
TEST_F(IngameLobbyTest, StartPostsTheStartAndStopsHearingTheSessionBackLeaves) {
    Build(true);
    ClearNet();
    Lobby().OnStart();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"startgame "}));
    Session().AddDisconnectedPeer(2, 0, 0);
    Session().NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
    EXPECT_EQ(Session().GetDisconnectedPeers().size(), 1u);
    Lobby().OnBack();
    EXPECT_EQ(m_leaves, 1);
}

// Closing must end both subscriptions, to the chat buffer and to the session. A closed lobby that
// still took the lost machines would empty the list before the game's own handler could read it.
TEST_F(IngameLobbyTest, AClosedLobbyLeavesLossesAndChatToTheGame) {
    Build(false);
    m_now = 6.0;
    Lobby().Update();
    ASSERT_TRUE(Lobby().IsConnected());
    Lobby().Close();
    EXPECT_TRUE(Lobby().IsClosed());
    const size_t rows = Lobby().GetChatRows().size();
    m_chat->AddMessage(CStandardChatMessage("hi", "B"));
    EXPECT_EQ(Lobby().GetChatRows().size(), rows);
    // The multiplayer handler takes the lost machines after the start.
    Session().AddDisconnectedPeer(3, 0, 0);
    Session().NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
    EXPECT_EQ(Session().GetDisconnectedPeers().size(), 1u);
}

TEST_F(IngameLobbyTest, TraceLinesOfAHostsLobby) {
    CLogCapture log;
    // The capture has to start before Build, as the first lines are written by the lobby's
    // constructor.
    Build(true);
    Lobby().OnPlayerArrived("A", 1);
    Lobby().OnPlayerArrived("B", 2);
    Lobby().OnPlayerArrived("B", 4);
    Lobby().OnPlayerLeft("B", 2);
    Lobby().OnPlayerLeft("Z", 5);
    Lobby().RemovePlayer("C");
    std::vector<std::string> trace;
    // Build also makes other parts write to the log, so just this file's lines on the game channel
    // are compared.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.file == "ingamelobby" && line.channel == LOG_GAME) trace.push_back(line.text);
    // The lines show the branch taken. PlrArrived2 comes only for A, whose arrival is the local
    // one. The second arrival of B, on machine 4, gives Not valid player in place of Found. Z has
    // no row, so there is no Found player line, and the PlrLeft line is written twice.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "Adding player A to list",
                         "Adding player B to list",
                         "Adding player C to list",
                         "constr: Local player is A session id is 1",
                         "Onchat:Local player is A session id is 1",
                         "Player arrived A 1 arrived",
                         "PlrArrived: Local player is A session id is 1",
                         "Found A",
                         "PlrArrived2: Local player is Velmar",
                         "PlrArrived3: Local player is A session id is 1",
                         "Player arrived B 2 arrived",
                         "PlrArrived: Local player is A session id is 1",
                         "Found B",
                         "PlrArrived3: Local player is A session id is 1",
                         "Player arrived B 4 arrived",
                         "PlrArrived: Local player is A session id is 1",
                         "Not valid player B 4 arrived",
                         "PlrArrived3: Local player is A session id is 1",
                         "Player left B 2",
                         "PlrLeft:Local player is A session id is 1",
                         "Found player B",
                         "Player left Z 5",
                         "PlrLeft:Local player is A session id is 1",
                         "PlrLeft:Local player is A session id is 1",
                         "Player removed C 3",
                         "RemPlr: Local player is A session id is 1",
                         "Player C found",
                         "RemPlr2: Local player is A session id is 1",
                     }));
}

// Both ways in are used: through the chat buffer, which the lobby listens to, and by calling
// OnChat directly. A player's line gets the coloured name in front, a system line does not.
TEST_F(IngameLobbyTest, ChatLinesShowTheSenderAndWrapAtTheRowWidthLessTen) {
    Build(true);
    m_chat->AddMessage(CStandardChatMessage("hi", "B"));
    EXPECT_EQ(Lobby().GetChatRows().back(), std::string(kYellowB) + "hi");
    // Rows of 130 pixels lay out in 120, less the em the layout keeps free
    // (8): "aaaaaaa bbbbbbb" (120 pixels) fits no row.
    const size_t before = Lobby().GetChatRows().size();
    // 15 characters are 120 pixels, but only 120 - 8 = 112 are usable, which is 14 characters; the
    // line breaks at the blank.
    Lobby().OnChat(CSystemChatMessage("aaaaaaa bbbbbbb"));
    std::vector<std::string> rows = Lobby().GetChatRows();
    // Drops the rows that were there before, so only what this message added is compared.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(before));
    for (std::string& row : rows) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        EXPECT_LE(CFixedWidthFont::kGlyphWidth * static_cast<int32_t>(row.size()), 120) << row;
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"aaaaaaa", "bbbbbbb"}));
    // A line that fits stays whole.
    Lobby().OnChat(CSystemChatMessage("aaaaaa bbbbbb"));
    // 13 characters are 104 pixels, within the 112.
    EXPECT_EQ(Lobby().GetChatRows().back(), "aaaaaa bbbbbb");
}

TEST_F(IngameLobbyTest, TheChatLogKeepsItsLastHundredRows) {
    Build(true);
    for (int32_t i = 0; i < 150; ++i) Lobby().OnChat(CSystemChatMessage("line " + std::to_string(i)));
    const std::vector<std::string> rows = Lobby().GetChatRows();
    ASSERT_EQ(rows.size(), CIngameLobby::kChatRowLimit);
    EXPECT_EQ(rows.front(), "line 50");
    EXPECT_EQ(rows.back(), "line 149");
}

TEST_F(IngameLobbyTest, AnEnteredLineGoesToEveryMachineAndBlankOnesNowhere) {
    Build(true);
    CEditBox* edit = Lobby().GetWindow()->GetEditBox("lobby_chat_edit");
    ClearNet();
    // Blanks, tabs and line breaks alone count as nothing entered.
    edit->SetText(" \t\n ");
    Lobby().OnChatEntered();
    EXPECT_TRUE(Posted().empty());
    edit->SetText(" hello ");
    Lobby().OnChatEntered();
    ASSERT_EQ(m_net.posted.size(), 1u);
    const auto* command = dynamic_cast<const CChatMessageCommand*>(m_net.posted[0].get());
    // The cast gives null for another command type, which has to stop the test before the pointer
    // is used.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetBuffer(), kInGameChatId);
    const auto* message = dynamic_cast<const CStandardChatMessage*>(command->GetChatMessage());
    ASSERT_NE(message, nullptr);
    // The text is checked for being blank but sent as typed, with the blanks around it.
    EXPECT_EQ(message->GetMessage(), " hello ");
    EXPECT_EQ(message->GetUser(), "A");
    // The field is emptied after sending, so a second Enter does not repeat the line.
    EXPECT_EQ(edit->GetRawText(), "");
}

// The lines tell how far a look went. Stopping at looking means that no fitting host was found and
// nothing was installed. A second connecting means that the session was installed and Connect
// called. When that is refused, a placeholder session follows in the installed list.
TEST_F(IngameLobbyTest, AJoinerLooksForTheHostEveryFiveSecondsUntilItConnects) {
    struct SCase {
        const char* what;
        int32_t hostType;
        int32_t stateBefore;
        bool connects;
        int32_t stateAfter;
        std::vector<std::string> lines;
        bool connected;
        std::vector<std::string> installed;
    };
    const SCase cases[] = {
        {"no host", 0, SESSION_IDLE, true, SESSION_RUNNING, {"connecting", "looking"}, false, {}},
        {"another type", 3, SESSION_IDLE, true, SESSION_RUNNING, {"connecting", "looking"}, false, {}},
        {"another version", 6, SESSION_BAD_VERSION, true, SESSION_RUNNING, {"connecting", "looking"}, false, {}},
        {"connected", 6, SESSION_IDLE, true, SESSION_AWAITING_SYNCHRONISATION,
         {"connecting", "looking", "connecting", "connected"}, true, {"ingame_session"}},
        {"banned", 6, SESSION_IDLE, true, SESSION_BANNED, {"connecting", "looking", "connecting", "banned"}, true,
         {"ingame_session"}},
        {"refused", 6, SESSION_IDLE, false, SESSION_REFUSED, {"connecting", "looking", "connecting"}, false,
         {"ingame_session", "InitialSession"}},
    };
    for (const SCase& c : cases) {
        m_now = 0.0;
        m_made.clear();
        m_installed.clear();
        // The lobby of the previous case still refers to m_net. Assigning to it changes the
        // contents but not the object, so those references stay valid until Build destroys that
        // lobby.
        m_net = SLobbyNet();
        m_net.hostType = c.hostType;
        m_net.connects = c.connects;
        m_net.stateAfterConnect = c.stateAfter;
        Build(false);
        // Set after Build, because the session exists only then. With SESSION_BAD_VERSION the look
        // must stop even though the host's type fits.
        Session().SetState(c.stateBefore);
        // Exactly five seconds is not enough; the wait has to be exceeded, which 5.02 does.
        m_now = 5.0;
        Lobby().Update();
        EXPECT_EQ(m_net.probes, 0) << c.what;
        m_now = 5.02;
        Lobby().Update();
        EXPECT_EQ(m_net.probes, 1) << c.what;
        EXPECT_EQ(Lobby().GetChatRows(), c.lines) << c.what;
        // A banned joiner also counts as connected. The connection itself came about, and the
        // lobby must not keep trying.
        EXPECT_EQ(Lobby().IsConnected(), c.connected) << c.what;
        EXPECT_EQ(m_installed, c.installed) << c.what;
        // Five more seconds for the next look, if any.
        m_now = 10.0;
        Lobby().Update();
        EXPECT_EQ(m_net.probes, 1) << c.what;
        m_now = 10.1;
        Lobby().Update();
        // One probe in all once connected, a second one otherwise.
        EXPECT_EQ(m_net.probes, c.connected ? 1 : 2) << c.what;
    }
}

// One Update does it all: it connects, takes the session from awaiting synchronisation to running,
// installs it and posts the arrival. The command carries machine 4, the id given by the
// connection, and not the 2 that B had in the set-up lobby.
TEST_F(IngameLobbyTest, AConnectedJoinerCatchesUpAndPostsItsOwnArrival) {
    m_net.machineAfterConnect = 4;
    Build(false);
    m_now = 5.5;
    Lobby().Update();
    EXPECT_EQ(Session().GetState(), SESSION_RUNNING);
    EXPECT_EQ(m_screen.GetSession(), &Session());
    EXPECT_EQ(Posted(), (std::vector<std::string>{"playerconnected name=\"B\"machineid=4value=yesobject={id=38type=0}"}));
}

TEST_F(IngameLobbyTest, ARefusedConnectionPutsAPlaceholderInAndBuildsAFreshSession) {
    m_net.connects = false;
    m_net.stateAfterConnect = SESSION_IDLE;
    Build(false);
    m_now = 5.5;
    Lobby().Update();
    EXPECT_EQ(m_net.disconnects, (std::vector<int32_t>{3000}));
    // The screen must have a session at all times, so the failed one is replaced by a placeholder
    // before it goes.
    ASSERT_NE(m_screen.GetSession(), nullptr);
    EXPECT_EQ(m_screen.GetSession()->GetName(), "InitialSession");
    EXPECT_FALSE(m_screen.GetSession()->IsAuthority() && m_screen.GetSession()->GetSessionTypeCode() != 5);
    // A failed session is not used again. The second is made from the same configuration and needs
    // its version set anew, which the next check covers.
    EXPECT_EQ(m_made.size(), 2u);
    EXPECT_EQ(m_made.back(), m_made.front());
    EXPECT_EQ(Session().GetVersion().GetName(), "v");
    // The fresh session is heard: a server lost reaches the lobby.
    Session().SetServerLost();
    Session().Update();
    EXPECT_EQ(Lobby().GetChatRows().back(), "server lost");
    // Five seconds later the next try, which connects.
    m_net.connects = true;
    m_net.stateAfterConnect = SESSION_AWAITING_SYNCHRONISATION;
    // 10.4 is 4.9 seconds after the look at 5.5, too early; 10.6 is 5.1 seconds after it.
    m_now = 10.4;
    Lobby().Update();
    EXPECT_FALSE(Lobby().IsConnected());
    m_now = 10.6;
    Lobby().Update();
    EXPECT_TRUE(Lobby().IsConnected());
    EXPECT_EQ(m_screen.GetSession(), &Session());
}

TEST_F(IngameLobbyTest, TheHostTakesAPlayersClaimOnlyFromThePlayersSetUpAddress) {
    Build(true);
    // B and C have the addresses kept in the launch record; machine 4 has one that belongs to no
    // player.
    m_net.addresses = {{2, 0x0200007Fu}, {3, 0x0300007Fu}, {4, 0x0400007Fu}};
    ClearNet();
    struct SCase {
        const char* name;
        int32_t machine;
        bool arrived;
        bool valid;
    };
    // The claimed name's kept address is compared with the address of the sending machine. For C
    // on machine 4 that is 0x0300007F against 0x0400007F: refused. A has no kept address, but
    // machine 1 is the host's own and is accepted.
    const SCase cases[] = {
        {"B", 2, true, true},    // B from B's address
        {"C", 4, true, false},   // a stranger claiming C
        {"C", 2, true, false},   // B's machine claiming C
        {"A", 1, true, true},    // the host's own
        {"C", 4, false, false},  // nor may a stranger say that C left
    };
    for (const SCase& c : cases) {
        // The sender is the claimed machine itself, as when a player reports its own arrival.
        const bool valid = Claim(c.name, c.machine, c.arrived, c.machine);
        EXPECT_EQ(valid, c.valid) << c.name << " " << c.machine;
    }
    EXPECT_EQ(Player("B").machineId, 2);
    // The refused claims left the entry as it was.
    EXPECT_EQ(Player("C").machineId, 3);
    // The refused senders are banned and kicked once, at the next update.
    EXPECT_TRUE(m_net.dropped.empty());
    // Kicking waits for Update, so no machine is dropped while a command is still being checked.
    // Machine 4 was refused twice but is listed once, ahead of 2, which was refused later. Machine
    // 2 goes too, although its claim to be B was accepted.
    Lobby().Update();
    EXPECT_EQ(m_net.dropped, (std::vector<int32_t>{4, 2}));
    EXPECT_TRUE(Session().IsBanned(0x0400007Fu));
    Lobby().Update();
    EXPECT_EQ(m_net.dropped.size(), 2u);
    CPlayerConnected stranger("C", 4, true, kIngameLobbyId);
    // Stamped by hand, as the command is asked for its reason without being run.
    stranger.SetMachineId(4);
    EXPECT_NE(stranger.GetRefusalReason().find("another address"), std::string::npos);
}

// No addresses are scripted here and machine 7 is unknown, yet the claim is valid. The check is
// the host's task; a joiner that refused what the host had let through would have a different
// players list from the others.
TEST_F(IngameLobbyTest, AJoinersLobbyTakesEveryClaimItsHostRelayed) {
    Build(false);
    EXPECT_TRUE(Claim("C", 7, true, 7));
    EXPECT_EQ(Player("C").machineId, 7);
    Lobby().Update();
    EXPECT_TRUE(m_net.dropped.empty());
}

// Exactly four numbers up to 255 are taken, with nothing after them, not even a blank. On failure
// the result must be left alone.
TEST(IngameLobbyAddressTest, DottedAddressesAsTheTransportReportsThem) {
    struct SCase {
        const char* text;
        bool parsed;
        std::array<uint8_t, 4> bytes;
    };
    const SCase cases[] = {
        {"127.0.0.2", true, {127, 0, 0, 2}}, {"10.1.2.255", true, {10, 1, 2, 255}}, {"0.0.0.0", true, {0, 0, 0, 0}},
        {"127.0.0", false, {}}, {"127.0.0.256", false, {}}, {"127.0.0.2 ", false, {}}, {"a.b.c.d", false, {}},
        {"", false, {}}, {"1.2.3.4.5", false, {}},
    };
    for (const SCase& c : cases) {
        // A value that no row parses to, so a failed call that wrote to the variable would be
        // noticed.
        uint32_t address = 0x12345678u;
        EXPECT_EQ(ParseDottedAddress(c.text, address), c.parsed) << c.text;
        // The first number in the lowest byte of memory, as on the wire.
        uint32_t expected = 0x12345678u;
        // Copying the bytes compares the layout in memory, whatever the machine's byte order.
        if (c.parsed) std::memcpy(&expected, c.bytes.data(), sizeof(expected));
        EXPECT_EQ(address, expected) << c.text;
    }
}

TEST_F(IngameLobbyTest, TheHostKeepsEachPlayersAddressAfterItsMachineHasGone) {
    CSession setup("LobbySession", SESSION_MODE_HOST, std::make_unique<CLobbyEndpoint>(m_net));
    SLaunchRecord record;
    m_net.addresses = {{2, 0x0200007Fu}, {3, 0x0300007Fu}};
    // True tells that something in the record changed. The second call finds the same addresses
    // and returns false.
    EXPECT_TRUE(KeepPlayerAddresses(record, m_game, setup));
    EXPECT_FALSE(KeepPlayerAddresses(record, m_game, setup));
    // Bob's machine closed its set-up session first; C changed machines.
    m_net.addresses = {{3, 0x0500007Fu}};
    // Machine 2 now has no address. That must not wipe out what was kept for B, while C's new
    // address replaces the old one.
    EXPECT_TRUE(KeepPlayerAddresses(record, m_game, setup));
    uint32_t address = 0;
    // The endpoint knows no address for the host's own machine, so none is kept for A.
    EXPECT_FALSE(record.FindPlayerAddress("A", address));
    ASSERT_TRUE(record.FindPlayerAddress("B", address));
    EXPECT_EQ(address, 0x0200007Fu);
    ASSERT_TRUE(record.FindPlayerAddress("C", address));
    EXPECT_EQ(address, 0x0500007Fu);
}
