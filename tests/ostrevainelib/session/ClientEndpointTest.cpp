// The client endpoint on 127.0.0.1: joining a real host and executing the
// game's order with it, and against a scripted host the tick rules, the
// version checks, being dropped, and what it ignores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NetworkTestSupport.h"
#include "SessionTestCommands.h"
#include "core/Blob.h"
#include "session/ClientEndpoint.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/HostEndpoint.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "support/LogCapture.h"

namespace {

// Journals "<name>:<identity>:<sender>".
class CClientSenderProbe : public CProbeCommand {
public:
    // The empty default name lets the registered prototype be built without arguments. Orders read
    // from a frame are then rebuilt from that prototype and take their name from the frame.
    explicit CClientSenderProbe(std::string name = {}) : CProbeCommand(KW_RANGE, std::move(name)) {}
    void Execute() override {
        // The entry is made when the command executes, so it shows the identity and sender the
        // command carries at that moment. An order from machine 2 that runs as identity 3 journals
        // "order:3:2".
        ProbeJournal().push_back(m_name + ":" + std::to_string(GetIdentity()) + ":" + std::to_string(GetMachineId()));
    }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CClientSenderProbe>(*this);
    }
};

// Matches a part of the line, so the tests don't depend on what a log line carries before or after
// the text they look for.
bool ClientLogged(const CLogCapture& log, const std::string& text) {
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

// Real time for the tests that replace the settings' clock with a lambda that also updates a host.
// The epoch is arbitrary, so a value means something only when subtracted from another.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CVersion MakeVersion(const std::string& name, int32_t executable, int32_t data) {
    CVersion version(name);
    version.SetExecutable(executable);
    version.SetData(data);
    return version;
}

class ClientEndpointTest : public CNetworkTestBase {
protected:
    void SetUp() override {
        CNetworkTestBase::SetUp();
        m_registered = std::make_unique<CRegisteredCommands>();
        // Added on top of the shared test commands. Without this prototype neither the host nor a
        // client could rebuild the probe from a frame, and it would be dropped as an unknown type.
        RegisterCommand(std::make_unique<CClientSenderProbe>());
    }
    void TearDown() override {
        // The clients go while their host still exists, and the registry outlives both kinds of
        // session. Resetting the host also ends the endpoint that m_hostEndpoint points to.
        m_clients.clear();
        m_host.reset();
        m_registered.reset();
        CNetworkTestBase::TearDown();
    }
    void StartHost(const CVersion& version = CVersion()) {
        // Port 0 lets the system pick a free port, so test runs side by side don't collide.
        // Clients must therefore ask m_hostEndpoint->GetPort() instead of assuming a number.
        auto endpoint = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", 0, 16, 0, 0);
        // Taken before the move, since the session owns the endpoint afterwards. Moving the
        // unique_ptr leaves the object where it is, so the pointer holds until m_host is reset.
        m_hostEndpoint = endpoint.get();
        m_host = std::make_unique<CSession>("host", SESSION_MODE_HOST, std::move(endpoint), version);
    }
    // The returned reference stays good while further clients are added: the vector may move its
    // unique_ptrs, but not the sessions they own. It ends with m_clients.clear() in TearDown.
    CSession& NewClient(uint16_t port, const CVersion& version = CVersion()) {
        auto endpoint = std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", port, 1, 0, 0);
        m_clients.push_back(std::make_unique<CSession>("client" + std::to_string(m_clients.size()), SESSION_MODE_CLIENT,
                                                       std::move(endpoint), version));
        return *m_clients.back();
    }
    // An unchecked cast, so it must be given a session made by NewClient, whose endpoint is a
    // CClientEndpoint.
    CClientEndpoint& EndpointOf(CSession& client) { return static_cast<CClientEndpoint&>(client.GetEndpoint()); }

    std::unique_ptr<CRegisteredCommands> m_registered;
    CHostEndpoint* m_hostEndpoint = nullptr;
    std::unique_ptr<CSession> m_host;
    std::vector<std::unique_ptr<CSession>> m_clients;
};

TEST_F(ClientEndpointTest, ClientOrderExecutesOnBothSidesWithTheHostsIdentityAndItsMachine) {
    StartHost();
    CSession& client = NewClient(m_hostEndpoint->GetPort());
    // Connect blocks on this same thread, so the host has to be updated from inside the client's
    // wait. Without that, nobody would answer the connection request.
    PumpWhileWaiting([&] { m_host->Update(); });
    ASSERT_TRUE(client.Connect(0));
    ASSERT_EQ(client.GetState(), SESSION_AWAITING_SYNCHRONISATION);
    EXPECT_EQ(client.GetMachineId(), 2);
    EXPECT_EQ(client.GetMachines(), std::vector<int32_t>({1, 2}));
    // Connecting leaves the client waiting with its machine id and the machine list already known.
    // Synchronise is the separate step that sets it running, and orders are posted after it.
    client.Synchronise();
    ASSERT_EQ(client.GetState(), SESSION_RUNNING);

    m_host->PostCommand(std::make_unique<CClientSenderProbe>("own"));
    client.PostCommand(std::make_unique<CClientSenderProbe>("order"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            m_host->Update();
            client.Update();
        },
        [&] { return ProbeJournal().size() >= 4; }));
    std::vector<std::string> executed = ProbeJournal();
    // How the two sessions' entries interleave depends on when packets arrive, so the list is
    // sorted before it is compared. "order" sorts ahead of "own".
    std::sort(executed.begin(), executed.end());
    EXPECT_EQ(executed, std::vector<std::string>({"order:3:2", "order:3:2", "own:2:1", "own:2:1"}));
    // The host's own command took identity 2 and the client's order 3. Both sides must end on the
    // same number, or their next commands would be numbered differently.
    EXPECT_EQ(client.GetLastIdentity(), 3u);
    EXPECT_EQ(m_host->GetLastIdentity(), 3u);
}

TEST_F(ClientEndpointTest, BannedClientConnectsWithStateBanned) {
    StartHost();
    PumpWhileWaiting([&] { m_host->Update(); });
    CSession& first = NewClient(m_hostEndpoint->GetPort());
    ASSERT_TRUE(first.Connect(0));
    // The ban names machine 2, yet it has to stop a second session that never held that id. What
    // the two clients share is the loopback address they come from.
    m_host->Ban(2);
    CSession& second = NewClient(m_hostEndpoint->GetPort());
    // Connect returns true because the host did answer; the refusal is in the state. A caller has
    // to look at both before it goes on to synchronise.
    EXPECT_TRUE(second.Connect(0));
    EXPECT_EQ(second.GetState(), SESSION_BANNED);
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1, 2}));
}

TEST_F(ClientEndpointTest, AJoiningMachineComesFromTheAddressItIsBoundTo) {
    // Machines on one host tell themselves apart by their loopback address.
    uint32_t bound = 0, plain = 0;
    ASSERT_TRUE(ParseDottedAddress("127.0.0.2", bound));
    ASSERT_TRUE(ParseDottedAddress("127.0.0.1", plain));
    StartHost();
    PumpWhileWaiting([&] { m_host->Update(); });
    const uint32_t before = GetNetworkSettings().clientBindAddress;
    // The bind address is taken when the endpoint is made, not when it connects: the setting is
    // put back before first.Connect, and the host still sees 127.0.0.2. Setting it after NewClient
    // would have no effect on that client.
    GetNetworkSettings().clientBindAddress = bound;
    CSession& first = NewClient(m_hostEndpoint->GetPort());
    GetNetworkSettings().clientBindAddress = before;
    ASSERT_TRUE(first.Connect(0));
    CSession& second = NewClient(m_hostEndpoint->GetPort());
    ASSERT_TRUE(second.Connect(0));
    EXPECT_EQ(m_hostEndpoint->GetMachineAddress(2), bound);
    EXPECT_EQ(m_hostEndpoint->GetMachineAddress(3), plain);
}

TEST_F(ClientEndpointTest, ProbeAnswersTheHostsTypeAndReportsAnotherVersion) {
    StartHost(MakeVersion("Ostrevaine", 3, 100));
    // GetSessionType blocks until the host answers and reads the clock while it waits. Updating
    // the host from the clock lets it answer on this one thread, while the returned real time
    // keeps the probe's time limit working.
    GetNetworkSettings().clock = [&] {
        m_host->Update();
        return SteadySeconds();
    };
    CSession& same = NewClient(m_hostEndpoint->GetPort(), MakeVersion("Ostrevaine", 3, 100));
    EXPECT_EQ(same.GetSessionType(), 3);
    // A probe is a question and not a join: with equal versions the session is as idle afterwards
    // as before and can still connect.
    EXPECT_EQ(same.GetState(), SESSION_IDLE);

    CLogCapture log;
    // Only the data number differs, 101 against the host's 100, and that is enough for a bad
    // version. The host's type is still answered, and its version is kept so that the difference
    // can be shown.
    CSession& other = NewClient(m_hostEndpoint->GetPort(), MakeVersion("Ostrevaine", 3, 101));
    EXPECT_EQ(other.GetSessionType(), 3);
    EXPECT_EQ(other.GetState(), SESSION_BAD_VERSION);
    EXPECT_TRUE(other.GetRemoteVersion().Equals(MakeVersion("Ostrevaine", 3, 100)));
    EXPECT_TRUE(ClientLogged(log, "Bad bad version"));
}

// The set-up lobby's host answers the configuration's type, so joiners tell
// it from a game already running; a host made by name keeps its mode's code.
TEST_F(ClientEndpointTest, HostMadeFromAConfigurationAnswersItsType) {
    const CVersion version = MakeVersion("Ostrevaine", 3, 100);
    CSession lobby(CSessionConfiguration("LobbySession", "localhost", 0, "NO_GAME", 0, 6, SESSION_MODE_HOST, 1, version));
    EXPECT_EQ(lobby.GetName(), "LobbySession");
    EXPECT_TRUE(lobby.IsAuthority());
    EXPECT_EQ(lobby.GetSessionTypeCode(), 6);
    EXPECT_EQ(lobby.GetConfiguration().GetType(), 6);
    const auto port = static_cast<uint16_t>(lobby.GetEndpoint().GetPort());
    ASSERT_NE(port, 0);
    StartHost(version);
    // Both hosts are updated on each clock reading, so whichever one is probed can answer. With
    // the same version and address, the port alone decides whether the answer is 6 or 3.
    GetNetworkSettings().clock = [&] {
        lobby.Update();
        m_host->Update();
        return SteadySeconds();
    };
    EXPECT_EQ(NewClient(port, version).GetSessionType(), 6);
    EXPECT_EQ(NewClient(m_hostEndpoint->GetPort(), version).GetSessionType(), 3);
}

// A joiner given the host by number only (no address text), as a game of
// the meta server's list names it: the probe reaches that host, and so does
// the connection.
TEST_F(ClientEndpointTest, JoinerMadeFromANumericAddressProbesAndReachesItsHost) {
    const CVersion version = MakeVersion("Ostrevaine", 3, 100);
    CSession lobby(CSessionConfiguration("LobbySession", "localhost", 0, "NO_GAME", 0, 6, SESSION_MODE_HOST, 1, version));
    const auto port = static_cast<int32_t>(lobby.GetEndpoint().GetPort());
    ASSERT_NE(port, 0);
    GetNetworkSettings().clock = [&] {
        lobby.Update();
        return SteadySeconds();
    };
    uint32_t loopback = 0;
    ASSERT_TRUE(ParseDottedAddress("127.0.0.1", loopback));
    // The joiner's own type is 7 and the host's is 6, so an answer of 6 can't be the joiner's own
    // setting handed back. The empty text leaves the numeric address as the way to find the host.
    CSession joiner(CSessionConfiguration("LobbySession", "", port, "Friday", loopback, 7, SESSION_MODE_CLIENT, 1, version));
    EXPECT_EQ(joiner.GetSessionType(), 6);
    // The clock set above is still in place, so the lobby is also updated while Connect waits.
    EXPECT_TRUE(joiner.Connect(0));
    EXPECT_EQ(joiner.GetServerAddress(), loopback);
}

TEST_F(ClientEndpointTest, ProbeOfASilentAddressAnswersZeroAfterFiveSeconds) {
    CRawPeer silent(true);  // bound, never serviced: nothing answers
    double now = 0.0;
    // Time moves by a quarter second for each reading and not otherwise, so the result doesn't
    // depend on the speed of the machine. Five seconds are 20 readings, and the bound below 6.0
    // leaves room for three more.
    GetNetworkSettings().clock = [&] { return now += 0.25; };
    CSession& client = NewClient(silent.Port());
    EXPECT_EQ(client.GetSessionType(), 0);
    EXPECT_GE(now, 5.0);
    EXPECT_LT(now, 6.0);
}

TEST_F(ClientEndpointTest, ConnectGivesUpWhenNoHostAnswersWithinThreeSeconds) {
    CRawPeer silent(true);
    double now = 0.0;
    // Half a second a reading: the three seconds pass after six readings, and the upper bound
    // allows nine at most. A wait that ignored its limit would run past it.
    GetNetworkSettings().clock = [&] { return now += 0.5; };
    CLogCapture log;
    CSession& client = NewClient(silent.Port());
    EXPECT_FALSE(client.Connect(0));
    EXPECT_GE(now, 3.0);
    EXPECT_LT(now, 5.0);
    EXPECT_TRUE(ClientLogged(log, "Connection Failed"));
    EXPECT_EQ(client.GetState(), SESSION_IDLE);
}

TEST_F(ClientEndpointTest, ConnectTakesBeingDroppedAsTheHostsAnswer) {
    StartHost();
    double now = 0.0;
    // At 0.05 seconds a reading, the bound of 5.0 checked below is reached after about 100
    // readings, while a full 30 seconds' wait would take about 600. The gap tells an immediate
    // decision from a time-out.
    GetNetworkSettings().clock = [&] { return now += 0.05; };
    // A host whose game runs already drops every machine it has just
    // welcomed, in the same frame.
    PumpWhileWaiting([&] {
        m_host->Update();
        // The loop runs over a copy, because DropMachine changes the session's own machine list.
        // The host's own id is passed over, so it remains the one machine left.
        for (const int32_t machine : std::vector<int32_t>(m_host->GetMachines()))
            if (machine != m_host->GetMachineId()) m_host->DropMachine(machine);
    });
    CSession& late = NewClient(m_hostEndpoint->GetPort());
    EXPECT_TRUE(late.Connect(0));
    EXPECT_EQ(late.GetState(), SESSION_DROPPED);
    // Decided at once, not after the 30 seconds' wait for an answer.
    EXPECT_LT(now, 5.0);
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1}));
}

TEST_F(ClientEndpointTest, MachineDroppedWhileCatchingUpStaysDropped) {
    StartHost();
    // Gives the host a history of one command before anyone joins, so that the late machine has
    // something to catch up on when it synchronises.
    m_host->PostCommand(std::make_unique<CSetupProbeCommand>("setup"));
    m_host->Update();
    m_host->Update();
    ASSERT_EQ(m_host->GetCommandList().size(), 1u);
    PumpWhileWaiting([&] { m_host->Update(); });
    CSession& late = NewClient(m_hostEndpoint->GetPort());
    ASSERT_TRUE(late.Connect(0));
    ASSERT_EQ(late.GetState(), SESSION_AWAITING_SYNCHRONISATION);
    // The host's game drops the machine; the message meets it in its replay.
    m_host->DropMachine(late.GetMachineId());
    late.Synchronise();
    EXPECT_EQ(late.GetState(), SESSION_DROPPED);
}

TEST_F(ClientEndpointTest, ConnectAsksForItsMachineIdWhileABusyHostStreamsItsGame) {
    // Real waits: the host's stream must reach the joiner while it waits in
    // its own service call, which only a host running beside it can do.
    GetNetworkSettings().clientServiceMilliseconds = 5;
    GetNetworkSettings().connectSleepMilliseconds = 5;
    CRawPeer busy(true);
    constexpr uint32_t kStreamLength = 2000;
    // Starts at the full length, so a request that never comes fails the last check instead of
    // passing it with 0.
    std::atomic<uint32_t> streamedAtRequest{kStreamLength};
    // Once this thread runs, the busy peer and its callbacks belong to it. The test thread takes
    // the port and otherwise learns what happened through the atomic after the join.
    std::thread host([&] {
        int32_t joiner = -1;
        uint32_t streamed = 0;
        bool welcomed = false;
        busy.m_onConnect = [&](int32_t peer) { joiner = peer; };
        busy.m_onMessage = [&](int32_t peer, const SControlMessage& message) {
            // The first request is the one that counts: a repeated one would overwrite the count
            // of streamed messages and send a second welcome.
            if (message.type != CONTROL_CONNECT_REQUEST || welcomed) return;
            welcomed = true;
            streamedAtRequest = streamed;
            busy.SendControl(peer, CONTROL_MACHINE_ID, 2);
            busy.SendControl(peer, CONTROL_MACHINE_CONNECTED, 1);
            busy.SendControl(peer, CONTROL_MACHINE_CONNECTED, 2);
            // The joiner starts from the tick the stream has reached. After 300 messages, numbered
            // 0 to 299, that is 300.
            busy.SendControl(peer, CONTROL_TICK_RESET, streamed);
            busy.SendControl(peer, CONTROL_GAME_STATE, 0);
        };
        // A running game reaches every connected peer, welcomed or not: a
        // message a millisecond, more than the joiner takes between sleeps.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!welcomed && std::chrono::steady_clock::now() < end) {
            busy.Pump();
            if (joiner >= 0 && streamed < kStreamLength) busy.SendControl(joiner, CONTROL_TICK, streamed++);
        }
        // The welcome was queued inside a callback, and the loop ends right after it. These
        // further turns send it out and let the joiner's acknowledgements come back.
        for (int i = 0; i < 50; ++i) busy.Pump();
    });
    CSession& client = NewClient(busy.Port());
    const bool connected = client.Connect(0);
    // Joined before the first assertion: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    host.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(client.GetState(), SESSION_AWAITING_SYNCHRONISATION);
    EXPECT_EQ(client.GetMachineId(), 2);
    // Asked while the stream flowed, not once it ran dry.
    EXPECT_LT(streamedAtRequest.load(), kStreamLength / 2);
}

// A host played by the test: it welcomes a connection request with machine
// id 2 and an empty game state.
class ScriptedHostTest : public ClientEndpointTest {
protected:
    void SetUp() override {
        ClientEndpointTest::SetUp();
        m_script = std::make_unique<CRawPeer>(true);
        m_script->m_onMessage = [this](int32_t peer, const SControlMessage& message) {
            if (message.type != CONTROL_CONNECT_REQUEST) return;
            // Remembered for the test bodies, which send their messages to this peer. It is -1
            // until the client has asked to connect.
            m_peer = peer;
            m_script->SendControl(peer, CONTROL_MACHINE_ID, 2);
            m_script->SendControl(peer, CONTROL_MACHINE_CONNECTED, 1);
            m_script->SendControl(peer, CONTROL_MACHINE_CONNECTED, 2);
            m_script->SendControl(peer, CONTROL_TICK_RESET, 0);
            m_script->SendControl(peer, CONTROL_GAME_STATE, 0);
        };
        PumpWhileWaiting([this] { m_script->Pump(); });
        m_client = &NewClient(m_script->Port());
        ASSERT_TRUE(m_client->Connect(0));
        // The tests start from a client that is connected but not synchronised; those that need a
        // running session call Synchronise themselves. If an assertion fails here, the test body
        // isn't run.
        ASSERT_EQ(m_client->GetState(), SESSION_AWAITING_SYNCHRONISATION);
    }
    void TearDown() override {
        m_client = nullptr;
        m_script.reset();
        ClientEndpointTest::TearDown();
    }
    // The client goes first, so what it sends in this step can already be received by the script's
    // turn.
    void Step() {
        m_client->Update();
        m_script->Pump();
    }
    // Sends a tick message as a marker and steps until the client took it.
    bool StepPastMarker(uint32_t marker) {
        m_script->SendControl(m_peer, CONTROL_TICK_RESET, marker);
        return PumpUntil([this] { Step(); }, [&] { return m_client->GetNetworkTick() == static_cast<int32_t>(marker); });
    }

    std::unique_ptr<CRawPeer> m_script;
    CSession* m_client = nullptr;
    int32_t m_peer = -1;
};

// The two lists run side by side: ticks[i] is the client's tick after messages[i], which is a
// message type and its value.
struct STickMessageCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> messages;
    std::vector<int32_t> ticks;
};

class ClientTickTest : public ScriptedHostTest, public ::testing::WithParamInterface<STickMessageCase> {};

// A tick message that equals the tick the client holds moves it on by one; another value is taken
// as it is. From 0, the messages 7, 7, 8 give 7, 8, 9. A reset sets the tick without that step.
TEST_P(ClientTickTest, FollowsTheHostsTick) {
    const STickMessageCase& c = GetParam();
    for (size_t i = 0; i < c.messages.size(); ++i) {
        m_script->SendControl(m_peer, c.messages[i].first, c.messages[i].second);
        // Waits after each message. If they were sent together, one update could take several of
        // them and the ticks between would never be seen.
        EXPECT_TRUE(PumpUntil([this] { Step(); }, [&] { return m_client->GetNetworkTick() == c.ticks[i]; }))
            << "message " << i << " left the tick at " << m_client->GetNetworkTick();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ClientTickTest,
    ::testing::Values(STickMessageCase{"TickTwice", {{CONTROL_TICK, 40}, {CONTROL_TICK, 40}}, {40, 41}},
                      STickMessageCase{"ResetThenTick", {{CONTROL_TICK_RESET, 40}, {CONTROL_TICK, 40}}, {40, 41}},
                      STickMessageCase{"TickThenAnother", {{CONTROL_TICK, 40}, {CONTROL_TICK, 51}}, {40, 51}},
                      STickMessageCase{"ThreeInARow", {{CONTROL_TICK, 7}, {CONTROL_TICK, 7}, {CONTROL_TICK, 8}}, {7, 8, 9}}),
    [](const ::testing::TestParamInfo<STickMessageCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptedHostTest, OrdersAreStampedWhenTheyLeaveNotWhenPosted) {
    m_client->Synchronise();
    ASSERT_TRUE(StepPastMarker(100));
    m_client->PostCommand(std::make_unique<CClientSenderProbe>("late"));
    // Before the client's next update sends it, the tick moves past what a
    // stamp keeps.
    m_script->SendControl(m_peer, CONTROL_TICK_RESET, 32768);
    ASSERT_TRUE(PumpUntil([this] { Step(); }, [this] { return !m_script->m_frames.empty(); }));
    std::unique_ptr<CCommand> sent =
        DecodeCommandFrame(m_script->m_frames[0].data(), m_script->m_frames[0].size(), "script");
    ASSERT_TRUE(sent);
    // The order was posted at tick 100 but carries 0, which is what is left of 32768 in a stamp
    // whose highest value is 32767. A stamp of 100 would mean it was set when posted.
    EXPECT_EQ(sent->GetTickStamp(), 0);
    EXPECT_EQ(sent->GetIdentity(), 2u);
    EXPECT_EQ(sent->GetMachineId(), 2);
    // The endpoint remembers the full tick of sending and not the shortened stamp. The comparison
    // is strict: sent at 32768 is before 32769 but not before 32768.
    EXPECT_TRUE(EndpointOf(*m_client).IsSentBeforeTick(32769));
    EXPECT_FALSE(EndpointOf(*m_client).IsSentBeforeTick(32768));
}

TEST_F(ScriptedHostTest, DroppedMachineLeavesAfterItsOwnOrdersWentOut) {
    m_client->Synchronise();
    m_script->SendControl(m_peer, CONTROL_MACHINE_CONNECTED, 3);
    m_script->SendControl(m_peer, CONTROL_MACHINE_DROPPED, 3);
    // Both messages about machine 3 are handled by now. Another machine's drop takes it off the
    // list and leaves this session running.
    ASSERT_TRUE(StepPastMarker(5));
    EXPECT_EQ(m_client->GetMachines(), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(m_client->GetState(), SESSION_RUNNING);

    CLogCapture log;
    m_client->PostCommand(std::make_unique<CClientSenderProbe>("last"));
    // The client isn't updated between posting and this message, so the order and its own drop
    // wait together. The order has to go out first, since nothing can be sent after the
    // disconnect.
    m_script->SendControl(m_peer, CONTROL_MACHINE_DROPPED, 2);
    ASSERT_TRUE(PumpUntil([this] { Step(); }, [this] { return m_script->m_disconnects > 0; }));
    // Its own goodbye is not the host's loss.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FALSE(ClientLogged(log, "Server lost!"));
    EXPECT_EQ(m_client->GetState(), SESSION_DROPPED);
    ASSERT_EQ(m_script->m_frames.size(), 1u);
    std::unique_ptr<CCommand> sent =
        DecodeCommandFrame(m_script->m_frames[0].data(), m_script->m_frames[0].size(), "script");
    ASSERT_TRUE(sent);
    EXPECT_EQ(static_cast<CClientSenderProbe&>(*sent).m_name, "last");
}

TEST_F(ScriptedHostTest, HostsGoodbyeRightAfterTheDropIsNoServerLost) {
    m_client->Synchronise();
    // The client waits long enough in its service for the host's goodbye,
    // sent once the drop is acknowledged, to arrive in the same update.
    GetNetworkSettings().clientServiceMilliseconds = 50;
    CLogCapture log;
    std::atomic<bool> gone{false};
    std::thread host([&] {
        m_script->SendControl(m_peer, CONTROL_MACHINE_DROPPED, 2);
        m_script->Host().DisconnectPeerLater(m_peer, 0);
        m_script->Host().Flush();
        // The script is pumped until the client has gone, with a limit of five seconds so that the
        // thread ends in any case. Until the join, the test thread leaves the script alone and
        // updates the client.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_script->m_disconnects == 0 && std::chrono::steady_clock::now() < end) m_script->Pump();
        gone = true;
    });
    for (int i = 0; i < 200 && !gone; ++i) m_client->Update();
    host.join();
    EXPECT_EQ(m_client->GetState(), SESSION_DROPPED);
    EXPECT_FALSE(ClientLogged(log, "Server lost!"));
}

TEST_F(ScriptedHostTest, HostsDisconnectIsServerLost) {
    CLogCapture log;
    // The same disconnect as after a drop, but with no drop before it, so here it does count as
    // losing the host. Flush sends it at once instead of at the next pump.
    m_script->Host().DisconnectPeer(m_peer, 0);
    m_script->Host().Flush();
    ASSERT_TRUE(PumpUntil([this] { Step(); }, [&] { return ClientLogged(log, "Server lost!"); }));
}

TEST_F(ScriptedHostTest, OtherPeersAreResetAndTheirEventsDoNotCount) {
    CLogCapture log;
    // The client's own port, as the host sees it.
    const SNetAddress client = m_script->Host().GetPeerAddress(m_peer);
    CRawPeer stranger(false);
    stranger.m_onConnect = [&](int32_t peer) {
        stranger.SendControl(peer, CONTROL_BANNED, 0);
        stranger.SendControl(peer, CONTROL_MACHINE_DROPPED, 2);
        stranger.Host().DisconnectPeer(peer, 0);
        stranger.Host().Flush();
    };
    stranger.Host().Connect(client, 2, 0);
    // A fixed number of steps, because success is that nothing happens and there is no event to
    // wait for. Had the stranger counted, the state would be banned or dropped, or the loss would
    // be logged.
    for (int i = 0; i < 60; ++i) {
        Step();
        stranger.Pump();
    }
    ASSERT_TRUE(StepPastMarker(9));
    EXPECT_EQ(m_client->GetState(), SESSION_AWAITING_SYNCHRONISATION);
    EXPECT_FALSE(ClientLogged(log, "Server lost!"));
}

struct SClientJunkCase {
    const char* name;
    std::vector<std::vector<uint8_t>> packets;
    const char* logged;
};

class ClientJunkTest : public ScriptedHostTest, public ::testing::WithParamInterface<SClientJunkCase> {};

TEST_P(ClientJunkTest, IsIgnoredWithALogLine) {
    CLogCapture log;
    // Sent as raw bytes and not through SendControl, which is what allows packets too short to be
    // a message. The marker after them shows that the client still listens to its host.
    for (const std::vector<uint8_t>& packet : GetParam().packets) m_script->SendBytes(m_peer, 1, packet);
    ASSERT_TRUE(StepPastMarker(12));
    EXPECT_TRUE(ClientLogged(log, GetParam().logged));
    EXPECT_EQ(m_client->GetState(), SESSION_AWAITING_SYNCHRONISATION);
    EXPECT_EQ(m_client->GetMachineId(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, ClientJunkTest,
    ::testing::Values(
        SClientJunkCase{"Empty", {{}}, "Ignored a control message of 0 bytes"},
        SClientJunkCase{"FourBytes", {{0, 0, 0, 0}}, "Ignored a control message of 4 bytes"},
        SClientJunkCase{"TypeAboveTheLast", {EncodeControlMessage(23, 1)}, "Unknown message 23 ignored"},
        SClientJunkCase{"VersionCheckWithoutVersion", {EncodeControlMessage(CONTROL_VERSION_CHECK, 0)},
                        "Version check without a version to check ignored"},
        SClientJunkCase{"VersionCheckOfAnUnreadableMessage",
                        {EncodeControlMessage(CONTROL_APPLICATION_MESSAGE, 0, "junk", 4),
                         EncodeControlMessage(CONTROL_VERSION_CHECK, 0)},
                        "Version check without a version to check ignored"}),
    [](const ::testing::TestParamInfo<SClientJunkCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptedHostTest, VersionCheckAgainstTheHostsVersionMessage) {
    // The version travels as an ordinary application message, and the check that follows refers to
    // it. The order matters: a check with no version ahead of it is ignored.
    const CBlob block = WriteVersionBlock(MakeVersion("Elsewhere", 9, 9));
    m_script->SendControl(m_peer, CONTROL_APPLICATION_MESSAGE, 0,
                          std::vector<uint8_t>(block.GetData(), block.GetData() + block.GetSize()));
    m_script->SendControl(m_peer, CONTROL_VERSION_CHECK, 0);
    ASSERT_TRUE(PumpUntil([this] { Step(); }, [this] { return m_client->GetState() == SESSION_BAD_VERSION; }));
    EXPECT_TRUE(m_client->GetRemoteVersion().Equals(MakeVersion("Elsewhere", 9, 9)));
    // Using the message for the check doesn't use it up; it is still there for the application to
    // read.
    ASSERT_EQ(m_client->GetApplicationMessages().size(), 1u);
}

TEST_F(ScriptedHostTest, ReconnectRefusedRefusesTheSession) {
    m_script->SendControl(m_peer, CONTROL_RECONNECT_REFUSED, 0);
    ASSERT_TRUE(PumpUntil([this] { Step(); }, [this] { return m_client->GetState() == SESSION_REFUSED; }));
    // Being refused ends the session: Update returns false, which tells the caller to stop
    // updating it.
    EXPECT_FALSE(m_client->Update());
}

}  // namespace
