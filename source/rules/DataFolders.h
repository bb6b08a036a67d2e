#pragma once
// The ten data folders of the working folder and how the active mod treats
// each of them. A mod is a folder "mod\<name>" beside a mod file
// "mod\<name>.mod" that says, folder by folder, whether the mod's copy
// replaces the game's folder or extends it. Every loader of game data asks
// this object where its files are.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"

class CDirectorySettings : public CPersistent {
public:
    enum EFolder : int32_t {
        FOLDER_COMMON = 0,
        FOLDER_EVENTS = 1,
        FOLDER_GFX = 2,
        FOLDER_HISTORY = 3,
        FOLDER_INTERFACE = 4,
        FOLDER_LOCALISATION = 5,
        FOLDER_MAP = 6,
        FOLDER_SOUND = 7,
        FOLDER_DECISIONS = 8,
        FOLDER_MISSIONS = 9,
        FOLDER_COUNT = 10
    };
    enum EFolderMode : int32_t {
        MODE_UNTOUCHED = 0,  // the game's folder only
        MODE_REPLACE = 1,    // the mod's folder only
        MODE_EXTEND = 2      // the mod's folder beside the game's; a mod file hides the game file of its name
    };

    // The ten folder names, every mode 0, no mod.
    CDirectorySettings();

    // Reads "mod\<name>.mod" and redirects the folders it names. True when the
    // file exists and names only known folders. A name that holds a folder
    // separator or ".." is refused (false, nothing changes): it must not reach
    // outside the mod folder.
    bool LoadMod(const std::string& name);

    // The folder index must lie in 0..9; others raise std::out_of_range.
    std::string GetFolderName(int32_t folder) const;
    // "mod\<name>\<folder>" for a folder the mod file names, the folder's own
    // name for the others once a mod file was found, empty before.
    std::string GetModFolderPath(int32_t folder) const;
    int32_t GetFolderMode(int32_t folder) const;
    std::string GetModDisplayName() const { return m_modDisplayName; }
    const std::string& GetModName() const { return m_modName; }
    bool HasModFileError() const { return m_modFileError; }

    // The path of one named file of a folder: the game's copy for mode 0, the
    // mod's for mode 1, and for mode 2 the mod's when it exists, else the
    // game's. The file name is given without a leading separator.
    std::string ResolveFile(int32_t folder, const std::string& file) const;
    // The paths of every file of a folder whose name ends with the filter
    // (e.g. ".txt"): the game's files, then the mod's. Mode 0 lists only the
    // game's folder, mode 1 only the mod's; mode 2 both, leaving out each game
    // file whose name, in lower case, a mod file also has.
    // The filter is compared without regard to case ("A.TXT" ends with
    // ".txt"), and each list stands in the order of the lower-cased names.
    std::vector<std::string> ListFolderFiles(int32_t folder, const std::string& filter) const;
    // The same for a sub-folder (e.g. "\\Provinces\\"), with every name
    // lower-cased: each path is the folder, the sub-folder text as given and
    // the lower-cased name, joined (the file layer finds the file on disc
    // whatever its letter case). Game files come before the mod's.
    std::vector<std::string> ListFolderFiles(int32_t folder, const std::string& subFolder,
                                             const std::string& filter) const;

    // The mod file's keys: name, replace, extend; others are passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Points every folder the mod file named at the mod's copy.
    void OnReadDone() override;

    // True when a mod name can be used in a path: no separator, no "..".
    static bool IsAcceptableModName(const std::string& name);

private:
    // The listing of both forms; lowerNames puts the lower-cased names into
    // the paths.
    std::vector<std::string> ListFolderFiles(int32_t folder, const std::string& subFolder, const std::string& filter,
                                             bool lowerNames) const;
    // Finds the folder of a (lowered) name; -1 when there is none.
    int32_t FindFolder(const std::string& lowered) const;

    std::string m_modName;
    std::string m_modDisplayName;
    bool m_modFileError = false;
    std::array<int32_t, FOLDER_COUNT> m_folderModes{};
    std::array<std::string, FOLDER_COUNT> m_folderNames;
    std::array<std::string, FOLDER_COUNT> m_modFolderPaths;
};

// The one directory-settings object: created at start-up before anything is
// loaded, deleted at program exit. Creating it again replaces the old one.
void CreateDirectorySettings();
void DestroyDirectorySettings();
inline void DeleteDirectorySettings() { DestroyDirectorySettings(); }
// The object; null before CreateDirectorySettings and after its destruction.
CDirectorySettings* GetDirectorySettings();

// modFolder + file when the system finds that file, else baseFolder + file.
// The file part carries its leading separator.
std::string ResolveDataFile(const std::string& modFolder, const std::string& baseFolder, const std::string& file);
