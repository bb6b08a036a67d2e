// The foreign minister's measure of how much a war against one country is
// worth to its own.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"

namespace {

// The game's choice of how eager the opponents are for war.
enum EWarValueAggressiveness : int32_t {
    // Low adds a gate that spares partners by marriage and well-liked countries, High doubles the
    // country's own regiments, and Normal leaves the weighing as it is.
    kWarValueNormal = 0,
    kWarValueLow = 1,
    kWarValueHigh = 2,
};

// One side of the war being weighed: regiments and strength / 1000, summed
// in floats, and the countries already counted.
struct SWarValueSide {
    float regiments = 0.0f;
    float strength = 0.0f;
};

// The weight scales both totals alike, so a helper unlikely to bring its full force can be counted
// as a fraction of itself.
void WarValueAdd(SWarValueSide& side, const CCountry& country, float weight) {
    side.regiments += weight * static_cast<float>(TermCountRegiments(country));
    side.strength += weight * static_cast<float>(country.GetMilitaryStrength());
}

bool WarValueCounted(const std::vector<int32_t>& counted, int32_t index) {
    return std::find(counted.begin(), counted.end(), index) != counted.end();
}

// A country without a capital province counts as outside the empire.
bool WarValueCapitalInEmpire(const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsInEmpire();
}

bool WarValueRepublic(const CCountry& country) {
    const CGovernment* government = country.GetGovernment();
    return government && government->IsRepublic();
}

// A country without a ruler is weighed as having a MIL of 0.
int32_t WarValueMIL(const CCountry& country) {
    const CMonarch* ruler = country.GetMonarch();
    return ruler ? ruler->GetMIL() : 0;
}

bool WarValueAnnexable(const CCountry& country) {
    const CReligion* religion = country.GetReligion();
    return religion && religion->CanBeAnnexed();
}

// The base the strength ratio gives; false when the war is hopeless.
bool WarValueRatioBase(float r, bool revolutionTarget, bool bordersAtWar, bool humanOutlaw, float& base) {
    // The steps must stay in falling order, because the walk stops at the first one the ratio
    // exceeds. A ratio of 2.4 passes over 6, 5, 4 and 3 and takes 50, while exactly 2.0 is not
    // above 2.0 and takes 25.
    static constexpr struct {
        float above;
        float base;
    } kSteps[] = {{6.0f, 120.0f}, {5.0f, 90.0f}, {4.0f, 80.0f}, {3.0f, 70.0f}, {2.0f, 50.0f},
                  {1.5f, 25.0f},  {1.25f, 10.0f}, {1.0f, 5.0f}, {0.75f, 0.0f}, {0.5f, -5.0f}};
    for (const auto& step : kSteps)
        if (r > step.above) {
            base = step.base;
            return true;
        }
    // At 0.5 and below, a war still gets a base if the target is the revolution and the ratio is
    // above 0.33, or if a bordering target is already at war. Otherwise only a human outlaw
    // passes, with a base of 0.
    if ((r > 0.33f && revolutionTarget) || bordersAtWar) {
        base = -10.0f;
        return true;
    }
    base = 0.0f;
    return humanOutlaw;
}

}  // namespace

// Refuses with -1 at a row of gates, then weighs both sides' forces into one ratio and turns that
// ratio, the diplomacy and the faiths into a score. A score may itself be negative without a gate
// having refused. Positive scores include a random draw, so two calls on the same state can
// differ.
float CAIForeignMinister::GetWarValue(const CCountryTag& tag) {
    const CCountry* own = GetCountry(GetTag());
    const CCountry* other = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!own || !other || other == own) return -1.0f;
    const CCountryTag& ownTag = GetTag();
    const int32_t index = tag.GetIndex();
    const CDiplomacyStatus* status = own->GetDiplomacyStatus(index);
    if (!status) return -1.0f;
    // This flag lifts the gates on stability, on wars inside the empire and on hopeless odds. The
    // other gates still hold for such a target.
    const bool humanOutlaw = CDeclareWarAction::IsHumanOverBadboyLimit(tag);
    const int32_t aggressiveness = GetGameplayOption(GAMEPLAY_AI_AGGRESSIVENESS);
    const CGameState* game = GetGameState();
    const CCountryTag revolutionTarget = game ? game->GetRevolutionTarget() : CCountryTag();
    const bool isRevolutionTarget = revolutionTarget.IsValid() && revolutionTarget == tag;
    const bool neighbour = own->IsNeighbour(index);

    const CAIStrategy& strategy = own->GetAIStrategy();
    const int32_t antagonize = strategy.GetAntagonize(tag);
    const bool annexable = WarValueAnnexable(*other);

    // The gates. Each one only reads and ends the weighing with -1, so their
    // order changes no answer: those that read a field or two come first, and
    // most countries beyond the neighbours never reach the war's own checks.
    if (!neighbour && (own->GetNumOfPorts() < 1 || other->GetNumOfPorts() < 1)) return -1.0f;
    if (!neighbour && antagonize < 1 && !annexable) return -1.0f;
    if (own->GetStability() < CFixedPoint(-1000) && !humanOutlaw) return -1.0f;
    if (other->GetOverlord() == ownTag) return -1.0f;
    if (status->HasTruce()) return -1.0f;
    if (!CDeclareWarAction(ownTag, tag, false, GetCurrentGameDate()).CanBeSent()) return -1.0f;
    // Attacking a subject would mean facing its overlord, so an alliance with that overlord rules
    // the war out.
    if (other->IsSubject() && other->GetOverlord().IsValid()) {
        const CDiplomacyStatus* lord = own->GetDiplomacyStatus(other->GetOverlord().GetIndex());
        if (lord && lord->HasAlliance()) return -1.0f;
    }
    if (aggressiveness == kWarValueLow && (status->HasRoyalMarriage() || status->GetValue() > CFixedPoint(100000)))
        return -1.0f;
    const int32_t owned = other->GetNumOfProvinces();
    // The quotient is a whole number: a target owning 10 provinces is refused when it controls
    // fewer than 2, and one owning fewer than 4 is never refused here.
    if (static_cast<int32_t>(other->GetControlledProvinces().size()) < owned / 4) return -1.0f;
    const CFixedPoint ownRevoltRisk = own->GetTotalModifier().GetValue(MODIFIER_GLOBAL_REVOLT_RISK);
    if (ownRevoltRisk > CFixedPoint(5000)) return -1.0f;

    float v = 0.0f;
    const CCountryTag& emperor = GetEmpire().GetEmperor();
    // An emperor needs an implicit casus belli against a target inside the empire. Against one
    // outside it, each enemy of the target with its capital in the empire adds 50.
    if (!humanOutlaw && emperor.IsValid() && emperor == ownTag) {
        if (WarValueCapitalInEmpire(*other)) {
            if (!status->HasImplicitCasusBelli()) return -1.0f;
        } else {
            for (const CCountryTag& enemy : other->GetEnemies())
                if (const CCountry* fighter = GetCountry(enemy); fighter && WarValueCapitalInEmpire(*fighter))
                    v += 50.0f;
        }
    }
    if (!humanOutlaw && WarValueCapitalInEmpire(*own) && WarValueCapitalInEmpire(*other) && !status->HasCasusBelli())
        return -1.0f;
    const int32_t befriend = strategy.GetBefriend(tag);
    // Wishing to befriend ends the weighing only if nothing speaks for antagonizing. When both are
    // set, the befriend value is taken off the score further down.
    if (befriend >= 1 && antagonize < 1) return -1.0f;

    // Range: a country overseas or beyond the neighbours must lie within
    // reach of the country's size.
    const int32_t personality = strategy.GetPersonality();
    float factor = 10.0f;
    if (personality == CAIStrategy::kPersonalityColonial &&
        other->GetTechnologyGroup().GetModifier() < own->GetTechnologyGroup().GetModifier())
        factor = 20.0f;
    if (annexable) factor *= 1.5f;
    // With 12 provinces the limit is 12 * 10 + 40 = 160, and 220 if the target is annexable. The
    // fixed 40 gives a small country some reach and keeps the division by the limit below away
    // from zero.
    const float limit = static_cast<float>(own->GetNumOfProvinces()) * factor + 40.0f;
    const float distance = AIFloat(own->GetCapitalDistance(tag));
    if (!neighbour) {
        if (distance > limit) return -1.0f;
        if (antagonize < 1 && !annexable) return -1.0f;
        if (!own->CanAttackOwnerArea(other->GetCapitalArea(), -1)) return -1.0f;
    }
    // At distance 40 with a limit of 160 this is 0.75. It is applied only to targets beyond the
    // neighbours, whose distance has been held to the limit.
    const float distanceFactor = (limit - distance) / limit;

    v += AIFloat(other->GetBadboy());
    if (isRevolutionTarget) v += 1.0f;
    const float relation = AIFloat(status->GetValue());
    // Good relations weigh ten times as much as bad ones: a relation of 100 takes off 50, and one
    // of -100 adds 5.
    v -= relation > 0.0f ? relation * 0.5f : relation / 20.0f;

    // The two sides.
    SWarValueSide ours{1.0f, 1.0f};
    WarValueAdd(ours, *own, 1.0f);
    // The doubling comes before the helpers are added, so it covers the country's own regiments
    // but not those of allies.
    if (aggressiveness == kWarValueHigh) ours.regiments *= 2.0f;
    SWarValueSide theirs{1.0f, 1.0f};
    WarValueAdd(theirs, *other, 1.0f);
    std::vector<int32_t> counted = {ownTag.GetIndex()};
    if (own->GetNumOfProvinces() >= 2) {
        for (const CCountryTag& allyTag : own->GetAllies()) {
            const CCountry* ally = GetCountry(allyTag);
            if (!ally || !IsComputerControlled(allyTag.GetIndex()) || !ally->IsNeighbour(index) ||
                WarValueCounted(counted, allyTag.GetIndex()))
                continue;
            // An ally joins the sum only if it would probably answer the call, and this is asked
            // only once the cheaper tests have passed.
            if (CCallAllyAction(ownTag, allyTag, tag, GetCurrentGameDate()).GetAIAcceptance() < 50) continue;
            WarValueAdd(ours, *ally, 1.0f);
            counted.push_back(allyTag.GetIndex());
        }
        // Countries already fighting the target count in proportion to the wish to antagonize it:
        // at 100 each adds a quarter of its force, at 0 none are counted.
        const float k = static_cast<float>(antagonize) / 400.0f;
        if (k > 0.0f)
            for (const CCountryTag& enemyTag : other->GetEnemies()) {
                const CCountry* enemy = GetCountry(enemyTag);
                if (!enemy || enemy->IsAtWarWith(ownTag) || WarValueCounted(counted, enemyTag.GetIndex()) ||
                    !enemy->IsNeighbour(index))
                    continue;
                WarValueAdd(ours, *enemy, k);
                counted.push_back(enemyTag.GetIndex());
            }
    }
    // The list starts afresh for the defender with both principals in it, so neither is added
    // again as an ally, guarantor, overlord or emperor.
    counted = {index, ownTag.GetIndex()};
    if (other->IsSubject())
        if (const CCountry* lord = GetCountry(other->GetOverlord());
            lord && !WarValueCounted(counted, other->GetOverlord().GetIndex())) {
            WarValueAdd(theirs, *lord, 1.0f);
            counted.push_back(other->GetOverlord().GetIndex());
        }
    // Helpers are passed over when a one-province target is already outnumbered in regiments,
    // unless the attacker also has just one province.
    if (!(owned < 2 && own->GetNumOfProvinces() != 1 && theirs.regiments < ours.regiments)) {
        std::vector<CCountryTag> helpers = other->GetAllies();
        // The same country may be ally, guarantor and emperor at once; the counted list lets it
        // add its force a single time.
        helpers.insert(helpers.end(), other->GetGuarantors().begin(), other->GetGuarantors().end());
        if (emperor.IsValid() && WarValueCapitalInEmpire(*other)) helpers.push_back(emperor);
        for (const CCountryTag& helperTag : helpers) {
            const CCountry* helper = GetCountry(helperTag);
            if (!helper || WarValueCounted(counted, helperTag.GetIndex())) continue;
            // A helper bordering the attacker counts in full, one bordering only the target by
            // half, and any other by a third.
            const float w = helper->IsNeighbour(ownTag.GetIndex()) ? 1.0f : helper->IsNeighbour(index) ? 0.5f : 0.33f;
            WarValueAdd(theirs, *helper, w);
            counted.push_back(helperTag.GetIndex());
        }
    }
    // The ratio is the mean of two ratios: totals of 30 regiments against 15 and equal strength
    // give (2 + 1) / 2 = 1.5.
    const float r = (ours.regiments / theirs.regiments + ours.strength / theirs.strength) / 2.0f;

    float base = 0.0f;
    if (!WarValueRatioBase(r, isRevolutionTarget, neighbour && other->IsAtWar(), humanOutlaw, base)) return -1.0f;
    v += base;
    // An antagonize value of 100 adds 70 at a ratio of 1.2, but only 100 * 0.25 * 0.8 = 20 at 0.8.
    if (r > 1.1f)
        v += static_cast<float>(antagonize) * 0.7f;
    else if (r > 0.75f && antagonize >= 1)
        v += static_cast<float>(antagonize) * 0.25f * r;
    if (antagonize >= 1 && r > 0.9f) v += AIFloat(other->GetTotalModifier().GetValue(MODIFIER_GLOBAL_REVOLT_RISK)) * 7.5f;
    v -= static_cast<float>(befriend);
    if (own->GetNumOfProvinces() >= 16 && owned >= 16) {
        if (r > 1.0f && status->HasCasusBelli()) {
            const int32_t d = WarValueMIL(*own) - WarValueMIL(*other);
            // Between two countries of 16 provinces or more, a lead of 2 in MIL at a ratio of 1.5
            // adds 400 here and 150 on the next line.
            if (d >= 1) v += 200.0f * static_cast<float>(d);
            v += 100.0f * r;
        }
        if (humanOutlaw) v += 800.0f;
    }
    if (r > 0.33f && !WarValueRepublic(*own) && isRevolutionTarget) {
        v += 200.0f * static_cast<float>(WarValueMIL(*own)) + 10.0f * static_cast<float>(own->GetNumOfProvinces());
        if (r > 1.0f) v += 100.0f * r;
    }
    // The border war case above accepts any ratio, so the floor for hopeless odds has to be set
    // again here.
    if (r < 0.33f && !humanOutlaw) return -1.0f;

    if (status->HasAlliance()) v -= 20.0f;
    if (status->HasRoyalMarriage()) v -= 10.0f;
    if (status->HasDependency()) v -= 30.0f;
    if (humanOutlaw) v += 100.0f;

    const CReligion* ownFaith = own->GetReligion();
    const CReligion* theirFaith = other->GetReligion();
    const bool military = personality == CAIStrategy::kPersonalityMilitary;
    // These factors scale the whole sum so far, so a negative score moves further below zero when
    // doubled. Moving them ahead of the additions above would change the result.
    if (ownFaith && ownFaith == theirFaith) {
        if (other->IsExcommunicated())
            v *= 2.0f;
        else if (!military)
            v *= 0.75f;
    } else if (ownFaith && theirFaith && ownFaith->GetGroup() == theirFaith->GetGroup()) {
        if (military) v *= 1.5f;
    } else {
        v *= 2.0f;
    }

    // While a revolution stands, a crown wants war with it alone.
    if (revolutionTarget.IsValid() && !WarValueRepublic(*own) && !isRevolutionTarget) return -1.0f;

    if (v > 0.0f) {
        // The whole part, held within 32 bits.
        const int32_t whole = v < 2147483520.0f ? static_cast<int32_t>(v) : INT32_MAX;
        // A score of 100 becomes 20 plus a draw below 100. The floor of 1 keeps the remainder
        // defined for scores between 0 and 1.
        const int32_t draw = AIRandom() % std::max(1, whole);
        v = v / 5.0f + static_cast<float>(draw);
    }
    // A colonial country is not put off by distance once the target lies within its limit.
    if (!neighbour && personality != CAIStrategy::kPersonalityColonial) v *= distanceFactor;
    v *= 0.8f;
    // Together with the 0.8 above, a military country ends at 1.04 of the score, a capital or
    // diplomatic one at 0.4, and a colonial one at 1.2 or 0.6.
    switch (personality) {
        case CAIStrategy::kPersonalityMilitary:
            v *= 1.3f;
            break;
        case CAIStrategy::kPersonalityCapital:
        case CAIStrategy::kPersonalityDiplomacy:
            v *= 0.5f;
            break;
        case CAIStrategy::kPersonalityColonial:
            v *= annexable ? 1.5f : 0.75f;
            break;
        default:
            break;
    }
    // Unrest at home dampens the wish for war: a risk that reads as 2 halves the score. The test
    // for zero keeps the divisor at 1 or more.
    if (ownRevoltRisk >= CFixedPoint(0)) v = v / (AIFloat(ownRevoltRisk) * 0.5f + 1.0f);
    return v;
}
