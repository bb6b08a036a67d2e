#pragma once
// Orders that change a country's standing rather than its purse: releasing a
// vassal, starting a succession war, discovering a province, moving the
// capital, renaming a province or its capital city and an elector's vote.
// Each names its acting country (the overlord, the contested country, the
// discoverer, the mover, the province's owner, the elector) for the sender
// rule; a province id is checked against the map before any use.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "rules/CountryTag.h"

class CReader;
class CWriter;

// createvassal = { <base> from = "V" to = "O" }: O releases V, which owns
// nothing, as its vassal with the cores O owns and controls (O's capital
// kept). Refused unless O is at peace and may release V now (a dialog may
// post long after it was opened).
class CCreateVassalCommand : public CGameCommand {
public:
    explicit CCreateVassalCommand(const CCountryTag& vassal = CCountryTag(), const CCountryTag& overlord = CCountryTag());
    const CCountryTag& GetVassal() const { return m_vassal; }
    const CCountryTag& GetOverlord() const { return m_overlord; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override { return m_overlord; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CCountryTag m_vassal;
    CCountryTag m_overlord;
};

// create_succession_war = { <base> target = "T" first = "F" second = "S" }:
// S declares war on F over T's succession; T joins F's side.
class CCreateSuccessionWarCommand : public CGameCommand {
public:
    explicit CCreateSuccessionWarCommand(const CCountryTag& target = CCountryTag(),
                                         const CCountryTag& first = CCountryTag(),
                                         const CCountryTag& second = CCountryTag());
    const CCountryTag& GetTarget() const { return m_target; }
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }
    // The contested country's player, or the authority for a computer-run
    // first claimant.
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    CCountryTag GetActingCountry() const override { return m_target; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CCountryTag m_target;
    CCountryTag m_first;
    CCountryTag m_second;
};

// discovercommand = { <base> country = "C" province = N }: C discovers the
// province (recorded in its history). The authority may post it for anyone.
class CDiscoverCommand : public CGameCommand {
public:
    explicit CDiscoverCommand(const CCountryTag& country = CCountryTag(), int32_t province = -1);
    const CCountryTag& GetCountryTag() const { return m_country; }
    int32_t GetProvince() const { return m_province; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    CCountryTag GetActingCountry() const override { return m_country; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CCountryTag m_country;
    int32_t m_province;
};

// move_capital = { <base> country = "C" location = N }: the capital moves to
// an owned core province at peace; a human needs more than +1 stability and
// pays; everyone loses stability.
class CMoveCapitalCommand : public CGameCommand {
public:
    explicit CMoveCapitalCommand(const CCountryTag& country = CCountryTag(), int32_t location = 0);
    const CCountryTag& GetCountryTag() const { return m_country; }
    int32_t GetLocation() const { return m_location; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override { return m_country; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CCountryTag m_country;
    int32_t m_location;
};

// The two renames share their members and keys: name = "..." location = N.
// The acting country is the province's owner. A name the edit box cannot
// type (empty, a quote, the section sign, control bytes) is refused.
class CProvinceRenameCommand : public CGameCommand {
public:
    CProvinceRenameCommand(int32_t type, std::string name, int32_t location);
    const std::string& GetName() const { return m_name; }
    int32_t GetLocation() const { return m_location; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

protected:
    // The province lies on the map and the name could have been typed.
    bool IsValidInGame() const override;

private:
    std::string m_name;
    int32_t m_location;
};

// change_province_name: refused when any province already bears the name in
// any mix of letter case.
class CChangeProvinceNameCommand : public CProvinceRenameCommand {
public:
    explicit CChangeProvinceNameCommand(std::string name = std::string(), int32_t location = 0);
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;
};

// change_province_capital_name: the capital city's name, recorded in the
// province's history.
class CChangeProvinceCapitalNameCommand : public CProvinceRenameCommand {
public:
    explicit CChangeProvinceCapitalNameCommand(std::string name = std::string(), int32_t location = 0);
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
};

// cast_electoral_vote_command = { <base> elector = "E" target = "C" }: an
// elector whose waiting time has passed votes for a fit candidate.
class CCastElectoralVoteCommand : public CGameCommand {
public:
    explicit CCastElectoralVoteCommand(const CCountryTag& elector = CCountryTag(),
                                       const CCountryTag& candidate = CCountryTag());
    const CCountryTag& GetElector() const { return m_elector; }
    const CCountryTag& GetCandidate() const { return m_candidate; }
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER; }
    CCountryTag GetActingCountry() const override { return m_elector; }
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    CCountryTag m_elector;
    CCountryTag m_candidate;
};

// Whether a name could come from the rename edit box: not empty, and no
// quote, section sign (0xA7) or control byte.
bool IsTypableProvinceName(const std::string& name);
