/*
 * Collects the animation and texture files of the unit models from the mod's and the game's
 * folders. ListAnimsFiles joins both into pairs of name and path, and each builder passes the
 * pairs of its own extension to the base class.
 */
#include "mapview/KT7SmallAvatarRepository.h"

#include "rules/DataFolders.h"
#include "system/System.h"

std::vector<std::pair<std::string, std::string>> CKT7SmallAvatarRepository::ListAnimsFiles(
    const std::string& extension) {
    std::vector<std::pair<std::string, std::string>> files;
    const CDirectorySettings* folders = GetDirectorySettings();
    if (!folders) return files;
    const int32_t gfx = CDirectorySettings::FOLDER_GFX;
    const std::string modFolder = folders->GetModFolderPath(gfx) + "/anims/";
    const std::string baseFolder = folders->GetFolderName(gfx) + "/anims/";
    const int32_t mode = folders->GetFolderMode(gfx);
    CStringList modNames;
    // Untouched lists the game's folder alone, replace the mod's alone, and another mode both. The
    // mod's names are kept unfiltered for the second step; left empty, they hide nothing.
    if (mode != CDirectorySettings::MODE_UNTOUCHED) {
        modNames = GetSystem()->ListFiles(modFolder, "", false);
        for (const std::string& name : KeepFiles(modNames, extension)) files.emplace_back(name, modFolder + name);
    }
    if (mode != CDirectorySettings::MODE_REPLACE) {
        // A mod's file hides the game's file of exactly its name.
        for (const std::string& name : KeepFiles(GetSystem()->ListFilesNotIn(baseFolder, modNames, ""), extension))
            files.emplace_back(name, baseFolder + name);
    }
    return files;
}

void CKT7SmallAvatarRepository::BuildAnimationTypes(const std::string&, CPersistent& target) {
    std::vector<std::pair<std::string, std::string>> entries;
    // The type's name is the file's without the five characters of ".qmra": "walk.qmra" gives
    // "walk".
    for (const auto& [name, path] : ListAnimsFiles(".qmra")) entries.emplace_back(name.substr(0, name.size() - 5), path);
    ReadAnimationTypes(entries, target);
}

void CKT7SmallAvatarRepository::BuildTextureTypes(const std::string&, int32_t value) {
    for (const auto& [name, path] : ListAnimsFiles(".dds")) AddTexture(name, path);
    SetTextureValue(value);
}
