#pragma once
// The start-up load of the events: every ".txt" file of the events folder,
// the game's first, then the mod's (a mod that extends the folder hides the
// game file of its name in any letter case; one that replaces it hides them
// all). Each path is the folder, a backslash and the lower-cased name.

// Lists the files through the directory settings and reads them into the
// event manager.
void LoadEventFolder();
