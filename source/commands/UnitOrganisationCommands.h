#pragma once
// Orders that reshape units: merging several into one, asking for
// reinforcement, pooling weakened regiments, handing a regiment or ship to
// another unit, dissolving one regiment, splitting mercenaries, a siege
// force or a blockading ship off into a new unit, and renaming.
//
//   merge_units = { unit = { id = 7 type = 43 } unit = { id = 9 type = 43 } ... }
//   transfer_subunit = { unit = { id = 9 type = 43 } sub_unit = { id = 12 type = 43 } client_only = yes ... }
//   rename_sub_unit = { sub_unit = { id = 12 type = 43 } name = "Old Guard" ... }
//
// Each writes its own keys first and the command's after them. The acting
// country is the unit's owner (for a regiment or ship, the owner of the
// unit holding it; for a list, the first unit's, which every other unit
// shares); only a machine holding that country sends the order, or the
// authority for a country no player holds.
//
// Units made by the detach orders take the game's next unit id when they
// are made, on every machine alike; the orders carry no id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/GameCommand.h"
#include "commands/UnitCommands.h"
#include "data/ObjectId.h"
#include "military/UnitReference.h"

class CReader;
class CSubUnit;
class CUnit;
class CWriter;

// --- orders over a list of units -------------------------------------------------------------

class CUnitListCommand : public CGameCommand {
public:
    CUnitListCommand(int32_t type, const std::vector<const CUnit*>& units);

    const std::vector<CUnitReference>& GetUnits() const { return m_units; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    // The first unit's owner (the empty tag when it is not found).
    CCountryTag GetActingCountry() const override;
    void WriteMembers(CWriter& writer) const override;
    // Every unit key appends one unit, so the list reads back in its order.
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The listed units as found now, null for each one not found.
    std::vector<const CUnit*> ResolveUnits() const;

    std::vector<CUnitReference> m_units;
};

// Joins the later units of the list into the first: their regiments or
// ships, the armies their fleets carry, and the better leader. The merged
// units leave the game at once.
class CMergeCommand : public CUnitListCommand {
public:
    CMergeCommand();
    explicit CMergeCommand(const std::vector<const CUnit*>& units);
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    // Every unit found and CanMergeUnits.
    bool IsValidInGame() const override;
};

// Asks for reinforcement of the units; it is checked but changes nothing,
// the units refill on their own each month.
class CReinforceCommand : public CUnitListCommand {
public:
    CReinforceCommand();
    explicit CReinforceCommand(const std::vector<const CUnit*>& units);
    void Execute() override {}
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    // Every unit found, one owner for all, and CanReinforceUnits.
    bool IsValidInGame() const override;
};

// --- orders about one unit -------------------------------------------------------------------

// Weakened regiments (or ships) below full strength fill up from later
// ones of the same type and the same mercenary mark, in list order; those
// emptied are dissolved.
class CConsolidateCommand : public CUnitOrderCommand {
public:
    CConsolidateCommand();
    explicit CConsolidateCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// The base of the three detachments: a new army or fleet of the owner,
// named and placed where the unit stands, takes part of its subunits, and
// the combat manager looks at it there.
class CDetachCommand : public CUnitOrderCommand {
public:
    using CUnitOrderCommand::CUnitOrderCommand;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() final;

protected:
    // Whether the new unit is a fleet.
    virtual bool MakesFleet() const = 0;
    // The subunits that go, in the unit's list order.
    virtual std::vector<CSubUnit*> ChooseSubUnits(const CUnit& unit) const = 0;
};

// An army's mercenary regiments become an army of their own.
class CDetachMercCommand : public CDetachCommand {
public:
    CDetachMercCommand();
    explicit CDetachMercCommand(const CUnit& unit);
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    bool MakesFleet() const override { return false; }
    std::vector<CSubUnit*> ChooseSubUnits(const CUnit& unit) const override;
};

// Infantry enough to match the besieged garrison, taken in list order,
// becomes an army that keeps the siege; the rest stays.
class CDetachSiegeCommand : public CDetachCommand {
public:
    CDetachSiegeCommand();
    explicit CDetachSiegeCommand(const CUnit& unit);
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    bool MakesFleet() const override { return false; }
    std::vector<CSubUnit*> ChooseSubUnits(const CUnit& unit) const override;
};

// The fleet's first ship becomes a fleet of its own, to blockade.
class CDetachBlockadeCommand : public CDetachCommand {
public:
    CDetachBlockadeCommand();
    explicit CDetachBlockadeCommand(const CUnit& unit);
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
    bool MakesFleet() const override { return true; }
    std::vector<CSubUnit*> ChooseSubUnits(const CUnit& unit) const override;
};

// A new name for the unit, stored as given; an empty one is taken, one with
// a quote, a section sign or a control byte is refused.
class CRenameUnitCommand : public CUnitOrderCommand {
public:
    CRenameUnitCommand();
    CRenameUnitCommand(const CUnit& unit, std::string name);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    const std::string& GetName() const { return m_name; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    std::string m_name;
};

// --- orders about one regiment or ship -------------------------------------------------------

class CSubUnitOrderCommand : public CGameCommand {
public:
    CSubUnitOrderCommand(int32_t type, const CSubUnitReference& subUnit) : CGameCommand(type), m_subUnit(subUnit) {}

    const CSubUnitReference& GetSubUnit() const { return m_subUnit; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    // The owner of the unit holding the subunit (the empty tag when the
    // subunit is not found or belongs to no unit).
    CCountryTag GetActingCountry() const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The subunit, found and held by a unit; null otherwise.
    CSubUnit* ResolveHeld() const;

    CSubUnitReference m_subUnit;
};

// Dissolves one regiment or ship of a unit in no battle and no siege; the
// unit stays, even empty.
class CDisbandRegimentCommand : public CSubUnitOrderCommand {
public:
    CDisbandRegimentCommand();
    explicit CDisbandRegimentCommand(const CSubUnit& subUnit);
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};

// A new name for the regiment or ship, as for a unit.
class CRenameSubUnitCommand : public CSubUnitOrderCommand {
public:
    CRenameSubUnitCommand();
    CRenameSubUnitCommand(const CSubUnit& subUnit, std::string name);
    const std::string& GetName() const { return m_name; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    std::string m_name;
};

// Hands a regiment or ship to another unit of the same owner standing in
// the same province. The target is a plain id: a unit made earlier in the
// same tick under an id drawn in advance. Executing it does nothing when the
// target is missing, another country's or unfit; a client-only transfer is
// for the other machines alone (the authority made it already), and only the
// authority sends one.
class CTransferSubUnitCommand : public CSubUnitOrderCommand {
public:
    CTransferSubUnitCommand();
    CTransferSubUnitCommand(const CId& target, const CSubUnit& subUnit, bool clientOnly);

    const CId& GetTarget() const { return m_target; }
    bool IsClientOnly() const { return m_clientOnly; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CId m_target;
    bool m_clientOnly = false;
};

// A unit or subunit name a player may give: any bytes but a quote, the
// section sign and control bytes; the empty name too.
bool IsGivableUnitName(const std::string& name);
