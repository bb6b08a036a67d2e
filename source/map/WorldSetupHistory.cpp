#include "map/WorldSetupHistory.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "military/War.h"
#include "rules/Building.h"
#include "rules/Defines.h"

namespace {

// The decision the first country's history names; no decision answers it.
constexpr const char* kSeededHistoryDecision = "convene_the_estates";
// Every capital's building, recorded at the history date.
constexpr const char* kSeededHistoryBuilding = "granary_hall";

CProvince* SeededHistoryProvince(int32_t id) {
    CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

void AddSeededWar(const CCountry& attacker, const CCountry& defender, const CKT7Date& begun) {
    auto war = std::make_unique<CWar>();
    war->SetStartDate(begun);
    CWar* added = AddGameWar(std::move(war));
    added->AddAttacker(attacker.GetTag());
    added->AddDefender(defender.GetTag());
}

// A war that ended: the two statuses remember its last day.
void AddSeededPeace(CCountry& a, CCountry& b, const CKT7Date& ended) {
    if (CDiplomacyStatus* status = a.GetDiplomacyStatus(b.GetTag().GetIndex())) status->SetLastWar(ended);
    if (CDiplomacyStatus* status = b.GetDiplomacyStatus(a.GetTag().GetIndex())) status->SetLastWar(ended);
}

}  // namespace

void SetUpSeededHistory(const CKT7Date& historyDate) {
    if (!GetMap()) return;
    std::vector<CCountry*> landed;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (country && !country->GetProvinces().empty()) landed.push_back(country);
    }
    if (landed.empty()) return;

    const CBuilding* granary = GetBuildingDatabase() ? GetBuildingDatabase()->Find(kSeededHistoryBuilding) : nullptr;
    for (CCountry* country : landed) {
        CProvince* capital = SeededHistoryProvince(country->GetCapital());
        if (!capital || !granary || !granary->IsValid() || capital->HasBuilding(granary)) continue;
        capital->AddBuilding(granary, false);
        capital->AddHistoryEntry(std::make_unique<CBuildingChange>(capital, granary, true), historyDate);
    }

    landed.front()->AddHistoricalDecision(kSeededHistoryDecision);

    const CKT7Date& start = GetDefines()->GetStartDate();
    if (landed.size() >= 3) {
        CKT7Date begun = start;
        begun.AddYears(-2);
        AddSeededWar(*landed[1], *landed[2], begun);
    }
    if (landed.size() >= 5) {
        CKT7Date ended = start;
        ended.AddYears(-3);
        AddSeededPeace(*landed[3], *landed[4], ended);
    }
    for (CCountry* country : landed) country->UpdateWarStatus();
}
