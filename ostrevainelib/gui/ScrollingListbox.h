#pragma once
// The list box the screens get: a simple list box of standard rows that
// shows only what fits into its height and scrolls through the rest with an
// optional vertical scroll bar and the mouse wheel.
//
// Page mode (the default) takes every row as high as the first; the bar's
// value is the index of the first row shown, in whole steps of 1.0. The
// proportional mode lets rows differ in height; the bar runs from 0 to 1
// over the overflow, and a maximum row count caps the list (message logs).
// The bar's range follows the row count after every row operation, so no
// row becomes unreachable.
//
// The bar belongs to the GUI manager like every widget; its sprites hang
// under the list box's root, drawn over the rows.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/Listbox.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"

class CScrollbar;

// A scrolling list box's arguments.
struct SScrollingListboxSetUp {
    std::string background;     // a sprite type; none when empty
    SGuiPoint position;
    SGuiSize size;
    std::string scrollbarType;  // a "scrollbarType"; no bar when empty
    int16_t border = 0;
    int32_t orientation = 0;    // 0 to 6, applied inside the screen
    SGuiPoint scrollbarOffset;  // the bar's place right of the box
    bool alwaysTransparent = false;
};

class CScrollingListbox : public CSimpleListbox<CStandardlistboxItem> {
public:
    using CRow = CStandardlistboxItem;
    // The value of a full page step, and of the proportional bar's end.
    static constexpr int32_t kPageStep = 1000;

    CScrollingListbox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SScrollingListboxSetUp& setUp);
    ~CScrollingListbox() override;

    // A capped proportional list drops (and deletes) its oldest row first
    // when it already holds more rows than its maximum.
    void AddRow(CRow* row, bool relayout) override;
    void AddRowFirst(CRow* row, bool relayout) override;
    void InsertRow(CRow* row, size_t position) override;
    void AddRows(const std::vector<CRow*>& rows) override;
    void RemoveRow(CRow* row, bool relayout) override;
    void Clear() override;
    void DeleteAll() override;
    // The orientation applied inside the screen, then the base placement.
    void SetPosition(int16_t x, int16_t y) override;
    void Show() override;
    void Hide() override;
    void Layout() override;

    // -1 for no limit; read in proportional mode only.
    void SetMaximumRows(int32_t maximum) { m_maximumRows = maximum; }
    int32_t GetMaximumRows() const { return m_maximumRows; }
    // The bar's value becomes its maximum (as the user's).
    void ScrollToEnd();
    // Rows may differ in height; the bar runs 0 to 1 in steps of 0.01.
    void SetProportional();
    bool IsProportional() const { return m_proportional; }
    void SetAutoHide(bool autoHide) { m_autoHide = autoHide; }
    // A new size for the box: its background and viewing area, the bar's
    // height (its width kept); in page mode the rows that fit and the bar's
    // range again (one position per possible first row), then the rows laid
    // out (the bar hidden when every row fits).
    void SetSize(uint16_t width, uint16_t height);

    // Page mode: the rows that fit into the height (every row when the
    // rows are 0 high).
    int32_t GetVisibleRows() const { return m_visibleRows; }
    SGuiPoint GetPlacedPosition() const { return m_placed; }
    CScrollbar* GetScrollbar() const { return m_scrollbar; }
    // The rows the last proportional layout hid.
    const std::vector<CRow*>& GetHiddenRows() const { return m_hiddenRows; }

    // --- the GUI object's part ---------------------------------------------
    // The wheel: handled whenever there is a bar; moves it only with rows
    // and the pointer over the box.
    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    // The box is a pick region, offered input before the rows drawn over it
    // (their backgrounds would take the wheel): over its root, unless always
    // transparent. Being under the pointer only marks it hovered, so the row
    // under the pointer stays the GUI's object under it.
    bool ContainsPoint(int32_t x, int32_t y) const override;
    void OnCollision() override { SetHovered(true); }
    void Destroy() override;
    void BringToFront() override;
    void SendToBack() override;

private:
    void OnScrolled() { Layout(); }
    // The bar, unless the manager already let it go.
    CScrollbar* LiveScrollbar() const;
    // Page mode: the visible rows from the row's height (when given) and
    // the bar's range from the row count.
    void UpdatePageRange(const CRow* sized);
    void LayoutPage();
    void LayoutProportional();
    void ReattachRowsAndBar();

    CScrollbar* m_scrollbar = nullptr;
    CScrollbarObserverGlue<CScrollingListbox> m_scrollGlue;
    std::vector<CRow*> m_hiddenRows;
    bool m_autoHide = true;
    SGuiPoint m_placed;
    bool m_proportional = false;
    bool m_transparent = false;
    int32_t m_visibleRows = 0;
    int32_t m_maximumRows = -1;
    bool m_laying = false;
};

// The widget of a "listBoxType": its tag and its containment cover its rows.
class CListboxWidget : public CScrollingListbox {
public:
    using CScrollingListbox::CScrollingListbox;

    void SetTag(const std::string& tag) override;
    bool Contains(const CGuiObject* object) const override;
};
