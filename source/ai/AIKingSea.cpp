// The king's war steps on the sea: exploration.
#include <memory>

#include "ai/AIAdmiral.h"
#include "ai/AIExploreSeaZonePlan.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "ai/FrontShared.h"
#include "commands/LeaderCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/SmallRecords.h"

namespace {

// Days between two looks for an exploration after a start or a miss.
constexpr int32_t kKingExploreWait = 45;
constexpr int32_t kKingExplorerKind = 3;
// Targets lie within this share of the colonial range (thousandths).
constexpr int32_t kKingExploreRange = 1250;

bool LedByExplorer(const CUnit& navy) {
    const CLeader* leader = navy.GetLeader();
    return leader && (leader->GetType() == CLeader::EXPLORER || leader->GetType() == CLeader::CONQUISTADOR);
}

bool IsExploreTarget(const CCountry& country, const CProvince& sea) {
    // The lake first: the range walks every port of the country.
    return !sea.IsLand() && !(sea.GetTemplate() && sea.GetTemplate()->IsLake()) &&
           country.IsInColonialRange(sea.GetId(), CFixedPoint(kKingExploreRange));
}

}  // namespace

void CAIKing::GatherOpenSeas(const CMap& map) {
    if (m_openSeasMap == &map) return;
    m_openSeasMap = &map;
    m_openSeas.clear();
    m_openSeasFirst.clear();
    m_openSeasCoasts.clear();
    for (int32_t id : map.GetSeaProvinces()) {
        const CProvince* sea = FrontMapProvince(id);
        if (!sea || sea->IsLand() || (sea->GetTemplate() && sea->GetTemplate()->IsLake())) continue;
        m_openSeas.push_back(id);
        m_openSeasFirst.push_back(static_cast<int32_t>(m_openSeasCoasts.size()));
        if (const CProvinceTemplate* shape = sea->GetTemplate())
            for (const SNeighbor& record : shape->GetNeighbors()) {
                if (record.kind == NEIGHBOR_IMPASSABLE) continue;
                const CProvince* next = FrontMapProvince(record.id);
                if (next && next != sea && next->IsLand()) m_openSeasCoasts.push_back(record.id);
            }
    }
    m_openSeasFirst.push_back(static_cast<int32_t>(m_openSeasCoasts.size()));
}

bool CAIKing::HasUnknownCoast(size_t openSea) const {
    if (!IsDiscoveryOn()) return false;
    for (int32_t k = m_openSeasFirst[openSea]; k < m_openSeasFirst[openSea + 1]; ++k) {
        const CProvince* coast = FrontMapProvince(m_openSeasCoasts[static_cast<size_t>(k)]);
        if (coast && !coast->IsDiscoveredBy(GetTag())) return true;
    }
    return false;
}

void CAIKing::EndExploration() {
    CAIPlan* plan = m_explorePlan;
    m_explorePlan = nullptr;
    if (!plan) return;
    plan->Fail();
    plan->OnRemoved();
}

void CAIKing::Explore() {
    CCountry* country = GetCountryDatabase() && GetTag().IsValid() ? GetCountry(GetTag()) : nullptr;
    if (!country) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (!strategy.IsInitialized() && !strategy.IsStatic()) return;
    if (--m_exploreCountdown > 0) return;
    m_exploreCountdown = 0;
    CAIAdmiral* admiral = GetAdmiral();
    auto* plan = static_cast<CAIExploreSeaZonePlan*>(m_explorePlan);

    if (!plan) {
        for (const CProvinceValue& entry : strategy.GetExploreList()) {
            CProvince* province = FrontMapProvince(entry.GetId());
            if (!province || !province->IsDiscoveredBy(GetTag())) continue;
            CUnit* navy = admiral ? admiral->PickExplorer(*province) : nullptr;
            if (!navy) continue;
            auto* made = new CAIExploreSeaZonePlan(*this);
            made->Init(this, province->GetId());
            made->Start();
            made->AddNavy(*navy);
            m_explorePlan = made;
            AddChild(*made);
            ++m_explorationsStarted;
            m_exploreCountdown = kKingExploreWait;
            m_exploreSeaZone = province->GetId();
            return;
        }
    }

    bool shortage = country->CountLeadersOfKind(kKingExplorerKind) < 1 && !country->CanRecruitLeader(kKingExplorerKind);
    if (plan && strategy.GetExploreValue(plan->GetTarget()) > 0) shortage = false;
    if (shortage) {
        EndExploration();
        return;
    }
    if (country->CountLeadersOfKind(kKingExplorerKind) < 1) {
        // Through the opponents' outbox like every other order of theirs:
        // posted straight to the session it would run as soon as the next
        // frame began, amid the day's turns where those span frames.
        if (country->CanRecruitLeader(kKingExplorerKind))
            PostCommand(std::make_unique<CCreateLeaderCommand>(GetTag(), kKingExplorerKind));
        return;
    }

    if (plan) {
        int32_t ships = 0;
        for (const CUnit* navy : *plan->GetNavies()) ships += navy->GetSubUnitCount();
        if (ships == 0 || plan->HasArrived()) {
            EndExploration();
        } else {
            const std::vector<CUnit*>& navies = *plan->GetNavies();
            if (!navies.empty() && LedByExplorer(*navies.front())) return;
            const CProvince* target = FrontMapProvince(plan->GetTarget());
            if (target && !target->IsDiscoveredBy(GetTag())) EndExploration();
            if (m_explorePlan) return;
        }
    }

    // A new exploration: the best target by priority, first from the
    // strategy's own list, else from every sea in range. A sea without
    // unknown land beside it would rate 0.0 without a draw: it is passed
    // over before the range, which measures from every port, is asked.
    auto made = std::make_unique<CAIExploreSeaZonePlan>(*this);
    CProvince* best = nullptr;
    float bestPriority = 0.0f;
    auto consider = [&](CProvince& sea) {
        made->ComputePriority(sea);
        if (made->GetPriority() > bestPriority) {
            best = &sea;
            bestPriority = made->GetPriority();
        }
    };
    for (const CProvinceValue& entry : strategy.GetExploreList()) {
        CProvince* sea = FrontMapProvince(entry.GetId());
        if (sea && !sea->IsDiscoveredBy(GetTag()) && !sea->IsLand() &&
            CAIExploreSeaZonePlan::HasUnknownCoast(GetTag(), *sea) && IsExploreTarget(*country, *sea))
            consider(*sea);
    }
    if (!best)
        if (const CMap* map = GetMap()) {
            GatherOpenSeas(*map);
            for (size_t i = 0; i < m_openSeas.size(); ++i) {
                const int32_t id = m_openSeas[i];
                if (id == m_exploreSeaZone || !HasUnknownCoast(i)) continue;
                // An open sea is neither land nor a lake: only the range is
                // left to ask of it.
                CProvince* sea = FrontMapProvince(id);
                if (sea && country->IsInColonialRange(id, CFixedPoint(kKingExploreRange))) consider(*sea);
            }
        }
    if (!best) {
        m_exploreCountdown = kKingExploreWait;
        return;
    }
    m_exploreSeaZone = best->GetId();
    CUnit* navy = admiral ? admiral->PickExplorer(*best) : nullptr;
    if (!navy) return;
    CAIExploreSeaZonePlan* started = made.release();
    started->Init(this, best->GetId());
    started->SetPriority(bestPriority);
    started->Start();
    started->AddNavy(*navy);
    m_explorePlan = started;
    AddChild(*started);
    ++m_explorationsStarted;
    m_exploreCountdown = kKingExploreWait;
    if (LedByExplorer(*navy)) return;
    const CLeader* explorer = nullptr;
    for (const CLeader* leader : country->GetLeaders())
        if (leader && leader->GetType() == CLeader::EXPLORER &&
            (!explorer || leader->GetManuever() > explorer->GetManuever()))
            explorer = leader;
    if (!explorer) {
        EndExploration();
        return;
    }
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<CAssignLeaderCommand>(*navy, explorer));
}
