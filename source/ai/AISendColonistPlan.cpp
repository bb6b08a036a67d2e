/*
 * Buys one colonist's journey with the king's money and then reports success. Init must come
 * before Start, because Start prices the province that Init stored; SendColonist prices it afresh
 * on each try. A try that meets an obstacle returns without paying or posting, so the same plan
 * can be tried again later.
 */
#include "ai/AISendColonistPlan.h"

#include <cmath>
#include <memory>

#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/ConstructionCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"

namespace {

CCountry* ColonistPlanCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// What the plan pays: the whole ducats of the cost, plus one.
float ColonistPlanCost(const CCountry& country, int32_t province) {
    // Cutting after adding one gives a whole number above the exact cost: raw 24300 is 24.3 and
    // becomes 25, and raw 24000 becomes 25 too.
    const double ducats = static_cast<double>(country.GetColonizationCost(province).GetRaw()) / 1000.0;
    return static_cast<float>(std::trunc(ducats + 1.0));
}

}  // namespace

CAISendColonistPlan::CAISendColonistPlan(CAIAgent& king) : CAIPlan(king) {}

CAISendColonistPlan::~CAISendColonistPlan() = default;

void CAISendColonistPlan::Init(CAIAgent& owner, int32_t province) {
    m_province = province;
    SetParent(&owner);
}

void CAISendColonistPlan::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
    if (const CCountry* country = ColonistPlanCountry(GetTag())) m_startCost = ColonistPlanCost(*country, m_province);
}

void CAISendColonistPlan::AddMoney(float amount) {
    m_money += amount;
    SendColonist();
}

void CAISendColonistPlan::SendColonist() {
    const CCountry* country = ColonistPlanCountry(GetTag());
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    if (!country || !king) return;
    if (country->GetEnvoys(ENVOY_COLONISTS) < CFixedPoint(1000)) return;
    if (country->GetAIStrategy().ShouldExpansionWait()) return;
    const float cost = ColonistPlanCost(*country, m_province);
    // The spendable money pays first; what it lacks comes from the savings.
    // A spendable amount below 0 pays nothing and takes nothing away.
    float fromSpendable = cost;
    float fromSavings = 0.0f;
    if (king->GetSpendable() < cost) {
        const float spendable = king->GetSpendable() > 0.0f ? king->GetSpendable() : 0.0f;
        // With a cost of 25, 10 spendable and 20 saved, 10 and 15 are paid. At -5 spendable the
        // savings alone count, and 20 is too little, so the plan waits.
        if (spendable + king->GetSavings() < cost) return;
        fromSpendable = spendable;
        fromSavings = cost - fromSpendable;
    }
    PostCommand(std::make_unique<CSendColonistCommand>(GetTag(), m_province));
    if (fromSpendable > 0.0f) king->UseSpendable(fromSpendable);
    if (fromSavings > 0.0f) king->UseSavings(fromSavings);
    Succeed();
}
