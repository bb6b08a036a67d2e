/*
 * Carries out the orders that steer a running game: most pass their values to the game state or
 * its current screen, while the country orders act on the country they name. WriteMembers and
 * ReadToken mirror each other key by key, and keys a command doesn't know go on to its base class,
 * so a field added to one must be added to the other. Execute looks its target up afresh and
 * doesn't repeat the checks of IsValidInGame, so those have to come first.
 */
#include "commands/ControlCommands.h"

#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryNotices.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"

namespace {

// Null both when there is no game state and when the state has no current screen, so callers test
// the result before using it.
CKT7Idler* ControlCurrentScreen() {
    CGameState* state = GetGameState();
    return state ? state->GetCurrentScreen() : nullptr;
}

}  // namespace

// --- pausegame -------------------------------------------------------------------------------------------

CPauseGame::CPauseGame() : CGameCommand(KW_PAUSEGAME) {}

CPauseGame::CPauseGame(const std::string& playerName, bool forced, bool onlyPause)
    : CGameCommand(KW_PAUSEGAME), m_playerName(playerName), m_forced(forced), m_onlyPause(onlyPause) {}

void CPauseGame::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_playerName);
    writer.WriteBool(KW_VALUE, m_forced);
    writer.WriteBool(KW_OPTION, m_onlyPause);
}

// Takes one key per call. A key missing from the text leaves its field as constructed: on a
// default-built command, an empty name and both flags false.
void CPauseGame::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_playerName); return;
        case KW_VALUE: reader.ReadBool(m_forced); return;
        case KW_OPTION: reader.ReadBool(m_onlyPause); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

// An unforced pause passes whoever sent it; the machine id matters only once the forced flag is
// set.
bool CPauseGame::IsValidInGame() const { return !m_forced || IsAuthorityMachine(GetMachineId()); }

std::string CPauseGame::GetInvalidReason() const { return "only the authority forces a pause"; }

void CPauseGame::Execute() {
    CKT7Idler* screen = ControlCurrentScreen();
    if (!screen) return;
    // An only-pause order that arrives when the screen is already paused ends here and doesn't
    // reach Pause a second time.
    if (m_onlyPause && screen->IsPaused()) return;
    // The pauser is whoever sent it: a machine cannot pause in another
    // player's name.
    const CGameState* state = GetGameState();
    const SPlayerInfo* sender = state ? state->FindPlayerEntry(GetMachineId()) : nullptr;
    // The name carried in the order is just the fallback for a sender without a players entry.
    screen->Pause(m_forced, sender ? sender->name : m_playerName);
}

// The copy constructor carries over the base part along with the fields, and the string argument
// is ignored. Each concrete command builds its own type here, so a copy held through a CCommand
// pointer still runs the right Execute.
std::unique_ptr<CCommand> CPauseGame::CloneCommand(const std::string&) const { return std::make_unique<CPauseGame>(*this); }

// --- game speed --------------------------------------------------------------------------------------------

CIncreaseGameSpeedCommand::CIncreaseGameSpeedCommand() : CGameCommand(KW_INCREASE_GAME_SPEED) {}

void CIncreaseGameSpeedCommand::Execute() {
    // The step counts from the speed at execution, not at sending, so two orders in a row ask for
    // two steps. No limit is applied here; the sum goes to SetGameSpeed as it is.
    if (CGameState* state = GetGameState()) state->SetGameSpeed(state->GetGameSpeed() + 1);
}

std::unique_ptr<CCommand> CIncreaseGameSpeedCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CIncreaseGameSpeedCommand>(*this);
}

CDecreaseGameSpeedCommand::CDecreaseGameSpeedCommand() : CGameCommand(KW_DECREASE_GAME_SPEED) {}

void CDecreaseGameSpeedCommand::Execute() {
    if (CGameState* state = GetGameState()) state->SetGameSpeed(state->GetGameSpeed() - 1);
}

std::unique_ptr<CCommand> CDecreaseGameSpeedCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDecreaseGameSpeedCommand>(*this);
}

// --- doautosave ------------------------------------------------------------------------------------------

CAutosave::CAutosave() : CGameCommand(KW_DOAUTOSAVE) {}

CAutosave::CAutosave(bool request) : CGameCommand(KW_DOAUTOSAVE), m_request(request) {}

void CAutosave::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteBool(KW_START, m_request);
}

void CAutosave::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_START) {
        reader.ReadBool(m_request);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

void CAutosave::Execute() {
    // A false request is handed on as well, so the order can set the screen's request either way.
    if (CKT7Idler* screen = ControlCurrentScreen()) screen->SetAutosaveRequest(m_request);
}

std::unique_ptr<CCommand> CAutosave::CloneCommand(const std::string&) const { return std::make_unique<CAutosave>(*this); }

// --- daily_tick --------------------------------------------------------------------------------------------

CDailyTickCommand::CDailyTickCommand() : CGameCommand(KW_DAILY_TICK) {}

CDailyTickCommand::CDailyTickCommand(int32_t seed, int32_t count)
    : CGameCommand(KW_DAILY_TICK), m_seed(seed), m_count(count) {}

void CDailyTickCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_VALUE, m_seed);
    writer.WriteInt(KW_RANGE, m_count);
}

void CDailyTickCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_VALUE: reader.ReadInt(m_seed); return;
        case KW_RANGE: reader.ReadInt(m_count); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

void CDailyTickCommand::Execute() {
    // Both numbers go on exactly as carried. A default-built order whose text lacked a key passes
    // -1 for it.
    if (CGameState* state = GetGameState()) state->DailyTick(m_seed, m_count);
}

std::unique_ptr<CCommand> CDailyTickCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDailyTickCommand>(*this);
}

// --- game_end --------------------------------------------------------------------------------------------

CGameEndCommand::CGameEndCommand() : CGameCommand(KW_GAME_END) {}

void CGameEndCommand::Execute() {
    if (CGameState* state = GetGameState()) state->MarkGameEnded();
}

std::unique_ptr<CCommand> CGameEndCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CGameEndCommand>(*this);
}

// --- country commands --------------------------------------------------------------------------------------

void CCountryKeyCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_COUNTRY, m_country.GetText());
}

void CCountryKeyCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_COUNTRY) {
        m_country = ReadCommandTag(reader);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

// The tag and the database are tested before the lookup, so an invalid tag or a missing database
// gives null instead of reaching GetCountry.
CCountry* CCountryKeyCommand::FindActingCountry() const {
    return m_country.IsValid() && GetCountryDatabase() ? GetCountry(m_country) : nullptr;
}

CStartAICommand::CStartAICommand(const CCountryTag& country) : CCountryKeyCommand(KW_AI_WILL_DO, country) {}

void CStartAICommand::Execute() {
    if (CGameState* state = GetGameState()) state->SetAIControl(GetCountryTag());
}

std::unique_ptr<CCommand> CStartAICommand::CloneCommand(const std::string&) const {
    return std::make_unique<CStartAICommand>(*this);
}

CDismantleHRECommand::CDismantleHRECommand(const CCountryTag& country) : CCountryKeyCommand(KW_DISMANTLEHRE, country) {}

bool CDismantleHRECommand::IsValidInGame() const {
    const CCountry* country = FindActingCountry();
    return country && country->CanDismantleEmpire();
}

std::string CDismantleHRECommand::GetInvalidReason() const {
    return GetCountryTag().GetText() + " may not dismantle the empire";
}

void CDismantleHRECommand::Execute() {
    // No emperor, no electors, no member provinces.
    SetEmperor(CCountryTag());
    // The empire is emptied whether or not the acting country is found; only the prestige change
    // below depends on it.
    GetEmpire().Clear();
    ClearEmpireMembers();
    if (CCountry* country = FindActingCountry()) country->ChangePrestige(CFixedPoint(1000));
}

std::unique_ptr<CCommand> CDismantleHRECommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDismantleHRECommand>(*this);
}

// The due day itself counts: with the last cancellation on day 0, day 1824 is refused and day 1825
// passes. The days are added to a local copy, so the country's stored date stays unchanged.
bool IsMissionCancellationDue(const CCountry& country, const CKT7Date& date) {
    CKT7Date due = country.GetLastMissionCancelDate();
    due.AddDays(CCancelMissionCommand::kDaysBetweenCancellations);
    return !(date < due);
}

CCancelMissionCommand::CCancelMissionCommand(const CCountryTag& country)
    : CCountryKeyCommand(KW_CANCEL_MISSION_COMMAND, country) {}

bool CCancelMissionCommand::IsValidInGame() const {
    CCountry* country = FindActingCountry();
    // The null test must stay first, since the other two conditions use the country.
    return country && IsMissionCancellationDue(*country, GetCurrentGameDate()) && country->GetActiveMission().HasMission();
}

// One text serves every refusal, including a tag that answers to no country.
std::string CCancelMissionCommand::GetInvalidReason() const {
    return GetCountryTag().GetText() + " holds no mission or cancelled one less than five years ago";
}

void CCancelMissionCommand::Execute() {
    CCountry* country = FindActingCountry();
    if (!country) return;
    // Only the message is limited to the local player's machine; the cancellation below runs on
    // every machine that executes the order, which keeps their worlds alike.
    if (IsLocalPlayerCountry(*country)) {
        // This refers to the country's own mission, not a copy, so the title and effect text are
        // read before CancelMission is called.
        CActiveMission& mission = country->GetActiveMission();
        MessageParameterList parameters;
        parameters.Append({"COUNTRY", GetCountryTag().GetName()});
        parameters.Append({"MISSION", mission.GetTitle()});
        parameters.Append({"DESC", mission.GetEffectText()});
        ShowMessage(CMessage(FindMessageType("MISSIONCANCELUS"), parameters, GetCountryTag(), nullptr, CCountryTag()));
    }
    country->CancelMission();
}

std::unique_ptr<CCommand> CCancelMissionCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCancelMissionCommand>(*this);
}
