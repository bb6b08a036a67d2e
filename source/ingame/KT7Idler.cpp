#include "ingame/KT7Idler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "commands/ControlCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "game/GameState.h"
#include "country/GameRelations.h"
#include "diplomacy/OpenProposals.h"
#include "diplomacyview/DiploMessageHandler.h"
#include "diplomacyview/ProposalDialog.h"
#include "ingame/Lobby.h"
#include "ingame/MapModes.h"
#include "ingame/SaveGame.h"
#include "map/GraphicalMap.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Input.h"
#include "system/System.h"

CKT7Idler::CKT7Idler(CSession* session, Clock clock) : m_session(session), m_clock(std::move(clock)) {}

CKT7Idler::~CKT7Idler() {
    // The popups go first: closing, they tell the screen (still whole) so.
    std::vector<std::unique_ptr<CUpdateable>> popups;
    popups.swap(m_updateables);
    popups.clear();
    m_offerIcons.reset();
    if (CGameState* state = GetGameState(); state && state->GetCurrentScreen() == this) state->SetCurrentScreen(nullptr);
}

double CKT7Idler::Now() const {
    if (m_clock) return m_clock();
    CSystem* system = GetSystem();
    return system ? system->GetTime() : 0.0;
}

int32_t CKT7Idler::GetPauseGrace() const {
    if (!m_paused) return 0;
    const double passed = std::floor(std::max(0.0, Now() - m_pauseTime));
    return passed >= kPauseGraceSeconds ? 0 : kPauseGraceSeconds - static_cast<int32_t>(passed);
}

void CKT7Idler::Pause(bool forced, const std::string& playerName) {
    const int32_t grace = GetPauseGrace();
    if (!m_paused) {
        m_pauser = playerName;
        m_pauseTime = Now();
    }
    if (!m_forcedPause) {
        if (forced) {
            m_forcedPause = true;
            m_paused = true;
        } else if (!m_paused || grace == 0 || playerName == m_pauser) {
            m_paused = !m_paused;
        }
    } else if (forced) {
        m_paused = !m_paused;
        m_forcedPause = m_paused;
    }
}

void CKT7Idler::SetLocalPause(bool paused) {
    if (m_forcedPause) return;
    m_paused = paused;
    m_pauser.clear();
    m_pauseTime = Now() - kPauseGraceSeconds;
}

void CKT7Idler::SetAutosaveRequest(bool request) {
    m_autosaveRequest = request;
    if (!request) m_autosaveNotice = false;
}

bool CKT7Idler::IsDaySettled(const CGameState& state) {
    return state.GetOpponentQueue().empty() && !state.IsOutboxHeld() && state.GetOutboxSize() == 0;
}

void CKT7Idler::ApplyMonthlyAutosave(const CGameState& state) {
    const bool due = !state.IsTutorial() && IsAutosaveDue(GetSettings().GetAutosaveInterval(), state.GetCurrentDate());
    if (!IsMultiplayer()) {
        // A request not yet written is dropped unless the new month asks again.
        SetAutosaveRequest(due);
        return;
    }
    // The authority's commands alone move a networked game's autosave.
    if (due && m_session && m_session->IsAuthority()) m_session->PostCommand(std::make_unique<CAutosave>(true));
}

bool CKT7Idler::RunAutosaveStep(const CGameState& state) {
    if (!m_autosaveRequest) return false;
    // The notice frame: the game goes on (the clock advances too).
    if (!m_autosaveNotice) {
        m_autosaveNotice = true;
        m_autosaveAsked = state.GetCurrentDate();
        return false;
    }
    // Only the authority writes; the others wait for its end of the save.
    if (m_session && !m_session->IsAuthority()) return false;
    if (!(m_autosaveAsked < state.GetCurrentDate()) || !IsDaySettled(state)) return false;
    m_autosaveRequest = false;
    m_autosaveNotice = false;
    bool written = false;
    {
        const CBusyCursor busy(*this);
        written = WriteAutosave(state);
    }
    // Also after a failed write: the others' notices end.
    if (IsMultiplayer()) m_session->PostCommand(std::make_unique<CAutosave>(false));
    return written;
}

void CKT7Idler::RefreshMap() const { ShowMapCountryColours(); }

void CKT7Idler::QueueMapUpdate(int32_t flags, int32_t provinceId) {
    m_mapUpdateFlags |= flags;
    if (provinceId != 0 && m_mapUpdateQueue.size() < kMapUpdateQueueLimit) m_mapUpdateQueue.push_back(provinceId);
}

void CKT7Idler::ClearMapUpdates() {
    m_mapUpdateFlags = 0;
    m_mapUpdateQueue.clear();
}

void CKT7Idler::FlushMapUpdates() {
    const int32_t flags = m_mapUpdateFlags;
    std::vector<int32_t> provinces;
    provinces.swap(m_mapUpdateQueue);
    m_mapUpdateFlags = 0;
    if (flags == 0) return;
    if (flags & MAP_UPDATE_OWNER_COLOURS) OnMapColoursChanged();
    if (flags & kMapRefreshFlags)
        if (CGraphicalMap* map = GetGraphicalMap()) {
            const CBusyCursor busy(*this);
            map->ApplyMapUpdates(flags, provinces);
        }
}

CKT7Idler::CBusyCursor::CBusyCursor(const CKT7Idler& screen) : m_mouse(screen.GetBusyCursorMouse()) {
    if (m_mouse) m_mouse->SetCursor(kBusy);
}

CKT7Idler::CBusyCursor::~CBusyCursor() {
    if (m_mouse) m_mouse->SetCursor(kNormal);
}

CLobbyInterface* FindLobby() { return dynamic_cast<CLobbyInterface*>(FindObjectById(kLobbyId)); }

bool CKT7Idler::IsMultiplayer() const {
    if (!m_session) return false;
    // By the session's mode: a session made from a configuration answers
    // the configuration's own type (the lobbies' 6) to those who ask.
    const int32_t mode = m_session->GetConfiguration().GetBasicType();
    return mode == SESSION_MODE_CLIENT || mode == SESSION_MODE_HOST;
}

CCountryTag CKT7Idler::GetPlayerTag() const {
    const CGameState* state = GetGameState();
    return state ? state->GetPlayerTag() : CCountryTag();
}

void CKT7Idler::AddPendingOffer(std::unique_ptr<CDiplomacyDialog> dialog, int32_t offerKind,
                                const CCountryTag& actor) {
    const CGameState* state = GetGameState();
    const SPlayerInfo* player = state ? state->GetLocalPlayer() : nullptr;
    if (!dialog || !player || !player->primaryLocal || !m_offerIcons) return;
    m_offerIcons->AddDialog(std::move(dialog), offerKind, actor);
}

void CKT7Idler::MakeOfferIcons(CFixedWindow* container) {
    m_offerIcons.reset();
    m_offerIcons = std::make_unique<CDiploMessageHandler>(*this, container, GetClock());
    m_askOpenProposals = true;
}

void CKT7Idler::UpdateOfferIcons() {
    if (m_offerIcons) m_offerIcons->Update(GetClock());
}

void CKT7Idler::DropOfferIcons() { m_offerIcons.reset(); }

void CKT7Idler::AskPlayerOffers() {
    const CGameState* state = GetGameState();
    if (!state || !HasCountryDatabase()) return;
    const CCountryTag& tag = state->GetPlayerTag();
    CCountry* country = tag.IsValid() ? GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()) : nullptr;
    if (!country) return;
    // Only once this machine's entry is its country's primary human (the
    // start's controller order may not have run yet): earlier, the offers
    // would be dropped unseen.
    const SPlayerInfo* local = state->GetLocalPlayer();
    if (m_askOpenProposals && local && local->primaryLocal) {
        m_askOpenProposals = false;
        QueueOpenProposals(*country);
    }
    for (const std::unique_ptr<CDiplomaticAction>& action : country->GetPendingDiplomaticActions())
        action->AskRecipient(*this);
    country->ClearPendingDiplomaticActions();
}

void CKT7Idler::QueueOpenProposals(CCountry& country) {
    // The open copy is what an answer must match (its date is the day the
    // proposal executed), so the copy queued is that one.
    COpenProposals& open = GetGameDiplomacy().GetOpenProposals();
    std::vector<const CDiplomaticAction*> waiting;
    for (const std::unique_ptr<CDiplomaticAction>& action : country.GetPendingDiplomaticActions())
        waiting.push_back(open.FindMatch(*action));
    for (const std::unique_ptr<CDiplomaticAction>& proposal : open.GetProposals()) {
        if (!(proposal->GetRecipient() == country.GetTag())) continue;
        if (std::find(waiting.begin(), waiting.end(), proposal.get()) != waiting.end()) continue;
        country.AddPendingDiplomaticAction(proposal->Clone());
    }
}

std::vector<CDiplomacyDialog*> CKT7Idler::GetOfferDialogs() const {
    std::vector<CDiplomacyDialog*> dialogs;
    if (m_offerIcons) dialogs = m_offerIcons->GetWaitingDialogs();
    for (const std::unique_ptr<CUpdateable>& updateable : m_updateables)
        if (auto* dialog = dynamic_cast<CDiplomacyDialog*>(updateable.get())) dialogs.push_back(dialog);
    return dialogs;
}

void CKT7Idler::AddUpdateable(std::unique_ptr<CUpdateable> updateable) {
    if (updateable) m_updateables.push_back(std::move(updateable));
}

void CKT7Idler::UpdateUpdateables() {
    // By index up to the live count: an object an update adds is reached by
    // the same walk. The finished go after it, in walk order; each is found
    // again by its address, since the walk's additions do not move it.
    std::vector<const CUpdateable*> finished;
    for (size_t index = 0; index < m_updateables.size(); ++index)
        if (!m_updateables[index]->Update()) finished.push_back(m_updateables[index].get());
    for (const CUpdateable* done : finished) {
        const auto found = std::find_if(m_updateables.begin(), m_updateables.end(),
                                        [done](const std::unique_ptr<CUpdateable>& held) { return held.get() == done; });
        if (found == m_updateables.end()) continue;
        // Unlinked before it goes: its destructor may ask the screen.
        std::unique_ptr<CUpdateable> gone = std::move(*found);
        m_updateables.erase(found);
    }
}

bool CKT7Idler::IsEventShown(const CEvent* event) const {
    return std::find(m_shownEvents.begin(), m_shownEvents.end(), event) != m_shownEvents.end();
}

void CKT7Idler::AddShownEvent(const CEvent* event) { m_shownEvents.push_back(event); }

void CKT7Idler::RemoveShownEvent(const CEvent* event) {
    const auto found = std::find(m_shownEvents.begin(), m_shownEvents.end(), event);
    if (found != m_shownEvents.end()) m_shownEvents.erase(found);
}
