#pragma once
// A list of observers: appended at the tail, removable, told in list order.
// A removal while the list is being notified only marks the entry, so the
// notification walks on safely.
#include <algorithm>
#include <vector>

template <class TObserver, class TClass = void>
class CObservable {
public:
    void AddObserver(TObserver* observer) { m_nodes.push_back({observer, false}); }
    void RemoveObserver(TObserver* observer) {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
            if (it->observer != observer || it->removed) continue;
            if (m_notifying)
                it->removed = true;
            else
                m_nodes.erase(it);
            return;
        }
    }
    size_t GetObserverCount() const {
        return static_cast<size_t>(std::count_if(m_nodes.begin(), m_nodes.end(), [](const SNode& n) { return !n.removed; }));
    }

protected:
    // Calls f(observer) for each observer listed when the notification starts.
    template <class F>
    void NotifyObservers(F&& f) {
        ++m_notifying;
        const size_t count = m_nodes.size();
        for (size_t i = 0; i < count; ++i)
            if (!m_nodes[i].removed) f(m_nodes[i].observer);
        if (--m_notifying == 0) std::erase_if(m_nodes, [](const SNode& n) { return n.removed; });
    }

private:
    struct SNode {
        TObserver* observer;
        bool removed;
    };
    std::vector<SNode> m_nodes;
    int m_notifying = 0;
};
