#pragma once
// The least of the game session the country's monthly work needs: whether
// this machine is the game's authority, and a place to post the orders that
// leave the monthly pass (the automatic bank loan and the bankruptcy). The
// session keeps the posted orders in the order posted; executing them, their
// senders and their travel to the other machines come with the session
// itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CReader;
class CWriter;

// An order about one country, posted by that country's monthly pass.
class CCountryCommand : public CPersistent {
public:
    explicit CCountryCommand(const CCountryTag& tag) : m_tag(tag) {}
    // The type keyword.
    virtual int32_t GetType() const = 0;
    const CCountryTag& GetTag() const { return m_tag; }
    // country = the tag's letters.
    void WriteMembers(CWriter& writer) const override;

private:
    CCountryTag m_tag;
};

// The country takes a loan from the bank.
class CTakeBankLoanCommand : public CCountryCommand {
public:
    using CCountryCommand::CCountryCommand;
    int32_t GetType() const override;
};

// The country declares bankruptcy.
class CGoBankruptCommand : public CCountryCommand {
public:
    using CCountryCommand::CCountryCommand;
    int32_t GetType() const override;
};

class CSession {
public:
    // A local game is its own authority.
    explicit CSession(bool authority = true) : m_authority(authority) {}

    bool IsAuthority() const { return m_authority; }
    void SetAuthority(bool authority) { m_authority = authority; }

    // Keeps the order at the end of the posted list.
    void PostCommand(std::unique_ptr<CCountryCommand> command);
    const std::vector<std::unique_ptr<CCountryCommand>>& GetPostedCommands() const { return m_posted; }
    void ClearPostedCommands() { m_posted.clear(); }

private:
    bool m_authority;
    std::vector<std::unique_ptr<CCountryCommand>> m_posted;
};

// The running game's session (null: none, and no machine is the authority);
// the caller keeps it alive while it is installed.
void SetSession(CSession* session);
CSession* GetSession();
