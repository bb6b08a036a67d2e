#pragma once
// The subscriber lists of the game events the computer opponents' agents
// hear of (AIEvents.h has the numbers and the world's entry points), one
// list per event number, kept by the game state for the game's agents.
#include <array>
#include <cstdint>
#include <iterator>
#include <list>
#include <type_traits>

#include "ai/AISubscriber.h"

class CAIEventLists {
public:
    static constexpr int32_t kEventCount = 31;

    // The agent enters the event's list, at the front or at the back; an
    // agent entered twice is called twice. Numbers outside 0 .. 30 are
    // ignored (false).
    bool Subscribe(int32_t event, CAISubscriber& agent, bool atFront);
    // Empties the first node of the event's list that holds the agent (the
    // next walk frees it); false when none does.
    bool Unsubscribe(int32_t event, const CAISubscriber& agent);
    // Nodes of the list, emptied ones included, and the agents still in it.
    int32_t GetNodeCount(int32_t event) const;
    int32_t CountSubscribers(int32_t event) const;

    // The walks (an event outside 0 .. 30 calls nobody).
    template <class... Args>
    void Fire(int32_t event, void (CAISubscriber::*callback)(Args...), std::type_identity_t<Args>... args);

private:
    struct SNode {
        CAISubscriber* agent = nullptr;
    };
    struct SList {
        std::list<SNode> nodes;
        // Walks under way: a node emptied while another walk is inside the
        // list stays linked (that walk stands on it) until a walk alone
        // frees it.
        int32_t walking = 0;
    };
    static bool IsEventNumber(int32_t event) { return event >= 0 && event < kEventCount; }

    std::array<SList, kEventCount> m_lists;
};

template <class... Args>
void CAIEventLists::Fire(int32_t event, void (CAISubscriber::*callback)(Args...),
                         std::type_identity_t<Args>... args) {
    if (!IsEventNumber(event)) return;
    SList& list = m_lists[static_cast<size_t>(event)];
    if (list.nodes.empty()) return;
    ++list.walking;
    for (auto it = list.nodes.begin(); it != list.nodes.end();) {
        if (!it->agent) {
            it = list.walking == 1 ? list.nodes.erase(it) : std::next(it);
            continue;
        }
        (it->agent->*callback)(args...);
        ++it;
    }
    --list.walking;
}
