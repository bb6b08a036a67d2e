#pragma once
// The search heap of the path finders: a min-heap of element pointers shaped
// as a complete binary tree. Positions run 1 .. count in breadth-first order;
// a new element enters at the last position and rises while its key is
// strictly smaller than its parent's, and the element moved down after a pop
// follows the smaller child (the left one on a tie) only while that child is
// strictly smaller. Equal keys therefore never swap, and the order in which
// equal keys come out is fixed by their positions, not by insertion time: the
// searches that rely on it (pixel paths, sea paths, naval distances) repeat
// exactly on every machine.
//
// The heap never owns its elements. The key of an element is read through
// SHeapKey<T>, by default its member `key`.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
struct SHeapKey {
    static auto Get(const T& element) { return element.key; }
};

template <class T>
class CDynamicHeap {
public:
    CDynamicHeap() = default;
    CDynamicHeap(const CDynamicHeap&) = delete;
    CDynamicHeap& operator=(const CDynamicHeap&) = delete;

    // The element at the root; null when empty.
    T* Top() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
    int32_t GetSize() const { return static_cast<int32_t>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }
    // The largest power of two not above the count (0 when empty): the depth
    // marker of the last position.
    int32_t GetLevel() const {
        if (m_nodes.empty()) return 0;
        int32_t level = 1;
        while (level * 2 <= GetSize()) level *= 2;
        return level;
    }

    void Push(T* element) {
        m_nodes.push_back(element);
        size_t position = m_nodes.size();  // 1-based
        while (position > 1) {
            const size_t parent = position / 2;
            if (!(Key(m_nodes[parent - 1]) > Key(m_nodes[position - 1]))) break;
            std::swap(m_nodes[parent - 1], m_nodes[position - 1]);
            position = parent;
        }
    }

    // Detaches the element at the last position.
    T* RemoveLast() {
        if (m_nodes.empty()) return nullptr;
        T* last = m_nodes.back();
        m_nodes.pop_back();
        return last;
    }

    // The element of least key; null when empty.
    T* Pop() {
        if (m_nodes.empty()) return nullptr;
        T* last = RemoveLast();
        if (m_nodes.empty()) return last;
        T* result = m_nodes.front();
        const size_t count = m_nodes.size();
        size_t position = 1;
        for (;;) {
            const size_t left = position * 2;
            if (left > count) break;
            size_t child = left;
            if (left + 1 <= count && Key(m_nodes[left]) < Key(m_nodes[left - 1])) child = left + 1;
            if (!(Key(m_nodes[child - 1]) < Key(last))) break;
            m_nodes[position - 1] = m_nodes[child - 1];
            position = child;
        }
        m_nodes[position - 1] = last;
        return result;
    }

    // Forgets every element (they belong to their owner).
    void Clear() { m_nodes.clear(); }

    // Calls function on every element: a node, then its left subtree, then its
    // right subtree.
    template <class F>
    void ForEach(F&& function) const {
        Visit(1, function);
    }

private:
    static auto Key(const T* element) { return SHeapKey<T>::Get(*element); }

    template <class F>
    void Visit(size_t position, F& function) const {
        if (position > m_nodes.size()) return;
        function(m_nodes[position - 1]);
        Visit(position * 2, function);
        Visit(position * 2 + 1, function);
    }

    std::vector<T*> m_nodes;  // position p at index p - 1
};
