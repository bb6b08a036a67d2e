// What a country answers before an order to one of its units or leaders:
// disbanding, moving subunits, detaching, attacking natives, burning or
// seizing a colony, scorching the earth, making the ruler a general and
// recruiting leaders. Every check reads and changes nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryEconomy.h"
#include "country/EnvoyPool.h"
#include "country/Monarch.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

namespace {

// The gameplay option that lets leaders come only from history.
constexpr int32_t kUnitChecksLeaderOption = 2;
// Kinds run from 0 to 3: 0 and 1 call for a diplomat, 2 and 3 for a colonist.
constexpr int32_t kUnitChecksLeaderKinds = 4;
constexpr int32_t kUnitChecksFirstColonialLeader = 2;

bool UnitChecksMovingOrRetreating(const CUnit& unit) { return unit.IsMoving() || unit.IsRetreating(); }

}  // namespace

bool CCountry::CanDisbandUnit(const CUnit& unit) const { return !unit.IsInBattle(); }

// Without a second unit only the battle test applies, so the null test must come before the first
// use of b.
bool CCountry::CanTransferSubUnits(const CUnit& a, const CUnit* b) const {
    if (a.IsInBattle()) return false;
    if (!b) return true;
    if (a.IsArmy() != b->IsArmy()) return false;
    return !b->IsInBattle() && b->GetLocation() == a.GetLocation();
}

bool CCountry::CanDetachForBlockade(const CUnit& navy) const {
    if (!navy.IsNavy() || UnitChecksMovingOrRetreating(navy)) return false;
    return HasTechnologyBlockadeFlag() && navy.GetSubUnitCount() > 1;
}

// CFixedPoint takes thousandths, so a native size of 0.999 is still refused. The land may be
// ownerless or belong to the army's owner.
bool CCountry::CanAttackNatives(const CUnit& army) const {
    const CProvince* p = army.GetLocation();
    if (army.IsInBattle() || !p || p->GetNativeSize() < CFixedPoint(1000)) return false;
    if (p->GetOwnerTag().IsValid() && p->GetOwnerTag() != army.GetOwner()) return false;
    return !UnitChecksMovingOrRetreating(army);
}

// A marching army passes; of its movements only a retreat stops it.
bool CCountry::CanScorchEarth(const CUnit& army) const {
    const CProvince* p = army.GetLocation();
    if (!p || p->IsColony() || p->HasCivilConstruction()) return false;
    if (p->GetOwnerTag() != m_tag || p->GetControllerTag() != m_tag) return false;
    return m_atWar && !army.IsRetreating();
}

bool CCountry::CanBurnColony(const CUnit& unit) const {
    const CProvince* p = unit.GetLocation();
    if (unit.IsInBattle() || !p || !p->IsColony()) return false;
    return IsAtWarWith(p->GetOwnerTag()) && p->GetControllerTag() == m_tag;
}

bool CCountry::CanSeizeColony(const CUnit& unit) const {
    const CProvince* p = unit.GetLocation();
    if (unit.IsInBattle() || !p) return false;
    // A city changes hands this way only from a faith that may be annexed.
    if (!p->IsColony()) {
        // An ownerless province gives a null owner and so a null religion, and is refused like an
        // owner without one.
        const CCountry* owner = p->GetOwnerCountry();
        const CReligion* religion = owner ? owner->GetReligion() : nullptr;
        if (!religion || !religion->CanBeAnnexed()) return false;
    }
    if (p->IsCapitalOfOwner()) return false;
    return IsAtWarWith(p->GetOwnerTag()) && p->GetControllerTag() == m_tag;
}

bool CCountry::CanDetachMercenaries(const CUnit& army) const {
    const CProvince* p = army.GetLocation();
    if (!army.IsArmy() || (p && p->IsColony())) return false;
    // The share is a fraction in thousandths: 0 is no mercenaries and 1000 is nothing else. Either
    // would leave one side of the split empty, while a share of 250 passes.
    const CFixedPoint share = army.GetMercenaryShare();
    if (share == CFixedPoint(0) || share == CFixedPoint(1000)) return false;
    return !UnitChecksMovingOrRetreating(army);
}

// --- unit organisation ---

bool CanMergeUnits(const std::vector<const CUnit*>& units) {
    if (units.size() < 2 || std::find(units.begin(), units.end(), nullptr) != units.end()) return false;
    const CUnit& first = *units.front();
    for (size_t i = 0; i < units.size(); ++i) {
        const CUnit& unit = *units[i];
        if (unit.IsInBattle() || UnitChecksMovingOrRetreating(unit)) return false;
        if (unit.GetLocation() != first.GetLocation()) return false;
        // Another owner's regiments, or a regiment put in a fleet, are never
        // the merge's to take; a unit named twice would be merged into
        // itself.
        if (unit.GetOwner() != first.GetOwner() || unit.IsArmy() != first.IsArmy()) return false;
        // Only the entries before i are searched, so a unit does not find itself. In the list A,
        // B, A the third entry is found at position 0 and the merge is refused.
        if (std::find(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(i), &unit) !=
            units.begin() + static_cast<std::ptrdiff_t>(i))
            return false;
    }
    return true;
}

bool CanReinforceUnits(const std::vector<const CUnit*>& units) {
    // none_of is true for an empty range, so without this line an empty order would be accepted.
    if (units.empty()) return false;
    return std::none_of(units.begin(), units.end(), [](const CUnit* unit) { return !unit || unit->IsInBattle(); });
}

bool CCountry::CanDetachSiege(const CUnit& army) const {
    const CProvince* p = army.GetLocation();
    if (!army.IsArmy() || !p || p->IsColony() || !p->IsUnderSiege()) return false;
    // Men in thousandths: a regiment's strength times 1000 men.
    const int64_t garrison = p->GetGarrison().GetRaw();
    // Infantry is set aside in list order until it covers the garrison; later infantry and every
    // other category count as free to leave. Against 1500 men (raw 1500000), two full infantry
    // regiments of 1000000 each bring the siege force to 2000000, and a third goes to the
    // remainder.
    int64_t siegeForce = 0;
    int64_t remainder = 0;
    for (const CSubUnit* regiment : army.GetSubUnits()) {
        const int64_t men = int64_t{regiment->GetStrength().GetRaw()} * 1000;
        if (regiment->GetType()->GetCategory() == UNIT_INFANTRY && siegeForce < garrison)
            siegeForce += men;
        else
            remainder += men;
    }
    // Something must be left to detach, and the infantry kept back must match the garrison alone.
    // A garrison of 0 needs no infantry at all.
    return remainder != 0 && siegeForce >= garrison && !UnitChecksMovingOrRetreating(army);
}

bool CCountry::CanConvertKing() const {
    if (const CGameState* state = GetGameState(); state && state->IsLeaderConversionPending()) return false;
    // A real ruler (no null ruler, no regency council) who leads no army yet.
    if (!m_monarch || !m_monarch->IsValid() || m_monarch->IsRegent() || m_monarch->HasLeader()) return false;
    return !IsLesserInUnion();
}

CFixedPoint CCountry::GetLeaderRecruitCost(int32_t kind) const {
    // The base is the whole part of the direct tax income, held between 5 and 50. An income of
    // 12.7 is raw 12700 and gives a base of 12000; zero or negative income still gives 5000.
    const int64_t base = std::clamp<int64_t>(GetDirectTaxIncome().GetRaw() / 1000, 5, 50) * 1000;
    // Inflation is a percentage in thousandths, hence the division by 100000: 10 percent is raw
    // 10000 and lifts 12000 to 13200.
    int64_t cost = base + base * m_inflation.GetRaw() / 100000;
    const auto& leaders = GetTotals().leaders;
    // The kind's entry adds a tenth of the inflated price per leader, without compounding: 3 turn
    // 13200 into 17160. A kind outside the list keeps the plain price.
    if (kind >= 0 && static_cast<size_t>(kind) < leaders.size())
        cost += cost * leaders[static_cast<size_t>(kind)] / 10;
    // Capped before narrowing, so that a huge 64-bit price does not wrap round to a negative one.
    return CFixedPoint(static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX)));
}

bool CCountry::CanRecruitLeader(int32_t kind) const {
    if (kind < 0 || kind >= kUnitChecksLeaderKinds) return false;
    if (GetGameplayOption(kUnitChecksLeaderOption) > 0) return false;
    const bool colonial = kind >= kUnitChecksFirstColonialLeader;
    if (colonial && std::none_of(m_ideas.begin(), m_ideas.end(),
                                 [](const CIdea* idea) { return idea && idea->MayExplore(); }))
        return false;
    // Computer countries stop here: the kind, the option and the idea bind them, envoys and money
    // do not.
    if (IsComputerControlled(m_tag.GetIndex())) return true;
    if (GetEnvoys(colonial ? ENVOY_COLONISTS : ENVOY_DIPLOMATS) < CFixedPoint(1000)) return false;
    return m_treasury >= GetLeaderRecruitCost(kind);
}

std::string CCountry::GetGovernmentTitle() const {
    return m_government->GetLocalisedName(m_religion, m_primaryCulture, m_vassal);
}
