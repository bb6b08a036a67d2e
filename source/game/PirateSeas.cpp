// The pirates' day: idle fleets are sent on by the authority (as move
// orders, which reach every machine through the session), and on every
// machine alike a new fleet may put to sea off a rich port.
#include <algorithm>
#include <memory>
#include <vector>

#include "commands/MoveOrder.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Pirates.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "session/Session.h"

namespace {

constexpr int32_t kPirateSpawnCaller = 20;
constexpr size_t kRecentPirateZones = 10;
// Colonies below this level are too poor for pirates.
constexpr int32_t kPirateColonyLevel = 5;

CProvince* PirateProvince(int32_t id) {
    CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

bool PirateIsCoastalLand(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    return shape && shape->IsLand() && shape->IsCoastal();
}

// A fleet in a coastal land province stays while it borders a country it
// may raid (one other than its sponsor).
bool PirateFleetRaids(const CUnit& fleet, const CProvince& location) {
    if (!PirateIsCoastalLand(location)) return false;
    const CProvinceTemplate* shape = location.GetTemplate();
    for (int32_t i = 0; i < shape->GetNumNeighbors(); ++i) {
        const CProvince* neighbour = PirateProvince(shape->GetNeighbor(i));
        if (neighbour && neighbour->GetOwnerTag().IsValid() && !(neighbour->GetOwnerTag() == fleet.GetSponsor()))
            return true;
    }
    return false;
}

// Regiments and ships standing there of countries at war with the
// pirates: everybody but the pirates themselves.
int32_t PirateEnemiesAt(const CProvince& province, const CCountryTag& pirates) {
    int32_t count = 0;
    for (const CUnit* unit : province.GetUnits().GetUnits())
        if (unit->GetOwner().IsValid() && !(unit->GetOwner() == pirates)) count += unit->GetSubUnitCount();
    return count;
}

}  // namespace

void CGameState::NotePirateZone(int32_t seaZone) {
    m_recentPirateZones.push_back(seaZone);
    if (m_recentPirateZones.size() > kRecentPirateZones) m_recentPirateZones.erase(m_recentPirateZones.begin());
}

CProvince* CGameState::ChoosePirateSeaZone() {
    CMap* map = GetMap();
    if (!map) return nullptr;
    int64_t best = -100000000;
    CProvince* chosen = nullptr;
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
        CProvince* port = map->GetMapProvince(id);
        if (!port || !port->GetOwnerTag().IsValid() || !port->IsOwnedPort() || !port->GetPort()) continue;
        CProvince* zone = PirateProvince(port->GetPort()->GetSeaProvince());
        if (!zone || !zone->GetUnits().IsEmpty()) continue;
        if (std::find(m_recentPirateZones.begin(), m_recentPirateZones.end(), zone->GetId()) != m_recentPirateZones.end())
            continue;
        if (port->IsColony() && port->GetColonyLevel() < kPirateColonyLevel) continue;
        int64_t score = port->GetBaseTax().GetRaw() + 1000LL * (GetRandom(kPirateSpawnCaller) % 10);
        const int64_t inPort = port->GetPort()->GetUnits().GetCount();
        if (inPort > 0) score = score * 1000 / (inPort * 1000);
        const int64_t fort = port->GetFortLevel();
        if (fort > 0) score = score * 1000 / (fort * 1000);
        if (port->IsOverseas(port->GetOwnerTag())) score += 1000LL * (GetRandom(kPirateSpawnCaller) % 10) + 10000;
        if (score > best) {
            best = score;
            chosen = zone;
        }
    }
    return chosen;
}

void CGameState::UpdatePirates() {
    CCountry* pirates = FindPiratesCountry();
    if (!pirates) return;
    const CSession* session = m_screen ? m_screen->GetSession() : nullptr;
    if (!session || session->IsAuthority()) {
        for (const auto& owned : pirates->GetUnits()) {
            const CUnit& fleet = *owned;
            CProvince* location = fleet.GetLocation();
            if (!location || fleet.IsInBattle() || fleet.IsMoving()) continue;
            if (PirateFleetRaids(fleet, *location)) continue;
            if (fleet.GetAverageMorale() < pirates->GetNavalMorale()) continue;
            const CProvinceTemplate* shape = location->GetTemplate();
            if (!shape) continue;
            int64_t bestScore = 0;
            int32_t target = 0;
            for (int32_t i = 0; i < shape->GetNumNeighbors(); ++i) {
                const CProvince* neighbour = PirateProvince(shape->GetNeighbor(i));
                if (!neighbour) continue;
                // Only a real sponsor's land is spared: the empty owner of
                // the open sea is no sponsor.
                if (fleet.GetSponsor().IsValid() && neighbour->GetOwnerTag() == fleet.GetSponsor()) continue;
                // Only where the fleet may sail: an order it could not carry
                // out would be refused on every machine.
                std::vector<int32_t> route;
                if (!CPathFind().FindPath(fleet, location->GetId(), neighbour->GetId(), route)) continue;
                int64_t score = 0;
                if (PirateEnemiesAt(*neighbour, pirates->GetTag()) < 1) score = PirateIsCoastalLand(*neighbour) ? 11000 : 1000;
                score += 1000LL * ((GetAIRandom() & 0x7FFFFFFF) % 4);
                if (score > bestScore) {
                    bestScore = score;
                    target = neighbour->GetId();
                }
            }
            // The pirates are run by the computer: an order the day's
            // battles overtook is refused as the computer's own.
            if (target > 0) PostOpponentCommand(std::make_unique<CMoveOrderCommand>(fleet, target, true));
        }
    }
    if (!pirates->HasTechnologyBlockadeFlag()) return;
    if (GetRandom(kPirateSpawnCaller) % 100 > 20) return;
    if (GetNavySizeOf(*pirates) >= GetPirateNavyLimit()) return;
    CProvince* zone = ChoosePirateSeaZone();
    if (!zone) return;
    SpawnPirates(*zone, CCountryTag());
    NotePirateZone(zone->GetId());
}
