#include "kt7sim/WorldInvariants.h"

#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/GraphicalMap.h"
#include "map/Pirates.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/GameView.h"

namespace {

constexpr int32_t kInvariantLongestWarDays = 3650;
constexpr int32_t kInvariantLuckyPlaces = 8;
constexpr int32_t kInvariantLuckOption = 13;

// The pirates as the last month's check found them, and whether a day since
// (that check's included) ended with their navy below its limit: losses at
// sea make room within a month.
struct SPirateWatch {
    const CCountry* pirates = nullptr;
    CKT7Date date;
    int64_t navy = 0;
    size_t fleets = 0;
    bool room = false;
};

SPirateWatch& LastPirateWatch() {
    static SPirateWatch watch;
    return watch;
}

}  // namespace

void WatchSimulationDay() {
    SPirateWatch& last = LastPirateWatch();
    const CCountry* pirates = FindPiratesCountry();
    if (!pirates || last.pirates != pirates) return;
    if (GetNavySizeOf(*pirates) < GetPirateNavyLimit()) last.room = true;
}

std::string CheckSimulationWorld() {
    const CKT7Date& today = GetCurrentGameDate();
    const std::string when = " on " + today.ToString();
    for (const auto& war : GetGameWars()) {
        CKT7Date longest = war->GetActionDate();
        longest.AddDays(kInvariantLongestWarDays);
        if (longest < today)
            return "the war " + war->GetName() + " runs on since " + war->GetActionDate().ToString() + when;
    }
    if (const CCountry* pirates = FindPiratesCountry()) {
        // Scripts raise pirates whatever the limit: only a fleet that came
        // in a month whose every day began with the navy at its limit or
        // beyond breaks the pirates' own rule (the date going back starts a
        // new game).
        SPirateWatch& last = LastPirateWatch();
        const int64_t limit = GetPirateNavyLimit();
        const int64_t navy = GetNavySizeOf(*pirates);
        const size_t fleets = pirates->GetUnits().size();
        const bool sameGame = last.pirates == pirates && last.date < today;
        const bool broken = sameGame && !last.room && fleets > last.fleets;
        const int64_t before = last.navy;
        last = {pirates, today, navy, fleets, navy < limit};
        if (broken)
            return "a pirate fleet put to sea while the pirates sailed " + std::to_string(before / 1000) +
                   " ships against a limit of " + std::to_string(limit / 1000) + when;
    }
    const CGameState* game = GetGameState();
    const CCountryDatabase* table = GetCountryDatabase();
    if (game && table && game->GetGameplayOption(kInvariantLuckOption) == 1) {
        int32_t lucky = 0;
        for (int32_t index = 0; index < table->GetCount(); ++index) {
            const CCountry* country = table->GetCountryByIndex(index);
            if (country && country->IsLucky() && country->GetNumOfProvinces() > 0) ++lucky;
        }
        if (lucky > kInvariantLuckyPlaces) return std::to_string(lucky) + " lucky countries with land" + when;
    }
    // Headless play draws nothing: no unit model is ever made.
    if (!GetGraphicalMap() && GetUnitModelsMade() != 0)
        return std::to_string(GetUnitModelsMade()) + " unit models made without a map" + when;
    return {};
}
