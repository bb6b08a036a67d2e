/*
 * Checks that game commands survive being written and read back, and builds the seed inputs for
 * that fuzzing. One input is tried as a single command frame, as a command list payload and as
 * text orders; what decodes is written, read again and written again, and the two writings must
 * match. The seed maker clones the registered prototypes, fills further commands by hand and
 * encodes them all with the same frame writer. Both entry points first call PrepareGameCommands,
 * because decoding goes through the process-wide command registry and the country table.
 */
#include "fuzz/commands/GameCommandHarness.h"

#include <memory>
#include <typeinfo>
#include <vector>

#include "commands/ChatCommands.h"
#include "commands/ConstructionCommands.h"
#include "commands/ControlCommands.h"
#include "commands/DiplomaticActionCommand.h"
#include "commands/EconomyCommands.h"
#include "commands/GameCommand.h"
#include "commands/GovernanceCommands.h"
#include "commands/PapacyCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "commands/SpyCommand.h"
#include "commands/StandingCommands.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "core/FixedPoint.h"
#include "data/ChatMessage.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "data/ObjectId.h"
#include "data/Token.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "diplomacy/DiplomaticActions.h"
#include "ingame/PlayerOrders.h"
#include "map/ConquerProvinceCommand.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"
#include "script/EventScope.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"

namespace {

// Both sweeps below run up to and including this number. A command type or diplomatic keyword
// above it would get no seed from them.
constexpr int32_t kGameCommandHighestType = 0xFFFF;
// The seed makers look up SWE and VEL by name, so those two have to stay in the list.
const char* const kGameCommandTags[] = {"SWE", "VEL", "REB"};

// The game's prototypes, registered again whenever another registration in
// the process (the engine's own fuzz commands) shadows them; the country
// table with a few tags and the tag look-up through it, once.
void PrepareGameCommands() {
    // A function-local static is initialised once per process, so later calls neither reset the
    // country table nor add the tags again. The tags go in before the finder is installed, so no
    // look-up through it meets a half-filled table.
    static const bool tagsReady = [] {
        CCountryDatabase* database = GetCountryDatabase();
        database->Reset();
        for (const char* tag : kGameCommandTags) database->AddTag(tag);
        // The lambda captures nothing and asks for the database at each look-up, so it holds no
        // pointer of its own.
        SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
        return true;
    }();
    (void)tagsReady;
    // The probe exists to supply its type number. This one class stands for the whole set: if its
    // number leads to another class, or to nothing, all the game's commands are registered again.
    const CDailyTickCommand probe;
    const CCommand* prototype = FindCommandPrototype(probe.GetCommandType());
    // The null test has to come first, since typeid on a dereferenced null pointer throws.
    // Comparing typeid, not the type number, is what reveals another class registered under the
    // same number.
    if (!prototype || typeid(*prototype) != typeid(CDailyTickCommand)) RegisterCommands();
}

std::string GameCommandBytes(const CBlob& blob) {
    // The size is passed explicitly because a frame may hold zero bytes. Built from the pointer
    // alone, the string would end at the first of them and two different frames could compare
    // equal.
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Compares the first writing with the second, not with the input, so a frame that is merely
// spelled differently from the writer's form still passes. From there on the bytes must stay the
// same.
std::string CheckGameFrameSettles(const uint8_t* data, size_t size) {
    std::unique_ptr<CCommand> command = DecodeCommandFrame(data, size, "fuzz");
    // Bytes that do not decode count as a pass: the promise is about commands that were accepted.
    if (!command) return {};
    const std::string type = GetTokenText(command->GetCommandType());
    const CBlob first = EncodeCommandFrame(*command);
    std::unique_ptr<CCommand> again = DecodeCommandFrame(first, "fuzz");
    if (!again) return "the " + type + " frame written from a decoded command does not decode";
    // Tested before the bytes, so that a change of class gets its own message and is not reported
    // as a frame that does not settle.
    if (typeid(*again) != typeid(*command)) return "the " + type + " frame decodes again as another class";
    const std::string firstBytes = GameCommandBytes(first);
    if (GameCommandBytes(EncodeCommandFrame(*again)) != firstBytes) return "the " + type + " frame does not settle";
    // The clone is taken from the first decoded command and must write that command's bytes. A
    // member that the frame carries but CloneCommand leaves out shows up here, provided its value
    // differs from the fresh one.
    std::unique_ptr<CCommand> clone = command->CloneCommand({});
    if (!clone || GameCommandBytes(EncodeCommandFrame(*clone)) != firstBytes)
        return "a clone of the decoded " + type + " command writes other bytes";
    return {};
}

std::string CheckGameListSettles(const uint8_t* data, size_t size) {
    CBlob input;
    input.Append(data, size);
    CCommandList list;
    // Whatever the reader left in the list is what gets checked. An input that yields no commands
    // still goes through both writings as an empty list.
    ReadCommandListPayload(input, "fuzz", list);
    const CBlob first = WriteCommandListPayload(list);
    CCommandList again;
    ReadCommandListPayload(first, "fuzz", again);
    // The count is compared first, so a command lost or gained in reading is told apart from one
    // whose bytes changed.
    if (again.size() != list.size()) return "the written command list reads back with another count";
    if (GameCommandBytes(WriteCommandListPayload(again)) != GameCommandBytes(first))
        return "the command list does not settle";
    return {};
}

// The orders read from the text, in a player's orders file's form.
std::vector<SPlayerOrder> ReadGameOrders(const std::string& text) {
    // The blob is declared before the reader and so is destroyed after it. The reader owns the
    // lexer and the lexer owns the memory file, which was opened on this blob.
    CBlob input;
    input.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(input, false, CFile::KIND_TEXT)), "fuzz");
    std::vector<SPlayerOrder> orders;
    ReadPlayerOrderEntries(reader, orders);
    return orders;
}

// Each order as its own dated block.
std::string WriteGameOrders(const std::vector<SPlayerOrder>& orders) {
    std::string text;
    for (const SPlayerOrder& order : orders) {
        // Each order gets a fresh blob, so its text does not run into the previous one. The blob
        // sits outside the inner scope because it is read after the writer and its file are gone.
        CBlob bytes;
        {
            CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
            // The order stands one level inside the date's braces. The writer knows nothing of
            // those braces, as they are added as plain text below, so it is told the depth.
            writer.SetDepth(1);
            writer.WriteObject(order.command->GetCommandType(), *order.command);
        }
        // Two orders with the same date give two blocks, in the order of the vector. Nothing is
        // merged or sorted, so the sequence is part of what must settle.
        text += order.date.ToString() + " = {\n" + GameCommandBytes(bytes) + "}\n";
    }
    return text;
}

std::string CheckGameOrdersSettle(const uint8_t* data, size_t size) {
    // The length goes along with the pointer, so zero bytes in the input reach the lexer instead
    // of cutting the text short.
    const std::vector<SPlayerOrder> orders = ReadGameOrders(std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = WriteGameOrders(orders);
    const std::vector<SPlayerOrder> again = ReadGameOrders(first);
    if (again.size() != orders.size()) return "the written orders read back with another count";
    if (WriteGameOrders(again) != first) return "the orders do not settle";
    return {};
}

// The base members every frame carries, set to values other than the fresh
// ones.
void StampGameCommandSeed(CCommand& command, uint32_t identity) {
    // The stamp follows the identity: identity 1 gives 41, identity 48 gives 88. The cast keeps 16
    // bits, so the sum would start again at 0 from identity 65496.
    command.SetTickStamp(static_cast<uint16_t>(40 + identity));
    command.SetIdentity(identity);
    command.SetMachineId(2);
}

// One instance with its members filled for each class that has members.
std::vector<std::unique_ptr<CCommand>> MakeFilledGameCommands() {
    // The tags are found through the finder that PrepareGameCommands installs, so that call has to
    // come before this function. Position in the list matters too: the caller numbers the commands
    // in this order, and one inserted in the middle would shift the identity and tick stamp of all
    // that follow.
    const CCountryTag swe = FindCountryTag("SWE");
    const CCountryTag vel = FindCountryTag("VEL");
    CBookmark bookmark;
    bookmark.SetNameKey("The Great War");
    bookmark.SetDescriptionKey("Two crowns, one sea");
    bookmark.SetDate(CKT7Date("1492.3.5"));
    bookmark.AddCountry(swe);
    bookmark.AddCountry(vel);
    std::vector<std::unique_ptr<CCommand>> filled;
    filled.push_back(std::make_unique<CSetCountryControllerCommand>(swe, vel, 2));
    filled.push_back(std::make_unique<CAddPlayer>("Anna", 2, false));
    filled.push_back(std::make_unique<CPlayerConnected>("Anna", 3, false, CId(4714, 9)));
    filled.push_back(std::make_unique<CSelectBookmark>(bookmark));
    filled.push_back(std::make_unique<CResetGame>(true));
    filled.push_back(std::make_unique<CSetGamePlayOptions>(std::vector<int32_t>{1, 0, 2, 1}));
    filled.push_back(std::make_unique<CSetHistoryDate>(CKT7Date("1600.12.31")));
    filled.push_back(std::make_unique<CSetRandomSeed>(123456, 7));
    filled.push_back(std::make_unique<CPauseGame>("Anna", true, true));
    filled.push_back(std::make_unique<CAutosave>(true));
    filled.push_back(std::make_unique<CDailyTickCommand>(98765, 12));
    filled.push_back(std::make_unique<CStartAICommand>(swe));
    filled.push_back(std::make_unique<CDismantleHRECommand>(vel));
    filled.push_back(std::make_unique<CCancelMissionCommand>(swe));
    // The loan's id is given: a new one from the game's counter would make
    // the seed differ with every call of the writer in one process.
    filled.push_back(std::make_unique<CTakeBankLoanCommand>(swe, CId(4713, 22)));
    filled.push_back(std::make_unique<CGoBankruptCommand>(vel));
    filled.push_back(std::make_unique<CCreateLeaderCommand>(swe, 2));
    filled.push_back(std::make_unique<CConvertKingCommand>(vel));
    filled.push_back(std::make_unique<CTakeWartaxesCommand>(swe, true));
    filled.push_back(std::make_unique<CExtendLoanCommand>(swe, CId(4713, 21)));
    // The two amounts differ on purpose of the check: if reading swapped them, the second writing
    // would give 768 and 512 where the first gave 512 and 768. With equal amounts the swap would
    // go unseen.
    filled.push_back(std::make_unique<CChangeMaintenanceCommand>(vel, CFixedPoint::FromRaw(512), CFixedPoint::FromRaw(768)));
    filled.push_back(std::make_unique<CCreateCoTCommand>(swe, 12));
    filled.push_back(std::make_unique<CConquerProvinceCommand>(12, vel));
    filled.push_back(std::make_unique<CBoostCommand>(swe, "stability"));
    filled.push_back(std::make_unique<CPayLoanCommand>(vel, CId(4713, 21)));
    filled.push_back(std::make_unique<CCancelLoanCommand>(swe, CId(4714, 5)));
    filled.push_back(std::make_unique<CChangeColonialMaintenanceCommand>(swe, CFixedPoint::FromRaw(300)));
    filled.push_back(std::make_unique<CChangeMissionaryMaintenanceCommand>(vel, CFixedPoint::FromRaw(700)));
    // Three unequal values, so that a changed order or a dropped entry alters the bytes.
    filled.push_back(std::make_unique<CChangeInvestmentCommand>(
        swe, std::vector<CFixedPoint>{CFixedPoint::FromRaw(200), CFixedPoint::FromRaw(300), CFixedPoint::FromRaw(100)}));
    filled.push_back(std::make_unique<CSendMerchantCommand>(vel, 12));
    filled.push_back(std::make_unique<CChangePriorityInCotCommand>(swe, 12, 2));
    filled.push_back(std::make_unique<CDestroyCoTCommand>(vel, 12));
    filled.push_back(std::make_unique<CChangeAdvisorCommand>(swe, CId(4713, 30), 2));
    filled.push_back(std::make_unique<CSendColonistCommand>(vel, 14));
    filled.push_back(std::make_unique<CConstructUnitCommand>(swe, nullptr, 12, CId(4713, 40), CId(4713, 41), 15));
    filled.push_back(std::make_unique<CCreateUnitCommand>(vel, CId(4714, 42), 12, true, true));
    filled.push_back(std::make_unique<CCancelUnitConstructionCommand>(swe, nullptr, 12, 1));
    // A negative, a zero and a positive entry, so the sign has to survive the round trip as well.
    filled.push_back(std::make_unique<CChangePolicies>(swe, std::vector<int32_t>{-2, 0, 5}));
    filled.push_back(std::make_unique<CSendMissionaryCommand>(vel, 12, true));
    CEventScope scope(99);
    // The scope gets its country and faction before the command is built from it.
    scope.SetCountry(swe);
    scope.SetRebelFactionId(CId(40, 3));
    filled.push_back(std::make_unique<CExecuteRebelAcceptanceCommand>(scope));
    filled.push_back(std::make_unique<CClaimDefender>(vel));
    // No spy action is loaded here: the order carries its target and sender.
    filled.push_back(std::make_unique<CSpyCommand>(nullptr, vel, 12));
    filled.push_back(std::make_unique<CCreateVassalCommand>(swe, vel));
    filled.push_back(std::make_unique<CDiscoverCommand>(vel, 12));
    filled.push_back(std::make_unique<CMoveCapitalCommand>(swe, 12));
    filled.push_back(std::make_unique<CChangeProvinceNameCommand>("Aurora", 12));
    filled.push_back(std::make_unique<CCastElectoralVoteCommand>(swe, vel));
    filled.push_back(std::make_unique<CChatMessageCommand>(
        CCountryChatMessage(3, "Velmark", "Ships at dawn", "Anna", {"Bertil"}, false), CId(4713, 500)));
    return filled;
}

// A proposal of every kind of diplomatic action, its own members filled.
std::vector<std::unique_ptr<CCommand>> MakeDiplomaticActionCommands() {
    const CCountryTag swe = FindCountryTag("SWE");
    const CCountryTag vel = FindCountryTag("VEL");
    std::vector<std::unique_ptr<CCommand>> commands;
    // The factory is asked for every number in the range, so a newly added kind of action is
    // picked up without a change here. The counter is wider than 16 bits because the last value,
    // 0xFFFF, is included: a 16-bit one would wrap to 0 and the loop would not end.
    for (int32_t keyword = 0; keyword <= kGameCommandHighestType; ++keyword) {
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
        // Numbers that stand for no diplomatic action give null and are passed over.
        if (!action) continue;
        action->SetActor(swe);
        action->SetRecipient(vel);
        action->SetDate(CKT7Date("1492.3.5"));
        action->SetLastCommandDate(CKT7Date("1492.3.5"));
        // Each cast gives null for the other kinds, so a branch runs just for its own class. A
        // kind without a branch keeps its own members as the factory made them.
        if (auto* peace = dynamic_cast<CRequestPeaceAction*>(action.get())) {
            peace->GetTerms().SetDemand(true);
            peace->GetTerms().SetTreasury(50);
            peace->GetTerms().AddProvince(12);
            peace->GetTerms().AddReleasedCountry(vel);
        }
        if (auto* call = dynamic_cast<CCallAllyAction*>(action.get())) call->SetVersus(vel);
        if (auto* loan = dynamic_cast<COfferLoan*>(action.get())) {
            loan->SetAmount(200);
            loan->SetDuration(12);
            loan->SetInterest(4);
            loan->SetLoanId(CId(4713, 60));
        }
        if (auto* subsidy = dynamic_cast<CWarSubsidy*>(action.get())) {
            subsidy->SetDuration(6);
            subsidy->SetAmount(CFixedPoint::FromRaw(1500));
        }
        if (auto* sale = dynamic_cast<CSellProvince*>(action.get())) {
            sale->SetProvince(12);
            sale->SetAmount(90);
        }
        // The command takes over the action and the local pointer is null afterwards, so all
        // members must be set before this line.
        commands.push_back(std::make_unique<CDiplomaticActionCommand>(std::move(action)));
    }
    return commands;
}

}  // namespace

std::string FuzzGameCommands(const uint8_t* data, size_t size) {
    PrepareGameCommands();
    // The same bytes are offered to all three readers, because a frame that is refused returns an
    // empty string too. The first failure is kept and the remaining checks are skipped.
    std::string failure = CheckGameFrameSettles(data, size);
    if (failure.empty()) failure = CheckGameListSettles(data, size);
    if (failure.empty()) failure = CheckGameOrdersSettle(data, size);
    return failure;
}

std::vector<std::pair<std::string, std::string>> MakeGameCommandSeeds() {
    PrepareGameCommands();
    std::vector<std::pair<std::string, std::string>> seeds;
    // Collects the fresh clones, in ascending order of type, for the command list seed at the end.
    CCommandList fresh;
    for (int32_t type = 0; type <= kGameCommandHighestType; ++type) {
        const CCommand* prototype = FindCommandPrototype(type);
        // Numbers without a prototype are skipped, and so are commands in the shared registry that
        // do not derive from CGameCommand.
        if (!prototype || !dynamic_cast<const CGameCommand*>(prototype)) continue;
        std::unique_ptr<CCommand> command = prototype->CloneCommand({});
        // Encoded before the move below, which leaves the pointer null. Fresh commands get no
        // stamp and keep the base members the clone has.
        seeds.emplace_back(GetTokenText(type) + "-fresh.bin", GameCommandBytes(EncodeCommandFrame(*command)));
        fresh.push_back(std::move(command));
    }
    // One counter runs through all the stamped seeds. The 48 filled commands take 1 to 48, so the
    // first diplomatic proposal gets identity 49 and tick stamp 89.
    uint32_t identity = 1;
    for (const std::unique_ptr<CCommand>& command : MakeFilledGameCommands()) {
        StampGameCommandSeed(*command, identity++);
        seeds.emplace_back(GetTokenText(command->GetCommandType()) + "-filled.bin",
                           GameCommandBytes(EncodeCommandFrame(*command)));
    }
    for (const std::unique_ptr<CCommand>& command : MakeDiplomaticActionCommands()) {
        StampGameCommandSeed(*command, identity++);
        // The static cast holds because MakeDiplomaticActionCommands makes no other class. The
        // action's own type goes into the seed's name, since all proposals share one command type
        // and would otherwise share one name.
        const auto& held = static_cast<const CDiplomaticActionCommand&>(*command).GetAction();
        seeds.emplace_back(GetTokenText(command->GetCommandType()) + "-" + GetTokenText(held.GetActionType()) + ".bin",
                           GameCommandBytes(EncodeCommandFrame(*command)));
    }
    // Later classes' filled seeds follow, so that the stamps above stay put.
    CBribeCardinalCommand bribe(FindCountryTag("VEL"), CId(42, 17));
    StampGameCommandSeed(bribe, identity++);
    seeds.emplace_back("bribe_cardinal-filled.bin", GameCommandBytes(EncodeCommandFrame(bribe)));
    // The ending forms of the kinds of dependence and passage (the demand of
    // annexation as the diplomacy view builds it).
    for (const int32_t keyword : {KW_ANNEXATIONACTION, KW_VASSALACTION, KW_MILACCESS, KW_OFFERMILACCESS}) {
        // A keyword added to this list must be one the factory builds, as the result is used at
        // once.
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
        action->SetActor(FindCountryTag("SWE"));
        action->SetRecipient(FindCountryTag("VEL"));
        action->SetDate(CKT7Date("1492.3.5"));
        action->SetLastCommandDate(CKT7Date("1492.3.5"));
        // This is what sets these seeds apart from the proposals above, which keep the factory's
        // value. The "-end" in the name keeps the two from colliding.
        action->SetEstablish(false);
        CDiplomaticActionCommand ending(std::move(action));
        StampGameCommandSeed(ending, identity++);
        seeds.emplace_back("diplomaticactioncommand-" + GetTokenText(keyword) + "-end.bin",
                           GameCommandBytes(EncodeCommandFrame(ending)));
    }
    // The ledger's automatic merchant switch.
    CAutoSendMerchantsCommand autoSend(FindCountryTag("SWE"), true);
    // Stamped last, so a further filled seed belongs after this one if the existing stamps are to
    // stay as they are.
    StampGameCommandSeed(autoSend, identity++);
    seeds.emplace_back("auto_send_merchants-filled.bin", GameCommandBytes(EncodeCommandFrame(autoSend)));
    // The list is written from the unstamped clones gathered in the first loop, so it holds one
    // command of each game type found there.
    seeds.emplace_back("commandlist.bin", GameCommandBytes(WriteCommandListPayload(fresh)));
    return seeds;
}
