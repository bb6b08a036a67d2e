// The history database's wars: the combined war history, the war files, the
// re-sort between the active and inactive lists and the hand-over of the
// begun wars to the game.
#include "history/HistoryDatabase.h"

#include <algorithm>

#include "core/Path.h"
#include "data/Reader.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "system/Log.h"

std::shared_ptr<CWarHistory> CHistoryDatabase::MakeWarHistory() {
    // The war readers list every entry they read here as well; they only
    // watch it, so it goes with the database.
    auto combined = std::make_shared<CWarHistory>(nullptr);
    SetCombinedWarHistory(combined);
    return combined;
}

void CHistoryDatabase::ReadWarFile(CReader& reader, const std::string& path) {
    auto war = std::make_unique<CWar>();
    war->GetHistory().Read(reader);
    LogLine(LOG_SETUP, "historydatabase", 352) << "History loaded for #" << ResolvePath(path) << " entries = "
                                               << war->GetHistory().GetChildren().size() << "\n";
    AddInactiveWar(std::move(war));
}

void CHistoryDatabase::ApplyWarHistory(const CKT7Date& from, const CKT7Date& to) {
    if (m_warHistory) m_warHistory->ApplyBetween(from, to);
}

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

void CHistoryDatabase::TransferWarsToGame(const CKT7Date& date) {
    // The begun wars become the game's: those that ended by the date as
    // previous wars, the running ones without what lies after the date.
    for (CWar* war : std::vector<CWar*>(m_inactiveWars))
        if (!(war->GetStartDate() > date))
            if (std::unique_ptr<CWar> owned = ReleaseWar(war)) AddPreviousGameWar(std::move(owned));
    for (CWar* war : std::vector<CWar*>(m_activeWars)) {
        war->TrimHistoryToDate(date);
        if (std::unique_ptr<CWar> owned = ReleaseWar(war)) AddGameWar(std::move(owned));
    }
}

void CHistoryDatabase::ClearWarHistory() {
    if (!m_warHistory) return;
    m_warHistory->Clear();
}
