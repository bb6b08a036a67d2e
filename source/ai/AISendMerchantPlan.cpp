/*
 * Buys a merchant's journey to the centre of trade of one province out of the king's spendable
 * money. SendMerchant has three ends: it returns and leaves the plan open while a merchant or the
 * money is lacking, succeeds once the order is posted, or fails.
 */
#include "ai/AISendMerchantPlan.h"

#include <cmath>
#include <memory>

#include "ai/AIKing.h"
#include "commands/EconomyCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"

namespace {

CCountry* MerchantPlanCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

}  // namespace

CAISendMerchantPlan::CAISendMerchantPlan(CAIAgent& king) : CAIPlan(king) {}

CAISendMerchantPlan::~CAISendMerchantPlan() = default;

void CAISendMerchantPlan::Init(CAIAgent& owner, int32_t province) {
    m_province = province;
    SetParent(&owner);
}

void CAISendMerchantPlan::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
}

void CAISendMerchantPlan::SendMerchant() {
    const CCountry* country = MerchantPlanCountry(GetTag());
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    if (!country || !king) return;
    if (country->GetEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1000)) return;
    const CMap* map = GetMap();
    // A province id of 0, the default, finds no centre and so leads to Fail.
    const CProvince* province = map && m_province > 0 ? map->GetMapProvince(m_province) : nullptr;
    const CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    if (centre && centre->IsValid()) {
        // Raw costs of 12000 and 12700 both come to 13 ducats.
        const double ducats = static_cast<double>(country->GetMerchantCost(*centre).GetRaw()) / 1000.0;
        const float cost = static_cast<float>(std::trunc(ducats + 1.0));
        // Being short of money is a reason to wait. It is tested before CanSendMerchant, so a
        // refusal there has another cause and fails the plan.
        if (king->GetSpendable() < cost) return;
        if (country->CanSendMerchant(centre)) {
            king->UseSpendable(cost);
            PostCommand(std::make_unique<CSendMerchantCommand>(GetTag(), m_province));
            Succeed();
            return;
        }
    }
    // The centre is gone, or the merchant may not go although the money is
    // there: the minister draws again.
    Fail();
}
