#pragma once
// The history of a generated world: the five history folders (provinces,
// countries, advisors, diplomacy, wars) for a world folder laid out like
// data/, made from its map and its countries as the game loads them, from a
// century before the defines' start date to their end date. Every country
// of the table from index 1 gets a file (the rebels, natives, pirates and
// the papacy too), every land province one. The land is shared out among
// the regular countries a century before the start (one of them
// landlocked, the first with a port also holding an overseas colony), with
// culture, religion, goods and whole tax, manpower and city size; the
// countries get governments, rulers one after the other (some leading
// armies themselves), generals with their death dates, electors and
// emperors; advisors wait in their provinces. Some land is of another people
// or faith than its owner: border folk of the country across the border, a
// heretic province in every second country, one of the old faith of
// another group in every third. Over the period wars between neighbours
// bring battles on the front and conquests of border provinces (never a
// capital, so every country keeps land and its capital on every date; the
// conqueror's core comes only after the rules' years, so that recent
// conquests stir nationalism), empty land is settled, provinces convert,
// buildings rise, and alliances, royal marriages, unions and vassals come
// and go. The sample cases of the start stay: an alliance that ends, royal
// marriages without an end, a personal union, a war ended before the start
// and one going on over it with a battle and a defender who leaves on a
// date of its own, and a revolt that broke out shortly before the start;
// a border war between neighbours going on over the start leaves a town of
// raised taxes in the hands of a country at war, a town held by separatists
// over the start and a converted province of another people; and a country
// holds a casus belli on a neighbour, its grievance dated within the year
// before the start, so that the rules end it in the first year of play. A
// large enough country at peace has its court, from three years before the
// start, in a town of its own apart from its larger heartland (land nobody
// else ever holds), so that the computer has a capital to bring home. A
// country holds, from the land date, a port on an island that no land
// touches, and a country of the table the land left without any holds one
// province, of the people and faith of the largest country at the start
// (whose strategy protects it, so a guarantee comes from play: the
// diplomacy files hold none). The emperor's land and the free land around
// it are the empire's, the other electors' land lies outside it.
// Everything drawn comes from the generator's own stream seeded with the
// seed, so one seed gives the same bytes on every machine.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

struct SWorldFiles;
struct SWorldOptions;

// What the history holds, for the tests and the summary line.
struct SWorldHistorySummary {
    int32_t countries = 0;         // country files
    int32_t landedCountries = 0;   // countries that received land
    int32_t provinces = 0;         // province files
    int32_t ownedProvinces = 0;    // owned when the land is shared out
    int32_t advisors = 0;
    int32_t wars = 0;
    // What happens over the period.
    int32_t battles = 0;
    int32_t conquests = 0;
    int32_t colonies = 0;          // empty provinces settled later
    int32_t centresOfTrade = 0;    // provinces made centres of trade
    int32_t centresEnded = 0;      // centres of trade ended again
    int32_t emperors = 0;           // emperors crowned after the first
    int32_t colony = 0;            // the overseas colony's province (0: none)
    int32_t revolt = 0;            // the province of the revolt going on over the start (0: none)
    std::string landlocked;        // the landlocked country's tag ("": none)
    // The mix of peoples and faiths.
    std::vector<int32_t> borderFolk; // provinces of the people across the border
    std::vector<int32_t> heretics; // provinces where a sister faith of their owner's took hold
    std::vector<int32_t> heathens; // provinces that kept a faith of another group
    // The border war ("": none) and its conquests held without a core over
    // the start: the town whose taxes were raised, the province that took
    // its lords' faith; and the town separatists hold over the start (0:
    // none).
    std::string borderWar;
    std::vector<int32_t> restless;
    int32_t heldByRebels = 0;
    // The casus belli the start inherits: the holder's and the target's tags
    // (both "": none).
    std::pair<std::string, std::string> casusBelli;
    // The country whose court sits over the start in a town apart from its
    // larger heartland, and the town ("", 0: none).
    std::pair<std::string, int32_t> seatAbroad;
    // The country holding a port on an island nobody else ever holds (no
    // land next to it: reached only by sea), and the island ("", 0: none).
    std::pair<std::string, int32_t> island;
    // The country of one province, a crown of the people and faith of the
    // largest country at the start, and its province ("", 0: none; a world
    // whose countries all received land has none).
    std::pair<std::string, int32_t> oneProvince;
    // The empire at the start: its provinces (the emperor's land and the
    // free land next to it, "hre = yes" from the land date on) and an
    // elector whose land lies outside it, the last in order ("": none).
    int32_t empireProvinces = 0;
    std::string outsideElector;
};

// The history folders, relative to the world folder, in the order the game
// reads them.
constexpr const char* kWorldHistoryFolders[] = {"history/provinces", "history/countries", "history/advisors",
                                                "history/diplomacy", "history/wars"};

// Loads the world folder's map, rules, countries and texts as the game does
// (from inside the folder; the working folder is put back afterwards) and
// adds the history files to `history` (paths relative to the world folder),
// with every country file that names no historical units completed with
// those of its technology group.
// False, with the reason, when the world does not load.
bool GenerateWorldHistory(const std::string& folder, uint64_t seed, SWorldFiles& history,
                          SWorldHistorySummary& summary, std::string& error);

// Writes the history files under the folder as WriteWorldFiles does (a file
// whose bytes are already there is not touched) and deletes the ".txt" files
// of the history folders that the history no longer has, so that a world
// made again reads no stale file. The number of files written, -1 on a
// failure.
int32_t WriteWorldHistory(const SWorldFiles& history, const std::string& folder, std::string& error);

// The generated world of the options written over a folder that holds the
// game's rules and countries (a copy of data/), then its history (seeded
// with the world's seed). False, with the reason, on any failure.
bool WriteWorldWithHistory(const SWorldOptions& options, const std::string& folder, std::string& error);

// What history sets, as lines: per land province its owner, controller,
// cores, culture, religion, goods, tax, manpower, city size and buildings;
// per country from index 1 its government, cultures, religion, capital,
// ruler and leaders; the game's relations and wars, and which of the
// history's wars are under way. With `centres`, each land province that is
// a centre of trade says so (the check's walk, and kt7sim's dump, whose
// start founds centres of its own after the history).
void DumpWorldHistoryState(std::ostream& out, bool centres = false);

// worldgen --check's history walk over a world folder with history/: a new
// game's history to the defines' start, then forwards through twenty seeded
// dates to the end date and backwards through the same dates to the start.
// At every stop every country that holds land has a real ruler and holds its
// capital, and every owned province has a controller; each date's dump
// reached backwards equals the one reached forwards. At the start the empire
// has provinces and an elector holds land only outside it, a province is
// held by another than its owner (where a war's sides meet at a town that
// is no capital), and a country that holds land has not discovered some
// province. The problems found
// (each naming its date and object; an Error line of the walk is one),
// empty when it passed; `summary` tells what the walk covered.
std::vector<std::string> CheckWorldHistory(const std::string& folder, std::string& summary);

// One colour a map mode shows: its kind ("country", "religion", "culture
// group", "region" or "area", the last the list that centres of trade,
// regions and culture groups take theirs from, common/cot_colors.txt), the
// name of what has it and its packed A8R8G8B8 value.
struct SWorldMapColour {
    std::string kind;
    std::string name;
    uint32_t argb = 0;
};

// The colours a new game on the world folder gives its countries (from index
// 1), religions, culture groups and regions (in the map's order), and the
// area colour list. False, with the reason, when the world does not load.
bool GetWorldMapColours(const std::string& folder, std::vector<SWorldMapColour>& colours, std::string& error);
