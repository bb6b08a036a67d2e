/*
 * Passes the world's events on to the computer opponents' agents. A unit event reaches the unit's
 * holder and then the event's list, a country event the list alone. Creation and deletion put
 * extra steps around that call, because the unit must also be handed to an agent or taken from
 * one. Without a running game there are no lists, and the list part of a call does nothing.
 */
#include "ai/AIEvents.h"

#include <memory>

#include "ai/AIAgent.h"
#include "ai/AIEventLists.h"
#include "ai/CountryAI.h"
#include "game/GameState.h"
#include "military/Unit.h"
#include "rules/CountryTag.h"

namespace {

// The king of the country's opponent on this machine, when it has started.
CAIAgent* StartedKingOf(const CCountryTag& tag) {
    const CGameState* game = GetGameState();
    if (!game) return nullptr;
    for (const std::unique_ptr<CCountryAI>& opponent : game->GetOpponents())
        if (opponent->GetTag() == tag) {
            // The first opponent with the tag settles the answer: if its king is missing or not
            // started the result is null, and no later opponent is looked at.
            CAIAgent* king = opponent->GetKing();
            return king && king->IsStarted() ? king : nullptr;
        }
    return nullptr;
}

void AnnounceNewUnit(CUnit& unit, bool army) {
    if (CAIAgent* holder = unit.GetAIAgent()) {
        if (army)
            holder->AddArmy(unit);
        else
            holder->AddNavy(unit);
    }
    if (army)
        NotifyAISubscribers(AI_EVENT_ARMY_CREATED, &CAISubscriber::OnArmyCreated, unit);
    else
        NotifyAISubscribers(AI_EVENT_NAVY_CREATED, &CAISubscriber::OnNavyCreated, unit);
    // The holder is read again because a subscriber may have taken the unit during the walk, and
    // the king must not take it from that agent.
    if (unit.GetAIAgent()) return;
    if (CAIAgent* king = StartedKingOf(unit.GetOwner())) {
        if (army)
            king->AddArmy(unit);
        else
            king->AddNavy(unit);
    }
}

void AnnounceDeletedUnit(CUnit& unit, bool army) {
    // The holder is remembered here because the unit's own pointer is cleared before the Remove
    // call. NotifyAISubscribers below then finds no holder on the unit, so the former holder hears
    // of the deletion through its Remove method, and through the deleted callback only if it
    // subscribed to the event.
    if (CAIAgent* holder = unit.GetAIAgent()) {
        // The holder sees the unit already without it.
        unit.SetAIAgent(nullptr);
        if (army)
            holder->RemoveArmy(unit);
        else
            holder->RemoveNavy(unit);
    }
    if (army)
        NotifyAISubscribers(AI_EVENT_ARMY_DELETED, &CAISubscriber::OnArmyDeleted, unit);
    else
        NotifyAISubscribers(AI_EVENT_NAVY_DELETED, &CAISubscriber::OnNavyDeleted, unit);
}

}  // namespace

CAIEventLists* GetAIEventLists() {
    CGameState* game = GetGameState();
    return game ? &game->GetAIEventLists() : nullptr;
}

void NotifyAISubscribers(int32_t event, void (CAISubscriber::*callback)(CUnit&), CUnit& unit) {
    // An agent that both holds the unit and subscribes to the event is called twice.
    if (CAIAgent* holder = unit.GetAIAgent()) (holder->*callback)(unit);
    if (CAIEventLists* lists = GetAIEventLists()) lists->Fire(event, callback, unit);
}

// Nothing here ties the event number to the callback, so each caller has to pair them itself, as
// NotifyJoinedWar does with AI_EVENT_JOINED_WAR and OnJoinedWar.
void NotifyAISubscribers2(int32_t event, void (CAISubscriber::*callback)(const CCountryTag&, const CCountryTag&),
                          const CCountryTag& first, const CCountryTag& second) {
    if (CAIEventLists* lists = GetAIEventLists()) lists->Fire(event, callback, first, second);
}

void NotifyAISubscribers2(int32_t event, void (CAISubscriber::*callback)(const CCountryTag&, CProvince&),
                          const CCountryTag& first, CProvince& second) {
    if (CAIEventLists* lists = GetAIEventLists()) lists->Fire(event, callback, first, second);
}

void NotifyArmyMoved(CUnit& army) { NotifyAISubscribers(AI_EVENT_ARMY_MOVED, &CAISubscriber::OnArmyMoved, army); }

void NotifyNavyMoved(CUnit& navy) { NotifyAISubscribers(AI_EVENT_NAVY_MOVED, &CAISubscriber::OnNavyMoved, navy); }

void AIOnArmyCreated(CUnit& army) { AnnounceNewUnit(army, true); }

void AIOnNavyCreated(CUnit& navy) { AnnounceNewUnit(navy, false); }

void AIOnArmyDeleted(CUnit& army) { AnnounceDeletedUnit(army, true); }

void AIOnNavyDeleted(CUnit& navy) { AnnounceDeletedUnit(navy, false); }

void NotifyProvinceLost(const CCountryTag& previousOwner, CProvince& province) {
    if (!previousOwner.IsValid()) return;
    NotifyAISubscribers2(AI_EVENT_PROVINCE_LOST, &CAISubscriber::OnProvinceLost, previousOwner, province);
}

void NotifyJoinedWar(const CCountryTag& country, const CCountryTag& enemy) {
    NotifyAISubscribers2(AI_EVENT_JOINED_WAR, &CAISubscriber::OnJoinedWar, country, enemy);
}

void NotifyLeftWar(const CCountryTag& country, const CCountryTag& enemy) {
    NotifyAISubscribers2(AI_EVENT_LEFT_WAR, &CAISubscriber::OnLeftWar, country, enemy);
}
