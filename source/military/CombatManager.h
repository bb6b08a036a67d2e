#pragma once
// The combat manager owns every running combat of the game: it saves and
// reads them with the game state, steps them once a day and decides when
// units fight. Every time a unit comes to rest in a province the manager is
// told: the unit leaves its old battle, joins a combat running there,
// starts a battle against an enemy unit or takes an undefended province.
// When a country's wars change, the combats no longer between enemies end.
//
// Saved as one row per combat in list order: the combat's type keyword
// ("land_combat", "naval_combat", "siege_combat") = its block.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Persistent.h"

class CCombat;
class CCountry;
class CProvince;
class CUnit;

class CCombatManager : public CPersistent {
public:
    CCombatManager() = default;
    ~CCombatManager() override;
    CCombatManager(const CCombatManager&) = delete;
    CCombatManager& operator=(const CCombatManager&) = delete;

    // Every combat let go without ending it (a new game or a load).
    void Clear();
    const std::vector<std::shared_ptr<CCombat>>& GetCombats() const { return m_combats; }

    void AddCombat(std::shared_ptr<CCombat> combat);
    // The list's shared pointer to the combat; empty when it is not listed.
    std::shared_ptr<CCombat> FindShared(const CCombat* combat) const;
    // The combat's End, then it leaves the list.
    void RemoveCombat(const std::shared_ptr<CCombat>& combat);
    // RemoveCombat, then every unit standing in its province is handled once.
    void EndCombat(const std::shared_ptr<CCombat>& combat);
    // One day of every combat listed when the day began.
    void DailyUpdate();

    // A unit came to rest in the province.
    void HandleUnitInProvince(CUnit& unit, CProvince& province);
    // The country's wars changed: combats no longer between enemies end and
    // its idle units look around again.
    void OnCountryChanged(CCountry& country);

    // 3 when the unit should start a siege there, else 0.
    int32_t CheckSiege(const CProvince& province, const CUnit& unit) const;
    // The kind of combat started, or 0.
    int32_t PickFight(CProvince& province, CUnit& unit);
    void StartCombat(CProvince& province, int32_t kind, CUnit& attacker, CUnit* defender);
    // The kind of the combat joined, or 0.
    int32_t JoinCombatInProvince(CProvince& province, CUnit& unit);
    void LeaveCombat(const std::shared_ptr<CCombat>& combat, CUnit& unit);

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::vector<std::shared_ptr<CCombat>> m_combats;
};

// The running game's manager; null without a game state.
CCombatManager* GetGameCombatManager();
