#pragma once
// The combat manager's entry points that other code calls already. A unit
// entering a province would start or join a battle or a siege there; until
// the combat manager exists nothing happens.
class CProvince;
class CUnit;

class CCombatManager {
public:
    static void HandleUnitInProvince(CUnit& unit, CProvince& province);
};
