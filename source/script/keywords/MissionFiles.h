#pragma once
// The start-up load of the missions database: every ".txt" file of the
// missions folder, the game's files first, then the mod's, in the folder
// mode's choice (as the decisions folder). Runs before the decisions, whose
// conditions may name missions.

// Lists the files through the directory settings and loads them.
void LoadMissionFiles();
