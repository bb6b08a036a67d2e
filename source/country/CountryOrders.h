#pragma once
// The orders a country posts for its screens: each names the country and
// carries its arguments, is written under its keyword as
// `<keyword> = { country = TAG members }`, and is posted to the running
// session. Executing them (their effects and own validity tests) comes with
// the player commands.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "country/CountrySession.h"
#include "data/ObjectId.h"

class CReader;
class CWriter;

// The leader commands carry a leader template: the type (and the ruler's
// name for convert_king) from the poster; execution rolls the name and skills
// into it before the real leader copies them. It never takes an id.
class CCommandLeader;
class CLeader;

// A leader of a kind: 0 general, 1 admiral, 2 conquistador, 3 explorer.
// country, leader = the template's block.
class CCreateLeaderCommand : public CCountryCommand {
public:
    explicit CCreateLeaderCommand(const CCountryTag& tag = CCountryTag(), int32_t kind = 0);
    CCreateLeaderCommand(const CCreateLeaderCommand& other);
    CCreateLeaderCommand& operator=(const CCreateLeaderCommand&) = delete;
    ~CCreateLeaderCommand() override;
    int32_t GetKind() const;
    // The template (a CLeader).
    const CLeader& GetTemplate() const;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    std::unique_ptr<CCommandLeader> m_template;
};

// The ruler becomes a general: country, leader = the template's block.
class CConvertKingCommand : public CCountryCommand {
public:
    explicit CConvertKingCommand(const CCountryTag& tag = CCountryTag());
    CConvertKingCommand(const CConvertKingCommand& other);
    CConvertKingCommand& operator=(const CConvertKingCommand&) = delete;
    ~CConvertKingCommand() override;
    // The template (a CLeader).
    const CLeader& GetTemplate() const;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

protected:
    bool IsValidInGame() const override;

private:
    std::unique_ptr<CCommandLeader> m_template;
};

// Raises war taxes (raise = yes) or lifts them (no).
class CTakeWartaxesCommand : public CCountryCommand {
public:
    explicit CTakeWartaxesCommand(const CCountryTag& tag = CCountryTag(), bool raise = true);
    bool IsRaise() const { return m_raise; }
    // country, toggle = yes or no.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    void Execute() override;

protected:
    // Raising: at war and not raised yet; lifting: raised a year ago or more.
    bool IsValidInGame() const override;

private:
    bool m_raise;
};

class CExtendLoanCommand : public CCountryCommand {
public:
    explicit CExtendLoanCommand(const CCountryTag& tag = CCountryTag(), const CId& loan = CId());
    const CId& GetLoan() const { return m_loan; }
    // country, loan = the loan's id.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // Due 1825 days later, its interest 3 higher.
    void Execute() override;

protected:
    // A loan the acting country lists, due today or earlier.
    bool IsValidInGame() const override;

private:
    CId m_loan;
};

class CChangeMaintenanceCommand : public CCountryCommand {
public:
    explicit CChangeMaintenanceCommand(const CCountryTag& tag = CCountryTag(), CFixedPoint land = CFixedPoint(1000),
                                       CFixedPoint naval = CFixedPoint(1000));
    CFixedPoint GetLand() const { return m_land; }
    CFixedPoint GetNaval() const { return m_naval; }
    // country, land_maintenance, naval_maintenance.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // The shares set, the modifiers and maximum manpower rebuilt.
    void Execute() override;

protected:
    // Both shares 0 .. 1.000.
    bool IsValidInGame() const override;

private:
    CFixedPoint m_land;
    CFixedPoint m_naval;
};

class CCreateCoTCommand : public CCountryCommand {
public:
    explicit CCreateCoTCommand(const CCountryTag& tag = CCountryTag(), int32_t province = 0);
    int32_t GetProvince() const { return m_province; }
    // country, location = the province.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;
    // Paid (economy value 32, category 8), the centre made with history and
    // every province assigned afresh.
    void Execute() override;

protected:
    bool IsValidInGame() const override;

private:
    int32_t m_province;
};
