#pragma once
// A map from a name to a pointer, kept as a ternary search tree over the
// characters of the name. Letters A-Z compare equal to a-z; every other byte
// compares by its unsigned code. The tree owns its nodes, never the values.
//
// Large sets are filled in bulk: between BeginBulkInsert and EndBulkInsert the
// names wait in a list sorted byte-wise (case matters there; equal names keep
// their order of arrival) and are invisible to Find. EndBulkInsert then inserts
// them middle first, then the middles of the halves and so on, so the tree's
// side branches stay balanced. When two waiting names are equal without regard
// to case, the one the balanced order inserts last keeps its value.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Conversions.h"
#include "core/List.h"

template <class T>
class CTernary {
public:
    CTernary() = default;
    CTernary(const CTernary&) = delete;
    CTernary& operator=(const CTernary&) = delete;
    virtual ~CTernary() { DeleteTree(); }

    // The value stored for the name, or null. Empty names are never stored.
    virtual T* Find(std::string_view name) const {
        if (name.empty()) return nullptr;
        const SNode* node = m_root.get();
        size_t i = 0;
        while (node) {
            const int order = CompareChars(name[i], node->m_char);
            if (order == 0) {
                if (++i == name.size()) return node->m_value;
                node = node->m_equal.get();
            } else {
                node = order < 0 ? node->m_lower.get() : node->m_higher.get();
            }
        }
        return nullptr;
    }

    virtual void BeginBulkInsert() { m_bulk = true; }

    virtual void EndBulkInsert() {
        m_bulk = false;
        std::vector<SPending*> order;
        order.reserve(static_cast<size_t>(m_pending.GetCount()));
        for (SPending& entry : m_pending) order.push_back(&entry);

        const size_t n = order.size();
        auto insertOnce = [this](SPending* entry) {
            if (entry->m_inserted) return;
            entry->m_inserted = true;
            Insert(entry->m_name, entry->m_value);
        };
        size_t step = (n + 1) / 2;
        size_t start = n / 2;
        while (step > 0) {
            for (size_t i = start; i < n; i += step) insertOnce(order[i]);
            start /= 2;
            step = step > 2 ? (step + 1) / 2 : step / 2;
        }
        for (SPending* entry : order) insertOnce(entry);
        m_pending.Clear();
    }

    // Deletes every node and every waiting name; the values are not touched.
    virtual void Clear() {
        DeleteTree();
        m_pending.Clear();
        m_count = 0;
    }

    // Stores the value for the name: waiting in the sorted list while bulk
    // insertion is on, otherwise straight into the tree.
    virtual void Add(std::string_view name, T* value) {
        if (!m_bulk) {
            Insert(name, value);
            return;
        }
        typename CList<SPending>::SNode* before = m_pending.GetFirst();
        while (before && std::string_view(before->GetValue().m_name) <= name) before = before->GetNext();
        m_pending.InsertBefore(SPending{value, std::string(name), false}, before);
    }

    // Direct insertion: the value replaces any value stored for the name (the
    // old one is not deleted); a node keeps the spelling of the name that made
    // it. Every insertion counts, a replacement too. An empty name is ignored.
    void Insert(std::string_view name, T* value) {
        if (name.empty()) return;
        std::unique_ptr<SNode>* link = &m_root;
        size_t i = 0;
        for (;;) {
            if (!*link) *link = std::make_unique<SNode>(name[i]);
            SNode* node = link->get();
            const int order = CompareChars(name[i], node->m_char);
            if (order == 0) {
                if (++i == name.size()) {
                    node->m_value = value;
                    break;
                }
                link = &node->m_equal;
            } else {
                link = order < 0 ? &node->m_lower : &node->m_higher;
            }
        }
        ++m_count;
    }

    // Visits every stored value in the tree's order: lower branch, the node's
    // own value, equal branch, higher branch. The visitor receives the name as
    // spelled in the nodes and the value: visit(const std::string&, T*).
    template <class F>
    void Walk(F&& visit) const {
        struct SFrame {
            const SNode* node;
            size_t depth;
            int stage;
        };
        std::string name;
        std::vector<SFrame> stack{{m_root.get(), 0, 0}};
        while (!stack.empty()) {
            const SFrame frame = stack.back();
            if (!frame.node) {
                stack.pop_back();
                continue;
            }
            ++stack.back().stage;
            switch (frame.stage) {
                case 0:
                    stack.push_back({frame.node->m_lower.get(), frame.depth, 0});
                    break;
                case 1:
                    if (frame.node->m_value) {
                        name.resize(frame.depth);
                        name.push_back(frame.node->m_char);
                        visit(static_cast<const std::string&>(name), frame.node->m_value);
                    }
                    break;
                case 2:
                    name.resize(frame.depth);
                    name.push_back(frame.node->m_char);
                    stack.push_back({frame.node->m_equal.get(), frame.depth + 1, 0});
                    break;
                default:
                    stack.pop_back();
                    stack.push_back({frame.node->m_higher.get(), frame.depth, 0});
                    break;
            }
        }
    }

    int32_t GetCount() const { return m_count; }
    bool IsBulkInserting() const { return m_bulk; }
    int32_t GetPendingCount() const { return m_pending.GetCount(); }

private:
    struct SNode {
        explicit SNode(char c) : m_char(c) {}
        T* m_value = nullptr;
        char m_char;
        std::unique_ptr<SNode> m_lower;
        std::unique_ptr<SNode> m_higher;
        std::unique_ptr<SNode> m_equal;
    };

    struct SPending {
        T* m_value;
        std::string m_name;
        bool m_inserted;
    };

    static int CompareChars(char a, char b) {
        const auto la = static_cast<unsigned char>(LowerAscii(a));
        const auto lb = static_cast<unsigned char>(LowerAscii(b));
        return la == lb ? 0 : (la < lb ? -1 : 1);
    }

    // Frees the nodes without recursion: a long name or a lopsided branch
    // must not run the stack dry.
    void DeleteTree() {
        std::vector<std::unique_ptr<SNode>> doomed;
        if (m_root) doomed.push_back(std::move(m_root));
        while (!doomed.empty()) {
            std::unique_ptr<SNode> node = std::move(doomed.back());
            doomed.pop_back();
            if (node->m_equal) doomed.push_back(std::move(node->m_equal));
            if (node->m_lower) doomed.push_back(std::move(node->m_lower));
            if (node->m_higher) doomed.push_back(std::move(node->m_higher));
        }
    }

    std::unique_ptr<SNode> m_root;
    bool m_bulk = false;
    int32_t m_count = 0;
    CList<SPending> m_pending;
};
