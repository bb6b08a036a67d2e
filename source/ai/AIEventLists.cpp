/*
 * Adds, removes and counts the agents in the per-event lists. Leaving only clears a node's
 * pointer; the node itself is erased by Fire, and only when no other walk is inside the list, so a
 * callback may unsubscribe without breaking the iterator that stands on it.
 */
#include "ai/AIEventLists.h"

#include <algorithm>

bool CAIEventLists::Subscribe(int32_t event, CAISubscriber& agent, bool atFront) {
    if (!IsEventNumber(event)) return false;
    std::list<SNode>& nodes = m_lists[static_cast<size_t>(event)].nodes;
    if (atFront)
        nodes.push_front(SNode{&agent});
    else
        nodes.push_back(SNode{&agent});
    return true;
}

bool CAIEventLists::Unsubscribe(int32_t event, const CAISubscriber& agent) {
    if (!IsEventNumber(event)) return false;
    std::list<SNode>& nodes = m_lists[static_cast<size_t>(event)].nodes;
    const auto it = std::find_if(nodes.begin(), nodes.end(), [&agent](const SNode& node) { return node.agent == &agent; });
    if (it == nodes.end()) return false;
    // An agent entered twice stays in through its second node until this is called again.
    it->agent = nullptr;
    return true;
}

int32_t CAIEventLists::GetNodeCount(int32_t event) const {
    return IsEventNumber(event) ? static_cast<int32_t>(m_lists[static_cast<size_t>(event)].nodes.size()) : 0;
}

int32_t CAIEventLists::CountSubscribers(int32_t event) const {
    if (!IsEventNumber(event)) return 0;
    const std::list<SNode>& nodes = m_lists[static_cast<size_t>(event)].nodes;
    return static_cast<int32_t>(std::count_if(nodes.begin(), nodes.end(), [](const SNode& node) { return node.agent; }));
}
