#include "ai/AIRequest.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIMilitaryPlan.h"
#include "ai/AIPlan.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"

namespace {

// No more units than this are weighed for one request in a day.
constexpr size_t kRequestMaxCandidates = 100;
// The plan type of the transport minister, whose units are never taken.
constexpr int32_t kRequestTransportPlanType = 6;
// An army request left wanting less than this is done; a fleet request's
// strength wanted below this becomes 0.
constexpr float kRequestArmyRemainder = 0.5f;
constexpr float kRequestFleetRemainder = 0.9f;

float RequestRootPriority(const CAIPlan& plan) { return plan.GetRootPlan()->GetPriority(); }

// Map distance between the provinces, in whole map units.
float RequestDistance(const CProvince& from, const CProvince& to) {
    return static_cast<float>(from.GetDistanceToProvince(to).GetRaw()) / 1000.0f;
}

CCountry* RequestCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// The king of the agent's tree as the king class (null for anything else).
CAIKing* RequestKingOf(CAIAgent& agent) { return dynamic_cast<CAIKing*>(agent.GetKing()); }

// A unit's strength (1.0 a full regiment or ship) over the sub-units the
// opponents see in it today, not the live list: a regiment whose transfer
// they posted already counts in its new unit.
float RequestViewStrength(const CAIKing& king, const CUnit& unit) {
    int64_t total = 0;
    for (const CSubUnit* subUnit : king.GetSubUnitsView(unit))
        if (subUnit) total += subUnit->GetStrength().GetRaw();
    return static_cast<float>(total) / 1000.0f;
}

int32_t RequestViewTransports(const CAIKing& king, const CUnit& unit) {
    int32_t count = 0;
    for (const CSubUnit* subUnit : king.GetSubUnitsView(unit))
        if (subUnit && subUnit->GetType() && subUnit->GetType()->GetCategory() == UNIT_TRANSPORT) ++count;
    return count;
}

float RequestNavyStrength(const CAIKing& king, CAIAgent& agent) {
    float total = 0.0f;
    if (const std::vector<CUnit*>* navies = agent.GetNavies())
        for (const CUnit* navy : *navies)
            if (navy) total += RequestViewStrength(king, *navy);
    return total;
}

struct SRequestCandidate {
    CUnit* unit;
    float cost;
};

void RequestSortByCost(std::vector<SRequestCandidate>& candidates) {
    // Stable: equal costs keep the order of the country's unit list.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SRequestCandidate& a, const SRequestCandidate& b) { return a.cost < b.cost; });
}

// A pool of the agents and the king's request for it.
struct SRequestPool {
    float (CAIAgent::*get)() const;
    void (CAIAgent::*give)(CAIAgent&, float);
    void (CAIKing::*ask)(CAIPlan&, float);
};

void RequestTakeValue(CAIRequest& request, CAIAgent& holder, const SRequestPool& pool) {
    CAIPlan* owner = request.GetOwner();
    if (!owner) return;
    const float give = std::min(request.GetAmount(), (holder.*pool.get)());
    if (give <= 0.0f) return;
    request.SetAmount(request.GetAmount() - give);
    (holder.*pool.give)(*owner, give);
    if (holder.IsStarted() && holder.IsPlan())
        if (CAIKing* king = RequestKingOf(holder)) (king->*pool.ask)(*holder.AsPlan(), give);
}

// The province a robbed plan wants its barrack or port near: a military
// plan's target; none for any other plan.
CProvince* RequestHolderTarget(CAIAgent& holder) {
    CAIMilitaryPlan* plan = holder.AsPlan() ? holder.AsPlan()->AsMilitaryPlan() : nullptr;
    return plan ? plan->GetTarget() : nullptr;
}

// The garrison minister's army gives up regiments, one new army each, until
// it holds no more than the area's surplus or a single regiment. The count
// is read from the opponents' view after every transfer: only the posted
// order moves the regiment, so the live list would never shrink here.
void RequestSplitToSurplus(CAIKing& king, CUnit& unit, CProvince& location, int32_t surplus) {
    size_t count = king.GetSubUnitsView(unit).size();
    while (count >= 2 && static_cast<int64_t>(count) > surplus) {
        CSubUnit* last = king.GetSubUnitsView(unit).back();
        if (!last) return;
        const CId id = king.CreateArmyAt(location);
        king.TransferSubUnit(id, *last);
        const size_t left = king.GetSubUnitsView(unit).size();
        // A view that did not follow the transfer would split for ever.
        if (left >= count) return;
        count = left;
    }
}

// The holder's province of the lowest cost (the first on ties); a cost
// below 0 passes the province over. Null when none is left.
template <class TCost>
CProvince* RequestCheapestProvince(const std::vector<CProvince*>& provinces, TCost costOf) {
    CProvince* best = nullptr;
    float bestCost = 0.0f;
    for (CProvince* province : provinces) {
        if (!province) continue;
        const float cost = costOf(*province);
        if (cost < 0.0f) continue;
        if (!best || cost < bestCost) {
            best = province;
            bestCost = cost;
        }
    }
    return best;
}

}  // namespace

// --- the base --------------------------------------------------------------------------------

CAIRequest::CAIRequest(int32_t kind, CAIPlan* owner) : m_kind(kind), m_owner(owner) {}

CAIRequest::~CAIRequest() = default;

void CAIRequest::Orphan() {
    if (m_owner && m_owner->GetRequest(m_kind) == this) m_owner->SetRequest(m_kind, nullptr);
    m_owner = nullptr;
}

// --- the pools -------------------------------------------------------------------------------

CAIManPowerRequest::CAIManPowerRequest(CAIPlan* owner) : CAIValueRequest(AI_RESOURCE_MANPOWER, owner) {}

void CAIManPowerRequest::TakeFrom(CAIAgent& holder) {
    RequestTakeValue(*this, holder, {&CAIAgent::GetManpower, &CAIAgent::GiveManpower, &CAIKing::RequestManpower});
}

CAIColonistRequest::CAIColonistRequest(CAIPlan* owner) : CAIValueRequest(AI_RESOURCE_COLONIST, owner) {}

void CAIColonistRequest::TakeFrom(CAIAgent& holder) {
    RequestTakeValue(*this, holder, {&CAIAgent::GetColonists, &CAIAgent::GiveColonists, &CAIKing::RequestColonists});
}

CAIDiplomatRequest::CAIDiplomatRequest(CAIPlan* owner) : CAIValueRequest(AI_RESOURCE_DIPLOMAT, owner) {}

void CAIDiplomatRequest::TakeFrom(CAIAgent& holder) {
    RequestTakeValue(*this, holder, {&CAIAgent::GetDiplomats, &CAIAgent::GiveDiplomats, &CAIKing::RequestDiplomats});
}

CAIMerchantRequest::CAIMerchantRequest(CAIPlan* owner) : CAIValueRequest(AI_RESOURCE_MERCHANT, owner) {}

void CAIMerchantRequest::TakeFrom(CAIAgent& holder) {
    RequestTakeValue(*this, holder, {&CAIAgent::GetMerchants, &CAIAgent::GiveMerchants, &CAIKing::RequestMerchants});
}

// --- units -----------------------------------------------------------------------------------

CAIUnitRequest::CAIUnitRequest(int32_t kind, CAIPlan* owner, float strength, CProvince* target, int32_t tag)
    : CAIValueRequest(kind, owner), m_tag(tag), m_target(target) {
    SetAmount(strength);
}

CCountry* CAIUnitRequest::StartFilling(CAIKing& king, float& ownerPriority) {
    CAIPlan* owner = GetOwner();
    if (!owner) return nullptr;
    if (!owner->IsStarted()) {
        Orphan();
        return nullptr;
    }
    CCountry* country = RequestCountry(king.GetTag());
    if (!country || country->GetUnits().empty() || !GetTarget()) return nullptr;
    ownerPriority = RequestRootPriority(*owner);
    return country;
}

CAIArmyRequest::CAIArmyRequest(CAIPlan* owner, float strength, CProvince* target, int32_t tag)
    : CAIUnitRequest(AI_RESOURCE_ARMY, owner, strength, target, tag) {}

void CAIArmyRequest::FillFromUnits(CAIKing& king) {
    float ownerPriority = 0.0f;
    CCountry* country = StartFilling(king, ownerPriority);
    if (!country) return;
    CAIPlan* owner = GetOwner();
    CProvince* target = GetTarget();
    const COwnerArea* targetArea = target->GetOwnerArea();

    std::vector<SRequestCandidate> candidates;
    const std::vector<std::unique_ptr<CUnit>>& units = country->GetUnits();
    for (size_t i = 0; i < units.size() && candidates.size() < kRequestMaxCandidates; ++i) {
        CUnit& unit = *units[i];
        CAIAgent* agent = unit.GetAIAgent();
        if (!agent) {
            unit.SetAIAgent(&king);
            continue;
        }
        if (agent == owner) continue;
        CProvince* location = unit.GetLocation();
        if (!location || !unit.IsArmy() || !unit.CanMove() || unit.IsRetreating() || unit.IsInBattle()) continue;
        const bool garrison = agent->IsGarrisonMinister();
        if (CAIPlan* plan = agent->AsPlan()) {
            if (plan->GetPlanType() == kRequestTransportPlanType) continue;
            // Of the plans that are no military plans, only the garrison
            // minister and the fronts give armies up: they are the ones that
            // keep armies standing for the country, and the costs below
            // weigh exactly them.
            if (!plan->IsMilitaryPlan() && !garrison && !agent->IsFront()) continue;
            if (RequestRootPriority(*plan) > ownerPriority - 1.0f) continue;
        }
        COwnerArea* area = location->GetOwnerArea();
        if (area && area->IsThreatened()) continue;
        if (garrison && area && location->GetControllerTag().GetIndex() == unit.GetOwner().GetIndex()) {
            if (area->GetGarrisonMissing() > 0 && area->GetGarrisonWanted() > 0) continue;
            RequestSplitToSurplus(king, unit, *location, -area->GetGarrisonMissing());
        }
        float cost = RequestDistance(*target, *location);
        if (area && targetArea && area != targetArea) cost += area->GetLinks(targetArea) > 0 ? 250000.0f : 1000000.0f;
        if (agent->IsFront())
            cost += 20000.0f;
        else if (agent->IsPlan() && !garrison)
            cost += 10000.0f;
        candidates.push_back({&unit, cost});
    }
    RequestSortByCost(candidates);

    for (const SRequestCandidate& candidate : candidates) {
        if (IsSatisfied() || !GetOwner()) return;
        if (!owner->IsStarted()) {
            Orphan();
            return;
        }
        CUnit& unit = *candidate.unit;
        if (!owner->AddArmy(unit)) continue;
        SetAmount(GetAmount() - RequestViewStrength(king, unit));
        if (CProvince* location = unit.GetLocation())
            if (COwnerArea* area = location->GetOwnerArea())
                area->SetGarrisonMissing(area->GetGarrisonMissing() +
                                         static_cast<int32_t>(king.GetSubUnitsView(unit).size()));
        if (GetAmount() < kRequestArmyRemainder) Reset();
    }
}

CAIFleetRequest::CAIFleetRequest(CAIPlan* owner, float strength, int32_t transports, CProvince* target, int32_t tag)
    : CAIUnitRequest(AI_RESOURCE_FLEET, owner, strength, target, tag) {
    SetTransports(transports);
}

bool CAIFleetRequest::IsSatisfied() const { return GetAmount() <= 1e-6f && GetTransports() == 0; }

void CAIFleetRequest::Reset() {
    CAIUnitRequest::Reset();
    SetTransports(0);
}

void CAIFleetRequest::FillFromUnits(CAIKing& king) {
    float ownerPriority = 0.0f;
    CCountry* country = StartFilling(king, ownerPriority);
    if (!country) return;
    CAIPlan* owner = GetOwner();
    CProvince* target = GetTarget();

    std::vector<SRequestCandidate> candidates;
    const std::vector<std::unique_ptr<CUnit>>& units = country->GetUnits();
    for (size_t i = 0; i < units.size() && candidates.size() < kRequestMaxCandidates; ++i) {
        CUnit& unit = *units[i];
        CAIAgent* agent = unit.GetAIAgent();
        if (!agent) {
            unit.SetAIAgent(&king);
            // An army found here is only marked; a navy joins the king's.
            if (unit.IsNavy()) {
                std::vector<CUnit*>& navies = *king.GetNavies();
                if (std::find(navies.begin(), navies.end(), &unit) == navies.end()) navies.push_back(&unit);
            }
            continue;
        }
        if (agent == owner || unit.IsArmy() || !unit.CanMove()) continue;
        const CNavy* navy = unit.AsNavy();
        if (!navy || navy->IsCarrying()) continue;
        if (GetTransports() > 0 && RequestViewTransports(king, unit) < 1) continue;
        if (CAIPlan* plan = agent->AsPlan())
            if (!plan->IsMilitaryPlan() || RequestRootPriority(*plan) > ownerPriority - 1.0f) continue;
        CProvince* location = unit.GetLocation();
        if (!location) continue;
        float cost = RequestDistance(*target, *location);
        if (location->HasPort() && agent->IsPlan()) cost += 250000.0f;
        candidates.push_back({&unit, cost});
    }
    RequestSortByCost(candidates);

    for (const SRequestCandidate& candidate : candidates) {
        if (IsSatisfied() || !GetOwner()) return;
        const float before = RequestNavyStrength(king, *owner);
        if (!owner->IsStarted()) {
            Orphan();
            return;
        }
        CUnit& navy = *candidate.unit;
        if (!owner->AddNavy(navy)) continue;
        SetAmount(GetAmount() - (RequestNavyStrength(king, *owner) - before));
        if (GetAmount() < kRequestFleetRemainder) SetAmount(0.0f);
        SetTransports(GetTransports() - RequestViewTransports(king, navy));
    }
}

// --- barracks and ports ----------------------------------------------------------------------

CAIBuildRequest::CAIBuildRequest(int32_t kind, CAIPlan* owner) : CAIValueRequest(kind, owner) { SetAmount(1.0f); }

CAIBarrackRequest::CAIBarrackRequest(CAIPlan* owner) : CAIBuildRequest(AI_RESOURCE_BARRACK, owner) {}

void CAIBarrackRequest::TakeFrom(CAIAgent& holder) {
    CAIPlan* owner = GetOwner();
    CProvince* target = GetTarget();
    const std::vector<CProvince*>* provinces = holder.GetBarrackProvinces();
    if (!owner || !target || !provinces || provinces->empty()) return;
    const COwnerArea* targetArea = target->GetOwnerArea();
    CProvince* best = RequestCheapestProvince(*provinces, [target, targetArea](const CProvince& province) {
        float cost = RequestDistance(*target, province);
        if (province.IsUnderSiege()) cost += 250000.0f;
        if (const COwnerArea* area = province.GetOwnerArea(); area != targetArea) {
            const bool near = !targetArea || (area && area->GetLinks(targetArea) > 0);
            cost += near ? 40000.0f : 4000000.0f;
        }
        return cost;
    });
    if (!best) return;
    Reset();
    holder.GiveBarrackProvince(*owner, *best);
    if (holder.IsStarted() && holder.IsPlan())
        if (CAIKing* king = RequestKingOf(holder)) king->RequestBarrack(*holder.AsPlan(), RequestHolderTarget(holder));
}

CAIPortRequest::CAIPortRequest(CAIPlan* owner) : CAIBuildRequest(AI_RESOURCE_PORT, owner) {}

void CAIPortRequest::TakeFrom(CAIAgent& holder) {
    CAIPlan* owner = GetOwner();
    CProvince* target = GetTarget();
    const std::vector<CProvince*>* provinces = holder.GetPortProvinces();
    if (!owner || !target || !provinces || provinces->empty()) return;
    const COwnerArea* targetArea = target->GetOwnerArea();
    CProvince* best = RequestCheapestProvince(*provinces, [target, targetArea](const CProvince& province) {
        if (province.IsUnderSiege()) return -1.0f;
        float cost = RequestDistance(*target, province);
        if (targetArea && province.GetOwnerArea() != targetArea) cost += 1000000.0f;
        return cost;
    });
    if (!best) return;
    Reset();
    holder.GivePortProvince(*owner, *best);
    if (holder.IsStarted() && holder.IsPlan())
        if (CAIKing* king = RequestKingOf(holder)) king->RequestPort(*holder.AsPlan(), RequestHolderTarget(holder));
}
