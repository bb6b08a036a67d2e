/*
 * Keeps the process-wide window system in one function-local slot that the get, set and shutdown
 * functions share. GetWindowSystem fills an empty slot with the null implementation, so it works
 * again after a shutdown or a null install.
 */
#include "system/WindowSystem.h"

#include <utility>

namespace {

std::unique_ptr<CWindowSystem>& InstalledWindowSystem() {
    static std::unique_ptr<CWindowSystem> installed;
    return installed;
}

}  // namespace

bool CNullWindowSystem::PeekMessage(SWindowMessage& message) {
    if (m_queue.empty()) return false;
    message = m_queue.front();
    m_queue.pop_front();
    return true;
}

CWindowSystem* GetWindowSystem() {
    auto& installed = InstalledWindowSystem();
    if (!installed) installed = std::make_unique<CNullWindowSystem>();
    return installed.get();
}

void SetWindowSystem(std::unique_ptr<CWindowSystem> windowSystem) {
    auto& installed = InstalledWindowSystem();
    // The old system is destroyed before the new one takes the slot.
    installed.reset();
    installed = std::move(windowSystem);
}

void ShutdownWindowSystem() { InstalledWindowSystem().reset(); }
