#pragma once
// The start-up load of the decisions database: every ".txt" file of the
// decisions folder (letter case of the ending ignored), the game's files
// first, then the mod's; with a mod that extends the folder, a mod file
// hides the game file of its name in any letter case. Each path is the
// folder, a backslash and the lower-cased name.

// Lists the files through the directory settings and loads them.
void LoadDecisionFiles();
