/*
 * Sends missionaries, claims the defender's title, bribes cardinals and takes religion decisions
 * for one country. ChooseTarget fills a list of scored provinces, draws one by weight and hangs a
 * missionary plan below the minister. While such a child remains, peacetime thinks urge it to send
 * instead of choosing again. The candidate list and its weight sum are rebuilt together and must
 * agree, since the draw uses both.
 */
#include "ai/AIReligionMinister.h"

#include <memory>
#include <string>

#include "ai/AIDecisions.h"
#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AISendMissionaryPlan.h"
#include "ai/AIStrategy.h"
#include "ai/AIWeightedPick.h"
#include "commands/DecisionCommand.h"
#include "commands/GovernanceCommands.h"
#include "commands/PapacyCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Papacy.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "session/Command.h"
#include "script/Decision.h"
#include "script/EventScope.h"

namespace {

// A target is chosen only with a quarter of a missionary free (thousandths),
// unless the country's missionaries modifier makes up for it.
constexpr int32_t kReligionQuarterEnvoy = 250;
// The base missionary cost among the economy defines.
constexpr size_t kReligionMissionaryCostDefine = 25;
// A cardinal's value before it is weighed (never a winner).
constexpr float kReligionUnweighedCardinal = -100.0f;

CCountry* ReligionCountry(const CCountryTag& tag) {
    return tag.IsValid() && GetCountryDatabase() ? GetCountry(tag) : nullptr;
}

// The live province of an id inside the map; null otherwise.
CProvince* ReligionProvince(int32_t id) {
    // Id 0 is refused along with ids beyond the map, so callers can pass a stored id and test for
    // null.
    const CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

}  // namespace

CAIReligionMinister::CAIReligionMinister(CAIAgent& king) : CAIPlan(king) {}

CAIReligionMinister::~CAIReligionMinister() = default;

void CAIReligionMinister::Start() {
    CAIPlan::Start();
    // A first target is sought at once, so a missionary plan may already hang below the minister
    // before its first think.
    ChooseTarget();
    SetPriority(kPriority);
    SetThinkCountdown(1);
}

void CAIReligionMinister::Succeed() {
    // The list holds plain pointers to provinces; it is emptied together with its sum so that the
    // two stay in step.
    m_candidates.clear();
    m_weightSum = 0;
    CAIPlan::Succeed();
}

void CAIReligionMinister::Think() {
    CCountry* country = ReligionCountry(GetTag());
    const bool wanted = country && country->GetAIStrategy().WantsMissionaries();
    // A think every day while missionaries are wanted or a child is at work. The random number is
    // drawn only in the other case.
    const int32_t countdown = wanted || !GetChildren().empty() ? 1 : AIRandom() % 3 + 1;
    SetThinkCountdown(countdown);
    if (!IsStarted() || !country) return;
    if (!country->IsAtWar()) {
        if (GetChildren().empty()) {
            ChooseTarget();
        } else {
            // A plan that ends leaves the list: walk a copy.
            const std::vector<CAIAgent*> children = GetChildren();
            for (CAIAgent* child : children) {
                CAIPlan* plan = child->AsPlan();
                // The plan type is compared first because the cast below does not check it.
                if (plan && plan->GetPlanType() == CAISendMissionaryPlan::kPlanType)
                    static_cast<CAISendMissionaryPlan*>(plan)->TrySend();
            }
        }
    }
    // Tried in war as well as in peace, unlike the missionaries and the bribes.
    if (country->CanClaimDefender()) PostCommand(std::make_unique<CClaimDefender>(GetTag()));
    if (!country->IsAtWar()) BribeCardinal();
    TakeReligionDecision();
}

void CAIReligionMinister::ChooseTarget() {
    const CCountry* country = ReligionCountry(GetTag());
    if (!country) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (strategy.ShouldMissionariesWait()) return;
    if (country->GetEnvoys(ENVOY_MISSIONARIES) < CFixedPoint(kReligionQuarterEnvoy) &&
        country->GetTotalModifier().GetValue(MODIFIER_MISSIONARIES) <= CFixedPoint(0))
        return;
    const CDefines* defines = GetDefines();
    // The direct tax income must at least equal the base missionary cost, or no target is chosen.
    if (!defines || country->GetDirectTaxIncome() < defines->GetEconomyValue(kReligionMissionaryCostDefine)) return;
    if (country->GetProvinces().empty() || (!strategy.IsInitialized() && !strategy.IsStatic())) return;
    BuildCandidates();
    // Stops an empty list before the draw, and before a random number is used up.
    if (m_weightSum < 1) return;
    std::vector<int64_t> weights;
    weights.reserve(m_candidates.size());
    // Copied in the order of the candidates, so the index that comes back names the same entry
    // there.
    for (const SCandidate& candidate : m_candidates) weights.push_back(candidate.weight);
    const int32_t picked = AIPickWeighted(weights, m_weightSum, AIRandom());
    if (picked >= 0) CreateMissionaryPlan(*m_candidates[static_cast<size_t>(picked)].province);
}

// Takes the strategy's conversion list first; only if nothing in it passes does it turn to the
// country's own provinces of another religion.
void CAIReligionMinister::BuildCandidates() {
    m_candidates.clear();
    m_weightSum = 0;
    const CCountry* country = ReligionCountry(GetTag());
    if (!country) return;
    const bool discovery = IsDiscoveryOn();
    for (const CProvinceValue& record : country->GetAIStrategy().GetConvertProvinceList()) {
        CProvince* province = ReligionProvince(record.GetId());
        if (!province || !province->IsLand()) continue;
        if (discovery && !province->IsDiscoveredBy(GetTag())) continue;
        // Only unowned and own provinces stay.
        const CCountryTag& owner = province->GetOwnerTag();
        // An owner tag that is invalid or special counts as unowned here.
        if (owner.IsValid() && !owner.IsSpecial() && owner != GetTag()) continue;
        const float score = Score(*province);
        // Also drops provinces that are no missionary target, which Score marks with -1.
        if (score < 1.0f) continue;
        const int64_t weight = AIWholeWeight(score);
        m_candidates.push_back({province, weight});
        m_weightSum += weight;
    }
    if (!m_candidates.empty()) return;
    for (const int32_t id : country->GetProvinces()) {
        CProvince* province = ReligionProvince(id);
        if (!province || province->GetReligion() == country->GetReligion()) continue;
        const float score = Score(*province);
        if (score < 1.0f) continue;
        const int64_t weight = AIWholeWeight(score);
        // Put at the front, so this list runs against the order of the provinces; the order
        // decides which entry a given draw lands on.
        m_candidates.insert(m_candidates.begin(), {province, weight});
        m_weightSum += weight;
    }
}

// The bonuses are added first and the doubling for another religious group comes last, so it
// covers them all. A capital with base tax 4 and a faith of another group scores (4 + 1 + 10 +
// 100) * 2 = 230, before any bonus for trade or an annexable faith.
float CAIReligionMinister::Score(const CProvince& province) const {
    const CCountry* country = ReligionCountry(GetTag());
    if (!country || !country->IsMissionaryTarget(province.GetId())) return -1.0f;
    float score = AIFloat(province.GetBaseTax()) + 1.0f;
    // A province may belong to a centre of trade that lies elsewhere; only the seat itself earns
    // the bonus.
    if (const CCenterOfTrade* centre = province.GetCenterOfTrade(); centre && centre->GetLocation() == &province)
        score += 5.0f;
    const CProvince* capital = country->GetCapitalProvince();
    if (capital && capital->GetOwnerArea() && province.GetOwnerArea() == capital->GetOwnerArea()) score += 10.0f;
    const CReligion* state = country->GetReligion();
    const CReligion* faith = province.GetReligion();
    // Counts only when the state religion is not itself one that can be annexed.
    if (faith && faith->CanBeAnnexed() && !(state && state->CanBeAnnexed())) score += 50.0f;
    if (&province == capital) score += 100.0f;
    if (faith && state && faith->GetGroup() != state->GetGroup()) score *= 2.0f;
    return score;
}

void CAIReligionMinister::CreateMissionaryPlan(CProvince& province) {
    CAIAgent* king = GetKing();
    if (!king) return;
    auto* plan = new CAISendMissionaryPlan(*king);
    plan->Init(*this, province);
    // Joined to the minister before it starts, so the plan is among the children that the next
    // think looks through.
    AddChild(*plan);
    plan->Start();
}

void CAIReligionMinister::BribeCardinal() {
    const CCountry* country = ReligionCountry(GetTag());
    CAIKing* king = dynamic_cast<CAIKing*>(GetKing());
    CGameState* game = GetGameState();
    if (!country || !king || !game || country->IsAtWar()) return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    // Bribes give way when envoys or merchants are told to wait, even with an interest in the
    // papacy.
    if (!strategy.HasPapacyInterest() || strategy.ShouldEnvoysWait() || strategy.ShouldMerchantsWait()) return;
    const bool missionaries = country->GetTotalModifier().GetValue(MODIFIER_MISSIONARIES) > CFixedPoint(0);
    const float spendable = king->GetSpendable();
    const CCardinal* best = nullptr;
    float bestValue = 0.0f;
    for (const std::unique_ptr<CCardinal>& cardinal : game->GetPapacy().GetCardinals()) {
        if (!cardinal || cardinal->GetController() == GetTag()) continue;
        const int32_t leaning = cardinal->GetBribeChance(GetTag());
        if (leaning < kMinBribeLeaning || !cardinal->IsBribeReady()) continue;
        const float cost = AIFloat(cardinal->GetBribeCost(GetTag()));
        float value = kReligionUnweighedCardinal;
        const CProvince* location = cardinal->GetLocation();
        // A cardinal seated in an own province counts double and needs no missionaries modifier.
        // With leaning 40 and cost 20 he is worth 4 at home and 2 abroad.
        if (location && location->GetOwnerTag() == GetTag()) {
            if (cost < spendable) value = static_cast<float>(leaning) / cost * 2.0f;
        } else if (missionaries && cost < spendable) {
            value = static_cast<float>(leaning) / cost;
        }
        // Ties keep the earlier cardinal.
        if (value > bestValue) {
            bestValue = value;
            best = cardinal.get();
        }
    }
    if (!best) return;
    king->UseSpendable(AIFloat(best->GetBribeCost(GetTag())));
    PostCommand(std::make_unique<CBribeCardinalCommand>(GetTag(), *best));
}

void CAIReligionMinister::TakeReligionDecision() {
    // One scope for the walk, seeded from the opponents' generator so that
    // the decisions' random conditions come out alike wherever it is run.
    CEventScope scope(AIRandom());
    // The country must be in the scope before the search, which tests the decisions against it.
    scope.SetCountry(GetTag());
    const CDecisionManager& decisions = GetDecisionManager();
    // A faith-wide decision another country took today waits to be seen.
    const CDecision* chosen = AIFindDecision(decisions.GetDecisions(CDecisionManager::RELIGION_DECISIONS), scope,
                                             EAIPendingDecisions::kPassOver);
    // The order carries the same scope the decision was found with.
    if (chosen) PostCommand(std::make_unique<CExecuteDecisionCommand>(chosen->GetName(), scope));
}
