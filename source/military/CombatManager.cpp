// The combat manager: the list of running combats, their day, their saved
// form, and the decisions taken when a unit comes to rest in a province.
#include "military/CombatManager.h"

#include <algorithm>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "system/Log.h"

namespace {

void CombatLog(int32_t site, const std::string& line) {
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "combatmanager", site) << line;
}

bool IsPlayersTag(const CCountryTag& tag) { return tag.IsValid() && tag.GetIndex() == GetPlayerCountryIndex(); }

// A combat read back must stand in a province that points to it; one that
// names no province or a province another combat of its kind holds is let
// go (its units were never linked to it).
bool IsReadCombatPlaced(const CCombat& combat) {
    const CProvince* province = combat.GetLocation();
    if (!province) return false;
    if (combat.IsBattle()) return province->GetCombat().get() == &combat;
    return province->GetSiege() == &combat;
}

// The player's country owned the province the unit's owner just took.
void PostProvinceLost(CProvince& province) {
    const CCountryTag& controller = province.GetControllerTag();
    if (!IsPlayersTag(province.GetOwnerTag()) || IsPlayersTag(controller)) return;
    std::string name = controller.GetName();
    if (controller.IsRebels())
        if (const CRebelFaction* faction = FindRebelFactionInProvince(province)) name = faction->GetName();
    MessageParameterList parameters;
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"PROV", province.GetName()});
    parameters.Append({"COUNTRY", name});
    ShowMessage(CMessage(FindMessageType("PROVINCELOST"), parameters, province.GetOwnerTag(), &province, CCountryTag()));
}

}  // namespace

// The provinces may be gone already: only the list's pointers go.
CCombatManager::~CCombatManager() = default;

// Units, sides and provinces keep weak links only: they read as in no
// combat once the list lets go.
void CCombatManager::Clear() { m_combats.clear(); }

void CCombatManager::AddCombat(std::shared_ptr<CCombat> combat) {
    if (combat) m_combats.push_back(std::move(combat));
}

std::shared_ptr<CCombat> CCombatManager::FindShared(const CCombat* combat) const {
    for (const std::shared_ptr<CCombat>& listed : m_combats)
        if (listed.get() == combat) return listed;
    return nullptr;
}

void CCombatManager::RemoveCombat(const std::shared_ptr<CCombat>& combat) {
    if (!combat) return;
    // Held for the length of the call: the list's pointer may be the last.
    const std::shared_ptr<CCombat> keep = combat;
    keep->End();
    const auto it = std::find(m_combats.begin(), m_combats.end(), keep);
    if (it != m_combats.end()) m_combats.erase(it);
}

void CCombatManager::EndCombat(const std::shared_ptr<CCombat>& combat) {
    if (!combat) return;
    const std::shared_ptr<CCombat> keep = combat;
    CProvince* province = keep->GetLocation();
    RemoveCombat(keep);
    if (!province) return;
    // Each unit once: handling one may start a battle that reorders nothing,
    // but the walk starts over from the list's head each time all the same.
    std::vector<const CUnit*> visited;
    while (static_cast<int32_t>(visited.size()) < province->GetUnits().GetCount()) {
        CUnit* next = nullptr;
        for (CUnit* unit : province->GetUnits().GetUnits())
            if (std::find(visited.begin(), visited.end(), unit) == visited.end()) {
                next = unit;
                break;
            }
        if (!next) break;
        visited.push_back(next);
        // A unit an earlier one has just drawn into a new battle here fights
        // it: handling it again would make it leave that battle at once,
        // settling a battle never fought.
        if (next->IsInBattle()) continue;
        HandleUnitInProvince(*next, *province);
    }
}

void CCombatManager::DailyUpdate() {
    // A copy: combats started today (by units re-handled after another
    // ended) take their first step tomorrow.
    const std::vector<std::shared_ptr<CCombat>> today = m_combats;
    for (const std::shared_ptr<CCombat>& combat : today) {
        // One ended earlier in the pass is gone from the list.
        if (!FindShared(combat.get())) continue;
        if (combat->DailyUpdate()) EndCombat(combat);
    }
}

void CCombatManager::HandleUnitInProvince(CUnit& unit, CProvince& province) {
    if (const CArmy* army = unit.AsArmy())
        if (const CNavy* carrier = army->GetCarrier(); carrier && carrier->IsMoving()) return;
    if (province.GetId() == 0) return;
    if (const std::shared_ptr<CCombat> battle = unit.GetBattle()) LeaveCombat(battle, unit);
    JoinCombatInProvince(province, unit);
    if (!unit.IsInBattle()) PickFight(province, unit);
    if (unit.IsInBattle() || unit.IsStranded() || !province.IsLand() || unit.IsRetreating() ||
        province.GetFortLevel() != 0 || !unit.IsArmy() || !province.HasOwner())
        return;
    // Occupation: the province decides whether and how its controller
    // changes. An army takes only land held by those it is hostile to, as it
    // besieges only them, and no land of the rebels or from the rebels where
    // an army of the holder stands that it is no enemy of: rebels pass the
    // armies of the country they side with by without a fight, and the land
    // either side took from the other was taken back by the other the same
    // day, every day they stood there together.
    if (!unit.GetOwner().IsNatives()) {
        if (!unit.IsHostileToController(province)) return;
        for (const CUnit* other : province.GetUnits().GetUnits())
            if (other->IsArmy() && other->GetOwner().GetIndex() == province.GetControllerTag().GetIndex() &&
                (other->GetOwner().IsRebels() || unit.GetOwner().IsRebels()) && !unit.IsHostileTo(*other))
                return;
    }
    const CCountryTag before = province.GetControllerTag();
    province.OnTakenBy(unit.GetOwner());
    if (province.GetControllerTag() == before) return;
    PostProvinceLost(province);
}

void CCombatManager::OnCountryChanged(CCountry& country) {
    std::vector<std::shared_ptr<CCombat>> collected;
    const auto collect = [&](const CCombat* combat) {
        if (!combat || combat->IsStillValid()) return;
        const std::shared_ptr<CCombat> shared = FindShared(combat);
        if (shared && std::find(collected.begin(), collected.end(), shared) == collected.end())
            collected.push_back(shared);
    };
    for (const auto& unit : country.GetUnits()) {
        collect(unit->GetBattle().get());
        collect(unit->GetSiege().get());
    }
    for (const std::vector<int32_t>* ids : {&country.GetControlledProvinces(), &country.GetProvinces()})
        for (int32_t id : *ids)
            if (const CProvince* province = GetProvince(id)) collect(province->GetSiege());
    for (const std::shared_ptr<CCombat>& combat : collected)
        if (!combat->IsStillValid()) EndCombat(combat);
    // A copy: handling a unit must not disturb the walk.
    std::vector<CUnit*> units;
    units.reserve(country.GetUnits().size());
    for (const auto& unit : country.GetUnits()) units.push_back(unit.get());
    for (CUnit* unit : units)
        if (!unit->IsInBattle() && !unit->IsRetreating())
            if (CProvince* location = unit->GetLocation()) HandleUnitInProvince(*unit, *location);
}

// In this order: CanSiege writes to the random log, so it is asked only of
// an army at rest in a province without a battle. Without the log every
// test is a plain question, and the cheap ones go first: most armies rest
// in their own country's provinces, where summing the regiments' strength
// and reading the fort's level would only be thrown away.
int32_t CCombatManager::CheckSiege(const CProvince& province, const CUnit& unit) const {
    if (province.HasCombat() || !unit.IsArmy() || unit.IsStranded() || !unit.GetPath().empty())
        return COMBAT_NONE;
    if (IsRandomLogEnabled()) {
        if (!unit.CanSiege() || province.GetFortLevel() < 1 || unit.GetOwner() == province.GetControllerTag() ||
            !unit.IsHostileToController(province))
            return COMBAT_NONE;
    } else if (unit.GetOwner() == province.GetControllerTag() || province.GetFortLevel() < 1 ||
               !unit.IsHostileToController(province) || !unit.CanSiege()) {
        return COMBAT_NONE;
    }
    CombatLog(6, "Siege it is");
    return COMBAT_SIEGE;
}

int32_t CCombatManager::PickFight(CProvince& province, CUnit& unit) {
    if (IsRandomLogEnabled()) {
        const SFloatPoint at = unit.GetMapPosition(province);
        LogLine(LOG_RANDOM, "combatmanager", 1) << "Unit " << static_cast<int32_t>(at.x) << "," << static_cast<int32_t>(at.y)
                                                << " pick fight";
        LogLine(LOG_RANDOM, "combatmanager", 2) << "Has subunits " << unit.GetSubUnitCount();
        LogLine(LOG_RANDOM, "combatmanager", 3) << "Str " << FixedPointToString(unit.GetTotalStrength());
    }
    if (unit.IsInBattle()) return COMBAT_NONE;
    CUnit* opponent = nullptr;
    for (CUnit* other : province.GetUnits().GetUnits())
        if (unit.WouldFight(*other)) {
            opponent = other;
            break;
        }
    int32_t kind = COMBAT_NONE;
    if (opponent) kind = province.IsLand() ? COMBAT_LAND : COMBAT_NAVAL;
    if (!opponent && !unit.IsSieging()) kind = CheckSiege(province, unit);
    if (kind == COMBAT_NONE) return COMBAT_NONE;
    CombatLog(4, "COMBAT");
    if (!province.HasCombat()) {
        CombatLog(5, "Create COMBAT");
        StartCombat(province, kind, unit, kind == COMBAT_SIEGE ? nullptr : opponent);
    }
    return kind;
}

void CCombatManager::StartCombat(CProvince& province, int32_t kind, CUnit& attacker, CUnit* defender) {
    std::shared_ptr<CCombat> combat;
    switch (kind) {
        case COMBAT_LAND: combat = std::make_shared<CLandCombat>(); break;
        case COMBAT_NAVAL: combat = std::make_shared<CNavalCombat>(); break;
        case COMBAT_SIEGE: combat = std::make_shared<CSiegeCombat>(); break;
        default: return;
    }
    AddCombat(combat);
    combat->Setup();
    combat->SetLocation(&province);
    combat->AddAttackerUnit(attacker);
    combat->AddDefenderUnit(defender);
    // A copy: joining plays models and may reorder nothing, but the list is
    // the province's.
    const std::vector<CUnit*> present = province.GetUnits().GetUnits();
    for (CUnit* unit : present)
        if (unit != &attacker && unit != defender) combat->JoinUnit(*unit);
    combat->SendStartMessages();
}

int32_t CCombatManager::JoinCombatInProvince(CProvince& province, CUnit& unit) {
    if (const std::shared_ptr<CCombat> battle = province.GetCombat())
        if (battle->JoinUnit(unit)) return battle->GetKind();
    if (CSiegeCombat* siege = province.GetSiege())
        if (siege->JoinUnit(unit)) return COMBAT_SIEGE;
    return COMBAT_NONE;
}

void CCombatManager::LeaveCombat(const std::shared_ptr<CCombat>& combat, CUnit& unit) {
    if (combat) combat->RemoveUnit(unit, false);
}

// --- saved form ----------------------------------------------------------------------------

void CCombatManager::WriteMembers(CWriter& writer) const {
    for (const std::shared_ptr<CCombat>& combat : m_combats) writer.WriteObject(combat->GetType(), *combat);
}

void CCombatManager::ReadToken(CReader& reader, int32_t keyId) {
    std::shared_ptr<CCombat> combat;
    switch (keyId) {
        case KW_LAND_COMBAT: combat = std::make_shared<CLandCombat>(); break;
        case KW_NAVAL_COMBAT: combat = std::make_shared<CNavalCombat>(); break;
        case KW_SIEGE_COMBAT: combat = std::make_shared<CSiegeCombat>(); break;
        default: CPersistent::ReadToken(reader, keyId); return;
    }
    if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
        reader.ReportUnexpected();
        return;
    }
    AddCombat(combat);
    combat->Setup();
    reader.ReadObject(*combat);
    // The links back are made even when the block held errors: a side must
    // never list a unit that does not know it.
    combat->OnReadDone();
    if (IsReadCombatPlaced(*combat)) return;
    LogLine(LOG_ERROR, "combatmanager", 10) << "Combat in savegame without a province of its own dropped";
    combat->GetAttacker().ReleaseUnits();
    combat->GetDefender().ReleaseUnits();
    m_combats.erase(std::find(m_combats.begin(), m_combats.end(), combat));
}

CCombatManager* GetGameCombatManager() {
    CGameState* state = GetGameState();
    return state ? &state->GetCombatManager() : nullptr;
}
