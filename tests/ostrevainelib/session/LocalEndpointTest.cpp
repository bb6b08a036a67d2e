// The local game: every command goes through its frame, numbered from 1 and
// stamped with this machine as sender, to every local session of the process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionTestCommands.h"
#include "session/Command.h"
#include "session/LocalEndpoint.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "support/LogCapture.h"

namespace {

// No endpoint is handed in; the tests reach the local one solely through the session.
std::unique_ptr<CSession> LocalSession(const std::string& name) {
    return std::make_unique<CSession>(name, SESSION_MODE_LOCAL, nullptr);
}

// An asynchronous command is executed with identity 0 and does not use up a number.
std::unique_ptr<CProbeCommand> Named(const std::string& name, bool asynchronous = false) {
    return std::make_unique<CProbeCommand>(KW_NAME, name, asynchronous);
}

// Valid only when sent by machine 3: the sender must be stamped before the
// check.
class CFromMachineThree : public CProbeCommand {
public:
    CFromMachineThree() : CProbeCommand(KW_GROUP, "three") {}
    bool IsValid() const override { return GetMachineId() == 3; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CFromMachineThree>(*this);
    }
};

// Journal entries read "name:identity". Posting just queues: the journal stays empty until the
// third update, which runs all three commands in posting order and brings the tick to 3. The
// asynchronous one leaves the last identity at 2.
TEST(LocalEndpoint, NumbersFromOneAndStampsTickAndSender) {
    CRegisteredCommands registered;
    auto session = LocalSession("InitialSession");
    EXPECT_EQ(session->GetState(), SESSION_RUNNING);
    EXPECT_TRUE(session->IsAuthority());
    EXPECT_EQ(session->GetSessionType(), 3);
    EXPECT_EQ(session->GetSessionTypeCode(), 5);
    session->Update();
    session->Update();
    session->PostCommand(Named("a"));
    session->PostCommand(Named("b"));
    session->PostCommand(Named("async", true));
    EXPECT_TRUE(ProbeJournal().empty());
    session->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"a:1", "b:2", "async:0"}));
    EXPECT_EQ(session->GetLastIdentity(), 2u);
    EXPECT_EQ(session->GetNetworkTick(), 3);
}

// The first command is refused because the session is not yet machine 3. The second claims machine
// 1 but is stamped with the session's 3 and passes. It gets number 1, so the refused command used
// none.
TEST(LocalEndpoint, SenderIsStampedBeforeTheValidityCheck) {
    CRegisteredCommands registered;
    RegisterCommand(std::make_unique<CFromMachineThree>());
    auto session = LocalSession("game");
    session->PostCommand(std::make_unique<CFromMachineThree>());
    session->Update();
    EXPECT_TRUE(ProbeJournal().empty());
    session->SetMachineId(3);
    auto claimed = std::make_unique<CFromMachineThree>();
    claimed->SetMachineId(1);  // overwritten by the endpoint
    session->PostCommand(std::move(claimed));
    session->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"three:1"}));
}

TEST(LocalEndpoint, TwoSessionsReceiveEveryCommand) {
    CRegisteredCommands registered;
    auto first = LocalSession("one");
    auto second = LocalSession("two");
    first->PostCommand(Named("x"));
    second->PostCommand(Named("y"));
    first->PostCommand(Named("z"));
    // Each posting endpoint numbers its own commands, so both sessions see
    // x:1, y:1 (out of order, dropped) and z:2 alike.
    first->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"x:1", "z:2"}));
    // The journal is shared by the whole process, so it is emptied to show what the second session
    // alone executes.
    ProbeJournal().clear();
    second->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"x:1", "z:2"}));
    // This follows the commands executed, not those posted here: the second session posted a
    // single command, numbered 1, yet ends at 2.
    EXPECT_EQ(second->GetLastIdentity(), 2u);
}

TEST(LocalEndpoint, InvalidCommandReachesNobody) {
    CRegisteredCommands registered;
    auto session = LocalSession("game");
    auto refused = Named("refused");
    // Validity is switched off before posting, so the command is turned away there and "next"
    // still receives number 1.
    refused->m_valid = false;
    // The capture must start before the post, since that is when the refusal is logged.
    CLogCapture log;
    session->PostCommand(std::move(refused));
    session->PostCommand(Named("next"));
    session->Update();
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"next:1"}));
    // Refused at posting, it still leaves its one Error line.
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    EXPECT_EQ(errors, std::vector<std::string>({"Refused order name"}));
}

TEST(LocalEndpoint, UnregisteredTypeIsDroppedWithALogLine) {
    CRegisteredCommands registered;
    auto session = LocalSession("game");
    CLogCapture log;
    // This type is not among the registered ones, so the command cannot be rebuilt from its frame
    // and never reaches the journal.
    session->PostCommand(std::make_unique<CProbeCommand>(KW_OBJECTS, "nobody"));
    session->Update();
    EXPECT_TRUE(ProbeJournal().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].file, "server");
}

// A local session is running from its construction; disconnecting makes it idle, and connecting
// again succeeds and sets it running.
TEST(LocalEndpoint, ConnectAndDisconnectSetTheState) {
    CRegisteredCommands registered;
    auto session = LocalSession("game");
    session->Disconnect(0);
    EXPECT_EQ(session->GetState(), SESSION_IDLE);
    EXPECT_TRUE(session->Connect(0));
    EXPECT_EQ(session->GetState(), SESSION_RUNNING);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct STickCase {
    const char* name;
    int32_t tick;
    uint16_t stamp;
};

class TickStamp : public testing::TestWithParam<STickCase> {};

// The stamp has 16 bits, but ticks above 32767 become 0 instead of being cut down: 100000 would
// leave 34464 if truncated, and 0 is expected.
TEST_P(TickStamp, StampsTheTickWhileItFits) {
    CRegisteredCommands registered;
    auto session = LocalSession("game");
    // Set before posting, because the expected stamp is this value, unaffected by the update that
    // runs the command.
    session->SetNetworkTick(GetParam().tick);
    // A set-up command is kept as executed, stamp included.
    session->PostCommand(std::make_unique<CSetupProbeCommand>("s"));
    session->Update();
    ASSERT_EQ(session->GetCommandList().size(), 1u);
    EXPECT_EQ(session->GetCommandList()[0]->GetTickStamp(), GetParam().stamp);
    // The static helper must agree with the stamp that the full path through post and update
    // produces.
    EXPECT_EQ(CNetworkEndpoint::TickStampOf(GetParam().tick), GetParam().stamp);
}

// The cases sit on both sides of the limit, 32767 being the last tick that is kept.
INSTANTIATE_TEST_SUITE_P(Session, TickStamp,
                         testing::Values(STickCase{"Zero", 0, 0}, STickCase{"Forty", 40, 40},
                                         STickCase{"Largest", 32767, 32767}, STickCase{"Beyond", 32768, 0},
                                         STickCase{"FarBeyond", 100000, 0}),
                         [](const testing::TestParamInfo<STickCase>& info) { return std::string(info.param.name); });

}  // namespace
