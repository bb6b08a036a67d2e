#pragma once
// Armies and navies. So far a unit is only what a country's save block
// holds of it: its kind and its owner; a saved unit's keys are passed over
// and it writes an empty block. The military issue gives units their
// regiments and ships, leaders, locations and movement.
#include <cstdint>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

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

private:
    CCountryTag m_owner;
};

class CArmy : public CUnit {
public:
    bool IsArmy() const override { return true; }
};

class CNavy : public CUnit {
public:
    bool IsArmy() const override { return false; }
};
