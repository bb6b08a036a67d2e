/*
 * Writes, reads and copies the country orders, and routes a country's own orders to the running
 * game. The acting country's tag goes out after the base keys and comes back by its key. One
 * file-wide session pointer, not owned here, is what the posting falls back on.
 */
#include "country/CountrySession.h"

#include "data/Keywords.h"
#include "game/GameState.h"
#include "session/Session.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

CSession* g_countrySession = nullptr;

}  // namespace

void CCountryCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_COUNTRY, m_tag.GetText());
}

void CCountryCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_COUNTRY) {
        m_tag = ReadCommandTag(reader);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

// Executing the economy orders: commands/EconomyCommands.cpp.
std::unique_ptr<CCommand> CTakeBankLoanCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CTakeBankLoanCommand>(*this);
}

CGoBankruptCommand::CGoBankruptCommand(const CCountryTag& tag) : CCountryCommand(KW_GO_BANKRUPT, tag) {}

std::unique_ptr<CCommand> CGoBankruptCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CGoBankruptCommand>(*this);
}

void SetSession(CSession* session) { g_countrySession = session; }

CSession* GetSession() { return g_countrySession; }

void PostCountryWorkCommand(std::unique_ptr<CCommand> command) {
    CGameState* game = GetGameState();
    // The held outbox is tried first, whether or not a session is installed; with neither, the
    // command is destroyed when this function returns.
    if (game && game->IsOutboxHeld())
        game->PostAuthorityCommand(std::move(command));
    else if (g_countrySession)
        g_countrySession->PostCommand(std::move(command));
}
