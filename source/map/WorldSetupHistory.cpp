#include "map/WorldSetupHistory.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "game/GameState.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "rules/AdvisorType.h"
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
    CWar* added = AddGameWar(std::make_unique<CWar>());
    added->AddAttacker(attacker.GetTag());
    added->AddDefender(defender.GetTag());
    // The joins enter its history on the day it began: its start date.
    added->AddHistoryEntry(std::make_shared<CWarSideChange>(added, KW_ADD_ATTACKER, attacker.GetTag()), begun);
    added->AddHistoryEntry(std::make_shared<CWarSideChange>(added, KW_ADD_DEFENDER, defender.GetTag()), begun);
}

// A war that ended: the two statuses remember its last day.
void AddSeededPeace(CCountry& a, CCountry& b, const CKT7Date& ended) {
    if (CDiplomacyStatus* status = a.GetDiplomacyStatus(b.GetTag().GetIndex())) status->SetLastWar(ended);
    if (CDiplomacyStatus* status = b.GetDiplomacyStatus(a.GetTag().GetIndex())) status->SetLastWar(ended);
}

// Names of the seeded advisors: given names and family names taken in turn.
constexpr const char* kSeededAdvisorGivenNames[] = {"Aldric", "Bera",  "Casimir", "Dagny",
                                                    "Edric",  "Fenna", "Gerolt"};
constexpr const char* kSeededAdvisorFamilyNames[] = {"Vask", "Orlen", "Mirek", "Tallow", "Brenn"};
// The best advisor of all, waiting in the pool ten years longer than an
// unhired advisor stays: the start of the game lets him go before anyone
// may hire him.
constexpr int32_t kSeededStaleAdvisorSkill = 6;
constexpr int32_t kSeededStaleAdvisorExtraYears = 10;

// An advisor born in the province on the date: recorded in the province's
// history (which owns it) and waiting in the pool of the owner's group, as
// the history applied up to the start leaves it.
void AddSeededAdvisor(CProvince& home, int32_t skill, const CKT7Date& born, int32_t number) {
    const CAdvisorTypeDatabase& types = GetAdvisorTypeDatabase();
    const int32_t typeCount = static_cast<int32_t>(types.GetEntries().size()) - 1;
    if (typeCount <= 0) return;
    auto advisor = std::make_unique<CAdvisor>();
    advisor->SetName(std::string(kSeededAdvisorGivenNames[number % std::size(kSeededAdvisorGivenNames)]) + " " +
                     kSeededAdvisorFamilyNames[number % std::size(kSeededAdvisorFamilyNames)]);
    advisor->SetType(types.GetByIndex(1 + number % typeCount));
    advisor->SetSkill(skill);
    advisor->SetLocation(home.GetId());
    advisor->SetDate(born);
    advisor->UpdateModifier();
    advisor->CreateId();
    CAdvisor* pooled = advisor.get();
    home.AddHistoryEntry(std::make_unique<CAdvisorChange>(&home, std::move(advisor)), born);
    if (CGameState* game = GetGameState()) game->GetAdvisors().AddToPool(pooled);
}

// One to three advisors per country, born in its capital and further
// provinces one to five years before the start with skills 1 to 4; the first
// country also has a stale one.
void AddSeededAdvisors(const std::vector<CCountry*>& landed, const CKT7Date& start) {
    int32_t number = 0;
    for (size_t i = 0; i < landed.size(); ++i) {
        const CCountry& country = *landed[i];
        // The capital first, then the other provinces in the country's order.
        std::vector<int32_t> homes{country.GetCapital()};
        for (int32_t id : country.GetProvinces())
            if (id != country.GetCapital()) homes.push_back(id);
        const int32_t count = 1 + static_cast<int32_t>(i % 3);
        for (int32_t j = 0; j < count; ++j) {
            CProvince* home = SeededHistoryProvince(homes[static_cast<size_t>(j) % homes.size()]);
            if (!home) continue;
            CKT7Date born = start;
            born.AddYears(-(1 + static_cast<int32_t>((i + static_cast<size_t>(j)) % 5)));
            AddSeededAdvisor(*home, 1 + static_cast<int32_t>((i + 2 * static_cast<size_t>(j)) % 4), born, number++);
        }
    }
    if (CProvince* capital = SeededHistoryProvince(landed.front()->GetCapital())) {
        CKT7Date born = start;
        born.AddYears(-(GetDefines()->GetCountryValue(1).GetRaw() / 1000 + kSeededStaleAdvisorExtraYears));
        AddSeededAdvisor(*capital, kSeededStaleAdvisorSkill, born, number);
    }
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
    AddSeededAdvisors(landed, start);
}
