#pragma once
// diplomaticactioncommand = { <base> <action keyword> = { <the action's keys> } }:
// a diplomatic action sent (type 0) or answered (1 declined, 2 accepted),
// run on every machine in command order. The acting country is the actor for
// a proposal and the recipient for an answer.
//
// Valid when the action is a regular one between regular countries (no
// "---", "XXX", rebels, natives or pirates, no country twice) and it still
// fits their relations (IsPossible); a proposal besides needs the actor's
// envoy home, every sending condition (CanBeSent) and a date within the last
// month; an answer must match a proposal still open (same kind, countries,
// value, date and terms). A second action block in one command is skipped
// and makes it invalid.
//
// Execute does not repeat that test: a caller that must run an action at once
// inside its own command (the calls of a declaration of war) builds the
// command and executes it directly.
#include <memory>
#include <string>

#include "commands/GameCommand.h"

class CDiplomaticAction;

class CDiplomaticActionCommand : public CGameCommand {
public:
    CDiplomaticActionCommand();
    // Takes the action.
    explicit CDiplomaticActionCommand(std::unique_ptr<CDiplomaticAction> action);
    // The copy holds a copy of the action.
    CDiplomaticActionCommand(const CDiplomaticActionCommand& other);
    CDiplomaticActionCommand& operator=(const CDiplomaticActionCommand&) = delete;
    ~CDiplomaticActionCommand() override;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    // The held action, or the shared null action.
    const CDiplomaticAction& GetAction() const;
    // The held action's keyword ("allianceaction", "declarewar"): the
    // opponents' orders are counted by the kind of action; the command type
    // for none.
    int32_t GetTallyKind() const override;
    // A second action block was met while reading.
    bool HasExtraAction() const { return m_extraAction; }

protected:
    bool IsValidInGame() const override;
    std::string GetInvalidReason() const override;

private:
    // Why the command is refused; empty when valid.
    std::string FindRefusal() const;

    std::unique_ptr<CDiplomaticAction> m_action;
    bool m_extraAction = false;
};
