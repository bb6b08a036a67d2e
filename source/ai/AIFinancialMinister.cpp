/*
 * Chooses centres of trade by weighted chance and looks after the plans that send merchants to
 * them. Think draws a centre when there are no plans, and otherwise has the merchant plans try
 * again. A draw runs from ChooseCentreOfTrade through the candidates and their scores to
 * CreateMerchantPlan, which also counts the sending in m_sent. The candidates are rebuilt for each
 * draw, while that count carries on until Succeed clears it.
 */
#include "ai/AIFinancialMinister.h"

#include <algorithm>

#include "ai/AIFloat.h"
#include "ai/AISendMerchantPlan.h"
#include "ai/AIStrategy.h"
#include "ai/AIWeightedPick.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TradeGoods.h"

namespace {

// Below this technology group modifier (thousandths) no merchant goes
// overseas.
constexpr int32_t kFinancialOverseasGroupModifier = 800;
// A centre with this many free places or more counts in the first pass.
constexpr int32_t kFinancialFreePlaces = 2;

CCountry* FinancialCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// Null when the country, its religion or the group is missing. The score compares two of these
// results, so a centre nobody owns counts as another faith for a country that has a group.
const CReligionGroup* FinancialReligionGroup(const CCountry* country) {
    const CReligion* religion = country ? country->GetReligion() : nullptr;
    return religion ? religion->GetGroup() : nullptr;
}

}  // namespace

CAIFinancialMinister::CAIFinancialMinister(CAIAgent& king) : CAIMinister(king) {}

CAIFinancialMinister::~CAIFinancialMinister() = default;

void CAIFinancialMinister::Start() {
    CAIMinister::Start();
    ChooseCentreOfTrade();
    SetThinkCountdown(1);
}

void CAIFinancialMinister::Think() {
    // The remainder 0 to 2 becomes 2 to 4 days, set before the returns so that a waiting minister
    // is asked again.
    SetThinkCountdown(AIRandom() % 3 + 2);
    if (!IsStarted()) return;
    const CCountry* country = FinancialCountry(GetTag());
    if (!country || country->GetAIStrategy().ShouldMerchantsWait()) return;
    if (GetChildren().empty()) {
        ChooseCentreOfTrade();
        return;
    }
    // A plan that ends leaves the list; the walk goes over the plans there
    // were when it began.
    const std::vector<CAIAgent*> children = GetChildren();
    for (CAIAgent* child : children) {
        // SendMerchant may have ended plans that are still in the copy, so only pointers found in
        // the live list are used.
        if (std::find(GetChildren().begin(), GetChildren().end(), child) == GetChildren().end()) continue;
        CAIPlan* plan = child->AsPlan();
        if (plan && plan->GetPlanType() == CAISendMerchantPlan::kPlanType)
            static_cast<CAISendMerchantPlan*>(plan)->SendMerchant();
    }
}

void CAIFinancialMinister::Succeed() {
    m_candidates.clear();
    m_totalWeight = 0;
    m_sent.clear();
    CAIMinister::Succeed();
}

void CAIFinancialMinister::ChooseCentreOfTrade() {
    const CCountry* country = FinancialCountry(GetTag());
    if (!country) return;
    // A country passes with one whole merchant (1000 thousandths) or with a modifier above 0: 0.4
    // merchants with a modifier of 0 stops here, 0.4 with a modifier of 2 goes on.
    if (country->GetEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1000) &&
        country->GetTotalModifier().GetValue(MODIFIER_MERCHANTS) <= CFixedPoint(0))
        return;
    if (!country->GetTechnology().MayUseMerchants()) return;
    if (country->GetProvinces().empty()) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (!strategy.IsInitialized() && !strategy.IsStatic()) return;
    BuildTradeCandidates();
    if (m_totalWeight < 1) return;
    std::vector<int64_t> weights;
    weights.reserve(m_candidates.size());
    for (const SAITradeCandidate& candidate : m_candidates) weights.push_back(candidate.weight);
    const int32_t picked = AIPickWeighted(weights, m_totalWeight, AIRandom());
    if (picked >= 0) CreateMerchantPlan(m_candidates[static_cast<size_t>(picked)].province);
}

void CAIFinancialMinister::BuildTradeCandidates() {
    m_candidates.clear();
    m_totalWeight = 0;
    const CTradeManagement* trade = GetTradeManagement();
    if (!trade) return;
    const int32_t places = CCenterOfTrade::GetPlaceCount();
    // First the centres with room for more than one merchant, favoured five
    // times; only when none of them may be chosen, every centre as it is.
    for (const bool roomy : {true, false}) {
        for (const auto& centre : trade->GetCentersOfTrade()) {
            const CProvince* location = centre->GetLocation();
            if (!location) continue;
            // With 5 places, a centre holding 3 merchants has 2 free and passes, while one holding
            // 4 is left for the second pass.
            if (roomy && places - centre->GetTotalMerchants() < kFinancialFreePlaces) continue;
            float score = GetCentreOfTradeScore(*location);
            if (roomy) score *= 5.0f;
            // A refused centre scores -1.0, or -5.0 after the favour, and falls out here in both
            // passes.
            if (score < 1.0f) continue;
            const int64_t weight = AIWholeWeight(score);
            m_candidates.push_back({location->GetId(), weight});
            m_totalWeight += weight;
        }
        // Returning once the first pass found something also keeps a centre from being listed
        // twice.
        if (!m_candidates.empty()) return;
    }
}

float CAIFinancialMinister::GetCentreOfTradeScore(const CProvince& province) const {
    const CCountry* country = FinancialCountry(GetTag());
    if (!country || !country->CanTradeInProvince(province.GetId())) return -1.0f;
    const CCenterOfTrade* centre = province.GetCenterOfTrade();
    if (!centre) return -1.0f;
    if (country->GetTechnologyGroup().GetModifier() < CFixedPoint(kFinancialOverseasGroupModifier) &&
        province.IsOverseas(GetTag()))
        return -1.0f;
    const CProvince* location = centre->GetLocation();
    if (!location) return -1.0f;
    float score = AIFloat(centre->GetValue());
    if (score == 0.0f && location->GetTradeGoods()) score = AIFloat(location->GetTradeGoods()->GetPrice());
    const float cost = AIFloat(country->GetMerchantCost(*centre));
    // Only a cost above 1 divides, so a smaller one cannot raise the score and 0 is never divided
    // by.
    if (cost > 1.0f) score = score / cost;
    // The chance is taken as a percentage: value 100 at cost 5 and chance 60 gives 20 * 60 * 0.01
    // = 12.
    score = score * AIFloat(country->GetMerchantPlacementChance(*centre)) * 0.01f;
    const int32_t free = CCenterOfTrade::GetPlaceCount() - centre->GetTotalMerchants();
    // Each free place adds a tenth, so 3 free places turn 12 into 15.6. A full centre keeps its 12
    // and is then cut to 1.2.
    score = score * (static_cast<float>(free) * 0.1f + 1.0f);
    if (free < 1) score = score / 10.0f;
    const CCountry* holder = location->GetOwnerCountry();
    if (FinancialReligionGroup(holder) != FinancialReligionGroup(country)) {
        score = score * 0.5f;
        if (location->IsOverseas(GetTag())) score = 0.0f;
    } else {
        // Among countries of the same group, merchants already there draw more: with one in place
        // 15.6 becomes 31.2. No record counts as no merchants and leaves the score as it is.
        const CCoTMerchant* record = centre->GetMerchantRecord(GetTag().GetIndex());
        score = score * static_cast<float>((record ? record->GetMerchantCount() : 0) + 1);
    }
    if (location->GetOwnerTag() == GetTag()) score = score * 500.0f;
    // The cap comes before the strategy's wish so that the wish is not cut off. An own centre at
    // 31.2 * 500 = 15600 is held to 10000, and a wanted value of 3 then lifts it to 13000.
    score = std::min(score, 10000.0f);
    const int32_t wanted = country->GetAIStrategy().GetCotValue(location->GetId());
    if (wanted > 0) score = score + static_cast<float>(wanted) * 1000.0f;
    // Even a centre set to 0 above, overseas and of another faith, stays in the draw with the
    // least score.
    return std::max(score, 1.0f);
}

void CAIFinancialMinister::CreateMerchantPlan(int32_t province) {
    AddSentMerchants(province, 1);
    auto* plan = new CAISendMerchantPlan(*GetKing());
    plan->Init(*this, province);
    AddChild(*plan);
    plan->Start();
}

// Keeps m_sent sorted by rising count with one entry per province: the old entry is taken out and
// put back with the new sum, ahead of entries with the same count. Adding 1 to province 7 in (7:
// 1, 9: 1, 4: 2) gives (9: 1, 7: 2, 4: 2). The sum is made in 64 bits so that it cannot overflow
// before it is capped.
void CAIFinancialMinister::AddSentMerchants(int32_t province, int32_t n) {
    int64_t count = n;
    const auto found = std::find_if(m_sent.begin(), m_sent.end(),
                                    [province](const CProvinceValue& entry) { return entry.GetId() == province; });
    if (found != m_sent.end()) {
        count += found->GetValue();
        m_sent.erase(found);
    }
    // A negative n can bring the count down to 0 or less; the province then stays out of the list,
    // its old entry already erased.
    if (count < 1) return;
    const int32_t kept = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
    const auto before = std::find_if(m_sent.begin(), m_sent.end(),
                                     [kept](const CProvinceValue& entry) { return entry.GetValue() >= kept; });
    m_sent.insert(before, CProvinceValue(province, kept));
}

// The front entry has the smallest count because AddSentMerchants keeps the order; 0 means nothing
// is counted.
int32_t CAIFinancialMinister::GetLeastSentProvince() const { return m_sent.empty() ? 0 : m_sent.front().GetId(); }
