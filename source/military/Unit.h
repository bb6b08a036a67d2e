#pragma once
// Armies and navies. So far a unit is only what a country's save block
// holds of it: its kind and its owner; a saved unit's keys are passed over
// and it writes an empty block. The military issue gives units their
// regiments and ships, leaders, locations and movement.
//
// What provinces ask of a unit stands here too: its strength, its ships, its
// stranded mark and whether it blockades a port.
#include <cstdint>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CProvince;
class CReader;

class CUnit : public CPersistent {
public:
    virtual bool IsArmy() const = 0;
    bool IsNavy() const { return !IsArmy(); }
    // An army carried by a navy is saved with that navy.
    virtual bool IsEmbarked() const { return false; }
    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }

    void ReadToken(CReader& reader, int32_t keyId) override;

    // The strength of its regiments or ships together (1.000 a full one).
    CFixedPoint GetTotalStrength() const { return m_strength; }
    void SetTotalStrength(CFixedPoint strength) { m_strength = strength; }
    // Ships of a navy (0 for an army).
    int32_t GetShipCount() const { return IsArmy() ? 0 : m_ships; }
    void SetShipCount(int32_t ships) { m_ships = ships; }
    // Standing where its owner lost access: it has to leave.
    bool IsStranded() const { return m_stranded; }
    void SetStranded(bool stranded) { m_stranded = stranded; }
    // A navy with ships whose owner is at war with the province's controller
    // blockades the province's port.
    bool CanBlockade(const CProvince& province) const;

private:
    CCountryTag m_owner;
    CFixedPoint m_strength;
    int32_t m_ships = 0;
    bool m_stranded = false;
};

class CArmy : public CUnit {
public:
    bool IsArmy() const override { return true; }
};

class CNavy : public CUnit {
public:
    bool IsArmy() const override { return false; }
};
