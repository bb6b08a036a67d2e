#include "main/Checksum.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <utility>
#include <vector>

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

// One pattern (or single file) of the checksum, as a path.
struct SChecksumItem {
    std::string path;
    bool singleFile = false;
};

// The checksum's patterns and files for the folders as the mod treats them;
// the map folder's (which the start-up itself writes into) or the others'.
std::vector<SChecksumItem> ListChecksumItems(const CDirectorySettings& folders, bool mapFolder) {
    std::vector<SChecksumItem> items;
    for (const SChecksumFolder& entry : kChecksumFolders) {
        if ((entry.folder == CDirectorySettings::FOLDER_MAP) != mapFolder) continue;
        const int32_t mode = folders.GetFolderMode(entry.folder);
        auto add = [&](const std::string& prefix, const char* const (&patterns)[5]) {
            for (const char* pattern : patterns) {
                if (!pattern) break;
                items.push_back({prefix + pattern, entry.singleFiles});
            }
        };
        if (mode != CDirectorySettings::MODE_REPLACE) add("", entry.gamePatterns);
        if (mode != CDirectorySettings::MODE_UNTOUCHED) add(folders.GetModFolderPath(entry.folder), entry.modPatterns);
    }
    return items;
}

void AddChecksumItems(CVersion& record, const std::vector<SChecksumItem>& items) {
    for (const SChecksumItem& item : items) {
        if (item.singleFile)
            record.AddFile(item.path);
        else
            record.AddFileChecksum(item.path);
    }
}

void LogChecksum(const CVersion& record, double seconds) {
    LogLine(LOG_TIMING, "kt7application", 17)
        << "Creating checksum for all files took " << FormatStageSeconds(seconds) << " seconds.";
    LogLine(LOG_SETUP, "kt7application", 17) << "Checksum is " << record.GetText() << "    " << record.GetData() << "\n";
}

double ChecksumSecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void CreateChecksum(CVersion& record, const CDirectorySettings& folders, const std::string& programFile) {
    const double t0 = GetSystem()->GetTime();
    AddChecksumItems(record, ListChecksumItems(folders, false));
    AddChecksumItems(record, ListChecksumItems(folders, true));
    // The program itself: two machines with the same data but another
    // program cannot play together.
    record.AddFile(programFile);
    LogChecksum(record, GetSystem()->GetTime() - t0);
}

struct CDataChecksum::SState {
    std::string programFile;
    std::vector<SChecksumItem> mapItems;
    // The sum of the other folders' files and the program file, and the
    // seconds it took.
    std::future<std::pair<int32_t, double>> rest;
    bool finished = false;
};

CDataChecksum::CDataChecksum(const CDirectorySettings& folders, const std::string& programFile)
    : m_state(std::make_unique<SState>()) {
    m_state->programFile = programFile;
    m_state->mapItems = ListChecksumItems(folders, true);
    // The thread gets its own copies: nothing it reads changes meanwhile.
    m_state->rest = std::async(std::launch::async, [items = ListChecksumItems(folders, false), programFile] {
        const auto start = std::chrono::steady_clock::now();
        CVersion part("data checksum");
        part.SetData(0);
        AddChecksumItems(part, items);
        part.AddFile(programFile);
        return std::make_pair(part.GetData(), ChecksumSecondsSince(start));
    });
}

CDataChecksum::~CDataChecksum() {
    if (m_state->rest.valid()) m_state->rest.wait();
}

const std::string& CDataChecksum::GetProgramFile() const { return m_state->programFile; }

void CDataChecksum::Finish(CVersion& record) {
    if (m_state->finished) return;
    m_state->finished = true;
    const auto start = std::chrono::steady_clock::now();
    const auto [rest, restSeconds] = m_state->rest.get();
    AddChecksumItems(record, m_state->mapItems);
    // Wrapping, as every part of the sum.
    record.SetData(static_cast<int32_t>(static_cast<uint32_t>(record.GetData()) + static_cast<uint32_t>(rest)));
    LogChecksum(record, restSeconds + ChecksumSecondsSince(start));
}
