#pragma once
// The least of the window framework the game's popups build on: windows made
// from a type name with named children, text labels, buttons (text,
// position, name, enabled, pressed, observers) and a window's background
// size. This is the headless recording form: nothing is drawn; the GUI
// manager (gui/Gui.h) gives a window its type's size and text boxes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/Gui.h"
#include "gui/Observable.h"

// An object a screen updates every frame; Update answers whether it stays
// (false: the screen removes and deletes it).
class CUpdateable {
public:
    virtual ~CUpdateable() = default;
    virtual bool Update() = 0;
};

struct SGuiPoint {
    int16_t x = 0;
    int16_t y = 0;
};

class CGuiObject {
public:
    virtual ~CGuiObject() = default;
    const std::string& GetName() const { return m_name; }
    // Keeps a copy of the whole text.
    void SetName(const std::string& name) { m_name = name; }
    const SGuiPoint& GetPosition() const { return m_position; }
    void SetPosition(int16_t x, int16_t y) { m_position = {x, y}; }

private:
    std::string m_name;
    SGuiPoint m_position;
};

class CTextLabel : public CGuiObject {
public:
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};

class CButton;

class CButtonObserver {
public:
    virtual ~CButtonObserver() = default;
    virtual void OnButtonClicked(CButton& button) = 0;
};

// Forwards a click to a member function of the owner.
template <class T>
class CButtonObserverGlue : public CButtonObserver {
public:
    CButtonObserverGlue(T* owner, void (T::*handler)()) : m_owner(owner), m_handler(handler) {}
    void OnButtonClicked(CButton&) override { (m_owner->*m_handler)(); }

private:
    T* m_owner;
    void (T::*m_handler)();
};

class CButton : public CGuiObject, public CObservable<CButtonObserver> {
public:
    explicit CButton(std::string type = std::string()) : m_type(std::move(type)) {}
    const std::string& GetType() const { return m_type; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    bool IsEnabled() const { return m_enabled; }
    // A disabled button becomes normal again.
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool IsPressed() const { return m_pressed; }
    // A click: a disabled button ignores it; an enabled one is pressed while
    // its observers are told, then released.
    void Click();

private:
    std::string m_type;
    std::string m_text;
    bool m_enabled = true;
    bool m_pressed = false;
};

// A window: named children in the order added, a background size, shown or
// closed.
class CKT7DialogGui {
public:
    CKT7DialogGui(std::string type, SGuiPoint size) : m_type(std::move(type)), m_size(size) {}
    const std::string& GetType() const { return m_type; }
    // The child of that name (the first added), or null.
    CGuiObject* FindChild(const std::string& name) const;
    template <class T>
    T* FindChildAs(const std::string& name) const {
        return dynamic_cast<T*>(FindChild(name));
    }
    // Adds the child under the name; the window owns it.
    CGuiObject& AddChild(const std::string& name, std::unique_ptr<CGuiObject> child);
    size_t GetChildCount() const { return m_children.size(); }
    const SGuiPoint& GetSize() const { return m_size; }
    const SGuiPoint& GetBackgroundSize() const { return m_background; }
    void SetBackgroundSize(int16_t width, int16_t height) { m_background = {width, height}; }
    void Show() { m_shown = true; }
    void Close() { m_shown = false; }
    bool IsShown() const { return m_shown; }

private:
    std::string m_type;
    SGuiPoint m_size;
    SGuiPoint m_background;
    std::vector<std::pair<std::string, std::unique_ptr<CGuiObject>>> m_children;
    bool m_shown = false;
};
