#pragma once
// The order that sends a unit towards a province:
//
//   move_order = { unit = { id = 7 type = 40 } province = 12 location = 9 clear = yes ... }
//
// Valid for a unit that exists, a province of the map other than 0, a unit
// in no battle or one that has lasted five days, and a target its plain
// route reaches from where it stands. Executing it searches again: from the
// location when the order clears the path (or the unit has none), else from
// the path's end, the new route appended there; a search that finds nothing
// leaves the old path as it was. Sent by a machine holding the unit's
// country, or by the authority for any unit (the game's own orders).
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "military/UnitReference.h"

class CReader;
class CUnit;
class CWriter;

class CMoveOrderCommand : public CGameCommand {
public:
    CMoveOrderCommand();
    // The unit, the target, the flag, and the unit's present location.
    CMoveOrderCommand(const CUnit& unit, int32_t province, bool clear);

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    // The unit's owner (the empty tag when the unit is not found).
    CCountryTag GetActingCountry() const override;
    bool IsValidInGame() const override;
    void Execute() override;

    const CUnitReference& GetUnit() const { return m_unit; }
    const CId& GetUnitId() const { return m_unit.GetId(); }
    int32_t GetProvince() const { return m_province; }
    int32_t GetLocation() const { return m_location; }
    bool IsClear() const { return m_clear; }

private:
    CUnitReference m_unit;
    int32_t m_province = 0;
    // Travels with the order; nothing reads it.
    int32_t m_location = 0;
    bool m_clear = false;
};
