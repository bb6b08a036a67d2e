/*
 * Decides, folder by folder, whether game data is taken from the game's folder, the mod's or both.
 * LoadMod checks the mod's name, opens its file and reads it: ReadToken records a mode for each
 * folder named, and OnReadDone then turns those modes into paths. ResolveFile and the
 * ListFolderFiles forms only consult the modes and paths left behind, so a mod must be loaded
 * before files are asked for. One shared object, held at file level, serves the program between
 * its creation and destruction.
 */
#include "rules/DataFolders.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// The position is the folder index, so the order must follow EFolder: "map" stands at 6, as
// FOLDER_MAP does. The names must stay in lower case, because FindFolder compares them with a
// lowered text.
constexpr const char* kFolderNames[CDirectorySettings::FOLDER_COUNT] = {
    "common", "events", "gfx", "history", "interface", "localisation", "map", "sound", "decisions", "missions",
};

// Only A-Z are lowered: the names are compared byte for byte otherwise.
std::string Lowered(std::string text) {
    ToLower(text);
    return text;
}

std::unique_ptr<CDirectorySettings> g_directorySettings;

// Checks the range before the cast, since a negative index would turn into a huge size_t.
size_t CheckedIndex(int32_t folder) {
    if (folder < 0 || folder >= CDirectorySettings::FOLDER_COUNT)
        throw std::out_of_range("data folder index " + std::to_string(folder));
    return static_cast<size_t>(folder);
}

}  // namespace

CDirectorySettings::CDirectorySettings() {
    for (size_t i = 0; i < m_folderNames.size(); ++i) m_folderNames[i] = kFolderNames[i];
}

// Refuses ".." anywhere in the name, so "a..b" fails as well as "..".
bool CDirectorySettings::IsAcceptableModName(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

bool CDirectorySettings::LoadMod(const std::string& name) {
    LogLine(LOG_KERNEL_RELEASE, "directorysettings", 47) << "Loading mod " << name << "\n";
    if (!IsAcceptableModName(name)) {
        // The name becomes part of a path: it may name nothing outside "mod".
        LogLine(LOG_OSTREVAINE_ERROR, "directorysettings", 49)
            << "Mod name \"" << name << "\" refused: it may not hold a folder separator or \"..\".\n";
        return false;
    }

    const std::string fileName = "mod\\" + name + ".mod";
    std::unique_ptr<CTextLexer> lexer;
    if (GetSystem()->FileExists(fileName)) {
        try {
            lexer = std::make_unique<CTextLexer>(fileName);
        } catch (const CFileException&) {
            // Gone or unreadable since it was found: the same as not found.
        }
    }
    // A missing file and one that failed to open both leave the lexer null and end here, before
    // any path or name has changed.
    if (!lexer) {
        LogLine(LOG_OSTREVAINE_ERROR, "directorysettings", 56)
            << "Modfile " << ResolvePath(fileName) << " couldn't be opened.\n";
        return false;
    }

    // Only a mod file that was found redirects anything: until its keys say
    // otherwise every folder's mod path is the game's folder.
    for (size_t i = 0; i < m_modFolderPaths.size(); ++i) m_modFolderPaths[i] = m_folderNames[i];
    // Must be set before the read, because OnReadDone builds the mod paths from it.
    m_modName = name;
    {
        CReader reader(std::move(lexer), "UNNAMED_SESSION");
        Read(reader);
    }

    // ReadToken cannot stop the read at an unknown folder; it raises this flag, and the result is
    // judged once the whole file has been read.
    if (m_modFileError) {
        m_modName.clear();
        m_modDisplayName.clear();
        return false;
    }
    return true;
}

std::string CDirectorySettings::GetFolderName(int32_t folder) const { return m_folderNames[CheckedIndex(folder)]; }

std::string CDirectorySettings::GetModFolderPath(int32_t folder) const {
    return m_modFolderPaths[CheckedIndex(folder)];
}

int32_t CDirectorySettings::GetFolderMode(int32_t folder) const { return m_folderModes[CheckedIndex(folder)]; }

// With "common" extended by a mod X, "cultures.txt" gives "mod\X\common\cultures.txt" if that file
// exists, else "common\cultures.txt". Only this mode looks at the disc; the other two build the
// path without checking that the file is there.
std::string CDirectorySettings::ResolveFile(int32_t folder, const std::string& file) const {
    switch (GetFolderMode(folder)) {
        case MODE_REPLACE:
            return GetModFolderPath(folder) + "\\" + file;
        case MODE_EXTEND:
            return ResolveDataFile(GetModFolderPath(folder), GetFolderName(folder), "\\" + file);
        default:
            return GetFolderName(folder) + "\\" + file;
    }
}

// Without a sub-folder the names keep the letter case in which they were found; the form with a
// sub-folder lowers them.
std::vector<std::string> CDirectorySettings::ListFolderFiles(int32_t folder, const std::string& filter) const {
    return ListFolderFiles(folder, std::string(), filter, false);
}

std::vector<std::string> CDirectorySettings::ListFolderFiles(int32_t folder, const std::string& subFolder,
                                                             const std::string& filter) const {
    return ListFolderFiles(folder, subFolder, filter, true);
}

std::vector<std::string> CDirectorySettings::ListFolderFiles(int32_t folder, const std::string& subFolder,
                                                             const std::string& filter, bool lowerNames) const {
    const int32_t mode = GetFolderMode(folder);
    // The sub-folder text is joined as it stands; the folder listed has no
    // trailing separator.
    std::string listed = subFolder;
    while (!listed.empty() && (listed.back() == '\\' || listed.back() == '/')) listed.pop_back();
    // A sub-folder text brings its own separators, as "\Provinces\" does; only an empty one needs
    // a separator put between folder and file name.
    const std::string separator = subFolder.empty() ? "\\" : "";
    const std::string loweredFilter = Lowered(filter);

    // The names of one folder that end with the filter in any letter case,
    // in the order of their lowered names (equal ones keep the listing's).
    const auto namesOf = [&](const std::string& base) {
        std::vector<std::pair<std::string, std::string>> names;  // lowered, as found
        // The listing is asked for with an empty filter, because the ending is compared here on
        // lowered names.
        for (const std::string& name : GetSystem()->ListFiles(base + listed, "", false)) {
            std::string lowered = Lowered(name);
            // The length test comes first: for a name shorter than the filter the subtraction
            // would wrap round.
            if (lowered.size() < loweredFilter.size() ||
                lowered.compare(lowered.size() - loweredFilter.size(), loweredFilter.size(), loweredFilter) != 0)
                continue;
            names.emplace_back(std::move(lowered), name);
        }
        std::stable_sort(names.begin(), names.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return names;
    };

    const std::string modFolder = GetModFolderPath(folder);
    const std::string gameFolder = GetFolderName(folder);
    std::vector<std::pair<std::string, std::string>> modNames;
    std::set<std::string> modLowered;
    // An untouched folder's mod path is either empty or the game's own folder, so it must not be
    // listed as a mod's.
    if (mode != MODE_UNTOUCHED) {
        modNames = namesOf(modFolder);
        for (const auto& name : modNames) modLowered.insert(name.first);
    }

    std::vector<std::string> paths;
    const auto add = [&](const std::string& base, const std::pair<std::string, std::string>& name) {
        paths.push_back(base + separator + subFolder + (lowerNames ? name.first : name.second));
    };
    // A game file is dropped when the mod has its lowered name: "Foo.TXT" in the mod hides
    // "foo.txt". For an untouched folder the set is empty and nothing is hidden.
    if (mode != MODE_REPLACE)
        for (const auto& name : namesOf(gameFolder))
            if (!modLowered.count(name.first)) add(gameFolder, name);
    for (const auto& name : modNames) add(modFolder, name);
    return paths;
}

int32_t CDirectorySettings::FindFolder(const std::string& lowered) const {
    for (size_t i = 0; i < m_folderNames.size(); ++i)
        if (m_folderNames[i] == lowered) return static_cast<int32_t>(i);
    return -1;
}

// Each replace or extend line names one folder in any letter case. When a folder is named twice
// the later line wins, so replace followed by extend leaves it extended.
void CDirectorySettings::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME:
            reader.ReadString(m_modDisplayName);
            return;
        case KW_REPLACE:
        case KW_EXTEND: {
            std::string value;
            reader.ReadString(value);
            value = Lowered(value);
            const int32_t folder = FindFolder(value);
            if (folder < 0) {
                LogLine(LOG_OSTREVAINE_ERROR, "directorysettings", 96)
                    << "Error in modfile. Token \"" << value << "\" is not recognised.\n";
                m_modFileError = true;
                return;
            }
            m_folderModes[static_cast<size_t>(folder)] = keyId == KW_REPLACE ? MODE_REPLACE : MODE_EXTEND;
            return;
        }
        default:
            // Keys of later versions of the mod file are passed over quietly.
            reader.SkipBlock();
            return;
    }
}

// Runs after all keys, when the modes are final. Extending "gfx" in mod X gives "mod\X\gfx";
// untouched folders keep the path LoadMod gave them.
void CDirectorySettings::OnReadDone() {
    for (size_t i = 0; i < m_folderModes.size(); ++i)
        if (m_folderModes[i] != MODE_UNTOUCHED) m_modFolderPaths[i] = "mod\\" + m_modName + "\\" + m_folderNames[i];
}

// Replacing the object deletes the former one, so pointers taken earlier from GetDirectorySettings
// must not be kept across this call.
void CreateDirectorySettings() { g_directorySettings = std::make_unique<CDirectorySettings>(); }

void DestroyDirectorySettings() { g_directorySettings.reset(); }

CDirectorySettings* GetDirectorySettings() { return g_directorySettings.get(); }

// The parts are joined as they stand. The fallback path is returned unchecked, so a file missing
// from both folders still gets the base folder's path.
std::string ResolveDataFile(const std::string& modFolder, const std::string& baseFolder, const std::string& file) {
    const std::string modPath = modFolder + file;
    return GetSystem()->FileExists(modPath) ? modPath : baseFolder + file;
}
