#include "platform/LinuxSystem.h"

#include "core/Exception.h"
#include "platform/LinuxCalendar.h"
#include "platform/LinuxClock.h"
#include "platform/LinuxMachineInfo.h"
#include "platform/LinuxProcess.h"
#include "platform/SdlInput.h"
#include "platform/SdlMusic.h"
#include "platform/SdlSound.h"
#include "platform/EnetTransport.h"
#include "platform/TcpSocketsLinux.h"
#include "platform/LinuxThread.h"

CLinuxSystem::CLinuxSystem(std::shared_ptr<CCounterSource> counter) : m_counter(std::move(counter)) {
    AddNamedLockTablesUser();
    m_systemLock = CreateCriticalSection(kSystemLockName);
    SetCalendar(std::make_unique<CLinuxCalendar>());
}

CLinuxSystem::~CLinuxSystem() {
    m_systemLock.reset();
    RemoveNamedLockTablesUser();
    m_threadValues.clear();
}

void CLinuxSystem::SetCounterSource(std::shared_ptr<CCounterSource> counter) { m_counter = std::move(counter); }

std::unique_ptr<CClock> CLinuxSystem::CreateClock() {
    if (m_counter) return std::make_unique<CLinuxClock>(m_counter);
    return std::make_unique<CLinuxClock>();
}

// The keyboard and mouse read what the SDL window reports.
std::unique_ptr<CKeyboard> CLinuxSystem::CreateKeyboard() { return std::make_unique<CSdlKeyboard>(); }
std::unique_ptr<CMouse> CLinuxSystem::CreateMouse(void* window, bool fullscreen) {
    return std::make_unique<CSdlMouse>(window, fullscreen);
}
// The mixer players. Without an audio device the sound player is the silent
// one (the failure is logged); the music player then stays silent by itself.
std::unique_ptr<CSound> CLinuxSystem::CreateSound() {
    try {
        return std::make_unique<CSdlSound>();
    } catch (const CSoundException&) {
        return std::make_unique<CNullSound>();
    }
}
std::unique_ptr<CMusic> CLinuxSystem::CreateMusic() { return std::make_unique<CSdlMusic>(); }

std::unique_ptr<CProcess> CLinuxSystem::CreateProcess(std::string commandLine) {
    return std::make_unique<CLinuxProcess>(commandLine);
}

std::unique_ptr<CTcpSockets> CLinuxSystem::CreateTcpSockets() { return CreateLinuxTcpSockets(); }

// The reliable-UDP transport, made on the first request; the library is
// initialised by the endpoints that use it.
CNetTransport* CLinuxSystem::GetNetTransport() {
    CCriticalSectionGuard guard(m_systemLock.get());
    if (!m_netTransport) m_netTransport = std::make_unique<CEnetTransport>();
    return m_netTransport.get();
}

CMachineInfo& CLinuxSystem::GetMachineInfo() {
    // One object serves the process; it is made on the first request.
    static std::unique_ptr<CLinuxMachineInfo> held;
    CCriticalSectionGuard guard(m_systemLock.get());
    if (!held) held = std::make_unique<CLinuxMachineInfo>();
    return *held;
}

std::unique_ptr<CThread> CLinuxSystem::CreateThread() { return std::make_unique<CLinuxThread>(); }

std::unique_ptr<CCriticalSection> CLinuxSystem::CreateCriticalSection(std::string name) {
    return std::make_unique<CNamedCriticalSection>(std::move(name));
}

std::string& CLinuxSystem::ThreadValue(const std::string& key) {
    return m_threadValues[std::this_thread::get_id()][key];
}

const std::string& CLinuxSystem::GetThreadValue(const std::string& key) {
    // Locked as well: a first read adds the key, which must not race another
    // thread's write to the table.
    CCriticalSectionGuard guard(m_systemLock.get());
    return ThreadValue(key);
}

void CLinuxSystem::SetThreadValue(const std::string& key, const std::string& value) {
    CCriticalSectionGuard guard(m_systemLock.get());
    ThreadValue(key) = value;
}

void InstallLinuxSystem(std::shared_ptr<CCounterSource> counter) {
    SetSystem(std::make_unique<CLinuxSystem>(std::move(counter)));
}
