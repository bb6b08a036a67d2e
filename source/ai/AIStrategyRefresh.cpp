// The computed strategy rebuilt from the world: personality, the empire's and
// the papacy's interest, the scripted goals, the reach to detached land and
// the colonies to found. Scores are thousandths (a term of 50 adds 50.0); an
// Add operation gets the score's nearest whole number, a half going to the
// even one, except the colonisation score, which drops its fraction. Every
// machine computes the same: nothing here draws from any generator.
#include "ai/AIStrategy.h"
#include "ai/StrategyShared.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "script/Mission.h"

namespace {

// The owner's country when it is a real one.
CCountry* RefreshRealOwner(const CCountryTag& owner) {
    // Gives null for a special tag too, and while there is no map; the callers take all of that as
    // no country to work for.
    if (!owner.IsValid() || owner.IsSpecial() || !GetMap()) return nullptr;
    CCountry* country = GetCountry(owner);
    return country && StrategyIsRealCountry(country) ? country : nullptr;
}

// Whole points into thousandths: 20 becomes raw 20000. A bare CFixedPoint(500) in the sums below
// is by contrast one half.
CFixedPoint RefreshWhole(int32_t n) { return FixedFromInt(n); }

// The goals a mission's success is worth to the strategy.
constexpr int32_t kMissionGoalWeight = 600;
// A decision the computer weighs 1.0 feeds its goals with 30.
constexpr int64_t kDecisionGoalFactor = 30;

}  // namespace

// The order of the steps matters: ChoosePersonality needs the colony targets, since CanColonise
// looks at them, and RefreshGoals needs the personality. The kept answers are dropped even on the
// early returns, where the lists stay as they were.
void CAIStrategy::Refresh() {
    ForgetNeeds();
    CCountry* owner = RefreshRealOwner(m_owner);
    // A country without land or capital area keeps what it had, uncleared.
    if (!owner || !StrategyCapitalArea(*owner)) return;
    // The hard strategy gathers what scripts give; it is never recomputed.
    if (&owner->GetHardAIStrategy() == this) return;
    Clear();
    m_refreshDate = GetCurrentGameDate();
    CollectColonyTargets();
    ChoosePersonality();
    RefreshGoals();
    m_initialized = true;
}

void CAIStrategy::CollectColonyTargets() {
    ForgetNeeds();
    // The list keeps its storage from refresh to refresh.
    m_colonyTargets.clear();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CMap* map = GetMap();
    if (!owner || !map) return;
    const int32_t count = map->GetProvinceCount();
    // A country of a technology group that settles only beside its own
    // cities (see CCountry::IsValidColonyTarget) can found colonies only on
    // the neighbours of its cities: those are marked from the cities it
    // holds (the map's neighbours are mutual; the holder read off each
    // province and matched against the country's own tag, as the question
    // does) and only they are asked.
    const bool besideCityOnly =
        owner->GetProvinces().empty() || owner->GetTechnologyGroup().GetModifier() >= CFixedPoint(400);
    std::vector<uint8_t> besideCity;
    if (besideCityOnly) {
        // One byte for each province id. A negative count would turn into a huge size in the cast,
        // hence the floor of 0.
        besideCity.assign(static_cast<size_t>(std::max(count, 0)), 0);
        const int32_t cityHolder = owner->GetTag().GetIndex();
        for (int32_t ownId = 1; ownId < count; ++ownId) {
            const CProvince* own = GetProvince(ownId);
            if (!own || own->GetOwnerTag().GetIndex() != cityHolder || !own->IsCity()) continue;
            const CProvinceTemplate* shape = own->GetTemplate();
            if (!shape) continue;
            for (const SNeighbor& neighbour : shape->GetNeighbors())
                if (neighbour.id > 0 && neighbour.id < count) besideCity[static_cast<size_t>(neighbour.id)] = 1;
        }
    }
    for (int32_t id = 1; id < count; ++id) {
        if (besideCityOnly && besideCity[static_cast<size_t>(id)] == 0) continue;
        CProvince* province = GetProvince(id);
        if (!province || !province->IsLand()) continue;
        const CCountryTag& holder = province->GetOwnerTag();
        if (holder.IsValid() && holder.GetIndex() != m_owner.GetIndex()) continue;
        if (owner->IsValidColonyTarget(id)) m_colonyTargets.push_back(province);
    }
}

// Gives four leanings a score each and takes the first whose share of the total reaches the
// threshold; if none does, the country is balanced. The hard strategy's personality is the
// starting value: it lasts for a static strategy and is overwritten otherwise.
void CAIStrategy::ChoosePersonality() {
    ForgetNeeds();
    CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const int32_t hard = owner ? owner->GetHardAIStrategy().GetPersonality() : kPersonalityNone;
    m_personality = hard != kPersonalityNone ? hard : kPersonalityBalanced;
    if (m_static || !owner) return;
    const CGovernment* government = owner->GetGovernment();
    if (government && government->IsReligious()) {
        m_personality = kPersonalityBalanced;
        return;
    }
    const CMonarch* ruler = owner->GetMonarch();
    const bool hasRuler = ruler && ruler->IsValid();
    const CModifier& modifier = owner->GetTotalModifier();
    const int32_t provinces = owner->GetNumOfProvinces();

    CFixedPoint military;
    if (hasRuler) military += RefreshWhole(2 * ruler->GetMIL());
    if (government) military += government->RateMilitary();
    military += RefreshWhole(std::min(20, CountBorderProvinces()));
    for (const CCountryTag& neighbour : owner->GetNeighbors()) {
        const CDiplomacyStatus* status = owner->GetDiplomacyStatus(neighbour.GetIndex());
        // A relation of -100 adds 5.0 points; neutral and friendly neighbours add nothing.
        if (status && status->GetValue() < CFixedPoint(0))
            military += FixedDividedBy(-status->GetValue(), RefreshWhole(20));
    }
    if (provinces == 1) military = FixedMultiply(military, CFixedPoint(500));
    // The two halvings stack: a single province without a tribal government keeps a quarter of its
    // military score.
    if (!government || !government->IsTribal()) military = FixedMultiply(military, CFixedPoint(500));

    CFixedPoint capital;
    if (hasRuler) capital += RefreshWhole(2 * ruler->GetADM());
    if (government) capital += government->RateEconomy();
    capital += modifier.GetValue(MODIFIER_MERCHANTS);
    capital += RefreshWhole(3 * owner->GetNumOfCentersOfTrade());

    CFixedPoint diplomacy;
    // The skill modifier is doubled and its fraction dropped: 1.3 gives 2.6 and adds 2.
    if (hasRuler)
        diplomacy += RefreshWhole(2 * ruler->GetDIP() +
                                  FixedMultiply(modifier.GetValue(MODIFIER_DIPLOMATIC_SKILL), CFixedPoint(2000)).GetRaw() / 1000);
    if (government) diplomacy += government->RateForeignAffairs();
    diplomacy += modifier.GetValue(MODIFIER_DIPLOMATS);
    diplomacy += FixedMultiply(modifier.GetValue(MODIFIER_SPIES), CFixedPoint(3000));

    CFixedPoint colonial;
    if (hasRuler) colonial += RefreshWhole(2 * ruler->GetADM());
    if (government) colonial += government->RateColonisation();
    if (!CanColonise()) {
        colonial = CFixedPoint(0);
    } else {
        // Targets count up to 20, overseas provinces without a bound: with 12 targets, 3 overseas
        // provinces and a colonist modifier of 1.0 the term is 1.0 * 2.0 * 15 = 30.
        const int32_t reach = std::min<int32_t>(20, static_cast<int32_t>(m_colonyTargets.size())) +
                              owner->GetNumOfOverseasProvinces();
        colonial += FixedMultiply(FixedMultiply(modifier.GetValue(MODIFIER_COLONISTS), CFixedPoint(2000)),
                                  RefreshWhole(reach));
        // The map's own list of lands that call for settlers.
        if (const CMap* map = GetMap())
            for (int32_t id : map->GetColonialBonusProvinces()) {
                const CProvince* province = GetProvince(id);
                if (province && province->GetOwnerTag().GetIndex() == m_owner.GetIndex()) colonial += RefreshWhole(15);
            }
    }
    if (provinces < 5) colonial = CFixedPoint(0);
    colonial = FixedMultiply(colonial, CFixedPoint(1750));

    // Held to at least 1.0, so that the shares below do not divide by zero.
    const CFixedPoint total = std::max(military + capital + diplomacy + colonial, CFixedPoint(1000));
    // With a colonial score in play the total is split more thinly, and 0.4 is enough. Military
    // 40, capital 30, diplomacy 20 and colonial 10 give a military share of 0.4, which passes;
    // without the 10 it is 40 of 90, about 0.44, which misses the 0.5 then asked, and the country
    // is balanced.
    const CFixedPoint threshold(colonial < CFixedPoint(1000) ? 500 : 400);
    m_personality = kPersonalityBalanced;
    const std::pair<CFixedPoint, int32_t> shares[] = {{military, kPersonalityMilitary},
                                                      {diplomacy, kPersonalityDiplomacy},
                                                      {colonial, kPersonalityColonial},
                                                      {capital, kPersonalityCapital}};
    // The order decides between rivals: at a threshold of 0.4 two leanings can both pass, and the
    // earlier one wins.
    for (const auto& [score, personality] : shares)
        if (FixedDividedBy(score, total) >= threshold) {
            m_personality = personality;
            return;
        }
}

namespace {

// The countries with land whose capital lies in the empire, counted only up
// to the first that passes `enough`.
bool RefreshEmpireHasMoreStatesThan(int32_t enough) {
    const CCountryDatabase* countries = GetCountryDatabase();
    if (!countries) return false;
    int32_t states = 0;
    for (int32_t index = 1; index < countries->GetCount(); ++index) {
        const CCountry* country = countries->GetCountryByIndex(index);
        if (!country || country->GetNumOfProvinces() == 0) continue;
        // The counter moves only for a capital inside the empire, as the second half of the test
        // is skipped otherwise. With a limit of 5 the sixth state ends the search.
        if (IsEmpireProvince(country->GetCapital()) && ++states > enough) return true;
    }
    return false;
}

}  // namespace

void CAIStrategy::RefreshGoals() {
    // Several needs, such as the wanted regiments, weigh m_personality, which the step before may
    // have changed.
    ForgetNeeds();
    CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return;
    const int32_t provinces = owner->GetNumOfProvinces();
    const bool inward = m_personality == kPersonalityCapital || m_personality == kPersonalityColonial;

    m_hreInterest = false;
    if (!inward && GetEmpire().CanBeEmperor(m_owner)) {
        // More than 20 provinces are enough anywhere, and 4 are enough with a capital in the
        // empire. Otherwise 11 or more need one province inside it: 12 provinces with the capital
        // outside pass if one of them lies in the empire.
        bool landed = provinces > 20 || (provinces > 3 && IsEmpireProvince(owner->GetCapital()));
        if (!landed && provinces > 10)
            for (int32_t id : owner->GetProvinces())
                if (IsEmpireProvince(id)) {
                    landed = true;
                    break;
                }
        m_hreInterest = landed && RefreshEmpireHasMoreStatesThan(5);
    }
    const CReligion* religion = owner->GetReligion();
    m_papacyInterest = !inward && religion && religion->HasPapacy() && provinces > 4;

    Merge(owner->GetHardAIStrategy());

    // Scripted goals only for the computer's own countries: a player's plans
    // are his own.
    if (IsComputerControlled(m_owner.GetIndex())) {
        CActiveMission& mission = owner->GetActiveMission();
        if (mission.HasMission()) {
            // A copy of the mission's scope: weighing its goals must not
            // move the generator the mission itself goes on drawing from.
            CEventScope scope = mission.GetScope();
            mission.GetMission()->GetSuccess().AccumulateShortfall(*this, scope, false, kMissionGoalWeight);
        }
        if (!m_static) {
            CEventScope scope(0);
            scope.SetCountry(m_owner);
            for (const auto& decision : GetDecisionManager().GetDecisions(CDecisionManager::COUNTRY_DECISIONS)) {
                if (!decision->IsPotential(scope)) continue;
                const CFixedPoint factor = FixedFromFloat(decision->GetAIWeight(scope));
                if (factor.GetRaw() < 1) continue;
                // A factor of 1.5 is raw 1500; times 30 that is 45000 thousandths, a weight of 45.
                // The product is taken in 64 bits so that a large factor does not overflow.
                const int32_t weight = StrategyNearestWhole(static_cast<int64_t>(factor.GetRaw()) * kDecisionGoalFactor);
                decision->GetAllow().AccumulateShortfall(*this, scope, false, weight);
            }
        }
    }

    ComputeMilitaryAccess();
    if (CanColonise()) ComputeColonizeTargets();
    // A static strategy ends here: it has its access and colony scores, but no conquests,
    // relations or countries to protect are computed for it.
    if (m_static) return;

    ComputeConquerTargets();
    ComputeRelationLists();
    ComputeProtect();
    Normalize(m_protect, 400);
}

// Finds a path from the capital's area to each detached area of the country and scores the foreign
// countries it crosses, as those whose leave to pass would join the two.
void CAIStrategy::ComputeMilitaryAccess() {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner || !GetMap()) return;
    COwnerArea* home = const_cast<COwnerArea*>(StrategyCapitalArea(*owner));
    const std::vector<COwnerArea*>& areas = GetCountryProvinces(m_owner).GetOwnerAreas();
    if (!home || areas.size() < 2) return;
    const CMilAccessAreaCostCallback cost(m_owner);
    std::vector<COwnerArea*> path;
    for (COwnerArea* area : areas) {
        if (area == home) continue;
        // Without a harbour at either end the way lies over land alone.
        const int32_t bonus = home->IsLandlocked() || area->IsLandlocked() ? 200 : 0;
        path.clear();
        if (!FindAreaPath(home, area, cost, path)) continue;
        // With a harbour at both ends a path of three areas or more is dropped; with a landlocked
        // end any length is taken.
        if (path.size() >= 3 && bonus != 200) continue;
        for (const COwnerArea* crossed : path) {
            if (crossed->GetProvinces().empty()) continue;
            const CCountryTag holder = crossed->GetTag();
            if (holder.GetIndex() == m_owner.GetIndex()) continue;
            const CCountry* other = holder.IsValid() ? GetCountry(holder) : nullptr;
            if (!StrategyIsRealCountry(other)) continue;
            // The first province speaks for the whole area: if someone other than its owner
            // controls it, the area is passed over. The call to front relies on the test for empty
            // areas above.
            const CProvince& first = *crossed->GetProvinces().front();
            if (first.GetControllerTag() != first.GetOwnerTag()) continue;
            // A holder that already has a score is passed over, so several paths through one
            // country do not add up.
            if (GetMilitaryAccess(holder) != 0) continue;
            const int32_t apart = owner->BordersCountry(holder.GetIndex()) ? 0 : 50;
            // A path with a landlocked end, through an area of 6 provinces, scores 150 + 200 + 6 =
            // 356, or 306 if the holder does not border us.
            AddMilitaryAccess(holder, 150 + bonus + static_cast<int32_t>(crossed->GetProvinces().size()) - apart);
        }
    }
}

// Scores a free target by its tax, neighbours and coast, and an own colony by what it still needs.
// The personality sets how many entries are kept, so ChoosePersonality must have run before.
void CAIStrategy::ComputeColonizeTargets() {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CDefines* defines = GetDefines();
    if (!owner || !GetMap() || !defines) return;
    const CFixedPoint globalGrowth = owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH);
    const CFixedPoint growthBase = defines->GetCountryValue(12);
    for (const CProvince* target : m_colonyTargets) {
        const CProvinceTemplate* shape = target->GetTemplate();
        if (!shape) continue;
        CFixedPoint score = FixedMultiply(target->GetBaseTax(), RefreshWhole(10));
        int32_t land = 0;
        int32_t own = 0;
        int32_t pagan = 0;
        int32_t foreign = 0;
        for (const SNeighbor& neighbour : shape->GetNeighbors()) {
            if (neighbour.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvince* next = GetProvince(neighbour.id);
            if (!next || !next->IsLand()) continue;
            ++land;
            const CCountryTag& holder = next->GetOwnerTag();
            if (!holder.IsValid()) continue;
            if (holder.GetIndex() == m_owner.GetIndex()) {
                ++own;
                continue;
            }
            const CCountry* other = GetCountry(holder);
            if (other && other->GetReligion() && other->GetReligion()->CanBeAnnexed())
                ++pagan;
            else
                ++foreign;
        }
        score += RefreshWhole(40 * pagan - 20 * foreign + 20 * own);
        if (land > 0) score += RefreshWhole(40);
        if (shape->IsCoastal() && target->IsLand()) score += RefreshWhole(20);
        // The scaling comes after the sums so that it takes in all of them. A base tax of 3 gives
        // 30, one own and one pagan neighbour add 60, the land 40 and the coast 20: 150 in all, or
        // 15 in the tropics.
        if (shape->IsTropical()) score = FixedMultiply(score, CFixedPoint(100));

        const bool owned = target->GetOwnerTag().GetIndex() == m_owner.GetIndex();
        if (owned) {
            // An own colony: its people are ours already, or still to win.
            score = target->GetCulture() == owner->GetPrimaryCulture() ? CFixedPoint(0) : RefreshWhole(1000);
            const CFixedPoint growth =
                FixedMultiply(target->GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH) + globalGrowth,
                              RefreshWhole(100)) +
                growthBase;
            // Slow growth calls for help: at a growth of 6 the colony gains (10 - 6) * 10 + 50 =
            // 90, at 10 or more nothing. An own colony of the primary culture that grows fast
            // enough thus stays at 0 and is not added.
            if (growth < RefreshWhole(10))
                score += FixedMultiply(RefreshWhole(10) - growth, RefreshWhole(10)) + RefreshWhole(50);
        } else if (target->GetNativeHostileness() > 4) {
            // Each mark passed takes off a quarter of what is left: 1600 natives pass three marks
            // and leave about 0.42 of the score.
            for (int32_t natives : {500, 1000, 1500, 2000})
                if (target->GetNativeSize() > RefreshWhole(natives)) score = FixedMultiply(score, CFixedPoint(750));
        }
        const bool settles = !target->GetOwnerTag().IsValid() || (owned && target->IsColony());
        // The fraction is dropped: a score below 1.0 adds nothing.
        if (score > CFixedPoint(0) && settles) AddColonizeProvince(target->GetId(), score.GetRaw() / 1000);
    }
    const size_t kept = m_personality == kPersonalityColonial  ? 10
                        : m_personality == kPersonalityCapital ? 8
                                                               : 5;
    // Cuts from the end of the list; entries that stood in it before this method ran count towards
    // the number kept.
    if (m_colonize.size() > kept) m_colonize.resize(kept);
}

// Weighs war exhaustion, badboy, unrest, stability and missing manpower against a mark of 50. War
// settles the answer as no at once; a country without a capital area, or not run by the computer,
// keeps the answer it had.
void CAIStrategy::UpdateConsolidate() {
    ForgetNeeds();
    const CCountry* owner = RefreshRealOwner(m_owner);
    if (!owner || !IsComputerControlled(m_owner.GetIndex()) || !StrategyCapitalArea(*owner)) return;
    if (owner->IsAtWar()) {
        m_consolidate = false;
        return;
    }
    const CFixedPoint badboyWeight(m_personality == kPersonalityMilitary    ? 250
                                   : m_personality == kPersonalityDiplomacy ? 1000
                                                                            : 500);
    const int32_t provinces = owner->GetNumOfProvinces();
    int32_t restless = 0;
    for (int32_t id : owner->GetProvinces()) {
        const CProvince* province = GetProvince(id);
        if (province && province->GetRevoltRisk() > CFixedPoint(3500)) ++restless;
    }
    // A revolt counts as much as two restless provinces: 1 revolt and 2 restless provinces out of
    // 10 give 4 / 10 * 150 = 60 points.
    const CFixedPoint unrest =
        FixedMultiply(FixedDividedBy(RefreshWhole(2 * owner->GetNumOfRevolts() + restless), RefreshWhole(provinces)),
                      RefreshWhole(150));
    // The 30 and the stability term together run from 0 at stability 3 to 60 at stability -3.
    CFixedPoint d = FixedMultiply(owner->GetWarExhaustion(), RefreshWhole(10)) +
                    FixedMultiply(owner->GetBadboy(), badboyWeight) + unrest -
                    RefreshWhole(10 * FixedRound(owner->GetStability())) + RefreshWhole(30);
    // 51 is just over the mark, so a country that otherwise stands at 0 consolidates for this
    // reason alone.
    if (WantsBuildingNow() || HasColonyToGrow()) d += RefreshWhole(51);
    const CFixedPoint manpowerShare =
        FixedDividedBy(owner->GetManpower(), std::max(owner->GetMaxManpower(), CFixedPoint(1000)));
    const CFixedPoint m = FixedMultiply(CFixedPoint(1000) - manpowerShare, RefreshWhole(100));
    // At stability 1 with no other trouble d is 20. With 60 percent of the manpower left m is 40,
    // and the sum of 60 passes the mark; with 75 percent m is 25, and 45 does not.
    m_consolidate = d + m > RefreshWhole(50);
}
