#pragma once
// execute_decision_command = { <base> decision = "<name>" scope = { ... } }:
// a decision taken in a scope (a country's, or a province's for a province
// decision), posted by whoever takes it and run on every machine. It holds
// while the decision is known, the scope's province lies on the map and the
// decision's potential and allow blocks hold in the scope; executing it tells
// the players, runs the effect, refreshes the country's totals and modifiers
// and records the decision in the history, dated today. The scope is reseeded
// before the check and before the effect, so random conditions and actions
// come out alike on every machine.
//
// The acting country is the scope's country, else its province's owner; a
// machine that does not hold that country is refused.
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "script/EventScope.h"

class CDecision;

class CExecuteDecisionCommand : public CGameCommand {
public:
    CExecuteDecisionCommand();
    CExecuteDecisionCommand(std::string decision, const CEventScope& scope);
    // The copy's scope is its own this-scope.
    CExecuteDecisionCommand(const CExecuteDecisionCommand& other);
    CExecuteDecisionCommand& operator=(const CExecuteDecisionCommand&) = delete;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    const std::string& GetDecisionName() const { return m_decision; }
    const CEventScope& GetScope() const { return m_scope; }

protected:
    bool IsValidInGame() const override;

private:
    // The decision of the name: the country table, then the province, then
    // the religion table.
    const CDecision* FindCommandDecision() const;
    // The scope's province lies on the map (0 is none).
    bool IsScopeProvinceInRange() const;

    std::string m_decision;
    // Reseeded (and re-pointed at itself) by the check and the execution.
    mutable CEventScope m_scope;
};
