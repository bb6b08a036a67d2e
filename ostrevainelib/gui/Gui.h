#pragma once
// The GUI manager: reads every "guitypes" block of the .gui files into its
// registry of element types by name (case-insensitive), resolves them once
// all files are read, and hands them to whoever builds widgets from them.
// Of two types of one name in one block the first read stays; a later
// block's type replaces an earlier block's. The manager owns every type it
// made, replaced and nameless ones too.
//
// At run time it keeps every widget it made in one list, front (most recently
// made or raised) first, and owns them; routes each frame's mouse and key
// events to them (Update); keeps the keyboard focus; and owns the clipboard
// text the text boxes share. Widgets are released by their Destroy, which
// only marks them: the manager deletes them at the start of its next Update.
//
// It also answers the positions of named element templates.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/List.h"
#include "data/Persistent.h"
#include "gui/InputEvent.h"

class C3dButton;
class CButton;
class CCheckBox;
class CEditBox;
class CGuiButton;
class CInstantTextBox;
class CSpriteButton;
class CTextBox;
class CTextLabel;
class CGuiObject;
class CIcon;
class CListboxWidget;
class COverlappingElementsBox;
class CPictureButton;
class CScene;
class CScrollWindow;
class CScrollbar;
class CScrollbarGroup;
class CGraphics;
class CGuiSettings;
class CGuiType;
class CGuiTypeRegistry;
class CFixedWindow;
class CRadioButtonGroup;
struct SGuiPoint;

// The frame's pending input events.
using CInputEventList = CList<CInputEvent>;

class CGui : public CPersistent, public CKeyHandler {
public:
    // Either may be null (tests, tools): texts then render in the default
    // language, full-screen windows keep their size.
    explicit CGui(CGraphics* graphics = nullptr, const CGuiSettings* settings = nullptr);
    ~CGui() override;
    CGui(const CGui&) = delete;
    CGui& operator=(const CGui&) = delete;

    // "guitypes": its block's entries become types of the registry, as one
    // bulk load. Every other key is passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The type of an element keyword ("guiButtonType" ...), carrying the
    // graphics and this manager; any other keyword is unexpected (no type).
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    // Reads a .gui file; false, with an Error line, when it cannot be opened.
    // What the reader could not place is logged with the file's name.
    bool ReadFile(const std::string& path);

    // The type registered under the name, or null.
    CGuiType* GetType(std::string_view name) const;
    // Resolve on every registered type; once, after all files are read.
    void ResolveTypes();
    const CGuiTypeRegistry& GetTypes() const { return *m_types; }

    CGraphics* GetGraphics() const { return m_graphics; }
    const CGuiSettings* GetGuiSettings() const { return m_settings; }

    // --- Widgets at run time -------------------------------------------------
    // The frame's input pass: removed widgets deleted; each key event offered
    // to the visible widgets front first, each mouse event to the widgets the
    // pick lists under the pointer, until one takes it; what none took goes
    // to HandleUnconsumedEvent; the taken events leave the list (the caller
    // passes the rest on); then every visible widget's FrameUpdate, and the
    // focus requests (the one nearest the back of the list wins, unless the
    // holder's focus is locked).
    virtual void Update(CMouse& mouse, CKeyboard& keyboard, CInputEventList& events);
    // One key through Update on the manager's own list.
    virtual void HandleKey(CMouse& mouse, CKeyboard& keyboard, const CKeyEvent& key);
    using CKeyHandler::HandleKey;
    // The last handler of an event no widget took: a mouse press drops the
    // focus (the event stays unhandled), Tab moves it (handled when it moved).
    virtual void HandleUnconsumedEvent(CInputEvent& event);
    // Picture button of a button type ("quadTextureSprite"), not shown; none,
    // with one Error line naming it, for a name no button type has.
    CPictureButton* CreateSimpleButton(const std::string& name);
    // A scroll bar or slider of a "scrollbarType" at the type's position,
    // listed with its parts, hidden; none, with one Error line, for a name
    // no scroll bar type has.
    CScrollbar* CreateScrollbar(const std::string& name);
    // A group of linked sliders of a "scrollbargroupType", listed with its
    // sliders; none, with one Error line, for an unknown name.
    CScrollbarGroup* CreateScrollbarGroup(const std::string& name);
    // A scroll window of a window type, listed with its pieces and children,
    // hidden; none, with one Error line, for a name no window type has.
    CScrollWindow* CreateScrollWindow(const std::string& name);
    // Icon of an icon type, its 3D object in the scene (the manager's own
    // when null), not shown; none, with one Error line, for an unknown name.
    CIcon* CreateIcon(const std::string& name, CScene* scene);
    // The widgets of the button and text box types, listed at the front,
    // with the screen size as their parent's area; not shown. An unknown
    // name gives none and one Error line, except for a text label, which is
    // made from "defaultTextBox" showing the name it lacked.
    CGuiButton* CreateGuiButton(const std::string& name);
    CCheckBox* CreateCheckBox(const std::string& name);
    CSpriteButton* CreateSpriteButton(const std::string& name);
    CTextLabel* CreateTextLabel(const std::string& name);
    // An instant text box, with a parent area of 0 by 0.
    CInstantTextBox* CreateInstantTextBox(const std::string& name);
    // An edit box, with the screen size as its parent's area.
    CEditBox* CreateEditBox(const std::string& name);
    // A window of a window type, its 3D parts in the scene (the manager's
    // own for the second), listed at the front with its children behind it;
    // not shown. None, with one Error line, for a name no window type has.
    CFixedWindow* CreateWindow(const std::string& name, CScene* scene);
    CFixedWindow* CreateWindowInOwnScene(const std::string& name);
    // A 3D button of a "3dButtonType", its object in the scene (the
    // manager's own when null), listed at the front, not shown; none, with
    // one Error line, for a name no 3D button type has (GuiCreate3d.cpp).
    C3dButton* Create3dButton(const std::string& name, CScene* scene);
    // A radio group of a "radioButtonGroupType" with its member boxes; none,
    // with one Error line, for an unknown name.
    CRadioButtonGroup* CreateRadioButtonGroup(const std::string& name);
    // A scrolling list box of a "listBoxType" (its scroll bar listed behind
    // it) and an overlapping elements box of an "OverlappingElementsBoxType",
    // listed at the front, hidden; none, with one Error line, for an unknown
    // name (GuiCreateLists.cpp).
    CListboxWidget* CreateListbox(const std::string& name);
    COverlappingElementsBox* CreateOverlappingElementsBox(const std::string& name);
    // A text buffer sharing the manager's clipboard, measuring with the
    // graphics' font "fps" (none there: every text measures 0).
    std::unique_ptr<CTextBox> CreateTextBuffer();
    // Puts an object made elsewhere at the front of the list; the manager owns it.
    void AddObject(CGuiObject* object);
    bool Contains(const CGuiObject* object) const;
    // Deletes every object. Called from a widget's handler inside Update the
    // objects are unlisted, hidden and the update's walks cancelled at once,
    // and they are freed at the end of that Update.
    void DeleteAll();
    // Destroy on every listed object.
    void DestroyAll();
    // Hides every listed window that shows (a screen that hands over to
    // another leaves none of its windows standing).
    void CloseWindows();
    // The greatest depth of the listed objects; -1 without any.
    float GetTopDepth() const;
    // The old holder loses the focus, the object (not null) takes it.
    void SetFocus(CGuiObject* object);
    CGuiObject* GetFocus() const { return m_focus; }
    // Moves the focus as Tab does; whether it moved.
    bool FocusNext();
    // To the front (back) of the list when listed; otherwise nothing.
    void BringToFront(CGuiObject* object);
    void SendToBack(CGuiObject* object);
    // The listed objects, front first.
    const CList<CGuiObject*>& GetObjects() const { return m_objects; }
    std::string GetClipboardText() const { return m_clipboard; }
    // What every text box copies to and pastes from.
    std::string& GetClipboard() { return m_clipboard; }
    CGuiObject* GetHoveredObject() const { return m_hovered; }
    void SetHoveredObject(CGuiObject* object) { m_hovered = object; }
    // An object going away: no longer under the pointer nor focused.
    void ForgetObject(const CGuiObject* object);
    CKeyboard* GetKeyboard() const { return m_keyboard; }
    // The 3D container for widgets made without a scene of the caller's.
    CScene& GetScene() { return *m_scene; }

    // --- element templates -------------------------------------------------
    void SetTemplatePosition(const std::string& name, SGuiPoint position);
    // The position of the "positionType" of the name, else the one set by
    // hand; 0, 0 for an unknown name.
    SGuiPoint GetTemplatePosition(const std::string& name) const;

protected:
    // The registry's type for an element keyword, or null; the game adds its own.
    virtual std::unique_ptr<CGuiType> CreateType(int32_t keyId);

private:
    class CTypesBlock;

    CGraphics* m_graphics;
    const CGuiSettings* m_settings;
    std::unique_ptr<CGuiTypeRegistry> m_types;
    std::map<std::string, std::pair<int16_t, int16_t>> m_templates;

    void FreePending();

    CList<CGuiObject*> m_objects;
    std::string m_clipboard;
    CGuiObject* m_hovered = nullptr;
    bool m_cancel = false;
    CGuiObject* m_focus = nullptr;
    CKeyboard* m_keyboard = nullptr;
    CInputEventList m_ownEvents;
    std::unique_ptr<CScene> m_scene;
    // Inside Update: objects DeleteAll took off the list, freed at its end.
    int32_t m_updating = 0;
    std::vector<CGuiObject*> m_pending;
};

// Lists a widget a type made with the manager, which owns it from then on
// (without a manager it stays the caller's); answers the widget, null for none.
template <class T>
T* ListWidget(CGui* gui, std::unique_ptr<T> widget) {
    T* made = widget.release();
    if (made && gui) gui->AddObject(made);
    return made;
}
