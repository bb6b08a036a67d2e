#include "script/EventManager.h"

#include <utility>

CEvent::CEvent(int32_t number) : CReferenceObject(CId(kEventIdType, number)) {}

CEvent::~CEvent() = default;

void CEventManager::Fire(CEvent& event, CEventScope& scope) {
    m_fired.push_back({event.GetId().GetNumber(), scope});
    m_fired.back().m_scope.SetThisScope(&m_fired.back().m_scope);
    if (m_handler) m_handler(event, scope);
}

namespace {

std::unique_ptr<CEventManager>& EventManagerSlot() {
    static std::unique_ptr<CEventManager> manager;
    return manager;
}

}  // namespace

CEventManager& GetEventManager() {
    std::unique_ptr<CEventManager>& manager = EventManagerSlot();
    if (!manager) manager = std::make_unique<CEventManager>();
    return *manager;
}

void DestroyEventManager() { EventManagerSlot().reset(); }
