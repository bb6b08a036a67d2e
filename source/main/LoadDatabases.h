#pragma once
// The rules databases, loaded in the game's fixed order from the common data
// folder (the mod's copy of a file where the mod has one). Each load runs
// between a memory probe's start and measure and is followed by its
// "... Initialized" line on the Setup channel. The loads of subsystems that
// come later keep their places as empty slots until those install them.
#include <functional>
#include <string>

class CReader;
class CStageTimer;

// Loads every database in order. A file that cannot be read is logged on the
// Error channel and its database stays empty; loading goes on. Any failure
// that escapes a load is logged on the Error channel ("File exception:" with
// its description, or "Unknown error while loading files!") and passed on.
// The stage timer gives the "Loading Databases <" and "Loading History
// Database <" lines and is marked before each of those stages.
void LoadDatabases(CStageTimer& stages);
void LoadDatabases();

// Frees the databases LoadDatabases filled, in the reverse order (teardown
// and tests). Null records stay.
void DestroyDatabases();

// The slots of later subsystems, in their places of the load order.
enum ELateDatabaseLoad {
    LATE_LOAD_MISSIONS_AND_DECISIONS,  // no line of its own
    LATE_LOAD_SPY_ACTIONS,             // "SpyActionDatabase Initialized"
    LATE_LOAD_HISTORY,                 // "History Initialized", after the prices
    LATE_LOAD_TRANSFER_TO_GAME,        // not a load: run by TransferToGame
    LATE_LOAD_COUNT
};
// Installs the load of a slot (an empty function empties it again).
void SetLateDatabaseLoad(ELateDatabaseLoad slot, std::function<void()> load);
bool IsLateDatabaseLoadInstalled(ELateDatabaseLoad slot);
// Opens a file of the common folder (the mod's copy where the mod has one)
// and hands a reader over it to `load`. A file that cannot be opened throws
// CFileException: the guard of the loads reports it and the start-up stops.
void LoadCommonFile(const std::string& fileName, const std::function<void(CReader&)>& load);
// Hands the loaded history to the running game when the game starts; does
// nothing until the history installs it.
void TransferToGame();
