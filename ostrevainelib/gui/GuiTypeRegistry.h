#pragma once
// A registry of GUI element types by name (case-insensitive), which owns
// every type given to it: a type a later one of the same name replaces in
// the name tree, and a nameless type that is never entered, are still
// deleted with the registry.
#include <memory>
#include <string_view>
#include <vector>

#include "core/Ternary.h"
#include "gui/GuiType.h"

class CGuiTypeRegistry {
public:
    CGuiTypeRegistry() = default;
    CGuiTypeRegistry(const CGuiTypeRegistry&) = delete;
    CGuiTypeRegistry& operator=(const CGuiTypeRegistry&) = delete;

    // Takes the type over and enters it under its name (an empty name is
    // kept but never found). While a bulk load is on the name waits for
    // EndBulk; of equal names in one load the first read stays.
    CGuiType* Add(std::unique_ptr<CGuiType> type);
    void BeginBulk() { m_tree.BeginBulkInsert(); }
    void EndBulk() { m_tree.EndBulkInsert(); }

    // The type entered under the name, or null.
    CGuiType* Find(std::string_view name) const { return m_tree.Find(name); }
    // The type of the name when it is of that class, or null.
    template <class T>
    T* FindAs(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    // Resolve on every type the tree holds, in the tree's order.
    void ResolveAll();
    // Every type the tree holds with its name, in the tree's order:
    // visit(const std::string&, CGuiType*).
    template <class F>
    void Walk(F&& visit) const {
        m_tree.Walk(visit);
    }
    // Every type ever given, in the order given (replaced and nameless ones too).
    const std::vector<std::unique_ptr<CGuiType>>& GetOwned() const { return m_owned; }
    bool IsEmpty() const { return m_owned.empty(); }

private:
    std::vector<std::unique_ptr<CGuiType>> m_owned;
    CTernary<CGuiType> m_tree;
};
