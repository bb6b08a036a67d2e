/*
 * Loads the events at start-up; without directory settings the event manager still gets a call,
 * with an empty list.
 */
#include "script/keywords/EventFiles.h"

#include "rules/DataFolders.h"
#include "script/EventManager.h"

void LoadEventFolder() {
    const CDirectorySettings* folders = GetDirectorySettings();
    GetEventManager().Load(folders ? folders->ListFolderFiles(CDirectorySettings::FOLDER_EVENTS, "\\", ".txt")
                                   : std::vector<std::string>());
}
