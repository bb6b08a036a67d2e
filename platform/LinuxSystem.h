#pragma once
// The Linux system object: POSIX files and folders, the monotonic clock,
// spawned processes, /proc and uname machine information, threads and the
// named locks. The program entry installs it with InstallLinuxSystem.
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "system/System.h"

class CCounterSource;
class CEnetTransport;

class CLinuxSystem : public CSystem {
public:
    static constexpr const char* kSystemLockName = "OSTREVAINE_SYSTEM_MUTEX";

    // Clocks read the counter given (the monotonic one when null); tests
    // step a counter of their own and keep the clock's real rules.
    explicit CLinuxSystem(std::shared_ptr<CCounterSource> counter = nullptr);
    ~CLinuxSystem() override;

    // The counter of the clocks made from now on (null: the monotonic one).
    void SetCounterSource(std::shared_ptr<CCounterSource> counter);
    std::unique_ptr<CClock> CreateClock() override;
    std::unique_ptr<CKeyboard> CreateKeyboard() override;
    std::unique_ptr<CMouse> CreateMouse(void* window, bool fullscreen) override;
    std::unique_ptr<CSound> CreateSound() override;
    std::unique_ptr<CMusic> CreateMusic() override;
    std::unique_ptr<CProcess> CreateProcess(std::string commandLine) override;
    CMachineInfo& GetMachineInfo() override;
    CNetTransport* GetNetTransport() override;
    std::unique_ptr<CTcpSockets> CreateTcpSockets() override;

    bool DeleteFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    bool MakeWritable(const std::string& path) override;
    void CreateDirectories(const std::string& path) override;

    std::unique_ptr<CThread> CreateThread() override;
    std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) override;

    CStringList ListFolders(const std::string& folder) override;
    CStringList ListFiles(const std::string& folder, std::string filter, bool newestFirst) override;
    CStringList ListFilesOldestFirst(const std::string& folder, std::string filter) override;
    CStringList ListFilesNotIn(const std::string& folder, const CStringList& known, std::string filter) override;

    const std::string& GetThreadValue(const std::string& key) override;
    void SetThreadValue(const std::string& key, const std::string& value) override;

    CCriticalSection* GetSystemLock() { return m_systemLock.get(); }

private:
    std::string& ThreadValue(const std::string& key);

    // Per thread, its values by key. Map nodes never move, so a reference that
    // GetThreadValue hands out stays valid while other threads add entries.
    std::map<std::thread::id, std::map<std::string, std::string>> m_threadValues;
    std::unique_ptr<CCriticalSection> m_systemLock;
    std::unique_ptr<CEnetTransport> m_netTransport;
    std::shared_ptr<CCounterSource> m_counter;
};

// Makes a CLinuxSystem and installs it with SetSystem, which starts the
// system clock (on the counter given, the monotonic one when null).
void InstallLinuxSystem(std::shared_ptr<CCounterSource> counter = nullptr);
