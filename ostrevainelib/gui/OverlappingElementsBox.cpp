/*
 * Keeps rows in a choice and sets them in a strip under one background 2D object, which carries
 * the strip's screen position, so row positions are offsets within it. Layout works out those
 * offsets and attaches the rows in order; Update repeats the attaching and then lifts the hovered
 * row. Layout does nothing while the box is hidden, so rows may be added beforehand and Show
 * places them.
 */
#include "gui/OverlappingElementsBox.h"

#include <algorithm>
#include <cmath>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "gui/Gui.h"

CElementBox::CElementBox(const CGuiType* type, CGui* gui, SGuiPoint position, SGuiSize size)
    : CGuiObject(type, gui), m_x(position.x), m_y(position.y), m_width(size.width), m_height(size.height) {
    m_elements.SetSingle(true);
}

// Calls DeleteElements rather than DeleteAll, because DeleteAll ends in Layout, which is pure
// virtual once the derived part is gone.
CElementBox::~CElementBox() { DeleteElements(); }

void CElementBox::DeleteElements() {
    // Copied, because RemoveAll empties the choice; the rows are deleted only afterwards, so the
    // choice never holds a deleted pointer.
    std::vector<CRow*> rows = m_elements.GetOptions();
    m_elements.RemoveAll();
    for (CRow* row : rows) delete row;
}

void CElementBox::AddElements(const std::vector<CRow*>& rows) {
    for (CRow* row : rows) m_elements.AddOption(row);
    Layout();
}

void CElementBox::AddElement(CRow* row, bool relayout) {
    m_elements.AddOption(row);
    if (relayout) Layout();
}

void CElementBox::AddElementFirst(CRow* row, bool relayout) {
    m_elements.AddOptionFirst(row);
    if (relayout) Layout();
}

void CElementBox::RemoveElement(CRow* row, bool relayout) {
    m_elements.RemoveOption(row);
    if (relayout) Layout();
}

void CElementBox::DeleteAll() {
    DeleteElements();
    Layout();
}

void CElementBox::RemoveAll() {
    m_elements.RemoveAll();
    Layout();
}

void CElementBox::SetTag(const std::string& tag) {
    for (CRow* row : m_elements.GetOptions()) row->SetTag(tag);
}

COverlappingElementsBox::COverlappingElementsBox(const CGuiType* type, CGraphics* graphics, CGui* gui,
                                                 const SOverlappingBoxSetUp& setUp)
    : CElementBox(type, gui, setUp.position, setUp.size),
      m_graphics(graphics),
      m_format(setUp.format),
      m_spacing(setUp.spacing) {
    if (m_graphics) {
        m_background = new C2dObject(m_graphics->GetPackedScreenSize());
        m_graphics->AttachToScreen(m_background);
        m_background->SetHitExtent(static_cast<int16_t>(m_width), static_cast<int16_t>(m_height));
    }
    SetPosition(setUp.position.x, setUp.position.y);
}

COverlappingElementsBox::~COverlappingElementsBox() {
    if (m_graphics && m_background) m_graphics->Delete2dObject(m_background, false);
}

void COverlappingElementsBox::SetPosition(int16_t x, int16_t y) {
    m_x = x;
    m_y = y;
    if (!m_background || !m_graphics) return;
    int32_t width = 0, height = 0;
    m_graphics->GetScreenSize(width, height);
    // Half the screen size is added to reach the object's own coordinates: on an 800 by 600
    // screen, (100, 50) becomes (500, 350).
    m_background->SetPosition(x + width / 2, y + height / 2);
}

void COverlappingElementsBox::Layout() {
    const std::vector<CRow*>& rows = m_elements.GetOptions();
    // The empty check also protects front() and the division by the row count below.
    if (rows.empty() || !IsVisible()) return;
    const auto n = static_cast<int32_t>(rows.size());
    const int32_t elementWidth = rows.front()->GetSize().width;
    // In a 300 wide box with 100 wide rows and spacing 1, five rows get a step of 200 / 5 = 40 and
    // overlap, while a single row would get 200 and is capped at 101.
    float step = static_cast<float>(m_width - elementWidth) / static_cast<float>(n);
    step = std::min(step, static_cast<float>(elementWidth + m_spacing));
    const auto total = static_cast<int32_t>(step * static_cast<float>(n) + 0.5f);
    int32_t start = 0;
    if (m_format == FORMAT_CENTRE)
        start = static_cast<int32_t>(static_cast<float>(m_width / 2) - static_cast<float>(total) / 2.0f);
    else if (m_format == FORMAT_RIGHT)
        start = m_width - total;
    for (int32_t i = 0; i < n; ++i) {
        // Rounded from the full product, so fractions don't add up: a step of 33.33 gives 0, 33,
        // 67, 100.
        const auto x = start + static_cast<int32_t>(static_cast<float>(i) * step + 0.5f);
        rows[static_cast<size_t>(i)]->SetPosition(static_cast<int16_t>(x), 0);
    }
    if (m_background) AttachElements();
}

void COverlappingElementsBox::AttachElements() {
    for (CRow* row : m_elements.GetOptions()) row->AttachTo(m_background);
}

void COverlappingElementsBox::Update(CMouse&) {
    if (!m_background) return;
    // Restores list order first, so a row lifted in an earlier frame drops back once the pointer
    // leaves it.
    AttachElements();
    CGui* gui = GetGui();
    const CGuiObject* hovered = gui ? gui->GetHoveredObject() : nullptr;
    if (!hovered) return;
    for (CRow* row : m_elements.GetOptions()) {
        if (row->Owns(hovered)) {
            row->AttachTo(m_background);
            break;
        }
    }
}

void COverlappingElementsBox::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    for (CRow* row : m_elements.GetOptions()) row->Show();
    if (m_background) m_background->Show();
    // Needs the visible flag set above, or it would return at once.
    Layout();
}

void COverlappingElementsBox::Hide() {
    SetVisibleFlag(false);
    for (CRow* row : m_elements.GetOptions()) row->Hide();
    if (m_background) m_background->Hide();
}

void COverlappingElementsBox::Destroy() {
    CGuiObject::Destroy();
    if (m_background) m_background->Hide();
    // The rows stay in the choice, so the destructor still deletes them.
    for (CRow* row : m_elements.GetOptions()) row->Destroy();
}

void COverlappingElementsBox::AttachTo(C2dObject* parent) {
    if (!m_background || !m_graphics) return;
    m_background->Detach();
    if (parent) m_graphics->AttachTo2dParent(m_background, parent);
    else m_graphics->AttachToScreen(m_background);
}

bool COverlappingElementsBox::Contains(const CGuiObject* object) const {
    if (object == this) return true;
    for (const CRow* row : m_elements.GetOptions())
        if (row->Owns(object)) return true;
    return false;
}
