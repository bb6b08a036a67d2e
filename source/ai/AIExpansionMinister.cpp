/*
 * Draws colony targets by weighted chance and looks after the plans that send colonists to them.
 * Think draws a target when there are no plans, and otherwise has the plans under way try again. A
 * draw starts in ChooseColony, which rebuilds the candidates, each weighed by GetColonyScore,
 * picks one and has a plan made for it. The candidates and their total weight are filled together
 * and must stay in step, since the draw is made against the total.
 */
#include "ai/AIExpansionMinister.h"

#include <algorithm>

#include "ai/AIFloat.h"
#include "ai/AISendColonistPlan.h"
#include "ai/AIStrategy.h"
#include "ai/AIWeightedPick.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"

namespace {

// Database and tag are tested before GetCountry is called; the callers take null as nothing to do.
CCountry* ExpansionCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// A province of the map by an id from a list (province 0 is none).
CProvince* ExpansionProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

// An own province of the country's own people grows by itself: once its
// colonial growth reaches 10 no colonist is sent there.
bool ExpansionGrowsByItself(const CCountry& country, const CProvince& province) {
    if (province.GetOwnerTag() != country.GetTag() || province.GetCulture() != country.GetPrimaryCulture())
        return false;
    // The two modifiers are added as fractions and turned into percent before the country value is
    // added: 0.05 and 0.03 make 8, and a country value of 3 lifts that to 11, which is enough to
    // keep colonists away.
    const float growth = (AIFloat(country.GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH)) +
                          AIFloat(province.GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH))) *
                             100.0f +
                         AIFloat(GetDefines()->GetCountryValue(12));
    return growth >= 10.0f;
}

// A neighbour the country owns, or one where it builds (a colony on its
// way counts as land of its own).
bool ExpansionBesideOwnLand(const CCountry& country, const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        const CProvince* next = ExpansionProvince(record.id);
        if (!next) continue;
        if (next->GetOwnerTag() == country.GetTag()) return true;
        // One construction of the country is enough, whatever it builds, since its kind is not
        // looked at.
        for (const CConstruction* construction : next->GetConstructions())
            if (construction && construction->GetCountry() == country.GetTag()) return true;
    }
    return false;
}

}  // namespace

CAIExpansionMinister::CAIExpansionMinister(CAIAgent& king) : CAIMinister(king) {}

CAIExpansionMinister::~CAIExpansionMinister() = default;

void CAIExpansionMinister::Start() {
    CAIMinister::Start();
    ChooseColony();
    SetThinkCountdown(1);
}

void CAIExpansionMinister::Think() {
    const CCountry* country = ExpansionCountry(GetTag());
    const CAIStrategy* strategy = country ? &country->GetAIStrategy() : nullptr;
    const bool quick = (strategy && strategy->GetPersonality() == CAIStrategy::kPersonalityColonial) ||
                       !GetChildren().empty() || (strategy && strategy->WantsColonistsNow());
    // The remainders 0 to 1 and 0 to 4 become 1 to 2 and 5 to 9 days. The countdown is set before
    // the returns below, so a minister that is held back still gets its next think.
    SetThinkCountdown(quick ? AIRandom() % 2 + 1 : AIRandom() % 5 + 5);
    if (!IsStarted() || !strategy || strategy->ShouldExpansionWait()) return;
    if (GetChildren().empty()) {
        ChooseColony();
        return;
    }
    // A plan that succeeds leaves the list; the walk goes over the plans
    // there were when it began.
    const std::vector<CAIAgent*> children = GetChildren();
    for (CAIAgent* child : children) {
        // The copy may hold a plan that an earlier SendColonist in this walk has ended, so the
        // pointer is looked up in the live list before anything is called on it.
        if (std::find(GetChildren().begin(), GetChildren().end(), child) == GetChildren().end()) continue;
        CAIPlan* plan = child->AsPlan();
        if (plan && plan->GetPlanType() == CAISendColonistPlan::kPlanType)
            static_cast<CAISendColonistPlan*>(plan)->SendColonist();
    }
}

void CAIExpansionMinister::Succeed() {
    m_candidates.clear();
    m_totalWeight = 0;
    CAIMinister::Succeed();
}

void CAIExpansionMinister::ChooseColony() {
    const CCountry* country = ExpansionCountry(GetTag());
    if (!country || !GetMap()) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (!strategy.IsInitialized() && !strategy.IsStatic()) return;
    if (!strategy.CanColonise()) return;
    // Amounts are in thousandths, so 1000 is one whole colonist. Half a colonist with a modifier
    // of 0 stops here, while half a colonist with a modifier above 0 goes on, as more are coming.
    if (country->GetEnvoys(ENVOY_COLONISTS) < CFixedPoint(1000) &&
        country->GetTotalModifier().GetValue(MODIFIER_COLONISTS) <= CFixedPoint(0))
        return;
    if (country->GetProvinces().empty()) return;
    if (country->GetReligion() && country->GetReligion()->CanBeAnnexed()) return;
    BuildColonyCandidates();
    if (m_totalWeight <= 0) return;
    std::vector<int64_t> weights;
    weights.reserve(m_candidates.size());
    for (const SAIColonyCandidate& candidate : m_candidates) weights.push_back(candidate.weight);
    // The weights were copied in candidate order, so the picked index fits both lists; a negative
    // one means nothing was drawn.
    const int32_t picked = AIPickWeighted(weights, m_totalWeight, AIRandom());
    if (picked >= 0) CreateColonistPlan(m_candidates[static_cast<size_t>(picked)].province);
}

void CAIExpansionMinister::BuildColonyCandidates() {
    m_candidates.clear();
    m_totalWeight = 0;
    const CCountry* country = ExpansionCountry(GetTag());
    if (!country || !GetMap()) return;
    const bool discovery = IsDiscoveryOn();
    for (const CProvinceValue& record : country->GetAIStrategy().GetColonizeList()) {
        const CProvince* province = ExpansionProvince(record.GetId());
        if (!province || !province->IsLand()) continue;
        if (discovery && !province->IsDiscoveredBy(GetTag())) continue;
        const CCountryTag& owner = province->GetOwnerTag();
        // Land without a valid owner and the country's own provinces stay in; land of another
        // country drops out.
        if (owner.IsValid() && owner != GetTag()) continue;
        if (ExpansionGrowsByItself(*country, *province)) continue;
        const float score = GetColonyScore(*province, record.GetValue());
        // This drops the -1.0 of a refused province; GetColonyScore gives any other province at
        // least 1.0.
        if (score < 1.0f) continue;
        const int64_t weight = AIWholeWeight(score);
        m_candidates.push_back({province->GetId(), weight});
        m_totalWeight += weight;
    }
}

float CAIExpansionMinister::GetColonyScore(const CProvince& province, int32_t value) const {
    const CCountry* country = ExpansionCountry(GetTag());
    if (!country || !country->IsValidColonyTarget(province.GetId())) return -1.0f;
    if (ExpansionGrowsByItself(*country, province)) return -1.0f;
    float score = AIFloat(province.GetBaseTax()) + static_cast<float>(value);
    const float distance = AIFloat(country->GetDistanceFromCapital(province.GetId())) / 100.0f;
    const float chance = AIFloat(country->GetColonistChance(province.GetId()));
    // Nearness counts by division: base tax 3 and value 20 at distance 200 with a chance of 0.5
    // give 23 / 2 * 0.5 = 5.75, and at distance 50 the same province gives 23.
    score = score / distance * chance;
    // A score that is not a number (nothing over a distance of 0) counts as
    // the least; an endless one stays endless and the weight holds it.
    if (!(score >= 1.0f)) score = 1.0f;
    // Multiplying after the floor of 1.0 gives even the poorest target beside own land a score of
    // 1000; the 5.75 above would become 5750.
    if (ExpansionBesideOwnLand(*country, province)) score *= 1000.0f;
    return score;
}

void CAIExpansionMinister::CreateColonistPlan(int32_t province) {
    auto* plan = new CAISendColonistPlan(*GetKing());
    plan->Init(*this, province);
    // From here on the minister has a child, so its next thinks push this plan instead of drawing
    // another province.
    AddChild(*plan);
    plan->Start();
}
