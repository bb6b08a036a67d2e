#pragma once
// The rules databases, loaded in the game's fixed order from the common data
// folder (the mod's copy of a file where the mod has one). Each load is
// followed by its "... Initialized" line on the Setup channel. Steps whose
// subsystems do not exist yet are named in place and do nothing.

// Loads every database in order. A file that cannot be read is logged on the
// Error channel and its database stays empty; loading goes on.
void LoadDatabases();

// Frees the databases LoadDatabases filled, in the reverse order (teardown
// and tests). Null records stay.
void DestroyDatabases();
