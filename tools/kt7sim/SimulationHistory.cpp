#include "kt7sim/SimulationHistory.h"

#include <vector>

#include "commands/SetupCommands.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "ingame/PlayerOrders.h"
#include "rules/Defines.h"
#include "rules/KT7Date.h"
#include "worldgen/WorldHistory.h"

bool ReadSimulationHistoryDate(const std::string& value, std::string& date, std::string& error) {
    if (!IsOrderDateText(value)) {
        error = "not a date (year.month.day): " + value;
        return false;
    }
    date = value;
    return true;
}

void SetUpSimulationHistory(const std::string& start, const std::string& via,
                            const std::function<void(std::unique_ptr<CCommand>)>& post) {
    const CKT7Date& defined = GetDefines()->GetStartDate();
    CGameState* game = GetGameState();
    // The set-up applies history as the set-up screens do, before the game
    // is entered: rulers and advisors arrive without their messages.
    const bool inGame = game && game->IsInGame();
    if (game) game->SetInGame(false);
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Clear();
    history.Load();
    if (game) game->SetCurrentDate(defined);
    history.Execute(BEFORE_HISTORY_DATE, HISTORY_BASE_DATE);
    history.Execute(HISTORY_BASE_DATE, defined);
    if (!via.empty()) post(std::make_unique<CSetHistoryDate>(CKT7Date(via)));
    if (!start.empty() || !via.empty()) post(std::make_unique<CSetHistoryDate>(start.empty() ? defined : CKT7Date(start)));
    history.TransferToGame(game ? game->GetCurrentDate() : defined);
    if (game) game->SetInGame(inGame);
}

void DumpSimulationHistory(std::ostream& out) {
    if (const CGameState* game = GetGameState()) out << "history " << game->GetCurrentDate().ToString() << "\n";
    // The centres too: the start chooses its own from what the date holds,
    // whichever way the set-up reached it.
    DumpWorldHistoryState(out, true);
}
