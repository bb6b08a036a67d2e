#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/DecisionCommand.h"
#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Decision.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "session/CommandRegistry.h"
#include "source/commands/CommandWorld.h"

namespace {

// The draws the decisions' effects made, in order.
std::vector<int32_t>& DecisionDraws() {
    static std::vector<int32_t> draws;
    return draws;
}

// "stability = N": N draws of the scope's generator, noted.
class CDecisionDrawEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t) override {
        for (int32_t i = 0; i < GetValue() / 1000; ++i) DecisionDraws().push_back(scope.Draw(100000));
    }
};

// Players on machines 1 (VEL, this machine's), 2 (ORM) and 3 (TAM).
class DecisionCommandWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterEffectClass(KW_STABILITY, [] { return std::make_unique<CDecisionDrawEffect>(); });
        Read("DECISIONUS = { }\r\nDECISIONOTHER = { }\r\nPROVDECISIONUS = { }\r\nPROVDECISIONOTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(4, false);
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_dir.WriteFile("decisions/d.txt",
                        "country_decisions = {\r\n"
                        "  charter = { effect = { stability = 3 } }\r\n"
                        "  never_offered = { potential = { OR = { } } }\r\n"
                        "  never_allowed = { allow = { OR = { } } }\r\n"
                        "}\r\n"
                        "province_decisions = { roads = { effect = { stability = 1 } } }\r\n");
        GetDecisionManager().Load({m_dir / "decisions/d.txt"});
        DecisionDraws().clear();
        m_messages.Clear();
    }
    void TearDown() override {
        DestroyDecisionManager();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }
    static CEventScope Scope(const char* tag, int32_t province, int32_t seed) {
        CEventScope scope(seed);
        if (tag) scope.SetCountry(Tag(tag));
        scope.SetProvince(province);
        return scope;
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }
    // The parameter names of the last message.
    std::vector<std::string> LastParameterNames() const {
        std::vector<std::string> names;
        if (m_messages.GetMessages().empty()) return names;
        for (const SMessageParameter& parameter : m_messages.GetMessages().back().GetParameters().GetParameters())
            names.push_back(parameter.key);
        return names;
    }
};

TEST_F(DecisionCommandWorld, ValidForAKnownDecisionWhoseBlocksHoldOnAProvinceOnTheMap) {
    const struct {
        const char* name;
        const char* decision;
        CEventScope scope;
        int32_t machine;
        bool valid;
    } cases[] = {
        {"country decision", "charter", Scope("VEL", 0, 1), 1, true},
        {"province decision", "roads", Scope("VEL", 2, 1), 1, true},
        {"unknown decision", "nosuch", Scope("VEL", 0, 1), 1, false},
        {"potential fails", "never_offered", Scope("VEL", 0, 1), 1, false},
        {"allow fails", "never_allowed", Scope("VEL", 0, 1), 1, false},
        {"province past the map", "roads", Scope("VEL", 10, 1), 1, false},
        {"negative province", "roads", Scope("VEL", -2, 1), 1, false},
        {"another machine's country", "charter", Scope("ORM", 0, 1), 1, false},
        {"its own machine", "charter", Scope("ORM", 0, 1), 2, true},
        {"province owner's machine", "roads", Scope(nullptr, 4, 1), 2, true},
        {"not the province owner's machine", "roads", Scope(nullptr, 4, 1), 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CExecuteDecisionCommand command(c.decision, c.scope);
        command.SetMachineId(c.machine);
        EXPECT_EQ(command.IsValid(), c.valid);
    }
}

// The player's country decision: DECISIONUS with the country, title and
// description; the effect runs once; the history holds the decision, dated
// today. A province decision names the province too and goes to the
// province's history.
TEST_F(DecisionCommandWorld, ThePlayersDecisionIsToldRunAndRecordedToday) {
    CExecuteDecisionCommand country("charter", Scope("VEL", 0, 7));
    ASSERT_TRUE(Run(country, 1));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"DECISIONUS"});
    EXPECT_EQ(LastParameterNames(), (std::vector<std::string>{"COUNTRY", "EVENT", "DESC"}));
    EXPECT_EQ(DecisionDraws().size(), 3u);
    std::string history = WriteText(Country("VEL").GetHistory());
    EXPECT_NE(history.find("1450.6.1"), std::string::npos) << history;
    EXPECT_NE(history.find("charter"), std::string::npos) << history;

    m_messages.Clear();
    CExecuteDecisionCommand province("roads", Scope("VEL", 2, 7));
    ASSERT_TRUE(Run(province, 1));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"PROVDECISIONUS"});
    EXPECT_EQ(LastParameterNames(), (std::vector<std::string>{"COUNTRY", "EVENT", "DESC", "PROVINCENAME"}));
    history = WriteText(P(2).GetHistory());
    EXPECT_NE(history.find("1450.6.1"), std::string::npos) << history;
    EXPECT_NE(history.find("roads"), std::string::npos) << history;
    EXPECT_EQ(WriteText(Country("VEL").GetHistory()).find("roads"), std::string::npos);
}

// Another country's decision is told only when the player knows the acting
// country's capital; the effect runs either way. A province scope without a
// country is always another's: the message compares the scope's own country.
TEST_F(DecisionCommandWorld, OthersDecisionsAreToldWhenTheirCapitalIsKnown) {
    const struct {
        const char* name;
        const char* decision;
        CEventScope scope;
        int32_t machine;
        bool capitalKnown;
        std::vector<std::string> messages;
    } cases[] = {
        {"unknown capital", "charter", Scope("ORM", 0, 5), 2, false, {}},
        {"known capital", "charter", Scope("ORM", 0, 5), 2, true, {"DECISIONOTHER"}},
        {"province of another", "roads", Scope("ORM", 4, 5), 2, true, {"PROVDECISIONOTHER"}},
        {"player's province without a country", "roads", Scope(nullptr, 2, 5), 1, true, {"PROVDECISIONOTHER"}},
    };
    // The rules' view with discovery on; VEL is still the player.
    m_view.discoveryOn = true;
    m_view.playerCountry = Tag("VEL").GetIndex();
    SetGameStateView(&m_view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.capitalKnown) {
            P(4).Discover(Tag("VEL"), m_game.GetCurrentDate(), false, false);
            P(1).Discover(Tag("VEL"), m_game.GetCurrentDate(), false, false);
        } else {
            P(4).Undiscover(Tag("VEL"));
        }
        m_messages.Clear();
        DecisionDraws().clear();
        CExecuteDecisionCommand command(c.decision, c.scope);
        ASSERT_TRUE(Run(command, c.machine));
        EXPECT_EQ(MessageTypes(), c.messages);
        EXPECT_FALSE(DecisionDraws().empty());
    }
    SetGameStateView(&m_game);
}

// Written and read back (text and binary, through the registry), the
// command reseeds its scope and its effect draws the same numbers.
TEST_F(DecisionCommandWorld, WrittenAndReadBackItDrawsAlike) {
    CEventScope scope = Scope("VEL", 0, 20451);
    scope.Draw(10);  // the taker's scope has moved on since its seeding
    CExecuteDecisionCommand original("charter", scope);
    ASSERT_TRUE(Run(original, 1));
    const std::vector<int32_t> expected = DecisionDraws();
    ASSERT_EQ(expected.size(), 3u);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CInput input = CInput::Of(WriteToBlob(original, binary), binary);
        std::unique_ptr<CCommand> read = CCommandFactory().CreateCommand(*input, KW_EXECUTE_DECISION_COMMAND);
        ASSERT_NE(read, nullptr);
        read->Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        auto& decision = static_cast<CExecuteDecisionCommand&>(*read);
        EXPECT_EQ(decision.GetDecisionName(), "charter");
        EXPECT_EQ(decision.GetScope().GetSeed(), 20451);
        DecisionDraws().clear();
        ASSERT_TRUE(Run(decision, 1));
        EXPECT_EQ(DecisionDraws(), expected);
        std::unique_ptr<CCommand> clone = decision.CloneCommand("");
        const auto& cloned = static_cast<CExecuteDecisionCommand&>(*clone);
        EXPECT_EQ(&cloned.GetScope().GetThisScope(), &cloned.GetScope());
    }
}

}  // namespace

namespace {

// A screen that counts the refreshes of its open ledger.
class CLedgerCountingScreen : public CKT7Idler {
public:
    CLedgerCountingScreen() : CKT7Idler(nullptr, [] { return 0.0; }) {}
    void RefreshLedger() override { ++refreshes; }
    int32_t refreshes = 0;
};

}  // namespace

// The current screen refreshes its ledger after a decision of a country a
// human plays (on this machine or another), never after the computer's or
// a province decision without a country.
TEST_F(DecisionCommandWorld, AHumansDecisionRefreshesTheLedger) {
    const struct {
        const char* name;
        const char* decision;
        CEventScope scope;
        ECountryController orm;
        int32_t refreshes;
    } cases[] = {
        {"local human", "charter", Scope("VEL", 0, 1), CONTROLLER_COMPUTER, 1},
        {"local human's province", "roads", Scope("VEL", 2, 1), CONTROLLER_COMPUTER, 1},
        {"remote human", "charter", Scope("ORM", 0, 1), CONTROLLER_REMOTE_HUMAN, 1},
        {"computer", "charter", Scope("ORM", 0, 1), CONTROLLER_COMPUTER, 0},
        {"no country", "roads", Scope(nullptr, 2, 1), CONTROLLER_COMPUTER, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLedgerCountingScreen screen;
        m_game.SetCurrentScreen(&screen);
        m_game.SetCountryController(Tag("ORM"), c.orm);
        CExecuteDecisionCommand(c.decision, c.scope).Execute();
        EXPECT_EQ(screen.refreshes, c.refreshes);
        m_game.SetCurrentScreen(&m_screen);
    }
}
