/*
 * Picks and orders at most one spy mission per think. Think filters the countries down to hostile
 * ones within reach, then scores each pairing of spy action and target province, and keeps the
 * best as a local action, province and cost. Payment and command follow once, after the whole
 * search. The checks run before the random draw, so candidates that are turned down use up no
 * random number.
 */
#include "ai/AISpyMinister.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/SpyCommand.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Relation.h"
#include "country/SpyAction.h"
#include "diplomacy/DiplomaticActions.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Religion.h"
#include "rules/Technology.h"

namespace {

const CProvince* SpyProvince(int32_t id) {
    const CMap* map = GetMap();
    return map ? map->GetMapProvince(id) : nullptr;
}

}  // namespace

CAISpyMinister::CAISpyMinister(CAIAgent& king) : CAIMinister(king) {}

CAISpyMinister::~CAISpyMinister() = default;

void CAISpyMinister::Start() {
    CAIMinister::Start();
    SetThinkCountdown(1);
}

void CAISpyMinister::Think() {
    // Set before the checks, so a think that returns early still has a next one.
    SetThinkCountdown(AIRandom() % 7 + 7);
    if (!IsStarted() || !GetMap()) return;
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    const CCountryDatabase* countries = GetCountryDatabase();
    const CCountryTag& own = GetTag();
    CCountry* country = own.IsValid() && countries ? ::GetCountry(own) : nullptr;
    if (!king || !country) return;
    if (country->GetEnvoys(ENVOY_SPIES) < CFixedPoint(1000) || country->GetAIStrategy().ShouldEnvoysWait()) return;

    // Values are in thousandths: a modifier below 0.5 lifts the limit on distance, otherwise the
    // target's capital must lie on the continent of the own capital.
    const bool farReach = country->GetTechnologyGroup().GetModifier() < CFixedPoint(500);
    const CProvince* ownCapital = country->GetCapitalProvince();
    const CContinent* home = ownCapital ? ownCapital->GetContinent() : nullptr;
    const float budget = 2.0f * AIFloat(country->GetDirectTaxIncome());
    const CReligion* religion = country->GetReligion();
    // A country whose own religion can be annexed looks only at provinces whose religion can be
    // annexed as well.
    const bool annexingFaith = religion && religion->CanBeAnnexed();
    const CActiveMission& mission = country->GetActiveMission();
    const bool onMission = mission.HasMission();
    const CProvince* missionProvince = onMission ? SpyProvince(mission.GetTargetProvince()) : nullptr;
    const CSpyActionDatabase& actions = GetSpyActionDatabase();

    const CSpyAction* bestAction = nullptr;
    const CProvince* bestProvince = nullptr;
    int32_t bestCost = 0;
    float bestValue = 0.0f;
    for (int32_t index = 1; index < countries->GetCount(); ++index) {
        const CCountry* other = countries->GetCountryByIndex(index);
        // Never the own country: a spy is sent abroad only.
        if (!other || index == own.GetIndex()) continue;
        const CCountryTag& tag = other->GetTag();
        if (tag.IsSpecial() || other->GetProvinces().empty()) continue;
        const CProvince* capital = other->GetCapitalProvince();
        if (!farReach && (!home || !capital || capital->GetContinent() != home)) continue;
        if (country->GetOverlord() == tag) continue;
        const CDiplomacyStatus* status = country->GetDiplomacyStatus(index);
        if (status && status->HasAlliance()) continue;
        const bool atWarWithUs = other->IsAtWarWith(own);
        // During a war, countries that are not fighting us are left alone.
        if (!atWarWithUs && country->IsAtWar()) continue;

        const bool neighbour = country->IsNeighbour(index);
        const CFixedPoint relation = status ? status->GetValue() : CFixedPoint(0);
        // One of these grounds is enough. The relation must be below -100, which is -100000 in raw
        // thousandths, and counts for neighbours alone.
        const bool hostile = country->IsAtWarWith(tag) || king->IsWarTarget(index) ||
                             (neighbour && CDeclareWarAction::IsHumanOverBadboyLimit(tag)) ||
                             (neighbour && relation < CFixedPoint(-100000)) ||
                             (onMission && mission.GetTargetCountry() == tag) ||
                             (missionProvince && missionProvince->GetOwnerTag() == tag);
        if (!hostile) continue;

        // Badboy 4, relation -120 and antagonize 30 give 20 + 120 + 30 + 100 = 270, so worse
        // relations widen the random part of the score.
        const int64_t spread = static_cast<int64_t>(other->GetBadboy().GetRaw() / 1000) * 5 -
                               relation.GetRaw() / 1000 + country->GetAIStrategy().GetAntagonize(tag) + 100;
        // At least 1, because k is the divisor of the modulo below; with 1 the draw adds 0.
        const int32_t k = static_cast<int32_t>(std::clamp<int64_t>(spread, 1, INT32_MAX));
        for (const CSpyAction* action : actions.GetEntries()) {
            if (!action) continue;
            std::vector<const CProvince*> targets;
            if (action->NeedsCapital()) {
                if (capital) targets.push_back(capital);
            } else {
                for (int32_t id : other->GetProvinces())
                    if (const CProvince* province = SpyProvince(id)) targets.push_back(province);
            }
            for (const CProvince* province : targets) {
                const int32_t cost = action->GetCost(own, *province);
                if (static_cast<float>(cost) > budget || static_cast<float>(cost) > king->GetSpendable()) continue;
                // An occupied province is out: its controller is not the country being looked at.
                if (province->GetControllerTag() != tag || !province->IsDiscoveredBy(own)) continue;
                const CReligion* faith = province->GetReligion();
                if (annexingFaith && !(faith && faith->CanBeAnnexed())) continue;
                if (!country->CanSendSpy(*action, *province)) continue;
                // Base tax 5, a draw of 40 and a chance of 60 at weight 2 score 210. A weight of 0
                // scores 0 and cannot beat the starting value, so such an action is never chosen.
                const float value = (AIFloat(province->GetBaseTax()) + static_cast<float>(AIRandom() % k) +
                                     static_cast<float>(action->GetSuccessChance(own, *province))) *
                                    action->GetAIWeight(own, *province);
                // On equal scores the earlier candidate stays.
                if (value > bestValue) {
                    bestValue = value;
                    bestAction = action;
                    bestProvince = province;
                    bestCost = cost;
                }
            }
        }
    }
    if (!bestAction) return;
    king->UseSpendable(static_cast<float>(bestCost));
    PostCommand(std::make_unique<CSpyCommand>(bestAction, own, bestProvince->GetId()));
}
