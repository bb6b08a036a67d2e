/*
 * Turns the taking of a decision, named by a string and set in a scope, into a command that can be
 * written, read back, checked and run. The name is looked up again for the check and for the run,
 * so no pointer to the decision is kept. Both steps clear the scope's this-scope and reseed it
 * before they evaluate anything. The run shows its message before the effect, then refreshes
 * totals and modifiers, and records the history last.
 */
#include "commands/DecisionCommand.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "game/ScopeText.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "rules/GameView.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "system/Log.h"

namespace {

// The live province of a scope's province id on the map, else null.
CProvince* FindDecisionProvince(int32_t id) {
    // Valid ids run from 1 to the province count less one: with a count of 100, id 99 is looked up
    // and id 100 gives null.
    const CMap* map = GetMap();
    if (id <= 0 || !map || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

// A decision text localised for the scope, its placeholders filled (no
// owner country).
std::string LocaliseDecisionCommandText(const CEventScope& scope, const std::string& key) {
    return LocaliseWithScope(scope, key);
}

void LogDecisionCheck(const std::string& text) { LogLine(LOG_RANDOM, "decisioncommand", 2) << text; }

}  // namespace

CExecuteDecisionCommand::CExecuteDecisionCommand() : CGameCommand(KW_EXECUTE_DECISION_COMMAND), m_scope(0) {}

CExecuteDecisionCommand::CExecuteDecisionCommand(std::string decision, const CEventScope& scope)
    : CGameCommand(KW_EXECUTE_DECISION_COMMAND), m_decision(std::move(decision)), m_scope(scope) {
    // The caller's scope may point at a this-scope that does not outlive this command, so the
    // pointer is not kept.
    m_scope.SetThisScope(nullptr);
}

CExecuteDecisionCommand::CExecuteDecisionCommand(const CExecuteDecisionCommand& other)
    : CGameCommand(other), m_decision(other.m_decision), m_scope(other.m_scope) {
    m_scope.SetThisScope(nullptr);
}

void CExecuteDecisionCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_DECISION, m_decision);
    writer.WriteObject(KW_SCOPE, m_scope);
}

void CExecuteDecisionCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DECISION: reader.ReadString(m_decision); return;
        case KW_SCOPE:
            reader.ReadObject(m_scope);
            // A scope that was read starts in the same state as one handed to the constructor.
            m_scope.SetThisScope(nullptr);
            return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CExecuteDecisionCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CExecuteDecisionCommand>(*this);
}

const CDecision* CExecuteDecisionCommand::FindCommandDecision() const {
    return GetDecisionManager().FindDecision(m_decision);
}

bool CExecuteDecisionCommand::IsScopeProvinceInRange() const {
    // Zero passes because a country's decision names no province; a negative id, an id past the
    // map or a missing map fails.
    const int32_t id = m_scope.GetProvince();
    if (id == 0) return true;
    const CMap* map = GetMap();
    return id > 0 && map && id < map->GetProvinceCount();
}

CCountryTag CExecuteDecisionCommand::GetActingCountry() const {
    if (m_scope.GetCountry().IsValid()) return m_scope.GetCountry();
    if (const CProvince* province = FindDecisionProvince(m_scope.GetProvince())) return province->GetOwnerTag();
    return CCountryTag();
}

bool CExecuteDecisionCommand::IsValidInGame() const {
    const CDecision* decision = FindCommandDecision();
    if (!decision || !IsScopeProvinceInRange()) return false;
    m_scope.SetThisScope(nullptr);
    // The scope is mutable so that this const check can reseed it; random conditions then do not
    // depend on earlier use of the scope.
    m_scope.Reseed();
    const bool logged = IsRandomLogEnabled();
    if (logged)
        LogDecisionCheck(" Checking decision - #" + m_decision + " for " + m_scope.GetCountry().GetText() + "\n");
    // The first block that fails ends the check, so allow is not evaluated when potential fails,
    // and the log shows the tree of the failing block alone.
    if (!decision->IsPotential(m_scope)) {
        if (logged)
            LogDecisionCheck(" Failed Potential \n" + decision->GetPotential().ConditionTreeText(m_scope, false, 0));
        return false;
    }
    if (!decision->IsAllowed(m_scope)) {
        if (logged) LogDecisionCheck(" Failed Allowed \n" + decision->GetAllow().ConditionTreeText(m_scope, false, 0));
        return false;
    }
    return true;
}

void CExecuteDecisionCommand::Execute() {
    const CDecision* decision = FindCommandDecision();
    // The name and the province are tested again, but potential and allow are not: whoever calls
    // this directly must have settled those.
    if (!decision || !IsScopeProvinceInRange()) return;
    CountGameRun(EGameRunCount::DecisionsTaken);
    m_scope.SetThisScope(nullptr);
    CProvince* province = FindDecisionProvince(m_scope.GetProvince());

    // Messages compare the scope's own country, not the this-country: a
    // province scope without a country is always another's decision.
    // The this-country: the command's scope is its own this-scope.
    const CCountryTag acting = GetActingCountry();
    const int32_t player = GetPlayerCountryIndex();
    bool known = false;
    if (player >= 0)
        if (const CCountry* country = GetCountry(acting))
            if (const CProvince* capital = country->GetCapitalProvince()) known = capital->IsDiscoveredBy(player);
    // A country decision of the player's own gives DECISIONUS, one of a country whose capital the
    // player has discovered gives DECISIONOTHER, and one of an undiscovered country leaves null
    // and stays silent.
    const char* type = nullptr;
    if (player >= 0 && m_scope.GetCountry().GetIndex() == player)
        type = province ? "PROVDECISIONUS" : "DECISIONUS";
    else if (known)
        type = province ? "PROVDECISIONOTHER" : "DECISIONOTHER";
    // The texts are made only for a message someone is shown.
    if (type) {
        MessageParameterList parameters;
        // COUNTRY falls back from the scope's country to the province's owner and then to the
        // province's own name, so an unowned province still fills the placeholder.
        if (m_scope.GetCountry().IsValid())
            parameters.Append({"COUNTRY", m_scope.GetCountry().GetName()});
        else if (province && province->HasOwner())
            parameters.Append({"COUNTRY", province->GetOwnerTag().GetName()});
        else if (province)
            parameters.Append({"COUNTRY", province->GetName()});
        parameters.Append({"EVENT", LocaliseDecisionCommandText(m_scope, m_decision + "_title")});
        parameters.Append({"DESC", LocaliseDecisionCommandText(m_scope, m_decision + "_desc")});
        if (province) parameters.Append({"PROVINCENAME", province->GetName()});
        ShowMessage(CMessage(FindMessageType(type), parameters, acting, nullptr, CCountryTag()));
    }

    // The message texts are built on some machines and not on others, so the scope is seeded again
    // after them and the effect starts from the same point everywhere.
    m_scope.Reseed();
    decision->Execute(m_scope);
    // A human's open ledger shows what the decision changed.
    if (m_scope.GetCountry().IsValid() && !IsComputerControlled(m_scope.GetCountry().GetIndex()))
        if (const CGameState* game = GetGameState())
            if (CKT7Idler* screen = game->GetCurrentScreen()) screen->RefreshLedger();

    // This is the scope's own country, not the acting one: owning the province does not by itself
    // get a country refreshed here.
    CCountry* country = GetCountry(m_scope.GetCountry());
    if (country) country->UpdateProvinceTotals();
    if (province) province->UpdateModifiers();
    if (country) country->RebuildModifiers();

    const CKT7Date& today = GetCurrentGameDate();
    // One entry at most is written, and the province takes it even when the scope names a country
    // too.
    if (province)
        province->AddHistoryEntry(std::make_unique<CProvinceDecisionChange>(province, m_decision), today);
    else if (country)
        country->AddHistoryEntry(std::make_unique<CCountryDecisionChange>(country, m_decision), today);
}
