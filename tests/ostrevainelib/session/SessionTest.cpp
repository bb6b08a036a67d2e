// The session over a scripted endpoint: the ordered stream's edge cases, the
// doubles of early commands, re-entrance, catch-up and the machine lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionTestCommands.h"
#include "core/Blob.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "support/LogCapture.h"

namespace {

// Hands the session, per update, the commands the test scripted for it.
class CScriptedEndpoint : public CNetworkEndpoint {
public:
    CScriptedEndpoint() : CNetworkEndpoint(nullptr, 0) {}
    void PostCommand(std::unique_ptr<CCommand> command) override { m_posted.push_back(std::move(command)); }
    // The hook runs before the hand-over, so a command it adds to m_next still arrives in the same
    // update. Handing over means moving into the inherited m_received list, and m_next is cleared
    // because only empty pointers remain in it.
    void Update(bool) override {
        ++m_updates;
        if (m_onUpdate) m_onUpdate(m_updates);
        for (auto& command : m_next) m_received.push_back(std::move(command));
        m_next.clear();
    }
    int32_t GetSessionType() const override { return 3; }
    // Machine 2 is the only one with an address, which gives the ban test one known and one
    // unknown machine.
    uint32_t GetMachineAddress(int32_t machineId) const override {
        return machineId == 2 ? 0x0200000Au : kUnknownAddress;
    }

    CCommandList m_next;
    CCommandList m_posted;
    int32_t m_updates = 0;
    // Called with the number of the update, counted from 1, so a test can act at a chosen point of
    // a longer run.
    std::function<void(int32_t)> m_onUpdate;
};

// Keeps event numbers in the order they come, repeats included. Application messages are only
// counted.
class CEventRecorder : public CSessionInfoObserver {
public:
    void OnSessionEvent(int32_t event) override { m_events.push_back(event); }
    void OnApplicationMessage() override { ++m_messages; }
    std::vector<int32_t> m_events;
    int32_t m_messages = 0;
};

// The fixed name "p" makes a journal entry "p:" and the identity, so probe 5 shows as "p:5".
std::unique_ptr<CProbeCommand> Probe(uint32_t identity, bool valid = true, bool asynchronous = false) {
    auto probe = std::make_unique<CProbeCommand>(KW_NAME, "p", asynchronous);
    probe->SetIdentity(identity);
    probe->m_valid = valid;
    return probe;
}

// Members are destroyed in reverse order, so the session and the commands it still holds go before
// the registry and the journal are cleared. Keep the registered member first.
struct SSessionFixture {
    CRegisteredCommands registered;
    // Borrowed: the session owns the endpoint, and this pointer dangles once the session is reset.
    CScriptedEndpoint* endpoint = nullptr;
    std::unique_ptr<CSession> session;

    explicit SSessionFixture(int32_t mode = SESSION_MODE_HOST, const std::string& name = "game") {
        auto owned = std::make_unique<CScriptedEndpoint>();
        // The pointer must be taken before the move below empties the owning one.
        endpoint = owned.get();
        session = std::make_unique<CSession>(name, mode, std::move(owned));
    }
};

struct SStreamEntry {
    uint32_t identity;
    bool valid;
    bool asynchronous;
};

// One batch delivered in a single update, with the journal, last identity and log lines it must
// leave.
struct SStreamCase {
    const char* name;
    std::vector<SStreamEntry> batch;
    std::vector<std::string> executed;  // the journal
    uint32_t lastIdentity;
    std::vector<std::string> logged;    // messaging and random lines, in order
};

class OrderedStream : public testing::TestWithParam<SStreamCase> {};

TEST_P(OrderedStream, ExecutesInIdentityOrder) {
    SSessionFixture fixture;
    // The capture starts after the fixture is built, so the list compared below holds only lines
    // logged from here on.
    CLogCapture log;
    for (const SStreamEntry& entry : GetParam().batch)
        fixture.endpoint->m_next.push_back(Probe(entry.identity, entry.valid, entry.asynchronous));
    EXPECT_TRUE(fixture.session->Update());
    EXPECT_EQ(ProbeJournal(), GetParam().executed);
    // The last identity is checked apart from the journal because the two can differ: a refused
    // command moves it without a journal entry, and an asynchronous one is journalled without
    // moving it.
    EXPECT_EQ(fixture.session->GetLastIdentity(), GetParam().lastIdentity);
    std::vector<std::string> logged;
    for (const SCapturedLogLine& line : log.Lines()) logged.push_back(line.text);
    EXPECT_EQ(logged, GetParam().logged);
}

// The token is the command's type, which is KW_NAME for the probes made by Probe.
const std::string kInvalidProbe = "Atempted to execute invalid order with token " + std::to_string(KW_NAME);
const std::string kProbeToken = "Order token was " + std::to_string(KW_NAME);
// The Error line every refused order leaves, naming its keyword.
const std::string kRefusedProbe = "Refused order name";

// The rule behind the cases: once a first synchronous command has set the last identity, the next
// one must be exactly one higher. After 5, 7 is dropped because 6 is due. In the last case the
// second 3 is dropped because 4 is due, and the 4 that follows then runs. A dropped command leaves
// the last identity alone and logs two lines, the identities and the token.
INSTANTIATE_TEST_SUITE_P(
    Session, OrderedStream,
    testing::Values(
        // The first command is taken whatever its number; a gap is dropped.
        SStreamCase{"FiveThenSeven", {{5, true, false}, {7, true, false}}, {"p:5"}, 5,
                    {"Out of order message with id 7 Last id processed was 5", kProbeToken}},
        // An invalid command still moves the last identity.
        SStreamCase{"InvalidSixThenSeven", {{5, true, false}, {6, false, false}, {7, true, false}}, {"p:5", "p:7"}, 7,
                    {kInvalidProbe, kRefusedProbe}},
        // Asynchronous commands pass the check and never move it.
        SStreamCase{"AsynchronousBetween", {{5, true, false}, {40, true, true}, {6, true, false}},
                    {"p:5", "p:40", "p:6"}, 6, {}},
        SStreamCase{"AsynchronousFirst", {{0, true, true}, {9, true, false}}, {"p:0", "p:9"}, 9, {}},
        SStreamCase{"RepeatedIdentity", {{3, true, false}, {3, true, false}, {4, true, false}}, {"p:3", "p:4"}, 4,
                    {"Out of order message with id 3 Last id processed was 3", kProbeToken}}),
    [](const testing::TestParamInfo<SStreamCase>& info) { return std::string(info.param.name); });

// Executed identities 1 to 101: 2 is among the last 100 (a double), 1 is not.
TEST(Session, EarlyAsynchronousDoublesAmongTheLastHundred) {
    SSessionFixture fixture;
    // With a limit of 100, running 1 to 101 pushes out identity 1 and leaves 2 to 101 remembered.
    for (uint32_t id = 1; id <= 101; ++id) fixture.endpoint->m_next.push_back(Probe(id));
    fixture.session->Update();
    ASSERT_EQ(fixture.session->GetExecutedIdentities().size(), CSession::kExecutedIdentityLimit);
    // Emptied so that the check below sees only what the early commands do.
    ProbeJournal().clear();
    CLogCapture log;
    auto& early = fixture.endpoint->GetEarlyAsyncCommands();
    // The first two are the newest and the oldest remembered identity, so both ends of the window
    // are tried. Identity 1 has fallen out of it and runs a second time.
    early.push_back(Probe(101, true, true));
    early.push_back(Probe(2, true, true));
    early.push_back(Probe(1, true, true));
    // Identity 0 was never executed, so this one passes the check for doubles and is refused for
    // being invalid instead.
    early.push_back(Probe(0, false, true));
    fixture.session->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"p:1"}));
    EXPECT_TRUE(early.empty());
    std::vector<std::string> logged;
    for (const SCapturedLogLine& line : log.Lines()) logged.push_back(line.text);
    // Two doubles, for 101 and 2, nothing for the 1 that ran, then the two lines of the refused
    // command.
    EXPECT_EQ(logged, std::vector<std::string>({"Command double! Skipping.", "Command double! Skipping.",
                                                "Atempted to execute invalid order with stamp 65535",
                                                kRefusedProbe}));
    // Asynchronous identity 1 ran after 101, but the last identity must not follow it, or the next
    // synchronous command would look out of order.
    EXPECT_EQ(fixture.session->GetLastIdentity(), 101u);
}

TEST(Session, UpdateInsideExecutionChangesNothing) {
    SSessionFixture fixture;
    auto first = Probe(1);
    CSession* session = fixture.session.get();
    CScriptedEndpoint* endpoint = fixture.endpoint;
    // Runs from within Execute of command 1, when the session is already updating. Plain pointers
    // are captured, which hold because the fixture outlives both updates.
    first->m_hook = [session, endpoint] {
        endpoint->m_next.push_back(Probe(2));
        // The nested call reports success although it executes nothing. It still polls the
        // endpoint, and that takes command 2 out of m_next.
        EXPECT_TRUE(session->Update());
    };
    fixture.endpoint->m_next.push_back(std::move(first));
    CLogCapture log;
    fixture.session->Update();
    // Command 2 has left the endpoint but must not run inside command 1.
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"p:1"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Update within execution. Skipping.");
    // The command the nested update took from the endpoint runs next time.
    fixture.session->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"p:1", "p:2"}));
}

TEST(Session, SetupCommandsAreKeptForLateJoiners) {
    SSessionFixture fixture;
    auto setup = std::make_unique<CSetupProbeCommand>("players");
    setup->SetIdentity(1);
    fixture.endpoint->m_next.push_back(std::move(setup));
    fixture.endpoint->m_next.push_back(Probe(2));
    auto invalidSetup = std::make_unique<CSetupProbeCommand>("refused");
    invalidSetup->SetIdentity(3);
    // A set-up command that is refused must not be kept, or a late joiner would replay something
    // the host never executed.
    invalidSetup->m_valid = false;
    fixture.endpoint->m_next.push_back(std::move(invalidSetup));
    fixture.session->Update();
    // Of the three, only the first is both a set-up command and valid. Probe 2 runs but is not
    // kept.
    ASSERT_EQ(fixture.session->GetCommandList().size(), 1u);
    EXPECT_EQ(dynamic_cast<CProbeCommand&>(*fixture.session->GetCommandList()[0]).m_name, "players");
    EXPECT_EQ(fixture.session->GetCommandList()[0]->GetIdentity(), 1u);
}

TEST(Session, RefusedSessionReportsEveryUpdate) {
    SSessionFixture fixture;
    CEventRecorder events;
    fixture.session->AddObserver(&events);
    fixture.session->SetState(SESSION_REFUSED);
    // A refused session returns false before it polls the endpoint, hence the zero updates checked
    // at the end. The event is raised again on each call, not just once.
    EXPECT_FALSE(fixture.session->Update());
    EXPECT_FALSE(fixture.session->Update());
    EXPECT_EQ(events.m_events, std::vector<int32_t>({SESSION_EVENT_REFUSED, SESSION_EVENT_REFUSED}));
    EXPECT_EQ(fixture.endpoint->m_updates, 0);
}

TEST(Session, StateChangesTellTheObservers) {
    SSessionFixture fixture(SESSION_MODE_CLIENT);
    CEventRecorder events;
    fixture.session->AddObserver(&events);
    EXPECT_EQ(fixture.session->GetState(), SESSION_IDLE);
    fixture.session->SetState(SESSION_CONNECTED);
    fixture.session->SetState(SESSION_AWAITING_SYNCHRONISATION);
    fixture.session->SetState(SESSION_AWAITING_SYNCHRONISATION);
    fixture.session->SetState(SESSION_RUNNING);
    fixture.session->SetState(SESSION_DROPPED);
    fixture.session->SetState(SESSION_DROPPED);
    fixture.session->SetServerLost();
    fixture.session->Update();
    // The 8 belongs to the awaiting state, as the synchronise tests show by setting that state
    // alone. Here the state is set twice in a row and still yields a single 8, while the 9 does
    // appear twice.
    EXPECT_EQ(events.m_events, std::vector<int32_t>({8, 0, 9, 9, 3, 11}));
}

TEST(Session, DeletionLogsTheExecutedCount) {
    auto fixture = std::make_unique<SSessionFixture>(SESSION_MODE_HOST, "LobbySession");
    EXPECT_EQ(FindSession("LobbySession"), fixture->session.get());
    // A single command with identity 12 is executed, yet the line below says 12 commands: the
    // number logged is the last identity, not a count of executions.
    fixture->endpoint->m_next.push_back(Probe(12));
    fixture->session->Update();
    CLogCapture log;
    // From here on the fixture's endpoint pointer is dangling, because the endpoint went with the
    // session.
    fixture->session.reset();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Terminated session LobbySession after 12 executed commands");
    // Deleting a session also removes it from the lookup by name.
    EXPECT_EQ(FindSession("LobbySession"), nullptr);
}

// A joining machine's game state of 12 commands (identities 101 to 112),
// one of them invalid (the host executed it, so it replays). Kept aside
// meanwhile: the broadcast copy of a command the state holds, one no longer
// valid and a valid one; during the replay a set-up command arrives. The
// game state comes first whatever arrived before it.
TEST(Session, SynchroniseReplaysTheGameState) {
    SSessionFixture fixture(SESSION_MODE_CLIENT);
    CEventRecorder events;
    fixture.session->AddObserver(&events);
    CCommandList hostList;
    for (int i = 1; i <= 12; ++i) {
        auto setup = std::make_unique<CSetupProbeCommand>("s" + std::to_string(i));
        setup->SetIdentity(static_cast<uint32_t>(100 + i));
        // Only the fourth, s4 with identity 104, is invalid. It still appears in the expected
        // journal, since the replay does not ask for validity.
        setup->m_valid = i != 4;
        hostList.push_back(std::move(setup));
    }
    // The second argument is the identity the state reaches, that of its last command, 112.
    // Commands kept aside are measured against it.
    fixture.session->SetReceivedGameState(WriteCommandListPayload(hostList), 112);
    fixture.session->SetState(SESSION_AWAITING_SYNCHRONISATION);
    // Named differently from the original s12, so that if it ran by mistake the journal would show
    // which of the two did.
    auto doubled = std::make_unique<CSetupProbeCommand>("s12-copy");
    doubled->SetIdentity(112);
    fixture.endpoint->GetEarlyCommands().push_back(std::move(doubled));
    // Identity 113 lies beyond the state, so it is no double. It is refused because commands kept
    // aside, unlike replayed ones, must still be valid.
    auto early = Probe(113, false);
    early->m_name = "early-invalid";
    fixture.endpoint->GetEarlyCommands().push_back(std::move(early));
    auto earlyValid = Probe(114);
    earlyValid->m_name = "early";
    fixture.endpoint->GetEarlyCommands().push_back(std::move(earlyValid));
    // The update after the 5th replayed command brings a synchronous command:
    // the endpoint keeps it aside with the others.
    CScriptedEndpoint* endpoint = fixture.endpoint;
    fixture.endpoint->m_onUpdate = [endpoint](int32_t update) {
        // Update 1 comes before the replay and update 2 after the fifth command. The command thus
        // arrives while seven are still to be replayed, and must wait behind them and behind the
        // early ones already kept.
        if (update != 2) return;
        auto arrived = std::make_unique<CSetupProbeCommand>("arrived");
        arrived->SetIdentity(115);
        endpoint->GetEarlyCommands().push_back(std::move(arrived));
    };
    CLogCapture log;
    fixture.session->Synchronise();

    std::vector<std::string> expected;
    // The replay yields s1:101 to s12:112, s4 included.
    for (int i = 1; i <= 12; ++i) expected.push_back("s" + std::to_string(i) + ":" + std::to_string(100 + i));
    expected.push_back("early:114");
    expected.push_back("arrived:115");
    EXPECT_EQ(ProbeJournal(), expected);
    // Before the replay, after the 5th and the 10th, and at the end.
    EXPECT_EQ(fixture.endpoint->m_updates, 4);
    EXPECT_EQ(fixture.session->GetState(), SESSION_RUNNING);
    EXPECT_EQ(events.m_events, std::vector<int32_t>({8, 0}));
    // The ordered stream goes on from the last command executed.
    EXPECT_EQ(fixture.session->GetLastIdentity(), 115u);
    // Neither the replayed commands nor those kept aside enter the list used to recognise
    // asynchronous doubles.
    EXPECT_TRUE(fixture.session->GetExecutedIdentities().empty());
    // What a later joiner would be given: the state and the set-up command
    // executed since.
    ASSERT_EQ(fixture.session->GetCommandList().size(), 13u);
    EXPECT_EQ(dynamic_cast<CProbeCommand&>(*fixture.session->GetCommandList().back()).m_name, "arrived");
    std::vector<std::string> logged;
    for (const SCapturedLogLine& line : log.Lines()) logged.push_back(line.text);
    // The invalid s4 leaves no line here: the one refusal logged is for the early probe 113, after
    // the double 112 is skipped.
    EXPECT_EQ(logged, std::vector<std::string>({"REQUESTING SYNCH", "Executing 12 commands.",
                                                "Command double! Skipping.",
                                                "Atempted to execute invalid order with stamp 65535",
                                                kRefusedProbe, "REQUESTING SYNCHED"}));
}

TEST(Session, SynchroniseWithoutGameState) {
    SSessionFixture fixture(SESSION_MODE_CLIENT);
    CEventRecorder events;
    fixture.session->AddObserver(&events);
    fixture.session->SetState(SESSION_AWAITING_SYNCHRONISATION);
    CLogCapture log;
    // With no game state received, the session still reaches the running state and raises the same
    // two events, so a client joining an empty host is not left waiting.
    fixture.session->Synchronise();
    EXPECT_EQ(fixture.session->GetState(), SESSION_RUNNING);
    EXPECT_EQ(events.m_events, std::vector<int32_t>({8, 0}));
    std::vector<std::string> logged;
    for (const SCapturedLogLine& line : log.Lines()) logged.push_back(line.text);
    EXPECT_EQ(logged, std::vector<std::string>({"REQUESTING SYNCH", "Connected with previously empty gamestate"}));
}

TEST(Session, SynchroniseOutsideAwaitingOnlyLogs) {
    SSessionFixture fixture(SESSION_MODE_CLIENT);
    fixture.session->SetState(SESSION_CONNECTED);
    fixture.session->SetReceivedGameState(CBlob());
    CLogCapture log;
    // The request is logged before the state is checked. In any state but the awaited one nothing
    // else happens, and the endpoint is not even polled.
    fixture.session->Synchronise();
    EXPECT_EQ(fixture.session->GetState(), SESSION_CONNECTED);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "REQUESTING SYNCH");
    EXPECT_EQ(fixture.endpoint->m_updates, 0);
}

TEST(Session, MachinesLeaveAndIdsGrow) {
    SSessionFixture fixture;
    CSession& session = *fixture.session;
    // A host session starts with machine 1 in its list, so the first identity handed out is 2.
    EXPECT_EQ(session.GetMachines(), std::vector<int32_t>({1}));
    EXPECT_EQ(session.TakeNextMachineId(), 2);
    EXPECT_EQ(session.TakeNextMachineId(), 3);
    session.AddMachine(3);
    // Machine 4 is added without taking its identity from the counter: adding does not require
    // that.
    session.AddMachine(4);
    // Removal returns 1 here, where machine 1 is still listed, and 0 in the client session below,
    // to which only machine 3 was added.
    EXPECT_EQ(session.RemoveMachine(3), 1);
    EXPECT_EQ(session.GetMachines(), std::vector<int32_t>({1, 4}));
    // Taking the list also empties it, so each departure is reported to one caller only.
    EXPECT_EQ(session.TakeLeftMachines(), std::vector<int32_t>({3}));
    EXPECT_TRUE(session.TakeLeftMachines().empty());

    SSessionFixture lone(SESSION_MODE_CLIENT, "lone");
    lone.session->AddMachine(3);
    EXPECT_EQ(lone.session->RemoveMachine(3), 0);
}

TEST(Session, BansOnlyKnownAddresses) {
    SSessionFixture fixture;
    // The scripted endpoint has no address for machine 5. Were the unknown address stored as
    // banned, every machine without a known address would count as banned too.
    fixture.session->Ban(5);
    EXPECT_FALSE(fixture.session->IsBanned(CNetworkEndpoint::kUnknownAddress));
    fixture.session->Ban(2);
    EXPECT_TRUE(fixture.session->IsBanned(0x0200000Au));
}

TEST(Session, ApplicationMessagesReachTheObservers) {
    SSessionFixture fixture;
    CEventRecorder events;
    fixture.session->AddObserver(&events);
    CBlob payload;
    payload.PushBack(7);
    fixture.session->AddApplicationMessage(payload);
    fixture.session->RemoveObserver(&events);
    fixture.session->AddApplicationMessage(payload);
    // The second message came after the observer was removed, so it is not counted, but the
    // session keeps both messages whether or not anyone listens.
    EXPECT_EQ(events.m_messages, 1);
    EXPECT_EQ(fixture.session->GetApplicationMessages().size(), 2u);
}

// The lobby's record of the game it plays: owned by the session, the one
// before deleted when another is set, and with the session.
TEST(Session, KeepsTheCurrentGameAndDeletesTheOneBefore) {
    // Counts its own deletions through a pointer to the test's counter.
    struct CRecord : CPersistent {
        explicit CRecord(int* deleted) : m_deleted(deleted) {}
        ~CRecord() override { ++*m_deleted; }
        int* m_deleted;
    };
    // Declared outside the inner scope because the session's destructor still writes to it through
    // the last record.
    int deleted = 0;
    {
        // A local session is built without an endpoint.
        CSession session("local", SESSION_MODE_LOCAL, nullptr);
        EXPECT_EQ(session.GetCurrentGame(), nullptr);
        auto first = std::make_unique<CRecord>(&deleted);
        CPersistent* kept = first.get();
        session.SetCurrentGame(std::move(first));
        EXPECT_EQ(session.GetCurrentGame(), kept);
        // The new record is created before the old one is deleted, so it cannot reuse the old
        // address, and the pointer comparison below is meaningful.
        session.SetCurrentGame(std::make_unique<CRecord>(&deleted));
        EXPECT_EQ(deleted, 1);
        EXPECT_NE(session.GetCurrentGame(), kept);
    }
    // The second record goes when the session leaves its scope.
    EXPECT_EQ(deleted, 2);
}

}  // namespace
