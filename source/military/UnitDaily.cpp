// A unit's day, run by its country for each of its units in list order:
// movement first, then the small upkeep of a unit standing or moving. Every
// step reads and writes only game state or posts commands; a unit is never
// deleted here, only queued (or disbanded by a command), so the country's
// walk over its units stays sound.
#include <memory>

#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "country/CountryAccess.h"
#include "country/CountrySession.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "session/Session.h"

namespace {

// Rebels weaker than this give up.
constexpr int32_t kSpentRebelStrength = 100;

// This machine decides the game's own orders: a host, a game without a
// network, or a game without a session at all (tests, tools).
bool IsDailyAuthority(const CGameState& game) {
    const CKT7Idler* screen = game.GetCurrentScreen();
    const CSession* session = screen ? screen->GetSession() : nullptr;
    return !session || session->IsAuthority();
}

// The authority's own order, posted inside the synchronised run so that
// it executes before the next day.
void PostDailyAuthorityOrder(CGameState& game, std::unique_ptr<CCommand> command) {
    const bool wasInSimulation = IsInSimulation();
    SetInSimulation(true);
    game.PostAuthorityCommand(std::move(command));
    SetInSimulation(wasInSimulation);
}

bool IsDailyPlayersUnit(const CUnit& unit) {
    return unit.GetOwner().IsValid() && unit.GetOwner().GetIndex() == GetPlayerCountryIndex();
}

}  // namespace

void CUnit::DailyUpdate() {
    UpdateMovement();
    CProvince* location = GetLocation();
    CGameState* game = GetGameState();

    // Access back where it stands: no longer stranded.
    if (m_stranded && location && HasAccessToProvince(GetOwner(), *location)) m_stranded = false;

    // A new look once the unit stands still and does not storm walls.
    const std::shared_ptr<CSiegeCombat> siege = GetSiege();
    if (m_modelRefresh && !IsInBattle() && !IsMoving() && (!siege || !siege->IsAssault())) {
        m_modelRefresh = false;
        CreateModel();
        PlaceModel();
    }

    const bool idle = !IsMoving() && !IsRetreating() && !IsSieging() && !IsInBattle();
    CCombatManager* combats = GetGameCombatManager();
    if (idle && location && combats) combats->HandleUnitInProvince(*this, *location);
    if (IsRetreating() && !IsMoving()) SetRetreating(false);

    LeaveLostPort();

    if (GetOwner().IsRebels() && !IsInBattle() && !IsSieging() && GetTotalStrength() < CFixedPoint(kSpentRebelStrength))
        if (game) game->QueueUnitDeletion(*this);
    if (GetOwner().IsNatives() && !IsMoving() && !IsSieging() && !IsRetreating() && !IsInBattle())
        if (game) game->QueueUnitDeletion(*this);

    CNavy* navy = AsNavy();
    if (!navy) return;
    navy->CheckTransportCapacity();
    // An empty fleet at sea is disbanded: by its player, unless the player
    // holds it selected, or by the authority for a computer-run owner. Not
    // while a battle still holds it: no unit in battle may be disbanded, so
    // the order would only be refused day after day.
    if (GetSubUnitCount() != 0 || !location || location->IsLand() || IsInBattle()) return;
    if (IsDailyPlayersUnit(*this)) {
        if (!IsSelected()) PostCountryWorkCommand(std::make_unique<CDisbandCommand>(*this));
    } else if (game && IsDailyAuthority(*game) && IsComputerControlled(GetOwner().GetIndex())) {
        // The computer's order: its admiral may have disbanded the fleet the
        // same day, and the refusal is then the computer's business.
        auto order = std::make_unique<CDisbandCommand>(*this);
        order->SetMarked(true);
        PostDailyAuthorityOrder(*game, std::move(order));
    }
}

void CUnit::LeaveLostPort() {
    if (IsArmy() || IsMoving() || !m_location || !m_location->IsOwnedPort() || CanEnter(*m_location)) return;
    CGameState* game = GetGameState();
    if (!game) return;
    if (GetSubUnitCount() == 0) {
        game->QueueUnitDeletion(*this);
        return;
    }
    // Out to the sea its port opens onto, by the authority's order.
    const CProvinceTemplate* shape = m_location->GetTemplate();
    const int32_t sea = shape ? shape->GetPortSeaProvinceId() : 0;
    if (sea > 0 && IsDailyAuthority(*game)) PostDailyAuthorityOrder(*game, std::make_unique<CMoveOrderCommand>(*this, sea, true));
}
