#include "platform/LinuxSystem.h"

#include "platform/LinuxClock.h"
#include "platform/LinuxMachineInfo.h"
#include "platform/LinuxProcess.h"
#include "platform/LinuxThread.h"

CLinuxSystem::CLinuxSystem() {
    AddNamedLockTablesUser();
    m_systemLock = CreateCriticalSection(kSystemLockName);
}

CLinuxSystem::~CLinuxSystem() {
    m_systemLock.reset();
    RemoveNamedLockTablesUser();
    m_threadValues.clear();
}

std::unique_ptr<CClock> CLinuxSystem::CreateClock() { return std::make_unique<CLinuxClock>(); }

// Keyboard, mouse, sound and music stay silent until real devices are plugged in.
std::unique_ptr<CKeyboard> CLinuxSystem::CreateKeyboard() { return std::make_unique<CNullKeyboard>(); }
std::unique_ptr<CMouse> CLinuxSystem::CreateMouse(void*, bool) { return std::make_unique<CNullMouse>(); }
std::unique_ptr<CSound> CLinuxSystem::CreateSound() { return std::make_unique<CNullSound>(); }
std::unique_ptr<CMusic> CLinuxSystem::CreateMusic() { return std::make_unique<CNullMusic>(); }

std::unique_ptr<CProcess> CLinuxSystem::CreateProcess(std::string commandLine) {
    return std::make_unique<CLinuxProcess>(commandLine);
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

void InstallLinuxSystem() { SetSystem(std::make_unique<CLinuxSystem>()); }
