/*
 * Runs one input through three checks, first as text and then as binary: an event scope must
 * survive a rewrite, a condition block must evaluate and describe alike twice, and an effect block
 * must describe, and with a world execute, alike twice. Repeatability rests on fixed seeds and
 * fresh scopes; execution also rests on a fixture that reloads a saved game before a run. A world
 * is optional: starting one captures the fixture, and stopping it empties the fixture and puts the
 * tiny tag table back. The world, the fixture and the game's globals are shared state, so runs
 * must not overlap.
 */
#include "fuzz/script/ScriptHarness.h"

#include <memory>
#include <string_view>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "fuzz/world/TinyWorld.h"
#include "game/GameState.h"
#include "kt7sim/ScriptEffectCases.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "rules/Flags.h"
#include "rules/KT7Date.h"
#include "script/Condition.h"
#include "script/CountryTag.h"
#include "script/Effect.h"
#include "script/EventManager.h"
#include "script/EventScope.h"

namespace {

// A tiny tag table for the scope's country keys and the scope-key tags.
CCountryTag ScriptFuzzTag(std::string_view text) {
    // Text outside the two names gives a default tag, so a key such as XXX finds no country of
    // this table.
    if (text == "AAA") return CCountryTag("AAA", 1);
    if (text == "BBB") return CCountryTag("BBB", 2);
    return {};
}

// Null means that no world is started. The tag table, the start scope and the choice to execute
// blocks all turn on this one pointer.
std::unique_ptr<CEconomySimulation>& ScriptFuzzWorld() {
    static std::unique_ptr<CEconomySimulation> world;
    return world;
}

// Without a world the tiny tag table answers; a started world keeps the
// game's own tags.
void PrepareScriptFuzz() {
    if (!ScriptFuzzWorld()) SetCountryTagFinder(ScriptFuzzTag);
}

// The reader reads the blob in place: the blob must outlive it.
std::unique_ptr<CReader> ScriptFuzzReader(CBlob& bytes, bool binary) {
    // The input need not suit the form asked for: the same bytes go to both lexers, so each also
    // meets files meant for the other.
    std::unique_ptr<CLexer> lexer;
    if (binary)
        lexer = std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_BINARY));
    else
        lexer = std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT));
    return std::make_unique<CReader>(std::move(lexer), "fuzz");
}

std::string ScriptFuzzWrite(const CPersistent& object, bool binary) {
    CBlob blob;
    {
        // The writer works on the blob itself and is destroyed at the end of this block, before
        // the bytes are copied out.
        CWriter writer(std::make_unique<CMemoryFile>(blob, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
        writer.WriteTopLevel(object);
    }
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

CBlob ScriptFuzzBlob(const std::string& bytes) {
    CBlob blob;
    blob.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return blob;
}

// The input's own bytes are not compared, since unknown keys and odd spacing need not return. The
// first write settles the form, and from there a read and a write must give back the same bytes.
std::string CheckScopeRoundTrip(CBlob& input, bool binary) {
    CEventScope first(0);
    first.Read(*ScriptFuzzReader(input, binary));
    const std::string written = ScriptFuzzWrite(first, binary);
    CBlob writtenBlob = ScriptFuzzBlob(written);
    CEventScope second(0);
    second.Read(*ScriptFuzzReader(writtenBlob, binary));
    if (ScriptFuzzWrite(second, binary) != written)
        return std::string("scope: written, read and written again differs (") + (binary ? "binary" : "text") + ")";
    // The generator and the this-scope stay usable.
    second.Reseed();
    second.Draw(7);
    second.GetThisCountry();
    return {};
}

// Evaluation and description, from the same seed, once per negation.
std::string DescribeScriptBlock(const CTrigger& block, bool negated, bool& holds) {
    // Each call gets a new scope with a constant seed: random draws made by a condition would
    // otherwise carry over and could make the second description differ though the block behaved
    // the same.
    CEventScope scope(12345);
    scope.SetCountry(CCountryTag("AAA", 1));
    scope.SetProvince(3);
    scope.SetFromCountry(CCountryTag("BBB", 2));
    holds = block.Evaluate(scope);
    return block.ConditionTreeText(scope, negated, 0) + "|" + block.ConditionTreeText(scope, negated, 2);
}

// The block is read once and used four times, twice per negation, so a block that changes itself
// while evaluated or described can be caught as well.
std::string CheckConditionBlock(CBlob& input, bool binary) {
    CAndTrigger block;
    block.Read(*ScriptFuzzReader(input, binary));
    for (const bool negated : {false, true}) {
        bool firstHolds = false, secondHolds = false;
        const std::string first = DescribeScriptBlock(block, negated, firstHolds);
        const std::string second = DescribeScriptBlock(block, negated, secondHolds);
        if (first != second || firstHolds != secondHolds)
            return std::string("conditions: the same seed described or evaluated differently (") +
                   (binary ? "binary" : "text") + ")";
    }
    return {};
}

// The fixture every action run starts from: the started world's save
// (text), loaded again before each run, so that whatever an action changes
// (treasury, base tax, cores, leaders, units, relations, advisors, rulers,
// history entries, counters, the random stream...) is set back whole. The
// stand-ins that only record what they were asked (risings, independence)
// keep their records outside the save and are emptied beside it. The save
// holds neither the game's stream nor the opponents' one: the stream is set
// back to where it stood, the opponents' one seeded alike.
struct SScriptFuzzFixture {
    std::string save;
    CKT7Date date;
    std::vector<int32_t> options;
    CRandomGenerator stream;
    int32_t streamSeed = 0;
    int32_t streamDraws = 0;
};

// Any fixed value would serve: a successful reset seeds the opponents' stream with it, so that two
// runs on the same fixture start with equal streams.
constexpr int32_t kScriptFuzzOpponentSeed = 4711;

SScriptFuzzFixture& ScriptFuzzFixture() {
    static SScriptFuzzFixture fixture;
    return fixture;
}

// Serves both as the fixture's save and as the last entry of a run's result, and is the text
// StartScriptFuzzWorld compares after its trial reset.
std::string WriteScriptFuzzGame(const CGameState& game) {
    CBlob blob;
    {
        CWriter writer(std::make_unique<CMemoryFile>(blob, true, CFile::KIND_TEXT));
        writer.WriteTopLevel(game);
    }
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Called before a reset and before the world goes. Dropping the observer keeps a later event from
// calling one that was set during an earlier run.
void ClearScriptFuzzRecords() {
    GetRebelManager().ClearRecordedRisings();
    ClearRecordedFactionIndependence();
    GetEventManager().SetFireObserver(nullptr);
}

// False when the fixture's save does not load.
bool ResetScriptFuzzFixture() {
    ClearScriptFuzzRecords();
    CGameState* game = GetGameState();
    const SScriptFuzzFixture& fixture = ScriptFuzzFixture();
    if (!game || fixture.save.empty()) return false;
    // The date and options are put back before the load, the random streams after it, so that
    // draws made while loading cannot shift where the streams stand.
    game->SetCurrentDate(fixture.date);
    game->SetGameplayOptions(fixture.options);
    CBlob bytes = ScriptFuzzBlob(fixture.save);
    if (!game->Load(*ScriptFuzzReader(bytes, false))) return false;
    GameRandomGenerator = fixture.stream;
    GameRandomSeed = fixture.streamSeed;
    GameRandomDrawCount = fixture.streamDraws;
    game->SeedAIRandom(kScriptFuzzOpponentSeed);
    return true;
}

// The scope an action block runs in: the first country holding land, its
// capital, and the next such country as the from part.
CEventScope ScriptFuzzActionScope() {
    CEventScope scope(12345);
    const CCountryDatabase& table = *GetCountryDatabase();
    bool first = true;
    // Index 0 is the placeholder country, so the search starts at 1. A capital of 0 or less counts
    // as holding no land.
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country || country->GetCapital() <= 0) continue;
        // With a single landed country the from part stays unset, and with none the scope has its
        // seed alone.
        if (first) {
            scope.SetCountry(country->GetTag());
            scope.SetProvince(country->GetCapital());
            first = false;
        } else {
            scope.SetFromCountry(country->GetTag());
            scope.SetFromProvince(country->GetCapital());
            break;
        }
    }
    return scope;
}

// No action may flag the country at index 0. A flag that is listed there but not set is let
// through, and a null placeholder counts as unflagged.
bool ScriptFuzzPlaceholderFlagged() {
    CCountry* placeholder = GetCountryDatabase()->GetCountryByIndex(0);
    if (!placeholder) return false;
    bool flagged = false;
    placeholder->GetFlags().Walk([&flagged](const std::string&, const CFlag* flag) { flagged = flagged || flag->m_set; });
    return flagged;
}

// Runs the block on a fresh fixture from the scope's seed; the state lines
// it leaves and the game's save after it, or nothing with `failure` set.
std::vector<std::string> RunScriptFuzzActions(CEffect& block, const CEventScope& start, std::string& failure) {
    if (!ResetScriptFuzzFixture()) {
        failure = "actions: the fixture's save does not load";
        return {};
    }
    // The run works on a copy, stripped of its this-scope and set back to its seed, so the
    // caller's scope serves the second run unchanged.
    CEventScope scope(start);
    scope.SetThisScope(nullptr);
    scope.Reseed();
    block.ExecuteEffect(scope, 0);
    // The lines are still filled and returned in this case; CheckActionBlock looks at the failure
    // before it compares them.
    if (ScriptFuzzPlaceholderFlagged()) failure = "actions: a flag landed on the placeholder country";
    std::vector<std::string> lines = ScriptEffectStateLines();
    // The whole save goes last, so a difference that already shows in a state line is reported
    // from that line and not from the save's text.
    lines.push_back(WriteScriptFuzzGame(*GetGameState()));
    GetEventManager().SetFireObserver(nullptr);
    return lines;
}

// The first line where two runs part, for the report.
std::string FirstScriptFuzzDifference(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (first[i] == second[i]) continue;
        size_t from = 0;
        while (from < first[i].size() && from < second[i].size() && first[i][from] == second[i][from]) ++from;
        from = first[i].rfind('\n', from) == std::string::npos ? 0 : first[i].rfind('\n', from) + 1;
        return "\n first:  " + first[i].substr(from, 200) + "\n second: " + second[i].substr(from, 200);
    }
    // Reached when one run's lines are the beginning of the other's, so that the counts alone tell
    // them apart.
    return "\n the runs left " + std::to_string(first.size()) + " and " + std::to_string(second.size()) + " lines";
}

std::string CheckActionBlock(CBlob& input, bool binary) {
    const char* form = binary ? " (binary)" : " (text)";
    CEffect block;
    block.Read(*ScriptFuzzReader(input, binary));
    CEventScope start(12345);
    if (ScriptFuzzWorld()) {
        // Picked once, before the two runs, so that both act on the same countries; without a
        // world the tags of the tiny table serve.
        start = ScriptFuzzActionScope();
    } else {
        start.SetCountry(CCountryTag("AAA", 1));
        start.SetProvince(3);
        start.SetFromCountry(CCountryTag("BBB", 2));
    }
    std::string texts[2];
    // Each pass has its own reseeded copy, so a text that depends on a random draw must still come
    // out the same.
    for (std::string& text : texts) {
        CEventScope described(start);
        described.SetThisScope(nullptr);
        described.Reseed();
        text = block.EffectBlockText(described, 0, "", 0) + "|" + block.EffectBlockText(described, 2, "", 1);
    }
    if (texts[0] != texts[1]) return std::string("actions: the same seed described differently") + form;
    // An empty block changes nothing: the fixture's reload, the costliest
    // step, is spared (most text inputs read in the binary form come out so).
    if (!ScriptFuzzWorld() || block.IsEmpty()) return {};
    std::string failure;
    // Both runs use the one block that was read, so an effect that alters its own block while
    // executing can show up too.
    const std::vector<std::string> first = RunScriptFuzzActions(block, start, failure);
    const std::vector<std::string> second = RunScriptFuzzActions(block, start, failure);
    // Tested before the lists, since a failed reset leaves them empty and two empty lists would
    // compare as equal.
    if (!failure.empty()) return failure + form;
    if (first != second)
        return std::string("actions: two runs from one seed on a fresh fixture differ") + form +
               FirstScriptFuzzDifference(first, second);
    return {};
}

}  // namespace

// Starting again replaces an earlier world. The order matters: the world is stored first, the
// fixture is captured from it next, and last a reload proves that the capture is complete. When
// this returns false, neither a stored world nor a fixture stays behind.
bool StartScriptFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    // Also empties the fixture, whose options are appended below and would otherwise pile up.
    StopScriptFuzzWorld();
    std::unique_ptr<CEconomySimulation> world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    CGameState* game = GetGameState();
    if (!game || !GetCountryDatabase() || !GetMap()) {
        error = "the world runs no game";
        return false;
    }
    // Stored before the trial reset, so that the stop on failure finds a world and clears the game
    // too.
    ScriptFuzzWorld() = std::move(world);
    SScriptFuzzFixture& fixture = ScriptFuzzFixture();
    fixture.date = game->GetCurrentDate();
    for (int32_t i = 0; i < CGameState::kGameplayOptionCount; ++i) fixture.options.push_back(game->GetGameplayOption(i));
    fixture.save = WriteScriptFuzzGame(*game);
    fixture.stream = GameRandomGenerator;
    fixture.streamSeed = GameRandomSeed;
    fixture.streamDraws = GameRandomDrawCount;
    // The fixture sets back only what its save holds: loaded, it must write
    // the same save again.
    if (!ResetScriptFuzzFixture() || WriteScriptFuzzGame(*game) != fixture.save) {
        error = "the world's save does not load back to the same save";
        StopScriptFuzzWorld();
        return false;
    }
    return true;
}

// Can be called with no world started. The records and the game are cleared while the world still
// exists; after that the world and the fixture go.
void StopScriptFuzzWorld() {
    if (ScriptFuzzWorld()) {
        ClearScriptFuzzRecords();
        if (CGameState* game = GetGameState()) {
            game->Reset();
            game->ResetObjectCounters();
        }
    }
    ScriptFuzzWorld().reset();
    ScriptFuzzFixture() = SScriptFuzzFixture();
    // Has to follow the release of the world, for PrepareScriptFuzz leaves the tag finder alone
    // while one is stored.
    PrepareScriptFuzz();
}

// The blob is shared by the checks, with a new reader for each read. A check runs only if those
// before it passed, so a failure in the text form hides what the binary form would give.
std::string FuzzScriptInput(const uint8_t* data, size_t size) {
    PrepareScriptFuzz();
    CBlob input;
    input.Append(data, size);
    for (const bool binary : {false, true}) {
        std::string failure = CheckScopeRoundTrip(input, binary);
        if (failure.empty()) failure = CheckConditionBlock(input, binary);
        if (failure.empty()) failure = CheckActionBlock(input, binary);
        if (!failure.empty()) return failure;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeScriptSeeds() {
    PrepareScriptFuzz();
    std::vector<std::pair<std::string, std::string>> seeds;
    // Sets a country, a province, both from parts and a rebel faction, so that the round trip has
    // them to lose; the fresh scope seeded below sets none of them.
    CEventScope full(77);
    full.SetCountry(CCountryTag("AAA", 1));
    full.SetProvince(123);
    full.SetFromCountry(CCountryTag("BBB", 2));
    full.SetFromProvince(45);
    full.SetRebelFactionId(CId(40, 6));
    seeds.emplace_back("scope.txt", ScriptFuzzWrite(full, false));
    seeds.emplace_back("scope.bin", ScriptFuzzWrite(full, true));
    seeds.emplace_back("scope-fresh.txt", ScriptFuzzWrite(CEventScope(5), false));
    // Holds an unknown tag, blocks where a plain value belongs and an unknown block with a seed
    // inside, next to the scope's own seed of 8.
    seeds.emplace_back("scope-odd.txt",
                       "country = \"XXX\" province = { 1 } mystery = { seed = 9 } rebel_faction = { id = 5 } seed = 8\n");
    // Nests conditions and changes scope by tag, by province number and by keyword; AAA and BBB
    // are in the tiny table, so they resolve without a world.
    seeds.emplace_back("blocks.txt",
                       "always = yes tag = AAA year = this treasury = 0.25\n"
                       "or = { always = no not = { tag = BBB } and = { } }\n"
                       "not = { always = no always = no }\n"
                       "AAA = { tag = AAA } 123 = { this = { tag = AAA } } from = { tag = BBB }\n"
                       "owner = { always = yes } ally = { always = yes } local_enemy = { always = yes }\n"
                       "capital_scope = { } sea_zone = { } emperor = { } crusade_target = { }\n"
                       "any_owned_province = { always = yes } num_of_religion = { religion = x value = 2 }\n");
    // Puts plain values where a block is expected and blocks where a value is. 2147483.647 is the
    // largest signed 32-bit integer divided by 1000.
    seeds.emplace_back("blocks-odd.txt",
                       "XYZ = { always = yes } year = { 1 } or = yes unknown_word = 5\n"
                       "0 = { always = yes } -7 = { } treasury = 2147483.647 always = { no }\n");
    // The order is part of the seed: one flag is set and then cleared, another is cleared without
    // being set, and variables are changed both after a set and without one.
    seeds.emplace_back("actions.txt",
                       "set_country_flag = a clr_country_flag = a clr_country_flag = never set_global_flag = g\n"
                       "set_province_flag = p set_variable = { which = v value = 1.5 }\n"
                       "change_variable = { which = v value = -0.25 } change_variable = { which = w value = 8192.001 }\n"
                       "add_country_modifier = { name = guild_charter duration = -1 }\n"
                       "add_province_modifier = { name = new_roads duration = 10 } remove_country_modifier = guild_charter\n"
                       "add_country_modifier = { name = no_such duration = 5 } remove_province_modifier = new_roads\n"
                       "country_event = 1 province_event = 2 treasury = 0.25 prestige = this hre = maybe\n");
    // The chances 100 and 0 pin both ends of the range. The lists cover weights of 50 against 50
    // beside a fractional one, then a sum of zero and a lone negative weight, where a pick by
    // share has nothing to divide.
    seeds.emplace_back("action-blocks.txt",
                       "owner = { set_country_flag = o } capital_scope = { set_province_flag = c } 3 = { } AAA = { }\n"
                       "foo = { set_country_flag = f } from = { set_country_flag = fr } this = { }\n"
                       "any_owned = { limit = { always = yes } random = { chance = 50 set_province_flag = r } }\n"
                       "any_neighbor_province = { set_province_flag = n } any_neighbor_country = { set_country_flag = n }\n"
                       "any_country = { set_country_flag = all } rival_countries = { } threat_countries = { }\n"
                       "random_owned = { set_province_flag = ro } random_country = { set_country_flag = rc }\n"
                       "random_neighbor_country = { } random_neighbor_province = { } random_empty_neighbor_province = { }\n"
                       "random_center_of_trade = { } random = { chance = 100 } random = { chance = 0 set_country_flag = z }\n"
                       "random_list = { 50 = { set_country_flag = l1 } 50 = { set_country_flag = l2 } 1.5 = { } foo = 3 }\n"
                       "random_list = { 0 = { } } random_list = { -5 = { set_country_flag = neg } }\n");
    // Some actions come twice or undo one another, such as adding and removing the same idea or
    // going to war twice with the from country, so later ones meet what earlier ones left.
    seeds.emplace_back("country-actions.txt",
                       "treasury = 100 treasury = 0 years_of_income = -1 prestige = 0.5 inflation = -5 stability = -2\n"
                       "war_exhaustion = 2 manpower = 0.0001 army_tradition = 2 badboy = -1 capital = 99999 spies = -10\n"
                       "loan_size = 60 remove_fow = 12 land_tech = 0.5 court_balance = 7 religion = heretic\n"
                       "religion = capital enable_religion = gloaming add_idea = civic_canon remove_idea = civic_canon\n"
                       "government = crown_rule technology_group = riverland primary_culture = capital\n"
                       "add_accepted_culture = kellun remove_accepted_culture = ostran elector = yes force_converted = no\n"
                       "fixed_ai_strategy = yes add_ai_strategy = { personality = diplomacy befriend = { id = BBB value = 20 } }\n"
                       "create_advisor = coin_warden define_advisor = { name = \"Ivo\" type = star_reader skill = 9 location = 3 }\n"
                       "remove_advisor = war_scolar define_ruler = { DIP = 8 leader = { name = \"Odo\" fire = 2 } }\n"
                       "kill_ruler = this relation = { who = from value = -50 } casus_belli = from add_casus_belli = this\n"
                       "create_marriage = from create_alliance = from war = from war = from inherit = from release = from\n"
                       "release_vassal = random secede_province = REB change_tag = from change_tag = REB\n");
    // Numbers stand where blocks belong and blocks where numbers do; a location and a capital go
    // below zero, and two amounts reach the signed 32-bit limit divided by 1000.
    seeds.emplace_back("country-actions-odd.txt",
                       "treasury = { 1 } define_ruler = 5 define_advisor = { location = -3 skill = { } } war = { }\n"
                       "relation = { who = { } value = 99999 } add_ai_strategy = { befriend = { id = XYZ value = x } }\n"
                       "change_tag = 0 capital = -1 manpower = -2147483.647 years_of_income = 2147483.647\n");
    seeds.emplace_back("province-actions.txt",
                       "base_tax = 2 base_tax = -2147483.647 citysize = 500 citysize = -999999999 multiply_citysize = 0.5\n"
                       "multiply_citysize = 2147483.647 change_manpower = 1.5 revolt_risk = -1 nationalism = 30 nationalism = -5\n"
                       "hre = yes hre = no discover = yes trade_goods = river_salt trade_goods = no_such culture = this culture = from\n"
                       "add_building = granary_hall remove_building = fort1 change_province_name = \"Ford\" change_siege = 20\n"
                       "cot = yes send_merchant = this send_merchant = from remove_merchant = this remove_merchant = random\n"
                       "native_ferocity = -10 native_hostileness = 2 native_size = 2 create_colony = 0 create_colony = 2 create_native = 0\n"
                       "create_revolt = 1 create_revolt = 2 peasant_rebels = 1 spawn_rebels = { type = religious_rebels size = 2 }\n"
                       "spawn_rebels = { friend = this } create_pirate = -1 create_pirate = 4 create_general = 40 create_admiral = 40\n"
                       "create_conquistador = 10 create_explorer = 0 define_general = { name = \"Jan Wolt\" fire = 3 shock = 4 manuever = 2 siege = 1 }\n"
                       "define_admiral = { name = \"Mira Sand\" fire = 9 } define_general = { name = \"Jan Wolt\" } kill_leader = \"Jan Wolt\"\n"
                       "infantry = 4 infantry = 3 cavalry = current artillery = this galley = current big_ship = from light_ship = 4 transport = 4\n"
                       "add_core = 2 add_core = 2 add_core = this add_core = from add_core = emperor add_core = REB add_core = 99999\n"
                       "remove_core = 3 remove_core = this change_controller = this change_controller = from set_revolution_target = this\n"
                       "set_revolution_target = XYZ from = { add_core = REB change_controller = REB infantry = this }\n");
    // Holds whole numbers at both ends of the signed 32-bit range, where adding or negating could
    // overflow: -2147483648 has no positive counterpart in 32 bits.
    seeds.emplace_back("province-actions-odd.txt",
                       "base_tax = { 1 } add_core = 0 add_core = -1 add_core = 2147483647 infantry = 0 infantry = -3 galley = 99999\n"
                       "spawn_rebels = { type = no_such size = -2147483.647 friend = { } } spawn_rebels = 5 define_general = 3\n"
                       "define_admiral = { fire = 2147483647 shock = -9 name = { } } kill_leader = { } change_siege = -2147483648\n"
                       "send_merchant = XYZ remove_merchant = { } trade_goods = { } culture = REB create_pirate = 0 nationalism = 2147483647\n");
    seeds.emplace_back("country-actions-rest.txt",
                       "navy_tradition = 2 navy_tradition = -1 missionaries = 10 colonists = 1 merchants = 1 diplomats = 1\n"
                       "naval_tech = 2 trade_tech = 0.0001 harbour_outlook = -7 court_balance = 4 religion = no_such_faith government = REB\n"
                       "add_ai_strategy = { befriend = { id = BBB value = 10 } explore_prov = { id = 12 value = 5 } }\n"
                       "capital_scope = { religion = heretic religion = capital } 3 = { religion = stonekin secede_province = from }\n"
                       "from = { kill_ruler = this relation = { who = this value = -50 } release_vassal = this }\n"
                       "define_ruler = { name = \"Ada\" ADM = 3 DIP = 99 MIL = -4 female = yes regency = yes leader = { fire = 3 } }\n"
                       "define_advisor = { type = coin_warden skill = 99 location = 99999 } remove_advisor = coin_warden\n");
    seeds.emplace_back("actions-odd.txt",
                       "set_country_flag = { a } set_variable = 5 random_list = 7 any_owned = yes random = { chance = { } }\n"
                       "country_event = { id = 1 } add_country_modifier = x 0 = { set_country_flag = zero }\n"
                       "-7 = { set_province_flag = neg } set_country_flag = \"two words\" foo = bar\n");
    return seeds;
}
