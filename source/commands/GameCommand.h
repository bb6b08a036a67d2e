#pragma once
// The base of every command the game registers. Each class names who may
// send it (its sender rule), and validity always starts with that rule: a
// command arriving from another machine is refused on every machine alike
// when its sender had no right to it. The authority is machine 1 (a host or a
// game without network).
//
// Commands that create objects under ids carry ids the posting machine drew
// (CreateNewId: type 4712 + the machine's id); at execution such an id must
// be of the sender's type and unused (IsCarriedIdFree).
#include <cstdint>
#include <string>

#include "rules/CountryTag.h"
#include "session/Command.h"

class CId;
class CReader;
class CWriter;

// Who may send a command.
enum ESenderRule : int32_t {
    // No rule given: such a class is an error (the registry check names it).
    SENDER_RULE_NONE = 0,
    // The authority alone.
    SENDER_AUTHORITY = 1,
    // The authority, or the machine the command names.
    SENDER_AUTHORITY_OR_NAMED_MACHINE = 2,
    // A machine whose players entry holds the acting country, or the
    // authority for a country no player holds.
    SENDER_COUNTRY_HOLDER = 3,
    // As SENDER_COUNTRY_HOLDER, and the authority for any country.
    SENDER_COUNTRY_HOLDER_OR_AUTHORITY = 4,
    // The authority, or any machine with a players entry.
    SENDER_AUTHORITY_OR_PLAYER = 5,
    // Any machine an endpoint stamped; the command itself checks what the
    // sender may say (chat lines show the stamped machine's player).
    SENDER_ANY_MACHINE = 6,
};

// The machine id of the game's authority.
constexpr int32_t kAuthorityMachineId = 1;

class CGameCommand : public CCommand {
public:
    using CCommand::CCommand;

    virtual ESenderRule GetSenderRule() const = 0;
    // The acting country (the country-holder rules); the empty tag for
    // commands that act for none.
    virtual CCountryTag GetActingCountry() const { return CCountryTag(); }
    // The machine the command names (SENDER_AUTHORITY_OR_NAMED_MACHINE); -1
    // for none.
    virtual int32_t GetNamedMachine() const { return -1; }

    // The sender's rule, then the game's end (no order is valid after it),
    // then the class's own test.
    bool IsValid() const final;
    // Whether the stamped sender may send this command.
    bool IsSenderAllowed() const;
    // The sender's rule in words when the sender may not send it, else the
    // class's own reason.
    std::string GetRefusalReason() const final;

protected:
    // The class's own test against the game state; true in the base.
    virtual bool IsValidInGame() const { return true; }
    // Why IsValidInGame said no, in words for the log.
    virtual std::string GetInvalidReason() const { return "not valid in the game's present state"; }
    // The id is of the sender's run-time type and no object holds it.
    bool IsCarriedIdFree(const CId& id) const;
};

// The sender is the authority.
bool IsAuthorityMachine(int32_t machineId);
// The machine's players entry holds the country, or the authority sends for
// a country that no players entry holds.
bool DoesMachineHoldCountry(int32_t machineId, const CCountryTag& country);

// A country key: the letters looked up in the country table ("---" when no
// country has them).
CCountryTag ReadCommandTag(CReader& reader);
