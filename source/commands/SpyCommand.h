#pragma once
// send_spy = { <base> target = <province id> action = <name> country = "ABC" }:
// a country sends a spy to carry out a spy action against a province of
// another country. It holds while the action is known, the target is a
// province of the map owned by a regular country other than the sender, and
// the sender may send that spy there (CCountry::CanSendSpy), tested again at
// execution, so that of two orders leaning on one spy the second is refused.
//
// Executing it draws four numbers (the sender's and the target's scope
// seeds, discovery, success), applies what a discovered spy costs the
// sender, runs the action's effect on success, tells the local player of
// either side, and uses one spy and books its cost whatever came of it.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "rules/CountryTag.h"

class CCountry;
class CProvince;
class CSpyAction;

class CSpyCommand : public CGameCommand {
public:
    CSpyCommand();
    CSpyCommand(const CSpyAction* action, const CCountryTag& sender, int32_t target);

    // The base keys, target, action (its name as a keyword), country.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override { return m_sender; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    const CSpyAction* GetAction() const { return m_action; }
    const CCountryTag& GetSender() const { return m_sender; }
    int32_t GetTarget() const { return m_target; }

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    // The target's live province when the id lies on the map (1 .. count - 1).
    CProvince* FindTarget() const;

    const CSpyAction* m_action = nullptr;
    CCountryTag m_sender;
    int32_t m_target = 0;
};
