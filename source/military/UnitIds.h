#pragma once
// The game's unit counter: armies, navies, regiments and ships made by the
// game itself (the starting units of a new game) take ids of type 43 with
// the counter's next number, so every machine makes the same ids in the same
// order without the session's id service. The game state saves the counter
// (key "unit").
#include <cstdint>
#include <string>

class CId;
class CReferenceObject;

// The id type of units and subunits.
constexpr int32_t kUnitIdType = 43;

// The id (43, next unit number); the number moves on.
CId CreateUnitId();
// The number the next unit id gets (1 in a fresh game).
int32_t GetNextUnitNumber();
// A saved counter; numbers below 1 are taken as 1.
void SetNextUnitNumber(int32_t number);

// Registers a unit or subunit read from a save under its saved id; a unit
// id moves the counter past its number. A null id registers nothing. An id
// another object holds already, or a unit id the counter could not pass
// (2^31 - 2 and above, below 1), is logged and left unregistered, so that
// no two objects answer to one id and the counter never hands out a taken
// one.
void RegisterSavedUnitId(CReferenceObject& object, const std::string& name);
