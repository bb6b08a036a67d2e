/*
 * Supplies the spy actions' late load; their file is opened only when that slot runs.
 */
#include "main/SpyActionWiring.h"

#include "country/SpyAction.h"
#include "data/Reader.h"
#include "main/LoadDatabases.h"

void InstallSpyActionLoad() {
    if (IsLateDatabaseLoadInstalled(LATE_LOAD_SPY_ACTIONS)) return;
    SetLateDatabaseLoad(LATE_LOAD_SPY_ACTIONS, [] {
        LoadCommonFile("spies.txt", [](CReader& reader) { GetSpyActionDatabase().Load(reader); });
    });
}
