#pragma once
// The orders a country's own work posts (the automatic bank loan and the
// bankruptcy of the monthly pass, the orders of its screens), and the
// session of the running game they are posted to. A country order names its
// acting country under `country`; it may come from a machine whose player
// holds that country, or from the authority for a country no player holds.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "data/ObjectId.h"
#include "rules/CountryTag.h"

class CReader;
class CSession;
class CWriter;

class CCountryCommand : public CGameCommand {
public:
    CCountryCommand(int32_t type, const CCountryTag& tag) : CGameCommand(type), m_tag(tag) {}
    const CCountryTag& GetTag() const { return m_tag; }
    CCountryTag GetActingCountry() const override { return m_tag; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    // The base keys, then country = the tag's letters.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The acting country is given.
    bool IsValidInGame() const override { return m_tag.IsValid(); }

private:
    CCountryTag m_tag;
};

// The country takes a loan from the bank. The authority posts it for any
// country (the monthly pass posts it for human countries too). The poster
// draws the loan's id, so every machine creates the loan under it.
class CTakeBankLoanCommand : public CCountryCommand {
public:
    CTakeBankLoanCommand();
    // Draws the loan's id (CreateNewId).
    explicit CTakeBankLoanCommand(const CCountryTag& tag);
    CTakeBankLoanCommand(const CCountryTag& tag, const CId& loan);
    const CId& GetLoan() const { return m_loan; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    // country, id = the loan's id block.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // A loan of the country's interest and size, due in 60 months, its amount
    // booked as income (category 7); "BANKLOAN" to the country's player.
    void Execute() override;

protected:
    // Fewer than five bank loans, and the carried id is the sender's and free.
    bool IsValidInGame() const override;

private:
    CId m_loan;
};

// The country declares bankruptcy; the authority may post it for any
// country.
class CGoBankruptCommand : public CCountryCommand {
public:
    explicit CGoBankruptCommand(const CCountryTag& tag = CCountryTag());
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    bool IsValidInGame() const override;
};

// The running game's session (null: none, and no machine is the authority);
// the caller keeps it alive while it is installed.
void SetSession(CSession* session);
CSession* GetSession();
// Posts an order of a country's own daily work to the running game's
// session: while the authority holds its posts of a tick, it waits in the
// game's outbox with them, so the order of commands never depends on how
// turns fell into frames. Nothing without a session.
void PostCountryWorkCommand(std::unique_ptr<CCommand> command);
