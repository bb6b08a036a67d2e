/*
 * Turns an input into a player's order and runs it on a small live game, which is loaded again
 * from one save after an execution. The start function builds the world, arranges war, colony and
 * siege in it where the pieces allow, and keeps the written game in a process-wide state that the
 * run depends on. A decoded command must first write and read back to the same frame; a listed
 * order that is then valid for the authority is executed, and the game it leaves must still write
 * a save. The seed maker uses the same encoder, first on bare prototypes, then on orders filled
 * from the running world, so it belongs between start and stop.
 */
#include "fuzz/playercommands/PlayerCommandHarness.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "commands/ColonyCommands.h"
#include "commands/ConsoleCheatCommand.h"
#include "commands/ConstructionCommands.h"
#include "commands/EconomyCommands.h"
#include "commands/GameCommand.h"
#include "commands/GovernanceCommands.h"
#include "commands/LeaderCommands.h"
#include "commands/MoveOrder.h"
#include "commands/StandingCommands.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "core/Blob.h"
#include "core/FixedPoint.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "country/Loan.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "map/ConquerProvinceCommand.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "rules/Building.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/UnitType.h"
#include "script/EventScope.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"

namespace {

// The one state shared by start, run and stop. A set world is the mark that the start succeeded.
struct SPlayerCommandFuzzWorld {
    std::unique_ptr<CEconomySimulation> world;
    // The started game's save: every input after an execution starts from it.
    std::string start;
    // Counts the orders that passed the validity check and ran, since the last successful start;
    // stopping leaves the number readable.
    int64_t executed = 0;
};

// Built on the first call and then shared by every caller in the process, so there is one world at
// a time.
SPlayerCommandFuzzWorld& PlayerCommandFuzzWorld() {
    static SPlayerCommandFuzzWorld world;
    return world;
}

// The player's orders this target executes; the lobby, clock, transfer and
// other orders are left to their own targets (some end or reset the game).
constexpr int32_t kPlayerCommandKeywords[] = {
    KW_TAKE_BANK_LOAN,       KW_GO_BANKRUPT,
    KW_TAKE_WARTAXES,        KW_BOOST,
    KW_CANCEL_LOAN,          KW_EXTEND_LOAN,
    KW_PAY_LOAN,             KW_CHANGE_MAINTENANCE,
    KW_CHANGE_COLONIAL_MAINTENANCE, KW_CHANGE_MISSIONARY_MAINTENANCE,
    KW_CHANGE_INVESTMENT,    KW_SEND_MERCHANT,
    KW_CHANGE_COT_PRIORITY,  KW_CREATE_COT,
    KW_DESTROY_COT,          KW_CHANGE_ADVISOR,
    KW_SEND_COLONIST,        KW_CHANGE_PREFERED_UNIT,
    KW_CONSTRUCTBUILDING,    KW_BUILDUNIT,
    KW_CREATE_UNIT,          KW_CANCEL_UNIT,
    KW_CREATEVASSAL,         KW_CREATE_SUCCESSION_WAR,
    KW_DISCOVERCOMMAND,      KW_MOVE_CAPITAL,
    KW_CHANGE_PROVINCE_NAME, KW_CHANGE_PROVINCE_CAPITAL_NAME,
    KW_CAST_ELECTORAL_VOTE_COMMAND, KW_CREATE_LEADER,
    KW_CONVERT_KING,         KW_ASSIGN_LEADER,
    KW_CONQUERCOMMAND,       KW_CHANGEIDEA,
    KW_CHANGEPOLICIES,       KW_CHANGEFOG,
    KW_EXECUTE_REBEL_ACCEPTANCE_COMMAND, KW_SEND_MISSIONARY,
    KW_CLAIMDEFENDER,        KW_MOVE_ORDER,
    KW_CANCEL_MOVEMENT,      KW_DISBAND_UNIT,
    KW_PATROL,               KW_ASSAULT,
    // The orders that reshape units.
    KW_DISBAND_REGIMENT,     KW_MERGE_UNITS,
    KW_REINFORCE,            KW_TRANSFER_SUBUNIT,
    KW_DETACH_SIEGE,         KW_DETACH_BLOCKADE,
    KW_DETACH_MERC,          KW_RENAME_UNIT,
    KW_RENAME_SUB_UNIT,      KW_CONSOLIDATE,
    // Orders a unit carries out where it stands.
    KW_ATTACK_NATIVES,       KW_BURN_COLONY,
    KW_SEIZE_COLONY,         KW_SCORCH_EARTH,
    // The developer console's cheats (the target's game has no network).
    KW_CONSOLE_CHEAT,
    // The ledger's automatic merchant switch.
    KW_AUTO_SEND_MERCHANTS,
};

// A machine with no players entry: it may send for no country.
constexpr int32_t kPlayerCommandStranger = 9;

// A linear search through the list above. The same list drives the "-fresh" seeds, so a keyword
// added there is both opened to execution and given a seed if a prototype is registered for it.
bool IsFuzzedPlayerCommand(int32_t type) {
    return std::find(std::begin(kPlayerCommandKeywords), std::end(kPlayerCommandKeywords), type) !=
           std::end(kPlayerCommandKeywords);
}

// The length is passed along with the pointer, so zero bytes inside a frame are kept and do not
// end the string.
std::string PlayerCommandBytes(const CBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

std::string WritePlayerCommandGame(const CGameState& game) {
    CBlob output;
    {
        // The inner block ends the writer, and the memory file handed to it, before the blob is
        // read; anything they hold back until destruction would otherwise be absent from the
        // returned save.
        CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
        writer.WriteTopLevel(game);
    }
    return PlayerCommandBytes(output);
}

// Loads over the given game in place. The flag starts false and is set only inside the callback,
// so a reader that never gets as far as calling it counts as a failed load.
bool LoadPlayerCommandGame(CGameState& game, const std::string& save) {
    bool loaded = false;
    ReadFuzzBytes(save.data(), save.size(), false, [&game, &loaded](CReader& reader) { loaded = game.Load(reader); });
    return loaded;
}

// Writes the command, decodes that, and writes it again: the two written frames must match byte
// for byte. The input itself is not compared, so it may spell a command differently from the
// encoder without failing. An empty answer means that the frame settled.
std::string CheckPlayerCommandFrameSettles(const CCommand& command) {
    const std::string type = GetTokenText(command.GetCommandType());
    const std::string first = PlayerCommandBytes(EncodeCommandFrame(command));
    CBlob firstBlob;
    firstBlob.Append(first.data(), first.size());
    std::unique_ptr<CCommand> again = DecodeCommandFrame(firstBlob, "fuzz");
    if (!again) return "the " + type + " frame written from a decoded command does not decode";
    // The references are dereferenced so that typeid compares the objects' real classes, not the
    // common base.
    if (typeid(*again) != typeid(command)) return "the " + type + " frame decodes again as another class";
    if (PlayerCommandBytes(EncodeCommandFrame(*again)) != first) return "the " + type + " frame does not settle";
    return {};
}

// The countries holding land, in table order.
std::vector<CCountry*> LandedFuzzCountries() {
    std::vector<CCountry*> countries;
    // The table is used without a test for null, so a game must be running when this is called.
    const CCountryDatabase& table = *GetCountryDatabase();
    // Entry 0 is passed over. Holding land is judged by a capital id above 0, not by counting
    // provinces.
    for (int32_t index = 1; index < table.GetCount(); ++index)
        if (CCountry* country = table.GetCountryByIndex(index); country && country->GetCapital() > 0)
            countries.push_back(country);
    return countries;
}

// A land province nobody owns, else 0.
int32_t UnownedFuzzProvince() {
    const CMap* map = GetMap();
    // The search starts at 1, which leaves 0 free to mean "none"; without a map the loop ends at
    // once with that answer. The lowest fitting id wins, so the same world gives the same
    // province.
    for (int32_t id = 1; map && id < map->GetProvinceCount(); ++id)
        if (const CProvince* province = map->GetMapProvince(id); province && province->IsLand() && !province->HasOwner())
            return id;
    return 0;
}

// The first two landed countries at war, and the first land province
// nobody owns made the second's colony of 600 people, held by the first's
// first army, which stands in it; natives in the first's capital: so that
// burning, seizing, scorching (by its other units at home) and attacking
// natives reach execution. Nothing when the world lacks the pieces.
void ArrangeColonyOrderFuzzWorld() {
    // All the pieces are looked up before anything is changed: each of the early returns below
    // leaves the world as it was.
    const std::vector<CCountry*> countries = LandedFuzzCountries();
    const int32_t unowned = UnownedFuzzProvince();
    CMap* map = GetMap();
    CProvince* colony = map && unowned > 0 ? map->GetMapProvince(unowned) : nullptr;
    if (countries.size() < 2 || !colony) return;
    CCountry& first = *countries[0];
    CCountry& second = *countries[1];
    CUnit* army = nullptr;
    // The loop has no break; the test for a null army is what keeps the first one found.
    for (const auto& unit : first.GetUnits())
        if (!army && unit->IsArmy()) army = unit.get();
    if (!army) return;
    SetAtWar(first.GetTag(), second.GetTag(), true);
    // Fixed-point numbers are given in thousandths: 600000 is the 600 people named above, and the
    // 1000 and 2000 further down are 1 and 2.
    colony->SetCitySize(CFixedPoint(600000), false, false);
    colony->SetOwner(second.GetTag(), GetCurrentGameDate(), false, false);
    colony->SetController(first.GetTag(), GetCurrentGameDate(), false);
    // Two armies raised at home from the first army's regiment type: the one
    // regulars and a mercenary company (a mixed army to detach from), the
    // other a lone regiment, so that a merge of the two is one to carry out;
    // a third of two regiments besieges the second's capital, so that a
    // storm is an order to carry out.
    CProvince* home = map->GetMapProvince(first.GetCapital());
    CProvince* besieged = map->GetMapProvince(second.GetCapital());
    // Stays null when the first army has no regiments. Then no armies are raised and no siege is
    // laid, but the colony and the natives are still arranged.
    const CSubUnitDefinition* type = army->GetSubUnitCount() > 0 ? (*army->GetSubUnits().begin())->GetType() : nullptr;
    std::vector<CUnit*> raisedArmies;
    if (home && besieged && type)
        for (const std::vector<bool>& mercenaries :
             {std::vector<bool>{false, true}, std::vector<bool>{false}, std::vector<bool>{false, false}}) {
            auto raised = std::make_unique<CArmy>();
            // This reference is used after the owning pointer has moved into the country's list:
            // the move hands over ownership, and the army stays at the same address.
            CUnit& made = *raised;
            made.SetId(CreateUnitId());
            made.SetName(first.GenerateUnitName(false, home->GetId()));
            for (const bool mercenary : mercenaries) {
                auto regiment = std::make_unique<CRegiment>();
                regiment->SetId(CreateUnitId());
                regiment->SetType(type);
                regiment->SetStrength(CFixedPoint(1000));
                regiment->SetMorale(CFixedPoint(1000));
                regiment->SetMercenary(mercenary);
                made.AddSubUnit(std::move(regiment));
            }
            first.AddUnit(std::move(raised));
            // The size is read before this army is added to the list, so it is 0 and 1 for the
            // first two, which go home, and 2 for the third, which goes to the second country's
            // capital.
            made.SetLocation(raisedArmies.size() < 2 ? home : besieged);
            raisedArmies.push_back(&made);
        }
    // Three raised armies also prove that the besieged province is not null, since they are raised
    // only under that check. A province already under siege keeps the siege it has.
    if (raisedArmies.size() == 3 && !besieged->IsUnderSiege()) {
        auto siege = std::make_shared<CSiegeCombat>();
        // The combat manager and the province are given the same siege object. It has its location
        // and its attacker before the province is told of it.
        GetGameState()->GetCombatManager().AddCombat(siege);
        siege->Setup();
        siege->SetLocation(besieged);
        siege->AddAttackerUnit(*raisedArmies[2]);
        besieged->OnSiegeStarted(siege);
    }
    // Stopped before it is moved, so that the army stands in the colony and does not carry on with
    // an earlier march.
    army->StopMoving();
    army->SetLocation(colony);
    if (home) home->SetNativeSize(CFixedPoint(2000), false);
}

// Seeds pass through the encoder that the settling check uses, so they are in the form that check
// compares.
void AddPlayerCommandSeed(std::vector<std::pair<std::string, std::string>>& seeds, const std::string& name,
                          CCommand& command) {
    seeds.emplace_back(name + ".bin", PlayerCommandBytes(EncodeCommandFrame(command)));
}

}  // namespace

// Starts afresh each time: an earlier world is stopped first, even if the new one then fails to
// start. On failure the answer is false, the reason is in the error text and no world is kept.
bool StartPlayerCommandFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    StopPlayerCommandFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    CGameState* game = GetGameState();
    // The new world is still held only by the local pointer here, so returning destroys it and the
    // shared state stays empty.
    if (!game || !GetMap() || !GetCountryDatabase()) {
        error = "the world runs no game";
        return false;
    }
    SPlayerCommandFuzzWorld& fuzz = PlayerCommandFuzzWorld();
    // Handed over before the arranging and loading, so that the stop function can undo everything
    // if the save does not load. The game pointer taken above stays good, as only the ownership of
    // the world moves.
    fuzz.world = std::move(world);
    // Must come before the save is written: what is arranged later would be gone after the first
    // reload.
    ArrangeColonyOrderFuzzWorld();
    // The first input meets the loaded save too, as every later one does.
    fuzz.start = WritePlayerCommandGame(*game);
    // Also proves, before any input depends on it, that the save can be read back.
    if (!LoadPlayerCommandGame(*game, fuzz.start)) {
        error = "the started game's save does not load";
        StopPlayerCommandFuzzWorld();
        return false;
    }
    fuzz.executed = 0;
    return true;
}

// May be called when nothing is started or twice in a row: without a world of its own it leaves
// the running game alone and only clears what is already empty.
void StopPlayerCommandFuzzWorld() {
    SPlayerCommandFuzzWorld& fuzz = PlayerCommandFuzzWorld();
    if (fuzz.world)
        if (CGameState* game = GetGameState()) {
            // The game is emptied and its counters set back while the world still exists; the
            // world is destroyed only afterwards.
            game->Reset();
            game->ResetObjectCounters();
        }
    fuzz.world.reset();
    fuzz.start.clear();
}

int64_t GetExecutedPlayerCommandCount() { return PlayerCommandFuzzWorld().executed; }

// An empty answer covers both a run that kept its promises and an input that was not executed; the
// count of executed orders tells the two apart.
std::string FuzzPlayerCommandFrame(const uint8_t* data, size_t size) {
    SPlayerCommandFuzzWorld& fuzz = PlayerCommandFuzzWorld();
    CGameState* game = GetGameState();
    // A world that was never started is reported as a failure, since otherwise each input would
    // seem to pass without having been tried.
    if (!fuzz.world || !game) return "the player-command fuzz world is not started";
    std::unique_ptr<CCommand> command = DecodeCommandFrame(data, size, "fuzz");
    // Bytes that decode to no command are an ordinary input, not a failure.
    if (!command) return {};
    // Done before the keyword is looked at, so every command that decodes is held to this,
    // including those left to other targets.
    std::string failure = CheckPlayerCommandFrameSettles(*command);
    if (!failure.empty()) return failure;
    auto* order = dynamic_cast<CGameCommand*>(command.get());
    // Only game commands can be sent for a country and executed here; other classes and unlisted
    // keywords end with the game untouched.
    if (!order || !IsFuzzedPlayerCommand(command->GetCommandType())) return {};
    (void)order->GetActingCountry();
    // Asked first as a machine that plays no country. The answer is dropped, as the call is made
    // only to run the check from that side.
    order->SetMachineId(kPlayerCommandStranger);
    (void)order->IsValid();
    // Replaces whatever machine the input named, so that the sender does not decide whether an
    // order is reached.
    order->SetMachineId(kAuthorityMachineId);
    // Execution is reached only through this check. A refused order returns without a reload,
    // which relies on the validity and acting-country calls leaving the game unchanged.
    if (!order->IsValid()) return {};
    order->Execute();
    ++fuzz.executed;
    const std::string type = GetTokenText(command->GetCommandType());
    // What the order left must save, and the written order too.
    const std::string after = WritePlayerCommandGame(*game);
    (void)EncodeCommandFrame(*command);
    // The reload comes before the test for an empty save, so that even a run about to be reported
    // leaves the started game in place for the next input.
    if (!LoadPlayerCommandGame(*game, fuzz.start)) return "the started game does not load again after " + type;
    if (after.empty()) return "the game after " + type + " writes nothing";
    return {};
}

// Writes two groups: "-fresh" seeds from the registered prototypes and "-filled" seeds with values
// from the running game. The second group needs two landed countries; with fewer, the fresh seeds
// are returned alone.
std::vector<std::pair<std::string, std::string>> MakePlayerCommandSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const int32_t type : kPlayerCommandKeywords) {
        const CCommand* prototype = FindCommandPrototype(type);
        // A keyword with no registered prototype is skipped, so this group may be shorter than the
        // list.
        if (!prototype) continue;
        std::unique_ptr<CCommand> command = prototype->CloneCommand({});
        AddPlayerCommandSeed(seeds, GetTokenText(type) + "-fresh", *command);
    }
    const std::vector<CCountry*> countries = LandedFuzzCountries();
    if (countries.size() < 2) return seeds;
    CCountry& first = *countries[0];
    CCountry& second = *countries[1];
    const CCountryTag a = first.GetTag();
    const CCountryTag b = second.GetTag();
    const int32_t capital = first.GetCapital();
    const int32_t foreign = second.GetCapital();
    // An arranged colony has an owner by now, so this finds the next free land province, or 0 when
    // none is left; the colonist order is written either way.
    const int32_t unowned = UnownedFuzzProvince();
    const CMap& map = *GetMap();
    // Province ids end one below the count, so the count is itself the first id off the map: with
    // a count of 10 the last province is 9 and this is 10.
    const int32_t offMap = map.GetProvinceCount();

    // Holds the commands until the end, where they are stamped and encoded together in the order
    // they were added.
    std::vector<std::pair<std::string, std::unique_ptr<CCommand>>> filled;
    const auto add = [&filled](const std::string& name, std::unique_ptr<CCommand> command) {
        filled.emplace_back(name, std::move(command));
    };
    add("take_bank_loan", std::make_unique<CTakeBankLoanCommand>(a));
    add("go_bankrupt", std::make_unique<CGoBankruptCommand>(a));
    add("take_wartaxes", std::make_unique<CTakeWartaxesCommand>(a, true));
    add("boost-stability", std::make_unique<CBoostCommand>(a, "stability"));
    add("boost-unknown", std::make_unique<CBoostCommand>(a, "no_such_slider"));
    // With no loan to name, a fixed id is used, so that the three loan orders are still written.
    const CId loan = first.GetLoans().empty() ? CId(4713, 21) : first.GetLoans().front()->GetId();
    add("extend_loan", std::make_unique<CExtendLoanCommand>(a, loan));
    add("pay_loan", std::make_unique<CPayLoanCommand>(a, loan));
    // Sent for the second country, although the loan is looked up among the first's.
    add("cancel_loan-foreign", std::make_unique<CCancelLoanCommand>(b, loan));
    add("change_maintenance", std::make_unique<CChangeMaintenanceCommand>(a, CFixedPoint(500), CFixedPoint(1000)));
    add("change_colonial_maintenance", std::make_unique<CChangeColonialMaintenanceCommand>(a, CFixedPoint(300)));
    // In thousandths this is 1.2, while the two maintenance orders above stay at or below 1.
    add("change_missionary_maintenance", std::make_unique<CChangeMissionaryMaintenanceCommand>(a, CFixedPoint(1200)));
    add("change_investment", std::make_unique<CChangeInvestmentCommand>(
                                 a, std::vector<CFixedPoint>{CFixedPoint(200), CFixedPoint(300), CFixedPoint(500)}));
    // Two shares of 500, which again add up to 1000, but three flags: the frame carries two lists
    // of unequal length.
    add("change_investment-locks",
        std::make_unique<CChangeInvestmentCommand>(a, std::vector<CFixedPoint>{CFixedPoint(500), CFixedPoint(500)},
                                                   std::vector<int32_t>{1, 0, 1}));
    add("send_merchant", std::make_unique<CSendMerchantCommand>(a, capital));
    add("change_cot_priority", std::make_unique<CChangePriorityInCotCommand>(a, capital, 2));
    add("auto_send_merchants", std::make_unique<CAutoSendMerchantsCommand>(a, true));
    add("auto_send_merchants-off", std::make_unique<CAutoSendMerchantsCommand>(a, false));
    add("create_cot", std::make_unique<CCreateCoTCommand>(a, capital));
    add("destroy_cot-foreign", std::make_unique<CDestroyCoTCommand>(a, foreign));
    add("change_advisor", std::make_unique<CChangeAdvisorCommand>(a, CId(), 1));
    add("send_colonist", std::make_unique<CSendColonistCommand>(a, unowned));
    const auto& unitTypes = GetSubUnitDefinitionDatabase().GetEntries();
    // The last entry is taken, or null when the table is empty; the orders below are then built
    // around the null and not left out. Buildings and governments are picked in the same way.
    const CSubUnitDefinition* unitType = unitTypes.empty() ? nullptr : unitTypes.back();
    add("change_prefered_unit", std::make_unique<CChangePreferedUnit>(unitType, a));
    const auto& buildings = GetBuildingDatabase()->GetEntries();
    add("constructbuilding", std::make_unique<CConstructBuildingCommand>(buildings.empty() ? nullptr : buildings.back(), capital));
    add("buildunit", std::make_unique<CConstructUnitCommand>(a, unitType, capital, CId(4713, 40), CId(4713, 41), -1));
    add("create_unit", std::make_unique<CCreateUnitCommand>(a, CId(4713, 42), capital, false, false));
    add("cancel_unit", std::make_unique<CCancelUnitConstructionCommand>(a, unitType, capital, 1));
    add("createvassal", std::make_unique<CCreateVassalCommand>(b, a));
    add("create_succession_war", std::make_unique<CCreateSuccessionWarCommand>(b, a, b));
    add("discovercommand", std::make_unique<CDiscoverCommand>(a, foreign));
    add("move_capital-foreign", std::make_unique<CMoveCapitalCommand>(a, foreign));
    add("change_province_name", std::make_unique<CChangeProvinceNameCommand>("Aurora", capital));
    add("change_province_name-off-map", std::make_unique<CChangeProvinceNameCommand>("Aurora", offMap));
    add("change_province_capital_name", std::make_unique<CChangeProvinceCapitalNameCommand>("Port Aurora", capital));
    add("cast_electoral_vote_command", std::make_unique<CCastElectoralVoteCommand>(a, b));
    // One seed for each kind from 0 to 3.
    for (int32_t kind = 0; kind < 4; ++kind)
        add("create_leader-" + std::to_string(kind), std::make_unique<CCreateLeaderCommand>(a, kind));
    add("convert_king", std::make_unique<CConvertKingCommand>(a));
    add("conquercommand", std::make_unique<CConquerProvinceCommand>(foreign, a));
    const CIdea* idea = nullptr;
    // Finds the first idea of the first group that has any, stepping over null and empty groups.
    // If there is none the order is made with a null idea.
    for (const CIdeaGroup* group : GetIdeaDatabase().GetEntries())
        if (!idea && group && !group->GetIdeas().empty()) idea = group->GetIdeas().front();
    add("changeidea", std::make_unique<CChangeIdea>(a, idea, 0));
    add("changepolicies", std::make_unique<CChangePolicies>(a, std::vector<int32_t>{-2, 0, 5, 1, 0, 0, 0, 0}));
    const auto& governments = GetGovernmentDatabase().GetEntries();
    add("changefog", std::make_unique<CChangeFoG>(a, governments.empty() ? nullptr : governments.back()));
    CEventScope scope(99);
    scope.SetCountry(a);
    // Without a rebel faction the scope names only the country, and the order is still written.
    if (!GetGameState()->GetRebelFactions().empty())
        scope.SetRebelFactionId(GetGameState()->GetRebelFactions().front()->GetId());
    add("execute_rebel_acceptance_command", std::make_unique<CExecuteRebelAcceptanceCommand>(scope));
    add("send_missionary", std::make_unique<CSendMissionaryCommand>(a, foreign, false));
    add("claimdefender", std::make_unique<CClaimDefender>(a));
    // A unit of the first country with the fitting leader it has, and the
    // other country's leader, which it may not take.
    for (const auto& unit : first.GetUnits()) {
        // The loop runs on after a match, so the last fitting leader is the one used. If none fits
        // this stays null, and the order is the same as the "-none" one.
        const CLeader* own = nullptr;
        for (const CLeader* leader : first.GetLeaders())
            if (unit->CanTakeLeader(*leader)) own = leader;
        add("assign_leader-" + std::string(unit->IsArmy() ? "army" : "navy"), std::make_unique<CAssignLeaderCommand>(*unit, own));
        if (!second.GetLeaders().empty())
            add("assign_leader-foreign", std::make_unique<CAssignLeaderCommand>(*unit, second.GetLeaders().front()));
        add("assign_leader-none", std::make_unique<CAssignLeaderCommand>(*unit, nullptr));
        // Only the first unit in the list gets leader orders.
        break;
    }
    // Orders about units: each of the first country's units, and the other
    // country's first unit, which the first may not order.
    int32_t armies = 0;
    int32_t navies = 0;
    for (const auto& unit : first.GetUnits()) {
        // Armies and navies are counted apart, and the first of each goes without a number: army,
        // navy, army become "army", "navy" and "army2". This keeps the seed names distinct.
        const int32_t nth = unit->IsArmy() ? ++armies : ++navies;
        const std::string kind = std::string(unit->IsArmy() ? "army" : "navy") + (nth > 1 ? std::to_string(nth) : "");
        add("move_order-" + kind, std::make_unique<CMoveOrderCommand>(*unit, foreign, true));
        add("move_order-append-" + kind, std::make_unique<CMoveOrderCommand>(*unit, capital, false));
        add("cancel_movement-" + kind, std::make_unique<CCancelMovementCommand>(*unit));
        add("assault-" + kind, std::make_unique<CAssaultCommand>(*unit));
        add("patrol-" + kind, std::make_unique<CPatrolCommand>(*unit));
        add("disband_unit-" + kind, std::make_unique<CDisbandCommand>(*unit));
    }
    // The orders that reshape units, on the first country's units: the
    // merge of its whole list (refused unless they stand together), a
    // regiment handed to each other unit, and a foreign unit merged in.
    {
        std::vector<const CUnit*> own;
        for (const auto& unit : first.GetUnits()) own.push_back(unit.get());
        add("merge_units", std::make_unique<CMergeCommand>(own));
        // The armies standing together at home.
        std::vector<const CUnit*> home;
        // A unit with no location is passed over. When the three armies were raised, two of them
        // are found here, while the third stands at the second country's capital and the first
        // army in the colony.
        for (const CUnit* unit : own)
            if (unit->IsArmy() && unit->GetLocation() && unit->GetLocation()->GetId() == capital) home.push_back(unit);
        add("merge_units-home", std::make_unique<CMergeCommand>(home));
        add("reinforce", std::make_unique<CReinforceCommand>(own));
        if (!own.empty()) {
            const CUnit& unit = *own.front();
            // The same unit named twice, so that the merge meets a duplicate in its list.
            add("merge_units-twice", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&unit, &unit}));
            if (!second.GetUnits().empty())
                add("merge_units-foreign",
                    std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&unit, second.GetUnits().front().get()}));
        }
        for (const CUnit* unit : own) {
            // The unit's id number goes into the name, which lets a transfer's name tell both its
            // source and its target.
            const std::string kind = std::string(unit->IsArmy() ? "army-" : "navy-") + std::to_string(unit->GetId().GetNumber());
            add("consolidate-" + kind, std::make_unique<CConsolidateCommand>(*unit));
            add("detach_siege-" + kind, std::make_unique<CDetachSiegeCommand>(*unit));
            add("detach_blockade-" + kind, std::make_unique<CDetachBlockadeCommand>(*unit));
            add("detach_merc-" + kind, std::make_unique<CDetachMercCommand>(*unit));
            add("rename_unit-" + kind, std::make_unique<CRenameUnitCommand>(*unit, "Aurora Guard"));
            // The orders below need a regiment to name, and reading the first one requires a list
            // that is not empty; a unit without any keeps just the orders above.
            if (unit->GetSubUnitCount() == 0) continue;
            const CSubUnit& sub = **unit->GetSubUnits().begin();
            add("rename_sub_unit-" + kind, std::make_unique<CRenameSubUnitCommand>(sub, ""));
            add("disband_regiment-" + kind, std::make_unique<CDisbandRegimentCommand>(sub));
            // One transfer for each ordered pair of units, so the number of seeds grows with the
            // square of the list: four units with regiments give 4 times 3, or 12.
            for (const CUnit* other : own)
                if (other != unit)
                    add("transfer_subunit-" + kind + "-to-" + std::to_string(other->GetId().GetNumber()), std::make_unique<CTransferSubUnitCommand>(other->GetId(), sub, false));
            // Here the target is the unit the regiment is already in, and the last flag is set,
            // unlike in the transfers above.
            add("transfer_subunit-client-only-" + kind,
                std::make_unique<CTransferSubUnitCommand>(unit->GetId(), sub, true));
        }
    }
    // One count runs over armies and navies together, unlike the naming above: an army followed by
    // a navy gives "-army-1" and "-navy-2".
    int32_t standing = 0;
    for (const auto& unit : first.GetUnits()) {
        const std::string where = std::string(unit->IsArmy() ? "-army-" : "-navy-") + std::to_string(++standing);
        add("attack_natives" + where, std::make_unique<CAttackNativesCommand>(*unit));
        add("burn_colony" + where, std::make_unique<CBurnColonyCommand>(*unit));
        add("seize_colony" + where, std::make_unique<CSeizeColonyCommand>(*unit));
        add("scorch_earth" + where, std::make_unique<CScorchEarthCommand>(*unit));
    }
    if (!second.GetUnits().empty()) {
        const CUnit& theirs = *second.GetUnits().front();
        add("cancel_movement-foreign", std::make_unique<CCancelMovementCommand>(theirs));
        add("disband_unit-foreign", std::make_unique<CDisbandCommand>(theirs));
        add("seize_colony-foreign", std::make_unique<CSeizeColonyCommand>(theirs));
    }
    // The console's cheats, acting and refused.
    const std::string capitalText = std::to_string(capital);
    add("console_cheat-cash", std::make_unique<CConsoleCheatCommand>(a, "cash", std::vector<std::string>{}));
    add("console_cheat-revolt", std::make_unique<CConsoleCheatCommand>(a, "revolt", std::vector<std::string>{capitalText}));
    add("console_cheat-invest",
        std::make_unique<CConsoleCheatCommand>(a, "invest", std::vector<std::string>{"land_tech", "250.5"}));
    add("console_cheat-die", std::make_unique<CConsoleCheatCommand>(a, "die", std::vector<std::string>{b.GetText()}));
    add("console_cheat-native", std::make_unique<CConsoleCheatCommand>(a, "native", std::vector<std::string>{capitalText}));
    add("console_cheat-pirate-land",
        std::make_unique<CConsoleCheatCommand>(a, "pirate", std::vector<std::string>{capitalText}));
    add("console_cheat-discover-off-map",
        std::make_unique<CConsoleCheatCommand>(a, "discover", std::vector<std::string>{std::to_string(offMap)}));
    add("console_cheat-event", std::make_unique<CConsoleCheatCommand>(a, "event", std::vector<std::string>{"1", ""}));
    uint32_t identity = 1;
    for (auto& [name, command] : filled) {
        // The stamp is taken before the identity moves on: the first command gets stamp 41 and
        // identity 1, the second 42 and 2. No two filled seeds share an identity; the fresh ones
        // are written without this step.
        command->SetTickStamp(static_cast<uint16_t>(40 + identity));
        command->SetIdentity(identity++);
        AddPlayerCommandSeed(seeds, name + "-filled", *command);
    }
    return seeds;
}
