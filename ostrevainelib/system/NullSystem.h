/*
 * Declares a CSystem whose overrides can stand in where no real platform is wanted. Code that
 * receives it runs through the same interface, but gets null objects, empty results and false
 * answers.
 */
#pragma once
// The neutral system: its factories make objects that do nothing, its services
// do nothing, and it never fails.
#include "system/System.h"

class CNullSystem : public CSystem {
public:
    std::unique_ptr<CClock> CreateClock() override;
    std::unique_ptr<CKeyboard> CreateKeyboard() override;
    std::unique_ptr<CMouse> CreateMouse(void* window, bool fullscreen) override;
    std::unique_ptr<CSound> CreateSound() override;
    std::unique_ptr<CMusic> CreateMusic() override;
    std::unique_ptr<CProcess> CreateProcess(std::string commandLine) override;
    CMachineInfo& GetMachineInfo() override;

    // False here means that nothing was done or found: no path is looked at, so an existing file
    // is reported as missing too.
    bool DeleteFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    bool MakeWritable(const std::string& path) override;
    void CreateDirectories(const std::string& path) override;

    // Both give a null pointer rather than an idle object, so work meant for a thread has to be
    // run or skipped by the caller.
    std::unique_ptr<CThread> CreateThread() override;
    std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) override;

    CStringList ListFolders(const std::string& folder) override;
    CStringList ListFiles(const std::string& folder, std::string filter, bool newestFirst) override;
    CStringList ListFilesOldestFirst(const std::string& folder, std::string filter) override;
    CStringList ListFilesNotIn(const std::string& folder, const CStringList& known, std::string filter) override;

    const std::string& GetThreadValue(const std::string& key) override;
    void SetThreadValue(const std::string& key, const std::string& value) override;

private:
    // Held by value because GetMachineInfo hands out a reference to it.
    CNullMachineInfo m_machineInfo;
};
