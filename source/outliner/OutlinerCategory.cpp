/*
 * Manages the lifetime of a category's rows and turns the country's units and controlled provinces
 * into lists of distinct provinces. The three collectors share one helper that filters nulls and
 * repeats, and keep no state between calls.
 */
#include "outliner/OutlinerCategory.h"

#include <algorithm>
#include <memory>

#include "country/Country.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "outliner/OutlinerMember.h"

// Deleting a row runs its destructor, which may still reach the screen's GUI, so the screen must
// outlive the rows.
void SOutLinerCategory::DeleteMembers() {
    for (COutLinerMember* member : m_members) delete member;
    m_members.Clear();
}

namespace {

// The linear search keeps first-seen order; a null location is dropped.
void AddOnce(std::vector<CProvince*>& provinces, CProvince* province) {
    if (province && std::find(provinces.begin(), provinces.end(), province) == provinces.end())
        provinces.push_back(province);
}

}  // namespace

void CollectSiegeLocations(std::vector<CProvince*>& provinces, const CCountry& country) {
    for (const auto& unit : country.GetUnits()) {
        // A siege that has ended reads as none.
        if (const std::shared_ptr<CSiegeCombat> siege = unit ? unit->GetSiege() : nullptr)
            AddOnce(provinces, siege->GetLocation());
    }
}

void CollectBesiegedProvinces(std::vector<CProvince*>& provinces, const CCountry& country) {
    CMap* map = GetMap();
    if (!map) return;
    for (int32_t id : country.GetControlledProvinces()) {
        CProvince* province = map->GetMapProvince(id);
        if (province && province->IsUnderSiege()) AddOnce(provinces, province);
    }
}

// Two units in the same land battle (kind 1) yield its province once: the second finds it already
// listed.
void CollectBattleLocations(std::vector<CProvince*>& provinces, const CCountry& country, int32_t kind) {
    for (const auto& unit : country.GetUnits()) {
        const std::shared_ptr<CCombat> battle = unit ? unit->GetBattle() : nullptr;
        if (battle && battle->GetKind() == kind) AddOnce(provinces, battle->GetLocation());
    }
}
