#include "ingame/SaveGame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "rules/KT7Date.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kAutosaveName = "autosave.kt7";
constexpr const char* kOldAutosaveName = "oldautosave.kt7";
constexpr const char* kSaveExtension = ".kt7";

void LogSaveFileFailure(const char* what, const std::string& description) {
    LogLine(LOG_ERROR, "kt7idler", 1) << what << "File exception: " << description;
}

// A file copied byte for byte to a temporary file beside the target, then
// renamed over it. The file system copies it: a save of many megabytes never
// passes through the game's memory.
void CopyFileReplacing(const std::string& from, const std::string& to) {
    const std::string target = ResolvePath(to);
    const std::string temporary = target + ".tmp";
    std::error_code code;
    std::filesystem::copy_file(ResolvePath(from), temporary, std::filesystem::copy_options::overwrite_existing, code);
    if (code) {
        // A copy begun is removed; what stood there and could not be
        // replaced (a folder) is left.
        if (std::error_code kind; std::filesystem::is_regular_file(temporary, kind)) std::remove(temporary.c_str());
        throw CFileException(__LINE__, "kt7idler", "Could not write file: " + temporary);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw CFileException(__LINE__, "kt7idler", "Could not replace file: " + to);
    }
}

// The file under one name takes another as well, through a temporary name
// beside it renamed over the target: no byte is copied. Only for a file
// about to lose its first name, as two names of one file both follow a
// write in place. Where the file system has no second names, the file is
// copied.
void LinkFileReplacing(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    const std::string target = ResolvePath(to);
    const std::string temporary = target + ".tmp";
    std::error_code code;
    // A leftover temporary is replaced, as a copy replaces it; a folder is left.
    if (!fs::is_directory(temporary, code)) fs::remove(temporary, code);
    fs::create_hard_link(ResolvePath(from), temporary, code);
    if (code) {
        CopyFileReplacing(from, to);
        return;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw CFileException(__LINE__, "kt7idler", "Could not replace file: " + to);
    }
}

// The game written as a save to the temporary file of the target; false,
// the temporary removed and the reason in error, when it could not be.
bool WriteGameSaveTemporary(const CGameState& state, const std::string& target, const std::string& temporary,
                            std::string& error) {
    try {
        CWriter writer(temporary, false, false, 0);
        writer.WriteTopLevel(state);
        CFile& file = writer.GetFile();
        if (!file.Flush() || !file.IsGood()) throw CFileException(__LINE__, "kt7idler", "Could not write file: " + temporary);
    } catch (const CException& failure) {
        std::remove(temporary.c_str());
        error = "cannot write " + target + ": " + failure.GetDescription();
        return false;
    } catch (const std::exception& failure) {
        std::remove(temporary.c_str());
        error = "cannot write " + target + ": " + failure.what();
        return false;
    }
    return true;
}

}  // namespace

std::string GetSaveFolder() {
    const std::string& mod = GetSettings().GetModName();
    return mod.empty() ? std::string("save games\\") : "mod\\" + mod + "\\save games\\";
}



bool WriteGameSave(const CGameState& state, const std::string& path, std::string& error) {
    if (CSystem* system = GetSystem()) system->MakeWritable(path);
    const std::string target = ResolvePath(path);
    const std::string temporary = target + ".tmp";
    if (!WriteGameSaveTemporary(state, target, temporary, error)) return false;
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot replace " + target;
        return false;
    }
    return true;
}

bool WriteAutosave(const CGameState& state) {
    const std::string folder = GetSaveFolder();
    const std::string autosave = folder + kAutosaveName;
    const std::string backup = folder + kOldAutosaveName;
    if (CSystem* system = GetSystem()) {
        system->MakeWritable(autosave);
        system->MakeWritable(backup);
    }
    // The last autosave is kept byte for byte; without one (a game's first
    // autosave in a fresh folder) there is nothing to keep and nothing went
    // wrong, and a failed copy never stops the new autosave. Only one that is
    // there but does not open is a failure.
    bool havePrevious = false;
    std::error_code unknown;
    if (std::filesystem::exists(ResolvePath(autosave), unknown) || unknown) {
        try {
            CDiscFile file(ResolvePath(autosave), CFile::KIND_BINARY, false);
            havePrevious = true;
        } catch (const CFileException& failure) {
            LogSaveFileFailure("Can not find an old autosave ", failure.GetDescription());
        }
    }
    // The new autosave is written to its temporary file first. Once it is
    // whole, the last one keeps its file under the old autosave's name and
    // the new one takes the autosave's name from it, so nothing is copied;
    // a new autosave that could not be written leaves the last one in place
    // and a copy of it as the old one.
    const std::string target = ResolvePath(autosave);
    const std::string temporary = target + ".tmp";
    std::string error;
    const bool written = WriteGameSaveTemporary(state, target, temporary, error);
    const auto keepPrevious = [&](bool link) {
        if (!havePrevious) return;
        try {
            if (link)
                LinkFileReplacing(autosave, backup);
            else
                CopyFileReplacing(autosave, backup);
        } catch (const CFileException& failure) {
            LogSaveFileFailure("Failed to make backup of autosave ", failure.GetDescription());
        }
    };
    keepPrevious(written);
    if (written) {
        if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
        std::remove(temporary.c_str());
        error = "cannot replace " + target;
        // The last autosave stays: the old one becomes a file of its own again.
        keepPrevious(false);
    }
    LogSaveFileFailure("Failed to write save file ", error);
    return false;
}

std::string HashSaveFile(const std::string& path) {
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file) return {};
    uint64_t hash = 14695981039346656037ull;
    for (std::istreambuf_iterator<char> it(file), end; it != end; ++it) {
        hash ^= static_cast<uint8_t>(*it);
        hash *= 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool IsAutosaveDue(int32_t interval, const CKT7Date& date) {
    const int32_t month = date.GetMonth();
    switch (interval) {
        case AUTOSAVE_MONTHLY: return true;
        case AUTOSAVE_HALFYEAR: return month == 0 || month == 6;
        case AUTOSAVE_YEARLY: return month == 0;
        case AUTOSAVE_FIVE_YEAR: return month == 0 && date.GetYear() % 5 == 0;
        default: return false;
    }
}

std::string ProposeSaveName(const std::string& countryName, const CKT7Date& date, bool multiplayer) {
    std::string name = countryName;
    if (const size_t blank = name.find(' '); blank != std::string::npos) name[blank] = '_';
    int32_t year = 0, month = 0, day = 0;
    date.GetYearMonthDay(year, month, day);
    char when[40];
    std::snprintf(when, sizeof when, "%d_%02d_%02d", static_cast<int>(year), static_cast<int>(month + 1),
                  static_cast<int>(day + 1));
    return (multiplayer ? "mp_" : "") + name + when;
}

std::string GetSaveRowName(const std::string& fileName) { return fileName.substr(0, fileName.find(kSaveExtension)); }

std::string MakeSaveFileName(const std::string& typed) {
    const char* const blanks = " \t\r\n";
    const size_t first = typed.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    std::string name = typed.substr(first, typed.find_last_not_of(blanks) - first + 1);
    // A name is a file of the save folder: nothing in it may name a folder,
    // a drive or a byte a file name cannot hold.
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.compare(dot, std::string::npos, kSaveExtension) != 0)
        name += kSaveExtension;
    // What is left holds no separator; a name that still is no file of the
    // folder is refused.
    if (name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) {
        LogLine(LOG_ERROR, "kt7idler", 2) << "Refused the save name " << typed << ": it names no file of the save folder";
        return {};
    }
    return name;
}
