#pragma once
// The data checksum: the byte sums of the rules, event, mission, decision,
// history and map files (the game's and the active mod's, as the mod treats
// each folder) and of the program file, added into the data number of a
// version record. Machines whose records differ cannot play together.
#include <memory>
#include <string>

class CDirectorySettings;
class CVersion;

// The running program's own file.
extern const char* const kChecksumProgramFile;

// Adds every file of the checksum into the record's data number, then logs
// the time taken (Timing) and "Checksum is <text>    <number>" (Setup).
// Missing files and folders add 0.
void CreateChecksum(CVersion& record, const CDirectorySettings& folders,
                    const std::string& programFile = kChecksumProgramFile);

// The same checksum taken while the start-up goes on: from construction a
// thread of its own sums every file but the map folder's (whose cache time
// stamp the map's start writes), so the reading of a world's thousands of
// history files and of the program file overlaps the map's start instead of
// following it. Finish adds the map folder's files, read then, and the
// thread's sum into the record and logs as CreateChecksum does: the number is
// the one CreateChecksum gives at that moment (a sum does not depend on the
// order of its parts). Destruction waits for the thread.
class CDataChecksum {
public:
    CDataChecksum(const CDirectorySettings& folders, const std::string& programFile = kChecksumProgramFile);
    ~CDataChecksum();
    CDataChecksum(const CDataChecksum&) = delete;
    CDataChecksum& operator=(const CDataChecksum&) = delete;

    const std::string& GetProgramFile() const;
    // Once; a second call adds nothing.
    void Finish(CVersion& record);

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};
