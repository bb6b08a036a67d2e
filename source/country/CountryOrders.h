#pragma once
// The orders a country posts for its screens: each names the country and
// carries its arguments, is written under its keyword as
// `<keyword> = { country = TAG members }`, and is posted to the running
// session. Executing them (their validity and effects) comes with the
// player commands.
#include <cstdint>

#include "core/FixedPoint.h"
#include "country/CountrySession.h"
#include "data/ObjectId.h"

class CWriter;

// A leader of a kind: 0 general, 1 admiral, 2 conquistador, 3 explorer.
class CCreateLeaderCommand : public CCountryCommand {
public:
    CCreateLeaderCommand(const CCountryTag& tag, int32_t kind) : CCountryCommand(tag), m_kind(kind) {}
    int32_t GetType() const override;
    int32_t GetKind() const { return m_kind; }
    // country, type.
    void WriteMembers(CWriter& writer) const override;

private:
    int32_t m_kind;
};

// The ruler becomes a leader.
class CConvertKingCommand : public CCountryCommand {
public:
    using CCountryCommand::CCountryCommand;
    int32_t GetType() const override;
};

class CTakeWartaxesCommand : public CCountryCommand {
public:
    CTakeWartaxesCommand(const CCountryTag& tag, bool raise) : CCountryCommand(tag), m_raise(raise) {}
    int32_t GetType() const override;
    bool IsRaise() const { return m_raise; }
    // country, wartax = 1 or 0.
    void WriteMembers(CWriter& writer) const override;

private:
    bool m_raise;
};

class CExtendLoanCommand : public CCountryCommand {
public:
    CExtendLoanCommand(const CCountryTag& tag, const CId& loan) : CCountryCommand(tag), m_loan(loan) {}
    int32_t GetType() const override;
    const CId& GetLoan() const { return m_loan; }
    // country, loan = the loan's id.
    void WriteMembers(CWriter& writer) const override;

private:
    CId m_loan;
};

class CChangeMaintenanceCommand : public CCountryCommand {
public:
    CChangeMaintenanceCommand(const CCountryTag& tag, CFixedPoint land, CFixedPoint naval)
        : CCountryCommand(tag), m_land(land), m_naval(naval) {}
    int32_t GetType() const override;
    CFixedPoint GetLand() const { return m_land; }
    CFixedPoint GetNaval() const { return m_naval; }
    // country, land_maintenance, naval_maintenance.
    void WriteMembers(CWriter& writer) const override;

private:
    CFixedPoint m_land;
    CFixedPoint m_naval;
};

class CCreateCoTCommand : public CCountryCommand {
public:
    CCreateCoTCommand(const CCountryTag& tag, int32_t province) : CCountryCommand(tag), m_province(province) {}
    int32_t GetType() const override;
    int32_t GetProvince() const { return m_province; }
    // country, province.
    void WriteMembers(CWriter& writer) const override;

private:
    int32_t m_province;
};
