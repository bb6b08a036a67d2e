/*
 * Holds one building for one province until the king can pay for it, then pays and posts the
 * construction order. TryToBuild carries the whole path and ends in Succeed or Fail, or leaves the
 * plan waiting for a later call. Init has to run before Start, because Start derives the priority
 * from the building that Init stores.
 */
#include "ai/AIBuildBuildingPlan.h"

#include <algorithm>
#include <memory>

#include "ai/AIEvents.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/ConstructionCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/ModifierDefinitions.h"

namespace {

CCountry* BuildPlanCountry(const CCountryTag& tag) {
    return tag.IsValid() && GetCountryDatabase() ? GetCountry(tag) : nullptr;
}

}  // namespace

CAIBuildBuildingPlan::CAIBuildBuildingPlan(CAIAgent& king) : CAIPlan(king) {}

CAIBuildBuildingPlan::~CAIBuildBuildingPlan() = default;

void CAIBuildBuildingPlan::Init(CAIAgent& owner, CProvince& province, const CBuilding& building) {
    SetParent(&owner);
    m_province = &province;
    m_building = &building;
}

void CAIBuildBuildingPlan::Start() {
    // The plain agent start: a building plan keeps no start date.
    CAIPeon::Start();
    UpdatePriority();
    SubscribeToEvent(AI_EVENT_JOINED_WAR, IsPlan());
}

void CAIBuildBuildingPlan::AbortChildren() {
    UnsubscribeEvent(AI_EVENT_JOINED_WAR);
    CAIPlan::AbortChildren();
}

void CAIBuildBuildingPlan::Succeed() {
    // The order is posted before the base class ends the plan.
    if (m_building && m_province)
        PostCommand(std::make_unique<CConstructBuildingCommand>(m_building, m_province->GetId()));
    CAIPlan::Succeed();
}

void CAIBuildBuildingPlan::OnJoinedWar(const CCountryTag& country, const CCountryTag& enemy) {
    const int32_t own = GetTag().GetIndex();
    if (country.GetIndex() == own || enemy.GetIndex() == own) Fail();
}

void CAIBuildBuildingPlan::UpdatePriority() {
    const CCountry* country = BuildPlanCountry(GetTag());
    // Priority 0 marks a plan with no building or a country at war.
    if (!m_building || (country && country->IsAtWar())) {
        SetPriority(0.0f);
        return;
    }
    const bool plain = m_building->GetValue(MODIFIER_FORT_LEVEL) < CFixedPoint(1000) && !m_building->IsOnMap();
    SetPriority(plain ? kPlainPriority : kFortPriority);
}

bool CAIBuildBuildingPlan::TryToBuild() {
    UpdatePriority();
    CCountry* country = BuildPlanCountry(GetTag());
    CAIKing* king = dynamic_cast<CAIKing*>(GetKing());
    if (!country || !king || !m_building || !m_province) return false;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (strategy.ShouldBuilderWait()) return false;
    const int32_t id = m_province->GetId();
    // A building that may no longer stand there is given up; paying for it
    // would only buy an order that is refused.
    if (!country->CanBuildBuilding(*m_building, id)) {
        Fail();
        return false;
    }
    const int64_t wish = static_cast<int64_t>(strategy.GetNamedValue(m_building->GetName(), id)) +
                         strategy.GetNamedValue(m_building->GetName(), 0);
    float available = king->GetSpendable();
    // Savings may be touched when no strategy treasury is set aside, or when the strategy itself
    // asks for this building.
    const bool useSavings = king->GetStrategyTreasury() == 0 || wish > 0;
    if (useSavings) available += king->GetSavings();
    const float cost = static_cast<float>(country->GetBuildingCost(*m_building).GetRaw()) / 1000.0f;
    // The money must exceed the cost; an exact match still waits.
    if (!(available > cost)) return false;
    if (!useSavings) {
        king->UseSpendable(cost);
    } else {
        // Savings pay first. With savings of 30, spendable money of 50 and a cost of 60, savings
        // drop to -30, the spendable money covers that and ends at 20, and savings return to 0.
        king->UseSavings(cost);
        if (king->GetSavings() < 0.0f) {
            // The savings never stay below 0: the spendable money pays the
            // rest.
            king->UseSpendable(-king->GetSavings());
            king->SetSavings(0.0f);
        }
        // The cap keeps the float within the range of int32_t before the cast.
        if (wish > 0) king->SpendStrategyTreasury(static_cast<int32_t>(std::min(cost, 2.0e9f)));
    }
    Succeed();
    return true;
}
