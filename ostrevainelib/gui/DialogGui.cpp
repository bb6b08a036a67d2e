/*
 * Keeps a dialog's child objects under names, in the order added; lookup scans them and returns
 * the first match or null.
 */
#include "gui/DialogGui.h"

CGuiObject* CKT7DialogGui::FindChild(const std::string& name) const {
    for (const auto& [childName, child] : m_children)
        if (childName == name) return child.get();
    return nullptr;
}

CGuiObject& CKT7DialogGui::AddChild(const std::string& name, std::unique_ptr<CGuiObject> child) {
    m_children.emplace_back(name, std::move(child));
    return *m_children.back().second;
}
