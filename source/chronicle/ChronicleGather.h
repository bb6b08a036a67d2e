#pragma once
// Gathering the chronicle when a game ends: the deeds of every ruler of the
// player's country, read from the histories of that country, of every
// province and of every war, one reign record per ruler (BackEndData.h).
// A reign runs from its ruler's start to the next ruler's (the last to the
// current date); a deed dated in no reign is dropped. The gathering draws
// no random numbers and changes nothing of the game.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chronicle/BackEndData.h"

class CCountry;
class CMonarch;
class CWar;

// The rulers of the country with their reigns' starts and ends, in the
// order of CCountry::GetAllMonarchs.
struct SChronicleReign {
    const CMonarch* monarch = nullptr;
    CKT7Date start;
    CKT7Date end;
};
std::vector<SChronicleReign> GetChronicleReigns(const CCountry& country, const CKT7Date& today);

// The reigns a war from start to end overlaps, each with its kind (see
// CBackEndWar); a war whose start and end are one day runs 100 years.
std::vector<std::pair<const CMonarch*, int32_t>> GetWarReigns(const std::vector<SChronicleReign>& reigns,
                                                              const CKT7Date& start, const CKT7Date& end,
                                                              bool attacker);

// The war's history has the country (by its tag on each block's date) join
// a side / leave a side: the dates of those leaves, a block once per leave.
bool WasPlayerInWar(const CWar& war, const CCountry& country);
std::vector<CKT7Date> GetPlayerPeaceDates(const CWar& war, const CCountry& country);

// The chronicle of the game state's player country; empty without one.
ChronicleMap GatherChronicle();

// The whole chronicle told as the end screen lists it: for each ruler whose
// reign starts in 1300 or later, its name (a regent's without its first and
// last character), a line with the reign's start and end as display dates
// (the end empty for the last ruler) and the reign's paragraph as
// BuildReignText makes it. Nothing of the game changes.
std::string TellChronicle();
