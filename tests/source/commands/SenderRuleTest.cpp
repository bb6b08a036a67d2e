// Who may send what: each command is checked against its sender on every
// machine alike. Players: A on machine 1 (the authority) with VEL, B on 2
// with ORM, C on 3 with TAM; nobody holds KAL; machine 4 has no entry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "commands/ConsoleCheatCommand.h"
#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "map/ConquerProvinceCommand.h"
#include "session/Session.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/commands/CommandWorld.h"

namespace {

// One row of the sender table. The command is made by a function, not stored ready, because the
// table is filled when the tests are registered, before a fixture has built the world the command
// needs.
struct SSenderCase {
    // Becomes part of the test's name, so it must be unique within the table and may hold only
    // letters, digits and underscores.
    const char* name;
    std::function<std::unique_ptr<CCommand>()> make;
    // The machine stamped on the command before the check. 0 stands for a command that nobody
    // stamped, which even an authority's command does not survive.
    int32_t sender;
    bool valid;
};

class SenderRuleTest : public CCommandWorld, public ::testing::WithParamInterface<SSenderCase> {};

// Commands are checked here but not run. The order counts: players and rulers must be in place
// before the command is made, and the stamp must be on it before IsValid, which compares that
// machine with the players' countries.
TEST_P(SenderRuleTest, OnlyTheRightSenderIsValid) {
    AddThreePlayers();
    // The ruler orders stand for any country order: every ruler could lead,
    // so only the sender decides.
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
        // KAL gets a ruler as well, though nobody plays it. Otherwise its convert-king orders
        // could fail for want of a ruler, and the rows on nobody's country would prove nothing
        // about senders.
        CMonarch* ruler = CreateMonarch();
        ruler->AssignNewMonarchId();
        Country(tag).InstallRuler(ruler, false, true);
    }
    std::unique_ptr<CCommand> command = GetParam().make();
    command->SetMachineId(GetParam().sender);
    EXPECT_EQ(command->IsValid(), GetParam().valid);
}

// The table's lambdas stand outside any fixture, so they reach the fixture's static Tag through
// this.
CCountryTag SenderTag(const char* text) { return CProvinceWorld::Tag(text); }

// A create_leader as a peer's frame brings it, its type as written.
std::unique_ptr<CCommand> LeaderAsRead(const char* tag, const char* type) {
    // Filled by the reader, so that a type word no leader has can get in the way it would from a
    // peer. The reader's result is dropped on purpose: the refusal has to come from IsValid. For
    // KAL from machine 1, "general" passes and "marshal" does not.
    auto command = std::make_unique<CCreateLeaderCommand>();
    ReadFromText(*command, std::string("country = \"") + tag + "\" leader = { type = " + type + " }");
    return command;
}

// The rows show several kinds of rule. Ticks, speed changes, conquests and seeds are refused from
// machine 2. A loan or a switch to the computer may come from the holder or the authority: for
// TAM, machines 3 and 1 pass and 2 fails. Ruler orders are stricter, as the authority may give
// them only for a country nobody holds: machine 1 fails for TAM but passes for KAL. A plain pause
// needs a player entry, which machine 4 lacks, and a forced one needs the authority.
INSTANTIATE_TEST_SUITE_P(
    Cases, SenderRuleTest,
    ::testing::Values(
        SSenderCase{"TickFromTheAuthority", [] { return std::make_unique<CDailyTickCommand>(1, 0); }, 1, true},
        SSenderCase{"TickFromTwo", [] { return std::make_unique<CDailyTickCommand>(1, 0); }, 2, false},
        SSenderCase{"TickUnstamped", [] { return std::make_unique<CDailyTickCommand>(1, 0); }, 0, false},
        SSenderCase{"FasterFromTwo", [] { return std::make_unique<CIncreaseGameSpeedCommand>(); }, 2, false},
        SSenderCase{"SlowerFromTwo", [] { return std::make_unique<CDecreaseGameSpeedCommand>(); }, 2, false},
        SSenderCase{"PauseFromTwo", [] { return std::make_unique<CPauseGame>("B", false, false); }, 2, true},
        SSenderCase{"ForcedPauseFromTwo", [] { return std::make_unique<CPauseGame>("B", true, false); }, 2, false},
        SSenderCase{"ForcedPauseFromOne", [] { return std::make_unique<CPauseGame>("A", true, false); }, 1, true},
        SSenderCase{"PauseWithoutEntry", [] { return std::make_unique<CPauseGame>("D", false, false); }, 4, false},
        SSenderCase{"ControllerNamingThreeFromTwo",
                    [] { return std::make_unique<CSetCountryControllerCommand>(SenderTag("KAL"), CCountryTag(), 3); }, 2,
                    false},
        SSenderCase{"ControllerNamingThreeFromThree",
                    [] { return std::make_unique<CSetCountryControllerCommand>(SenderTag("KAL"), CCountryTag(), 3); }, 3,
                    true},
        SSenderCase{"ControllerNamingThreeFromOne",
                    [] { return std::make_unique<CSetCountryControllerCommand>(SenderTag("KAL"), CCountryTag(), 3); }, 1,
                    true},
        SSenderCase{"ComputerForThreesCountryFromTwo", [] { return std::make_unique<CStartAICommand>(SenderTag("TAM")); }, 2,
                    false},
        SSenderCase{"ComputerForThreesCountryFromThree", [] { return std::make_unique<CStartAICommand>(SenderTag("TAM")); },
                    3, true},
        SSenderCase{"ComputerForThreesCountryFromOne", [] { return std::make_unique<CStartAICommand>(SenderTag("TAM")); }, 1,
                    true},
        SSenderCase{"LoanForThreesCountryFromOne", [] { return std::make_unique<CTakeBankLoanCommand>(SenderTag("TAM")); }, 1,
                    true},
        SSenderCase{"LoanForThreesCountryFromTwo", [] { return std::make_unique<CTakeBankLoanCommand>(SenderTag("TAM")); }, 2,
                    false},
        SSenderCase{"OrderForOwnCountry", [] { return std::make_unique<CConvertKingCommand>(SenderTag("ORM")); }, 2, true},
        SSenderCase{"OrderForAnotherPlayersCountry", [] { return std::make_unique<CConvertKingCommand>(SenderTag("TAM")); },
                    2, false},
        SSenderCase{"AuthorityOrderForAPlayersCountry",
                    [] { return std::make_unique<CConvertKingCommand>(SenderTag("TAM")); }, 1, false},
        SSenderCase{"AuthorityOrderForNobodysCountry", [] { return std::make_unique<CConvertKingCommand>(SenderTag("KAL")); },
                    1, true},
        SSenderCase{"OrderForNobodysCountryFromTwo", [] { return std::make_unique<CConvertKingCommand>(SenderTag("KAL")); },
                    2, false},
        SSenderCase{"LeaderForNobodysCountryFromOne", [] { return LeaderAsRead("KAL", "general"); }, 1, true},
        SSenderCase{"LeaderOfNoKindForNobodysCountryFromOne", [] { return LeaderAsRead("KAL", "marshal"); }, 1,
                    false},
        SSenderCase{"ConquestFromTwo", [] { return std::make_unique<CConquerProvinceCommand>(3, SenderTag("ORM")); }, 2, false},
        SSenderCase{"SeedFromTwo", [] { return std::make_unique<CSetRandomSeed>(5, 0); }, 2, false},
        SSenderCase{"PlayerAddingItselfFromTwo", [] { return std::make_unique<CAddPlayer>("B2", 2, true); }, 2,
                    true},
        SSenderCase{"PlayerAddingAnotherFromTwo", [] { return std::make_unique<CAddPlayer>("C2", 3, true); }, 2,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// Seating players is the set-up's: a machine other than the authority
// seats only itself, in any country (one another machine's player holds
// too: it plays beside that player), and not at all once the game runs (a
// player who took another country would pass every check made for that
// country's holder). The authority seats anyone.
struct SSeatingCase {
    // Test name suffix, under the same limits as in the table above.
    const char* name;
    std::function<std::unique_ptr<CCommand>()> make;
    int32_t sender;
    // False during the set-up, true once the game runs. The same command from the same machine can
    // change its answer on this alone.
    bool started;
    bool valid;
};

class SeatingRuleTest : public CCommandWorld, public ::testing::WithParamInterface<SSeatingCase> {};

// The in-game flag is set before the check because the seating rule reads the game's state as well
// as the sender. AddThreePlayers comes first, while the game is still in set-up.
TEST_P(SeatingRuleTest, OnlyTheSetUpSeatsAMachineItself) {
    AddThreePlayers();
    m_game.SetInGame(GetParam().started);
    std::unique_ptr<CCommand> command = GetParam().make();
    command->SetMachineId(GetParam().sender);
    EXPECT_EQ(command->IsValid(), GetParam().valid);
}

// Asks to seat machine 2 in the given country. The first tag is the new country; ORM, which
// machine 2's player holds already, goes second. With "ORM" both tags are the same, and that is
// still a valid request during the set-up.
std::unique_ptr<CCommand> SeatTwoOn(const char* tag) {
    return std::make_unique<CSetCountryControllerCommand>(SenderTag(tag), SenderTag("ORM"), 2);
}

// Read the rows in pairs. Seating machine 2 in VEL is valid from machine 2 during the set-up and
// refused from it after the start, while machine 1 may send it both times. Adding a player follows
// the same line: B2 may add itself before the start but not after, and the authority may still add
// D on machine 4 in a running game. Leaving is covered too: after the start, machine 2 cannot take
// its own player out by this command.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeatingRuleTest,
    ::testing::Values(
        SSeatingCase{"SetUpNobodysCountry", [] { return SeatTwoOn("KAL"); }, 2, false, true},
        SSeatingCase{"SetUpItsOwnCountry", [] { return SeatTwoOn("ORM"); }, 2, false, true},
        SSeatingCase{"SetUpTheAuthoritysCountry", [] { return SeatTwoOn("VEL"); }, 2, false, true},
        SSeatingCase{"SetUpAnotherJoinersCountry", [] { return SeatTwoOn("TAM"); }, 2, false, true},
        SSeatingCase{"SetUpByTheAuthority", [] { return SeatTwoOn("VEL"); }, 1, false, true},
        SSeatingCase{"StartedNobodysCountry", [] { return SeatTwoOn("KAL"); }, 2, true, false},
        SSeatingCase{"StartedTheAuthoritysCountry", [] { return SeatTwoOn("VEL"); }, 2, true, false},
        SSeatingCase{"StartedByTheAuthority", [] { return SeatTwoOn("VEL"); }, 1, true, true},
        SSeatingCase{"SetUpPlayerAddingItself", [] { return std::make_unique<CAddPlayer>("B2", 2, true); }, 2, false,
                     true},
        SSeatingCase{"StartedPlayerAddingItself", [] { return std::make_unique<CAddPlayer>("B2", 2, true); }, 2, true,
                     false},
        SSeatingCase{"StartedPlayerLeaving", [] { return std::make_unique<CAddPlayer>("B", 2, false); }, 2, true,
                     false},
        SSeatingCase{"StartedPlayerAddedByTheAuthority", [] { return std::make_unique<CAddPlayer>("D", 4, true); },
                     1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The log names the rule a refused command broke: the sender's, else the
// class's own.
struct SRefusalReasonCase {
    // Test name suffix, as in the other tables.
    const char* name;
    std::function<std::unique_ptr<CCommand>()> make;
    int32_t sender;
    bool started;
    // The full text expected, including the machine number or country tag filled in from the
    // command.
    const char* reason;
};

class RefusalReasonTest : public CCommandWorld, public ::testing::WithParamInterface<SRefusalReasonCase> {};

// Each row must be refused, and the reason is asked for only after that has been established. A
// row that turned out valid would stop at the assertion instead of comparing a reason that has no
// meaning.
TEST_P(RefusalReasonTest, NamesTheBrokenRule) {
    AddThreePlayers();
    m_game.SetInGame(GetParam().started);
    std::unique_ptr<CCommand> command = GetParam().make();
    command->SetMachineId(GetParam().sender);
    ASSERT_FALSE(command->IsValid());
    EXPECT_EQ(command->GetRefusalReason(), GetParam().reason);
}

// Several rows pass the sender's rule on purpose, so that the class's own reason shows. In
// ControllerAfterTheStart machine 2 is the machine the command names, which leaves the start as
// the broken rule. In UnseatingFromTwo the sender fits as well and the game has not started, so
// the empty country tag is what is reported. ControllerForAnotherMachine comes from 3 yet its text
// says 2: the number is the machine named in the command, not the sender. In the same way the
// loan's text names VEL, the country asked for, and not the sender's ORM.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalReasonTest,
    ::testing::Values(
        SRefusalReasonCase{"TickFromTwo", [] { return std::make_unique<CDailyTickCommand>(1, 0); }, 2, true,
                           "only the authority may send it"},
        SRefusalReasonCase{"ControllerForAnotherMachine", [] { return SeatTwoOn("KAL"); }, 3, false,
                           "only the authority or the machine it names (2) may send it"},
        SRefusalReasonCase{"LoanForAnotherPlayersCountry",
                           [] { return std::make_unique<CTakeBankLoanCommand>(SenderTag("VEL")); }, 2, true,
                           "only the authority or the machine whose player holds VEL may send it"},
        SRefusalReasonCase{"ControllerAfterTheStart", [] { return SeatTwoOn("VEL"); }, 2, true,
                           "after the start only the authority seats players"},
        SRefusalReasonCase{"UnseatingFromTwo",
                           [] { return std::make_unique<CSetCountryControllerCommand>(CCountryTag(), SenderTag("ORM"), 2); },
                           2, false, "it names no country"},
        SRefusalReasonCase{"PlayerAfterTheStart", [] { return std::make_unique<CAddPlayer>("B2", 2, true); }, 2,
                           true, "after the start only the authority seats players"},
        SRefusalReasonCase{"ForcedPauseFromTwo", [] { return std::make_unique<CPauseGame>("B", true, false); }, 2,
                           true, "only the authority forces a pause"}),
    [](const auto& info) { return std::string(info.param.name); });

using EmpireSenderTest = CCommandWorld;

// The emperor never dismantles its own empire, whoever sends it.
TEST_F(EmpireSenderTest, TheEmperorMayNotDismantle) {
    // Gives ORM to machine 2, so the stamp below satisfies the holder's rule and being emperor is
    // what remains to refuse the command.
    AddThreePlayers();
    SetEmperor(Tag("ORM"));
    CDismantleHRECommand byEmperor(Tag("ORM"));
    byEmperor.SetMachineId(2);
    EXPECT_FALSE(byEmperor.IsValid());
    // Asks the country directly, without command or sender, to show that the refusal rests on the
    // country's own state.
    EXPECT_FALSE(Country("ORM").CanDismantleEmpire());
}

// The console's cheats: the holder of the acting country sends them, and
// only in a game without network; a host's or a client's game refuses them
// from every machine.
struct SCheatSenderCase {
    const char* name;
    // One of the SESSION_MODE values; it decides whether cheats are possible at all, before the
    // sender matters.
    int32_t mode;
    // The country the cheat acts for, which need not be the sender's own.
    const char* tag;
    int32_t sender;
    bool valid;
};

class CheatSenderRuleTest : public CCommandWorld, public ::testing::WithParamInterface<SCheatSenderCase> {};

// The session has to be installed before IsValid, since the rule depends on its mode. The cheat is
// only checked and not executed, so the empty argument list does no harm.
TEST_P(CheatSenderRuleTest, OnlyTheHolderInAGameWithoutNetwork) {
    AddThreePlayers();
    // Lives on the stack, while SetSession makes it reachable from everywhere. It must be taken
    // out again before the test returns.
    CSession session("InitialSession", GetParam().mode, nullptr);
    SetSession(&session);
    CConsoleCheatCommand command(Tag(GetParam().tag), "cash", {});
    command.SetMachineId(GetParam().sender);
    // An expectation and not an assertion: a failing row carries on to the reset below, where an
    // early return would leave a pointer to a dead session for the next test.
    EXPECT_EQ(command.IsValid(), GetParam().valid);
    SetSession(nullptr);
}

// In a local game the authority has no special right over a held country: machine 1 may cheat for
// VEL, its own, and for KAL, which nobody holds, but not for ORM. The host and client rows use
// senders that do hold the country, so the mode alone refuses them. HostHolder is LocalHolder with
// just the mode changed, and the answer turns from true to false.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheatSenderRuleTest,
    ::testing::Values(SCheatSenderCase{"LocalHolder", SESSION_MODE_LOCAL, "VEL", 1, true},
                      SCheatSenderCase{"LocalAnotherMachine", SESSION_MODE_LOCAL, "VEL", 2, false},
                      SCheatSenderCase{"LocalAuthorityForAHeldCountry", SESSION_MODE_LOCAL, "ORM", 1, false},
                      SCheatSenderCase{"LocalAuthorityForNobodysCountry", SESSION_MODE_LOCAL, "KAL", 1, true},
                      SCheatSenderCase{"LocalUnstamped", SESSION_MODE_LOCAL, "VEL", 0, false},
                      SCheatSenderCase{"HostHolder", SESSION_MODE_HOST, "VEL", 1, false},
                      SCheatSenderCase{"HostJoinersHolder", SESSION_MODE_HOST, "ORM", 2, false},
                      SCheatSenderCase{"ClientHolder", SESSION_MODE_CLIENT, "ORM", 2, false},
                      SCheatSenderCase{"ClientAuthoritysHolder", SESSION_MODE_CLIENT, "VEL", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
