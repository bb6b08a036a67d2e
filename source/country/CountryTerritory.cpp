// A country's territory: reach over land through its owner areas, how much
// of its core land the enemy holds, handing occupied provinces back at
// peace, and the switch to another tag.
#include <algorithm>
#include <vector>

#include "country/Country.h"
#include "country/UnitSelectionScreen.h"
#include "data/Keywords.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/GameView.h"

namespace {

// Checked lookup: ids run from 1 to the province count less one, and anything else, or a missing
// map, gives null for the caller to test.
CProvince* TerritoryProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

}  // namespace

// Reach is judged between owner areas, not single provinces. Two provinces in one area are
// reachable without a search; otherwise the path search runs with this country's access costs.
bool CCountry::CanReachOverLand(int32_t a, int32_t b) const {
    const CProvince* from = TerritoryProvince(a);
    const CProvince* to = TerritoryProvince(b);
    if (!from || !to || !from->GetOwnerArea() || !to->GetOwnerArea()) return false;
    if (from->GetOwnerArea() == to->GetOwnerArea()) return true;
    // The search needs somewhere to put its path; just its success is used here.
    std::vector<COwnerArea*> path;
    return FindAreaPath(from->GetOwnerArea(), to->GetOwnerArea(), CAccessAreaCostCallback(m_tag), path);
}

// Share of core worth that is lost, 0 in peacetime and 1.000 when all of it is gone; a lost
// capital adds 0.100 on top.
CFixedPoint CCountry::GetCoreOccupation() const {
    if (!m_atWar) return CFixedPoint(0);
    const CProvince* capital = TerritoryProvince(m_capital);
    const COwnerArea* home = capital ? capital->GetOwnerArea() : nullptr;
    const CCultureGroup* group = GetPrimaryCultureGroup();
    // Two tallies of worth: a for cores of the primary culture group on the capital's continent, b
    // for owned cores in or next to the capital's area. A province may enter both.
    int32_t a = 0, aHeld = 0, b = 0, bHeld = 0;
    for (int32_t id : GetCoreProvinces()) {
        const CProvince* p = TerritoryProvince(id);
        if (!p) continue;
        const int32_t worth = p->GetWorth();
        const bool held = p->GetControllerTag() == m_tag;
        // Ownership is not asked here, so a core owned by another country counts as lost unless
        // this country controls it.
        if (group && p->GetCulture() && p->GetCulture()->GetGroup() == group && capital &&
            p->GetContinent() == capital->GetContinent()) {
            a += worth;
            if (held) aHeld += worth;
        }
        const COwnerArea* area = p->GetOwnerArea();
        if (p->GetOwnerTag() == m_tag && home && area && (area == home || area->GetLinks(home) > 0)) {
            b += worth;
            if (held) bHeld += worth;
        }
    }
    // The second tally steps in when the first has no worth. With 30 of 40 held the share is 0.750
    // and the occupation 0.250, or 0.350 with the capital lost. The max avoids a division by zero.
    CFixedPoint share = a != 0 ? FixedDividedBy(FixedFromInt(aHeld), FixedFromInt(a))
                               : FixedDividedBy(FixedFromInt(bHeld), FixedFromInt(std::max(b, 1)));
    CFixedPoint occupation = CFixedPoint(1000) - share;
    if (capital && capital->GetControllerTag() != m_tag) occupation = occupation + CFixedPoint(100);
    return occupation;
}

void CCountry::ReturnControlTo(const CCountryTag& tag) {
    // Works on a copy, so changes of control cannot disturb the loop. Occupied provinces of other
    // owners stay as they are.
    const std::vector<int32_t> controlled = GetControlledProvinces();
    for (int32_t id : controlled)
        if (CProvince* p = TerritoryProvince(id); p && p->GetOwnerTag() == tag)
            p->SetController(tag, GetCurrentGameDate(), true);
}

// Moves units, provinces, constructions, control and cores to the new tag, and changes m_tag
// itself near the end because the discovery step still compares the old tag with the new one.
void CCountry::SwitchToTag(const CCountryTag& tag) {
    const CKT7Date today = GetCurrentGameDate();
    // Units are headless records so far: the owner is all they keep.
    for (const auto& unit : m_units) unit->SetOwner(tag);
    // Both tags end up knowing every province that either knew, so the country left under the old
    // tag loses no sight of the map.
    if (IsDiscoveryOn()) {
        const CMap* map = GetMap();
        for (int32_t id = 1; map && id < map->GetProvinceCount(); ++id) {
            CProvince* p = GetProvince(id);
            const bool mine = p->IsDiscoveredBy(m_tag);
            const bool theirs = p->IsDiscoveredBy(tag);
            if (mine && !theirs) p->Discover(tag, today, false, false);
            if (!mine && theirs) p->Discover(m_tag, today, false, false);
        }
    }
    // A copy, so the walk does not depend on what SetOwner does to the country's list.
    const std::vector<int32_t> owned = GetProvinces();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        CProvince* p = TerritoryProvince(*it);
        if (!p) continue;
        p->SetOwner(tag, today, true, false);
        for (const auto& construction : p->GetConstructions()) construction->SetCountry(tag);
    }
    // The colonists on their way to provinces not yet the country's go with
    // it (the list holds them read-only; the country they sail for is theirs
    // to change).
    for (const CConstruction* colony : GetColoniesUnderWay()) const_cast<CConstruction*>(colony)->SetCountry(tag);
    // Read after the owners have changed, so it reflects control as that step left it.
    const std::vector<int32_t> controlled = GetControlledProvinces();
    for (auto it = controlled.rbegin(); it != controlled.rend(); ++it)
        if (CProvince* p = TerritoryProvince(*it)) p->SetController(tag, today, true);
    const std::vector<int32_t> cores = GetCoreProvinces();
    // A core the new tag holds already (a claim of its own) stays as it is.
    for (int32_t id : cores)
        if (CProvince* p = TerritoryProvince(id); p && !p->HasCore(tag)) p->AddCore(tag, true);
    // From here on the object answers to the new tag; anything above that reads m_tag relies on
    // the old one.
    m_tag = tag;
    NoteUnitTypesChanged();
}

// Returns false once a unit of the player's is found there, even without a selection screen, and
// true if there is none. The first unit in the province decides, so a foreign one ends the search.
bool CCountry::SelectUnitAt(int32_t province) {
    for (const auto& unit : m_units) {
        if (!unit->GetLocation() || unit->GetLocation()->GetId() != province) continue;
        if (unit->GetOwner().GetIndex() != GetPlayerCountryIndex()) return true;
        if (CUnitSelectionScreen* screen = GetUnitSelectionScreen()) {
            screen->ClearUnitSelection();
            if (screen->IsUnitSelected(*unit)) screen->RemoveFromSelection(*unit);
            screen->AddToSelection(*unit);
            screen->CentreOnProvince(province);
        }
        return false;
    }
    return true;
}
