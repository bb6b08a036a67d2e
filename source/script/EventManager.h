#pragma once
// The least of the events that the event actions need: an event object,
// found by its id of type 41, with its title key and its immediate block, and
// the manager's Fire, which for now records each firing (event id and a copy
// of the scope) and hands it to an installed handler, running nothing else.
// The full events, their files, the candidate passes and the choice of an
// option come with the event subsystem in this place.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "data/ReferenceObject.h"
#include "script/EventScope.h"

// The id type of events.
constexpr int32_t kEventIdType = 41;

class CEvent : public CReferenceObject {
public:
    // Registered under (41, number).
    explicit CEvent(int32_t number);
    ~CEvent() override;

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }

private:
    std::string m_title;
};

struct SFiredEvent {
    int32_t m_number = 0;
    CEventScope m_scope;
};

class CEventManager {
public:
    using FireHandler = std::function<void(CEvent& event, CEventScope& scope)>;

    // Fires the event in the scope: recorded, then handed to the handler.
    void Fire(CEvent& event, CEventScope& scope);

    // The firings in order; each recorded scope is its own this-scope.
    const std::deque<SFiredEvent>& GetFired() const { return m_fired; }
    void ClearFired() { m_fired.clear(); }
    // What firing does beyond the record (tests; null: nothing).
    void SetFireHandler(FireHandler handler) { m_handler = std::move(handler); }

private:
    std::deque<SFiredEvent> m_fired;  // stable places: each scope points at itself
    FireHandler m_handler;
};

// The manager, made on first use; DestroyEventManager frees it.
CEventManager& GetEventManager();
void DestroyEventManager();
