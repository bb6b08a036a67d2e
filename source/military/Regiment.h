#pragma once
// Subunits: the regiments of an army and the ships of a navy. So far what a
// save holds of one (id, name, home province, unit type, morale, strength,
// mercenary mark) and what its unit asks of it; combat, losses and morale
// rules come with the military issue. The owner and the unit are run-time
// links, set when the unit takes the subunit.
#include <cstdint>
#include <string>

#include "core/FixedPoint.h"
#include "data/ReferenceObject.h"
#include "rules/CountryTag.h"

class CProvince;
class CReader;
class CSubUnitDefinition;
class CUnit;
class CWriter;

class CSubUnit : public CReferenceObject {
public:
    // Full strength and morale, no type, no home.
    CSubUnit();
    // Leaves the id registry.
    ~CSubUnit() override;

    virtual bool IsRegiment() const { return false; }
    virtual bool IsShip() const { return false; }
    // Strength is a share of the maximum, 1.000 for every subunit.
    CFixedPoint GetMaxStrength() const { return CFixedPoint(1000); }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The null unit type stands in for none.
    const CSubUnitDefinition* GetType() const;
    void SetType(const CSubUnitDefinition* type) { m_type = type; }
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    CFixedPoint GetStrength() const { return m_strength; }
    void SetStrength(CFixedPoint strength) { m_strength = strength; }
    CFixedPoint GetMorale() const { return m_morale; }
    void SetMorale(CFixedPoint morale) { m_morale = morale; }
    bool IsMercenary() const { return m_mercenary; }
    void SetMercenary(bool mercenary) { m_mercenary = mercenary; }
    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }

    // The id block, name, home (when set), type, morale, strength and
    // mercenary = yes for a mercenary.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; a home outside the map is dropped; id to the id
    // reader; keys of later versions are passed over, a block whole.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Registers under the id read, unless it is null.
    void OnReadDone() override;

private:
    const CSubUnitDefinition* m_type = nullptr;
    CFixedPoint m_strength{1000};
    CFixedPoint m_morale{1000};
    CProvince* m_home = nullptr;
    std::string m_name;
    CCountryTag m_owner;
    CUnit* m_unit = nullptr;
    bool m_mercenary = false;
};

class CRegiment : public CSubUnit {
public:
    bool IsRegiment() const override { return true; }
};

class CShip : public CSubUnit {
public:
    bool IsShip() const override { return true; }
};
