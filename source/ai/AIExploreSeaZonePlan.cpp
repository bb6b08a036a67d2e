/*
 * Sails the fleets it holds to one sea province, and rates how much a sea province is worth
 * exploring. Init sets the target, Think sends idle fleets there and HasArrived tells when one of
 * them has come. Held fleets can drop away between thinks, so Think and AbortChildren prune
 * m_navies before they follow its pointers. The rating works on the province passed in, not on the
 * plan's target.
 */
#include "ai/AIExploreSeaZonePlan.h"

#include <algorithm>

#include "ai/FrontShared.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/TradeGoods.h"

namespace {

constexpr int32_t kExploreThinkDays = 8;

}  // namespace

CAIExploreSeaZonePlan::CAIExploreSeaZonePlan(CAIAgent& king) : CAIExplorePlan(king) {}

CAIExploreSeaZonePlan::~CAIExploreSeaZonePlan() = default;

void CAIExploreSeaZonePlan::Init(CAIAgent* parent, int32_t seaProvinceId) {
    SetParent(parent);
    m_target = seaProvinceId;
}

void CAIExploreSeaZonePlan::Start() {
    CAIExplorePlan::Start();
    SetThinkCountdown(1);
}

bool CAIExploreSeaZonePlan::AddNavy(CUnit& navy) {
    TakeUnit(navy);
    return true;
}

void CAIExploreSeaZonePlan::RemoveNavy(CUnit& navy) {
    m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end());
}

void CAIExploreSeaZonePlan::AbortChildren() {
    KeepHeldUnits(m_navies);
    if (CAIAgent* parent = GetParent()) {
        // A copy is walked because the parent's AddNavy may take the fleet out of m_navies while
        // the loop runs.
        const std::vector<CUnit*> navies = m_navies;
        for (CUnit* navy : navies) parent->AddNavy(*navy);
    }
    CAIExplorePlan::AbortChildren();
}

void CAIExploreSeaZonePlan::Think() {
    KeepHeldUnits(m_navies);
    if (CProvince* target = FrontMapProvince(m_target)) {
        // Only a fleet that is idle and elsewhere gets an order, so one already sailing, wherever
        // it is bound, is left alone until a later think finds it stopped.
        const std::vector<CUnit*> navies = m_navies;
        for (CUnit* navy : navies)
            if (navy->GetLocation() != target && !navy->IsMoving()) MoveUnit(*navy, *target, 0);
    }
    SetThinkCountdown(kExploreThinkDays);
}

bool CAIExploreSeaZonePlan::HasArrived() const {
    return std::any_of(m_navies.begin(), m_navies.end(),
                       [this](const CUnit* navy) { return navy->GetLocation() && navy->GetLocation()->GetId() == m_target; });
}

// This is the same test as the undiscovered count in ComputePriority, and the two must change
// together, or a sea would be refused here that still has a priority there.
bool CAIExploreSeaZonePlan::HasUnknownCoast(const CCountryTag& tag, const CProvince& sea) {
    if (!IsDiscoveryOn()) return false;
    const CProvinceTemplate* shape = sea.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        if (record.kind == NEIGHBOR_IMPASSABLE) continue;
        const CProvince* next = FrontMapProvince(record.id);
        if (next && next != &sea && next->IsLand() && !next->IsDiscoveredBy(tag)) return true;
    }
    return false;
}

void CAIExploreSeaZonePlan::ComputePriority(const CProvince& sea) {
    ResetPriority();
    const CCountryTag& tag = GetTag();
    const CProvinceTemplate* shape = sea.GetTemplate();
    std::vector<CProvince*> neighbours;
    if (shape)
        for (const SNeighbor& record : shape->GetNeighbors()) {
            if (record.kind == NEIGHBOR_IMPASSABLE) continue;
            if (CProvince* next = FrontMapProvince(record.id); next && next != &sea) neighbours.push_back(next);
        }
    int32_t undiscovered = 0;
    if (IsDiscoveryOn())
        for (const CProvince* next : neighbours)
            if (next->IsLand() && !next->IsDiscoveredBy(tag)) ++undiscovered;
    // Leaving before the loop below means no random number is drawn, so a caller may skip such a
    // sea through HasUnknownCoast without shifting later draws.
    if (undiscovered == 0) {
        SetPriority(0.0f);
        return;
    }
    float value = sea.IsDiscoveredBy(tag) ? 0.0f : 1.0f;
    for (const CProvince* next : neighbours) {
        if (next->IsLand() && !next->IsDiscoveredBy(tag)) {
            // Raw values are thousandths. Base tax 4 and a goods price of 2 make 6, doubled to 12
            // without a valid owner and raised to 18 in about half the draws; a known sea next to
            // it then brings the value to 23.
            float worth = static_cast<float>(next->GetBaseTax().GetRaw()) / 1000.0f;
            if (const CTradeGoods* goods = next->GetTradeGoods())
                worth += static_cast<float>(goods->GetBasePrice().GetRaw()) / 1000.0f;
            if (!next->GetOwnerTag().IsValid()) worth *= 2.0f;
            if (AIRandom() % 10 < 5) worth *= 1.5f;
            value += std::max(worth, 1.0f);
        } else if (!next->IsLand() && next->IsDiscoveredBy(tag)) {
            value += 5.0f;
        }
    }
    const CCountry* country = tag.IsValid() && GetCountryDatabase() ? GetCountry(tag) : nullptr;
    const float distance =
        country ? static_cast<float>(country->GetDistance(country->GetCapital(), sea.GetId()).GetRaw()) / 1000.0f
                : 0.0f;
    // A value of 23 at distance 200 gives 23 / 2 = 11.5, and at distance 50 it gives 46. A
    // distance of 0, which also stands for a missing country, cannot be divided by and ranks below
    // the 0.0 of a sea with nothing to find.
    SetPriority(distance > 0.0f ? value / (distance / 100.0f) : -1.0f);
}
