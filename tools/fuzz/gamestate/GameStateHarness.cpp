/*
 * Loads arbitrary bytes as a save into one running game and checks what the load kept, then what
 * the game writes back. The start function sets the world up and remembers its date, options and
 * discovery switch, and each input puts these three back before loading. A failed load is compared
 * with the save of a reset game; a successful one goes through write, load and write again. The
 * seed functions build states on the same game through its setters. The game, map, country table
 * and relations are reached through global accessors, so a world must be started first and inputs
 * run one after another.
 */
#include "fuzz/gamestate/GameStateHarness.h"

#include <algorithm>
#include <memory>
#include <set>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/GameRelations.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "rules/KT7Date.h"
#include "rules/UnitType.h"

namespace {

// One record serves all inputs of a started world. An empty fresh means the reference save has not
// been taken yet, and the first input fills it.
struct SGameStateFuzzWorld {
    // Owns the running world. An empty pointer means none is started, which the stop function and
    // the seed maker test for.
    std::unique_ptr<CEconomySimulation> world;
    // The day, options and discovery switch every input starts from (a
    // save's settings block sets both).
    CKT7Date date;
    // Held by option index, in the order the start function reads them, so the whole list can be
    // given back in one call.
    std::vector<int32_t> options;
    bool discovery = false;
    // The save of the game reset as a failed load must leave it, without
    // its id rows (a failed load may have moved the local id counter on).
    std::string fresh;
};

// The static inside the function is built on the first call, and each later call returns the same
// record.
SGameStateFuzzWorld& GameStateFuzzWorld() {
    static SGameStateFuzzWorld world;
    return world;
}

// The inner block ends the writer, and with it the file it owns, before the blob is read. Anything
// either still buffers is then handed over before the bytes are copied out.
std::string WriteGameStateBytes(const CGameState& game) {
    CBlob output;
    {
        CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
        writer.WriteTopLevel(game);
    }
    return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
}

// The save without its top-level id rows.
std::string WithoutGameStateIdRows(std::string save) {
    // The leading newline in the pattern limits the match to rows that start a line, so indented
    // ids inside other blocks stay. After an erase the search goes on from the same position,
    // because a directly following row has moved up to it.
    for (size_t at = save.find("\nid={"); at != std::string::npos; at = save.find("\nid={", at)) {
        // The row ends at the first closing brace that starts a line. In "a\nid={\n\tid=1\n}\nb"
        // the row starts at 1 and this finds 12, so 13 characters go and "a\nb" is left.
        const size_t end = save.find("\n}", at + 1);
        // A row without such a brace stays as it is. Going on would compute npos + 2, which wraps
        // to 1 and makes the erase length meaningless.
        if (end == std::string::npos) break;
        save.erase(at, end + 2 - at);
    }
    return save;
}

// Puts back just the three remembered settings; relations, units and the rest of the game stay as
// the last load or seed left them. Callers that need an empty game must reset it themselves.
void StartGameStateFuzzInput(CGameState& game) {
    const SGameStateFuzzWorld& fuzz = GameStateFuzzWorld();
    game.SetCurrentDate(fuzz.date);
    game.SetGameplayOptions(fuzz.options);
    game.GetGamePlaySettings().SetDiscovery(fuzz.discovery);
}

// Gives two separate results: the return value is the game's own verdict on the load, while errors
// holds what the reader reported. The fuzz run relies on the difference, since a load may succeed
// and still have reported something.
bool LoadGameStateBytes(CGameState& game, const void* data, size_t size, std::string& errors) {
    bool loaded = false;
    errors = ReadFuzzBytes(data, size, false, [&game, &loaded](CReader& reader) { loaded = game.Load(reader); });
    return loaded;
}

// A registered unit or subunit answers to its id alone, and a unit id lies
// below the counter (which would hand it out again).
bool HoldsItsUnitId(const CReferenceObject& object) {
    // An object that is not registered is not expected to be found by its id, so it passes without
    // a lookup.
    if (!object.IsRegistered()) return true;
    const CId& id = object.GetId();
    // Compares addresses, not ids. When two objects carry the same id the lookup returns at most
    // one of them, so the other fails here.
    if (FindObjectById(id) != &object) return false;
    // Ids of another type, such as those the rebel counter may give, are not held against the unit
    // counter. With the counter at 8, unit number 7 passes and 8 fails.
    return id.GetType() != kUnitIdType || id.GetNumber() < GetNextUnitNumber();
}

// Every country's units stand on the map, listed by their province, their
// own and their subunits' ids held once, a real leader bound back to them,
// carried armies aboard the fleet that lists them, their owner's too.
std::string CheckGameStateUnitPromises(int32_t provinces) {
    const CCountryDatabase& countries = *GetCountryDatabase();
    // Map provinces are numbered from 1, so with a count of 5 the ids 1 to 4 pass. With no map the
    // count is 0 and no province passes.
    const auto onMap = [provinces](const CProvince* province) {
        return province->GetId() >= 1 && province->GetId() < provinces;
    };
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        // A place in the table may be empty and is passed over.
        if (!country) continue;
        for (const auto& held : country->GetUnits()) {
            CUnit* unit = held.get();
            // The tag's index must equal the place in the table under which the unit was found,
            // which ties the list and the unit's own owner together.
            if (unit->GetOwner().GetIndex() != index) return "a unit listed by a country it does not belong to was kept";
            const CProvince* location = unit->GetLocation();
            // Stands before the next check because that one reads the location. A unit must have a
            // location, while its previous province may be missing.
            if (!location || !onMap(location)) return "a unit standing off the map was kept";
            // The link is checked from the other side too: a unit that points at a province must
            // also be in that province's list.
            if (!location->GetUnits().Contains(unit)) return "a unit its province does not list was kept";
            if (unit->GetPreviousProvince() && !onMap(unit->GetPreviousProvince()))
                return "a unit coming from a province off the map was kept";
            // Path steps are plain province ids and not pointers, so they are compared with the
            // range directly. An empty path passes.
            for (int32_t step : unit->GetPath())
                if (step < 1 || step >= provinces) return "a unit with a path off the map was kept";
            if (!HoldsItsUnitId(*unit)) return "a unit with an id another object answers to, or at the counter, was kept";
            // Both links count: the unit lists the subunit and the subunit must name the same
            // unit. Its id then goes through the same test as the unit's own.
            for (const CSubUnit* sub : unit->GetSubUnits())
                if (sub->GetUnit() != unit || !HoldsItsUnitId(*sub))
                    return "a subunit not bound to its unit, or with an id held twice or at the counter, was kept";
            // A leader listed by two units can point back to just one of them, so the other unit
            // fails here.
            if (unit->HasLeader() && unit->GetLeader()->GetUnit() != unit)
                return "a unit whose leader leads another was kept";
            // Checks carriage from the fleet's side: each army in its list must name this fleet as
            // its carrier. The army branch below checks the opposite direction, as either link
            // could be kept without the other.
            if (CNavy* navy = unit->AsNavy())
                for (const CArmy* army : navy->GetCarriedArmies()) {
                    if (army->GetCarrier() != navy) return "an army aboard a fleet it is not carried by was kept";
                    const auto& own = country->GetUnits();
                    // Looks for the very same object in the country's list by address. An army
                    // that merely has an equal id or name would not do.
                    if (std::none_of(own.begin(), own.end(), [army](const auto& u) { return u.get() == army; }))
                        return "a fleet carrying an army its country does not list was kept";
                }
            if (CArmy* army = unit->AsArmy(); army && army->GetCarrier()) {
                const auto& carried = army->GetCarrier()->GetCarriedArmies();
                // An army may name a carrier that does not list it, which the fleet's own loop
                // above cannot see.
                if (std::find(carried.begin(), carried.end(), army) == carried.end())
                    return "an army whose fleet does not carry it was kept";
            }
        }
    }
    // An empty string means that each check has passed; otherwise the first broken promise is
    // returned and the rest are not looked at.
    return {};
}

// Works on whatever the game holds now, so it runs after failed loads as well as successful ones.
// Relations, factions, cardinals and counters come first, the units last, and the first broken
// promise ends the run.
std::string CheckGameStatePromises(const CGameState& game) {
    for (const auto& relation : GetGameRelations()) {
        const CCountryTag& first = relation->GetFirst();
        const CCountryTag& second = relation->GetSecond();
        // A country's market open to itself is the one relation of a country
        // with itself.
        const bool itself = first.GetIndex() == second.GetIndex() && relation->GetType() != KW_OPEN_MARKET;
        // The indexes are held against the table's count as well as asked for validity, so that a
        // later lookup by index stays inside the table.
        if (!first.IsValid() || !second.IsValid() || itself ||
            first.GetIndex() >= GetCountryDatabase()->GetCount() || second.GetIndex() >= GetCountryDatabase()->GetCount())
            return "a relation without two different countries was kept";
    }
    // A faction with the null id passes. Any other id must have both the faction type and a number
    // in range.
    for (const auto& faction : game.GetRebelFactions())
        if (!faction->GetId().IsNull() &&
            (faction->GetId().GetType() != CRebelFaction::kIdType || !CGameState::IsSavedNumberInRange(faction->GetId().GetNumber())))
            return "a rebel faction with an id outside type 40 and 1 .. 2^31 - 2 was kept";
    // Collects the numbers seen so far; insert reports false for a number already there, which is
    // how a second cardinal with the same id is found.
    std::set<int32_t> cardinalNumbers;
    // Without a map this is 0, and then any cardinal with a location and any unit fails its range
    // test.
    const int32_t provinces = GetMap() ? GetMap()->GetProvinceCount() : 0;
    for (const auto& cardinal : game.GetPapacy().GetCardinals()) {
        const CId& id = cardinal->GetId();
        if (id.GetType() != CCardinal::kIdType || id.GetNumber() >= game.GetNextCardinalNumber() ||
            !cardinalNumbers.insert(id.GetNumber()).second)
            return "a cardinal with an id outside type 42, at or above the counter, or taken twice was kept";
        const CProvince* location = cardinal->GetLocation();
        // A cardinal may have no location at all, unlike a unit, but one that is set must lie on
        // the map.
        if (location && (location->GetId() < 1 || location->GetId() >= provinces))
            return "a cardinal from a province off the map was kept";
    }
    // These are the numbers given out next. At the upper end, 2147483646, a counter can still go
    // up by one within int32_t.
    for (int32_t counter : {game.GetNextCardinalNumber(), game.GetNextRebelNumber(), GetNextUnitNumber()})
        if (!CGameState::IsSavedNumberInRange(counter)) return "a counter outside 1 .. 2^31 - 2 was kept";
    return CheckGameStateUnitPromises(provinces);
}

// Every relation kind between three landed countries of the world, and their
// records towards each other with every key the writer knows; the game's own
// save when the world has fewer such countries.
std::string WriteGameStateRelationsSeed(CGameState& game) {
    std::vector<CCountryTag> landed;
    const CCountryDatabase& countries = *GetCountryDatabase();
    // Starts at 1, so entry 0 of the table is not considered, and stops as soon as three countries
    // are found.
    for (int32_t index = 1; index < countries.GetCount() && landed.size() < 3; ++index)
        if (const CCountry* country = countries.GetCountryByIndex(index))
            if (!country->GetTag().IsSpecial() && !country->GetProvinces().empty()) landed.push_back(country->GetTag());
    if (landed.size() < 3) return WriteGameStateBytes(game);
    const CKT7Date today = game.GetCurrentDate();
    // Gives the relation its two ends and its date before handing it over, so a relation without
    // countries is not added. The arguments after the relation are places in landed: 0, 2 means
    // from the first country to the third.
    const auto relate = [&](std::unique_ptr<CRelation> relation, size_t first, size_t second) {
        relation->Init(landed[first], landed[second], today);
        return AddGameRelation(std::move(relation));
    };
    relate(std::make_unique<CAlliance>(), 0, 1);
    relate(std::make_unique<CRoyalMarriage>(), 1, 2);
    relate(std::make_unique<CTradeAgreement>(), 0, 1);
    relate(std::make_unique<CGuarantee>(), 0, 2);
    relate(std::make_unique<CWarning>(), 2, 0);
    relate(std::make_unique<CUnion>(), 0, 2);
    relate(std::make_unique<CVassal>(), 1, 2);
    // Kept under its own type until amount and duration are set; relate takes it as a plain
    // relation, which is what the other kinds are passed as directly.
    auto subsidies = std::make_unique<CSubsidies>();
    subsidies->SetAmount(CFixedPoint(2500));
    subsidies->SetDuration(12);
    relate(std::move(subsidies), 1, 0);
    relate(std::make_unique<CCasusBelli>(), 2, 1);
    relate(std::make_unique<COpenMarket>(), 2, 1);
    CKT7Date earlier = today;
    // Puts the record dates 400 days before the relations' start date, so the two can be told
    // apart in the save.
    earlier.AddDays(-400);
    for (size_t i = 0; i < landed.size(); ++i) {
        CCountry* owner = GetCountry(landed[i]);
        // Goes round in a ring: country 0 has its record towards 1, 1 towards 2, and 2 towards 0.
        CDiplomacyStatus* record = owner ? owner->GetDiplomacyStatus(landed[(i + 1) % landed.size()].GetIndex()) : nullptr;
        if (!record) continue;
        // The values differ from record to record. Trust runs 0, 10, 20 while distrust runs 20,
        // 10, 0, and each of the two marks below is off in just one record.
        record->SetValue(CFixedPoint(i == 0 ? -37500 : i == 1 ? 12250 : 200000));
        record->SetTrust(static_cast<int32_t>(i) * 10);
        record->SetDistrust(20 - static_cast<int32_t>(i) * 10);
        record->SetTradeRefusal(i != 1);
        record->SetMilitaryAccess(i != 2);
        record->SetLastSendDiplomat(earlier);
        // The first record gets no last war, so the save shows both a record with that date and
        // one without.
        if (i != 0) record->SetLastWar(earlier);
    }
    return WriteGameStateBytes(game);
}

// A college of cardinals from the first landed countries' provinces, one
// bribed, a curia controller, a running crusade and an excommunication: the
// papacy block with every key the writer knows.
std::string WriteGameStatePapacySeed(CGameState& game) {
    std::vector<CCountry*> landed;
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount() && landed.size() < 3; ++index)
        if (CCountry* country = countries.GetCountryByIndex(index))
            if (!country->GetTag().IsSpecial() && !country->GetProvinces().empty()) landed.push_back(country);
    // One landed country is enough here, unlike for the relations, because the cardinals can share
    // it.
    if (landed.empty() || !GetMap()) return WriteGameStateBytes(game);
    CPapacy& papacy = game.GetPapacy();
    CKT7Date earlier = game.GetCurrentDate();
    earlier.AddDays(-400);
    for (size_t i = 0; i < 5; ++i) {
        // The five cardinals go round the countries found. With three countries they belong to 0,
        // 1, 2, 0, 1, and with one they all belong to it.
        CCountry& owner = *landed[i % landed.size()];
        CCardinal& cardinal = papacy.AddCardinal(owner.GetTag());
        cardinal.SetLocation(GetMap()->GetMapProvince(owner.GetProvinces().front()));
        // The first name holds quotation marks, so the round trip shows whether a quoted name
        // survives being written and read.
        cardinal.SetName(i == 0 ? std::string("Cardinal \"Quoted\" Name") : owner.GetTag().GetText());
        // Just the second cardinal gets a controller and a bribe date, which leaves four written
        // without them.
        if (i == 1) {
            cardinal.SetController(owner.GetTag());
            cardinal.SetLastBribe(earlier);
        }
    }
    papacy.SetController(landed[0]->GetTag());
    papacy.StartCrusade(landed.back()->GetTag());
    papacy.SetLastExcommunication(earlier);
    // This mark lies on the country, while the date above lies on the papacy, so both are set.
    // With one landed country the curia controller, the crusade's target and the excommunicated
    // country are the same.
    landed.back()->SetExcommunicated(true);
    return WriteGameStateBytes(game);
}

// A unit of the owner's with its id, name and count of the owner's
// preferred sub-units of the category (with mercenary the last one a
// mercenary company), standing in the province.
template <class Unit, class SubUnit>
Unit& AddGameStateSeedUnit(CCountry& owner, CId id, const std::string& name, int32_t category, int32_t count,
                           CProvince& location, bool mercenary = false) {
    auto made = std::make_unique<Unit>();
    // Taken before the pointer is moved into the country. Moving a unique_ptr does not move the
    // object, so the reference still serves for the location and the return value.
    Unit& unit = *made;
    unit.SetId(id);
    unit.SetName(name);
    unit.SetOwner(owner.GetTag());
    for (int32_t i = 0; i < count; ++i) {
        auto sub = std::make_unique<SubUnit>();
        // The subunits take their ids from the same source as the unit: the unit counter for a
        // unit id, the rebel counter otherwise.
        sub->SetId(id.GetType() == kUnitIdType ? CreateUnitId() : GetRebelManager().NewRebelId());
        sub->SetName(name + " " + std::to_string(i + 1));
        sub->SetType(owner.GetPreferredUnitType(category));
        sub->SetHome(&location);
        // Strength and morale rise with the place in the unit, so swapped subunits show up. Three
        // of them get 750, 850, 950 and 1500, 1750, 2000.
        sub->SetStrength(CFixedPoint(750 + 100 * i));
        sub->SetMorale(CFixedPoint(1500 + 250 * i));
        sub->SetMercenary(mercenary && i == count - 1);
        unit.AddSubUnit(std::move(sub));
    }
    owner.AddUnit(std::move(made));
    unit.SetLocation(&location);
    return unit;
}

// Armies and fleets with every unit key the writer knows: an army led by a
// general of its country's history, with a mercenary regiment, a path, a
// previous province, movement progress, an arrow state, a patrol and an
// invasion with its target and staging province; a retreating army; a fleet
// carrying two armies; a rebel army standing with a friend. The game's own
// save when the world has no landed country of two provinces.
std::string WriteGameStateUnitsSeed(CGameState& game) {
    CCountry* owner = nullptr;
    const CCountryDatabase& countries = *GetCountryDatabase();
    // Takes the first ordinary country with two provinces, since the seed needs a place to stand
    // and another to move to.
    for (int32_t index = 1; index < countries.GetCount() && !owner; ++index)
        if (CCountry* country = countries.GetCountryByIndex(index))
            if (!country->GetTag().IsSpecial() && country->GetProvinces().size() >= 2) owner = country;
    CCountry* rebels = countries.GetCountry(countries.FindTag("REB"));
    const CMap* map = GetMap();
    if (!owner || !rebels || !map) return WriteGameStateBytes(game);
    CProvince& home = *map->GetMapProvince(owner->GetProvinces()[0]);
    CProvince& next = *map->GetMapProvince(owner->GetProvinces()[1]);

    // With a count of 2 and the mercenary mark, the first regiment is a regular one and the second
    // a mercenary one.
    CArmy& led = AddGameStateSeedUnit<CArmy, CRegiment>(*owner, CreateUnitId(), "Led Army", UNIT_INFANTRY, 2, home, true);
    auto general = std::make_shared<CLeader>();
    AssignLeaderId(*general);
    general->SetName("Seed General");
    general->SetType(CLeader::GENERAL);
    general->SetActivationDate(game.GetCurrentDate());
    owner->AddLeader(static_cast<const CLeader*>(general.get()));
    // Binds the leader through the raw pointer while general still holds it. The next line moves
    // general away, after which general.get() would return null.
    led.SetLeader(general.get());
    // Hands the shared ownership to the history entry, so the general is saved as part of the
    // country's history and not just as the army's leader.
    owner->AddHistoryEntry(std::make_unique<CLeaderChange>(owner, std::move(general)), game.GetCurrentDate());
    led.SetPreviousProvince(&next);
    // Goes back and forth between the two owned provinces, which gives a path of three steps with
    // ids known to be on the map.
    led.SetPath({next.GetId(), home.GetId(), next.GetId()});
    led.SetMovementProgress(CFixedPoint(37500));
    led.SetArrowState(2);
    led.SetPatrolling(true);
    led.SetInvasion(true);
    led.SetTarget(next.GetId());
    led.SetStagingProvince(home.GetId());

    CArmy& retreating = AddGameStateSeedUnit<CArmy, CRegiment>(*owner, CreateUnitId(), "Retreating Army", UNIT_CAVALRY, 1, next);
    retreating.SetRetreating(true);

    CNavy& fleet = AddGameStateSeedUnit<CNavy, CShip>(*owner, CreateUnitId(), "Carrying Fleet", UNIT_TRANSPORT, 3, home);
    for (const char* name : {"First Carried", "Second Carried"}) {
        // Each carried army stands in the fleet's own province and is listed by the same country
        // before it is loaded, as the unit checks demand of carried armies.
        CArmy& carried = AddGameStateSeedUnit<CArmy, CRegiment>(*owner, CreateUnitId(), name, UNIT_INFANTRY, 1, home);
        fleet.LoadArmy(carried);
    }

    // The id comes from the rebel counter instead of the unit counter, so the save holds units
    // numbered from both.
    CArmy& rising = AddGameStateSeedUnit<CArmy, CRegiment>(*rebels, GetRebelManager().NewRebelId(), "Seed Rebels",
                                                UNIT_INFANTRY, 1, next);
    rising.SetFriendTag(owner->GetTag());
    return WriteGameStateBytes(game);
}

}  // namespace

bool StartGameStateFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // Ends an earlier world first. That also empties the options list, which would otherwise grow
    // by a second set below.
    StopGameStateFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    // The reason is already in error, and with nothing stored yet the harness stays stopped.
    if (!world) return false;
    CGameState* game = GetGameState();
    if (!game) {
        error = "the world runs no game state";
        return false;
    }
    SGameStateFuzzWorld& fuzz = GameStateFuzzWorld();
    fuzz.world = std::move(world);
    // The settings are read straight after the start, before an input or a simulated month can
    // change them.
    fuzz.date = game->GetCurrentDate();
    for (int32_t i = 0; i < CGameState::kGameplayOptionCount; ++i) fuzz.options.push_back(game->GetGameplayOption(i));
    fuzz.discovery = game->IsDiscoveryOn();
    return true;
}

void StopGameStateFuzzWorld() {
    SGameStateFuzzWorld& fuzz = GameStateFuzzWorld();
    // The game is reset while its world still exists, since the world is destroyed further down.
    // Without a started world there is nothing to reset, so a repeated stop does no harm.
    if (fuzz.world)
        if (CGameState* game = GetGameState()) {
            game->Reset();
            game->ResetObjectCounters();
        }
    fuzz.world.reset();
    fuzz.options.clear();
    fuzz.discovery = false;
    fuzz.fresh.clear();
}

std::string FuzzGameStateSave(const uint8_t* data, size_t size) {
    CGameState* game = GetGameState();
    if (!game) return "the world runs no game state";
    SGameStateFuzzWorld& fuzz = GameStateFuzzWorld();
    // Taken once, at the first input. The full reset also drops the world's set-up state, so later
    // inputs do not load over the world as it was started.
    if (fuzz.fresh.empty()) {
        StartGameStateFuzzInput(*game);
        game->Reset();
        game->ResetObjectCounters();
        fuzz.fresh = WithoutGameStateIdRows(WriteGameStateBytes(*game));
    }
    StartGameStateFuzzInput(*game);
    std::string errors;
    // Errors reported for the input itself are not held against it, as odd bytes are expected to
    // cause them. The promises below are checked whether the load succeeded or not.
    const bool loaded = LoadGameStateBytes(*game, data, size, errors);
    std::string broken = CheckGameStatePromises(*game);
    if (!broken.empty()) return "input: " + broken;
    if (!loaded) {
        // Puts back the three settings but does not reset the game. Anything else the failed load
        // left behind therefore shows up in the comparison with fresh.
        StartGameStateFuzzInput(*game);
        const std::string after = WithoutGameStateIdRows(WriteGameStateBytes(*game));
        if (after != fuzz.fresh) return "a failed load left more than a fresh game:\n" + after;
        return {};
    }
    // From here on the writer's own output is the reference. The input is not compared with it,
    // since it may be laid out differently or hold things the reader refused.
    const std::string written = WriteGameStateBytes(*game);
    if (!LoadGameStateBytes(*game, written.data(), written.size(), errors))
        return "the writer's output does not load:\n" + errors + "--- written ---\n" + written;
    // The second load must also be silent: a key the writer puts out and the reader complains
    // about is a failure, even when the load as a whole succeeds.
    if (!errors.empty()) return "the writer's output does not read back cleanly:\n" + errors + "--- written ---\n" + written;
    broken = CheckGameStatePromises(*game);
    if (!broken.empty()) return "the writer's output loaded: " + broken;
    const std::string again = WriteGameStateBytes(*game);
    // The id rows stay in for this comparison, so a counter that changes between the two writes
    // counts as a difference.
    if (again != written) return "write, load, write differs:\n--- first ---\n" + written + "--- second ---\n" + again;
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeGameStateSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    CGameState* game = GetGameState();
    SGameStateFuzzWorld& fuzz = GameStateFuzzWorld();
    // Without a started world the list comes back empty, not as an error.
    if (!game || !fuzz.world) return seeds;
    StartGameStateFuzzInput(*game);
    // Written before anything is run or added. The game is not reset between seeds, so later
    // writer seeds also hold what the earlier steps left.
    seeds.emplace_back("writer-set-up.txt", WriteGameStateBytes(*game));
    // Two months of the running world: trade, provinces, constructions.
    for (int32_t month = 0; month < 2; ++month) fuzz.world->RunMonth();
    seeds.emplace_back("writer-two-months.txt", WriteGameStateBytes(*game));
    // Rebels risen in the first owned province: the faction rows with their
    // armies, ids and the rebel counter, as the writer puts them.
    if (const CMap* map = GetMap())
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            CProvince* province = map->GetMapProvince(id);
            // Passes over provinces without an owner. The break below ends the search at the first
            // owned one, even when the table has no rebel type to raise.
            if (!province || !province->HasOwner()) continue;
            if (GetRebelTypeDatabase().GetCount() > 0)
                GetRebelManager().SpawnRebels(*province, *GetRebelTypeDatabase().GetByIndex(0), 3, CCountryTag());
            break;
        }
    seeds.emplace_back("writer-factions.txt", WriteGameStateBytes(*game));
    StartGameStateFuzzInput(*game);
    // Mixes rows in and out of range: a unit counter of 2147483647, one above the limit, option
    // lists of 12 and 13 entries, a faction of type 41, province 99999, and a number where the
    // papacy block belongs. The last brace has no opening one in the text.
    seeds.emplace_back("hand-rows.txt",
                       "date=\"1451.2.3\"\r\nplayer=\"---\"\r\nseed=4711\r\nai_seed=99\r\nmonarch=0\r\nunit=2147483647\r\n"
                       "gameplaysettings={ setgameplayoptions={ 1 1 1 1 1 1 1 1 1 1 1 1 } }\r\n"
                       "gameplaysettings={ setgameplayoptions={ 1 0 1 0 0 0 0 0 2 0 1 0 0 } }\r\n"
                       "id={ id=40 type=4712 }\r\nid={ id=2147483647 type=4713 }\r\nid={ id=5 type=4799 }\r\n"
                       "rebel_faction={ id={ id=3 type=40 } name=\"Free Men\" provinces={ 1 2 } leader={ skill=2 } }\r\n"
                       "rebel_faction={ id={ id=0 type=41 } }\r\n"
                       "recent_pirate_zones={ 3 0 99999 x { 1 } 2 }\r\n"
                       "PIR={ navy={ id={ id=7 type=40 } name=\"P\" sponsor=\"VEL\" location=2 } "
                       "navy={ id={ id=8 type=40 } sponsor=\"XYZ\" sponsor={ 1 } } }\r\n"
                       "emperor=\"---\"\r\nold_emperor={ id=3 country=\"XXX\" date={ year=1400 month=0 day=1 } }\r\n"
                       "0={ }\r\n99999={ }\r\npapacy=5\r\ncombat={ { } }\r\n"
                       "diplomacy={\r\n    alliance={ first=\"---\" second=\"---\" cancel=yes }\r\n"
                       "    history={ }\r\n    peace_treaty={ a={ b={ } } }\r\n    subsidies={ amount=1.5 duration=-3 }\r\n}\r\n"
                       "}\r\n");
    // Ends inside an open quotation mark with two blocks still open, so the reader meets the end
    // of the input in the middle of a value.
    seeds.emplace_back("hand-cut.txt", "date=\"1451.2.3\"\r\ndiplomacy={\r\n    alliance={ first=\"");
    StartGameStateFuzzInput(*game);
    seeds.emplace_back("writer-relations.txt", WriteGameStateRelationsSeed(*game));
    // Records and relations as no writer puts them: trust beyond the limit,
    // marks and dates of odd shapes, ends a casus belli does not keep, one
    // that ended long ago, a cancelled union with its end.
    seeds.emplace_back("hand-records.txt",
                       "date=\"1451.2.3\"\r\n1={ owner=\"VEL\" }\r\n2={ owner=\"ORM\" }\r\n"
                       "VEL={ ORM={ value=-37.5004 trust=25 distrust=-3 trade_refusal=no military_access=yes "
                       "last_war={ year=1450 month=11 day=30 } last_send_diplomat=\"1451.1.1\" } "
                       "TAM={ value=900 trust={ 1 } last_war={ } } }\r\n"
                       "ORM={ VEL={ trust=32768 distrust=-32769 value=x last_war={ year=-5 month=99 day=-1 } } }\r\n"
                       "diplomacy={\r\n"
                       "    casus_belli={ first=\"VEL\" second=\"ORM\" start_date=\"1451.1.1\" end_date=\"1451.1.2\" }\r\n"
                       "    casus_belli={ first=\"ORM\" second=\"VEL\" start_date=\"1440.1.1\" end_date=\"1460.1.1\" }\r\n"
                       "    union={ first=\"VEL\" second=\"ORM\" start_date=\"1450.1.1\" end_date=\"1450.6.1\" cancel=yes }\r\n"
                       "    subsidies={ first=\"ORM\" second=\"VEL\" start_date=\"1451.1.1\" amount=2.5 duration=12 }\r\n"
                       "}\r\n}\r\n");
    // The relations and records of the earlier seed stay in the game; just the date, options and
    // discovery switch go back.
    StartGameStateFuzzInput(*game);
    seeds.emplace_back("writer-papacy.txt", WriteGameStatePapacySeed(*game));
    // Cardinals as no writer puts them: of another type, twice the same id,
    // at the counter, from province 0 and from beyond the map, a block for a
    // name, a tag for a location; the counter itself last.
    seeds.emplace_back("hand-papacy.txt",
                       "date=\"1451.2.3\"\r\ncardinal=9\r\n"
                       "papacy={ controller=\"VEL\" crusade_target={ 1 } crusade_start=\"1450.1.1\" last_excom=x\r\n"
                       "    cardinal={ name=\"A\" location=1 controller=\"VEL\" id={ id=1 type=42 } }\r\n"
                       "    cardinal={ name=\"B\" location=1 id={ id=1 type=42 } }\r\n"
                       "    cardinal={ name=\"C\" location=2 id={ id=2 type=4712 } }\r\n"
                       "    cardinal={ name=\"D\" location=0 id={ id=3 type=42 } }\r\n"
                       "    cardinal={ name=\"E\" location=99999 id={ id=4 type=42 } }\r\n"
                       "    cardinal={ name=\"F\" location=1 id={ id=9 type=42 } }\r\n"
                       "    cardinal={ name={ 1 } location=\"VEL\" badboy=-5 controller={ } last_bribe=7 id={ id=5 type=42 } }\r\n"
                       "    cardinal=3\r\n}\r\n");
    StartGameStateFuzzInput(*game);
    // Comes last, so this save also holds the rebels, relations and cardinals added for the seeds
    // before it.
    seeds.emplace_back("writer-units.txt", WriteGameStateUnitsSeed(*game));
    return seeds;
}
