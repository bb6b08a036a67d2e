#include "gui/StandardListboxItem.h"

#include "graphics/Graphics.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"

CStandardlistboxItem::CStandardlistboxItem(CGui* gui, C2dObject* parent, const std::string& windowType)
    : m_gui(gui) {
    if (!m_gui) return;
    m_window = m_gui->CreateWindowInOwnScene(windowType);
    if (m_window && parent) AttachTo(parent);
}

CStandardlistboxItem::~CStandardlistboxItem() {
    // The manager may have freed the window first (it deletes every object
    // it lists when it goes): only a window it still lists is destroyed.
    if (m_window && m_gui && m_gui->Contains(m_window)) m_window->Destroy();
}

void CStandardlistboxItem::SetTag(const std::string& tag) {
    if (m_window) m_window->SetTag(tag);
}

void CStandardlistboxItem::SetPosition(int16_t x, int16_t y) {
    if (m_window) m_window->SetPositionRaw(PackGuiPosition({x, y}));
}

void CStandardlistboxItem::Destroy() {
    if (!m_window) return;
    if (m_gui && m_gui->Contains(m_window)) m_window->Destroy();
    m_window = nullptr;
}

SGuiSize CStandardlistboxItem::GetSize() const {
    if (!m_window) return {};
    const SGuiPoint size = m_window->GetSize();
    return {static_cast<uint16_t>(size.x), static_cast<uint16_t>(size.y)};
}

void CStandardlistboxItem::Show() {
    m_shown = true;
    if (m_window) m_window->Show();
}

void CStandardlistboxItem::Hide() {
    m_shown = false;
    if (m_window) m_window->Hide();
}

SGuiPoint CStandardlistboxItem::GetPosition() const { return m_window ? m_window->GetPosition() : SGuiPoint{}; }

void CStandardlistboxItem::AttachTo(C2dObject* parent) {
    if (!m_window || !m_window->GetRoot() || !m_gui || !m_gui->GetGraphics()) return;
    CGraphics* graphics = m_gui->GetGraphics();
    if (parent) graphics->AttachTo2dParent(m_window->GetRoot(), parent);
    else graphics->AttachToScreen(m_window->GetRoot());
}

bool CStandardlistboxItem::Owns(const CGuiObject* object) const {
    if (!m_window || !object) return false;
    // The background too: it is what the pointer finds over most of a row.
    return object == m_window || object == m_window->GetBackground() || m_window->Contains(object);
}
