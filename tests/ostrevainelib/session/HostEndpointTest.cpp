// The host endpoint against a scripted client on 127.0.0.1: admission and its
// message order, the tick, the requests it answers, and the command relay's
// checks of who sent what.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NetworkTestSupport.h"
#include "SessionTestCommands.h"
#include "core/Blob.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/HostEndpoint.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "support/LogCapture.h"

namespace {

// Holds only when sent by the authority (machine 1), as the game's set-up
// commands do.
class CAuthorityProbe : public CProbeCommand {
public:
    // The key decides the name in the host's refusal line: KW_OBJECTS appears there as "objects".
    explicit CAuthorityProbe(std::string name = {}, bool asynchronous = false)
        : CProbeCommand(KW_OBJECTS, std::move(name), asynchronous) {}
    bool IsValid() const override { return GetMachineId() == 1; }
    // The host appends this text to its Error line, and RefusedOrderTest compares that line whole,
    // so a change here must be made there too.
    std::string GetRefusalReason() const override { return "only machine 1 may send it"; }
    // Copying as this type keeps the IsValid override; a clone of the base type would lose the
    // check on the sender.
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CAuthorityProbe>(*this);
    }
};

// An asynchronous kind: it always travels outside the ordered stream.
class CAsyncProbe : public CProbeCommand {
public:
    // The asynchronous flag is fixed to true, so each instance, the registered one included, is of
    // the asynchronous kind.
    explicit CAsyncProbe(std::string name = {}) : CProbeCommand(KW_VALUE, std::move(name), true) {}
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CAsyncProbe>(*this);
    }
};

// Journals "<name>:<identity>:<sender>".
class CSenderProbe : public CProbeCommand {
public:
    // Registers KW_RANGE as an ordered kind. The refused order that poses as asynchronous uses the
    // same key and relies on this.
    explicit CSenderProbe(std::string name = {}) : CProbeCommand(KW_RANGE, std::move(name)) {}
    // Identity and sender are read at execution, so the entry shows what the host made of them: an
    // order sent as identity 2, machine 1 is journalled as "order:3:2".
    void Execute() override {
        ProbeJournal().push_back(m_name + ":" + std::to_string(GetIdentity()) + ":" + std::to_string(GetMachineId()));
    }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CSenderProbe>(*this);
    }
};

// The bytes are copied out because the blob is local and ends with the call.
std::vector<uint8_t> FrameBytes(const CCommand& command) {
    const CBlob frame = EncodeCommandFrame(command);
    return std::vector<uint8_t>(frame.GetData(), frame.GetData() + frame.GetSize());
}

// Looks for the text anywhere in a line, on whatever channel it was logged.
bool Logged(const CLogCapture& log, const std::string& text) {
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

// Runs a real host session and lets a test play the client by hand. Attach stops at the transport
// connection, Join goes on to a full admission, and Step is the one round that moves both sides.
// In a test's first Join the client becomes machine 2, as the host itself is machine 1.
class HostEndpointTest : public CNetworkTestBase {
protected:
    void SetUp() override {
        CNetworkTestBase::SetUp();
        m_registered = std::make_unique<CRegisteredCommands>();
        RegisterCommand(std::make_unique<CAuthorityProbe>());
        RegisterCommand(std::make_unique<CAsyncProbe>());
        RegisterCommand(std::make_unique<CSenderProbe>());
        // Port 0 leaves the choice of a free port to the system, so Attach asks the endpoint for
        // the real one.
        auto endpoint = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", 0, 16, 0, 0);
        // Ownership passes to the session two lines on; this plain pointer stays usable until
        // m_host is reset.
        m_endpoint = endpoint.get();
        m_host = std::make_unique<CSession>("host", SESSION_MODE_HOST, std::move(endpoint));
        ASSERT_NE(m_endpoint->GetPort(), 0);
    }
    void TearDown() override {
        // The host goes first, while the command kinds it may still hold are registered.
        m_host.reset();
        m_registered.reset();
        CNetworkTestBase::TearDown();
    }
    // A scripted client connected at the transport level (no request yet).
    std::unique_ptr<CRawPeer> Attach() {
        auto raw = std::make_unique<CRawPeer>(false);
        // Two channels are opened: 0 carries command frames and 1 control messages.
        raw->Host().Connect({LoopbackHost(), m_endpoint->GetPort()}, 2, 0);
        CRawPeer* peer = raw.get();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(PumpUntil([&] { Step(*peer); }, [&] { return !peer->m_connectedPeers.empty(); }));
        return raw;
    }
    // Attached, asked for a machine id and given the game state.
    std::unique_ptr<CRawPeer> Join() {
        auto raw = Attach();
        raw->SendControl(0, CONTROL_CONNECT_REQUEST, 0);
        CRawPeer* peer = raw.get();
        // The game state closes the welcome, so once it is here the messages before it have been
        // recorded as well.
        EXPECT_TRUE(PumpUntil([&] { Step(*peer); }, [&] { return peer->Count(CONTROL_GAME_STATE) > 0; }));
        return raw;
    }
    // The host updates first, so what it sends in this round can already be picked up by the pump
    // that follows.
    void Step(CRawPeer& raw) {
        m_host->Update();
        raw.Pump();
    }
    // A few rounds, for what should not happen.
    void Settle(CRawPeer& raw, int rounds = 30) {
        // An absence cannot be waited for, so this runs a fixed number of rounds, after which the
        // test checks that nothing came.
        for (int i = 0; i < rounds; ++i) Step(raw);
    }

    std::unique_ptr<CRegisteredCommands> m_registered;
    CHostEndpoint* m_endpoint = nullptr;
    std::unique_ptr<CSession> m_host;
};

TEST_F(HostEndpointTest, FirstClientHearsItsIdTheMachinesTheSuccessorTheTickAndTheGameStateInOrder) {
    auto raw = Join();
    const std::vector<uint32_t> expected = {CONTROL_MACHINE_ID,        CONTROL_MACHINE_CONNECTED, CONTROL_MACHINE_CONNECTED,
                                            CONTROL_SUCCESSOR,         CONTROL_SUCCESSOR_ADDRESS, CONTROL_TICK_RESET,
                                            CONTROL_GAME_STATE};
    // Comparing the whole list fixes both order and count, and stops the test before got[6] could
    // be read from a shorter one.
    ASSERT_EQ(raw->Types(), expected);
    const std::vector<SRecordedMessage>& got = raw->m_messages;
    EXPECT_EQ(got[0].value, 2u);
    EXPECT_EQ(got[1].value, 1u);
    EXPECT_EQ(got[2].value, 2u);
    // With one client the successor is that client: machine 2, followed by its address in the next
    // message.
    EXPECT_EQ(got[3].value, 2u);
    EXPECT_EQ(got[4].value, LoopbackHost());
    // The tick as it stood at the welcome.
    EXPECT_LT(static_cast<int32_t>(got[5].value), m_host->GetNetworkTick());
    // An empty command list: the header alone.
    EXPECT_EQ(got[6].size, kControlHeaderSize);
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(m_endpoint->GetMachineAddress(2), LoopbackHost());
    EXPECT_EQ(m_endpoint->GetSuccessorMachineId(), 2);
}

TEST_F(HostEndpointTest, GameStateCarriesTheSetUpCommandsForLateJoiners) {
    auto setup = std::make_unique<CSetupProbeCommand>("setup");
    m_host->PostCommand(std::move(setup));
    // The command is posted and run before anybody joins, so the client can learn of it from the
    // game state alone.
    m_host->Update();
    m_host->Update();
    ASSERT_EQ(m_host->GetCommandList().size(), 1u);
    auto raw = Join();
    ASSERT_EQ(raw->Count(CONTROL_GAME_STATE), 1u);
    // Anything beyond the header is the command list; the empty list of the first test gave the
    // bare header size.
    EXPECT_GT(raw->m_messages.back().size, kControlHeaderSize);
}

// A command reaching the host in the update a machine asks to join goes to
// that machine too, perhaps before it knows its id, and executes only after
// the update: the game state waits for it, holds it and names its identity,
// the last the state accounts for.
TEST_F(HostEndpointTest, GameStateWaitsForTheCommandsOfItsUpdateAndNamesTheLastIdentity) {
    auto first = Join();
    auto late = Attach();
    CSetupProbeCommand seat("seat");
    // Ordered identities in these tests start at 2, so this is the first number the host accepts
    // from a client.
    seat.SetIdentity(2);
    first->SendBytes(0, 0, FrameBytes(seat));
    late->SendControl(0, CONTROL_CONNECT_REQUEST, 0);
    // Both datagrams wait for the same update.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Exactly one update, so that the order and the join request are handled together; the journal
    // then shows that the order ran within it.
    m_host->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"seat:2"}));
    ASSERT_TRUE(PumpUntil([&] { Step(*late); }, [&] { return late->Count(CONTROL_GAME_STATE) > 0; }));
    ASSERT_EQ(m_host->GetCommandList().size(), 1u);
    const SRecordedMessage& state = late->m_messages.back();
    EXPECT_EQ(state.type, static_cast<uint32_t>(CONTROL_GAME_STATE));
    // The state names identity 2, that of "seat", though the request to join came in the same
    // update as the order.
    EXPECT_EQ(state.value, 2u);
    EXPECT_GT(state.size, kControlHeaderSize);
}

TEST_F(HostEndpointTest, TickMessageEveryEleventhUpdateCarriesTheTickBeforeItsIncrement) {
    auto raw = Join();
    ProbeJournal().clear();
    // Any 33 updates in a row hold three tick messages; 40 leaves a few rounds for the last one to
    // arrive.
    for (int i = 0; i < 40; ++i) Step(*raw);
    std::vector<uint32_t> ticks;
    for (const SRecordedMessage& message : raw->m_messages)
        if (message.type == CONTROL_TICK) ticks.push_back(message.value);
    ASSERT_GE(ticks.size(), 3u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        // The host's tick counts its updates from 0; the 11th update sends 10.
        EXPECT_EQ((ticks[i] + 1) % 11, 0u) << ticks[i];
        if (i > 0) { EXPECT_EQ(ticks[i] - ticks[i - 1], 11u); }
    }
}

TEST_F(HostEndpointTest, ReconnectRequestIsRefused) {
    auto raw = Attach();
    // Sent from a peer that never joined, so the refusal must come without a machine id and leave
    // the host as the sole machine.
    raw->SendControl(0, CONTROL_RECONNECT_REQUEST, 7);
    ASSERT_TRUE(PumpUntil([&] { Step(*raw); }, [&] { return raw->Count(CONTROL_RECONNECT_REFUSED) > 0; }));
    EXPECT_EQ(raw->Count(CONTROL_MACHINE_ID), 0u);
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1}));
}

TEST_F(HostEndpointTest, TypeAndVersionRequestsAreAnswered) {
    CVersion version("Ostrevaine");
    version.SetExecutable(12);
    version.SetData(34);
    m_host->SetVersion(version);
    auto raw = Attach();
    // Installed before the requests go out, so that the version block is checked as it arrives. An
    // ASSERT that fails in here leaves the lambda, not the test.
    raw->m_onMessage = [&](int32_t, const SControlMessage& message) {
        if (message.type != CONTROL_APPLICATION_MESSAGE) return;
        CVersion read;
        ASSERT_TRUE(ReadVersionBlock(message.payload, message.payloadSize, read));
        EXPECT_TRUE(read.Equals(version));
    };
    raw->SendControl(0, CONTROL_VERSION_REQUEST, 0);
    raw->SendControl(0, CONTROL_TYPE_REQUEST, 0);
    // Two requests draw three answers. Waiting for the second session type makes sure the whole
    // exchange is recorded before the order is compared.
    ASSERT_TRUE(PumpUntil([&] { Step(*raw); }, [&] { return raw->Count(CONTROL_SESSION_TYPE) == 2; }));
    EXPECT_EQ(raw->Types(), std::vector<uint32_t>({CONTROL_APPLICATION_MESSAGE, CONTROL_SESSION_TYPE, CONTROL_SESSION_TYPE}));
    EXPECT_EQ(raw->m_messages[1].value, 3u);
}

TEST_F(HostEndpointTest, SecondConnectRequestOfAMachineIsIgnored) {
    auto raw = Join();
    raw->SendControl(0, CONTROL_CONNECT_REQUEST, 0);
    // A second welcome would need time to arrive, hence the full settling before the counts are
    // checked.
    Settle(*raw);
    EXPECT_EQ(raw->Count(CONTROL_MACHINE_ID), 1u);
    EXPECT_EQ(raw->Count(CONTROL_GAME_STATE), 1u);
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1, 2}));
}

TEST_F(HostEndpointTest, BannedAddressGetsBannedAndIsDisconnected) {
    auto first = Join();
    // The ban names a machine but acts on its address, which on loopback the second client shares.
    // Machine 2 itself stays in the session, as the list at the end shows.
    m_host->Ban(2);
    auto second = Attach();
    CLogCapture log;
    second->SendControl(0, CONTROL_CONNECT_REQUEST, 0);
    ASSERT_TRUE(PumpUntil([&] { Step(*second); }, [&] { return second->m_disconnects > 0; }));
    // The ban notice has to arrive before the disconnection, and no machine id or game state may
    // come with it.
    EXPECT_EQ(second->Types(), std::vector<uint32_t>({CONTROL_BANNED}));
    EXPECT_TRUE(Logged(log, "Banned client attempt"));
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1, 2}));
}

TEST_F(HostEndpointTest, DroppedMachineIsToldAndDisconnected) {
    auto raw = Join();
    m_host->DropMachine(2);
    // Waiting for the disconnection first means the count below also proves that the notice was
    // not lost with the connection.
    ASSERT_TRUE(PumpUntil([&] { Step(*raw); }, [&] { return raw->m_disconnects > 0; }));
    EXPECT_EQ(raw->Count(CONTROL_MACHINE_DROPPED), 1u);
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1}));
}

// Packets on the control channel that mean nothing are passed over with a
// log line, and the host goes on serving.
struct SHostJunkCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // A part of the expected log line, not the whole of it.
    const char* logged;
};

class HostJunkTest : public HostEndpointTest, public ::testing::WithParamInterface<SHostJunkCase> {};

TEST_P(HostJunkTest, IsIgnoredWithALogLine) {
    auto raw = Attach();
    CLogCapture log;
    raw->SendBytes(0, 1, GetParam().bytes);
    // A valid request sent behind the junk serves as a marker: its answer shows that the host has
    // got past the bad packet and still serves.
    raw->SendControl(0, CONTROL_TYPE_REQUEST, 0);
    ASSERT_TRUE(PumpUntil([&] { Step(*raw); }, [&] { return raw->Count(CONTROL_SESSION_TYPE) > 0; }));
    EXPECT_TRUE(Logged(log, GetParam().logged));
    // One answer in the list means the junk itself drew none.
    EXPECT_EQ(raw->Types(), std::vector<uint32_t>({CONTROL_SESSION_TYPE}));
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1}));
}

// The first two cases are too short to be decoded. The other two are well formed: type 99 is
// unknown, while a machine id is a real message that a host does not take, and both end in the
// same log line.
INSTANTIATE_TEST_SUITE_P(Packets, HostJunkTest,
                         ::testing::Values(SHostJunkCase{"Empty", {}, "Ignored a control message of 0 bytes"},
                                           SHostJunkCase{"SevenBytes", {8, 0, 0, 0, 0, 0, 0}, "Ignored a control message of 7 bytes"},
                                           SHostJunkCase{"UnknownType", EncodeControlMessage(99, 0), "Unknown message received"},
                                           SHostJunkCase{"ClientOnlyType", EncodeControlMessage(CONTROL_MACHINE_ID, 5), "Unknown message received"}),
                         [](const ::testing::TestParamInfo<SHostJunkCase>& info) { return std::string(info.param.name); });

TEST_F(HostEndpointTest, FrameFromAPeerWithoutMachineIdIsDiscarded) {
    auto raw = Attach();
    CLogCapture log;
    CSenderProbe order("early");
    // Identity 2 would pass the order check, which leaves the missing machine id as the reason for
    // the discard.
    order.SetIdentity(2);
    raw->SendBytes(0, 0, FrameBytes(order));
    Settle(*raw);
    EXPECT_TRUE(ProbeJournal().empty());
    EXPECT_TRUE(raw->m_frames.empty());
    EXPECT_TRUE(Logged(log, "without machine id"));
}

TEST_F(HostEndpointTest, RelayStampsTheSenderFromItsRecordAndNumbersInTheGamesOrder) {
    auto raw = Join();
    // The host's own command takes identity 2 and machine 1.
    m_host->PostCommand(std::make_unique<CSenderProbe>("own"));
    CSenderProbe order("order");
    // The client numbers by its own count and also picks 2. The host accepts that, then gives the
    // order the next free place in the game's stream, 3.
    order.SetIdentity(2);
    order.SetMachineId(1);  // a claim the host does not believe
    m_host->Update();       // the host's own command leaves first
    raw->SendBytes(0, 0, FrameBytes(order));
    // Two frames are awaited because the host's own command is sent to the client too; the relayed
    // order is the second, m_frames[1].
    ASSERT_TRUE(PumpUntil([&] { Step(*raw); }, [&] { return raw->m_frames.size() >= 2; }));
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"own:2:1", "order:3:2"}));
    // Relayed to every peer, the sender included, with the game's identity.
    std::unique_ptr<CCommand> relayed = DecodeCommandFrame(raw->m_frames[1].data(), raw->m_frames[1].size(), "raw");
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->GetIdentity(), 3u);
    EXPECT_EQ(relayed->GetMachineId(), 2);
}

// Orders the host refuses: each leaves one "COMMAND LOST!" or its log line,
// executes nowhere and is relayed to nobody. One that breaks a rule leaves
// one Error line naming it, its sender and the rule; a stale one none.
struct SRefusedOrderCase {
    const char* name;
    // A factory rather than a command, since test parameters must be copyable and a unique_ptr is
    // not.
    std::function<std::unique_ptr<CCommand>()> make;
    const char* logged;
    // The full list of Error lines expected, so an empty one demands that none was written.
    std::vector<std::string> errors;
};

class RefusedOrderTest : public HostEndpointTest, public ::testing::WithParamInterface<SRefusedOrderCase> {};

TEST_P(RefusedOrderTest, ExecutesNowhere) {
    // Joined rather than attached, so the sender is the known machine 2 and the refusal comes from
    // the order itself.
    auto raw = Join();
    CLogCapture log;
    std::unique_ptr<CCommand> order = GetParam().make();
    raw->SendBytes(0, 0, FrameBytes(*order));
    Settle(*raw);
    EXPECT_TRUE(ProbeJournal().empty());
    EXPECT_TRUE(raw->m_frames.empty());
    EXPECT_TRUE(Logged(log, GetParam().logged));
    std::vector<std::string> errors;
    // Just the Error channel is gathered. The "COMMAND LOST!" and out of order lines are not among
    // the expected errors, so they have to go to another channel.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    EXPECT_EQ(errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RefusedOrderTest,
    ::testing::Values(
        // Valid only from the authority: the claimed machine 1 is overwritten.
        SRefusedOrderCase{"ClaimsTheAuthority",
                          [] {
                              // The host replaces the claimed machine 1 with 2 before it asks
                              // IsValid, which then fails and supplies the reason in the Error
                              // line.
                              auto order = std::make_unique<CAuthorityProbe>("forged");
                              order->SetIdentity(2);
                              order->SetMachineId(1);
                              return std::unique_ptr<CCommand>(std::move(order));
                          },
                          "COMMAND LOST! ",
                          {"Refused order objects from machine 2: only machine 1 may send it"}},
        // An ordered kind posing as asynchronous would run on the host alone.
        SRefusedOrderCase{"OrderedPosingAsAsynchronous",
                          [] {
                              // KW_RANGE is registered as ordered, but this instance carries the
                              // asynchronous flag. The host has to judge by the registered kind
                              // and not by the flag in the frame.
                              auto order = std::make_unique<CProbeCommand>(KW_RANGE, "x", true);
                              order->SetIdentity(2);
                              return std::unique_ptr<CCommand>(std::move(order));
                          },
                          "COMMAND LOST! ",
                          {"Refused order range from machine 2: an ordered command may not travel outside the "
                           "ordered stream"}},
        SRefusedOrderCase{"OutOfOrder",
                          [] {
                              auto order = std::make_unique<CSenderProbe>("stale");
                              // Identity 0 lies below the 2 at which a client's orders start, so
                              // the order counts as stale. That breaks no rule, hence the empty
                              // error list.
                              order->SetIdentity(0);
                              return std::unique_ptr<CCommand>(std::move(order));
                          },
                          "Out of order message with id 0",
                          {}}),
    [](const ::testing::TestParamInfo<SRefusedOrderCase>& info) { return std::string(info.param.name); });

TEST_F(HostEndpointTest, AsynchronousOrderSkipsTheOrderCheckAndTakesNoPlaceInTheStream) {
    auto raw = Join();
    CAsyncProbe async("async");  // a client numbers only its ordered commands
    raw->SendBytes(0, 0, FrameBytes(async));
    CSenderProbe order("order");
    order.SetIdentity(2);
    raw->SendBytes(0, 0, FrameBytes(order));
    // Although posted last, the host's own command runs first in the update and takes identity 2.
    // The asynchronous one keeps its 0 and uses up no number, so the client's order becomes 3.
    m_host->PostCommand(std::make_unique<CSenderProbe>("own"));
    ASSERT_TRUE(PumpUntil([&] { Step(*raw); }, [&] { return ProbeJournal().size() >= 3; }));
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"own:2:1", "async:0", "order:3:2"}));
    // Only the ordered one goes back to the clients.
    EXPECT_EQ(raw->m_frames.size(), 2u);
}

TEST_F(HostEndpointTest, DisconnectTellsEveryClientBeforeForgettingThem) {
    auto raw = Join();
    m_host->Disconnect(0);
    // The goodbye reached the client: it does not wait for a time-out.
    ASSERT_TRUE(PumpUntil([&] { raw->Pump(); }, [&] { return raw->m_disconnects > 0; }, 200));
    EXPECT_FALSE(m_endpoint->GetTransportHost()->IsPeerConnected(0));
}

TEST_F(HostEndpointTest, LeavingClientIsAnnouncedAndRecorded) {
    auto raw = Join();
    // The second client to join becomes machine 3.
    auto watcher = Join();
    raw->Host().DisconnectPeer(0, 0);
    // The leaving peer is not pumped again, so its disconnection has to be pushed out now.
    raw->Host().Flush();
    ASSERT_TRUE(PumpUntil([&] { Step(*watcher); }, [&] { return watcher->Count(CONTROL_MACHINE_DISCONNECTED) > 0; }));
    // Machine 3 keeps its number when 2 leaves. The departed id moves to the disconnected record,
    // and its address reads as unknown from then on.
    EXPECT_EQ(m_host->GetMachines(), std::vector<int32_t>({1, 3}));
    ASSERT_EQ(m_host->GetDisconnectedPeers().size(), 1u);
    EXPECT_EQ(m_host->GetDisconnectedPeers()[0].machineId, 2);
    EXPECT_EQ(m_endpoint->GetMachineAddress(2), CNetworkEndpoint::kUnknownAddress);
}

}  // namespace
