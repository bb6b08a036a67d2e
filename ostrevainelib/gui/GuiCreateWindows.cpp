// The manager's creators of windows and radio groups, the window type's
// window and child creators, and the radio group type's member maker.
#include <memory>
#include <string>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "gui/Button3d.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElement3d.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiScrollbarTypes.h"
#include "gui/GuiTextBoxTypes.h"
#include "gui/GuiWindowType.h"
#include "gui/InstantTextBox.h"
#include "gui/MultiSpriteButton.h"
#include "gui/OverlappingElementsBox.h"
#include "gui/PictureButton.h"
#include "gui/RadioButtonGroup.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "system/Log.h"

// Hands the window this type by reference, so the type must stay alive at least while the window
// is being built. The last argument is null for a window that stands on its own and the parent
// object for a window inside another.
std::unique_ptr<CFixedWindow> CWindowType::CreateWindow(CGraphics* graphics, CGui* gui, CScene* scene,
                                                        int32_t screenWidth, int32_t screenHeight,
                                                        C2dObject* parent) const {
    return std::make_unique<CFixedWindow>(*this, graphics, gui, scene, screenWidth, screenHeight, parent);
}

// Looks only among the window type's background children and makes a picture button of the one
// found. Null means that there is no such child or that it is not a button type; neither is logged
// here.
CPictureButton* CWindowType::CreateBackground(const std::string& name, C2dObject* parent) const {
    const auto* type = dynamic_cast<const CGuiButtonType*>(FindChildType(CHILD_BACKGROUND, name));
    if (!type) return nullptr;
    return ListWidget(m_gui, type->CreatePictureButton(m_graphics, m_gui, parent));
}

// Makes one child in two steps: the child type is found by kind and name, then cast to the class
// that the kind calls for. If the cast fails, the case breaks out of the switch and the end of the
// method returns null. A new kind therefore needs its own case and the matching cast. The widgets
// are listed with the type's own m_gui, which must be set beforehand.
CGuiObject* CWindowType::CreateChild(EChildKind kind, const std::string& name, CScene* scene,
                                     C2dObject* parent) const {
    const CGuiType* found = FindChildType(kind, name);
    if (!found) return nullptr;
    // The window type's size, not the screen's, is what children get as their parent size. For a
    // window of 400 by 300 on a screen of 1920 by 1080, a button receives 400 and 300.
    const int32_t width = m_size.x, height = m_size.y;
    switch (kind) {
        case CHILD_BUTTON:
            if (const auto* type = dynamic_cast<const CGuiButtonType*>(found))
                return ListWidget(m_gui, type->CreateButton(m_graphics, m_gui, parent, width, height));
            break;
        case CHILD_MULTI_SPRITE_BUTTON:
            if (const auto* type = dynamic_cast<const CGuiButtonType*>(found)) {
                CMultiSpriteButton* button = ListWidget(m_gui, type->CreateMultiSpriteButton(m_graphics, m_gui, parent));
                // Its small sprites come from the type's "sprites" text (a
                // copy: the lookup may add to the table).
                CGuiPropertyTable properties = type->GetProperties();
                // Works on the copy, so whatever the lookup adds is dropped with it and the type's
                // own table stays as it was read.
                if (button) button->LoadSprites(properties);
                return button;
            }
            break;
        case CHILD_SCROLLBAR:
            if (const auto* type = dynamic_cast<const CScrollbarType*>(found)) {
                CScrollbar* bar = ListWidget(m_gui, type->CreateScrollbar(m_graphics, m_gui));
                // CreateScrollbar takes no parent, so the bar is attached in a second step;
                // without a parent it is left as it was made.
                if (bar && parent) bar->AttachTo(parent);
                return bar;
            }
            break;
        case CHILD_EDIT_BOX:
            if (const auto* type = dynamic_cast<const CEditBoxType*>(found))
                return ListWidget(m_gui, type->CreateEditBox(m_graphics, m_gui, parent, width, height));
            break;
        case CHILD_CHECK_BOX:
            if (const auto* type = dynamic_cast<const CGuiButtonType*>(found))
                return ListWidget(m_gui, type->CreateCheckBox(m_graphics, m_gui, parent, width, height));
            break;
        case CHILD_TEXT_BOX:
            if (const auto* type = dynamic_cast<const CTextBoxType*>(found))
                return ListWidget(m_gui, type->CreateTextLabel(m_graphics, m_gui, parent, width, height));
            break;
        case CHILD_INSTANT_TEXT_BOX:
            if (const auto* type = dynamic_cast<const CInstantTextBoxType*>(found))
                return ListWidget(m_gui, type->CreateInstantTextBox(m_gui, parent, width, height));
            break;
        case CHILD_ICON:
            // The window's size takes the place of the screen's. Only a 2D icon makes use of it;
            // CreateIcon passes zeros for a 3D one.
            if (const auto* type = dynamic_cast<const CIconType*>(found))
                return ListWidget(m_gui, type->CreateIcon(m_graphics, m_gui, scene, parent, width, height));
            break;
        case CHILD_LIST_BOX:
            if (const auto* type = dynamic_cast<const CListBoxType*>(found))
                return ListWidget(m_gui, type->CreateListbox(m_graphics, m_gui));
            break;
        case CHILD_OVERLAPPING_BOX:
            if (const auto* type = dynamic_cast<const COverlappingElementsBoxType*>(found))
                return ListWidget(m_gui, type->CreateOverlappingElementsBox(m_graphics, m_gui));
            break;
        case CHILD_3D_BUTTON:
            // Its object stands in the window's scene (the manager's own
            // when the window has none).
            if (const auto* type = dynamic_cast<const C3dButtonType*>(found))
                return ListWidget(m_gui, type->Create3dButton(m_graphics, m_gui, scene));
            break;
        case CHILD_3D_GUI:
            // Placed by the screen's size, not the window's.
            if (const auto* type = dynamic_cast<const C3dGuiElementType*>(found))
                return ListWidget(m_gui, type->Create(m_graphics, m_gui, parent));
            break;
        case CHILD_WINDOW:
            // A window inside a window gets the outer window's width and height where a top window
            // gets the screen's, and it shares the outer window's scene.
            if (const auto* type = dynamic_cast<const CWindowType*>(found))
                return ListWidget(m_gui, type->CreateWindow(m_graphics, m_gui, scene, width, height, parent));
            break;
        default:
            // Kinds whose widgets are made elsewhere or not yet.
            break;
    }
    // Reached by a kind without a case and by a child type of the wrong class, so callers must
    // expect null even for a name that exists.
    return nullptr;
}

// Makes a window without a parent, sized against the screen, or against 0 by 0 when there are no
// graphics. The scene is passed on untested, so null reaches the window as null.
CFixedWindow* CGui::CreateWindow(const std::string& name, CScene* scene) {
    auto* type = dynamic_cast<CWindowType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 5) << "No window type is named \"" << name << "\"\n";
        return nullptr;
    }
    int32_t width = 0, height = 0;
    if (m_graphics) m_graphics->GetScreenSize(width, height);
    return ListWidget(this, type->CreateWindow(m_graphics, this, scene, width, height, nullptr));
}

// The manager keeps ownership of the scene and lends a plain pointer, which is null if it holds no
// scene.
CFixedWindow* CGui::CreateWindowInOwnScene(const std::string& name) { return CreateWindow(name, m_scene.get()); }

CRadioButtonGroup* CGui::CreateRadioButtonGroup(const std::string& name) {
    auto* type = dynamic_cast<CGuiGroupType*>(GetType(name));
    // One group class serves both radio buttons and scroll bars, so the kind decides after the
    // cast. A scroll bar group's name ends in the same error as an unknown name.
    if (!type || type->GetKind() != CGuiGroupType::RADIO_BUTTONS) {
        LogLine(LOG_ERROR, "gui", 6) << "No radio button group type is named \"" << name << "\"\n";
        return nullptr;
    }
    // Built here directly, since the group type has no create operation for it as it has for
    // scroll bar groups.
    return ListWidget(this, std::make_unique<CRadioButtonGroup>(*type, this));
}

// A radio button is an ordinary check box made from a member's button type. It takes its graphics
// from the group type but is listed with the gui passed in. An unknown member, or one that is not
// a button type, gives null without a log line.
CCheckBox* CreateRadioButton(const CGuiGroupType& type, CGui* gui, const std::string& name) {
    const auto* member = dynamic_cast<const CGuiButtonType*>(type.FindMemberType(name));
    if (!member) return nullptr;
    // No parent and a parent size of 0 by 0: the button is not placed relative to the screen or to
    // a window.
    return ListWidget(gui, member->CreateCheckBox(type.GetGraphics(), gui, nullptr, 0, 0));
}
