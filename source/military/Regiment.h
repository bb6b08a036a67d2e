#pragma once
// Subunits: the regiments of an army and the ships of a navy. A save holds
// the id, name, home province, unit type, morale, strength and mercenary
// mark; the owner, the unit, the assigned unit, the combat target and the
// losses booked but not yet applied are run-time state, never saved.
// Strength is the share left of a full regiment (1000 men) or a full ship.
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
    // The owner's land or naval morale; 0 without an owner country.
    virtual CFixedPoint GetMaxMorale() const { return CFixedPoint(0); }
    // What full strength counts: men for a regiment, ships for a ship.
    virtual CFixedPoint GetSizeModifier() const { return CFixedPoint(1000); }
    CFixedPoint GetMaxStrength() const { return GetSizeModifier(); }
    // The strength as the player reads it: men for a regiment, a percentage
    // for a ship.
    virtual std::string GetStrengthText() const;
    // Tooltips (RegimentTexts.cpp): name, strength, morale, type and the
    // type's ratings; a bare subunit has none.
    virtual std::string GetTooltip() const { return std::string(); }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The null unit type stands in for none.
    const CSubUnitDefinition* GetType() const;
    void SetType(const CSubUnitDefinition* type) { m_type = type; }
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    // The unit type's category is transport.
    bool IsTransport() const;
    CFixedPoint GetStrength() const { return m_strength; }
    // Kept within 0 .. 1.000 (a save's value is stored as read).
    void SetStrength(CFixedPoint strength);
    CFixedPoint GetMorale() const { return m_morale; }
    // Never below 0; no upper bound.
    void SetMorale(CFixedPoint morale);
    // Below the maximum, gains 0.3 x the maximum; ends at most at the
    // maximum (morale above it falls to it).
    void RecoverMorale(CFixedPoint maximum);
    // At least 0.001 strength and 0.010 morale.
    bool CanFight() const;
    bool IsMercenary() const { return m_mercenary; }
    void SetMercenary(bool mercenary) { m_mercenary = mercenary; }
    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }
    // The unit whose assignment list holds the subunit (null: none); that
    // list sets and clears it.
    CUnit* GetAssignedUnit() const { return m_assignedUnit; }
    void SetAssignedUnit(CUnit* unit) { m_assignedUnit = unit; }
    // The enemy subunit last fought, kept by id: null for none or one that
    // is no longer registered.
    void SetTarget(const CSubUnit* target);
    CSubUnit* GetTarget() const;

    // Losses booked by combat, applied together after every attack of a
    // combat step.
    void AddPendingLosses(CFixedPoint strength, CFixedPoint morale);
    CFixedPoint GetPendingStrengthLoss() const { return m_pendingStrengthLoss; }
    CFixedPoint GetPendingMoraleLoss() const { return m_pendingMoraleLoss; }
    // Nothing would be left once the booked strength loss is applied.
    bool IsDestroyedByPendingLosses() const;
    // Takes the booked losses (each at most what is left) and clears them;
    // returns the strength lost times the size: men for a regiment, ships for
    // a ship.
    CFixedPoint ApplyPendingLosses();

    // The fire (shock false) or shock value of the unit type's category in
    // the technology of the owner; a rebel subunit draws on the owner of its
    // home province when there is one. 0 without a country.
    CFixedPoint GetTechnologyValue(bool shock) const;
    // Morale as a percentage of the maximum (with the low-morale curve,
    // shrunk steeply below 35), times strength, times the unit type's
    // ratings (land types also times the owner's own fire and shock), times
    // the leader's fire and shock (a tenth less when reduced). Fixed-point
    // steps in that order, each truncated.
    virtual CFixedPoint GetCombatValue(bool lowMoraleCurve, bool reduced) const;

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
    CUnit* m_assignedUnit = nullptr;
    CFixedPoint m_pendingStrengthLoss;
    CFixedPoint m_pendingMoraleLoss;
    CId m_target;
    bool m_mercenary = false;
};

class CRegiment : public CSubUnit {
public:
    bool IsRegiment() const override { return true; }
    CFixedPoint GetMaxMorale() const override;
    // A full regiment is 1000 men.
    CFixedPoint GetSizeModifier() const override { return CFixedPoint(1000000); }
    std::string GetStrengthText() const override;
    // Name, men, morale with the type's morale ratings, type, fire, shock and
    // maneuver.
    std::string GetTooltip() const override;
};

class CShip : public CSubUnit {
public:
    bool IsShip() const override { return true; }
    CFixedPoint GetMaxMorale() const override;
    CFixedPoint GetSizeModifier() const override { return CFixedPoint(1000); }
    std::string GetStrengthText() const override;
    // Name, strength in percent, morale, type, cannons, hull size and sail
    // speed.
    std::string GetTooltip() const override;
};

// Men for the player: the amount (thousandths of a unit) taken as a float of
// whole units times 1000, truncated: "999", "12,005", from 100,000 on "150K".
// Wide, so counts of thousands of units beyond 32 bits show rightly.
std::string FormatMenCount(int64_t thousandths);
inline std::string FormatMenCount(CFixedPoint value) { return FormatMenCount(static_cast<int64_t>(value.GetRaw())); }
