// The opponent's monthly state choices and its advisors: the weights it
// scales advisors by, the national idea, one policy step, the form of
// government, the budget sliders, the capital, a centre of trade, one
// decision and the advisors. Each routine reads the country, decides, and
// posts at most one command through the opponents' outbox; none changes the
// game state itself. Scores are single-precision floats of the country's
// thousandths divided by 1000; every random number comes from the
// opponents' own generator.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIStrategy.h"
#include "ai/CountryAI.h"
#include "ai/AIDecisions.h"
#include "commands/ConstructionCommands.h"
#include "commands/DecisionCommand.h"
#include "commands/EconomyCommands.h"
#include "commands/GovernanceCommands.h"
#include "commands/StandingCommands.h"
#include "core/FixedPoint.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "country/CountryProvinces.h"
#include "country/DistributionSetting.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "system/Log.h"

namespace {

// The strategy personality that explores whatever the country looks like.
constexpr int32_t kChoicesColonialPersonality = 4;
// A slider's two ends.
constexpr int32_t kChoicesPolicyLeft = -5;
constexpr int32_t kChoicesPolicyRight = 5;
// The technology slider with the smallest time wins; none is slower.
constexpr float kChoicesSlowestTechnology = 999999.0f;
// A budget share moves only by more than this (thousandths).
constexpr int32_t kChoicesShareTolerance = 10;
// A new advisor must be worth this much more than the one he replaces.
constexpr float kChoicesAdvisorMargin = 1.25f;

CCountry* ChoicesCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// A rating of thousandths scaled to a score: factor x rating / 1000, in that
// order.
float ChoicesScaled(float factor, CFixedPoint rating) {
    return factor * static_cast<float>(rating.GetRaw()) / 1000.0f;
}

// The statistics the idea log prints: per idea (by its place in the walk
// over the idea groups) the sum of the values it was given, and the number
// of idea choices made. They are kept for the whole program and shared by
// every opponent, so a second game in one process carries them on. Only the
// log line reads them: no choice depends on them, which is why they may
// live outside the game state.
struct SChoicesIdeaLog {
    std::vector<float> sums;
    int32_t calls = 0;  // 0 until the first choice
};

SChoicesIdeaLog& ChoicesIdeaLog() {
    static SChoicesIdeaLog log;
    return log;
}

// The value of an idea before its historical weight and its draw; false
// when the country would not take the idea at all.
bool ChoicesIdeaValue(const CIdea& idea, const CCountry& country, float& v) {
    v = ChoicesScaled(100.0f, idea.RateForCountry(country, 1.0f));
    if (idea.MayExplore()) {
        if (country.GetNumOfPorts() < 1 || country.GetTotalModifier().GetValue(MODIFIER_COLONISTS).GetRaw() == 0)
            return false;
        const CFixedPoint share = country.GetInlandSeaPortShare();
        if (country.GetAIStrategy().GetPersonality() != kChoicesColonialPersonality) {
            // A small, inland-sea or backward country, or one too poor to pay
            // for colonists, does not explore.
            if (country.GetNumOfProvinces() < 3 || share.GetRaw() > 600 ||
                country.GetTechnologyGroup().GetModifier().GetRaw() <= 800 ||
                country.GetDirectTaxIncome() < FixedTimesFloat(GetDefines()->GetEconomyValue(21), 2.0f))
                return false;
        }
        v = (1.0f - AIFloat(share)) * 25.0f + 40.0f +
            25.0f * static_cast<float>(country.GetColonialRating()) / 1000.0f;
    }
    if (idea.MayAttackReligiousEnemies())
        v += 100.0f * static_cast<float>(country.GetReligiousWarRating()) / 1000.0f;
    if (idea.MayAttackGovernmentEnemies()) {
        const CGameState* game = GetGameState();
        const CCountryTag target = game ? game->GetRevolutionTarget() : CCountryTag();
        if (target.IsValid()) {
            const CGovernment* government = country.GetGovernment();
            if (!government || !government->IsRepublic()) v += 100.0f;
            if (target.GetIndex() == country.GetTag().GetIndex()) v += 1000.0f;
        }
    }
    if (idea.MayRepairAtSea() && country.GetNumOfOverseasProvinces() > 30) v += 100.0f;
    v = std::min(v, 100.0f);
    return true;
}

// The historical weight: x4 for each entry of the idea among the first
// entries (as many as the country has idea slots), x2 for each later one.
// Kept within an int32: a list that names an idea over and over would
// otherwise run the product past it.
int32_t ChoicesHistoricalWeight(const CIdea& idea, const CCountry& country, int32_t w) {
    int64_t weight = w;
    int32_t countdown = country.GetTechnology().GetAllowedIdeas();
    for (const CIdea* entry : country.GetHistoricalIdeas()) {
        if (entry == &idea) {
            weight *= countdown > 0 ? 4 : 2;
            weight = std::clamp<int64_t>(weight, std::numeric_limits<int32_t>::min() / 4,
                                         std::numeric_limits<int32_t>::max() / 4);
        }
        --countdown;
    }
    return static_cast<int32_t>(weight);
}

// Whether the government bars a slider's step towards its left (right) end:
// a maximum at or below the position bars the step right, a minimum at or
// above it the step left.
bool ChoicesPolicyStepBarred(const CGovernment* government, int32_t policyIndex, int32_t position, bool right) {
    if (!government) return false;
    for (const SPolicyLimiter& limiter : government->GetPolicyLimiters()) {
        if (limiter.policyIndex != policyIndex || limiter.isMaximum != right) continue;
        if (right ? limiter.limit <= position : limiter.limit >= position) return true;
    }
    return false;
}

// The slider's worth at one end for the country: rated on a copy set to
// that end, so the country's own sliders (synchronised state every machine
// shares) are never touched.
float ChoicesPolicyRating(const CPolicy& policy, const CCountry& country, int32_t end) {
    CPolicy probe(policy.GetDefinition());
    probe.SetPosition(end);
    return ChoicesScaled(20.0f, probe.RateForCountry(country, -1.0f));
}

// A government's worth per year of its term.
float ChoicesGovernmentRatio(const CGovernment& government, const CCountry& country) {
    return AIFloat(government.RateForCountry(country, 1.0f)) /
           AIFloat(government.GetPolicyChangeInterval(country));
}

// Whole 365-day years from the date origin to the date.
int64_t ChoicesWholeYears(const CKT7Date& date) {
    const int64_t microseconds = static_cast<int64_t>(date.GetTimeCount() - CGregorianDate::kBias);
    return microseconds / 1000 / 1000 / 60 / 60 / 24 / 365;
}

// The time a technology slider still needs, made shorter by what its next
// level brings: ideas divide it by 100, every building by its worth.
float ChoicesTechnologyTime(const CDistributionSetting& slider, const CCountry& country) {
    const int64_t years = ChoicesWholeYears(slider.GetCompletionDate()) + 10 * int64_t{slider.GetLevel()};
    float time = static_cast<float>(years);
    const CTechnologyTable* table = slider.GetTechnologyTable();
    if (!table || country.GetTechnology().IsMaxLevel(table->GetIndex())) return time;
    const CTechnology* next = table->GetTechnology(country.GetTechnology().GetLevel(table->GetIndex()) + 1);
    if (!next) return time;
    if (next->GetAllowedIdeas() > 0) time /= 100.0f;
    if (const CBuildingDatabase* buildings = GetBuildingDatabase())
        for (const CBuilding* building : buildings->GetEntries())
            if (building && building->IsValid() && next->AllowsBuilding(*building)) time /= building->GetRating();
    return time;
}

// The capital's worth of a province (the rules of the capital choice
// admitted it already).
float ChoicesCapitalValue(const CProvince& province, const CCountry& country, const COwnerArea& area) {
    float value = (AIFloat(province.GetBaseTax()) + AIFloat(province.GetManpower()) +
                   static_cast<float>(province.GetFortLevel())) *
                  static_cast<float>(area.GetProvinces().size());
    if (province.IsOwnedPort()) value *= 2.0f;
    if (const CProvinceTemplate* at = province.GetTemplate()) {
        for (const SNeighbor& neighbour : at->GetNeighbors()) {
            if (neighbour.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvince* other = GetProvince(neighbour.id);
            if (other && other->HasOwner() && other->GetOwnerTag() != country.GetTag()) value *= 0.5f;
        }
    }
    if (province.GetId() == country.GetCapital()) value *= 2.0f;
    return value;
}

// An advisor's worth to the country: his values scaled by the weights.
// `scaled` is the caller's scratch, reused so that rating a whole pool
// allocates once.
float ChoicesAdvisorRating(const CAdvisor& advisor, const CCountry& country, const CModifier& weights,
                           CModifier& scaled) {
    // Rated straight from the advisor's values: a court and a pool rated
    // every ten days for every country copied a whole modifier per advisor.
    // Lengths that differ take the copy's way, which warns of them.
    const CModifier& own = advisor.GetModifier();
    if (own.GetCount() == weights.GetCount()) return AIFloat(own.RateWeightedForCountryFull(weights, country));
    scaled = own;
    scaled.Multiply(weights);
    return AIFloat(scaled.RateForCountryFull(country));
}

}  // namespace

// --- weights -----------------------------------------------------------------------------------

void CCountryAI::ResetWeights() {
    for (size_t i = 0; i < m_weights->GetCount(); ++i) m_weights->SetValue(static_cast<int32_t>(i), CFixedPoint(1000));
    // Without a port a navy is of no use: the investment and cost of every
    // table whose first level arms ships weigh nothing.
    const CCountry* country = ChoicesCountry(m_tag);
    if (!country || country->GetNumOfPorts() >= 1) return;
    for (const CTechnologyTable* table : GetTechnologyDatabase().GetTables()) {
        const CTechnology* first = table ? table->GetTechnology(0) : nullptr;
        if (!first) continue;
        const CFixedPoint zero(0);
        if (first->GetBigShipFire() > zero || first->GetLightShipFire() > zero || first->GetGalleyFire() > zero) {
            m_weights->SetValue(table->GetInvestmentModifierIndex(), zero);
            m_weights->SetValue(table->GetCostModifierIndex(), zero);
        }
    }
}

// --- the national idea -------------------------------------------------------------------------

void CCountryAI::ChooseIdea() {
    const CCountry* country = ChoicesCountry(m_tag);
    CGameState* game = GetGameState();
    if (!country || !game) return;
    SChoicesIdeaLog& statistics = ChoicesIdeaLog();
    if (statistics.calls == 0) {
        statistics.sums.assign(static_cast<size_t>(std::max(GetIdeaDatabase().GetNumberOfIdeas(), 0)) + 1, 0.0f);
        statistics.calls = 1;
    }

    const CIdea* chosen = nullptr;
    float best = 0.0f;
    size_t running = 0;
    for (const CIdeaGroup* group : GetIdeaDatabase().GetEntries()) {
        if (!group) continue;
        for (const CIdea* idea : group->GetIdeas()) {
            // Every idea walked has its place in the statistics, taken or not.
            const size_t index = running++;
            if (!idea || !idea->IsValid() || !idea->IsAllowedFor(m_tag) || country->HasIdea(idea)) continue;
            float v = 0.0f;
            if (!ChoicesIdeaValue(*idea, *country, v)) continue;
            // A database read again in the same process may hold more ideas.
            if (index >= statistics.sums.size()) statistics.sums.resize(index + 1, 0.0f);
            statistics.sums[index] += v;

            const int32_t w = ChoicesHistoricalWeight(*idea, *country, static_cast<int32_t>(v));
            const int32_t spread = std::max(1, static_cast<int32_t>(v / 3.0f));
            const float value = static_cast<float>(w + game->GetAIRandom() % spread);
            LogLine(LOG_AI, "countryai", 1) << "Ideas: " << country->GetName() << " considers "
                                            << idea->GetDisplayName() << " to be worth " << value << "(" << w << "+d"
                                            << spread << ")  Average = "
                                            << statistics.sums[index] / static_cast<float>(statistics.calls);
            // A later idea of the same value wins.
            if (value >= best) {
                chosen = idea;
                best = value;
            }
        }
    }
    if (chosen) PostCommand(std::make_unique<CChangeIdea>(m_tag, chosen, country->GetNumOfIdeas()));
    ++statistics.calls;
}

// --- one policy step ---------------------------------------------------------------------------

void CCountryAI::ChoosePolicy() {
    const CCountry* country = ChoicesCountry(m_tag);
    CGameState* game = GetGameState();
    if (!country || !game || !country->CanChangePolicy() || country->IsAtWar()) return;
    // Only a country whose army can keep order moves its sliders.
    const CProvince* capital = GetMap() ? country->GetCapitalProvince() : nullptr;
    const int64_t keep = capital ? int64_t{capital->GetManpower().GetRaw()} + capital->GetBaseTax().GetRaw() / 2 : 0;
    if (country->GetArmySize().GetRaw() < keep) return;

    const CGovernment* government = country->GetGovernment();
    const std::vector<std::unique_ptr<CPolicy>>& policies = country->GetPolicies();
    float best = 0.0f;
    size_t chosenSlider = policies.size();
    int32_t chosenPosition = 0;
    for (size_t i = 0; i < policies.size(); ++i) {
        const CPolicy& policy = *policies[i];
        const CPolicyDefinition* definition = policy.GetDefinition();
        if (!definition) continue;
        const int32_t p = policy.GetPosition();
        for (const bool right : {false, true}) {
            if (right ? p >= kChoicesPolicyRight : p <= kChoicesPolicyLeft) continue;
            if (ChoicesPolicyStepBarred(government, definition->GetIndex(), p, right)) continue;
            const float r = ChoicesPolicyRating(policy, *country, right ? kChoicesPolicyRight : kChoicesPolicyLeft);
            const int32_t spread = std::max(1, static_cast<int32_t>(r));
            const float value = r + static_cast<float>(game->GetAIRandom() % spread);
            LogLine(LOG_AI, "countryai", 2) << "Policies: " << country->GetName() << " considers going towards "
                                            << (right ? definition->GetRightName() : definition->GetLeftName())
                                            << " to be worth " << value;
            // The earlier of two equal candidates stays.
            if (value > best) {
                best = value;
                chosenSlider = i;
                chosenPosition = right ? p + 1 : p - 1;
            }
        }
    }
    if (chosenSlider == policies.size()) return;
    std::vector<int32_t> positions;
    positions.reserve(policies.size());
    for (const std::unique_ptr<CPolicy>& policy : policies) positions.push_back(policy->GetPosition());
    positions[chosenSlider] = chosenPosition;
    const CPolicyDefinition* definition = policies[chosenSlider]->GetDefinition();
    LogLine(LOG_AI, "countryai", 3) << "Policies DECIDED: " << country->GetName() << " sets "
                                    << definition->GetDisplayName() << " to " << chosenPosition;
    PostCommand(std::make_unique<CChangePolicies>(m_tag, std::move(positions)));
}

// --- the form of government ----------------------------------------------------------------------

void CCountryAI::ChooseGovernment() {
    const CCountry* country = ChoicesCountry(m_tag);
    const CGameState* game = GetGameState();
    if (!country || country->GetStability() < CFixedPoint(0)) return;
    if (game && game->GetRevolutionTarget().IsValid()) return;
    const CGovernment* current = country->GetGovernment();
    if (!current) return;
    // A better worth per year and a strictly shorter term, of the same kind
    // (republic or not, royal marriages or not).
    const CGovernment* best = current;
    float bestRatio = ChoicesGovernmentRatio(*current, *country);
    for (const CGovernment* government : GetGovernmentDatabase().GetEntries()) {
        if (!government || !government->IsValid()) continue;
        if (!country->GetTechnology().AllowsGovernment(*government) || !current->CanConvertTo(*government)) continue;
        if (government->IsRepublic() != current->IsRepublic() ||
            government->AllowsRoyalMarriage() != current->AllowsRoyalMarriage())
            continue;
        const float ratio = ChoicesGovernmentRatio(*government, *country);
        if (ratio > bestRatio &&
            government->GetPolicyChangeInterval(*country) < best->GetPolicyChangeInterval(*country)) {
            best = government;
            bestRatio = ratio;
        }
    }
    if (best != current) PostCommand(std::make_unique<CChangeFoG>(m_tag, best));
}

// --- the budget sliders --------------------------------------------------------------------------

void CCountryAI::ChooseInvestment() {
    const CCountry* country = ChoicesCountry(m_tag);
    if (!country) return;
    const std::vector<std::unique_ptr<CDistributionSetting>>& sliders = country->GetDistribution();
    if (sliders.empty()) return;
    const float costs = GetMonthlyCosts(*country);
    // A country without income keeps everything it has.
    float income = AIFloat(country->GetEstimatedMonthlyIncome());
    if (income <= 0.0f) income = 0.001f;
    const float ratio = std::min(costs / income, 1.0f);
    const int32_t month = std::clamp(GetCurrentGameDate().GetMonth(), 0, 11);
    const float yearly = costs * static_cast<float>(12 - month);

    std::vector<float> shares(sliders.size(), 0.0f);
    float rest = 1.0f;
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (strategy.ShouldMerchantsWait()) {
        shares[0] = std::max(ratio, 0.2f);
        rest = 1.0f - shares[0];
    } else if (!(yearly < AIFloat(country->GetTreasury()))) {
        shares[0] = ratio;
        rest = 1.0f - ratio;
    }
    if (sliders.size() > 1 && country->GetStability() < CFixedPoint(0) && strategy.IsConsolidating()) {
        shares[1] = rest;
        rest = 0.0f;
    }
    // The rest goes to the technology that is nearest, or brings most.
    float fastest = kChoicesSlowestTechnology;
    size_t chosen = sliders.size();
    for (size_t i = 2; i < sliders.size(); ++i) {
        if (!sliders[i]) continue;
        const float time = ChoicesTechnologyTime(*sliders[i], *country);
        if (time < fastest) {
            fastest = time;
            chosen = i;
        }
    }
    if (chosen < sliders.size()) shares[chosen] = rest;

    std::vector<CFixedPoint> fixed;
    fixed.reserve(shares.size());
    bool moved = false;
    for (size_t i = 0; i < shares.size(); ++i) {
        fixed.push_back(FixedFromFloat(shares[i]));
        const int32_t current = sliders[i] ? sliders[i]->GetShare().GetRaw() : 0;
        const int64_t change = int64_t{fixed.back().GetRaw()} - current;
        if (change > kChoicesShareTolerance || change < -kChoicesShareTolerance) moved = true;
    }
    if (moved) PostCommand(std::make_unique<CChangeInvestmentCommand>(m_tag, std::move(fixed)));
}

// --- the capital -------------------------------------------------------------------------------

void CCountryAI::ChooseCapital() {
    const CCountry* country = ChoicesCountry(m_tag);
    if (!country || !GetMap() || country->IsAtWar()) return;
    // Only a small capital area, far smaller than the country, looks for a
    // better seat.
    if (GetCountryProvinces(m_tag).GetOwnerAreas().size() == 1) return;
    const COwnerArea* capitalArea = country->GetCapitalArea();
    if (!capitalArea) return;
    const int64_t capitalAreaSize = static_cast<int64_t>(capitalArea->GetProvinces().size());
    if (capitalAreaSize > country->GetNumOfProvinces() / 8 || capitalAreaSize > 4) return;
    // Nothing moves while any of the country's land is contested.
    const std::vector<int32_t>& owned = country->GetProvinces();
    for (const int32_t id : owned) {
        const CProvince* province = GetProvince(id);
        if (!province) continue;
        if (province->GetControllerTag() != m_tag || province->IsUnderSiege() || province->HasCombat()) return;
    }
    const CProvince* winner = nullptr;
    float best = 0.0f;
    for (const int32_t id : owned) {
        const CProvince* province = GetProvince(id);
        const COwnerArea* area = province ? province->GetOwnerArea() : nullptr;
        if (!area || province->GetCulture() != country->GetPrimaryCulture() ||
            province->GetReligion() != country->GetReligion())
            continue;
        if (static_cast<int64_t>(area->GetProvinces().size()) <= 4 * capitalAreaSize) continue;
        if (!province->HasCore(m_tag) || province->GetFortLevel() == 0) continue;
        const float value = ChoicesCapitalValue(*province, *country, *area);
        if (value > best) {
            best = value;
            winner = province;
        }
    }
    if (winner && winner->GetId() != country->GetCapital() && winner->GetOwnerArea() != capitalArea)
        PostCommand(std::make_unique<CMoveCapitalCommand>(m_tag, winner->GetId()));
}

// --- a centre of trade ---------------------------------------------------------------------------

void CCountryAI::CreateCenterOfTrade() {
    const CCountry* country = ChoicesCountry(m_tag);
    if (!country || !GetMap()) return;
    const CReligion* religion = country->GetReligion();
    if (country->IsAtWar() && religion && religion->CanBeAnnexed()) return;
    const CCultureGroup* group = country->GetPrimaryCultureGroup();
    int32_t winner = 0;
    float best = 0.0f;
    for (const int32_t id : country->GetProvinces()) {
        const CProvince* province = GetProvince(id);
        if (!province || !country->CanCreateCoT(id)) continue;
        float value = AIFloat(province->GetBaseTax());
        const CCulture* culture = province->GetCulture();
        if (culture && culture == country->GetPrimaryCulture())
            value += 25.0f;
        else if (culture && group && culture->GetGroup() == group)
            value += 10.0f;
        if (province->IsOwnedPort()) value += 60.0f;
        if (province->HasCore(m_tag)) value += 5.0f;
        if (value > best) {
            best = value;
            winner = id;
        }
    }
    if (winner) PostCommand(std::make_unique<CCreateCoTCommand>(m_tag, winner));
}

// --- one decision ------------------------------------------------------------------------------

void CCountryAI::TakeDecision() {
    const CCountry* country = ChoicesCountry(m_tag);
    CGameState* game = GetGameState();
    if (!country || !game) return;
    CEventScope scope(game->GetAIRandom());
    scope.SetCountry(m_tag);
    const CDecisionManager& decisions = GetDecisionManager();
    const CDecision* chosen = AIFindDecision(decisions.GetDecisions(CDecisionManager::COUNTRY_DECISIONS), scope);
    if (!chosen && GetMap()) {
        for (const int32_t id : country->GetProvinces()) {
            const CProvince* province = GetProvince(id);
            if (!province || province->GetCurrentController() != m_tag) continue;
            scope.SetProvince(id);
            chosen = AIFindDecision(decisions.GetDecisions(CDecisionManager::PROVINCE_DECISIONS), scope);
            if (chosen) break;
        }
    }
    if (chosen) PostCommand(std::make_unique<CExecuteDecisionCommand>(chosen->GetName(), scope));
}

// --- advisors ----------------------------------------------------------------------------------

void CCountryAI::ChooseAdvisor() {
    const CCountry* country = ChoicesCountry(m_tag);
    const CGameState* game = GetGameState();
    if (!country || !game) return;
    const CAdvisorPool* pool = game->GetAdvisors().GetPool(m_tag);
    if (!pool) return;
    // With a full court the least worth is the one to replace; otherwise the
    // next free seat is filled.
    const std::vector<CAdvisor*>& court = country->GetAdvisors();
    CModifier scaled;
    int32_t slot = static_cast<int32_t>(court.size());
    bool replacing = false;
    float worst = 1e8f;
    if (court.size() >= static_cast<size_t>(CCountry::kMaxAdvisors)) {
        replacing = true;
        slot = 0;
        for (size_t i = 0; i < court.size(); ++i) {
            if (!court[i]) continue;
            const float rating = ChoicesAdvisorRating(*court[i], *country, *m_weights, scaled);
            if (rating < worst) {
                worst = rating;
                slot = static_cast<int32_t>(i);
            }
        }
    }
    const CAdvisor* chosen = nullptr;
    float best = 0.0f;
    for (const CAdvisor* advisor : pool->GetAdvisors()) {
        if (!advisor || !advisor->CanBeHiredBy(m_tag)) continue;
        float rating = ChoicesAdvisorRating(*advisor, *country, *m_weights, scaled);
        // One born at home is worth a little more.
        const CProvince* home = GetMap() && advisor->HasValidLocation() ? GetProvince(advisor->GetLocation()) : nullptr;
        if (home && home->GetOwnerTag() == m_tag) rating *= 1.1f;
        if (rating > best) {
            best = rating;
            chosen = advisor;
        }
    }
    if (!chosen || (replacing && !(best > kChoicesAdvisorMargin * worst))) return;
    PostCommand(std::make_unique<CChangeAdvisorCommand>(m_tag, chosen->GetId(), slot));
}
