#pragma once
// The game events the computer opponents' agents hear of, and the entry
// points through which the world tells them. Every event number has a list
// of subscribed agents, kept by the game state; the lists are empty on every
// machine but the authority (only it runs opponents), so the world calls the
// entry points everywhere and firing an empty list costs a look and nothing
// more (no allocation).
//
// A unit event calls the agent holding the unit first, then the subscribers
// from the head of the list, including those appended during the walk. An
// agent may leave (or end) inside its own callback: leaving only empties its
// node, which a later walk frees.
#include <cstdint>

class CAIEventLists;
class CAISubscriber;
class CCountryTag;
class CProvince;
class CUnit;

// Only these events are ever fired; the other numbers below 31 are lists
// nobody walks.
enum EAIEvent : int32_t {
    AI_EVENT_ARMY_MOVED = 0,
    AI_EVENT_NAVY_MOVED = 1,
    AI_EVENT_ARMY_CREATED = 4,
    AI_EVENT_NAVY_CREATED = 5,
    AI_EVENT_ARMY_DELETED = 6,
    AI_EVENT_NAVY_DELETED = 7,
    AI_EVENT_LEFT_WAR = 15,
    AI_EVENT_JOINED_WAR = 16,
    AI_EVENT_PROVINCE_LOST = 19,
};

// The lists of the running game (null without one).
CAIEventLists* GetAIEventLists();

// Firing: a unit event calls the unit's holder (CUnit::GetAIAgent) first,
// then the event's subscribers; a country event only the subscribers.
void NotifyAISubscribers(int32_t event, void (CAISubscriber::*callback)(CUnit&), CUnit& unit);
void NotifyAISubscribers2(int32_t event, void (CAISubscriber::*callback)(const CCountryTag&, const CCountryTag&),
                          const CCountryTag& first, const CCountryTag& second);
void NotifyAISubscribers2(int32_t event, void (CAISubscriber::*callback)(const CCountryTag&, CProvince&),
                          const CCountryTag& first, CProvince& second);

// --- the world's entry points ---------------------------------------------------------------
// A unit entered a province (also a unit just raised or created there).
void NotifyArmyMoved(CUnit& army);
void NotifyNavyMoved(CUnit& navy);
// A new unit: its holder (when it has one) takes it, then the subscribers
// hear of it; a unit still without holder goes to the king of its country's
// opponent when that king has started.
void AIOnArmyCreated(CUnit& army);
void AIOnNavyCreated(CUnit& navy);
// A unit leaving the game: its holder lets go of it (the unit already
// without holder when the holder hears of it), then the subscribers hear.
void AIOnArmyDeleted(CUnit& army);
void AIOnNavyDeleted(CUnit& navy);
// The previous owner lost the province (fired only when it had one: a
// valid tag other than "XXX").
void NotifyProvinceLost(const CCountryTag& previousOwner, CProvince& province);
// The country joined, or left, a war against the enemy (once per enemy).
void NotifyJoinedWar(const CCountryTag& country, const CCountryTag& enemy);
void NotifyLeftWar(const CCountryTag& country, const CCountryTag& enemy);
