/*
 * Loads the decisions database from the listed files, or from an empty list when there are no
 * directory settings.
 */
#include "script/keywords/DecisionFiles.h"

#include "rules/DataFolders.h"
#include "script/Decision.h"

void LoadDecisionFiles() {
    const CDirectorySettings* folders = GetDirectorySettings();
    GetDecisionManager().Load(folders ? folders->ListFolderFiles(CDirectorySettings::FOLDER_DECISIONS, "\\", ".txt")
                                      : std::vector<std::string>());
}
