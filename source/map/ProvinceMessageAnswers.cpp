// The province's answers to the start messages of its battles and sieges:
// the player is taken to the combat, or to the province once it is over.
#include "map/ProvinceMessageAnswers.h"

#include <memory>

#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Unit.h"

namespace {

CKT7Idler* CurrentScreen() {
    const CGameState* game = GetGameState();
    return game ? game->GetCurrentScreen() : nullptr;
}

// The player index must be above 0, so with no player country set a tag whose own index is 0 does
// not pass as the player's.
bool IsLocalPlayers(const CCountryTag& tag) {
    const int32_t player = GetPlayerCountryIndex();
    return player > 0 && tag.GetIndex() == player;
}

// The first unit of the country among the side's units.
CUnit* FirstUnitOf(const CCombatant& side, const CCountryTag& tag) {
    for (CUnit* unit : side.GetUnits().GetUnits())
        if (unit && unit->GetOwner().GetIndex() == tag.GetIndex()) return unit;
    return nullptr;
}

}  // namespace

// The stored id is checked against the map before it is looked up: on a map with a province count
// of 2000, ids 1 to 1999 pass, and 0 or 2000 answer false. The handler's second argument plays no
// part.
bool SProvinceMessageAnswer::operator()(const CMessage& message, int32_t) const {
    const CMap* map = GetMap();
    CProvince* found = map && province > 0 && province < map->GetProvinceCount() ? GetProvince(province) : nullptr;
    if (!found) return false;
    return action == GOTO_SIEGE ? found->OnSiegeMessage(message) : found->OnCombatMessage(message);
}

FMessageCallback BindCombatMessage(int32_t provinceId) {
    return SProvinceMessageAnswer{provinceId, SProvinceMessageAnswer::GOTO_COMBAT};
}

FMessageCallback BindSiegeMessage(int32_t provinceId) {
    return SProvinceMessageAnswer{provinceId, SProvinceMessageAnswer::GOTO_SIEGE};
}

const SProvinceMessageAnswer* FindProvinceMessageAnswer(const FMessageCallback& callback) {
    // The pointer refers into the callback itself, so it may be used only while that callback
    // lives and keeps its target.
    return callback.target<SProvinceMessageAnswer>();
}

bool CProvince::OnCombatMessage(const CMessage& message) {
    if (IsLocalPlayers(message.GetFirstTag()))
        SelectCombatUnits(message.GetFirstTag(), true);
    else if (IsLocalPlayers(message.GetSecondTag()))
        SelectCombatUnits(message.GetSecondTag(), false);
    return false;
}

bool CProvince::OnSiegeMessage(const CMessage& message) {
    if (IsLocalPlayers(message.GetFirstTag()))
        SelectSiegeUnits(message.GetFirstTag(), true);
    else if (IsLocalPlayers(message.GetSecondTag()))
        SelectSiegeUnits(message.GetSecondTag(), false);
    return false;
}

void CProvince::GoToItself() {
    CKT7Idler* screen = CurrentScreen();
    if (!screen) return;
    screen->ClearSelection();
    screen->CentreOnProvince(*this);
    if (!IsSelected()) screen->SelectObject(*this);
}

// The flag decides only which side is searched first. The other side is searched too, so the
// player's unit is found even if it stands on the side the message did not suggest.
void CProvince::SelectCombatUnits(const CCountryTag& tag, bool attackersFirst) {
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!combat) {
        GoToItself();
        return;
    }
    const CCombatant& first = attackersFirst ? combat->GetAttacker() : combat->GetDefender();
    const CCombatant& second = attackersFirst ? combat->GetDefender() : combat->GetAttacker();
    CUnit* unit = FirstUnitOf(first, tag);
    if (!unit) unit = FirstUnitOf(second, tag);
    CKT7Idler* screen = CurrentScreen();
    // This test comes before the selection is cleared, so a failed answer leaves the player's
    // current selection as it was.
    if (!unit || !unit->IsPlayerOwned() || !screen) return;
    screen->ClearSelection();
    // A unit the screen still marks as selected would not be taken again.
    if (unit->IsSelected()) screen->DeselectObject(unit);
    screen->SelectObject(*unit);
    if (const CProvince* place = unit->GetLocation()) screen->CentreOnProvinceId(place->GetId());
}

// Only the besieger is taken to a unit. The besieged side, or either side once the siege is gone,
// is shown the province.
void CProvince::SelectSiegeUnits(const CCountryTag& tag, bool besieger) {
    CSiegeCombat* siege = GetSiege();
    if (!siege || !besieger) {
        GoToItself();
        return;
    }
    CUnit* unit = FirstUnitOf(siege->GetAttacker(), tag);
    CKT7Idler* screen = CurrentScreen();
    // A unit already selected ends the answer here, with the selection untouched. Unlike the
    // combat answer, this path does not centre the map.
    if (!unit || !unit->IsPlayerOwned() || unit->IsSelected() || !screen) return;
    screen->ClearSelection();
    screen->SelectObject(*unit);
}
