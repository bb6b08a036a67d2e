// Countries that rebels, releases and vassal grants make independent.
#include <memory>
#include <vector>

#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "rules/GameView.h"

void CRebelManager::GrantIndependence(const CCountryTag& tag, const std::vector<int32_t>& provinces) {
    if (!tag.IsValid()) return;
    const CKT7Date today = GetCurrentGameDate();
    for (int32_t id : provinces) {
        const CMap* map = GetMap();
        if (!map || id < 1 || id >= map->GetProvinceCount()) continue;
        CProvince* province = GetProvince(id);
        if (!province) continue;
        // Owner and controller, dated today in the province's history.
        province->ChangeOwner(tag, today, true);
        province->AddCore(tag, true);
    }
}

namespace {

std::vector<SFactionIndependence>& RecordedFactionIndependence() {
    static std::vector<SFactionIndependence> recorded;
    return recorded;
}

}  // namespace

void CRebelFaction::BecomeIndependent(const CCountryTag& from) {
    RecordedFactionIndependence().push_back({m_id.GetNumber(), from, m_independence});
}

void CRebelFaction::OnDemandsAccepted(CEventScope&) {}

void CRebelFaction::OnDemandsEnforced(CEventScope&) {}

const std::vector<SFactionIndependence>& GetRecordedFactionIndependence() { return RecordedFactionIndependence(); }

void ClearRecordedFactionIndependence() { RecordedFactionIndependence().clear(); }
