#pragma once
// Orders that change how a country is governed and what it believes: taking
// a national idea into a slot, changing the form of government and claiming
// the defender of the faith. Each names its acting country under `country`.
#include <cstdint>
#include <memory>
#include <string>

#include "country/CountrySession.h"

class CGovernment;
class CIdea;
class CReader;
class CWriter;

// changeidea = { <base> country = "C" value = SLOT idea = "NAME" }: the idea
// goes into the slot; replacing a held idea costs 3.0 stability and rolls
// revolts with the risk raised by the whole points stability was below +3.
// Refused for a slot outside the country's, an idea held already or not
// allowed, and a replacement below 0 stability.
class CChangeIdea : public CCountryCommand {
public:
    explicit CChangeIdea(const CCountryTag& tag = CCountryTag(), const CIdea* idea = nullptr, int32_t slot = -1);
    const CIdea* GetIdea() const { return m_idea; }
    int32_t GetSlot() const { return m_slot; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    const CIdea* m_idea;
    int32_t m_slot;
};

// changefog = { <base> country = "C" government = "NAME" }: a monarchy
// becoming a republic ends every royal marriage with the country; stability
// falls by the whole points of twice the conversion value (at least 1.0; the
// computer exactly 1.0); the next policy change waits a term. Refused under
// a regency and for a government the country cannot take.
class CChangeFoG : public CCountryCommand {
public:
    explicit CChangeFoG(const CCountryTag& tag = CCountryTag(), const CGovernment* government = nullptr);
    const CGovernment* GetGovernment() const { return m_government; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    const CGovernment* m_government;
};

// claimdefender = { <base> country = "C" }: the country becomes its state
// religion's defender; a human pays the cost.
class CClaimDefender : public CCountryCommand {
public:
    explicit CClaimDefender(const CCountryTag& tag = CCountryTag());
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};
