/*
 * Manages the two 2D objects behind a list box: a root and, if a sprite type is named, a
 * background hung under it. Rows are hung under the same root, so placing, showing or reattaching
 * the root acts on the whole box. Without graphics neither object exists, and the methods then do
 * nothing or return default values.
 */
#include "gui/Listbox.h"

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/SpriteObject.h"
#include "gui/Gui.h"
#include "gui/GuiWidgetDrawing.h"

CListboxFrame::CListboxFrame(CGraphics* graphics, const std::string& background, SGuiSize size)
    : m_graphics(graphics) {
    if (!m_graphics) return;
    m_graphics->GetScreenSize(m_areaWidth, m_areaHeight);
    m_root = new C2dObject(m_graphics->GetPackedScreenSize());
    m_graphics->AttachToScreen(m_root);
    // The root's hit extent is the box: the scrolling box picks through it.
    m_root->SetHitExtent(static_cast<int16_t>(size.width), static_cast<int16_t>(size.height));
    if (background.empty()) return;
    m_background = m_graphics->Create2dObject(background, m_root, false, std::string());
    if (!m_background) return;
    // Only a sized sprite takes the box's size; other backgrounds keep their own, so
    // GetBackgroundSize can differ from the size passed in.
    if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_background)) sized->SetSize(size.width, size.height);
    m_background->SetPosition(0, 0);
    m_background->SetValue(1);
}

void CListboxFrame::Resize(SGuiSize size) {
    if (m_root) m_root->SetHitExtent(static_cast<int16_t>(size.width), static_cast<int16_t>(size.height));
    if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_background)) sized->SetSize(size.width, size.height);
}

CListboxFrame::~CListboxFrame() {
    if (!m_graphics) return;
    // The background hangs under the root, so it goes before its parent.
    if (m_background) m_graphics->Delete2dObject(m_background, false);
    if (m_root) m_graphics->Delete2dObject(m_root, false);
}

SGuiSize CListboxFrame::GetBackgroundSize() const {
    SGuiSize size;
    if (m_background) m_background->GetSize(size.width, size.height);
    return size;
}

// On a 1024 by 768 area, position (100, 50) puts the root at (612, 434).
void CListboxFrame::PlaceRoot(SGuiPoint position) {
    // A screen-sized object placed half a screen further draws its children
    // offset by the position.
    if (m_root) m_root->SetPosition(position.x + m_areaWidth / 2, position.y + m_areaHeight / 2);
}

void CListboxFrame::ShowRoot(bool shown) {
    if (!m_root) return;
    if (shown) m_root->Show();
    else m_root->Hide();
}

void CListboxFrame::ShowBackground(bool shown) {
    if (!m_background) return;
    if (shown) m_background->Show();
    else m_background->Hide();
}

// The background stays owned and is deleted by the destructor. Its missing parent is what
// RestackBackground checks.
void CListboxFrame::DetachBackground() {
    if (!m_background) return;
    m_background->Hide();
    m_background->Detach();
}

void CListboxFrame::RestackBackground(bool top) {
    if (!m_background || !m_root) return;
    if (!m_background->GetParent()) {
        // Detached by Destroy: it stays out.
        return;
    }
    RestackWidgetSprite(m_graphics, m_background, top);
}

void CListboxFrame::AttachRootTo(C2dObject* parent) {
    if (!m_root || !m_graphics) return;
    m_root->Detach();
    if (parent) m_graphics->AttachTo2dParent(m_root, parent);
    else m_graphics->AttachToScreen(m_root);
}

// Layout adds the border and spacing to this point. On a 1024 by 768 area, orientation 4 gives
// (512, 384); with border 4 and spacing 2 the first row lands at (516, 390). Unknown values count
// as upper left.
SGuiPoint CListboxFrame::GetOrientationOffset(int32_t orientation) const {
    switch (orientation) {
        case 1: return {static_cast<int16_t>(m_areaWidth), 0};
        case 2: return {0, static_cast<int16_t>(m_areaHeight)};
        case 3: return {static_cast<int16_t>(m_areaWidth), static_cast<int16_t>(m_areaHeight)};
        case 4: return {static_cast<int16_t>(m_areaWidth / 2), static_cast<int16_t>(m_areaHeight / 2)};
        default: return {};
    }
}

void ListboxGuiBringToFront(CGui* gui, CGuiObject* object) {
    if (gui) gui->BringToFront(object);
}

void ListboxGuiSendToBack(CGui* gui, CGuiObject* object) {
    if (gui) gui->SendToBack(object);
}
