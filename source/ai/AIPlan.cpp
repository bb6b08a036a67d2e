/*
 * Holds what plans have in common: their type names, their place in a tree of plans, their request
 * slots and the steps at start, removal and a child's failure. Setting the parent settles the root
 * plan, and ranking reads only the roots' priorities, so plans under one root never outrank each
 * other. Requests are stored by kind as plain pointers, and the king is asked to cancel them when
 * the plan is removed.
 */
#include "ai/AIPlan.h"

#include "ai/AIRequest.h"
#include "rules/GameView.h"

namespace {

// Indexed by plan type; the names are also what the plans show.
constexpr const char* kAIPlanTypeNames[CAIPlan::kPlanTypeCount] = {
    "_CAI_PLAN_GATHERARMIES_",
    "_CAI_PLAN_GATHERFLEETS_",
    "_CAI_PLAN_LANDATTACK_",
    "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_",
    "_CAI_PLAN_MOVEFLEET_",
    "_CAI_PLAN_TRANSPORT_",
    "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_",
    "_CAI_PLAN_LANDCOMBAT_",
    "_CAI_PLAN_NAVALCOMBAT_",
    "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_",
    "_CAI_PLAN_NAVALDEFEND_",
    "_CAI_PLAN_BREAKBLOCKADE_",
    "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_NAVAL_PATROL_",
    "_CAI_PLAN_INVASION_",
    "_CAI_PLAN_GARRISON_",
    "_CAI_PLAN_BOOST_STABILITY_",
    "_CAI_PLAN_BOOST_TRADE_",
    "_CAI_PLAN_BOOST_PRODUCTION_",
    "_CAI_PLAN_BOOST_LANDTECH_",
    "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_SEND_COLONIST_",
    "_CAI_PLAN_SEND_MERCHANT_",
    "_CAI_PLAN_SEND_TRADER_",
    "_CAI_PLAN_BUILD_MANUFACTORY_",
    "_CAI_PLAN_DECLARE_WAR_",
    "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_",
    "_CAI_PLAN_OFFER_VASSALIZATION_",
    "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_",
    "_CAI_PLAN_CANCEL_VASSALIZATION_",
    "_CAI_PLAN_OFFER_ANNEXATION_",
    "_CAI_PLAN_EXCHANGE_DISCOVERIES_",
    "_CAI_PLAN_REFUSE_TRADE_",
    "_CAI_PLAN_ALLOW_TRADE_",
    "_CAI_PLAN_ASK_FOR_LOAN_",
    "_CAI_PLAN_ASK_REFUSE_TRADE_",
    "_CAI_PLAN_ASK_OFFER_PEACE_",
    "_CAI_PLAN_ASK_LEAVE_NATION_",
    "_CAI_PLAN_ASK_DECLARE_WAR_",
    "_CAI_PLAN_INVITE_ALLIANCE_",
    "_CAI_PLAN_JOIN_ALLIANCE_",
    "_CAI_PLAN_LEAVE_ALLIANCE_",
    "_CAI_PLAN_BAN_ALLIANCE_",
    "_CAI_PLAN_ASK_LEAVE_AREA_",
    "_CAI_PLAN_ASK_HOLD_AREA_",
    "_CAI_PLAN_SEND_ECONOMIC_AID_",
    "_CAI_PLAN_OFFER_PEACE_",
    "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_",
    "_CAI_PLAN_EXPLORE_PROVINCE_",
    "_CAI_PLAN_GENOCIDE_",
    "_CAI_PLAN_BUILD_BAILIFF_",
    "_CAI_PLAN_BUILD_CITYRIGHTS_",
    "_CAI_PLAN_BUILD_COURTHOUSE_",
    "_CAI_PLAN_BUILD_FORTRESS_",
    "_CAI_PLAN_BUILD_BARRACK_",
    "_CAI_PLAN_BUILD_SHIPYARD_",
    "_CAI_PLAN_INSULT_",
    "_CAI_PLAN_CLAIM_THRONE_",
    "_CAI_PLAN_OFFER_AGREEMENT_",
    "_CAI_PLAN_CANCEL_AGREEMENT_",
    "_CAI_PLAN_MILITARY_ACCESS_",
    "_CAI_PLAN_REVOKE_ACCESS_",
    "_CAI_PLAN_CANCEL_ACCESS_",
    "_CAI_PLAN_GUARANTEE_",
    "_CAI_PLAN_WARNING_",
    "_CAI_PLAN_AIR_IDLE_",
    "_CAI_PLAN_AIR_PEACETIME_REBASE_",
    "_CAI_PLAN_AIR_REORGANIZE_",
    "_CAI_PLAN_AIR_AIR_SUPREMACY_",
    "_CAI_PLAN_AIR_INTERDICTION_",
    "_CAI_PLAN_AIR_GROUND_ATTACK_",
    "_CAI_PLAN_AIR_LOGISTICAL_STRIKE_",
    "_CAI_PLAN_AIR_RUNWAY_CRATERING_",
    "_CAI_PLAN_AIR_STRATEGIC_STRIKE_",
    "_CAI_PLAN_AIR_NUKE_STRIKE_",
    "_CAI_PLAN_AIR_INSTALLATION_STRIKE_",
    "_CAI_PLAN_AIR_NAVAL_STRIKE_",
    "_CAI_PLAN_AIR_PORT_STRIKE_",
    "_CAI_PLAN_AIR_AIRBORNE_ASSULT_",
    "_CAI_PLAN_AIR_AIR_SUPPLY_",
    "_CAI_TRADE_RIVAL_",
    "_CAI_PLAN_BIG_ARMY_",
};

}  // namespace

// The type is the index into the table, so the order of the names must not change: type 15 gives
// _CAI_PLAN_BLOCKADE_. A type outside the table gives null.
const char* CAIPlan::GetPlanTypeName(int32_t type) {
    return type >= 0 && type < kPlanTypeCount ? kAIPlanTypeNames[type] : nullptr;
}

// Until a parent is set the plan is its own root, so GetRootPlan has an answer from the start.
CAIPlan::CAIPlan(CAIAgent& king) : CAIPeon(king), m_rootPlan(this) {}

CAIPlan::~CAIPlan() = default;

// Strictly higher wins: a root priority of 2.0 against 1.0 gives 1.0, and equal priorities give
// 0.0 both ways.
float CAIPlan::Outranks(const CAIPlan& other) const {
    return other.GetRootPlan()->GetPriority() < GetRootPlan()->GetPriority() ? 1.0f : 0.0f;
}

// A kind out of range gives null, just like an empty slot.
CAIRequest* CAIPlan::GetRequest(int32_t kind) const {
    return kind >= 0 && kind < static_cast<int32_t>(m_requests.size()) ? m_requests[static_cast<size_t>(kind)] : nullptr;
}

// A kind out of range is ignored without notice.
void CAIPlan::SetRequest(int32_t kind, CAIRequest* request) {
    if (kind >= 0 && kind < static_cast<int32_t>(m_requests.size())) m_requests[static_cast<size_t>(kind)] = request;
}

void CAIPlan::SetParent(CAIAgent* parent) {
    CAIPlan* parentPlan = parent && parent->IsPlan() ? parent->AsPlan() : nullptr;
    // The parent's root is copied at this moment, so a parent plan should have its own parent
    // before children are placed below it. A null parent, or one that is no plan, makes this plan
    // a root.
    m_rootPlan = parentPlan ? parentPlan->GetRootPlan() : this;
    CAIPeon::SetParent(parent);
}

void CAIPlan::OnRemoved() {
    // The king is told before the base removal runs, while the plan is still in place.
    if (CAIAgent* king = GetKing()) king->CancelRequests(*this);
    CAIPeon::OnRemoved();
}

void CAIPlan::Start() {
    // Recorded first, so the base start already finds the date set.
    m_startDate = GetCurrentGameDate();
    CAIPeon::Start();
}

std::string CAIPlan::GetName() const {
    const char* name = GetPlanTypeName(GetPlanType());
    // Types without a name in the table fall back to the agent's own name.
    return name ? std::string(name) : m_name;
}

void CAIPlan::OnChildFailed(CAIAgent& child) {
    // The child is detached in either case, but the failure passes to this plan only if it has
    // started.
    DetachChild(child);
    if (IsStarted()) Fail();
}
