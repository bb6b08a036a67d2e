#include "gui/GuiObject.h"

#include "gui/Gui.h"
#include "gui/GuiType.h"

namespace {

int64_t& LiveGuiObjects() {
    static int64_t count = 0;
    return count;
}

}  // namespace

CGuiObject::CGuiObject(const CGuiType* type, CGui* gui) : m_type(type), m_gui(gui) { ++LiveGuiObjects(); }

CGuiObject::~CGuiObject() {
    // The manager must not name an object that is gone (its pointer under
    // the mouse, its focus).
    if (m_gui) m_gui->ForgetObject(this);
    --LiveGuiObjects();
}

int64_t CGuiObject::GetLiveCount() { return LiveGuiObjects(); }

void CGuiObject::OnCollision() {
    m_hovered = true;
    if (m_gui) m_gui->SetHoveredObject(this);
}

const std::string& CGuiObject::GetName() const {
    if (!m_name.empty() || !m_type) return m_name;
    return m_type->GetName();
}

bool CGuiObject::FrameUpdate(CMouse& mouse) {
    Update(mouse);
    const bool hovered = m_hovered;
    m_wasHovered = hovered;
    m_hovered = false;
    return hovered;
}
