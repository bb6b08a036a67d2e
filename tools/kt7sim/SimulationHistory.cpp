#include "kt7sim/SimulationHistory.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "commands/SetupCommands.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "rules/Defines.h"
#include "rules/KT7Date.h"
#include "worldgen/WorldHistory.h"

namespace {

// year.month.day, each a whole number (the year may carry a sign).
bool IsSimulationHistoryDate(const std::string& text) {
    int32_t parts = 0;
    size_t digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (c == '-' && i == 0) {
            continue;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 2 && digits > 0;
}

}  // namespace

bool ReadSimulationHistoryDate(const std::string& value, std::string& date, std::string& error) {
    if (!IsSimulationHistoryDate(value)) {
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
