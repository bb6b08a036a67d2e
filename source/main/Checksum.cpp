#include "main/Checksum.h"

#include <cstdint>

#include "main/ApplicationInit.h"
#include "rules/DataFolders.h"
#include "settings/Version.h"
#include "system/Log.h"
#include "system/System.h"

const char* const kChecksumProgramFile = "/proc/self/exe";

namespace {

// One folder of the checksum: its patterns below the game's folder (with the
// folder's own name in front) and below the mod's folder.
struct SChecksumFolder {
    int32_t folder;
    const char* gamePatterns[5];
    const char* modPatterns[5];
    // Single files rather than patterns.
    bool singleFiles;
};

// Only these sub-folders count: the interface, gfx, localisation and sound
// files, other sub-folders of common and the rest of the map folder differ
// freely between machines.
const SChecksumFolder kChecksumFolders[] = {
    {CDirectorySettings::FOLDER_COMMON,
     {"common\\*.txt", "common\\countries\\*.txt", "common\\technologies\\*.txt", "common\\units\\*.txt"},
     {"\\*.txt", "\\countries\\*.txt", "\\technologies\\*.txt", "\\units\\*.txt"},
     false},
    {CDirectorySettings::FOLDER_EVENTS, {"events\\*.txt"}, {"\\*.txt"}, false},
    {CDirectorySettings::FOLDER_MISSIONS, {"missions\\*.txt"}, {"\\*.txt"}, false},
    {CDirectorySettings::FOLDER_DECISIONS, {"decisions\\*.txt"}, {"\\*.txt"}, false},
    {CDirectorySettings::FOLDER_HISTORY,
     {"history\\advisors\\*.txt", "history\\countries\\*.txt", "history\\diplomacy\\*.txt",
      "history\\provinces\\*.txt", "history\\wars\\*.txt"},
     {"\\advisors\\*.txt", "\\countries\\*.txt", "\\diplomacy\\*.txt", "\\provinces\\*.txt", "\\wars\\*.txt"},
     false},
    {CDirectorySettings::FOLDER_MAP, {"map\\default.map", "map\\cache\\time"}, {"\\default.map", "\\cache\\time"},
     true},
};

void AddChecksumPart(CVersion& record, const std::string& prefix, const char* const (&patterns)[5], bool singleFiles) {
    for (const char* pattern : patterns) {
        if (!pattern) break;
        if (singleFiles)
            record.AddFile(prefix + pattern);
        else
            record.AddFileChecksum(prefix + pattern);
    }
}

}  // namespace

void CreateChecksum(CVersion& record, const CDirectorySettings& folders, const std::string& programFile) {
    const double t0 = GetSystem()->GetTime();
    for (const SChecksumFolder& entry : kChecksumFolders) {
        const int32_t mode = folders.GetFolderMode(entry.folder);
        if (mode != CDirectorySettings::MODE_REPLACE) AddChecksumPart(record, "", entry.gamePatterns, entry.singleFiles);
        if (mode != CDirectorySettings::MODE_UNTOUCHED)
            AddChecksumPart(record, folders.GetModFolderPath(entry.folder), entry.modPatterns, entry.singleFiles);
    }
    // The program itself: two machines with the same data but another
    // program cannot play together.
    record.AddFile(programFile);
    LogLine(LOG_TIMING, "kt7application", 17)
        << "Creating checksum for all files took " << FormatStageSeconds(GetSystem()->GetTime() - t0) << " seconds.";
    LogLine(LOG_SETUP, "kt7application", 17) << "Checksum is " << record.GetText() << "    " << record.GetData() << "\n";
}
