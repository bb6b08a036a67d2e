/*
 * Shows a window whose buttons and labels scroll inside a frame that can be moved and resized. The
 * constructor builds the pieces from the window type, and callbacks from the drag handles and bars
 * then change the position, size or scroll offset. Each such change ends in SetPosition, which
 * places the pieces, followed by Relayout, which measures, shows bars and crops. That order
 * matters, because Relayout reads the positions the children report. Update supplies the mouse and
 * the anchor from which drag steps are measured.
 */
#include "gui/ScrollWindow.h"

#include <algorithm>
#include <cctype>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/SpriteObject.h"
#include "gui/DragButton.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiWindowType.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"

namespace {

// Steps added to the window's own depth: at depth 10 the background lies at 10, the border strips
// at 10.01, the children at 10.1 and the bars at 10.2.
constexpr float kScrollChildDepthStep = 0.1f;
constexpr float kScrollBarDepthStep = 0.2f;
constexpr float kScrollBorderDepthStep = 0.01f;
// The strips lie 6 pixels out, 5 thick, 10 longer than the side they frame.
constexpr int32_t kScrollBorderOffset = 6;
constexpr int32_t kScrollBorderThickness = 5;
constexpr int32_t kScrollBorderOverhang = 10;
// The bars: the horizontal one 50 above the bottom edge, the vertical one
// 50 left of the right edge, both 40 shorter than their side.
constexpr int32_t kScrollBarInset = 50;
constexpr int32_t kScrollBarShortening = 40;

bool SameChildName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // unsigned char casts are needed, since tolower is undefined for negative values other than
    // EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Wraps rather than clamps: 40000 becomes -25536.
int16_t ScrollWindowClip16(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

CScrollWindow::CScrollWindow(const CWindowType& type, CGraphics* graphics, CGui* gui, int32_t screenWidth,
                             int32_t screenHeight)
    : CGuiObject(&type, gui),
      m_type(type),
      m_graphics(graphics),
      m_moveGlue(this),
      m_scrollXGlue(this, &CScrollWindow::ScrolledX),
      m_scrollYGlue(this, &CScrollWindow::ScrolledY),
      m_resizeGlue(this),
      m_screenWidth(screenWidth),
      m_screenHeight(screenHeight) {
    m_moveGlue.SetOnRelease(&CScrollWindow::EndResize);
    m_moveGlue.SetOnDrag(&CScrollWindow::Move);
    m_resizeGlue.SetOnRelease(&CScrollWindow::EndResize);
    m_resizeGlue.SetOnDrag(&CScrollWindow::Resize);

    m_size = {ScrollWindowClip16(type.GetSize().x), ScrollWindowClip16(type.GetSize().y)};
    m_moveable = type.GetMoveable();

    // A root as big as the screen whose children are placed in screen terms.
    m_root = std::make_unique<C2dObject>(static_cast<uint32_t>(screenWidth & 0xFFFF) |
                                         (static_cast<uint32_t>(screenHeight & 0xFFFF) << 16));
    m_root->SetPosition(screenWidth / 2, screenHeight / 2);
    if (m_graphics) m_graphics->AttachToScreen(m_root.get());

    const std::string& background = type.GetBackground();
    const std::string& horizontal = type.GetHorizontalBorder();
    const std::string& vertical = type.GetVerticalBorder();
    m_background = MakeDragButton(background);
    m_top = MakeDragButton(horizontal);
    m_bottom = MakeDragButton(horizontal);
    m_left = MakeDragButton(vertical);
    m_right = MakeDragButton(vertical);

    const int32_t width = m_size.x, height = m_size.y;
    for (const std::string& name : type.GetChildNames(CWindowType::CHILD_BUTTON)) {
        // The frame pieces are listed among the type's buttons too and were made above, so they
        // are passed over here.
        if (name == background || name == horizontal || name == vertical) continue;
        const auto* buttonType = dynamic_cast<const CGuiButtonType*>(type.FindChildType(CWindowType::CHILD_BUTTON, name));
        if (!buttonType) continue;
        // The release gives up ownership to the manager; the window keeps a plain pointer and does
        // not delete the button.
        CGuiButton* button = buttonType->CreateButton(m_graphics, gui, m_root.get(), width, height).release();
        if (gui) gui->AddObject(button);
        // The position read here becomes the child's home, relative to the window's corner. It has
        // to be taken before the first SetPosition, which moves the child into screen terms.
        m_children.push_back({name, button, nullptr, button->GetPosition(), {}, {}});
    }
    for (const std::string& name : type.GetChildNames(CWindowType::CHILD_TEXT_BOX)) {
        const auto* labelType = dynamic_cast<const CTextBoxType*>(type.FindChildType(CWindowType::CHILD_TEXT_BOX, name));
        if (!labelType) continue;
        CTextLabel* label = labelType->CreateTextLabel(m_graphics, gui, m_root.get(), width, height).release();
        if (gui) gui->AddObject(label);
        m_children.push_back({name, nullptr, label, label->GetPosition(), {}, {}});
    }

    if (m_background) {
        m_background->AddObserver(&m_moveGlue);
        m_background->SetHandle(true, this);
        // A negative side is raised to 0 first, as the unsigned cast would turn -1 into 65535.
        m_background->SetSize(static_cast<uint16_t>(std::max<int16_t>(m_size.x, 0)),
                              static_cast<uint16_t>(std::max<int16_t>(m_size.y, 0)));
    }
    m_position = {ScrollWindowClip16(type.GetPosition().x), ScrollWindowClip16(type.GetPosition().y)};
    // Only the right and bottom strips resize the window; the top and left ones get no observer
    // here.
    if (m_right) m_right->AddObserver(&m_resizeGlue);
    if (m_bottom) m_bottom->AddObserver(&m_resizeGlue);

    m_horizontal = MakeScrollbar("Scroll", width);
    if (m_horizontal) m_horizontal->AddObserver(&m_scrollXGlue);
    if (m_horizontal) m_horizontal->SetValue(0, false);
    m_vertical = MakeScrollbar("Scroll2", height);
    if (m_vertical) m_vertical->AddObserver(&m_scrollYGlue);
    if (m_vertical) m_vertical->SetValue(0, false);

    SetDepth(kDepth);
    // Needed although m_position already holds these values: this call moves the children from
    // their home places to the window's. Relayout then has true positions to measure.
    SetPosition(m_position.x, m_position.y);
    Relayout();
}

CScrollWindow::~CScrollWindow() {
    // The pieces' sprites hang under the root; they are the manager's and go
    // their own way.
    if (!m_root) return;
    while (CGraphicalObject* child = m_root->GetFirstChild()) child->Detach();
    // The root leaves the screen here, before its unique_ptr deletes it after this body.
    m_root->Detach();
}

CDragButton* CScrollWindow::MakeDragButton(const std::string& name) {
    if (name.empty()) return nullptr;
    const auto* buttonType = dynamic_cast<const CGuiButtonType*>(m_type.FindChildType(CWindowType::CHILD_BUTTON, name));
    if (!buttonType) return nullptr;
    CDragButton* button = buttonType->CreateLabelButton(m_graphics, GetGui(), m_root.get()).release();
    if (CGui* gui = GetGui()) gui->AddObject(button);
    return button;
}

CScrollbar* CScrollWindow::MakeScrollbar(const std::string& name, int32_t extent) {
    const auto* barType = dynamic_cast<const CScrollbarType*>(m_type.FindChildType(CWindowType::CHILD_SCROLLBAR, name));
    if (!barType) return nullptr;
    CScrollbar* bar = barType->CreateScrollbar(m_graphics, GetGui()).release();
    if (CGui* gui = GetGui()) gui->AddObject(bar);
    bar->AttachTo(m_root.get());
    // Bar values are thousandths of a pixel, so an extent of 300 gives an upper bound of 300000
    // and the scroll callbacks divide by 1000. The bar starts hidden until ShowBars finds
    // something sticking out.
    bar->SetRange(ScrollbarRange(0, std::max(extent, 0) * 1000, 1000));
    bar->Hide();
    return bar;
}

template <class F>
void CScrollWindow::ForEachPiece(F&& f) const {
    for (CDragButton* piece : {m_background, m_top, m_bottom, m_left, m_right})
        if (piece) f(*piece);
}

bool CScrollWindow::IsHandleDragged() const {
    bool dragged = false;
    ForEachPiece([&](CDragButton& piece) { dragged = dragged || piece.GetState() == CDragButton::STATE_DRAGGING; });
    return dragged;
}

void CScrollWindow::Update(CMouse& mouse) {
    // Kept for Move and Resize, which are called without a mouse, so the object must stay alive
    // between updates.
    m_mouse = &mouse;
    // While a handle is dragged, the drag steps move the anchor themselves.
    if (!IsHandleDragged()) m_anchor = mouse.GetPosition();
    // Move sets this flag and returns early while it is set, so the window takes at most one move
    // step per update.
    m_dragging = false;
}

void CScrollWindow::SetDepth(float depth) {
    CGuiObject::SetDepth(depth);
    for (SChild& child : m_children) {
        if (child.button) child.button->SetDepth(depth + kScrollChildDepthStep);
        if (child.label) child.label->SetDepth(depth + kScrollChildDepthStep);
    }
    for (CScrollbar* bar : {m_horizontal, m_vertical})
        if (bar) bar->SetDepth(depth + kScrollBarDepthStep);
    if (m_background) m_background->SetDepth(depth);
    for (CDragButton* strip : {m_top, m_bottom, m_left, m_right})
        if (strip) strip->SetDepth(depth + kScrollBorderDepthStep);
}

void CScrollWindow::Show() {
    if (IsHiddenAlways()) return;
    // The flag is set before Relayout, because ShowBars and ClipChild test it. Relayout then hides
    // again the children that lie wholly outside.
    SetVisibleFlag(true);
    ForEachPiece([](CDragButton& piece) { piece.Show(); });
    for (SChild& child : m_children) {
        if (child.button) child.button->Show();
        if (child.label) child.label->Show();
    }
    Relayout();
}

void CScrollWindow::Hide() {
    SetVisibleFlag(false);
    ForEachPiece([](CDragButton& piece) { piece.Hide(); });
    for (SChild& child : m_children) {
        if (child.button) child.button->Hide();
        if (child.label) child.label->Hide();
    }
    for (CScrollbar* bar : {m_horizontal, m_vertical})
        if (bar) bar->Hide();
}

void CScrollWindow::Destroy() {
    CGuiObject::Destroy();
    for (SChild& child : m_children) {
        if (child.button) child.button->Destroy();
        if (child.label) child.label->Destroy();
    }
    ForEachPiece([](CDragButton& piece) { piece.Destroy(); });
    for (CScrollbar* bar : {m_horizontal, m_vertical})
        if (bar) bar->Destroy();
}

// Computes each child from its home instead of shifting it, so repeated calls cannot add up
// errors. A home of (20, 30) in a window at (100, 50) scrolled 15 to the right lands at (105, 80).
void CScrollWindow::SetPosition(int16_t x, int16_t y) {
    m_position = {x, y};
    for (SChild& child : m_children) {
        const SGuiPoint at = {ScrollWindowClip16(child.home.x + x - m_scrollX), ScrollWindowClip16(child.home.y + y - m_scrollY)};
        if (child.button) child.button->SetPosition(PackGuiPosition(at));
        if (child.label) child.label->SetPosition(PackGuiPosition(at));
    }
    // The frame and bars ignore the scroll offset. For a window at (100, 50) of 400 by 300, the
    // bars go to (100, 300) and (450, 50), the top and left strips to (94, 44), the bottom one to
    // (94, 350) and the right one to (500, 44).
    const SGuiPoint size = GetSize();
    if (m_horizontal) m_horizontal->SetPosition(x, ScrollWindowClip16(y + size.y - kScrollBarInset));
    if (m_vertical) m_vertical->SetPosition(ScrollWindowClip16(x + size.x - kScrollBarInset), y);
    auto place = [](CDragButton* piece, int32_t px, int32_t py) {
        if (piece) piece->SetPosition(PackGuiPosition({ScrollWindowClip16(px), ScrollWindowClip16(py)}));
    };
    place(m_background, x, y);
    place(m_top, x - kScrollBorderOffset, y - kScrollBorderOffset);
    place(m_bottom, x - kScrollBorderOffset, y + size.y);
    place(m_right, x + size.x, y - kScrollBorderOffset);
    place(m_left, x - kScrollBorderOffset, y - kScrollBorderOffset);
}

// The background's drawn size counts when there is one; m_size serves a window without it.
SGuiPoint CScrollWindow::GetSize() const { return m_background ? m_background->GetSpriteSize() : m_size; }

void CScrollWindow::RefreshSize(SChild& child) {
    SGuiPoint size;
    if (child.button) {
        size = child.button->GetSpriteSize();
    } else if (child.label) {
        uint16_t width = 0, height = 0;
        if (const C2dObject* sprite = child.label->GetTextSprite()) sprite->GetSize(width, height);
        size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    }
    // A sprite that reports an empty side keeps the last size measured, so the child does not
    // shrink to nothing in the overflow and crop sums.
    if (size.x > 0 && size.y > 0) child.size = size;
}

CScrollWindow::SBox CScrollWindow::BoxOf(const SChild& child) {
    SGuiPoint at;
    if (child.button) at = child.button->GetPosition();
    else if (child.label) at = child.label->GetPosition();
    return {at.x, at.y, child.size.x, child.size.y};
}

// Compares the children's present boxes, scroll included, so a child scrolled off the left side
// also keeps the bar up. In a window from 100 to 500, a child at 450 that is 60 wide ends at 510
// and overflows; one ending exactly at 500 does not.
bool CScrollWindow::OverflowsHorizontally() const {
    const int32_t left = m_position.x, right = m_position.x + GetSize().x;
    return std::any_of(m_children.begin(), m_children.end(), [&](const SChild& child) {
        const SBox box = BoxOf(child);
        return box.x < left || box.x + box.width > right;
    });
}

bool CScrollWindow::OverflowsVertically() const {
    const int32_t top = m_position.y, bottom = m_position.y + GetSize().y;
    return std::any_of(m_children.begin(), m_children.end(), [&](const SChild& child) {
        const SBox box = BoxOf(child);
        return box.y < top || box.y + box.height > bottom;
    });
}

// Spans from the leftmost to the rightmost edge, and the scroll offset cancels out as it shifts
// both. Without children the result is -64000, which Resize treats as content that fits.
int32_t CScrollWindow::GetContentWidth() const {
    int32_t low = 32000, high = -32000;
    for (const SChild& child : m_children) {
        const SBox box = BoxOf(child);
        low = std::min(low, box.x);
        high = std::max(high, box.x + box.width);
    }
    return high - low;
}

int32_t CScrollWindow::GetContentHeight() const {
    int32_t low = 32000, high = -32000;
    for (const SChild& child : m_children) {
        const SBox box = BoxOf(child);
        low = std::min(low, box.y);
        high = std::max(high, box.y + box.height);
    }
    return high - low;
}

void CScrollWindow::ShowBars() {
    // A hidden window shows no bar; Show lays them out again.
    if (m_horizontal) {
        if (IsVisible() && OverflowsHorizontally()) m_horizontal->Show(); else m_horizontal->Hide();
    }
    if (m_vertical) {
        if (IsVisible() && OverflowsVertically()) m_vertical->Show(); else m_vertical->Hide();
    }
}

// Works out how much of the child sticks out on each side. In a window from 100 to 500, a child
// from 480 to 540 gets a right crop of 40. The zero floor matters because one test covers both
// axes, and the other axis may not overflow.
void CScrollWindow::ClipChild(SChild& child) {
    const SBox box = BoxOf(child);
    const SGuiPoint size = GetSize();
    const int32_t x = m_position.x, y = m_position.y;
    SCrop crop;
    if (box.x + box.width > x + size.x || box.y + box.height > y + size.y) {
        crop.right = static_cast<uint16_t>(std::max(0, box.x + box.width - (x + size.x)));
        crop.bottom = static_cast<uint16_t>(std::max(0, box.y + box.height - (y + size.y)));
    }
    if (box.x < x || box.y < y) {
        crop.left = static_cast<uint16_t>(std::max(0, x - box.x));
        crop.top = static_cast<uint16_t>(std::max(0, y - box.y));
    }
    child.crop = crop;
    // Sent even when nothing is cut, so a child that has scrolled back inside loses its old crop.
    if (child.button) child.button->SetCropMargins(crop.right, crop.bottom, crop.left, crop.top);
    // Without this return, laying out a hidden window would show its children.
    if (!IsVisible()) return;
    // A child wholly outside the area is hidden rather than cut to nothing,
    // and so is a label (its text takes no crop) and a picture drawn at a
    // size of its own.
    const bool outside =
        box.x + box.width <= x || box.x >= x + size.x || box.y + box.height <= y || box.y >= y + size.y;
    CGuiObject* object = child.button ? static_cast<CGuiObject*>(child.button) : child.label;
    if (!object) return;
    if (outside && object->IsVisible())
        object->Hide();
    else if (!outside && !object->IsVisible())
        object->Show();
}

// The sizes are refreshed first, as the overflow tests and crops rely on them. At 400 wide the
// horizontal bar is then made 360 long and the top and bottom strips 410.
void CScrollWindow::Relayout() {
    for (SChild& child : m_children) RefreshSize(child);
    ShowBars();
    for (SChild& child : m_children) ClipChild(child);
    const SGuiPoint size = GetSize();
    if (m_horizontal) m_horizontal->SetSize(size.x - kScrollBarShortening, -1);
    if (m_vertical) m_vertical->SetSize(-1, size.y - kScrollBarShortening);
    for (CDragButton* strip : {m_top, m_bottom})
        if (strip) strip->SetSize(static_cast<uint16_t>(std::max(0, size.x + kScrollBorderOverhang)), kScrollBorderThickness);
    for (CDragButton* strip : {m_left, m_right})
        if (strip) strip->SetSize(kScrollBorderThickness, static_cast<uint16_t>(std::max(0, size.y + kScrollBorderOverhang)));
}

void CScrollWindow::Move() {
    if (m_resizing || m_dragging) return;
    m_dragging = true;
    if (!m_moveable || !m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    // An anchor of exactly (0, 0) counts as not set yet, so the first step moves nothing instead
    // of jumping by the whole pointer position.
    if (m_anchor == SPoint{0, 0}) m_anchor = at;
    int32_t x = m_position.x + at.x - m_anchor.x;
    int32_t y = m_position.y + at.y - m_anchor.y;
    m_anchor = at;
    // Holds the top left corner on the screen. The floor of 0 is applied last and wins when the
    // screen is smaller than the margin.
    x = std::max(0, std::min(x, m_screenWidth - kScreenMargin));
    y = std::max(0, std::min(y, m_screenHeight - kScreenMargin));
    SetPosition(ScrollWindowClip16(x), ScrollWindowClip16(y));
    Relayout();
}

void CScrollWindow::Resize() {
    // Set before the early return, so Move stays out of the way even when this step does nothing.
    m_resizing = true;
    if (m_dragging || !m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    if (m_anchor == SPoint{0, 0}) m_anchor = at;
    const SGuiPoint size = GetSize();
    const int32_t width = size.x + at.x - m_anchor.x;
    const int32_t height = size.y + at.y - m_anchor.y;
    m_anchor = at;
    // One failed test refuses the whole step, so width and height change together or not at all.
    const bool fits = width > m_minimumWidth && height > m_minimumHeight &&
                      m_position.x + width < m_screenWidth - kScreenMargin &&
                      m_position.y + height < m_screenHeight - kScreenMargin;
    if (fits && m_background) {
        m_background->SetSize(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
        m_size = {ScrollWindowClip16(width), ScrollWindowClip16(height)};
        for (SChild& child : m_children) RefreshSize(child);
        const int32_t contentWidth = GetContentWidth(), contentHeight = GetContentHeight();
        if (m_vertical) {
            m_vertical->SetRange(ScrollbarRange(0, height * 1000, 1000));
            // With taller content the bar travels over the part that does not fit: 500 in a height
            // of 300 leaves 200 pixels, a bound of 200000. Otherwise the window's own height is
            // the bound.
            const int32_t top = contentHeight > height ? contentHeight - height : height;
            m_vertical->SetRange(ScrollbarRange(0, top * 1000, 1000));
        }
        if (m_horizontal) {
            const int32_t right = contentWidth > width ? contentWidth - width : width;
            m_horizontal->SetRange(ScrollbarRange(0, right * 1000, 1000));
        }
        // A narrower range clamps the bars without telling anyone: the view
        // follows them, so it never stays scrolled past where a bar can go.
        if (m_horizontal) m_scrollX = ScrollWindowClip16(m_horizontal->GetValue() / 1000);
        if (m_vertical) m_scrollY = ScrollWindowClip16(m_vertical->GetValue() / 1000);
    }
    // The bars and the right and bottom strips are placed from the size, so they have to be set
    // again though the window's corner has not moved.
    SetPosition(m_position.x, m_position.y);
    Relayout();
}

// Turns the bar's value into whole pixels, dropping the rest: 45000 and 45999 both scroll by 45.
// The window stays where it is and only its children shift.
void CScrollWindow::ScrolledX() {
    if (m_horizontal) m_scrollX = ScrollWindowClip16(m_horizontal->GetValue() / 1000);
    SetPosition(m_position.x, m_position.y);
    Relayout();
}

void CScrollWindow::ScrolledY() {
    if (m_vertical) m_scrollY = ScrollWindowClip16(m_vertical->GetValue() / 1000);
    SetPosition(m_position.x, m_position.y);
    Relayout();
}

CGuiButton* CScrollWindow::GetButton(const std::string& name) const {
    for (const SChild& child : m_children)
        if (child.button && SameChildName(child.name, name)) return child.button;
    return nullptr;
}

CTextLabel* CScrollWindow::GetTextLabel(const std::string& name) const {
    for (const SChild& child : m_children)
        if (child.label && SameChildName(child.name, name)) return child.label;
    return nullptr;
}

CGuiObject* CScrollWindow::GetChild(const std::string& name) const {
    // A button wins over a label of the same name.
    if (CGuiButton* button = GetButton(name)) return button;
    return GetTextLabel(name);
}

// Searches both kinds in the order they were made, buttons first, and an unknown name gives a
// default crop rather than an error.
CScrollWindow::SCrop CScrollWindow::GetCrop(const std::string& name) const {
    for (const SChild& child : m_children)
        if (SameChildName(child.name, name)) return child.crop;
    return {};
}
