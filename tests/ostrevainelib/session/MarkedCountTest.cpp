// The session's count of marked commands (the computer opponents' orders on
// the authority): posted by type, and refused whether the validity test
// fails as the command is posted or when its turn to execute comes; unmarked
// commands and machines that do not number the commands count nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionTestCommands.h"
#include "session/Command.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "support/LogCapture.h"

namespace {

// Whether the switched commands are valid right now (the test turns it
// between posting and execution).
bool& MarkedCountSwitch() {
    static bool on = true;
    return on;
}

// Valid while the switch is on: its validity is the world's, not carried in
// the frame.
class CSwitchedCommand : public CCommand {
public:
    CSwitchedCommand() : CCommand(KW_VALUE) {}
    bool IsValid() const override { return MarkedCountSwitch(); }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CSwitchedCommand>(*this);
    }
};

// A command of one type that carries orders of several kinds (as a
// diplomatic action command carries its action) and is tallied by the kind
// it holds. The kind is known only where it was posted: the copy rebuilt
// from the frame holds none, so a refusal at its turn is counted under the
// kind the session kept.
class CKindedCommand : public CCommand {
public:
    explicit CKindedCommand(int32_t kind = 0) : CCommand(KW_RANGE), m_kind(kind) {}
    bool IsValid() const override { return MarkedCountSwitch(); }
    int32_t GetTallyKind() const override { return m_kind != 0 ? m_kind : GetCommandType(); }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CKindedCommand>(*this);
    }

private:
    int32_t m_kind;
};

// One post: a probe (always valid), a switched command or a kinded one (of
// the kind, when not 0, switched too), marked or not, with the switch as it
// stands when it is posted.
struct SMarkedPost {
    bool switched;
    bool marked;
    bool validWhenPosted;
    int32_t kind = 0;
};

// The posts go out as one batch (as the opponents' outbox is flushed) and
// run in one update, with the switch as the case sets it then.
struct SMarkedCase {
    const char* name;
    std::vector<SMarkedPost> posts;
    bool validWhenExecuted;
    // Per type: {posted, refused}.
    std::map<int32_t, std::pair<int64_t, int64_t>> expected;
    int64_t unmarkedRefused = 0;
};

class MarkedCount : public ::testing::TestWithParam<SMarkedCase> {};

TEST_P(MarkedCount, CountsMarkedPostsAndRefusals) {
    const SMarkedCase& c = GetParam();
    CRegisteredCommands registered;
    RegisterCommand(std::make_unique<CSwitchedCommand>());
    RegisterCommand(std::make_unique<CKindedCommand>());
    CLogCapture capture;
    auto session = std::make_unique<CSession>("game", SESSION_MODE_LOCAL, nullptr);
    for (const SMarkedPost& post : c.posts) {
        MarkedCountSwitch() = post.validWhenPosted;
        std::unique_ptr<CCommand> command;
        if (post.kind != 0)
            command = std::make_unique<CKindedCommand>(post.kind);
        else if (post.switched)
            command = std::make_unique<CSwitchedCommand>();
        else
            command = std::make_unique<CProbeCommand>(KW_NAME, "p");
        command->SetMarked(post.marked);
        session->PostCommand(std::move(command));
    }
    MarkedCountSwitch() = c.validWhenExecuted;
    session->Update();
    MarkedCountSwitch() = true;
    std::map<int32_t, std::pair<int64_t, int64_t>> counted;
    for (const auto& [type, count] : session->GetMarkedCounts()) counted[type] = {count.posted, count.refused};
    EXPECT_EQ(counted, c.expected) << c.name;
    // Each refusal is logged once: the marked ones as the computer's (an AI
    // line), the others as an Error line.
    int64_t markedRefused = 0;
    for (const auto& [type, count] : c.expected) markedRefused += count.second;
    int64_t computerLines = 0;
    int64_t errorLines = 0;
    for (const SCapturedLogLine& line : capture.Lines()) {
        if (line.channel == LOG_AI && line.text.rfind("Refused computer order ", 0) == 0) ++computerLines;
        if (line.channel == LOG_ERROR && line.text.rfind("Refused order ", 0) == 0) ++errorLines;
    }
    EXPECT_EQ(computerLines, markedRefused) << c.name;
    EXPECT_EQ(errorLines, c.unmarkedRefused) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedCount,
    ::testing::Values(
        SMarkedCase{"valid throughout", {{true, true, true}, {false, true, true}}, true,
                    {{KW_VALUE, {1, 0}}, {KW_NAME, {1, 0}}}},
        SMarkedCase{"refused as posted", {{true, true, false}}, true, {{KW_VALUE, {1, 1}}}},
        SMarkedCase{"refused when its turn came", {{true, true, true}}, false, {{KW_VALUE, {1, 1}}}},
        // A command refused as posted takes no identity, so the next marked
        // one is still matched to its own.
        SMarkedCase{"refused as posted, then one refused at its turn", {{true, true, false}, {true, true, true}}, false,
                    {{KW_VALUE, {2, 2}}}},
        // The unmarked neighbours take identities between the marked ones.
        SMarkedCase{"marked among unmarked",
                    {{false, false, true}, {true, true, true}, {true, false, true}, {false, true, true}, {true, true, true}},
                    false, {{KW_VALUE, {2, 2}}, {KW_NAME, {1, 0}}}, 1},
        SMarkedCase{"unmarked refusals are not counted", {{true, false, false}, {true, false, true}}, false, {}, 2},
        // One command type holding two kinds: each kind its own line, and
        // nothing under the type itself.
        SMarkedCase{"kinds of one command type counted apart",
                    {{true, true, true, KW_OBJECTS}, {true, true, true, KW_DAILY_TICK}, {true, true, true, KW_OBJECTS}},
                    true, {{KW_OBJECTS, {2, 0}}, {KW_DAILY_TICK, {1, 0}}}},
        SMarkedCase{"kinds refused as posted and at their turn",
                    {{true, true, false, KW_OBJECTS}, {true, true, true, KW_DAILY_TICK}, {true, true, true, KW_OBJECTS},
                     {true, true, true}},
                    false, {{KW_OBJECTS, {2, 2}}, {KW_DAILY_TICK, {1, 1}}, {KW_VALUE, {1, 1}}}}),
    [](const ::testing::TestParamInfo<SMarkedCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A machine whose commands its host numbers (a client) has no opponents
// and counts nothing, even a marked command.
class CUnnumberedEndpoint : public CNetworkEndpoint {
public:
    CUnnumberedEndpoint() : CNetworkEndpoint(nullptr, 0) {}
    void PostCommand(std::unique_ptr<CCommand> command) override { m_posted.push_back(std::move(command)); }
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 2; }
    CCommandList m_posted;
};

TEST(MarkedCount, MachineThatDoesNotNumberCountsNothing) {
    CRegisteredCommands registered;
    auto session = std::make_unique<CSession>("game", SESSION_MODE_CLIENT, std::make_unique<CUnnumberedEndpoint>());
    auto command = std::make_unique<CProbeCommand>(KW_NAME, "p");
    command->SetMarked(true);
    session->PostCommand(std::move(command));
    EXPECT_TRUE(session->GetMarkedCounts().empty());
}

}  // namespace
