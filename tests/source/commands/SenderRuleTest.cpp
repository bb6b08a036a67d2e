// Who may send what: each command is checked against its sender on every
// machine alike. Players: A on machine 1 (the authority) with VEL, B on 2
// with ORM, C on 3 with TAM; nobody holds KAL; machine 4 has no entry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "map/ConquerProvinceCommand.h"
#include "source/commands/CommandWorld.h"

namespace {

struct SSenderCase {
    const char* name;
    std::function<std::unique_ptr<CCommand>()> make;
    int32_t sender;
    bool valid;
};

class SenderRuleTest : public CCommandWorld, public ::testing::WithParamInterface<SSenderCase> {};

TEST_P(SenderRuleTest, OnlyTheRightSenderIsValid) {
    AddThreePlayers();
    // The ruler orders stand for any country order: every ruler could lead,
    // so only the sender decides.
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
        CMonarch* ruler = CreateMonarch();
        ruler->AssignNewMonarchId();
        Country(tag).InstallRuler(ruler, false, true);
    }
    std::unique_ptr<CCommand> command = GetParam().make();
    command->SetMachineId(GetParam().sender);
    EXPECT_EQ(command->IsValid(), GetParam().valid);
}

CCountryTag T(const char* text) { return CProvinceWorld::Tag(text); }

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
                    [] { return std::make_unique<CSetCountryControllerCommand>(T("KAL"), CCountryTag(), 3); }, 2,
                    false},
        SSenderCase{"ControllerNamingThreeFromThree",
                    [] { return std::make_unique<CSetCountryControllerCommand>(T("KAL"), CCountryTag(), 3); }, 3,
                    true},
        SSenderCase{"ControllerNamingThreeFromOne",
                    [] { return std::make_unique<CSetCountryControllerCommand>(T("KAL"), CCountryTag(), 3); }, 1,
                    true},
        SSenderCase{"ComputerForThreesCountryFromTwo", [] { return std::make_unique<CStartAICommand>(T("TAM")); }, 2,
                    false},
        SSenderCase{"ComputerForThreesCountryFromThree", [] { return std::make_unique<CStartAICommand>(T("TAM")); },
                    3, true},
        SSenderCase{"ComputerForThreesCountryFromOne", [] { return std::make_unique<CStartAICommand>(T("TAM")); }, 1,
                    true},
        SSenderCase{"LoanForThreesCountryFromOne", [] { return std::make_unique<CTakeBankLoanCommand>(T("TAM")); }, 1,
                    true},
        SSenderCase{"LoanForThreesCountryFromTwo", [] { return std::make_unique<CTakeBankLoanCommand>(T("TAM")); }, 2,
                    false},
        SSenderCase{"OrderForOwnCountry", [] { return std::make_unique<CConvertKingCommand>(T("ORM")); }, 2, true},
        SSenderCase{"OrderForAnotherPlayersCountry", [] { return std::make_unique<CConvertKingCommand>(T("TAM")); },
                    2, false},
        SSenderCase{"AuthorityOrderForAPlayersCountry",
                    [] { return std::make_unique<CConvertKingCommand>(T("TAM")); }, 1, false},
        SSenderCase{"AuthorityOrderForNobodysCountry", [] { return std::make_unique<CConvertKingCommand>(T("KAL")); },
                    1, true},
        SSenderCase{"OrderForNobodysCountryFromTwo", [] { return std::make_unique<CConvertKingCommand>(T("KAL")); },
                    2, false},
        SSenderCase{"ConquestFromTwo", [] { return std::make_unique<CConquerProvinceCommand>(3, T("ORM")); }, 2, false},
        SSenderCase{"SeedFromTwo", [] { return std::make_unique<CSetRandomSeed>(5, 0); }, 2, false},
        SSenderCase{"PlayerAddingItselfFromTwo", [] { return std::make_unique<CAddPlayer>("B2", 2, true); }, 2,
                    true},
        SSenderCase{"PlayerAddingAnotherFromTwo", [] { return std::make_unique<CAddPlayer>("C2", 3, true); }, 2,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

using EmpireSenderTest = CCommandWorld;

// The emperor never dismantles its own empire, whoever sends it.
TEST_F(EmpireSenderTest, TheEmperorMayNotDismantle) {
    AddThreePlayers();
    SetEmperor(Tag("ORM"));
    CDismantleHRECommand byEmperor(Tag("ORM"));
    byEmperor.SetMachineId(2);
    EXPECT_FALSE(byEmperor.IsValid());
    EXPECT_FALSE(Country("ORM").CanDismantleEmpire());
}

}  // namespace
