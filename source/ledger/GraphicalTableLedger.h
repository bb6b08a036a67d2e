#pragma once
// The ledger's table widget: a header line of texts and icons, the rows that
// fit below it (texts, shields, pictures) and a vertical scroll bar. Only the
// visible rows are made into objects; a scroll rebuilds them at the next
// frame's update, once however many scroll events came. A header click sorts
// the model the other way and the ledger remembers it for the page; a row
// click hands a copy of the row's first cell to the ledger.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/GuiObject.h"
#include "gui/Observers.h"
#include "gui/TableLedgerData.h"
#include "ledger/LedgerBox.h"

class CGui;
class CGraphics;
class CInstantTextBox;
class CScrollbar;
class CTableLedgerData;
class CTableLedgerItem;
class TStatisticsLedger;

class CGraphicalTableLedger final : public CGuiObject {
public:
    // page: the page whose sort memory a header click writes.
    CGraphicalTableLedger(CTableLedgerData& model, CGui& gui, std::vector<SLedgerBox> headerBoxes,
                          std::vector<SLedgerBox> cellBoxes, int32_t tableWidth, int32_t tableHeight,
                          int32_t originX, int32_t originY, TStatisticsLedger& ledger, int32_t page);
    ~CGraphicalTableLedger() override;
    CGraphicalTableLedger(const CGraphicalTableLedger&) = delete;
    CGraphicalTableLedger& operator=(const CGraphicalTableLedger&) = delete;

    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    void Update(CMouse& mouse) override;
    void Show() override;
    void Hide() override;
    // Over the table area (the widget takes the pointer there).
    bool Collides(float x, float y) const override;
    // Marks every object it made for deletion, and itself (Destroy too).
    void MarkForDeletion();
    void Destroy() override;
    // A left press at the screen point: a header sorts, a row reports its
    // first cell; false when neither was hit.
    bool ClickAt(int32_t x, int32_t y);
    // The wheel turned by notches (up positive): the value moves by -notches
    // steps within the range; false without a shown scroll bar.
    bool Wheel(int32_t notches);
    int32_t GetPage() const { return m_page; }
    // The rows' click areas (screen boxes) with their first cells.
    const std::vector<std::pair<SLedgerBox, CTableLedgerItem>>& GetRowAreas() const { return m_rowAreas; }
    bool IsRebuildPending() const { return m_rebuildPending != 0; }

    const std::vector<SLedgerBox>& GetCellBoxes() const { return m_cellBoxes; }
    const std::vector<SLedgerBox>& GetHeaderBoxes() const { return m_headerBoxes; }
    // The header boxes in screen coordinates.
    const std::vector<SLedgerBox>& GetColumnBoxes() const { return m_columnBoxes; }
    // Page 10's province lists: a scroll bar 16 x 300 beside the table.
    void ShortenScrollbar();
    // Null once the widget is marked for deletion.
    CScrollbar* GetScrollbar() const { return m_scrollbar; }
    int32_t GetVisibleRows() const { return m_visibleRows; }
    int32_t GetTableWidth() const { return m_tableWidth; }
    int32_t GetTableHeight() const { return m_tableHeight; }
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginY() const { return m_originY; }
    // The objects of the shown rows (texts; shields and pictures), for the
    // tests and the dump tool.
    const std::vector<CGuiObject*>& GetCellTexts() const { return m_cellTexts; }
    const std::vector<CGuiObject*>& GetCellObjects() const { return m_cellObjects; }
    const std::vector<CGuiObject*>& GetHeaderTexts() const { return m_headerTexts; }
    const std::vector<CGuiObject*>& GetHeaderIcons() const { return m_headerIcons; }
    void OnScroll();

private:
    void BuildRows();
    void ClearRows();

    int32_t m_rebuildPending = 0;
    CGui& m_gui;
    CTableLedgerData& m_model;
    std::vector<CGuiObject*> m_headerTexts;
    std::vector<CGuiObject*> m_headerIcons;
    std::vector<CGuiObject*> m_cellTexts;
    std::vector<CGuiObject*> m_cellObjects;
    std::vector<SLedgerBox> m_headerBoxes;
    std::vector<SLedgerBox> m_columnBoxes;
    std::vector<SLedgerBox> m_cellBoxes;
    std::vector<std::pair<SLedgerBox, CTableLedgerItem>> m_rowAreas;  // box, first cell
    int32_t m_tableWidth = 0;
    int32_t m_tableHeight = 0;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    CScrollbar* m_scrollbar = nullptr;
    int32_t m_contentHeight = 0;
    int32_t m_visibleRows = 0;
    CScrollbarObserverGlue<CGraphicalTableLedger> m_scrollGlue;
    TStatisticsLedger& m_ledger;
    int32_t m_page = 0;
    bool m_unregistered = false;
};
