// The set-up screen's side of a game arranged through the meta server: the
// keep-alive, joining and leaving the game there, the launch through it and
// the host's check of its players against the server's record. Without a
// meta-server session none of it runs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEnd.h"
#include "frontend/GameSetup.h"
#include "frontend/HumanItem.h"
#include "game/KT7Application.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerCommands.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// "request" kind 2: the open games, answered by a game list.
constexpr int32_t kOpenGamesRequestKind = 2;

const std::string& NoMetaUserText() {
    static const std::string none;
    return none;
}

}  // namespace

void CGameSetup::MakeKeepAliveClock() {
    CSystem* system = GetSystem();
    SetKeepAliveClock(system ? system->CreateClock() : nullptr);
}

void CGameSetup::SetKeepAliveClock(std::unique_ptr<CClock> clock) {
    m_keepAliveClock = std::move(clock);
    if (m_keepAliveClock) m_keepAliveClock->Reset();
    m_lastKeepAlive = 0.0;
    m_hostChecksDue.clear();
}

const std::string& CGameSetup::GetMetaUserName() const {
    CKT7Application* application = GetApplication();
    return application ? application->GetMetaServerUserName() : NoMetaUserText();
}

const std::string& CGameSetup::GetMetaUserText() const {
    CKT7Application* application = GetApplication();
    return application ? application->GetMetaServerUserText() : NoMetaUserText();
}

const CMetaGameInfo* CGameSetup::GetMetaGame() const {
    return m_metaSession ? dynamic_cast<const CMetaGameInfo*>(m_metaSession->GetCurrentGame()) : nullptr;
}

void CGameSetup::PostToMetaServer(std::unique_ptr<CCommand> command) const {
    if (m_metaSession) m_metaSession->PostCommand(std::move(command));
}

// --- entering and leaving ----------------------------------------------------------------------------------

void CGameSetup::EnterMetaServerGame() {
    CKT7Application* application = GetApplication();
    m_metaSession = application ? application->GetMetaServerSession() : nullptr;
    m_hostCheckPending = false;
    m_hostChecksDue.clear();
    if (m_metaSession && m_keepAliveClock) m_keepAliveClock->Start();
}

void CGameSetup::JoinMetaServerGame() {
    CSession* session = GetSession();
    if (!m_metaSession || !session || session->IsAuthority()) return;
    const CMetaGameInfo* game = GetMetaGame();
    if (!game) {
        KT7_LOG(LOG_ERROR) << "The set-up screen has no meta-server game to join.\n";
        return;
    }
    // The record's password field holds what the player typed; the server
    // compares it with the game's own.
    PostToMetaServer(
        std::make_unique<CJoinGame>(game->GetCreator(), game->GetPassword(), true, GetMetaUserName(), GetMetaUserText()));
}

void CGameSetup::QuitMetaServerGame() {
    if (!m_metaSession) return;
    const CMetaGameInfo* game = GetMetaGame();
    PostToMetaServer(std::make_unique<CJoinGame>(game ? game->GetCreator() : std::string(), std::string(), false,
                                                 GetMetaUserName(), GetMetaUserText()));
}

void CGameSetup::LeaveMetaServerGame() {
    if (!m_metaSession) return;
    // The next visit counts its keep-alives from its own start.
    if (m_keepAliveClock) m_keepAliveClock->Reset();
    m_lastKeepAlive = 0.0;
    m_hostChecksDue.clear();
    m_hostCheckPending = false;
    CSession* session = GetSession();
    if (session && session->IsAuthority()) {
        // The host made the game: the server knows it by its creator.
        const CMetaGameInfo* game = GetMetaGame();
        PostToMetaServer(std::make_unique<CRemoveGame>(game ? game->GetCreator() : GetMetaUserName(), GetMetaUserName(),
                                                       GetMetaUserText()));
    } else {
        QuitMetaServerGame();
    }
}

// --- every frame -------------------------------------------------------------------------------------------

void CGameSetup::UpdateMetaServerGame() {
    if (!m_metaSession || !m_keepAliveClock) return;
    const double now = m_keepAliveClock->GetTime();
    if (now - m_lastKeepAlive > kKeepAliveInterval) {
        PostToMetaServer(std::make_unique<CKeepAlive>(GetMetaUserName(), GetMetaUserText()));
        m_lastKeepAlive = now;
    }
    // Each arrival asks once; its answer comes back through the game list.
    const auto due = std::partition(m_hostChecksDue.begin(), m_hostChecksDue.end(),
                                    [now](double time) { return time > now; });
    if (due == m_hostChecksDue.end()) return;
    m_hostChecksDue.erase(due, m_hostChecksDue.end());
    PostToMetaServer(std::make_unique<CRequest>(kOpenGamesRequestKind, GetMetaUserName(), GetMetaUserText()));
    m_hostCheckPending = true;
}

// --- the host's check of its players -----------------------------------------------------------------------

void CGameSetup::ScheduleHostCheck(const SPlayerInfo& player) {
    CSession* session = GetSession();
    if (!m_metaSession || !m_keepAliveClock || !session || !session->IsAuthority()) return;
    // The host's own arrival brings nobody to check.
    if (player.machineId == m_localPlayer.machineId) return;
    m_hostChecksDue.push_back(m_keepAliveClock->GetTime() + kHostCheckDelay);
}

void CGameSetup::TakeHostCheck(const CMetaGameList& games) {
    if (!m_hostCheckPending) return;
    CSession* session = GetSession();
    const CMetaGameInfo* own = GetMetaGame();
    if (!m_metaSession || !own || !session || !session->IsAuthority()) {
        m_hostCheckPending = false;
        return;
    }
    const auto found = std::find_if(games.begin(), games.end(), [own](const CMetaGameInfo* game) {
        return game && game->GetIdentity() == own->GetIdentity();
    });
    // Another list without this game leaves the check for one that has it.
    if (found == games.end()) return;
    m_hostCheckPending = false;
    const std::vector<std::string>& allowed = (*found)->GetPlayers();
    // The rows go as the kicks' commands execute: the records are copied
    // before the first kick.
    std::vector<SPlayerInfo> unlisted;
    for (const CHumanItem* row : GetPlayerRows()) {
        const SPlayerInfo& player = row->GetPlayer();
        if (player.machineId == m_localPlayer.machineId) continue;
        if (std::find(allowed.begin(), allowed.end(), player.name) == allowed.end()) unlisted.push_back(player);
    }
    for (const SPlayerInfo& player : unlisted) {
        KT7_LOG(LOG_SETUP) << "The meta server's record of this game does not list " << player.name << ": kicked\n";
        Kick(player);
    }
}

// --- the launch --------------------------------------------------------------------------------------------

bool CGameSetup::LaunchThroughMetaServer() {
    if (!m_metaSession) return false;
    const CMetaGameInfo* game = GetMetaGame();
    if (!game) {
        KT7_LOG(LOG_ERROR) << "The set-up screen has no meta-server game to launch.\n";
        return true;
    }
    std::unique_ptr<CBlob> data;
    if (const CBlob* held = game->GetGameData()) data = std::make_unique<CBlob>(*held);
    PostToMetaServer(std::make_unique<CLaunch>(std::move(data), game->GetIdentity(), GetMetaUserName(), GetMetaUserText()));
    return true;
}
