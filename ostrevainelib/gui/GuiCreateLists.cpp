// The manager's creators of list boxes and overlapping elements boxes, and
// the create operations of their types behind them.
#include <memory>
#include <string>

#include "gui/FixedWindow.h"
#include "gui/GuiElementTypes.h"
#include "gui/Gui.h"
#include "gui/OverlappingElementsBox.h"
#include "gui/ScrollingListbox.h"
#include "system/Log.h"

namespace {

// Each coordinate keeps only its low 16 bits. 300 and -20 pass unchanged, but 40000 would come out
// as -25536, so positions must lie within -32768 to 32767.
SGuiPoint Point16(const SGuiIntPoint& point) {
    return {static_cast<int16_t>(point.x), static_cast<int16_t>(point.y)};
}

// The unsigned counterpart for sizes: 0 to 65535 pass unchanged, while -1 would become 65535, so a
// side must not be negative.
SGuiSize Size16(const SGuiIntPoint& point) {
    return {static_cast<uint16_t>(point.x), static_cast<uint16_t>(point.y)};
}

}  // namespace

// Copies the type's settings into a set-up and hands the box this type along with it. The caller
// owns the result; CGui::CreateListbox passes it on to ListWidget.
std::unique_ptr<CListboxWidget> CListBoxType::CreateListbox(CGraphics* graphics, CGui* gui) const {
    SScrollingListboxSetUp setUp;
    setUp.background = m_background;
    setUp.position = Point16(m_position);
    setUp.size = Size16(m_size);
    setUp.scrollbarType = m_scrollbarType;
    // Only the x of the border size is used: the box takes a single border value.
    setUp.border = static_cast<int16_t>(m_borderSize.x);
    setUp.orientation = GetOrientation();
    setUp.scrollbarOffset = Point16(m_offset);
    setUp.alwaysTransparent = m_alwaysTransparent;
    return std::make_unique<CListboxWidget>(this, graphics, gui, setUp);
}

// Same pattern as CreateListbox, with a format and a spacing in place of a background and a scroll
// bar.
std::unique_ptr<COverlappingElementsBox> COverlappingElementsBoxType::CreateOverlappingElementsBox(CGraphics* graphics,
                                                                                                CGui* gui) const {
    SOverlappingBoxSetUp setUp;
    setUp.position = Point16(m_position);
    setUp.size = Size16(m_size);
    setUp.format = m_format;
    setUp.spacing = m_spacing;
    return std::make_unique<COverlappingElementsBox>(this, graphics, gui, setUp);
}

// A name that belongs to another kind of type fails the cast just as a null result does, so both
// cases log the same line and return null.
CListboxWidget* CGui::CreateListbox(const std::string& name) {
    auto* type = dynamic_cast<CListBoxType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No list box type is named \"" << name << "\"\n";
        return nullptr;
    }
    // The unique_ptr goes into ListWidget and a plain pointer comes back, so callers must not
    // delete the box.
    return ListWidget(this, type->CreateListbox(m_graphics, this));
}

COverlappingElementsBox* CGui::CreateOverlappingElementsBox(const std::string& name) {
    auto* type = dynamic_cast<COverlappingElementsBoxType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No overlapping elements box type is named \"" << name << "\"\n";
        return nullptr;
    }
    return ListWidget(this, type->CreateOverlappingElementsBox(m_graphics, this));
}

// Null when no such child is found or when the child is of another class, so callers have to test
// the result.
CListboxWidget* CFixedWindow::GetListbox(const std::string& name) const {
    return dynamic_cast<CListboxWidget*>(FindChild(KIND_LIST_BOX, name));
}

COverlappingElementsBox* CFixedWindow::GetOverlappingElementsBox(const std::string& name) const {
    return dynamic_cast<COverlappingElementsBox*>(FindChild(KIND_OVERLAPPING_BOX, name));
}
