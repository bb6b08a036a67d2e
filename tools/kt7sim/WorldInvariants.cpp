#include "kt7sim/WorldInvariants.h"

#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Pirates.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/GameView.h"

namespace {

constexpr int32_t kInvariantLongestWarDays = 3650;
constexpr int32_t kInvariantLuckyPlaces = 8;
constexpr int32_t kInvariantLuckOption = 13;

}  // namespace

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
        int64_t largest = 0;
        for (const auto& unit : pirates->GetUnits()) largest = std::max<int64_t>(largest, unit->GetShipCount() * 1000LL);
        const int64_t limit = GetPirateNavyLimit();
        if (GetNavySizeOf(*pirates) - largest >= limit)
            return "the pirates sail " + std::to_string(GetNavySizeOf(*pirates) / 1000) + " ships against a limit of " +
                   std::to_string(limit / 1000) + when;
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
    return {};
}
