#include "gui/DialogGui.h"

void CButton::Click() {
    if (!m_enabled) return;
    m_pressed = true;
    NotifyObservers([this](CButtonObserver* observer) { observer->OnButtonClicked(*this); });
    m_pressed = false;
}

CGuiObject* CKT7DialogGui::FindChild(const std::string& name) const {
    for (const auto& [childName, child] : m_children)
        if (childName == name) return child.get();
    return nullptr;
}

CGuiObject& CKT7DialogGui::AddChild(const std::string& name, std::unique_ptr<CGuiObject> child) {
    m_children.emplace_back(name, std::move(child));
    return *m_children.back().second;
}

void CGui::DefineWindow(const std::string& type, SGuiPoint size, const std::vector<std::string>& labels) {
    m_windows[type] = {size, labels};
}

std::unique_ptr<CKT7DialogGui> CGui::CreateDialog(const std::string& type) const {
    const auto found = m_windows.find(type);
    const SGuiPoint size = found == m_windows.end() ? SGuiPoint{} : found->second.size;
    auto window = std::make_unique<CKT7DialogGui>(type, size);
    window->SetBackgroundSize(size.x, size.y);
    if (found != m_windows.end())
        for (const std::string& label : found->second.labels) window->AddChild(label, std::make_unique<CTextLabel>());
    return window;
}

SGuiPoint CGui::GetTemplatePosition(const std::string& name) const {
    const auto found = m_templates.find(name);
    return found == m_templates.end() ? SGuiPoint{} : found->second;
}
