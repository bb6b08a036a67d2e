/*
 * Keeps types in an owning list and enters the named ones in a tree that only points at them.
 */
#include "gui/GuiTypeRegistry.h"

CGuiType* CGuiTypeRegistry::Add(std::unique_ptr<CGuiType> type) {
    if (!type) return nullptr;
    // Taken before the move leaves the unique_ptr empty.
    CGuiType* added = type.get();
    m_owned.push_back(std::move(type));
    if (!added->GetName().empty()) m_tree.Add(added->GetName(), added);
    return added;
}

void CGuiTypeRegistry::ResolveAll() {
    // Resolving reads the tree, never changes it.
    m_tree.Walk([this](const std::string&, CGuiType* type) { type->Resolve(*this); });
}
