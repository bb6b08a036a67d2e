#pragma once
// The least of the window framework the game's popups build on: windows made
// from a type name with named children, text labels, buttons (gui/Button.h,
// used headless: text, position, name, enabled, pressed, observers) and a
// window's background size. This is the headless recording form: nothing is drawn; the GUI
// manager (gui/Gui.h) gives a window its type's size and text boxes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/Button.h"
#include "gui/Gui.h"
#include "gui/GuiObject.h"
#include "gui/TextLabel.h"

// An object a screen updates every frame; Update answers whether it stays
// (false: the screen removes and deletes it).
class CUpdateable {
public:
    virtual ~CUpdateable() = default;
    virtual bool Update() = 0;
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
