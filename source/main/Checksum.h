#pragma once
// The data checksum: the byte sums of the rules, event, mission, decision,
// history and map files (the game's and the active mod's, as the mod treats
// each folder) and of the program file, added into the data number of a
// version record. Machines whose records differ cannot play together.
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
