/*
 * Implements the system interface without touching the platform: the clock, input, sound, music
 * and process factories return null objects, file operations report false or do nothing, and
 * folder listings come back empty.
 */
#include "system/NullSystem.h"

std::unique_ptr<CClock> CNullSystem::CreateClock() { return std::make_unique<CNullClock>(); }
std::unique_ptr<CKeyboard> CNullSystem::CreateKeyboard() { return std::make_unique<CNullKeyboard>(); }
std::unique_ptr<CMouse> CNullSystem::CreateMouse(void*, bool) { return std::make_unique<CNullMouse>(); }
std::unique_ptr<CSound> CNullSystem::CreateSound() { return std::make_unique<CNullSound>(); }
std::unique_ptr<CMusic> CNullSystem::CreateMusic() { return std::make_unique<CNullMusic>(); }
std::unique_ptr<CProcess> CNullSystem::CreateProcess(std::string) { return std::make_unique<CNullProcess>(); }
// Returns a reference to this object's own member, so it is valid only as long as the system
// object lives.
CMachineInfo& CNullSystem::GetMachineInfo() { return m_machineInfo; }

bool CNullSystem::DeleteFile(const std::string&) { return false; }
bool CNullSystem::FileExists(const std::string&) { return false; }
bool CNullSystem::MakeWritable(const std::string&) { return false; }
void CNullSystem::CreateDirectories(const std::string&) {}

// Unlike the factories above, this one and CreateCriticalSection return a null pointer, so a
// caller has to test the result before using it.
std::unique_ptr<CThread> CNullSystem::CreateThread() { return nullptr; }
std::unique_ptr<CCriticalSection> CNullSystem::CreateCriticalSection(std::string) { return nullptr; }

CStringList CNullSystem::ListFolders(const std::string&) { return {}; }
CStringList CNullSystem::ListFiles(const std::string&, std::string, bool) { return {}; }
CStringList CNullSystem::ListFilesOldestFirst(const std::string&, std::string) { return {}; }
CStringList CNullSystem::ListFilesNotIn(const std::string&, const CStringList&, std::string) { return {}; }

// The result is a reference, so it needs a string that outlives the call; one static empty string
// serves every key. Values passed to SetThreadValue are discarded and never come back here.
const std::string& CNullSystem::GetThreadValue(const std::string&) {
    static const std::string empty;
    return empty;
}
void CNullSystem::SetThreadValue(const std::string&, const std::string&) {}
