// The history database's wars: the combined war history, the war files, the
// re-sort between the active and inactive lists and the hand-over of the
// begun wars to the game.
#include "history/HistoryDatabase.h"

#include <algorithm>

#include "data/Reader.h"
#include "military/War.h"

std::shared_ptr<CWarHistory> CHistoryDatabase::MakeWarHistory() {
    // Wars keep no history of their own yet: there is nothing to combine.
    return nullptr;
}

void CHistoryDatabase::ReadWarFile(CReader& /*reader*/, const std::string& /*path*/) {
    // A war is read from its history; until wars keep one, a war file makes
    // no war.
}

void CHistoryDatabase::ApplyWarHistory(const CKT7Date& /*from*/, const CKT7Date& /*to*/) {}

void CHistoryDatabase::ResortWars() {
    const auto begun = [](const CWar* war) { return !war->GetAttackers().empty() && !war->GetDefenders().empty(); };
    std::vector<CWar*> stillInactive;
    std::vector<CWar*> moved;
    for (CWar* war : m_inactiveWars) (begun(war) ? moved : stillInactive).push_back(war);
    std::vector<CWar*> stillActive;
    for (CWar* war : m_activeWars) (begun(war) ? stillActive : stillInactive).push_back(war);
    stillActive.insert(stillActive.end(), moved.begin(), moved.end());
    m_activeWars = std::move(stillActive);
    m_inactiveWars = std::move(stillInactive);
}

void CHistoryDatabase::TransferWarsToGame(const CKT7Date& /*date*/) {
    // The begun wars become the game's; the game takes each out of the lists
    // here (RemoveWar) before it deletes it.
    for (CWar* war : m_activeWars)
        if (std::unique_ptr<CWar> owned = ReleaseWar(war)) AddGameWar(std::move(owned));
}

void CHistoryDatabase::ClearWarHistory() {}
