/*
 * Gives a screen a rectangle to draw in and to hear input through, by way of one render object
 * that lives as long as the element. The graphics' pick reports the pointer through OnCollision,
 * which sets the hovered state; HandleInput and Update pass on to the observers only while that
 * state is set. Without graphics the render object stays null, which is why the methods that use
 * it test it first.
 */
#include "gui/GuiElement3d.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "gui/GuiElementTypes.h"

namespace {

// A size from a file kept to what the render object's 16-bit size holds: a
// negative one would otherwise wrap into a rectangle over the whole screen.
uint16_t RectangleSide(int32_t side) { return static_cast<uint16_t>(std::clamp(side, 0, 0xFFFF)); }

}  // namespace

C3dGuiElement::C3dGuiElement(const C3dGuiElementType* type, CGui* gui, CGraphics* graphics, C2dObject* parent,
                             int32_t width, int32_t height, int32_t x, int32_t y)
    : CGuiObject(type, gui), m_parent(parent), m_graphics(graphics), m_width(width), m_height(height), m_x(x), m_y(y) {
    if (!m_graphics) return;
    m_renderObject = new CCallBackRenderObject(m_graphics->GetPackedScreenSize());
    m_graphics->AttachTo2dParent(m_renderObject, parent);
    m_renderObject->SetRectangleSize(RectangleSide(width), RectangleSide(height));
    m_renderObject->SetPosition(x, y);
    m_graphics->Add2dPickTarget(this, m_renderObject);
    // Shown last, once parent, size and position are set, so that it does not appear in the wrong
    // place.
    m_renderObject->Show();
}

C3dGuiElement::~C3dGuiElement() {
    // A render object exists only if graphics were given, so this one test covers both pointers.
    // The graphics must outlive the element.
    if (!m_renderObject) return;
    m_renderObject->Hide();
    m_renderObject->Detach();
    // Takes it out of the pick targets too.
    m_graphics->Delete2dObject(m_renderObject, false);
}

void C3dGuiElement::OnCollision() { SetHovered(true); }

// The hover test comes first, so observers hear nothing of events outside the rectangle.
void C3dGuiElement::HandleInput(CInputEvent& event, CMouse& mouse) {
    if (!IsHovered()) return;
    NotifyObservers([&](CInputObserver* observer) { observer->OnInput(event, mouse); });
}

void C3dGuiElement::Update(CMouse& mouse) {
    if (!IsHovered()) return;
    NotifyObservers([&](CInputObserver* observer) { observer->OnPointerOver(mouse); });
}

void C3dGuiElement::Show() {
    if (m_renderObject) m_renderObject->Show();
    SetVisibleFlag(true);
}

void C3dGuiElement::Hide() {
    if (m_renderObject) m_renderObject->Hide();
    SetVisibleFlag(false);
}

void C3dGuiElement::ShowView() {
    if (m_renderObject) m_renderObject->Show();
}

void C3dGuiElement::HideView() {
    if (m_renderObject) m_renderObject->Hide();
}

void C3dGuiElement::AttachTo(C2dObject* parent) {
    // Kept even without a render object, so GetParentObject stays correct when there are no
    // graphics.
    m_parent = parent;
    if (m_renderObject) m_graphics->AttachTo2dParent(m_renderObject, parent);
}

std::unique_ptr<C3dGuiElement> C3dGuiElementType::Create(CGraphics* graphics, CGui* gui, C2dObject* parent) const {
    int32_t screenWidth = 0, screenHeight = 0;
    if (graphics) graphics->GetScreenSize(screenWidth, screenHeight);
    // The position is worked out once from the screen's size at this moment; a later change of the
    // screen size does not move the element.
    const SGuiIntPoint placed = GetPlacement(screenWidth, screenHeight);
    return std::make_unique<C3dGuiElement>(this, gui, graphics, parent, m_size.x, m_size.y, placed.x, placed.y);
}
