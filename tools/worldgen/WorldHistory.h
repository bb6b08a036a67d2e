#pragma once
// The history of a generated world: the five history folders (provinces,
// countries, advisors, diplomacy, wars) for a world folder laid out like
// data/, made from its map and its countries as the game loads them. Every
// country of the table from index 1 gets a file (the rebels, natives,
// pirates and the papacy too), every land province one; the land is shared
// out among the regular countries (one of them landlocked, the first with a
// port also holding an overseas colony), with its culture, religion, goods,
// tax, manpower and city size; the countries get governments, rulers
// crowned before the start and some after it, leaders with their death
// dates, electors and an emperor; advisors wait in their provinces; the
// diplomacy has an alliance that ends, royal marriages without an end and a
// personal union; one war has ended before the start, one goes on over it
// with a battle and a defender who leaves on a date of its own. Everything
// drawn comes from the generator's own stream seeded with the seed, so one
// seed gives the same bytes on every machine.
#include <cstdint>
#include <string>

struct SWorldFiles;

// What the history holds, for the tests and the summary line.
struct SWorldHistorySummary {
    int32_t countries = 0;         // country files
    int32_t landedCountries = 0;   // countries that received land
    int32_t provinces = 0;         // province files
    int32_t ownedProvinces = 0;
    int32_t advisors = 0;
    int32_t wars = 0;
    int32_t colony = 0;            // the overseas colony's province (0: none)
    std::string landlocked;        // the landlocked country's tag ("": none)
};

// The history folders, relative to the world folder, in the order the game
// reads them.
constexpr const char* kWorldHistoryFolders[] = {"history/provinces", "history/countries", "history/advisors",
                                                "history/diplomacy", "history/wars"};

// Loads the world folder's map, rules, countries and texts as the game does
// (from inside the folder; the working folder is put back afterwards) and
// adds the history files to `history` (paths relative to the world folder).
// False, with the reason, when the world does not load.
bool GenerateWorldHistory(const std::string& folder, uint64_t seed, SWorldFiles& history,
                          SWorldHistorySummary& summary, std::string& error);

// Writes the history files under the folder as WriteWorldFiles does (a file
// whose bytes are already there is not touched) and deletes the ".txt" files
// of the history folders that the history no longer has, so that a world
// made again reads no stale file. The number of files written, -1 on a
// failure.
int32_t WriteWorldHistory(const SWorldFiles& history, const std::string& folder, std::string& error);
