#include "fuzz/combat/CombatHarness.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"

namespace {

std::unique_ptr<CEconomySimulation>& CombatFuzzWorld() {
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

CCombatManager& CombatFuzzManager() { return GetGameState()->GetCombatManager(); }

std::string WriteCombatBytes(const CPersistent& object, bool binary) {
    CBlob output;
    {
        CWriter writer(std::make_unique<CMemoryFile>(output, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// The manager's block read as the game state reads its combat row.
std::string ReadCombatBytes(const void* data, size_t size, bool binary) {
    CCombatManager& manager = CombatFuzzManager();
    return ReadFuzzBytes(data, size, binary, [&manager](CReader& reader) { manager.Read(reader); });
}

bool SideHoldsSubUnit(const CCombatant& side, const CSubUnit* subUnit) {
    return subUnit && subUnit->GetUnit() && side.GetUnits().Contains(subUnit->GetUnit());
}

std::string CheckCombatSide(const CCombat& combat, const CCombatant& side) {
    for (const CUnit* unit : side.GetUnits().GetUnits()) {
        if (!unit) return "a side lists no unit";
        if (unit->IsNavy() != side.IsNaval()) return "a side lists a unit of the wrong kind";
        const CCombat* linked = combat.IsBattle() ? unit->GetBattle().get() : unit->GetSiege().get();
        if (linked != &combat) return "a side lists a unit that does not point back to its combat";
        for (const CCombatant* other : {&combat.GetAttacker(), &combat.GetDefender()})
            if (other != &side && other->GetUnits().Contains(unit)) return "a unit stands on both sides";
    }
    const auto* land = dynamic_cast<const CLandCombatant*>(&side);
    if (!land) return {};
    for (int32_t slot = 0; slot <= CLandCombatant::kPositionCount; ++slot)
        for (const CSubUnit* subUnit : {land->GetFrontSlot(slot), land->GetBackSlot(slot)})
            if (subUnit && !SideHoldsSubUnit(side, subUnit)) return "a row holds a subunit not of the side's units";
    for (const auto* list : {&land->GetReserves(), &land->GetRetreat()})
        for (const CSubUnit* subUnit : *list)
            if (!SideHoldsSubUnit(side, subUnit)) return "a reserve or retreat holds a subunit not of the side's units";
    return {};
}

std::string CheckCombats() {
    for (const std::shared_ptr<CCombat>& combat : CombatFuzzManager().GetCombats()) {
        const CProvince* province = combat->GetLocation();
        if (!province) return "a combat without a province was kept";
        const CCombat* held = combat->IsBattle() ? province->GetCombat().get() : province->GetSiege();
        if (held != combat.get()) return "a combat was kept whose province holds another";
        for (const CCombatant* side : {&combat->GetAttacker(), &combat->GetDefender()}) {
            if (side->GetCombat() != combat) return "a side is not bound to its combat";
            std::string broken = CheckCombatSide(*combat, *side);
            if (!broken.empty()) return broken;
        }
    }
    return {};
}

// Once the manager lets its combats go, nothing may still reach one.
std::string CheckNothingHeld() {
    CCountryDatabase* countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries->GetCount(); ++index)
        if (const CCountry* country = countries->GetCountryByIndex(index))
            for (const auto& unit : country->GetUnits())
                if (unit->IsInBattle() || unit->IsSieging()) return "a unit keeps a combat the manager let go";
    if (const CMap* map = GetMap())
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
            if (const CProvince* province = map->GetMapProvince(id))
                if (province->HasCombat() || province->IsUnderSiege()) return "a province keeps a combat the manager let go";
    return {};
}

// Read, checked, written in both forms and let go.
std::string ReadCombatInput(const void* data, size_t size, bool binary, std::string& errors, std::string& text,
                            std::string& bytes) {
    CCombatManager& manager = CombatFuzzManager();
    manager.Clear();
    errors = ReadCombatBytes(data, size, binary);
    std::string broken = CheckCombats();
    text = WriteCombatBytes(manager, false);
    bytes = WriteCombatBytes(manager, true);
    manager.Clear();
    if (broken.empty()) broken = CheckNothingHeld();
    return broken;
}

// Days each read combat is stepped: a land battle's phases turn, a naval
// battle positions and fires and a siege in an assault rolls more than once.
constexpr int32_t kCombatFuzzDays = 8;

std::string CombatRoundTrip(const std::string& written, bool binary);
std::string RestoreCombatFuzzWorld();

// Read, stepped day by day with the promises checked after each, written in
// both forms and let go; the writing of a stepped game reads back and
// settles there, as a save taken in the middle of a battle. The world is
// read back from its save afterwards.
std::string StepCombatInput(const void* data, size_t size, bool binary) {
    CCombatManager& manager = CombatFuzzManager();
    manager.Clear();
    ReadCombatBytes(data, size, binary);
    std::string broken;
    for (int32_t day = 1; day <= kCombatFuzzDays && broken.empty(); ++day) {
        manager.DailyUpdate();
        broken = CheckCombats();
        if (!broken.empty()) broken = "stepped day " + std::to_string(day) + ": " + broken;
    }
    const std::string text = WriteCombatBytes(manager, false);
    const std::string bytes = WriteCombatBytes(manager, true);
    manager.Clear();
    if (broken.empty()) broken = CheckNothingHeld();
    if (broken.empty()) broken = CombatRoundTrip(text, false);
    if (broken.empty()) broken = CombatRoundTrip(bytes, true);
    if (!broken.empty()) broken = "stepped: " + broken;
    const std::string restored = RestoreCombatFuzzWorld();
    return broken.empty() ? restored : broken;
}

std::string CombatRoundTrip(const std::string& written, bool binary) {
    std::string errors;
    std::string text;
    std::string bytes;
    const std::string broken = ReadCombatInput(written.data(), written.size(), binary, errors, text, bytes);
    if (!broken.empty()) return "the writer's output read: " + broken;
    if (!errors.empty()) return "the writer's output does not read back cleanly:\n" + errors + "--- written ---\n" + written;
    const std::string& again = binary ? bytes : text;
    if (again != written)
        return std::string(binary ? "binary" : "text") + " write, read, write differs:\n--- first ---\n" + written +
               "--- second ---\n" + again;
    return {};
}

// A save read wipes the world's units: the target makes its own, two
// armies and two fleets of the first two countries that are no rebels,
// natives or pirates, in the first land and the first sea province. Ids
// far above the world's own. Their ids are kept apart from the pointers: a
// stepped combat may delete a unit, and the world read back from its save
// finds it again only by id.
struct SCombatFuzzUnits {
    CUnit* armies[2] = {nullptr, nullptr};
    CUnit* fleets[2] = {nullptr, nullptr};
    CId armyIds[2];
    CId fleetIds[2];
};

// The world as it stood once the units were made, in the binary form of a
// save. A combat's day wounds, deletes and moves units, takes provinces and
// draws from the random stream: after a stepped input the world is read back
// from here, so that every input starts from the same world.
std::string& CombatFuzzWorldSave() {
    static std::string save;
    return save;
}

SCombatFuzzUnits& CombatFuzzUnits() {
    static SCombatFuzzUnits units;
    return units;
}

std::string SaveCombatFuzzWorld() {
    CGameState* game = GetGameState();
    if (!game) return "the world runs no game state";
    CombatFuzzWorldSave() = WriteCombatBytes(*game, true);
    return {};
}

// The world read back from its save; the units read anew are found by id.
std::string RestoreCombatFuzzWorld() {
    CGameState* game = GetGameState();
    if (!game) return "the world runs no game state";
    SCombatFuzzUnits& units = CombatFuzzUnits();
    const std::string& save = CombatFuzzWorldSave();
    const std::string errors =
        ReadFuzzBytes(save.data(), save.size(), true, [game](CReader& reader) { game->Load(reader); });
    if (!errors.empty()) return "the world's save does not read back:\n" + errors;
    game->GetCombatManager().Clear();
    for (int32_t i = 0; i < 2; ++i) {
        units.armies[i] = dynamic_cast<CUnit*>(FindObjectById(units.armyIds[i]));
        units.fleets[i] = dynamic_cast<CUnit*>(FindObjectById(units.fleetIds[i]));
        if (!units.armies[i] || !units.fleets[i]) return "the world's save lost the combat units";
    }
    return {};
}

const CSubUnitDefinition* CombatFuzzType(const char* name) {
    if (const CSubUnitDefinition* type = FindSubUnitDefinitionOrNull(name)) return type;
    return CreateSubUnitDefinition(name);
}

template <class TUnit, class TSubUnit>
CUnit* MakeCombatFuzzUnit(CCountry& country, CProvince& at, const CSubUnitDefinition* type, int32_t& nextId) {
    auto unit = std::make_unique<TUnit>();
    unit->SetId(CId(43, ++nextId));
    unit->SetOwner(country.GetTag());
    for (int32_t i = 0; i < 3 && type; ++i) {
        auto subUnit = std::make_unique<TSubUnit>();
        subUnit->SetId(CId(44, ++nextId));
        subUnit->SetType(type);
        subUnit->SetStrength(CFixedPoint(1000));
        subUnit->SetMorale(CFixedPoint(1000));
        unit->AddSubUnit(std::move(subUnit));
    }
    CUnit& made = *unit;
    country.AddUnit(std::move(unit));
    made.SetLocation(&at);
    return &made;
}

bool MakeCombatFuzzUnits(std::string& error) {
    std::vector<CCountry*> countries;
    CCountryDatabase* database = GetCountryDatabase();
    for (int32_t index = 1; index < database->GetCount() && countries.size() < 2; ++index)
        if (CCountry* country = database->GetCountryByIndex(index))
            if (country->GetTag().IsValid() && !country->GetTag().IsSpecial()) countries.push_back(country);
    const CMap* map = GetMap();
    CProvince* land = nullptr;
    CProvince* sea = nullptr;
    for (int32_t id = 1; map && id < map->GetProvinceCount(); ++id)
        if (CProvince* province = map->GetMapProvince(id)) {
            CProvince*& first = province->IsLand() ? land : sea;
            if (!first) first = province;
        }
    if (countries.size() < 2 || !land || !sea) {
        error = "the world has no two countries, land and sea for the combat units";
        return false;
    }
    const CSubUnitDefinition* foot = CombatFuzzType("levy_pikemen");
    const CSubUnitDefinition* ship = CombatFuzzType("carrack");
    int32_t nextId = 7000000;
    SCombatFuzzUnits& units = CombatFuzzUnits();
    // The land is the first country's and the two are at war, so that the
    // stepped combats are fought between enemies.
    const CKT7Date today = GetGameState()->GetCurrentDate();
    land->SetOwner(countries[0]->GetTag(), today, false, false);
    land->SetController(countries[0]->GetTag(), today, false);
    // Behind walls, so that a siege of it lasts: its rolls come days apart
    // and a storm meets a garrison.
    const CBuilding* fort = GetBuildingDatabase() ? GetBuildingDatabase()->Find("fort1") : nullptr;
    if (!fort) {
        error = "the world has no fort1 for the land's walls";
        return false;
    }
    land->AddBuilding(fort, false);
    land->UpdateModifiers();
    land->FillGarrison();
    SetAtWar(countries[0]->GetTag(), countries[1]->GetTag(), true);
    for (int32_t i = 0; i < 2; ++i) {
        units.armies[i] = MakeCombatFuzzUnit<CArmy, CRegiment>(*countries[i], *land, foot, nextId);
        units.fleets[i] = MakeCombatFuzzUnit<CNavy, CShip>(*countries[i], *sea, ship, nextId);
        units.armyIds[i] = units.armies[i]->GetId();
        units.fleetIds[i] = units.fleets[i]->GetId();
    }
    return true;
}

}  // namespace

bool StartCombatFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    StopCombatFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    // Combat blocks come with saves: the game is one loaded from a save.
    CGameState* game = EnterLoadedFuzzGame(error);
    if (!game) return false;
    game->GetCombatManager().Clear();
    if (!MakeCombatFuzzUnits(error)) return false;
    error = SaveCombatFuzzWorld();
    if (!error.empty()) return false;
    CombatFuzzWorld() = std::move(world);
    return true;
}

void StopCombatFuzzWorld() {
    if (CombatFuzzWorld())
        if (CGameState* game = GetGameState()) {
            game->GetCombatManager().Clear();
            game->Reset();
            game->ResetObjectCounters();
        }
    CombatFuzzWorld().reset();
    CombatFuzzUnits() = SCombatFuzzUnits();
    CombatFuzzWorldSave().clear();
}

std::string FuzzCombatBlocks(const uint8_t* data, size_t size) {
    if (!CombatFuzzWorld()) return "the world is not started";
    for (const bool binary : {false, true}) {
        std::string errors;
        std::string text;
        std::string bytes;
        std::string broken = ReadCombatInput(data, size, binary, errors, text, bytes);
        // The reader drops what it refuses: the writer's output settles
        // after one read, and from there on stays.
        if (broken.empty()) {
            const std::string firstText = text;
            const std::string firstBytes = bytes;
            std::string ignored;
            broken = ReadCombatInput(firstText.data(), firstText.size(), false, errors, text, ignored);
            if (broken.empty()) broken = ReadCombatInput(firstBytes.data(), firstBytes.size(), true, errors, ignored, bytes);
            if (!broken.empty()) broken = "the writer's output read: " + broken;
        }
        if (broken.empty()) broken = CombatRoundTrip(text, false);
        if (broken.empty()) broken = CombatRoundTrip(bytes, true);
        if (broken.empty()) broken = StepCombatInput(data, size, binary);
        if (!broken.empty()) return std::string(binary ? "binary input: " : "text input: ") + broken;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeCombatSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    if (!CombatFuzzWorld()) return seeds;
    CCombatManager& manager = CombatFuzzManager();
    const auto keep = [&seeds, &manager](const std::string& name) {
        seeds.emplace_back(name + ".txt", WriteCombatBytes(manager, false));
        seeds.emplace_back(name + ".bin", WriteCombatBytes(manager, true));
    };
    manager.Clear();
    // A land battle as the manager starts one: placed in its rows, the
    // units present joining; a copy adds a retreat row.
    const SCombatFuzzUnits& units = CombatFuzzUnits();
    CProvince& land = *units.armies[1]->GetLocation();
    manager.StartCombat(land, COMBAT_LAND, *units.armies[0], units.armies[1]);
    keep("writer-land");
    {
        // The first front slot's id block, written again as a retreat row.
        std::string text = WriteCombatBytes(manager, false);
        const size_t front = text.find("front={");
        const size_t open = front == std::string::npos ? front : text.find("={", front + 7);
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close != std::string::npos) text.insert(front, "retreat=" + text.substr(open + 1, close - open) + "\r\n");
        seeds.emplace_back("writer-land-retreat.txt", text);
    }
    manager.Clear();
    // A siege of that province by the second country's army.
    manager.StartCombat(land, COMBAT_SIEGE, *units.armies[1], nullptr);
    keep("writer-siege");
    manager.Clear();
    manager.StartCombat(*units.fleets[1]->GetLocation(), COMBAT_NAVAL, *units.fleets[0], units.fleets[1]);
    keep("writer-naval");
    manager.Clear();
    const auto stepped = [&manager](int32_t days) {
        for (int32_t day = 0; day < days; ++day) manager.DailyUpdate();
    };
    // A naval battle the day code has stepped, as a save taken in its
    // middle: placed and firing.
    manager.StartCombat(*units.fleets[1]->GetLocation(), COMBAT_NAVAL, *units.fleets[0], units.fleets[1]);
    stepped(2);
    keep("writer-naval-day");
    manager.Clear();
    // A siege the day code has stepped, between two rolls; and one storming
    // the walls, its dice rolled.
    manager.StartCombat(land, COMBAT_SIEGE, *units.armies[1], nullptr);
    stepped(12);
    keep("writer-siege-day");
    manager.Clear();
    manager.StartCombat(land, COMBAT_SIEGE, *units.armies[1], nullptr);
    // A garrison in good heart, so the storm still goes on.
    if (CSiegeCombat* siege = land.GetSiege()) {
        siege->SetGarrisonMorale(CFixedPoint(2000));
        siege->SetAssault(true);
    }
    stepped(2);
    keep("writer-siege-storm");
    manager.Clear();
    seeds.emplace_back("hand-shapes.txt",
                       "land_combat = { location = 99999 }\r\nland_combat = 5\r\nsiege_combat = { location = -1 }\r\n"
                       "naval_combat = { location = 1 attacker = { unit = { id = 999999 type = 43 } dice = 12 } "
                       "defender = 3 phase = 7 }\r\nland_combat = { location = 1 attacker = { front = { 40 = { id = 1 "
                       "type = 44 } x = 2 } reserves = { id = 2 type = 44 } retreat = 4 infantry = -5 } terrain = "
                       "\"nowhere\" pikes = 3 }\r\nsiege_combat = { location = 1 result = 99 assault = yes day = 4 }\r\n");
    // Making the stepped seeds wounded the units and drew from the stream.
    if (!RestoreCombatFuzzWorld().empty()) seeds.clear();
    return seeds;
}
