/*
 * Reads bytes into an option command, a decision command or a held mission, asks the object the
 * questions that belong to its kind, and checks that its written form stays the same after a
 * reread and a copy. One template does this for the three kinds; a function passed in supplies the
 * questions. The questions and the seeds rely on global game state, so a world with events loaded
 * must be started first. Stopping it clears the events and the game state before the world itself
 * is dropped.
 */
#include "fuzz/events/EventCommandHarness.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <typeinfo>

#include "commands/DecisionCommand.h"
#include "commands/SelectEventOptionCommand.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/BinaryLexer.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "fuzz/world/TinyWorld.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "script/keywords/EventFiles.h"

namespace {

std::unique_ptr<CEconomySimulation>& EventFuzzWorld() {
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

// The reader reads the blob in place: the blob must outlive it.
std::unique_ptr<CReader> EventFuzzReader(CBlob& bytes, bool binary) {
    // Ownership nests: the reader takes the lexer, which takes the memory file. The blob stays
    // with the caller.
    std::unique_ptr<CLexer> lexer;
    if (binary)
        lexer = std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_BINARY));
    else
        lexer = std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT));
    return std::make_unique<CReader>(std::move(lexer), "fuzz");
}

std::string EventFuzzWrite(const CPersistent& object, bool binary) {
    CBlob blob;
    {
        CWriter writer(std::make_unique<CMemoryFile>(blob, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    // The writer is gone by now, so the blob is complete. The explicit size keeps zero bytes of
    // the binary form.
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

CBlob EventFuzzBlob(const std::string& bytes) {
    CBlob blob;
    blob.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return blob;
}

// Reads the input into a fresh object of the kind, asks what the game asks
// of it, then checks that its written form settles.
template <typename T>
std::string CheckEventFuzzObject(const char* kind, const uint8_t* data, size_t size,
                                 const std::function<void(T&)>& ask) {
    // Without a world the run reports a failure instead of passing quietly.
    if (!EventFuzzWorld()) return "the event fuzz world is not started";
    CBlob input;
    input.Append(data, size);
    // The same input is tried in both forms with new objects, so the binary pass sees nothing left
    // by the text pass.
    for (const bool binary : {false, true}) {
        T first;
        first.Read(*EventFuzzReader(input, binary));
        // The questions come before the write because they may change the object: the command ones
        // leave the machine id at 1. The reread object is asked too, so both are in the same state
        // when their bytes are compared.
        ask(first);
        const std::string written = EventFuzzWrite(first, binary);
        CBlob writtenBlob = EventFuzzBlob(written);
        T again;
        again.Read(*EventFuzzReader(writtenBlob, binary));
        ask(again);
        const std::string form = binary ? " (binary)" : " (text)";
        if (EventFuzzWrite(again, binary) != written) return std::string("the ") + kind + " read back does not settle" + form;
        // The copy is made from the reread object and written in the same form, so a member that
        // is written but not copied shows up here.
        const T copy(again);
        if (EventFuzzWrite(copy, binary) != written) return std::string("a copy of the ") + kind + " writes other bytes" + form;
    }
    return {};
}

// Country events are searched before province events, and the first match wins. Null means that
// neither list has the id, as can happen with an id read from raw bytes.
const CEvent* FindEventFuzzEvent(const CId& id) {
    for (const auto* list : {&GetEventManager().GetCountryEvents(), &GetEventManager().GetProvinceEvents()})
        for (const std::unique_ptr<CEvent>& event : *list)
            if (event->GetId() == id) return event.get();
    return nullptr;
}

void AskEventOptionCommand(CSelectEventOptionCommand& command) {
    // Validity is asked once for each machine id, and the last one set, 1, stays in the command.
    for (const int32_t machine : {0, 1}) {
        command.SetMachineId(machine);
        (void)command.IsValid();
    }
    (void)command.GetActingCountry();
    // Choosing a message type takes an event by reference, so it is asked only when the command's
    // id names a loaded one.
    if (const CEvent* event = FindEventFuzzEvent(command.GetEventId())) (void)command.ChooseMessageType(*event);
}

void AskDecisionCommand(CExecuteDecisionCommand& command) {
    for (const int32_t machine : {0, 1}) {
        command.SetMachineId(machine);
        (void)command.IsValid();
    }
    (void)command.GetActingCountry();
}

// As the daily step does, the texts and checks only for a real mission (one
// read under a name the missions do not know holds none).
void AskActiveMission(CActiveMission& mission) {
    if (!mission.HasMission()) return;
    (void)mission.GetTitle();
    (void)mission.GetDescription();
    (void)mission.GetHeader();
    (void)mission.GetTargetText();
    (void)mission.GetEffectText();
    (void)mission.IsSuccessful();
    (void)mission.ShouldAbort();
}

// The scope of the first country holding land, at its capital.
CEventScope EventFuzzLandedScope() {
    // If no country has a capital above 0, the scope comes back with neither country nor province
    // set.
    CEventScope scope(4242);
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country || country->GetCapital() <= 0) continue;
        scope.SetCountry(country->GetTag());
        scope.SetProvince(country->GetCapital());
        break;
    }
    return scope;
}

// One object gives two seeds, the text and the binary form under the same base name.
void AddEventFuzzSeed(std::vector<std::pair<std::string, std::string>>& seeds, const std::string& name,
                      const CPersistent& object) {
    seeds.emplace_back(name + ".txt", EventFuzzWrite(object, false));
    seeds.emplace_back(name + ".bin", EventFuzzWrite(object, true));
}

}  // namespace

std::string FuzzEventOptionInput(const uint8_t* data, size_t size) {
    return CheckEventFuzzObject<CSelectEventOptionCommand>("select_event_option command", data, size,
                                                           AskEventOptionCommand);
}

std::string FuzzDecisionCommandInput(const uint8_t* data, size_t size) {
    return CheckEventFuzzObject<CExecuteDecisionCommand>("execute_decision_command command", data, size,
                                                         AskDecisionCommand);
}

std::string FuzzActiveMissionInput(const uint8_t* data, size_t size) {
    return CheckEventFuzzObject<CActiveMission>("active_mission block", data, size, AskActiveMission);
}

bool StartEventFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // The old world is stopped first and the new one is stored only as the last step, so a start
    // that fails leaves none held.
    StopEventFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    if (!GetGameState() || !GetCountryDatabase() || !GetMap()) {
        error = "the world runs no game";
        return false;
    }
    // The simulation's start-up reads no events: the sample ones are read
    // here, so that commands name real events with options. The folder's
    // names are relative to the world folder, which the start has left.
    if (GetEventManager().GetCountryEvents().empty() && GetEventManager().GetProvinceEvents().empty()) {
        // The working folder is process-wide, so it is saved, switched for the load alone and then
        // put back.
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(workFolder);
        LoadEventFolder();
        std::filesystem::current_path(before);
    }
    EventFuzzWorld() = std::move(world);
    return true;
}

void StopEventFuzzWorld() {
    // The clearing runs only when a world is held, and before that world is dropped, while the
    // game state is still there to reset. A second stop finds nothing to do.
    if (EventFuzzWorld()) {
        GetEventManager().Clear();
        if (CGameState* game = GetGameState()) {
            game->Reset();
            game->ResetObjectCounters();
        }
    }
    EventFuzzWorld().reset();
}

std::vector<std::pair<std::string, std::string>> MakeEventOptionSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const CEventScope scope = EventFuzzLandedScope();
    CEventScope offMap = scope;
    // 1 << 20 is 1048576, meant as a province id beyond the map; the rest of the scope stays as in
    // the valid commands.
    offMap.SetProvince(1 << 20);
    for (const auto* list : {&GetEventManager().GetCountryEvents(), &GetEventManager().GetProvinceEvents()})
        for (const std::unique_ptr<CEvent>& event : *list) {
            const std::string number = std::to_string(event->GetId().GetNumber());
            // Names the event's last option: with three options that is index 2.
            AddEventFuzzSeed(seeds, "event-" + number, CSelectEventOptionCommand(*event, scope, event->GetOptionCount() - 1));
            // An event adds two seeds, so the list passes 4 after the third event. The break
            // leaves only the inner loop: with three or more country events, the first province
            // event still gets its pair before the loop stops again.
            if (seeds.size() > 4) break;
        }
    if (!GetEventManager().GetCountryEvents().empty()) {
        const CEvent& event = *GetEventManager().GetCountryEvents().front();
        // Options count from 0, so the count itself is the first index past the end: 3 for an
        // event with three options.
        AddEventFuzzSeed(seeds, "option-past-count", CSelectEventOptionCommand(event, scope, event.GetOptionCount()));
        AddEventFuzzSeed(seeds, "province-off-map", CSelectEventOptionCommand(event, offMap, 0));
    }
    AddEventFuzzSeed(seeds, "fresh", CSelectEventOptionCommand());
    return seeds;
}

std::vector<std::pair<std::string, std::string>> MakeDecisionCommandSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const CEventScope scope = EventFuzzLandedScope();
    // This scope has a province but no country, unlike the landed one, which has both when a
    // landed country exists.
    CEventScope provinceOnly(77);
    provinceOnly.SetProvince(scope.GetProvince());
    CEventScope offMap = scope;
    // A negative id is the other side of the range from the large one used for the option seeds.
    offMap.SetProvince(-3);
    AddEventFuzzSeed(seeds, "country-decision", CExecuteDecisionCommand("found_guild_charter", scope));
    AddEventFuzzSeed(seeds, "province-decision", CExecuteDecisionCommand("raise_market_roads", provinceOnly));
    AddEventFuzzSeed(seeds, "province-off-map", CExecuteDecisionCommand("raise_market_roads", offMap));
    // The command carries its decision as a name, so one that matches no decision can still be
    // built and written.
    AddEventFuzzSeed(seeds, "unknown-decision", CExecuteDecisionCommand("no_such_decision", scope));
    AddEventFuzzSeed(seeds, "fresh", CExecuteDecisionCommand());
    return seeds;
}

std::vector<std::pair<std::string, std::string>> MakeActiveMissionSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    AddEventFuzzSeed(seeds, "fresh", CActiveMission());
    const CEventScope scope = EventFuzzLandedScope();
    const std::string filled = "type = \"no_mission\" scope = { country = \"" + scope.GetCountry().GetText() +
                               "\" province = " + std::to_string(scope.GetProvince()) +
                               " seed = 17 } parent_scope = { country = \"" + scope.GetCountry().GetText() +
                               "\" seed = 3 } start_date = \"1460.3.1\" owner = \"" + scope.GetCountry().GetText() +
                               "\"\r\n";
    // The mission is filled by reading text, then written out again, so the filled seeds hold the
    // writer's form and not this spelling.
    CActiveMission mission;
    CBlob blob = EventFuzzBlob(filled);
    mission.Read(*EventFuzzReader(blob, false));
    AddEventFuzzSeed(seeds, "filled", mission);
    // Unknown keys and a number in place of the scope block come before the good fields, so the
    // reader has to get past them to reach the rest. This one is raw text, with no binary twin.
    seeds.emplace_back("unknown-keys.txt", "colour = { 1 2 3 } type = { x } scope = 5 " + filled);
    return seeds;
}
