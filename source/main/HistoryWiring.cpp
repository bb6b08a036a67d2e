/*
 * Registers callbacks that fetch the history database only when they run, so installing them loads
 * nothing.
 */
#include "main/HistoryWiring.h"

#include <utility>

#include "game/KT7Application.h"
#include "history/HistoryDatabase.h"
#include "main/LoadDatabases.h"
#include "rules/GameView.h"

void InstallHistoryLoads() {
    SetLateDatabaseLoad(LATE_LOAD_HISTORY, [] { GetHistoryDatabase().Load(); });
    // The game date is read when the transfer runs, not when it is installed.
    SetLateDatabaseLoad(LATE_LOAD_TRANSFER_TO_GAME,
                        [] { GetHistoryDatabase().TransferToGame(GetCurrentGameDate()); });
}

void InstallHistoryHooks(CKT7Application& application) {
    CKT7Application::SHistoryHooks hooks;
    hooks.reload = [] { GetHistoryDatabase().Load(); };
    hooks.run = [](const CKT7Date& from, const CKT7Date& to) { GetHistoryDatabase().Execute(from, to); };
    hooks.clear = [] { GetHistoryDatabase().Clear(); };
    // Goes through the late-load slot, so it does nothing while that slot is empty.
    hooks.transfer = [] { TransferToGame(); };
    application.SetHistoryHooks(std::move(hooks));
}
