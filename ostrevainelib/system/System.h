#pragma once
// The engine's one door to the operating system: a process-wide object behind
// the abstract CSystem, reached through GetSystem. It makes the platform's
// devices and service objects and performs the file-system services. The
// platform installs its implementation with SetSystem at start-up; until then
// GetSystem hands out a neutral CNullSystem. The installed system owns the
// system clock, the engine's notion of "now".
#include <memory>
#include <string>
#include <vector>

#include "system/Calendar.h"
#include "system/Clock.h"
#include "system/CriticalSection.h"
#include "system/Devices.h"
#include "system/MachineInfo.h"
#include "system/Process.h"
#include "system/TcpSockets.h"
#include "system/Thread.h"

using CStringList = std::vector<std::string>;

class CNetTransport;

class CSystem {
public:
    CSystem() = default;
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;
    // Deletes the system clock (after the derived system has torn itself down).
    virtual ~CSystem();

    // Seconds on the system clock since SetSystem started it; 0 without a clock.
    virtual double GetTime();

    // Every factory returns a new object owned by the caller.
    virtual std::unique_ptr<CClock> CreateClock() = 0;
    virtual std::unique_ptr<CKeyboard> CreateKeyboard() = 0;
    virtual std::unique_ptr<CMouse> CreateMouse(void* window, bool fullscreen) = 0;
    virtual std::unique_ptr<CSound> CreateSound() = 0;
    virtual std::unique_ptr<CMusic> CreateMusic() = 0;
    virtual std::unique_ptr<CProcess> CreateProcess(std::string commandLine) = 0;
    // The machine information serving the process; owned by the system side.
    virtual CMachineInfo& GetMachineInfo() = 0;
    // The datagram transport of the network sessions, owned by the system;
    // null for a system without network.
    virtual CNetTransport* GetNetTransport() { return nullptr; }
    // The stream-socket calls of the large-file transfer; null where the
    // system has none (the null system).
    virtual std::unique_ptr<CTcpSockets> CreateTcpSockets() { return nullptr; }

    // File-system services: failures show only in the results.
    virtual bool DeleteFile(const std::string& path) = 0;
    // True when the path names something that can be opened for reading and is not a folder.
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool MakeWritable(const std::string& path) = 0;
    // Creates every folder of the path before its last separator.
    virtual void CreateDirectories(const std::string& path) = 0;

    // A thread object, not started; null when threads are not available.
    virtual std::unique_ptr<CThread> CreateThread() = 0;
    // A lock shared by name; null when locks are not available (callers then do not lock).
    virtual std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) = 0;

    // Sub-folder names, ascending without regard to letter case.
    virtual CStringList ListFolders(const std::string& folder) = 0;
    // Plain entries whose names end with the filter (exactly; an empty filter
    // passes all): by name as above, or newest first.
    virtual CStringList ListFiles(const std::string& folder, std::string filter, bool newestFirst) = 0;
    // The same files oldest first (by the time of their last write, in whole
    // seconds); files of one time in reverse name order, so the one that
    // sorts later by name comes first.
    virtual CStringList ListFilesOldestFirst(const std::string& folder, std::string filter) = 0;
    // As ListFiles by name, leaving out the names (exactly equal) of the known list.
    virtual CStringList ListFilesNotIn(const std::string& folder, const CStringList& known, std::string filter) = 0;

    // The calling thread's value of the key; an unknown key is added with an empty value.
    virtual const std::string& GetThreadValue(const std::string& key) = 0;
    virtual void SetThreadValue(const std::string& key, const std::string& value) = 0;

    // The calendar (UTC): the one installed last, else a fixed one at the
    // start of 1970. A system installs its real calendar; tests install a
    // fixed time.
    CCalendar& GetCalendar();
    void SetCalendar(std::unique_ptr<CCalendar> calendar) { m_calendar = std::move(calendar); }

private:
    friend void SetSystem(std::unique_ptr<CSystem> system);
    std::unique_ptr<CClock> m_systemClock;
    std::unique_ptr<CCalendar> m_calendar;
};

// The installed system; installs a CNullSystem when none is installed. Never null.
CSystem* GetSystem();
// Installs the system (deleting one installed before), then makes its clock the
// system clock and starts it. A clock failure reaches the caller; the system
// stays installed without a clock.
void SetSystem(std::unique_ptr<CSystem> system);
// Deletes the installed system, and with it the system clock; a later GetSystem
// starts again from a CNullSystem.
void ShutdownSystem();
