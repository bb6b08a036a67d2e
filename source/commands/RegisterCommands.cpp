/*
 * Fills the command registry with default-constructed prototypes and can check the filled registry
 * for commands that lack a sender rule. RegisterCommands hands over the prototypes as unique_ptr,
 * so the registry owns them from then on, and ends with two helper calls that add the file
 * transfer's and the meta server's. ClearCommands empties that same registry.
 * FindCommandsWithoutSenderRule reads it by type id, so it has something to inspect only between
 * the other two calls.
 */
#include "commands/RegisterCommands.h"

#include <memory>

#include "commands/ChatCommands.h"
#include "commands/ColonyCommands.h"
#include "commands/ConsoleCheatCommand.h"
#include "commands/ConstructionCommands.h"
#include "commands/ControlCommands.h"
#include "commands/DecisionCommand.h"
#include "commands/DiplomaticActionCommand.h"
#include "commands/EconomyCommands.h"
#include "commands/FileTransferCommands.h"
#include "commands/GameCommand.h"
#include "commands/MoveOrder.h"
#include "commands/PapacyCommands.h"
#include "commands/GovernanceCommands.h"
#include "commands/LeaderCommands.h"
#include "commands/SelectEventOptionCommand.h"
#include "commands/SetupCommands.h"
#include "commands/SpyCommand.h"
#include "commands/StandingCommands.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "data/Token.h"
#include "map/ConquerProvinceCommand.h"
#include "metaserver/MetaServerCommands.h"
#include "session/CommandRegistry.h"

// A new command class needs a line here unless something else registers it. Without one,
// FindCommandPrototype has nothing to return for its type, and FindCommandsWithoutSenderRule
// passes over it in silence, because that check sees registered prototypes and not classes.
void RegisterCommands() {
    // In the order of the command table; the later issues add theirs.
    RegisterCommand(std::make_unique<CChangeAdvisorCommand>());
    RegisterCommand(std::make_unique<CSendColonistCommand>());
    RegisterCommand(std::make_unique<CChangePreferedUnit>());
    RegisterCommand(std::make_unique<CConstructBuildingCommand>());
    RegisterCommand(std::make_unique<CConstructUnitCommand>());
    RegisterCommand(std::make_unique<CCreateUnitCommand>());
    RegisterCommand(std::make_unique<CCancelUnitConstructionCommand>());
    RegisterCommand(std::make_unique<CSetCountryControllerCommand>());
    RegisterCommand(std::make_unique<CClearAllControllersCommand>());
    RegisterCommand(std::make_unique<CCreateVassalCommand>());
    RegisterCommand(std::make_unique<CCreateSuccessionWarCommand>());
    RegisterCommand(std::make_unique<CDiscoverCommand>());
    RegisterCommand(std::make_unique<CMoveCapitalCommand>());
    RegisterCommand(std::make_unique<CChangeProvinceNameCommand>());
    RegisterCommand(std::make_unique<CChangeProvinceCapitalNameCommand>());
    RegisterCommand(std::make_unique<CCastElectoralVoteCommand>());
    RegisterCommand(std::make_unique<CExecuteDecisionCommand>());
    RegisterCommand(std::make_unique<CDiplomaticActionCommand>());
    RegisterCommand(std::make_unique<CTakeBankLoanCommand>());
    RegisterCommand(std::make_unique<CGoBankruptCommand>());
    RegisterCommand(std::make_unique<CTakeWartaxesCommand>());
    RegisterCommand(std::make_unique<CBoostCommand>());
    RegisterCommand(std::make_unique<CCancelLoanCommand>());
    RegisterCommand(std::make_unique<CExtendLoanCommand>());
    RegisterCommand(std::make_unique<CPayLoanCommand>());
    RegisterCommand(std::make_unique<CChangeMaintenanceCommand>());
    RegisterCommand(std::make_unique<CChangeColonialMaintenanceCommand>());
    RegisterCommand(std::make_unique<CChangeMissionaryMaintenanceCommand>());
    RegisterCommand(std::make_unique<CChangeInvestmentCommand>());
    RegisterCommand(std::make_unique<CSendMerchantCommand>());
    RegisterCommand(std::make_unique<CChangePriorityInCotCommand>());
    RegisterCommand(std::make_unique<CCreateCoTCommand>());
    RegisterCommand(std::make_unique<CDestroyCoTCommand>());
    // The prototype's option is -1, so it fails its own IsValidInGame. It stands in the registry
    // to be looked up by type and is not an order to be run as it is.
    RegisterCommand(std::make_unique<CSelectEventOptionCommand>());
    // The eight from here to CAddPlayer are built on CSetupCommand. Their kin stand elsewhere, the
    // two controller orders further up and the lobby, seed and chat buffer ones further down,
    // because the table's order decides the place and not the subject.
    RegisterCommand(std::make_unique<CStartGame>());
    RegisterCommand(std::make_unique<CQuit>());
    RegisterCommand(std::make_unique<CSelectBookmark>());
    RegisterCommand(std::make_unique<CClearBookmark>());
    RegisterCommand(std::make_unique<CResetGame>());
    RegisterCommand(std::make_unique<CSetGamePlayOptions>());
    RegisterCommand(std::make_unique<CSetHistoryDate>());
    RegisterCommand(std::make_unique<CAddPlayer>());
    RegisterCommand(std::make_unique<CStartAICommand>());
    RegisterCommand(std::make_unique<CDismantleHRECommand>());
    RegisterCommand(std::make_unique<CPlayerConnected>());
    RegisterCommand(std::make_unique<CSetRandomSeed>());
    RegisterCommand(std::make_unique<CPauseGame>());
    RegisterCommand(std::make_unique<CAutosave>());
    RegisterCommand(std::make_unique<CCreateLeaderCommand>());
    RegisterCommand(std::make_unique<CConvertKingCommand>());
    RegisterCommand(std::make_unique<CAssignLeaderCommand>());
    RegisterCommand(std::make_unique<CConquerProvinceCommand>());
    RegisterCommand(std::make_unique<CCancelMissionCommand>());
    RegisterCommand(std::make_unique<CBribeCardinalCommand>());
    RegisterCommand(std::make_unique<CChangeIdea>());
    RegisterCommand(std::make_unique<CChangePolicies>());
    RegisterCommand(std::make_unique<CChangeFoG>());
    RegisterCommand(std::make_unique<CExecuteRebelAcceptanceCommand>());
    RegisterCommand(std::make_unique<CSendMissionaryCommand>());
    RegisterCommand(std::make_unique<CClaimDefender>());
    RegisterCommand(std::make_unique<CSpyCommand>());
    RegisterCommand(std::make_unique<CDailyTickCommand>());
    RegisterCommand(std::make_unique<CGameEndCommand>());
    RegisterCommand(std::make_unique<CIncreaseGameSpeedCommand>());
    RegisterCommand(std::make_unique<CDecreaseGameSpeedCommand>());
    RegisterCommand(std::make_unique<CMoveOrderCommand>());
    RegisterCommand(std::make_unique<CCancelMovementCommand>());
    RegisterCommand(std::make_unique<CAssaultCommand>());
    RegisterCommand(std::make_unique<CDisbandCommand>());
    // The orders that reshape units and those a unit carries out on the
    // province it stands in, each in its place of the table.
    RegisterCommand(std::make_unique<CDisbandRegimentCommand>());
    RegisterCommand(std::make_unique<CMergeCommand>());
    RegisterCommand(std::make_unique<CReinforceCommand>());
    RegisterCommand(std::make_unique<CTransferSubUnitCommand>());
    RegisterCommand(std::make_unique<CAttackNativesCommand>());
    RegisterCommand(std::make_unique<CBurnColonyCommand>());
    RegisterCommand(std::make_unique<CSeizeColonyCommand>());
    RegisterCommand(std::make_unique<CScorchEarthCommand>());
    RegisterCommand(std::make_unique<CDetachSiegeCommand>());
    RegisterCommand(std::make_unique<CDetachBlockadeCommand>());
    RegisterCommand(std::make_unique<CDetachMercCommand>());
    RegisterCommand(std::make_unique<CPatrolCommand>());
    RegisterCommand(std::make_unique<CRenameUnitCommand>());
    RegisterCommand(std::make_unique<CRenameSubUnitCommand>());
    RegisterCommand(std::make_unique<CConsolidateCommand>());
    RegisterCommand(std::make_unique<CChatMessageCommand>());
    RegisterCommand(std::make_unique<CWriteToChatBuffer>());
    // The developer console's cheats, for a game without network.
    RegisterCommand(std::make_unique<CConsoleCheatCommand>());
    // The ledger's automatic merchant switch, after every earlier order.
    RegisterCommand(std::make_unique<CAutoSendMerchantsCommand>());
    // The large-file transfer's three come after the game's own.
    RegisterFileTransferCommands();
    // Then the meta server's messages, for the lobby client.
    RegisterMetaServerCommands();
}

// This empties the whole registry, the file transfer's and meta server's prototypes included. The
// registry owns what it was given, so a pointer got from FindCommandPrototype must not be kept
// past this call.
void ClearCommands() { ClearCommandRegistry(); }

namespace {

// The bound is inclusive: ids 0 to 65535 are asked, 65536 lookups in all. A type id above it would
// go unchecked. The counter has to be wider than 16 bits, since a uint16_t would wrap from 65535
// to 0 and the loop would not end.
constexpr int32_t kHighestCommandTypeId = 0xFFFF;

}  // namespace

// The result is in rising order of type id, not in the order of registration. Each id is asked
// once, so a type is listed at most once, and an empty list means that no registered command
// failed the check.
std::vector<std::string> FindCommandsWithoutSenderRule() {
    std::vector<std::string> found;
    // Type keywords are token ids; every id a token may have is asked.
    for (int32_t type = 0; type <= kHighestCommandTypeId; ++type) {
        // The pointer is borrowed from the registry and used only within this turn of the loop.
        const CCommand* prototype = FindCommandPrototype(type);
        // An id that belongs to no command gives null. That is the ordinary case for a keyword
        // naming a field or a value, so it is skipped and not reported.
        if (!prototype) continue;
        // The meta server's messages never run in a game: they are valid
        // only on the meta server's or the lobby client's session.
        if (dynamic_cast<const CMetaMessage*>(prototype)) continue;
        // The cast gives null for a prototype that is not a CGameCommand. Such a command has no
        // GetSenderRule to ask, so it is reported just like one whose rule is SENDER_RULE_NONE.
        const auto* command = dynamic_cast<const CGameCommand*>(prototype);
        // The null test has to come first, as it keeps GetSenderRule from being called through a
        // null pointer. CSelectEventOptionCommand, for example, answers
        // SENDER_COUNTRY_HOLDER_OR_AUTHORITY and so is not listed.
        if (!command || command->GetSenderRule() == SENDER_RULE_NONE) found.push_back(GetTokenText(type));
    }
    return found;
}
