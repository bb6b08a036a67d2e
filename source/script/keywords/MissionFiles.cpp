/*
 * Fills the mission database from the missions folder's text files; without directory settings,
 * Load still runs, with an empty list.
 */
#include "script/keywords/MissionFiles.h"

#include "rules/DataFolders.h"
#include "script/Mission.h"

void LoadMissionFiles() {
    const CDirectorySettings* folders = GetDirectorySettings();
    GetMissionDatabase().Load(folders ? folders->ListFolderFiles(CDirectorySettings::FOLDER_MISSIONS, "\\", ".txt")
                                      : std::vector<std::string>());
}
