/*
 * Builds the economy orders of a country and hands them, with the leader orders, to the running
 * session. A CCountry Post method wraps the country's own tag and the arguments in a new command
 * and gives up ownership of it; the country itself is not changed here, which is why these methods
 * can be const. For the commands defined here, WriteMembers and ReadToken are a pair: a key
 * written by one must be recognised by the other, or the argument is lost on reading.
 */
#include "country/CountryOrders.h"

#include <memory>

#include "commands/EconomyCommands.h"
#include "country/Country.h"
#include "country/Loan.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/Session.h"

namespace {

// Takes ownership of the command. With no session running the command is simply destroyed on
// return, and the caller is not told.
void PostCountryOrder(std::unique_ptr<CCountryCommand> command) {
    if (CSession* session = GetSession()) session->PostCommand(std::move(command));
}

}  // namespace

// The leader commands live with the other leader commands (commands/LeaderCommands.cpp).

CTakeWartaxesCommand::CTakeWartaxesCommand(const CCountryTag& tag, bool raise)
    : CCountryCommand(KW_TAKE_WARTAXES, tag), m_raise(raise) {}

void CTakeWartaxesCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TOGGLE) {
        // A block without this key leaves m_raise as constructed, and the default is true, so it
        // reads as an order to raise.
        reader.ReadBool(m_raise);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

// The copy constructor carries the tag and the argument over; the string parameter is ignored.
std::unique_ptr<CCommand> CTakeWartaxesCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CTakeWartaxesCommand>(*this);
}

void CTakeWartaxesCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteBool(KW_TOGGLE, m_raise);
}

CExtendLoanCommand::CExtendLoanCommand(const CCountryTag& tag, const CId& loan)
    : CCountryCommand(KW_EXTEND_LOAN, tag), m_loan(loan) {}

void CExtendLoanCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LOAN) {
        reader.ReadId(m_loan);
        return;
    }
    // Keys not handled above belong to the base class, which must still see them.
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CExtendLoanCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CExtendLoanCommand>(*this);
}

void CExtendLoanCommand::WriteMembers(CWriter& writer) const {
    // The base members go first, so the country precedes the loan in the block.
    CCountryCommand::WriteMembers(writer);
    writer.WriteId(KW_LOAN, m_loan);
}

CChangeMaintenanceCommand::CChangeMaintenanceCommand(const CCountryTag& tag, CFixedPoint land, CFixedPoint naval)
    : CCountryCommand(KW_CHANGE_MAINTENANCE, tag), m_land(land), m_naval(naval) {}

void CChangeMaintenanceCommand::ReadToken(CReader& reader, int32_t keyId) {
    // Each share has its own key, so their order in the block does not matter; a missing one keeps
    // its constructed value, by default CFixedPoint(1000), that is 1.000.
    switch (keyId) {
        case KW_LAND_MAINTENANCE: reader.ReadFixedPoint(m_land); return;
        case KW_NAVAL_MAINTENANCE: reader.ReadFixedPoint(m_naval); return;
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CChangeMaintenanceCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeMaintenanceCommand>(*this);
}

void CChangeMaintenanceCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteFixedPoint(KW_LAND_MAINTENANCE, m_land);
    writer.WriteFixedPoint(KW_NAVAL_MAINTENANCE, m_naval);
}

CCreateCoTCommand::CCreateCoTCommand(const CCountryTag& tag, int32_t province)
    : CCountryCommand(KW_CREATE_COT, tag), m_province(province) {}

void CCreateCoTCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LOCATION) {
        reader.ReadInt(m_province);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CCreateCoTCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCreateCoTCommand>(*this);
}

void CCreateCoTCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_LOCATION, m_province);
}

void CCountry::PostCreateLeaderCommand(int32_t kind) const {
    PostCountryOrder(std::make_unique<CCreateLeaderCommand>(m_tag, kind));
}

void CCountry::PostConvertKingCommand() const { PostCountryOrder(std::make_unique<CConvertKingCommand>(m_tag)); }

void CCountry::PostWarTaxesCommand(bool raise) const {
    PostCountryOrder(std::make_unique<CTakeWartaxesCommand>(m_tag, raise));
}

// The order holds the loan's id rather than a pointer, so it can be written out and does not
// depend on this object's lifetime.
void CCountry::PostExtendLoanCommand(const CLoan& loan) const {
    PostCountryOrder(std::make_unique<CExtendLoanCommand>(m_tag, loan.GetId()));
}

void CCountry::PostPayLoanCommand(const CLoan& loan) const {
    PostCountryOrder(std::make_unique<CPayLoanCommand>(m_tag, loan.GetId()));
}

void CCountry::PostCancelLoanCommand(const CLoan& loan) const {
    PostCountryOrder(std::make_unique<CCancelLoanCommand>(m_tag, loan.GetId()));
}

// Both shares travel in one order, so a caller changing only one must pass the present value of
// the other.
void CCountry::PostChangeMaintenanceCommand(CFixedPoint land, CFixedPoint naval) const {
    PostCountryOrder(std::make_unique<CChangeMaintenanceCommand>(m_tag, land, naval));
}

// The province is not checked here; the command has its own validity test.
void CCountry::PostCreateCoTCommand(int32_t province) const {
    PostCountryOrder(std::make_unique<CCreateCoTCommand>(m_tag, province));
}
