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
// SHeapKey<T>, by default its member `key`, once, when the element is pushed:
// it is kept next to the element's pointer, so the sifting compares keys
// without visiting the elements (a key must not change while its element is
// in the heap).
#include <cstddef>
#include <cstdint>
#include <type_traits>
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
    T* Top() const { return m_nodes.empty() ? nullptr : m_nodes.front().element; }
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
        m_nodes.push_back({SHeapKey<T>::Get(*element), element});
        size_t position = m_nodes.size();  // 1-based
        while (position > 1) {
            const size_t parent = position / 2;
            if (!(m_nodes[parent - 1].key > m_nodes[position - 1].key)) break;
            std::swap(m_nodes[parent - 1], m_nodes[position - 1]);
            position = parent;
        }
    }

    // Detaches the element at the last position.
    T* RemoveLast() {
        if (m_nodes.empty()) return nullptr;
        T* last = m_nodes.back().element;
        m_nodes.pop_back();
        return last;
    }

    // The element of least key; null when empty.
    T* Pop() {
        if (m_nodes.empty()) return nullptr;
        const SEntry last = m_nodes.back();
        m_nodes.pop_back();
        if (m_nodes.empty()) return last.element;
        T* result = m_nodes.front().element;
        const size_t count = m_nodes.size();
        size_t position = 1;
        for (;;) {
            const size_t left = position * 2;
            if (left > count) break;
            size_t child = left;
            if (left + 1 <= count && m_nodes[left].key < m_nodes[left - 1].key) child = left + 1;
            if (!(m_nodes[child - 1].key < last.key)) break;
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
    using KeyType = std::decay_t<decltype(SHeapKey<T>::Get(std::declval<const T&>()))>;
    struct SEntry {
        KeyType key;
        T* element;
    };

    template <class F>
    void Visit(size_t position, F& function) const {
        if (position > m_nodes.size()) return;
        function(m_nodes[position - 1].element);
        Visit(position * 2, function);
        Visit(position * 2 + 1, function);
    }

    std::vector<SEntry> m_nodes;  // position p at index p - 1
};
