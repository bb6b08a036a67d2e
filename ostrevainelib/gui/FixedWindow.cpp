/*
 * Builds a window from its type and then shows, hides, places, drags and searches it as one unit.
 * The constructor runs Build, which makes a root 2D object, the background, the children kind by
 * kind and the sub-windows, then hangs them under the root in file order. Each kind has a tree for
 * lookups and a list for walking, while separate lists hold the file order and the children added
 * later. Positions are kept packed in m_position, and moving the root carries all that hangs under
 * it. Dragging needs the mouse that HandleInput, Update or SetMouse stored beforehand. Without
 * graphics there is no root, and the code that uses it tests for that.
 */
#include "gui/FixedWindow.h"

#include <algorithm>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/GuiElement3d.h"
#include "gui/GuiWindowType.h"
#include "gui/InputEvent.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

// The type of the label the help observer shows.
constexpr const char* kHelpLabelType = "help";

int32_t PackedX(uint32_t packed) { return UnpackGuiPosition(packed).x; }
int32_t PackedY(uint32_t packed) { return UnpackGuiPosition(packed).y; }

// Each coordinate is cut to 16 bits, so sums outside -32768 to 32767 do not survive the packing.
uint32_t Pack(int32_t x, int32_t y) {
    return PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

}  // namespace

// The type is kept by reference and read again after construction (GetName, AddGraphEntry), so it
// must outlive the window. The drag observers get their callbacks before Build hands them to the
// background.
CFixedWindow::CFixedWindow(const CWindowType& type, CGraphics* graphics, CGui* gui, CScene* scene,
                           int32_t screenWidth, int32_t screenHeight, C2dObject* parent)
    : CGuiObject(&type, gui),
      m_type(type),
      m_graphics(graphics),
      m_scene(scene),
      m_dragOriginObserver(this),
      m_dragMoveObserver(this),
      m_hideObserver(this, &CFixedWindow::OnHide),
      m_helpObserver(this, &CFixedWindow::OnHelp),
      m_moveable(type.GetMoveable() != 0),
      m_orientation(type.GetOrientation()),
      m_size{static_cast<int16_t>(type.GetSize().x), static_cast<int16_t>(type.GetSize().y)},
      m_screenWidth(screenWidth),
      m_screenHeight(screenHeight) {
    m_dragOriginObserver.SetOnPress(&CFixedWindow::OnDragOrigin);
    m_dragMoveObserver.SetOnClick(&CFixedWindow::OnDragMove);
    SetDepth(type.GetPriority());
    Build(parent);
}

// Observers are told first, while the root and the child tables still exist for them to ask about.
CFixedWindow::~CFixedWindow() {
    NotifyObservers([this](CWindowObserver* observer) { observer->OnWindowDeleted(*this); });
    // The root goes with the window; the children's sprites unlink
    // themselves when the manager deletes them.
    m_root.reset();
}

// The order matters throughout: background before children, children before the file-order walk,
// and the orientation applied once, before the root is placed.
void CFixedWindow::Build(C2dObject* parent) {
    // The sounds of showing and hiding, by name.
    if (!m_type.GetUpSound().empty()) m_upSound = FindSound(m_type.GetUpSound());
    // A sound the type does not name keeps the id -1, which Show and Hide take as silence.
    if (!m_type.GetDownSound().empty()) m_downSound = FindSound(m_type.GetDownSound());

    // The root: a plain object of the screen's size under the screen, and a
    // temporary parent the children are made under, unattached.
    std::unique_ptr<C2dObject> temporary;
    // Without graphics both the root and the temporary parent stay null, and the children are made
    // with a null parent.
    if (m_graphics) {
        m_root = std::make_unique<C2dObject>(m_graphics->GetPackedScreenSize());
        m_graphics->AttachToScreen(m_root.get());
        temporary = std::make_unique<C2dObject>(m_graphics->GetPackedScreenSize());
    }
    m_position = m_type.GetPackedPosition();

    // Made before the children because CheckChildBounds measures them against the background's
    // sprite; with no background that test does nothing.
    if (!m_type.GetBackground().empty()) {
        m_background = m_type.CreateBackground(m_type.GetBackground(), temporary.get());
        if (m_background) m_background->SetSize(static_cast<uint16_t>(m_size.x), static_cast<uint16_t>(m_size.y));
    }

    CreateChildren(temporary.get());

    // The background serves as the drag handle: the origin observer notes where a press began, the
    // move observer shifts the window. It sits at 0, 0 so that its corner coincides with the
    // window's own origin.
    if (m_background) {
        m_background->AddObserver(&m_dragMoveObserver);
        m_background->AddObserver(&m_dragOriginObserver);
        m_background->TakeAsMoveHandle(true, this);
        m_background->PlaceAt({0, 0});
    }

    // Sub-windows, entered under their names as the file gives them.
    for (const std::string& name : m_type.GetChildNames(CWindowType::CHILD_WINDOW)) {
        // The cast gives null both when no child was made and when it is no window, and either way
        // the name is left out of the table.
        auto* window = dynamic_cast<CFixedWindow*>(
            m_type.CreateChild(CWindowType::CHILD_WINDOW, name, m_scene, temporary.get()));
        if (window) m_subWindows.emplace_back(name, window);
    }

    // From here on m_position holds the oriented position. Passing it through Oriented a second
    // time would add the screen size again.
    m_position = Oriented(m_position, m_screenWidth, m_screenHeight);
    PlaceRoot();
    // A sub-window's root moves here from the screen, where it was first attached, to the parent
    // it was given.
    if (parent && m_root && m_graphics) m_graphics->AttachTo2dParent(m_root.get(), parent);

    // Attached ahead of the children, so that they draw over the background.
    if (m_background && m_root) m_background->AttachTo(m_root.get());

    // File order is drawing order: the first child of each name found in
    // the walk's own order of kinds hangs under the root next.
    static constexpr EKind kWalk[] = {KIND_SCROLLBAR, KIND_BUTTON,  KIND_TEXT_LABEL, KIND_INSTANT_TEXT_BOX,
                                      KIND_3D_BUTTON, KIND_EDIT_BOX, KIND_ICON,       KIND_CHECK_BOX,
                                      KIND_LIST_BOX};
    // CreateChildren made the children grouped by kind, so this walk is what restores the file's
    // order, both under the root and in m_ordered.
    for (const std::string& name : m_type.GetAllChildNames()) {
        CGuiObject* found = nullptr;
        // When kinds share a name, the earliest kind in kWalk wins; sub-windows come after those,
        // and 3D elements and overlapping boxes last.
        for (EKind kind : kWalk)
            if ((found = FindChild(kind, name))) break;
        if (!found)
            for (const auto& [windowName, window] : m_subWindows)
                if (windowName == name) {
                    found = window;
                    break;
                }
        if (!found) found = FindChild(KIND_3D_GUI, name);
        if (!found) found = FindChild(KIND_OVERLAPPING_BOX, name);
        // A name in the type whose child could not be made has no entry anywhere and is passed
        // over.
        if (!found) continue;
        if (auto* window = dynamic_cast<CFixedWindow*>(found)) {
            // A window is hung by its root object, since that is what its own background and
            // children hang under.
            if (m_graphics && m_root && window->GetRoot()) m_graphics->AttachTo2dParent(window->GetRoot(), m_root.get());
        } else if (m_root) {
            found->AttachTo(m_root.get());
        }
        m_ordered.push_back(found);
    }
    // Multi-sprite buttons stay out of the file-order list: they hang under
    // the root after the others, so they draw over them.
    if (m_root)
        for (const std::string& name : m_type.GetChildNames(CWindowType::CHILD_MULTI_SPRITE_BUTTON))
            if (CGuiObject* button = FindChild(KIND_BUTTON, name)) button->AttachTo(m_root.get());
    // The temporary parent goes now; anything still under it is unlinked.
}

// Works through a fixed table of kinds, so adding a kind of child means adding a row here and, for
// its drawing order, a place in Build's walk.
void CFixedWindow::CreateChildren(C2dObject* temporary) {
    // Pairs the type's kind of child with the table it is entered in. Two type kinds may share one
    // table: plain and multi-sprite buttons both go to KIND_BUTTON, which is why GetButton finds
    // either.
    struct SStep {
        CWindowType::EChildKind typeKind;
        EKind kind;
        bool boundsTested;
    };
    static constexpr SStep kSteps[] = {
        {CWindowType::CHILD_ICON, KIND_ICON, true},
        {CWindowType::CHILD_SCROLLBAR, KIND_SCROLLBAR, true},
        {CWindowType::CHILD_LIST_BOX, KIND_LIST_BOX, true},
        {CWindowType::CHILD_OVERLAPPING_BOX, KIND_OVERLAPPING_BOX, true},
        {CWindowType::CHILD_3D_GUI, KIND_3D_GUI, false},
        {CWindowType::CHILD_BUTTON, KIND_BUTTON, true},
        {CWindowType::CHILD_MULTI_SPRITE_BUTTON, KIND_BUTTON, true},
        {CWindowType::CHILD_TEXT_BOX, KIND_TEXT_LABEL, true},
        {CWindowType::CHILD_INSTANT_TEXT_BOX, KIND_INSTANT_TEXT_BOX, true},
        {CWindowType::CHILD_3D_BUTTON, KIND_3D_BUTTON, true},
        {CWindowType::CHILD_EDIT_BOX, KIND_EDIT_BOX, true},
        {CWindowType::CHILD_CHECK_BOX, KIND_CHECK_BOX, false},
    };
    for (const SStep& step : kSteps) {
        for (const std::string& name : m_type.GetChildNames(step.typeKind)) {
            CGuiObject* child = m_type.CreateChild(step.typeKind, name, m_scene, temporary);
            if (!child) continue;
            if (step.kind == KIND_SCROLLBAR) {
                // Shown for the bounds test, then hidden: scroll bars start hidden.
                child->Show();
                // The scroll bar goes under the root already here, ahead of the others; Build
                // attaches it again when the file-order walk reaches it.
                if (m_root) child->AttachTo(m_root.get());
                CheckChildBounds(*child);
                EnterChild(step.kind, name, child);
                child->Hide();
                continue;
            }
            // The test only logs, so a child out of bounds is still entered and used.
            if (step.boundsTested) CheckChildBounds(*child);
            EnterChild(step.kind, name, child);
        }
    }
}

// The tree answers lookups by name and the entries keep the order for walking. Both must be filled
// together, or a child could be found but never shown, hidden or destroyed.
void CFixedWindow::EnterChild(EKind kind, const std::string& name, CGuiObject* child) {
    SChildren& children = m_children[kind];
    children.tree.Add(name, child);
    children.entries.emplace_back(name, child);
}

CGuiObject* CFixedWindow::FindChild(EKind kind, const std::string& name) const {
    return m_children[kind].tree.Find(name);
}

// Visits the kinds in the order of EKind, then the children added later. The type's own
// sub-windows are not visited, so callers that mean them too loop over m_subWindows themselves.
// The function passed in must not enter or remove children, since that would invalidate the
// vectors being walked.
template <class F>
void CFixedWindow::ForEachChild(F&& f) const {
    for (const SChildren& children : m_children)
        for (const auto& entry : children.entries) f(*entry.second);
    for (const auto& entry : m_addedTree.entries) f(*entry.second);
}

// Moves a position from the chosen corner or centre to upper-left coordinates. With GUI_CENTER on
// 1024 by 768, (-100, -50) becomes (412, 334); with GUI_UPPER_RIGHT, x -200 becomes 824. Any
// orientation not listed leaves the position unchanged.
uint32_t CFixedWindow::Oriented(uint32_t packed, int32_t width, int32_t height) const {
    int32_t x = PackedX(packed), y = PackedY(packed);
    switch (m_orientation) {
        case GUI_UPPER_RIGHT: x += width; break;
        case GUI_LOWER_LEFT: y += height; break;
        case GUI_LOWER_RIGHT:
            x += width;
            y += height;
            break;
        case GUI_CENTER:
            x += width / 2;
            y += height / 2;
            break;
        case GUI_CENTER_UP: x += width / 2; break;
        case GUI_CENTER_DOWN:
            x += width / 2;
            y += height;
            break;
        default: break;
    }
    return Pack(x, y);
}

// The half screen is added on the way to the root and never stored in m_position: at (100, 50) on
// 1024 by 768 the root goes to (612, 434). The size is asked of the graphics each time, not taken
// from the construction.
void CFixedWindow::PlaceRoot() {
    if (!m_root || !m_graphics) return;
    int32_t width = 0, height = 0;
    m_graphics->GetScreenSize(width, height);
    m_root->SetPosition(PackedX(m_position) + width / 2, PackedY(m_position) + height / 2);
}

// ---------------------------------------------------------------------------
// The CGuiObject side

void CFixedWindow::HandleInput(CInputEvent& event, CMouse& mouse) {
    // Stored before the test, so a hidden or non-blocking window also has a mouse ready for
    // dragging.
    m_mouse = &mouse;
    if (IsVisible() && IsInputBlocking()) event.SetHandled();
}

void CFixedWindow::Update(CMouse& mouse) { m_mouse = &mouse; }

// Passes the destruction down and unhooks the root from the drawing tree. The root object itself
// lives on until the destructor, as the manager deletes the widgets later.
void CFixedWindow::Destroy() {
    CGuiObject::Destroy();
    ForEachChild([](CGuiObject& child) { child.Destroy(); });
    for (const auto& entry : m_subWindows) entry.second->Destroy();
    if (m_background) m_background->Destroy();
    if (m_root) m_root->Detach();
}

// A window hidden for good returns before anything happens, so neither its children nor its sound
// are touched.
void CFixedWindow::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_background) m_background->Show();
    // What was hidden for good stays hidden.
    ForEachChild([](CGuiObject& child) {
        // Only the always-hidden flag is asked, so showing the window also shows scroll bars that
        // started hidden, unless they carry that flag.
        if (!child.IsHiddenAlways()) child.Show();
    });
    for (const auto& entry : m_subWindows)
        if (!entry.second->IsHiddenAlways()) entry.second->Show();
    if (m_upSound != -1 && IsSoundEnabled())
        if (CSound* sound = GetSound()) sound->PlaySound(m_upSound);
}

void CFixedWindow::Hide() {
    // The flag is cleared before the observers are told, while the background and children are
    // hidden only afterwards. There is no test for a window already hidden: a second call notifies
    // and sounds again.
    SetVisibleFlag(false);
    NotifyObservers([this](CWindowObserver* observer) { observer->OnWindowHidden(*this); });
    if (m_background) m_background->Hide();
    ForEachChild([](CGuiObject& child) { child.Hide(); });
    for (const auto& entry : m_subWindows) entry.second->Hide();
    if (m_downSound != -1 && IsSoundEnabled())
        if (CSound* sound = GetSound()) sound->PlaySound(m_downSound);
}

// SetText therefore also renames the window for anyone who asks for its name; clearing the text
// brings the type's name back.
const std::string& CFixedWindow::GetName() const { return m_text.empty() ? m_type.GetName() : m_text; }

void CFixedWindow::SetTag(const std::string& tag) {
    CGuiObject::SetTag(tag);
    if (m_background) m_background->SetTag(tag);
    ForEachChild([&tag](CGuiObject& child) { child.SetTag(tag); });
    for (const auto& entry : m_subWindows) entry.second->SetTag(tag);
}

void CFixedWindow::SetSoundEnabled(bool enabled) {
    CGuiObject::SetSoundEnabled(enabled);
    if (m_background) m_background->SetSoundEnabled(enabled);
    ForEachChild([enabled](CGuiObject& child) { child.SetSoundEnabled(enabled); });
}

// Goes through the file-order children first and the added ones after, each child before its own
// children. The background is in neither list and is not raised.
void CFixedWindow::RaiseChildren() {
    CGui* gui = GetGui();
    if (!gui) return;
    for (std::vector<CGuiObject*>* list : {&m_ordered, &m_added})
        for (CGuiObject* child : *list) {
            gui->BringToFront(child);
            child->RaiseChildren();
        }
}

bool CFixedWindow::Contains(const CGuiObject* object) const {
    if (!object) return false;
    const std::string& name = object->GetName();
    static constexpr EKind kSearched[] = {KIND_BUTTON,    KIND_TEXT_LABEL, KIND_INSTANT_TEXT_BOX,
                                          KIND_3D_BUTTON, KIND_CHECK_BOX,  KIND_SCROLLBAR,
                                          KIND_3D_GUI,    KIND_LIST_BOX,   KIND_OVERLAPPING_BOX};
    // The object's own name picks the candidate and the pointer decides, so another widget of the
    // same name does not count as contained.
    for (EKind kind : kSearched)
        if (FindChild(kind, name) == object) return true;
    for (const auto& entry : m_subWindows)
        if (entry.second == object) return true;
    // Direct children have been ruled out by now, so the search descends, first into lists and
    // overlapping boxes and then into sub-windows, to any depth.
    for (EKind kind : {KIND_LIST_BOX, KIND_OVERLAPPING_BOX})
        for (const auto& entry : m_children[kind].entries)
            if (entry.second != object && entry.second->Contains(object)) return true;
    for (const auto& entry : m_subWindows)
        if (entry.second->Contains(object)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Placing

void CFixedWindow::SetPosition(uint32_t packed) { SetPositionRaw(Oriented(packed, m_screenWidth, m_screenHeight)); }

// Expects a position that already includes the orientation. SetPosition, SetPositionXY and
// dragging all end here, so an override sees each of those moves; MoveRoot goes past it.
void CFixedWindow::SetPositionRaw(uint32_t packed) {
    m_position = packed;
    PlaceRoot();
}

void CFixedWindow::SetPositionXY(int32_t x, int32_t y) { SetPositionRaw(Pack(x, y)); }

void CFixedWindow::MoveRoot(uint32_t packed) {
    m_position = packed;
    if (m_root) m_root->SetPosition(PackedX(packed), PackedY(packed));
}

// Reads the translation row of the root's matrix, where y has the opposite sign: (612, -434) comes
// back as (612, 434). Fractions are cut off toward zero, and without a root the result is a
// default point.
SGuiPoint CFixedWindow::GetScreenPosition() const {
    if (!m_root) return {};
    const SMatrix& local = m_root->GetLocalMatrix();
    return {static_cast<int16_t>(static_cast<int32_t>(local.m[3][0])),
            static_cast<int16_t>(static_cast<int32_t>(-local.m[3][1]))};
}

// Drawing order follows the root's attachment and input order the manager's list, so both are
// renewed.
void CFixedWindow::BringToTop() {
    if (m_root && m_graphics) m_graphics->AttachToScreen(m_root.get());
    RaiseChildren();
}

// Unlike RaiseChildren, this walks both lists backwards, the added children first, and does not
// descend, so the first child in file order is the last one brought forward. The root is off the
// screen meanwhile and is attached again at the end.
void CFixedWindow::BringChildrenToFront() {
    if (m_root) m_root->Detach();
    if (CGui* gui = GetGui()) {
        for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) gui->BringToFront(*it);
        for (auto it = m_ordered.rbegin(); it != m_ordered.rend(); ++it) gui->BringToFront(*it);
    }
    if (m_root && m_graphics) m_graphics->AttachToScreen(m_root.get());
}

void CFixedWindow::RaiseChild(const std::string& name) {
    CGuiObject* child = GetChild(name);
    if (!child) return;
    if (m_root) child->AttachTo(m_root.get());
    // Erasing before appending keeps a single entry, now last. A child of the type thus joins
    // m_added while staying in m_ordered, but its name does not enter m_addedNames, so
    // RemoveAddedChildren does not destroy it.
    m_added.erase(std::remove(m_added.begin(), m_added.end(), child), m_added.end());
    m_added.push_back(child);
}

void CFixedWindow::AttachToRoot(C2dObject* object) {
    if (object && m_root && m_graphics) m_graphics->AttachTo2dParent(object, m_root.get());
}

SGuiPoint CFixedWindow::GetSize() const {
    if (m_background) return m_background->GetSpriteSize();
    return m_size;
}

// Sizes must not be negative: the background takes them as unsigned 16-bit values, so -1 would
// become 65535.
void CFixedWindow::SetSize(SGuiPoint size) {
    if (m_background) m_background->SetSize(static_cast<uint16_t>(size.x), static_cast<uint16_t>(size.y));
    m_size = size;
}

// A null mouse stops dragging until HandleInput or Update stores one again; the last position is
// kept.
void CFixedWindow::SetMouse(CMouse* mouse) {
    m_mouse = mouse;
    if (!mouse) return;
    const SPoint at = mouse->GetPosition();
    m_lastMouseX = at.x;
    m_lastMouseY = at.y;
}

// Only the child's position is compared, not its extent. In a window 200 wide, x 200 passes and x
// 201 is logged, and a negative position passes as well.
void CFixedWindow::CheckChildBounds(const CGuiObject& child) const {
    if (!m_background) return;
    const SGuiPoint at = child.GetPosition();
    const SGuiPoint size = m_background->GetSpriteSize();
    if (at.x > size.x || at.y > size.y)
        LogLine(LOG_SYSTEM_INTERFACE, "fixedwindow", 263)
            << " Illegal object boundaries with x: " << at.x << " and y: " << at.y
            << " in a window with size x: " << size.x << " and y: " << size.y << "\n";
}

// ---------------------------------------------------------------------------
// Lookups

CGuiObject* CFixedWindow::GetChild(const std::string& name) const {
    // The order settles shared names: a button hides a text label of the same name.
    for (EKind kind : {KIND_BUTTON, KIND_3D_BUTTON, KIND_TEXT_LABEL, KIND_EDIT_BOX})
        if (CGuiObject* found = FindChild(kind, name)) return found;
    // Sub-windows are compared exactly, whereas the trees ignore letter case.
    for (const auto& entry : m_subWindows)
        if (entry.first == name) return entry.second;
    // Added children come last, so one that shares its name with a child found above cannot be
    // reached here.
    return m_addedTree.tree.Find(name);
}

// Scroll bars, 3D elements and overlapping boxes are not searched; they have getters of their own.
CGuiObject* CFixedWindow::FindElement(const std::string& name) const {
    if (CGuiObject* found = GetChild(name)) return found;
    for (EKind kind : {KIND_ICON, KIND_INSTANT_TEXT_BOX, KIND_CHECK_BOX, KIND_LIST_BOX})
        if (CGuiObject* found = FindChild(kind, name)) return found;
    return nullptr;
}

// A cast that fails counts as not found, so the search still goes on to the 3D buttons.
CButton* CFixedWindow::GetButton(const std::string& name) const {
    if (auto* button = dynamic_cast<CButton*>(FindChild(KIND_BUTTON, name))) return button;
    return dynamic_cast<CButton*>(FindChild(KIND_3D_BUTTON, name));
}

// Null means either that the name is missing or that the widget under it is of another class, so
// callers must test the result. The typed getters that follow work the same way.
CTextLabel* CFixedWindow::GetTextLabel(const std::string& name) const {
    return dynamic_cast<CTextLabel*>(FindChild(KIND_TEXT_LABEL, name));
}

CInstantTextBox* CFixedWindow::GetInstantTextBox(const std::string& name) const {
    return dynamic_cast<CInstantTextBox*>(FindChild(KIND_INSTANT_TEXT_BOX, name));
}

CIcon* CFixedWindow::GetIcon(const std::string& name) const {
    return dynamic_cast<CIcon*>(FindChild(KIND_ICON, name));
}

CCheckBox* CFixedWindow::GetCheckBox(const std::string& name) const {
    return dynamic_cast<CCheckBox*>(FindChild(KIND_CHECK_BOX, name));
}

CEditBox* CFixedWindow::GetEditBox(const std::string& name) const {
    return dynamic_cast<CEditBox*>(FindChild(KIND_EDIT_BOX, name));
}

CScrollbar* CFixedWindow::GetScrollbar(const std::string& name) const {
    return dynamic_cast<CScrollbar*>(FindChild(KIND_SCROLLBAR, name));
}

C3dGuiElement* CFixedWindow::Get3dGuiElement(const std::string& name) const {
    return dynamic_cast<C3dGuiElement*>(FindChild(KIND_3D_GUI, name));
}

// When several sub-windows share a name, the first entered is returned. A miss is logged, so
// GetChild suits a mere check for existence better.
CFixedWindow* CFixedWindow::GetSubWindow(const std::string& name) const {
    for (const auto& entry : m_subWindows)
        if (entry.first == name) return entry.second;
    LogLine(LOG_KERNEL_DEBUG, "fixedwindow", 0)
        << kMissingSubWindow << name << kMissingSubWindowIn << m_type.GetName() << "\n";
    return nullptr;
}

void CFixedWindow::HideSubWindows() {
    for (const auto& entry : m_subWindows) entry.second->Hide();
}

// ---------------------------------------------------------------------------
// Children given later

void CFixedWindow::AddChild(const std::string& name, CGuiObject* object) {
    // One child is recorded in four places: the names drive removal, the tree answers GetChild,
    // the entries serve ForEachChild, and m_added gives the raising order. ClearAddedChildren
    // empties them together.
    if (!object) return;
    m_addedNames.push_back(name);
    m_addedTree.tree.Add(name, object);
    m_addedTree.entries.emplace_back(name, object);
    m_added.push_back(object);
    if (m_root) object->AttachTo(m_root.get());
}

void CFixedWindow::AddChildWindow(const std::string& name, CFixedWindow* window) {
    if (!window) return;
    m_addedNames.push_back(name);
    m_addedTree.tree.Add(name, window);
    m_addedTree.entries.emplace_back(name, window);
    m_added.push_back(window);
    // This extra entry is what lets GetSubWindow and HideSubWindows reach an added window.
    m_subWindows.emplace_back(name, window);
    if (m_root && m_graphics && window->GetRoot()) m_graphics->AttachTo2dParent(window->GetRoot(), m_root.get());
}

void CFixedWindow::RemoveAddedChildren() {
    // The pointers are gathered first because ClearAddedChildren empties the tree they are looked
    // up in. Clearing comes before Hide and Destroy, so nothing those calls set off can still find
    // the children through this window's added lists.
    std::vector<CGuiObject*> taken;
    for (const std::string& name : m_addedNames)
        if (CGuiObject* object = m_addedTree.tree.Find(name)) taken.push_back(object);
    ClearAddedChildren();
    for (CGuiObject* object : taken) {
        // A window added as a child leaves the sub-window table with it.
        m_subWindows.erase(std::remove_if(m_subWindows.begin(), m_subWindows.end(),
                                          [object](const auto& entry) { return entry.second == object; }),
                           m_subWindows.end());
        object->Hide();
        object->Destroy();
    }
}

void CFixedWindow::ClearAddedChildren() {
    // An added window leaves the sub-window table too: the table must not
    // keep a window its owner goes on to destroy.
    for (CGuiObject* object : m_added)
        m_subWindows.erase(std::remove_if(m_subWindows.begin(), m_subWindows.end(),
                                          [object](const auto& entry) { return entry.second == object; }),
                           m_subWindows.end());
    m_addedNames.clear();
    m_added.clear();
    m_addedTree.tree.Clear();
    m_addedTree.entries.clear();
}

CFixedWindow* CFixedWindow::AddGraphEntry(const std::string& name) {
    auto* window = dynamic_cast<CFixedWindow*>(
        m_type.CreateChild(CWindowType::CHILD_WINDOW, "graph_entry", m_scene, m_root.get()));
    if (!window) return nullptr;
    // Every entry comes from the same child type, so the text is what gives each one a name of its
    // own.
    window->SetText(name);
    // Entered under the given name, not "graph_entry", so GetSubWindow and DestroySubWindow take
    // that name. It joins neither m_ordered nor m_added, so RaiseChildren passes it by and
    // RemoveAddedChildren leaves it alone.
    m_subWindows.emplace_back(name, window);
    if (m_root && m_graphics && window->GetRoot()) m_graphics->AttachTo2dParent(window->GetRoot(), m_root.get());
    return window;
}

void CFixedWindow::DestroySubWindow(const std::string& name) {
    for (auto it = m_subWindows.begin(); it != m_subWindows.end(); ++it) {
        if (it->first != name) continue;
        // The pointer is copied out because erasing invalidates the iterator, which is also why
        // the loop must return here. Of several sub-windows with the same name, only the first
        // goes.
        CFixedWindow* window = it->second;
        m_subWindows.erase(it);
        window->Destroy();
        return;
    }
}

// ---------------------------------------------------------------------------
// The window's own observers

void CFixedWindow::OnDragOrigin() {
    // There is no mouse until HandleInput, Update or SetMouse has stored one.
    if (!m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    m_lastMouseX = at.x;
    m_lastMouseY = at.y;
}

// Shifts the window by the mouse's travel since the last step. With the window at (100, 50), the
// last mouse place (300, 200) and the mouse now at (310, 195), it goes to (110, 45).
void CFixedWindow::OnDragMove() {
    if (!m_moveable || !m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    // A last place of 0, 0 is taken as no origin yet; starting from the current place makes this
    // step move nothing instead of jumping by the whole mouse position.
    if (m_lastMouseX == 0 && m_lastMouseY == 0) {
        m_lastMouseX = at.x;
        m_lastMouseY = at.y;
    }
    int32_t x = PackedX(m_position) + at.x - m_lastMouseX;
    int32_t y = PackedY(m_position) + at.y - m_lastMouseY;
    // Holds the window at the left and top edges; the right and bottom have no limit here.
    if (x <= 0) x = 0;
    if (y <= 0) y = 0;
    // Updated even when the position was held at an edge, so the window follows as soon as the
    // mouse turns back: at x 0, going 30 left and then 10 right puts it at 10.
    m_lastMouseX = at.x;
    m_lastMouseY = at.y;
    // The raw setter is used because m_position already includes the orientation.
    SetPositionRaw(Pack(x, y));
}

void CFixedWindow::OnHide() { Hide(); }

void CFixedWindow::OnHelp() {
    CGui* gui = GetGui();
    if (!gui) return;
    // Each call asks the manager for a label and keeps no pointer to it; when none is made,
    // nothing is shown.
    if (CTextLabel* label = gui->CreateTextLabel(kHelpLabelType)) {
        label->SetText(kHelpText);
        label->ShowText();
    }
}
