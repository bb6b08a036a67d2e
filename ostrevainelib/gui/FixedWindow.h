#pragma once
// The window widget: a screen area built from a window type. It owns a
// background (a picture button that doubles as its move handle) and the
// children its type defines, each kind kept in a name tree of its own so
// that screens fetch them by name (letter case aside); it places itself by
// its orientation on the screen, can be dragged by its background when
// moveable, plays its sounds when shown and hidden, and can hold
// sub-windows (found by their exact name).
//
// The children belong to the GUI manager like every widget: the window
// shows, hides and destroys them, the manager deletes them. Every child's
// sprite hangs under the window's root 2D object, so moving the root moves
// them all; the children's file order is their drawing order.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Ternary.h"
#include "gui/GuiObject.h"
#include "gui/Observable.h"
#include "gui/Observers.h"

class C3dGuiElement;
class CButton;
class CCheckBox;
class CEditBox;
class CFixedWindow;
class CIcon;
class CInstantTextBox;
class CListboxWidget;
class COverlappingElementsBox;
class CPictureButton;
class CScene;
class CScrollbar;
class CTextLabel;
class CWindowType;

// Told when a window hides, and when the manager deletes it (whoever keeps
// its pointer lets go then).
class CWindowObserver {
public:
    virtual ~CWindowObserver() = default;
    virtual void OnWindowHidden(CFixedWindow& window) = 0;
    virtual void OnWindowDeleted(CFixedWindow& /*window*/) {}
};
class CWindowClassObservable {};
using CWindowObservable = CObservable<CWindowObserver, CWindowClassObservable>;

class CFixedWindow : public CGuiObject, public CWindowObservable {
public:
    // The message of a sub-window lookup that finds nothing (the name and
    // the type's name follow their parts).
    static constexpr const char* kMissingSubWindow = "Warning: Atempt to access nonexistant subwindow ";
    static constexpr const char* kMissingSubWindowIn = " in window 2 ";
    // The help label's text.
    static constexpr const char* kHelpText = "Cool its working";

    // Builds the window from its type: the screen size places it by its
    // orientation (a sub-window gets its enclosing type's size); the root
    // hangs under the parent object when one is given (sub-windows), else
    // under the screen. Graphics may be null (headless): nothing is drawn,
    // the children that need no graphics are still made.
    CFixedWindow(const CWindowType& type, CGraphics* graphics, CGui* gui, CScene* scene, int32_t screenWidth,
                 int32_t screenHeight, C2dObject* parent);
    ~CFixedWindow() override;

    // --- The CGuiObject side -------------------------------------------------
    // Stores the mouse for dragging; an input-blocking visible window takes
    // the event so nothing behind it sees it.
    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    // Stores the mouse for dragging.
    void Update(CMouse& mouse) override;
    bool ActsAsWindow() const override { return true; }
    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return UnpackGuiPosition(m_position); }
    // The window's text when set, else its type's name.
    const std::string& GetName() const override;
    // The window's own scope too, and its sub-windows'.
    void SetTag(const std::string& tag) override;
    void SetSoundEnabled(bool enabled) override;
    void RaiseChildren() override;
    bool Contains(const CGuiObject* object) const override;

    // --- The window ----------------------------------------------------------
    // The position after the orientation (with the screen size of the
    // construction), then placed.
    virtual void SetPosition(uint32_t packed);
    // Stores the position and places the root at it plus half the screen.
    virtual void SetPositionRaw(uint32_t packed);
    void SetPositionXY(int32_t x, int32_t y);
    // Stores the position and places the root there, without the half screen.
    void MoveRoot(uint32_t packed);
    void SetMoveable(bool moveable) { m_moveable = moveable; }
    bool IsMoveable() const { return m_moveable; }
    // Draws the window over the others and raises its children.
    virtual void BringToTop();
    void BringChildrenToFront();
    void RaiseChild(const std::string& name);

    // Lookups; null when missing.
    CGuiObject* GetChild(const std::string& name) const;
    // The element of that name of any kind: GetChild's, then icons, instant
    // texts, check boxes and lists.
    CGuiObject* FindElement(const std::string& name) const;
    // Buttons (multi-sprite ones too), then 3D buttons.
    CButton* GetButton(const std::string& name) const;
    CTextLabel* GetTextLabel(const std::string& name) const;
    CInstantTextBox* GetInstantTextBox(const std::string& name) const;
    CIcon* GetIcon(const std::string& name) const;
    CCheckBox* GetCheckBox(const std::string& name) const;
    CEditBox* GetEditBox(const std::string& name) const;
    CScrollbar* GetScrollbar(const std::string& name) const;
    C3dGuiElement* Get3dGuiElement(const std::string& name) const;
    // (GuiCreateLists.cpp)
    CListboxWidget* GetListbox(const std::string& name) const;
    COverlappingElementsBox* GetOverlappingElementsBox(const std::string& name) const;
    // The sub-window of exactly that name; logs a warning when missing.
    CFixedWindow* GetSubWindow(const std::string& name) const;
    void HideSubWindows();
    size_t GetSubWindowCount() const { return m_subWindows.size(); }

    // Children given later: listed, findable through GetChild and attached
    // under the root.
    void AddChild(const std::string& name, CGuiObject* object);
    void AddChildWindow(const std::string& name, CFixedWindow* window);
    // Hides and destroys every added child.
    void RemoveAddedChildren();
    // Forgets the added children (an added window leaves the sub-windows),
    // leaving them as they are.
    void ClearAddedChildren();
    void AttachToRoot(C2dObject* object);
    // A new sub-window of the child window type "graph_entry" named by the
    // text; none when the type has no such child.
    CFixedWindow* AddGraphEntry(const std::string& name);
    // Destroys the sub-window of that name and forgets it.
    void DestroySubWindow(const std::string& name);

    // The background's size when there is one, else the stored size.
    SGuiPoint GetSize() const;
    void SetSize(SGuiPoint size);
    // The root's x and its negated y.
    SGuiPoint GetScreenPosition() const;
    C2dObject* GetRoot() const { return m_root.get(); }
    CPictureButton* GetBackground() const { return m_background; }
    void SetUpSound(int32_t id) { m_upSound = id; }
    void SetDownSound(int32_t id) { m_downSound = id; }
    int32_t GetUpSound() const { return m_upSound; }
    int32_t GetDownSound() const { return m_downSound; }
    // Takes the mouse and its place as the drag's last position.
    void SetMouse(CMouse* mouse);
    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }
    const CWindowType& GetWindowType() const { return m_type; }
    int32_t GetOrientation() const { return m_orientation; }
    // Logs a child placed beyond the background.
    void CheckChildBounds(const CGuiObject& child) const;

    // Observers a screen may bind to its own buttons: the hide observer
    // hides the window, the help observer shows the "help" label.
    CButtonObserver& GetHideObserver() { return m_hideObserver; }
    CButtonObserver& GetHelpObserver() { return m_helpObserver; }

    // The children of the type in file order (their drawing order), then
    // those added later.
    const std::vector<CGuiObject*>& GetOrderedChildren() const { return m_ordered; }
    const std::vector<CGuiObject*>& GetAddedChildren() const { return m_added; }

protected:
    // The kinds of child, each with a name tree of its own.
    enum EKind : int32_t {
        KIND_BUTTON,
        KIND_TEXT_LABEL,
        KIND_INSTANT_TEXT_BOX,
        KIND_3D_BUTTON,
        KIND_EDIT_BOX,
        KIND_ICON,
        KIND_CHECK_BOX,
        KIND_LIST_BOX,
        KIND_SCROLLBAR,
        KIND_3D_GUI,
        KIND_OVERLAPPING_BOX,
        KIND_COUNT,
    };
    // Enters a made child under its name into its kind's tree.
    void EnterChild(EKind kind, const std::string& name, CGuiObject* child);
    CGuiObject* FindChild(EKind kind, const std::string& name) const;

private:
    struct SChildren {
        CTernary<CGuiObject> tree;
        std::vector<std::pair<std::string, CGuiObject*>> entries;
    };

    void Build(C2dObject* parent);
    void CreateChildren(C2dObject* temporary);
    void PlaceRoot();
    uint32_t Oriented(uint32_t packed, int32_t width, int32_t height) const;
    void OnDragOrigin();
    void OnDragMove();
    void OnHide();
    void OnHelp();
    // Every child of every kind, then the sub-windows, in kind order.
    template <class F>
    void ForEachChild(F&& f) const;

    const CWindowType& m_type;
    CGraphics* m_graphics;
    CScene* m_scene;
    std::string m_text;
    CButtonObserverGlue<CFixedWindow> m_dragOriginObserver;
    CButtonObserverGlue<CFixedWindow> m_dragMoveObserver;
    CButtonObserverGlue<CFixedWindow> m_hideObserver;
    CButtonObserverGlue<CFixedWindow> m_helpObserver;
    CPictureButton* m_background = nullptr;
    uint32_t m_position = 0;
    int32_t m_lastMouseX = 0;
    int32_t m_lastMouseY = 0;
    CMouse* m_mouse = nullptr;
    bool m_moveable = true;
    std::array<SChildren, KIND_COUNT> m_children;
    SChildren m_addedTree;
    std::vector<std::pair<std::string, CFixedWindow*>> m_subWindows;
    std::vector<CGuiObject*> m_ordered;
    std::vector<CGuiObject*> m_added;
    std::vector<std::string> m_addedNames;
    std::unique_ptr<C2dObject> m_root;
    int32_t m_orientation = 0;
    SGuiPoint m_size;
    int32_t m_upSound = -1;
    int32_t m_downSound = -1;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
};
