#include "country/CountrySession.h"

#include <utility>

#include "data/Keywords.h"
#include "data/Writer.h"

namespace {

CSession* g_countrySession = nullptr;

}  // namespace

void CCountryCommand::WriteMembers(CWriter& writer) const { writer.WriteString(KW_COUNTRY, m_tag.GetText()); }

int32_t CTakeBankLoanCommand::GetType() const { return KW_TAKE_BANK_LOAN; }

int32_t CGoBankruptCommand::GetType() const { return KW_GO_BANKRUPT; }

void CSession::PostCommand(std::unique_ptr<CCountryCommand> command) {
    if (command) m_posted.push_back(std::move(command));
}

void SetSession(CSession* session) { g_countrySession = session; }

CSession* GetSession() { return g_countrySession; }
