#pragma once
// The window type ("windowType"): a window's size, place, background,
// scroll bar and border names, sounds, and its children written inline as
// nested type blocks, kept in a registry of the window type's own and listed
// by kind in file order. Size, position, background and the two border names
// may come from the "parent" window type's chain.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiType.h"
#include "gui/GuiTypeRegistry.h"

class C2dObject;
class CFixedWindow;
class CGuiObject;
class CPictureButton;
class CScene;

class CWindowType : public CGuiType, public CKeyHandler {
public:
    // The kinds of child, each listed in file order.
    enum EChildKind : int32_t {
        CHILD_BUTTON,
        CHILD_MULTI_SPRITE_BUTTON,
        CHILD_3D_BUTTON,
        CHILD_TEXT_BOX,
        CHILD_INSTANT_TEXT_BOX,
        CHILD_SCROLLBAR,
        CHILD_EDIT_BOX,
        CHILD_ICON,
        CHILD_CHECK_BOX,
        CHILD_WINDOW,
        CHILD_LIST_BOX,
        CHILD_3D_GUI,
        CHILD_OVERLAPPING_BOX,
        CHILD_KIND_COUNT,
        // Not a list: the button type a window draws behind its children.
        CHILD_BACKGROUND = CHILD_KIND_COUNT,
    };

    CWindowType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    // A button type for "guiButtonType"; any other key is unexpected.
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    // The children against one another, then the inheritance, then a full
    // screen window takes the screen's size.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override { return m_parentName; }

    // The child type of a name for a child of that kind: this type's own,
    // else (not for instant text boxes and 3D GUI elements) the one of the
    // window type "parent" names, one level only. Null, with one Error line
    // naming this window type and the name, when neither has one: the window
    // is then built without it.
    const CGuiType* FindChildType(EChildKind kind, const std::string& name) const;

    // The window of this type, placed by its orientation in the screen size
    // given (a sub-window: its enclosing type's size) and hung under the
    // parent object (none: the screen).
    virtual std::unique_ptr<CFixedWindow> CreateWindow(CGraphics* graphics, CGui* gui, CScene* scene,
                                                       int32_t screenWidth, int32_t screenHeight,
                                                       C2dObject* parent) const;
    // The child creators the window builds with: the child of that kind and
    // name made under the parent object, its orientation taken in this
    // type's size, and given to the GUI manager. Null when no type of the
    // kind has the name, and for kinds not made yet.
    CGuiObject* CreateChild(EChildKind kind, const std::string& name, CScene* scene, C2dObject* parent) const;
    // The background: a picture button of the button type of that name.
    CPictureButton* CreateBackground(const std::string& name, C2dObject* parent) const;

    const std::vector<std::string>& GetChildNames(EChildKind kind) const { return m_childNames[kind]; }
    // Every child's name in file order, multi-sprite buttons and the
    // background left out.
    const std::vector<std::string>& GetAllChildNames() const { return m_allChildren; }
    const CGuiTypeRegistry& GetChildTypes() const { return m_children; }

    const std::string& GetBackground() const { return m_background; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    uint32_t GetPackedPosition() const { return PackGuiPoint(m_position); }
    const SGuiIntPoint& GetSize() const { return m_size; }
    const std::string& GetVerticalScrollbar() const { return m_verticalScrollbar; }
    const std::string& GetHorizontalScrollbar() const { return m_horizontalScrollbar; }
    const std::string& GetHorizontalBorder() const { return m_horizontalBorder; }
    const std::string& GetVerticalBorder() const { return m_verticalBorder; }
    float GetPriority() const { return m_priority; }
    int32_t GetMoveable() const { return m_moveable; }
    bool IsFullScreen() const { return m_fullScreen; }
    int32_t GetOrientation() const { return m_orientation; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

private:
    void ReadChild(CReader& reader, std::unique_ptr<CGuiType> child, EChildKind kind, bool listAll);

    std::string m_parentName;
    std::string m_background;
    SGuiIntPoint m_position;
    SGuiIntPoint m_size;
    std::string m_verticalScrollbar;
    std::string m_horizontalScrollbar;
    std::string m_horizontalBorder;
    std::string m_verticalBorder;
    float m_priority = 0.0f;
    int32_t m_moveable = 1;
    CGraphics* m_graphics;
    CGui* m_gui;
    CGuiTypeRegistry m_children;
    std::array<std::vector<std::string>, CHILD_KIND_COUNT> m_childNames;
    bool m_fullScreen = false;
    int32_t m_orientation = GUI_UPPER_LEFT;
    std::vector<std::string> m_allChildren;
    std::string m_upSound;
    std::string m_downSound;
};
