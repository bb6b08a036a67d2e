#include "ai/AIKing.h"

#include <algorithm>

#include "ai/AIRequestBook.h"
#include "map/Province.h"
#include "military/Unit.h"

CAIKing::CAIKing(const CCountryTag& tag) : CAIAgent(tag), m_requests(std::make_unique<CAIRequestBook>(*this)) {}

CAIKing::~CAIKing() {
    std::vector<CAIAgent*> queued;
    queued.swap(m_deletionQueue);
    for (CAIAgent* agent : queued) delete agent;
}

void CAIKing::Start() { CAIAgent::Start(); }
void CAIKing::DailyUpdate() {
    if (!IsStarted()) return;
    CAIAgent::DailyUpdate();
}
void CAIKing::Think() {
    SetThinkCountdown(1);
}
void CAIKing::AbortChildren() { CAIAgent::AbortChildren(); }
void CAIKing::OnChildSucceeded(CAIAgent& child) { DetachChild(child); }
void CAIKing::OnChildFailed(CAIAgent& child) { RemoveChild(child); }
void CAIKing::QueueForDeletion(CAIAgent& agent) {
    if (std::find(m_deletionQueue.begin(), m_deletionQueue.end(), &agent) == m_deletionQueue.end())
        m_deletionQueue.push_back(&agent);
}

void CAIKing::OnProvinceLost(const CCountryTag& /*previousOwner*/, CProvince& /*province*/) {}
void CAIKing::OnLeftWar(const CCountryTag& /*country*/, const CCountryTag& /*enemy*/) {}
void CAIKing::OnJoinedWar(const CCountryTag& /*country*/, const CCountryTag& /*enemy*/) {}

float CAIKing::GetManpower() const { return m_requests->GetManpower(); }
void CAIKing::AddManpower(float amount) { m_requests->AddManpower(amount); }
void CAIKing::UseManpower(float amount) { m_requests->UseManpower(amount); }
float CAIKing::GetColonists() const { return m_requests->GetColonists(); }
void CAIKing::AddColonists(float amount) { m_requests->AddColonists(amount); }
void CAIKing::UseColonists(float amount) { m_requests->UseColonists(amount); }
float CAIKing::GetDiplomats() const { return m_requests->GetDiplomats(); }
void CAIKing::AddDiplomats(float amount) { m_requests->AddDiplomats(amount); }
void CAIKing::UseDiplomats(float amount) { m_requests->UseDiplomats(amount); }
float CAIKing::GetMerchants() const { return m_requests->GetMerchants(); }
void CAIKing::AddMerchants(float amount) { m_requests->AddMerchants(amount); }
void CAIKing::UseMerchants(float amount) { m_requests->UseMerchants(amount); }

void CAIKing::RequestManpower(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_MANPOWER, amount); }
void CAIKing::RequestColonists(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_COLONIST, amount); }
void CAIKing::RequestDiplomats(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_DIPLOMAT, amount); }
void CAIKing::RequestMerchants(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_MERCHANT, amount); }
void CAIKing::RequestArmy(CAIPlan& plan, float strength, CProvince* target, int32_t tag) {
    m_requests->RequestArmy(plan, strength, target, tag);
}
void CAIKing::RequestFleet(CAIPlan& plan, float strength, int32_t transports, CProvince* target, int32_t tag) {
    m_requests->RequestFleet(plan, strength, transports, target, tag);
}
void CAIKing::RequestBarrack(CAIPlan& plan, CProvince* province) { m_requests->AddBuildRequest(plan, AI_RESOURCE_BARRACK, province); }
void CAIKing::RequestPort(CAIPlan& plan, CProvince* province) { m_requests->AddBuildRequest(plan, AI_RESOURCE_PORT, province); }
void CAIKing::CancelRequests(CAIPlan& plan) {
    if (IsStarted()) m_requests->CancelRequests(plan);
}
void CAIKing::AddResourceHolder(int32_t kind, CAIPlan& plan) { m_requests->AddResourceHolder(kind, plan); }

bool CAIKing::AddArmy(CUnit& army) {
    TakeUnit(army);
    return true;
}
void CAIKing::RemoveArmy(CUnit& army) { m_armies.erase(std::remove(m_armies.begin(), m_armies.end(), &army), m_armies.end()); }
bool CAIKing::AddNavy(CUnit& navy) {
    TakeUnit(navy);
    return true;
}
void CAIKing::RemoveNavy(CUnit& navy) { m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end()); }
bool CAIKing::IsOwnProvince(const CProvince& province) const { return province.GetHolderAgent() == this; }

CAIAgent* CAIKing::GetMinister(EAIMinister role) const {
    return role >= 0 && role < AI_MINISTER_COUNT ? m_ministers[role] : nullptr;
}

bool CAIKing::IsWarTarget(int32_t countryIndex) const {
    return std::any_of(m_warTargets.begin(), m_warTargets.end(),
                       [countryIndex](const SAICountryValue& entry) { return entry.tag.GetIndex() == countryIndex; });
}
void CAIKing::SetWarTarget(const CCountryTag& /*tag*/, float /*value*/) {}
void CAIKing::RemoveWarTarget(int32_t /*countryIndex*/) {}

void CAIKing::CreateArmy(const CId& /*id*/, CProvince& /*province*/) {}
void CAIKing::CreateNavy(const CId& /*id*/, CProvince& /*province*/) {}
CId CAIKing::CreateArmyAt(CProvince& /*province*/) { return CId(); }
void CAIKing::TransferSubUnit(const CId& /*target*/, CSubUnit& /*subUnit*/) {}
const std::vector<CSubUnit*>& CAIKing::GetSubUnitsView(const CUnit& unit) const { return unit.GetSubUnitSnapshot(); }
int32_t CAIKing::SendUnit(CUnit& unit, CProvince& province) { return MoveUnit(unit, province, 0); }
void CAIKing::SetUnitOrder(CUnit& /*unit*/, CProvince* /*province*/) {}
bool CAIKing::IsUnitBusy(const CUnit& /*unit*/) const { return false; }
bool CAIKing::IsUnitReserved(const CUnit& /*unit*/) const { return false; }
int32_t CAIKing::SendArmyByTransport(CUnit& /*army*/, CProvince& /*province*/, uint8_t /*flag*/) { return 3; }
int32_t CAIKing::CountEnemyRegimentsInArea(const COwnerArea& /*area*/) const { return 1; }
bool CAIKing::IsProvinceInAnyFront(const CProvince& /*province*/) const { return false; }
int32_t CAIKing::CountEnemyRegimentsAround(const CProvince& /*province*/, bool /*headingOnly*/,
                                           const CProvince* /*excluded*/) const {
    return 0;
}
std::vector<CUnit*> CAIKing::GetEnemyArmiesHeadingTo(const CProvince& /*province*/) const { return {}; }
bool CAIKing::OrderAssaults(const std::vector<CUnit*>& /*armies*/) { return false; }
CUnit* CAIKing::PickEscort(CProvince& /*province*/) { return nullptr; }
float CAIKing::UnitThreatValue(const CUnit& /*unit*/, const CProvince& /*province*/) { return 0.0f; }
void CAIKing::SendAwayTrespassers() {}
void CAIKing::AssignUnits() {}
