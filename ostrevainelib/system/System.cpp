#include "system/System.h"

#include "system/NullSystem.h"

namespace {
std::unique_ptr<CSystem>& InstalledSystem() {
    static std::unique_ptr<CSystem> system;
    return system;
}
}  // namespace

CSystem::~CSystem() = default;

double CSystem::GetTime() { return m_systemClock ? m_systemClock->GetTime() : 0.0; }

CCalendar& CSystem::GetCalendar() {
    if (!m_calendar) m_calendar = std::make_unique<CFixedCalendar>();
    return *m_calendar;
}

CSystem* GetSystem() {
    auto& installed = InstalledSystem();
    if (!installed) installed = std::make_unique<CNullSystem>();
    return installed.get();
}

void SetSystem(std::unique_ptr<CSystem> system) {
    auto& installed = InstalledSystem();
    // The replaced system goes only after the new one is in place, so it never
    // tears down shared state (the named-lock tables) under the new one.
    std::unique_ptr<CSystem> previous = std::move(installed);
    installed = std::move(system);
    previous.reset();
    if (!installed) return;
    installed->m_systemClock = installed->CreateClock();
    if (installed->m_systemClock) installed->m_systemClock->Start();
}

void ShutdownSystem() { InstalledSystem().reset(); }
