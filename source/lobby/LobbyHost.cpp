/*
 * Carries out the lobby's requests to the program by forwarding them to the front end, its
 * application, the settings and the system clock. The front end pointer may be null, so each use
 * of it is guarded and falls back to null, -1, false, an empty version or no action. Lobby
 * sessions are returned to the caller as owned objects, while a game session is handed to the
 * front end and returned as a plain pointer.
 */
#include "lobby/LobbyHost.h"

#include "frontend/FrontEnd.h"
#include "frontend/FrontEndHooks.h"
#include "frontend/GameSetup.h"
#include "frontend/MultiplayerMode.h"
#include "game/KT7Application.h"
#include "ingame/LaunchRecord.h"
#include "graphics/Graphics.h"
#include "rules/Settings.h"
#include "session/ClientEndpoint.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"
#include "session/SessionConfiguration.h"
#include "settings/Version.h"
#include "system/Clock.h"
#include "system/Input.h"
#include "system/System.h"

CLobbyHost::CLobbyHost(CFrontEnd* frontEnd) : m_frontEnd(frontEnd) {}

CLobbyHost::~CLobbyHost() = default;

CGui* CLobbyHost::GetGui() const { return m_frontEnd ? &m_frontEnd->GetGui() : nullptr; }

CScene* CLobbyHost::GetScene() const { return m_frontEnd ? &m_frontEnd->GetScene() : nullptr; }

// The leading :: picks the global function; without it the method would call itself without end.
CGraphics* CLobbyHost::GetGraphics() const { return ::GetGraphics(); }

int32_t CLobbyHost::GetCurrentViewIndex() const { return m_frontEnd ? m_frontEnd->GetCurrentViewIndex() : -1; }

void CLobbyHost::ShowView(int32_t index) {
    if (m_frontEnd) m_frontEnd->ShowView(index);
}

void CLobbyHost::SetCursor(int32_t cursor) {
    // The condition covers both a missing front end and a front end that has no mouse to give.
    if (CMouse* mouse = m_frontEnd ? m_frontEnd->GetBusyCursorMouse() : nullptr) mouse->SetCursor(cursor);
}

bool CLobbyHost::IsTestModeAllowed() const {
    return m_frontEnd && m_frontEnd->GetApplication().GetFrontEndHooks().lobbyTestMode;
}

const CVersion& CLobbyHost::GetVersion() const {
    // Static, because the method returns a reference that must outlive the call.
    static const CVersion none;
    // The data checksum's record: what kt7game --print-version prints and a
    // meta server's settings carry (the application's own record is a fixed
    // name every build shares).
    return m_frontEnd ? m_frontEnd->GetApplication().GetChecksumRecord() : none;
}

void CLobbyHost::SetMetaServerSession(CSession* session) {
    if (m_frontEnd) m_frontEnd->GetApplication().SetMetaServerSession(session);
}

void CLobbyHost::SetMetaServerUser(const std::string& name, const std::string& password) {
    if (!m_frontEnd) return;
    m_frontEnd->GetApplication().SetMetaServerUserName(name);
    m_frontEnd->GetApplication().SetMetaServerUserText(password);
}

void CLobbyHost::SetLastPlayer(const std::string& name, bool save) {
    // The name is set before the save, so the file gets the new one; without a save it changes in
    // the settings object only.
    GetSettings().SetLastPlayer(name);
    if (save) GetSettings().Save();
}

std::string CLobbyHost::GetLastPlayer() const { return GetSettings().GetLastPlayer(); }

std::string CLobbyHost::GetServerAddress() const { return GetSettings().GetServerAddress(); }

uint16_t CLobbyHost::GetServerPort() const { return GetMetaServerSettings().port; }

std::unique_ptr<CSession> CLobbyHost::MakeClientSession(const std::string& address, uint16_t port) {
    auto endpoint = std::make_unique<CClientEndpoint>(nullptr, address, port, 1, 0, 0);
    // The lobby follows no host's tick: its frames poll the server and never
    // stand waiting for it.
    endpoint->SetServiceTimeout(1);
    // The endpoint moves into the session here, so its service timeout has to be set before this
    // line.
    return std::make_unique<CSession>("METASERVER_CLIENTSESSION", SESSION_MODE_CLIENT, std::move(endpoint), GetVersion(),
                                      address);
}

std::unique_ptr<CSession> CLobbyHost::MakeSession(const CSessionConfiguration& configuration) {
    return std::make_unique<CSession>(configuration);
}

// Null without a system; the login screen then reads the time as 0.0.
std::unique_ptr<CClock> CLobbyHost::MakeClock() { return GetSystem() ? GetSystem()->CreateClock() : nullptr; }

void CLobbyHost::HandHostCheck(const CMetaGameList& games) {
    // A cast of null gives null, so a missing front end, a missing view and a view of another type
    // all end here quietly.
    if (auto* setup = dynamic_cast<CGameSetup*>(m_frontEnd ? m_frontEnd->GetView(CFrontEnd::VIEW_GAME_SETUP) : nullptr))
        setup->TakeHostCheck(games);
}

const CVersion& CLobbyHost::GetApplicationVersion() const {
    // Kept apart from GetVersion: game sessions carry the application's version, lobby sessions
    // the checksum record.
    static const CVersion none;
    return m_frontEnd ? m_frontEnd->GetApplication().GetVersion() : none;
}

void CLobbyHost::StoreLaunchRecord(const SLaunchRecord& record) {
    if (m_frontEnd) m_frontEnd->SetGameInfo(record);
}

CSession* CLobbyHost::MakeGameSession(const CSessionConfiguration& configuration) {
    if (!m_frontEnd) return nullptr;
    // The old one goes before the new one of its name is made.
    m_frontEnd->MakeSessionCurrent(nullptr);
    // The version is set before the session becomes current, and from then on the front end holds
    // it; the returned pointer is for the caller's use, not for deleting.
    auto* session = new CSession(configuration);
    session->SetVersion(m_frontEnd->GetApplication().GetVersion());
    m_frontEnd->MakeSessionCurrent(session);
    return session;
}

// As with the graphics, the :: calls the global function instead of this method again.
void CLobbyHost::SetMultiplayerMode(int32_t mode) { ::SetMultiplayerMode(mode); }

void CLobbyHost::ResetView(int32_t index) {
    if (m_frontEnd) m_frontEnd->ResetView(index);
}
