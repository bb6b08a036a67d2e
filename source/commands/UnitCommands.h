#pragma once
// Orders about one unit that need no path search: stop, storm, patrol,
// disband.
// Each names its unit with a unit reference and writes it first:
//
//   cancel_movement = { unit = { id = 7 type = 40 } ... }
//   assault = { unit = { id = 7 type = 40 } ... }
//   patrol = { unit = { id = 7 type = 40 } ... }
//   disband_unit = { unit = { id = 7 type = 40 } ... }
//
// The unit's owner is the acting country. A unit that no longer exists (or
// an id that names anything but a unit) refuses every one of them.
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "military/UnitReference.h"

class CReader;
class CUnit;
class CWriter;

// The base of the three: the unit reference, its keys and the acting
// country.
class CUnitOrderCommand : public CGameCommand {
public:
    CUnitOrderCommand(int32_t type, const CUnitReference& unit) : CGameCommand(type), m_unit(unit) {}

    const CUnitReference& GetUnit() const { return m_unit; }
    // The unit's owner (the empty tag when the unit is not found).
    CCountryTag GetActingCountry() const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The unit resolves.
    bool IsValidInGame() const override;

    CUnitReference m_unit;
};

// Stops the unit where it stands. Its owner's machine sends it, or the
// authority for the game's own orders.
class CCancelMovementCommand : public CUnitOrderCommand {
public:
    CCancelMovementCommand();
    explicit CCancelMovementCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// The siege the unit takes part in storms the walls instead of starving
// them out; its own day carries the assault.
class CAssaultCommand : public CUnitOrderCommand {
public:
    CAssaultCommand();
    explicit CAssaultCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    // The unit besieges, and its siege is not storming already.
    bool IsValidInGame() const override;
};

// Switches a fleet's patrol on or off; sets no path.
class CPatrolCommand : public CUnitOrderCommand {
public:
    CPatrolCommand();
    explicit CPatrolCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    // A fleet.
    bool IsValidInGame() const override;
};

// Dissolves the whole unit at once (every machine alike, in command order).
// A fleet disbanded at sea loses its admiral; on land a leader is released
// and stays the country's. The owner's player hears of it.
class CDisbandCommand : public CUnitOrderCommand {
public:
    CDisbandCommand();
    explicit CDisbandCommand(const CUnit& unit);
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    // A unit in no battle.
    bool IsValidInGame() const override;
};
