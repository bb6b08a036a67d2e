#include "ai/AISendMissionaryPlan.h"

#include <memory>

#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/GovernanceCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "map/Province.h"

namespace {

// A missionary is sent only while one is free (thousandths).
constexpr int32_t kMissionaryWholeEnvoy = 1000;
// A price above the money by no more than this still counts as covered.
constexpr float kMissionaryPriceSlack = 0.01f;

}  // namespace

CAISendMissionaryPlan::CAISendMissionaryPlan(CAIAgent& king) : CAIPlan(king) {}

CAISendMissionaryPlan::~CAISendMissionaryPlan() = default;

void CAISendMissionaryPlan::Init(CAIAgent& owner, CProvince& province) {
    SetParent(&owner);
    m_province = &province;
}

void CAISendMissionaryPlan::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
}

bool CAISendMissionaryPlan::TrySend() {
    CCountry* country = GetTag().IsValid() && GetCountryDatabase() ? GetCountry(GetTag()) : nullptr;
    CAIKing* king = dynamic_cast<CAIKing*>(GetKing());
    if (!country || !king || !m_province) return false;
    const int32_t id = m_province->GetId();
    if (!country->IsMissionaryTarget(id)) {
        Fail();
        return false;
    }
    const CFixedPoint exact = country->GetMissionaryCost(id);
    // The price in whole ducats, one more for what the division cut off.
    const float cost = static_cast<float>(exact.GetRaw() / 1000 + 1);
    if (cost - king->GetSpendable() > kMissionaryPriceSlack) return false;
    if (country->GetEnvoys(ENVOY_MISSIONARIES) < CFixedPoint(kMissionaryWholeEnvoy)) return false;
    if (country->GetAIStrategy().ShouldMissionariesWait() || !country->CanSendMissionary(id)) return false;
    if (king->GetSpendable() < static_cast<float>(exact.GetRaw()) / 1000.0f) return false;
    king->UseSpendable(cost);
    PostCommand(std::make_unique<CSendMissionaryCommand>(GetTag(), id, false));
    Succeed();
    return true;
}
