#pragma once
// assign_leader = { <base> leader = { id = N type = 38 } unit = { id = N type = T } }:
// puts a leader of the unit's owner at the head of an army or fleet, or, with
// no leader (none sent, or its id gone), takes the unit's leader away. The
// unit's owner acts; the leader key is written only while the leader is alive.
// (The recruitment and ruler-to-general orders are declared with the
// country's orders; their bodies live in LeaderCommands.cpp too.)
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "data/ObjectId.h"
#include "military/UnitReference.h"

class CLeader;
class CReader;
class CUnit;
class CWriter;

class CAssignLeaderCommand : public CGameCommand {
public:
    CAssignLeaderCommand();
    // Null or the null leader: take the unit's leader away.
    CAssignLeaderCommand(const CUnit& unit, const CLeader* leader);

    const CUnitReference& GetUnit() const { return m_unit; }
    const CId& GetLeaderId() const { return m_leader; }

    // Whether the unit may change its leader now: a unit of a real country,
    // not retreating, in no battle, not aboard a fleet, a fleet only in a
    // port (not at sea), standing where the controller is not at war with
    // its owner.
    static bool CanTakeLeader(const CUnit& unit);

    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    // The unit's owner (the empty tag when the unit is not found).
    CCountryTag GetActingCountry() const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    // A live unit that may take a leader now (CanTakeLeader); a leader that
    // is still found must be one of the owner's leaders and of the unit's
    // kind.
    bool IsValidInGame() const override;

private:
    CUnitReference m_unit;
    CId m_leader;
};
