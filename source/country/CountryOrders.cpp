#include "country/CountryOrders.h"

#include <memory>

#include "country/Country.h"
#include "country/Loan.h"
#include "data/Keywords.h"
#include "data/Writer.h"

namespace {

void PostCountryOrder(std::unique_ptr<CCountryCommand> command) {
    if (CSession* session = GetSession()) session->PostCommand(std::move(command));
}

}  // namespace

int32_t CCreateLeaderCommand::GetType() const { return KW_CREATE_LEADER; }

void CCreateLeaderCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_TYPE, m_kind);
}

int32_t CConvertKingCommand::GetType() const { return KW_CONVERT_KING; }

int32_t CTakeWartaxesCommand::GetType() const { return KW_TAKE_WARTAXES; }

void CTakeWartaxesCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_WARTAX, m_raise ? 1 : 0);
}

int32_t CExtendLoanCommand::GetType() const { return KW_EXTEND_LOAN; }

void CExtendLoanCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteId(KW_LOAN, m_loan);
}

int32_t CChangeMaintenanceCommand::GetType() const { return KW_CHANGE_MAINTENANCE; }

void CChangeMaintenanceCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteFixedPoint(KW_LAND_MAINTENANCE, m_land);
    writer.WriteFixedPoint(KW_NAVAL_MAINTENANCE, m_naval);
}

int32_t CCreateCoTCommand::GetType() const { return KW_CREATE_COT; }

void CCreateCoTCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_PROVINCE, m_province);
}

void CCountry::PostCreateLeaderCommand(int32_t kind) const {
    PostCountryOrder(std::make_unique<CCreateLeaderCommand>(m_tag, kind));
}

void CCountry::PostConvertKingCommand() const { PostCountryOrder(std::make_unique<CConvertKingCommand>(m_tag)); }

void CCountry::PostWarTaxesCommand(bool raise) const {
    PostCountryOrder(std::make_unique<CTakeWartaxesCommand>(m_tag, raise));
}

void CCountry::PostExtendLoanCommand(const CLoan& loan) const {
    PostCountryOrder(std::make_unique<CExtendLoanCommand>(m_tag, loan.GetId()));
}

void CCountry::PostChangeMaintenanceCommand(CFixedPoint land, CFixedPoint naval) const {
    PostCountryOrder(std::make_unique<CChangeMaintenanceCommand>(m_tag, land, naval));
}

void CCountry::PostCreateCoTCommand(int32_t province) const {
    PostCountryOrder(std::make_unique<CCreateCoTCommand>(m_tag, province));
}
