// Who plays which country, and the computer opponents the authority runs
// for every country no human plays.
#include <algorithm>
#include <memory>

#include "ai/AIEvents.h"
#include "ai/CountryAI.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "military/War.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

// Only the authority runs opponents; a game without a session (tests,
// tools) is its own authority.
bool ControllersOnAuthority(const CKT7Idler* screen) {
    const CSession* session = screen ? screen->GetSession() : nullptr;
    return !session || session->IsAuthority();
}

// The country's name for the log; the tag's own name when the table does
// not hold it.
std::string ControllerCountryName(const CCountryTag& tag) {
    const CCountry* country = GetCountryDatabase() ? GetCountry(tag) : nullptr;
    return country ? country->GetName() : tag.GetName();
}

// The tag of a country index; the empty tag when the table has none.
CCountryTag ControllerTagAt(int32_t index) {
    const CCountryDatabase* table = GetCountryDatabase();
    const CCountry* country = table ? table->GetCountryByIndex(index) : nullptr;
    return country ? country->GetTag() : CCountryTag();
}

}  // namespace

void CGameState::StartAI() {
    if (!ControllersOnAuthority(m_screen)) return;
    LogLine(LOG_AI, "gamestate", 1196) << "Starting AI";
    SetInSimulation(true);
    for (size_t index = 0; index < m_controllers.size(); ++index) {
        const CCountryTag tag = ControllerTagAt(static_cast<int32_t>(index));
        if (m_controllers[index] != CONTROLLER_COMPUTER) {
            LogLine(LOG_AI, "gamestate", 1214) << "Human takes control or " << ControllerCountryName(tag);
            continue;
        }
        // A country the game already runs keeps its opponent.
        if (HasAI(tag)) continue;
        m_opponents.push_back(std::make_unique<CCountryAI>(tag));
        LogLine(LOG_AI, "gamestate", 1210) << "AI takes control or " << ControllerCountryName(tag);
    }
    // The opponents hear of the wars under way: every attacker against every
    // defender of each war.
    for (const std::unique_ptr<CWar>& war : GetGameWars())
        for (const CCountryTag& attacker : war->GetAttackers())
            for (const CCountryTag& defender : war->GetDefenders()) NotifyJoinedWar(attacker, defender);
    SetInSimulation(false);
}

void CGameState::SetAIControl(const CCountryTag& country) {
    SetCountryController(country, CONTROLLER_COMPUTER);
    if (!ControllersOnAuthority(m_screen) || HasAI(country)) return;
    m_opponents.push_back(std::make_unique<CCountryAI>(country));
    LogLine(LOG_AI, "gamestate", 1257) << "AI takes control or " << ControllerCountryName(country);
}

void CGameState::StopAI(const CCountryTag& country) {
    if (!ControllersOnAuthority(m_screen)) return;
    const auto found = std::find_if(m_opponents.begin(), m_opponents.end(), [&country](const std::unique_ptr<CCountryAI>& opponent) {
        return opponent->GetTag().GetIndex() == country.GetIndex();
    });
    if (found == m_opponents.end()) return;
    // Out of the queue first: nothing may run it once it is gone.
    std::erase(m_opponentQueue, found->get());
    std::unique_ptr<CCountryAI> stopped = std::move(*found);
    m_opponents.erase(found);
    stopped->Shutdown();
}

bool CGameState::HasAI(const CCountryTag& country) const {
    return std::any_of(m_opponents.begin(), m_opponents.end(),
                       [&country](const std::unique_ptr<CCountryAI>& opponent) { return opponent->GetTag() == country; });
}

void CGameState::DropAbsentHumans() {
    for (size_t index = 0; index < m_controllers.size(); ++index) {
        const CCountryTag tag = ControllerTagAt(static_cast<int32_t>(index));
        if (!tag.IsValid()) continue;
        const bool held = std::any_of(m_players.begin(), m_players.end(), [&tag](const SPlayerInfo& player) {
            return player.tag.GetIndex() == tag.GetIndex();
        });
        if (held || m_controllers[index] == CONTROLLER_COMPUTER) continue;
        m_controllers[index] = CONTROLLER_COMPUTER;
        LogLine(LOG_ERROR, "gamestate", 2577)
            << "Human controller set for " << ControllerCountryName(tag) << ", human does not exist. AI takes over";
    }
}
