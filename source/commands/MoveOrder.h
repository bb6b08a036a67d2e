#pragma once
// The order that sends a unit towards a province:
//
//   move_order = { unit = { id = 7 type = 40 } province = 12 location = 9 clear = yes ... }
//
// Until units march and sail, executing it only records the unit and the
// province, in order, for whoever looks (tests, tools); nothing moves. It is
// valid for a unit that exists and a province of the map other than 0, sent
// by a machine holding the unit's country or by the authority for any unit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/GameCommand.h"
#include "data/ObjectId.h"

class CReader;
class CUnit;
class CWriter;

class CMoveOrderCommand : public CGameCommand {
public:
    CMoveOrderCommand();
    // The unit's id, the target, the flag, and the unit's present location.
    CMoveOrderCommand(const CUnit& unit, int32_t province, bool clear);

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    // The unit's owner (the empty tag when the unit is not found).
    CCountryTag GetActingCountry() const override;
    bool IsValidInGame() const override;
    void Execute() override;

    const CId& GetUnitId() const { return m_unit; }
    int32_t GetProvince() const { return m_province; }
    int32_t GetLocation() const { return m_location; }
    bool IsClear() const { return m_clear; }

private:
    CUnit* FindUnit() const;

    CId m_unit;
    int32_t m_province = 0;
    int32_t m_location = 0;
    bool m_clear = false;
};

struct SRecordedMove {
    CId unit;
    int32_t province = 0;
};
const std::vector<SRecordedMove>& GetRecordedMoves();
void ClearRecordedMoves();
