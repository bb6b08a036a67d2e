#pragma once
// A new game on any map without history files: from a seed, every regular
// country of the country table gets a capital and a contiguous block of land
// around it (the last one inland only, so that it is landlocked, and the
// first with a port also an overseas colony: a port province on another
// continent, or one apart from its land), the provinces their culture, religion, base tax, manpower, city
// size and trade goods, and the owned ones a dated owner and core record in
// their history; then the modifiers are built and the owner areas made.
// Tests, tools and benchmarks share it until worlds come with history files.
//
// It needs the map built and the rules databases and the country table
// loaded; everything it draws comes from its own generator seeded with the
// seed, so the game's random stream is left alone.
#include <cstdint>

#include "rules/KT7Date.h"

class CCountry;

struct SWorldSetupOptions {
    uint32_t seed = 1;
    // The share of the land provinces the countries take, in thousandths.
    int32_t ownedShare = 700;
    // The date of the owner and core records; the default date stands for
    // 100 years before the defines' start date (year 2 at the earliest).
    CKT7Date historyDate;
};

struct SWorldSetupResult {
    int32_t countries = 0;      // countries that received land
    int32_t landProvinces = 0;  // land provinces of the map (with neighbours)
    int32_t ownedProvinces = 0;
    // The overseas colony's province (0: the map has no place for one).
    int32_t colony = 0;
    // The landlocked country (null: no inland place was free).
    CCountry* landlocked = nullptr;
};

SWorldSetupResult SetUpSeededWorld(const SWorldSetupOptions& options = SWorldSetupOptions());
