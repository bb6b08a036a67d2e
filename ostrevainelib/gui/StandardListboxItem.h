#pragma once
// The ready-made row: an option whose visuals are a whole window made from a
// window type by the GUI manager. The screens' rows derive from it and fill
// the window's children (fetched by name) with their own texts and icons.
// Its list item operations forward to the window; once the window is
// destroyed the row only answers Hide and Destroy (both then do nothing).
#include <string>

#include "gui/ListboxItem.h"
#include "gui/Option.h"

class C2dObject;
class CFixedWindow;
class CGui;

class CStandardlistboxItem : public COption, public TListboxItem {
public:
    // Not selected; the window of the type is made under the parent (the
    // screen when null). An unknown type leaves the row without a window.
    CStandardlistboxItem(CGui* gui, C2dObject* parent, const std::string& windowType);
    // Destroys the window when the row still has it.
    ~CStandardlistboxItem() override;
    CStandardlistboxItem(const CStandardlistboxItem&) = delete;
    CStandardlistboxItem& operator=(const CStandardlistboxItem&) = delete;

    // Passed to the window.
    virtual void SetTag(const std::string& tag);

    // --- the list item -----------------------------------------------------
    // The window's own placement, without its orientation.
    void SetPosition(int16_t x, int16_t y) override;
    void Destroy() override;
    SGuiSize GetSize() const override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override;
    void AttachTo(C2dObject* parent) override;
    // The window, its background and its children.
    bool Owns(const CGuiObject* object) const override;

    CFixedWindow* GetWindow() const { return m_window; }
    bool IsShown() const { return m_shown; }

private:
    CGui* m_gui;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
};
