/*
 * Keeps a text box's values and passes them to the text object that draws them. The constructor
 * builds that object, hangs it under the parent or the screen and registers it for picking; the
 * destructor undoes this. Without graphics there is no text object: the setters for text, limits
 * and colour still store their values, while the centre and size come back as default points.
 */
#include "gui/InstantTextBox.h"

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/InstantText.h"

CInstantTextBox::CInstantTextBox(const CGuiType* type, CGraphics* graphics, CGui* gui,
                                 const SInstantTextBoxSetUp& setUp)
    : CGuiObject(type, gui),
      m_parentSize(setUp.parentSize),
      m_graphics(graphics),
      m_fontName(setUp.fontName),
      m_maxWidth(setUp.maxWidth),
      m_maxHeight(setUp.maxHeight),
      m_text(setUp.text),
      m_fit(setUp.fixedSize),
      m_alignment(setUp.format) {
    if (!m_graphics) return;
    SInstantTextSetUp text;
    text.fontName = m_fontName;
    text.x = setUp.position.x;
    text.y = setUp.position.y;
    text.maxWidth = m_maxWidth;
    text.maxHeight = m_maxHeight;
    text.text = m_text;
    text.borderX = setUp.border.x;
    text.borderY = setUp.border.y;
    text.alignment = m_alignment;
    text.placement = setUp.orientation;
    text.screenWidth = m_parentSize.x;
    text.screenHeight = m_parentSize.y;
    text.fit = m_fit;
    text.clickThrough = setUp.alwaysTransparent;
    m_textObject = std::make_unique<CInstantTextObject>(*m_graphics, text);
    if (setUp.parent)
        m_graphics->AttachTo2dParent(m_textObject.get(), setUp.parent);
    else
        m_graphics->AttachToScreen(m_textObject.get());
    // Must be matched by the removal in the destructor, which passes the same pair.
    m_graphics->Add2dPickTarget(this, m_textObject.get());
}

CInstantTextBox::~CInstantTextBox() {
    // Runs while the text object still exists: the unique_ptr frees it only after this body.
    if (m_graphics && m_textObject) {
        m_graphics->Remove2dPickTarget(this, m_textObject.get());
        m_textObject->Detach();
    }
}

void CInstantTextBox::Show() {
    // A box that is always hidden keeps both its flag and its text object untouched.
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_textObject) m_textObject->Show();
}

void CInstantTextBox::Hide() {
    SetVisibleFlag(false);
    if (m_textObject) m_textObject->Hide();
}

SGuiPoint CInstantTextBox::GetCentre() const {
    if (!m_textObject) return {};
    float x = 0.0f, y = 0.0f;
    m_textObject->GetCentre(x, y);
    int32_t cx = static_cast<int32_t>(x);
    // For right-aligned text with a centre x of 40.7 and a maximum width of 200, x is cut to 40
    // and becomes 240.
    if (m_alignment == 1) cx += m_maxWidth;
    return {static_cast<int16_t>(cx), static_cast<int16_t>(static_cast<int32_t>(y))};
}

void CInstantTextBox::AttachTo(C2dObject* parent) {
    if (!m_textObject || !m_graphics) return;
    // Leaves the old parent before joining the new one.
    m_textObject->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_textObject.get(), parent);
    else
        m_graphics->AttachToScreen(m_textObject.get());
}

// The text object stays alive and still takes new text, size limits and colour; AttachTo hangs it
// up again.
void CInstantTextBox::DetachText() {
    if (m_textObject) m_textObject->Detach();
}

void CInstantTextBox::SetTextPosition(int32_t x, int32_t y) {
    if (m_textObject) m_textObject->SetPosition(x, y);
}

// Text that hung under a parent object leaves it for the screen root, so it no longer belongs to
// that parent until AttachTo is called with it.
void CInstantTextBox::RaiseText() {
    if (!m_textObject || !m_graphics) return;
    m_textObject->Detach();
    m_graphics->AttachToScreen(m_textObject.get());
}

SGuiPoint CInstantTextBox::GetTextSize() const {
    if (!m_textObject) return {};
    uint16_t width = 0, height = 0;
    m_textObject->GetSize(width, height);
    return {static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

void CInstantTextBox::SetText(const std::string& text) {
    m_text = text;
    if (m_textObject) m_textObject->SetTextOnly(m_text);
}

void CInstantTextBox::SetMaxWidth(int32_t width) {
    m_maxWidth = width;
    if (m_textObject) m_textObject->SetMaxWidth(width);
}

void CInstantTextBox::SetMaxHeight(int32_t height) {
    if (m_textObject) m_textObject->SetMaxHeight(height);
    m_maxHeight = height;
}

void CInstantTextBox::SetTextColour(const CColor& colour) {
    m_colour = colour;
    if (m_textObject) m_textObject->SetTextColor(colour);
}
