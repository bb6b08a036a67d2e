// The opponent's maintenance, leaders, enemy colonies and unit upkeep:
// routines that keep the country's forces and running costs in line beside
// the agent tree. They only read the world and post commands; none draws a
// random number.
#include <algorithm>
#include <memory>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "ai/AIStrategy.h"
#include "ai/CountryAI.h"
#include "ai/Front.h"
#include "commands/ColonyCommands.h"
#include "commands/ConstructionCommands.h"
#include "commands/EconomyCommands.h"
#include "commands/LeaderCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "country/Ledger.h"
#include "country/Monarch.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

namespace {

// Full land and naval maintenance, and the land level kept in peace.
constexpr int32_t kUpkeepFullMaintenance = 1000;
constexpr float kUpkeepPeaceLandMaintenance = 0.25f;
// The colonial slider's floor range, the share of the income it may take
// (more for a colonial personality) and the band it is left alone in.
constexpr float kUpkeepColonialFloorMin = 0.15f;
constexpr float kUpkeepColonialShare = 0.65f;
constexpr float kUpkeepColonialShareColonial = 0.8f;
constexpr float kUpkeepColonialBand = 0.05f;
constexpr int32_t kUpkeepColonialPersonality = 4;
// A leader already at the head of the unit is worth a little more there.
constexpr float kUpkeepLeaderStayBonus = 1.2f;
// The weakest regiment goes only when upkeep eats this share of the income,
// and not while the fleet and the debts cost far more than the army.
constexpr float kUpkeepCostShare = 0.9f;
constexpr float kUpkeepLandShare = 0.33f;
constexpr int32_t kUpkeepWeakestStart = 99999;

CCountry* UpkeepCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// The order value of the country's preferred type of a category.
int32_t UpkeepPreferredOrder(const CCountry& country, int32_t category) {
    const CSubUnitDefinition* preferred = country.GetPreferredUnitType(category);
    return preferred ? preferred->GetOrderValue() : 0;
}

// The sum of a regiment type's six combat ratings.
int32_t UpkeepCombatSum(const CSubUnitDefinition& type) {
    return type.GetOffensiveMorale() + type.GetDefensiveMorale() + type.GetOffensiveFire() + type.GetDefensiveFire() +
           type.GetOffensiveShock() + type.GetDefensiveShock();
}

struct SUpkeepLeaderPair {
    const CLeader* leader;
    const CUnit* unit;
    float value;
};

template <class T>
bool UpkeepTake(std::vector<T*>& list, T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// --- maintenance ---------------------------------------------------------------------------------

void CCountryAI::UpdateMaintenance() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country) return;
    const CFixedPoint full(kUpkeepFullMaintenance);
    const CFixedPoint land = country->GetLandMaintenance();
    const CFixedPoint naval = country->GetNavalMaintenance();
    const bool warTargets = m_king && m_king->HasWarTargets();
    const bool atWar = country->IsAtWar();
    // The army is kept at a quarter in peace and brought back to full as
    // soon as a war, a war plan or a rising comes.
    if (land < full || naval < full) {
        if (atWar || warTargets || (m_rebelCount > 0 && land < full))
            PostCommand(std::make_unique<CChangeMaintenanceCommand>(m_tag, full, full));
    } else if (land == full && !atWar && !warTargets && m_rebelCount == 0) {
        PostCommand(
            std::make_unique<CChangeMaintenanceCommand>(m_tag, FixedFromFloat(kUpkeepPeaceLandMaintenance), full));
    }

    // The colonies get what the income spares, but never so little that the
    // tropical ones the growth barely keeps alive would die out.
    const float base = AIFloat(country->GetColonyUpkeep());
    if (!(base > 0.0f)) return;
    const float current = AIFloat(country->GetColonialMaintenance());
    float worst = 1000.0f;
    const float defineGrowth = GetDefines() ? AIFloat(GetDefines()->GetCountryValue(12)) : 0.0f;
    const CFixedPoint globalGrowth = country->GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH);
    for (const int32_t id : country->GetProvinces()) {
        const CProvince* province = GetMap() ? GetProvince(id) : nullptr;
        if (!province || !province->IsColony() || !province->GetTemplate() || !province->GetTemplate()->IsTropical())
            continue;
        const CFixedPoint localGrowth = province->GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH);
        const float growth = defineGrowth + 100.0f * (AIFloat(globalGrowth) + AIFloat(localGrowth));
        worst = std::min(worst, growth);
    }
    const float colonialFloor = std::clamp((100.0f - worst) / 100.0f, kUpkeepColonialFloorMin, 1.0f);
    const CAIStrategy& strategy = country->GetAIStrategy();
    if (strategy.NeedsRegiments()) {
        if (colonialFloor < current)
            PostCommand(std::make_unique<CChangeColonialMaintenanceCommand>(m_tag, FixedFromFloat(colonialFloor)));
        return;
    }
    const float share =
        strategy.GetPersonality() == kUpkeepColonialPersonality ? kUpkeepColonialShareColonial : kUpkeepColonialShare;
    float target = share * AIFloat(country->GetEstimatedMonthlyIncome()) / base;
    target = std::max(std::min(target, 1.0f), colonialFloor);
    if (target > current + kUpkeepColonialBand || target < current - kUpkeepColonialBand ||
        (target == 1.0f && current < 1.0f))
        PostCommand(std::make_unique<CChangeColonialMaintenanceCommand>(m_tag, FixedFromFloat(target)));
}

// --- leaders -------------------------------------------------------------------------------------

void CCountryAI::AssignLeaders() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country) return;
    // Only units that may change their leader now: a fleet at sea or an
    // army aboard one would refuse the order and hold its leader from a
    // unit that could take him.
    std::vector<const CUnit*> freeUnits;
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
        if (!unit->IsInBattle() && CAssignLeaderCommand::CanTakeLeader(*unit)) freeUnits.push_back(unit.get());
    if (country->GetLeaders().empty() || freeUnits.empty()) return;
    const CMonarch* monarch = country->GetMonarch();
    const CLeader* monarchLeader = monarch ? monarch->GetLeader() : nullptr;

    // The fleets sailing for the king's exploration keep their explorer.
    std::vector<CUnit*> exploring;
    if (m_king)
        if (CAIPlan* plan = m_king->GetExplorePlan())
            if (const std::vector<CUnit*>* navies = plan->GetNavies()) exploring = *navies;

    std::vector<const CLeader*> freeLeaders;
    std::vector<SUpkeepLeaderPair> pairs;
    for (const CLeader* leader : country->GetLeaders()) {
        // A leader stays with a unit that may not let him go now.
        if (!leader || (leader->GetUnit() && (leader->GetUnit()->IsInBattle() ||
                                              !CAssignLeaderCommand::CanTakeLeader(*leader->GetUnit()))))
            continue;
        if (leader->GetType() == CLeader::CONQUISTADOR || leader->GetType() == CLeader::EXPLORER) continue;
        const float skill = static_cast<float>(leader->GetShock() + leader->GetFire());
        for (const CUnit* unit : freeUnits) {
            if (unit->IsArmy() != leader->IsLandLeader()) continue;
            if (std::find(exploring.begin(), exploring.end(), unit) != exploring.end()) continue;
            const float strength = AIFloat(unit->GetTotalStrength());
            float value = skill * strength;
            // A ruler in the field is worth most at the head of the
            // strongest army.
            if (leader == monarchLeader) value *= strength;
            if (leader->GetUnit() == unit) value *= kUpkeepLeaderStayBonus;
            if (value > 0.0f) pairs.push_back({leader, unit, value});
        }
        freeLeaders.push_back(leader);
    }
    // Highest first; equal values keep the order they were found in.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const SUpkeepLeaderPair& a, const SUpkeepLeaderPair& b) { return a.value > b.value; });
    for (const SUpkeepLeaderPair& pair : pairs) {
        if (freeLeaders.empty() || freeUnits.empty()) break;
        if (std::find(freeLeaders.begin(), freeLeaders.end(), pair.leader) == freeLeaders.end() ||
            std::find(freeUnits.begin(), freeUnits.end(), pair.unit) == freeUnits.end())
            continue;
        if (pair.leader->GetUnit() != pair.unit)
            PostCommand(std::make_unique<CAssignLeaderCommand>(*pair.unit, pair.leader));
        UpkeepTake(freeLeaders, pair.leader);
        UpkeepTake(freeUnits, pair.unit);
    }
}

// --- enemy colonies ------------------------------------------------------------------------------

void CCountryAI::HandleOccupiedColonies() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country) return;
    const CGameState* game = GetGameState();
    // A computer-run country keeps what it takes; a human's would burn a
    // colony it cannot hold.
    const bool computerRun = !game || game->IsComputerControlled(m_tag.GetIndex());
    const CCultureGroup* ownGroup = country->GetPrimaryCultureGroup();
    std::vector<const CProvince*> burn;
    std::vector<const CProvince*> seize;
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
        if (unit->IsInBattle()) continue;
        const CProvince* location = unit->GetLocation();
        if (!location || !location->HasOwner() || location->GetControllerTag() != m_tag) continue;
        const CCountry* owner = UpkeepCountry(location->GetOwnerTag());
        if (!owner || location->GetId() == owner->GetCapital() || !owner->IsAtWarWith(m_tag)) continue;
        const bool annexable = owner->GetReligion() && owner->GetReligion()->CanBeAnnexed();
        if (!location->IsColony() && !annexable) continue;
        if (std::find(burn.begin(), burn.end(), location) != burn.end() ||
            std::find(seize.begin(), seize.end(), location) != seize.end())
            continue;
        const CCulture* culture = location->GetCulture();
        const bool ownGroupCulture = culture && ownGroup && culture->GetGroup() == ownGroup;
        if (location->BordersCountry(m_tag) || ownGroupCulture || computerRun)
            seize.push_back(location);
        else if (location->IsColony())
            burn.push_back(location);
        else
            seize.push_back(location);
    }
    // Each province's first own unit carries out the order.
    const auto firstOwnUnit = [this](const CProvince& province) -> const CUnit* {
        for (const CUnit* unit : province.GetUnits().GetUnits())
            if (unit && unit->GetOwner() == m_tag) return unit;
        return nullptr;
    };
    for (const CProvince* province : burn)
        if (const CUnit* unit = firstOwnUnit(*province)) PostCommand(std::make_unique<CBurnColonyCommand>(*unit));
    for (const CProvince* province : seize)
        if (const CUnit* unit = firstOwnUnit(*province)) PostCommand(std::make_unique<CSeizeColonyCommand>(*unit));
}

// --- preferred units and disbanding --------------------------------------------------------------

void CCountryAI::UpdatePreferredUnits() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country || country->IsAtWar()) return;
    const std::vector<const CSubUnitDefinition*>& enabled = country->GetTechnology().GetEnabledUnits();
    for (const CSubUnitDefinition* type : country->GetHistoricalUnits()) {
        if (!type || !type->IsValid()) continue;
        if (std::find(enabled.begin(), enabled.end(), type) == enabled.end()) continue;
        if (UpkeepPreferredOrder(*country, type->GetCategory()) < type->GetOrderValue())
            PostCommand(std::make_unique<CChangePreferedUnit>(type, m_tag));
    }
}

void CCountryAI::DisbandOutdatedShips() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country || country->IsAtWar() || (m_king && m_king->HasWarTargets())) return;
    // One ship a month, so the fleet is renewed slowly and never at once.
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
        if (!unit->IsNavy() || unit->IsInBattle()) continue;
        if (unit->AsNavy()->CountTransports() > 0) continue;
        for (const CSubUnit* ship : unit->GetSubUnits()) {
            const CSubUnitDefinition* type = ship->GetType();
            if (type->GetOrderValue() < UpkeepPreferredOrder(*country, type->GetCategory())) {
                PostCommand(std::make_unique<CDisbandRegimentCommand>(*ship));
                return;
            }
        }
    }
}

void CCountryAI::DisbandMercenaries() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country || country->IsAtWar() || (m_king && m_king->HasWarTargets())) return;
    if (const CGameState* game = GetGameState()) {
        std::vector<CRebelFaction*> factions;
        game->CollectRebelFactions(m_tag, factions);
        if (!factions.empty()) return;
    }
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
        if (!unit->IsArmy() || unit->IsInBattle()) continue;
        for (const CSubUnit* regiment : unit->GetSubUnits())
            if (regiment->IsMercenary()) PostCommand(std::make_unique<CDisbandRegimentCommand>(*regiment));
    }
}

void CCountryAI::DisbandWeakestRegiment() {
    const CCountry* country = UpkeepCountry(m_tag);
    if (!country || country->IsAtWar() || (m_king && m_king->HasWarTargets())) return;
    const CFixedPoint full(kUpkeepFullMaintenance);
    const float land = AIFloat(country->GetLandMaintenanceCost(full));
    const float naval = AIFloat(country->GetNavalMaintenanceCost(full));
    const CLedger::Table& expense = country->GetLedger().GetThisYearExpense();
    const float interest =
        EXPENSE_INTEREST < static_cast<int32_t>(expense.size()) ? AIFloat(expense[EXPENSE_INTEREST]) : 0.0f;
    const float income = AIFloat(country->GetEstimatedMonthlyIncome());
    // The quotient is taken as it falls: an income of 0 gives an infinite
    // (or undefined) share that does not stop the step, a negative income a
    // negative share that does.
    if ((land + naval + interest) / income < kUpkeepCostShare) return;
    if (naval + interest > 0.0f && land / (naval + interest) < kUpkeepLandShare) return;

    const std::vector<CFront*>* fronts = m_king ? &m_king->GetFronts() : nullptr;
    const auto heldByFront = [fronts](const CUnit& army) {
        const CProvince* location = army.GetLocation();
        const COwnerArea* area = location ? location->GetOwnerArea() : nullptr;
        if (!area || !fronts) return false;
        return std::any_of(fronts->begin(), fronts->end(),
                           [area](const CFront* front) { return front && front->HoldsOwnerArea(*area); });
    };
    const CSubUnit* weakest = nullptr;
    int32_t lowest = kUpkeepWeakestStart;
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
        if (!unit->IsArmy() || unit->IsInBattle() || heldByFront(*unit)) continue;
        for (const CSubUnit* regiment : unit->GetSubUnits()) {
            const int32_t sum = UpkeepCombatSum(*regiment->GetType());
            if (sum < lowest) {
                lowest = sum;
                weakest = regiment;
            }
        }
    }
    if (weakest) PostCommand(std::make_unique<CDisbandRegimentCommand>(*weakest));
}
