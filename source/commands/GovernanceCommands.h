#pragma once
// Orders that change how a country is governed and what it believes: taking
// a national idea into a slot, moving the policy sliders, changing the form
// of government, sending or recalling a missionary and claiming the defender
// of the faith. Each names its acting country under `country`; giving in to
// rebels' demands names it through its scope.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/CountrySession.h"
#include "script/EventScope.h"

class CGovernment;
class CIdea;
class CReader;
class CWriter;

// changeidea = { <base> country = "C" value = SLOT idea = "NAME" }: the idea
// goes into the slot; replacing a held idea costs 3.0 stability and rolls
// revolts with the risk raised by the whole points stability was below +3.
// Refused for a slot outside the country's (or beyond those its government
// technology opens), an idea held already or not allowed, and a replacement
// below 0 stability.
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

// changepolicies = { <base> country = "C" data = { P0 P1 ... } }: one
// position per policy slider, in the sliders' order. Of the sliders that
// move, only the last one's on-action (left or right by its direction)
// fires, in a scope seeded by one draw taken only then; the next change
// waits the government's term. Refused before that date and for a list
// that does not give every slider exactly one position.
class CChangePolicies : public CCountryCommand {
public:
    explicit CChangePolicies(const CCountryTag& tag = CCountryTag(), std::vector<int32_t> positions = {});
    const std::vector<int32_t>& GetPositions() const { return m_positions; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    std::vector<int32_t> m_positions;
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

// execute_rebel_acceptance_command = { <base> scope = { country = "C"
// rebel_faction = { id type } seed = N } }: the scope's country gives in to
// the faction's demands, every machine drawing the demands' numbers from the
// scope's own seed. Refused for a faction the game no longer has.
class CExecuteRebelAcceptanceCommand : public CGameCommand {
public:
    explicit CExecuteRebelAcceptanceCommand(const CEventScope& scope = CEventScope());
    CExecuteRebelAcceptanceCommand(const CExecuteRebelAcceptanceCommand& other);
    CExecuteRebelAcceptanceCommand& operator=(const CExecuteRebelAcceptanceCommand&) = delete;
    const CEventScope& GetScope() const { return m_scope; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override { return m_scope.GetCountry(); }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CEventScope m_scope;
};

// send_missionary = { <base> country = "C" location = N cancel = yes|no }:
// a missionary starts in the province (its end a thousand years away), or
// the country's own missionary there is recalled without refund.
class CSendMissionaryCommand : public CCountryCommand {
public:
    explicit CSendMissionaryCommand(const CCountryTag& tag = CCountryTag(), int32_t location = 0,
                                    bool cancel = false);
    int32_t GetLocation() const { return m_location; }
    bool IsCancel() const { return m_cancel; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    int32_t m_location;
    bool m_cancel;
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
