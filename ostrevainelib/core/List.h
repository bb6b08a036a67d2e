#pragma once
// The engine's doubly linked list: first node, last node, count and a walk
// lock. Nodes hold the value, the previous and next node and a removed flag.
// The list owns its nodes, never what pointer values point to.
//
// Walks that may remove entries lock the list first (Lock / Unlock, or the
// CListWalk guard). While the list is locked a removal only marks the node:
// it stays linked, so a walker standing on it can still step on, and the walk
// and every query skip it. The last Unlock frees the marked nodes. Locks nest:
// an inner walk ending does not free nodes an outer walk may still stand on.
//
// GetCount is the number of live (unmarked) values.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

template <class T>
class CList {
public:
    class SNode {
    public:
        T& GetValue() { return m_value; }
        const T& GetValue() const { return m_value; }
        bool IsRemoved() const { return m_removed; }
        // Neighbours that are still live (nodes marked removed are skipped).
        SNode* GetNext() const { return SkipForward(m_next); }
        SNode* GetPrevious() const { return SkipBackward(m_previous); }

    private:
        friend class CList;
        template <class V>
        explicit SNode(V&& value) : m_value(std::forward<V>(value)) {}

        static SNode* SkipForward(SNode* n) {
            while (n && n->m_removed) n = n->m_next;
            return n;
        }
        static SNode* SkipBackward(SNode* n) {
            while (n && n->m_removed) n = n->m_previous;
            return n;
        }

        T m_value;
        SNode* m_previous = nullptr;
        SNode* m_next = nullptr;
        bool m_removed = false;
    };

    template <bool Const>
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        TIterator() = default;
        explicit TIterator(SNode* node) : m_node(node) {}
        reference operator*() const { return m_node->m_value; }
        pointer operator->() const { return &m_node->m_value; }
        // The next node is looked up only when stepping, so values appended
        // during a walk are met too.
        TIterator& operator++() {
            m_node = m_node->GetNext();
            return *this;
        }
        TIterator operator++(int) {
            TIterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const TIterator& o) const { return m_node == o.m_node; }
        SNode* GetNode() const { return m_node; }

    private:
        SNode* m_node = nullptr;
    };
    using iterator = TIterator<false>;
    using const_iterator = TIterator<true>;

    CList() = default;
    CList(const CList& other) {
        for (const T& v : other) PushBack(v);
    }
    CList(CList&& other) noexcept { Swap(other); }
    CList& operator=(const CList& other) {
        if (this != &other) {
            CList copy(other);
            FreeAll();
            Swap(copy);
        }
        return *this;
    }
    CList& operator=(CList&& other) noexcept {
        if (this != &other) {
            FreeAll();
            Swap(other);
        }
        return *this;
    }
    virtual ~CList() { FreeAll(); }

    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    SNode* GetFirst() const { return SNode::SkipForward(m_first); }
    SNode* GetLast() const { return SNode::SkipBackward(m_last); }

    iterator begin() { return iterator(GetFirst()); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(GetFirst()); }
    const_iterator end() const { return const_iterator(); }

    // Appends a new last node.
    template <class V>
    SNode* PushBack(V&& value) {
        return LinkBefore(new SNode(std::forward<V>(value)), nullptr);
    }
    template <class V>
    SNode* AddTail(V&& value) {
        return PushBack(std::forward<V>(value));
    }
    // Puts a new first node.
    template <class V>
    SNode* AddHead(V&& value) {
        return LinkBefore(new SNode(std::forward<V>(value)), m_first);
    }
    // A new node in front of `node`; at the end when `node` is null.
    template <class V>
    SNode* InsertBefore(V&& value, SNode* node) {
        return LinkBefore(new SNode(std::forward<V>(value)), node);
    }
    // A new node behind `node`; at the front when `node` is null.
    template <class V>
    SNode* InsertAfter(V&& value, SNode* node) {
        return LinkBefore(new SNode(std::forward<V>(value)), node ? node->m_next : m_first);
    }

    // Unlinks and frees the node; while locked it is only marked. A null or
    // already marked node is ignored. The node must belong to this list.
    void Remove(SNode* node) {
        if (!node || node->m_removed) return;
        --m_count;
        if (m_lockDepth > 0) {
            node->m_removed = true;
            ++m_markedCount;
            return;
        }
        Unlink(node);
        delete node;
    }

    // The first live node at or after `from` (the first node when null) whose
    // value equals `value`, or null.
    SNode* Find(const T& value, SNode* from = nullptr) const {
        for (SNode* n = from ? SNode::SkipForward(from) : GetFirst(); n; n = n->GetNext())
            if (n->m_value == value) return n;
        return nullptr;
    }
    template <class Pred>
    SNode* FindIf(Pred pred) const {
        for (SNode* n = GetFirst(); n; n = n->GetNext())
            if (pred(n->m_value)) return n;
        return nullptr;
    }
    bool Contains(const T& value) const { return Find(value) != nullptr; }
    // Removes the first node holding the value; false when there is none.
    bool RemoveValue(const T& value) {
        SNode* node = Find(value);
        Remove(node);
        return node != nullptr;
    }

    // Frees every node (marks them while locked); the values are not touched.
    void Clear() {
        if (m_lockDepth > 0) {
            for (SNode* n = GetFirst(); n; n = n->GetNext()) Remove(n);
            return;
        }
        FreeAll();
    }

    // For lists that own the objects their pointers point to: deletes every
    // live value, then clears the list.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        for (SNode* n = GetFirst(); n; n = n->GetNext()) {
            delete n->m_value;
            n->m_value = nullptr;
        }
        Clear();
    }

    void Lock() { ++m_lockDepth; }
    // Ends a walk; the last Unlock frees the nodes marked during the walks.
    void Unlock() {
        if (m_lockDepth == 0 || --m_lockDepth > 0 || m_markedCount == 0) return;
        for (SNode* n = m_first; n;) {
            SNode* next = n->m_next;
            if (n->m_removed) {
                Unlink(n);
                delete n;
            }
            n = next;
        }
        m_markedCount = 0;
    }
    bool IsLocked() const { return m_lockDepth > 0; }

    void Swap(CList& other) noexcept {
        std::swap(m_first, other.m_first);
        std::swap(m_last, other.m_last);
        std::swap(m_count, other.m_count);
        std::swap(m_markedCount, other.m_markedCount);
        std::swap(m_lockDepth, other.m_lockDepth);
    }

private:
    // Links `node` in front of `before` (at the end when `before` is null).
    SNode* LinkBefore(SNode* node, SNode* before) {
        node->m_next = before;
        node->m_previous = before ? before->m_previous : m_last;
        (node->m_previous ? node->m_previous->m_next : m_first) = node;
        (before ? before->m_previous : m_last) = node;
        ++m_count;
        return node;
    }
    void Unlink(SNode* node) {
        (node->m_previous ? node->m_previous->m_next : m_first) = node->m_next;
        (node->m_next ? node->m_next->m_previous : m_last) = node->m_previous;
    }
    void FreeAll() {
        for (SNode* n = m_first; n;) {
            SNode* next = n->m_next;
            delete n;
            n = next;
        }
        m_first = m_last = nullptr;
        m_count = 0;
        m_markedCount = 0;
    }

    SNode* m_first = nullptr;
    SNode* m_last = nullptr;
    int32_t m_count = 0;
    int32_t m_markedCount = 0;
    int32_t m_lockDepth = 0;
};

// Locks a list for the lifetime of a walk.
template <class T>
class CListWalk {
public:
    explicit CListWalk(CList<T>& list) : m_list(list) { m_list.Lock(); }
    ~CListWalk() { m_list.Unlock(); }
    CListWalk(const CListWalk&) = delete;
    CListWalk& operator=(const CListWalk&) = delete;

private:
    CList<T>& m_list;
};
