// A unit's movement along its path, one day at a time.
#include "military/Unit.h"

void CUnit::UpdateMovement() {
    if (IsInBattle() || GetSubUnitCount() == 0 || !IsMoving()) return;
    // Marching and sailing come with the entry rules: until then a unit
    // with a path waits where it stands.
}

void CUnit::LeaveLostPort() {
    // Whether a fleet may still lie in its port is the entry rules' to say;
    // until they come every fleet may stay.
}
