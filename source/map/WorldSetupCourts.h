#pragma once
// The courts of a seeded new game, after the land is shared out: the
// countries' governments (one republic, one theocracy, the rest crowns),
// their rulers, an elective empire of up to seven electors with its
// emperor, royal marriages, a personal union and loans from other countries
// that fall due within the first year. Everything it draws comes from its
// own generator, so the game's random stream is left alone.
#include <cstdint>

struct SWorldSetupCourts {
    int32_t rulers = 0;
    int32_t electors = 0;
    int32_t marriages = 0;
    int32_t unions = 0;
    int32_t loans = 0;
};

SWorldSetupCourts SetUpSeededCourts(uint32_t seed);
