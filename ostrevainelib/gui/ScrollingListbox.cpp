/*
 * Shows the rows of a list that fit and scrolls the rest with an optional scroll bar. In page mode
 * one kPageStep of the bar's value is one row, and the number of visible rows comes from a row's
 * height. In proportional mode the value is the scrolled fraction of the overflow, and rows may
 * differ in height. UpdatePageRange has to run before Layout, which reads the bar's range and
 * value to pick the rows. The wheel moves just the bar, whose report brings the rows along.
 */
#include "gui/ScrollingListbox.h"

#include <algorithm>
#include <limits>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "gui/InputEvent.h"
#include "gui/Scrollbar.h"

namespace {

// Rows 0 high all count as visible.
constexpr int32_t kAllRowsVisible = std::numeric_limits<int32_t>::max();

// Carries over what the base list needs; the constructor deals with the scroll bar and
// transparency settings itself.
SListboxSetUp SimpleSetUp(const SScrollingListboxSetUp& setUp) {
    SListboxSetUp simple;
    simple.background = setUp.background;
    simple.position = setUp.position;
    simple.size = setUp.size;
    simple.spacing = 0;  // a scrolling list stacks its rows without spacing
    simple.border = setUp.border;
    simple.orientation = setUp.orientation;
    return simple;
}

}  // namespace

CScrollingListbox::CScrollingListbox(const CGuiType* type, CGraphics* graphics, CGui* gui,
                                     const SScrollingListboxSetUp& setUp)
    : CSimpleListbox<CStandardlistboxItem>(type, graphics, gui, SimpleSetUp(setUp)),
      m_scrollGlue(this, &CScrollingListbox::OnScrolled),
      m_transparent(setUp.alwaysTransparent) {
    if (!setUp.scrollbarType.empty() && gui) m_scrollbar = gui->CreateScrollbar(setUp.scrollbarType);
    if (m_scrollbar) {
        m_scrollbar->Show();
        m_scrollbar->SetSize(-1, m_size.height);
        // Beside the right edge: a list 200 wide with an offset of 4 puts the bar at x 204 on the
        // list's root.
        m_scrollbar->SetPosition(static_cast<int16_t>(m_size.width + setUp.scrollbarOffset.x), setUp.scrollbarOffset.y);
        m_scrollbar->AddObserver(&m_scrollGlue);
        m_scrollbar->Hide();
        m_scrollbar->AttachTo(GetRoot());
        m_scrollbar->SetValue(0, true);
        // Leaves 0 as the one allowed value until rows overflow.
        m_scrollbar->SetRange(ScrollbarRange(0, 0, kPageStep));
    }
    // The destructor removes the region under the same condition, so m_transparent must not change
    // in between.
    if (!m_transparent && graphics) graphics->AddPickRegion(this);
    SetPosition(setUp.position.x, setUp.position.y);
}

CScrollingListbox::~CScrollingListbox() {
    if (!m_transparent && GetGraphics()) GetGraphics()->RemovePickRegion(this);
    // The glue is a member of the list, so a bar that outlives the list must forget it.
    if (CScrollbar* bar = LiveScrollbar()) bar->RemoveObserver(&m_scrollGlue);
}

// The manager may have freed the bar already, so the pointer is looked up there before use.
// Without a manager the answer is null.
CScrollbar* CScrollingListbox::LiveScrollbar() const {
    CGui* gui = GetGui();
    return m_scrollbar && gui && gui->Contains(m_scrollbar) ? m_scrollbar : nullptr;
}

// Measures one row and takes it for all, so page mode needs rows of equal height. A null row keeps
// the earlier count unless that is 0. A list 100 high with rows of 30 shows 3, so 8 rows give the
// range 0 to 5 x kPageStep. Proportional mode keeps the range from SetProportional.
void CScrollingListbox::UpdatePageRange(const CRow* sized) {
    if (m_proportional) return;
    if (!sized && m_visibleRows == 0 && !m_rows.empty()) sized = m_rows.front();
    if (sized) {
        const int32_t height = sized->GetSize().height;
        m_visibleRows = height > 0 ? m_size.height / height : kAllRowsVisible;
    }
    if (!m_scrollbar) return;
    // Signed 64 bits: when more rows fit than exist, or kAllRowsVisible is set, the difference is
    // negative and max turns it into 0.
    const int64_t hidden = std::max<int64_t>(0, static_cast<int64_t>(m_rows.size()) - m_visibleRows);
    // SetRange clamps the value without telling observers, so the rows follow only at the next
    // layout.
    m_scrollbar->SetRange(ScrollbarRange(0, static_cast<int32_t>(hidden * kPageStep), kPageStep));
    if (hidden == 0) m_scrollbar->Hide();
}

void CScrollingListbox::SetSize(uint16_t width, uint16_t height) {
    m_size = {width, height};
    m_frame.Resize(m_size);
    if (CScrollbar* bar = LiveScrollbar()) bar->SetSize(-1, height);
    if (!m_rows.empty()) {
        // The rows that fit are worked out again from the first row.
        m_visibleRows = 0;
        UpdatePageRange(m_rows.front());
    }
    Layout();
}

void CScrollingListbox::AddRow(CRow* row, bool relayout) {
    // -1 stands for no limit, and page mode ignores the limit.
    if (m_proportional && m_maximumRows != -1 && static_cast<int64_t>(m_rows.size()) > m_maximumRows) {
        // The list owns its rows: the oldest goes for good, window and all.
        CRow* oldest = m_rows.front();
        // Must come before the delete: it also takes the row out of m_hiddenRows, where Show would
        // otherwise call Hide on freed memory.
        RemoveRow(oldest, false);
        delete oldest;
    }
    // The base class is told not to lay out, because the bar's range must count the new row first.
    CSimpleListbox::AddRow(row, false);
    UpdatePageRange(row);
    if (relayout) Layout();
}

void CScrollingListbox::AddRowFirst(CRow* row, bool relayout) {
    CSimpleListbox::AddRowFirst(row, false);
    UpdatePageRange(row);
    if (relayout) Layout();
}

void CScrollingListbox::InsertRow(CRow* row, size_t position) {
    CSimpleListbox::InsertRow(row, position);
    UpdatePageRange(row);
}

void CScrollingListbox::AddRows(const std::vector<CRow*>& rows) {
    // Goes straight to the base class, so the row limit is not applied here, and range and layout
    // are worked out once for the whole batch.
    for (CRow* row : rows) CSimpleListbox::AddRow(row, false);
    UpdatePageRange(rows.empty() ? nullptr : rows.back());
    Layout();
}

void CScrollingListbox::RemoveRow(CRow* row, bool relayout) {
    std::erase(m_hiddenRows, row);
    CSimpleListbox::RemoveRow(row, false);
    UpdatePageRange(nullptr);
    if (relayout) Layout();
}

void CScrollingListbox::Clear() {
    m_hiddenRows.clear();
    CSimpleListbox::Clear();
    UpdatePageRange(nullptr);
}

void CScrollingListbox::DeleteAll() {
    // These are bare pointers to the rows, so they go together with them. With no rows left,
    // UpdatePageRange empties the range of a page mode bar and hides it.
    m_hiddenRows.clear();
    CSimpleListbox::DeleteAll();
    UpdatePageRange(nullptr);
}

// Shifts the point by the full or half area size: 10, 20 with an area of 200 by 100 and
// orientation 4 becomes 110, 70. Orientations outside 1 to 6 leave it alone.
void CScrollingListbox::SetPosition(int16_t x, int16_t y) {
    const int32_t width = m_frame.GetAreaWidth();
    const int32_t height = m_frame.GetAreaHeight();
    int32_t px = x, py = y;
    switch (m_orientation) {
        case 1: px += width; break;
        case 2: py += height; break;
        case 3: px += width; py += height; break;
        case 4: px += width / 2; py += height / 2; break;
        case 5: px += width / 2; break;
        case 6: px += width / 2; py += height; break;
        default: break;
    }
    m_placed = {static_cast<int16_t>(px), static_cast<int16_t>(py)};
    SetBoxPosition(m_placed);
}

void CScrollingListbox::Show() {
    if (IsHiddenAlways()) return;
    // Set before Layout, which asks IsVisible before it shows the bar and, in page mode, before it
    // places rows.
    SetVisibleFlag(true);
    m_frame.ShowBackground(true);
    for (CRow* row : m_hiddenRows) row->Hide();
    if (m_scrollbar) {
        // A first choice: Layout below decides again from the rows and shows a proportional bar
        // when they overflow. A page mode bar needs at least one row that does not fit.
        const bool shown = m_proportional ? m_hiddenRows.empty() && !m_autoHide
                                          : m_scrollbar->GetRange().maximum > kPageStep - 1;
        // Showing refreshes the knob.
        if (shown) m_scrollbar->Show();
        else m_scrollbar->Hide();
    }
    m_frame.ShowRoot(true);
    Layout();
}

void CScrollingListbox::Hide() {
    CSimpleListbox::Hide();
    if (m_scrollbar) m_scrollbar->Hide();
}

void CScrollingListbox::SetProportional() {
    m_proportional = true;
    if (!m_scrollbar) return;
    m_scrollbar->SetValue(0, false);
    // The range no longer counts rows; the value is a fraction of the overflow, in steps of 10
    // thousandths.
    m_scrollbar->SetRange(ScrollbarRange(0, kPageStep, 10));
}

void CScrollingListbox::ScrollToEnd() {
    // The maximum is the last page in page mode and the whole overflow in proportional mode.
    if (m_scrollbar) m_scrollbar->SetValue(m_scrollbar->GetRange().maximum, true);
}

void CScrollingListbox::Layout() {
    // The bar's report of a change made here lays out again: once is enough.
    if (m_laying) return;
    m_laying = true;
    if (m_proportional) LayoutProportional();
    else LayoutPage();
    m_laying = false;
}

void CScrollingListbox::LayoutPage() {
    if (m_rows.empty()) return;
    if (m_scrollbar) {
        m_scrollbar->AttachTo(GetRoot());
        if (m_scrollbar->GetRange().maximum < kPageStep) m_scrollbar->Hide();
        else if (IsVisible()) m_scrollbar->Show();
    }
    // Read after the bar was shown or hidden above, because a hidden bar counts as standing at the
    // top. At 2 x kPageStep with 3 visible rows, rows 2 to 4, counted from 0, are shown.
    const int64_t first = m_scrollbar && m_scrollbar->IsVisible() ? m_scrollbar->GetValue() / kPageStep : 0;
    const int32_t height = m_rows.front()->GetSize().height;
    int32_t y = m_border;
    if (IsVisible()) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            CRow* row = m_rows[i];
            const auto index = static_cast<int64_t>(i);
            if (index < first || index >= first + m_visibleRows) {
                row->Hide();
                continue;
            }
            row->SetPosition(m_border, static_cast<int16_t>(y));
            y += height;
            row->Show();
        }
    }
    ReattachRowsAndBar();
}

// Hides the rows that start above the scroll offset and stacks the following ones from the top
// border, so the list scrolls by whole rows.
void CScrollingListbox::LayoutProportional() {
    if (m_scrollbar) m_scrollbar->AttachTo(GetRoot());
    m_hiddenRows.clear();
    if (m_rows.empty()) return;
    int64_t total = 0;
    for (const CRow* row : m_rows) total += row->GetSize().height;
    if (m_spacing > 0) total += static_cast<int64_t>(m_spacing - 1) * static_cast<int64_t>(m_rows.size());
    const int32_t height = m_size.height;
    int32_t y = m_border;
    if (total <= height - m_border) {
        // Without auto-hide the bar stays as it was although everything fits.
        if (m_scrollbar && m_autoHide) m_scrollbar->Hide();
        for (CRow* row : m_rows) {
            y += m_spacing;
            row->SetPosition(m_border, static_cast<int16_t>(y));
            row->Show();
            y += row->GetSize().height;
        }
    } else {
        if (m_scrollbar && IsVisible()) m_scrollbar->Show();
        const int64_t overflow = total + 2 * m_border - height;
        const double value = m_scrollbar ? m_scrollbar->GetValue() / 1000.0 : 0.0;
        // Ten rows of 30 without spacing, a border of 5 and a height of 110 overflow by 200. A bar
        // value of 500 makes the offset 100: rows 0 to 3 start above it and are hidden, rows 4 to
        // 6 take 90 of the 100 inside, and row 7, starting at 210, lies past the end at 200.
        const double offset = static_cast<double>(overflow) * value;
        const int32_t inside = height - 2 * m_border;
        int64_t above = 0;   // heights and spacing of the rows before this one
        int64_t placed = 0;  // of the rows placed so far
        for (CRow* row : m_rows) {
            const int32_t rowHeight = row->GetSize().height;
            if (static_cast<double>(above) < offset) {
                row->Hide();
                m_hiddenRows.push_back(row);
            } else if (static_cast<double>(above) < offset + inside) {
                y += m_spacing;
                row->SetPosition(m_border, static_cast<int16_t>(y));
                row->Show();
                y += rowHeight;
                placed += rowHeight + m_spacing;
                // Cut at the bottom: a row that does not fit whole stays hidden.
                if (placed > inside) row->Hide();
            } else {
                row->Hide();
                m_hiddenRows.push_back(row);
            }
            above += rowHeight + m_spacing;
        }
    }
    ReattachRowsAndBar();
}

void CScrollingListbox::ReattachRowsAndBar() {
    for (CRow* row : m_rows) row->AttachTo(GetRoot());
    if (m_scrollbar) m_scrollbar->AttachTo(GetRoot());
}

bool CScrollingListbox::ContainsPoint(int32_t x, int32_t y) const {
    C2dObject* root = GetRoot();
    // A transparent list is never hit, so the wheel does not scroll it either.
    if (!root || m_transparent) return false;
    // The root's world place is that of the last 2D pass, wherever the box hangs.
    return root->HitTest(x, y, SMatrix::Identity(), {}, 0, false) != 0.0f;
}

void CScrollingListbox::HandleInput(CInputEvent& event, CMouse& mouse) {
    if (event.GetClass() != CInputEvent::CLASS_MOUSE || event.GetButton() != CInputEvent::BUTTON_WHEEL) return;
    if (!m_scrollbar) return;
    event.SetHandled();
    const SPoint at = mouse.GetPosition();
    if (m_rows.empty() || !ContainsPoint(at.x, at.y)) return;
    // A positive wheel amount lowers the value, toward the first row.
    const int32_t d = -mouse.GetWheel();
    const ScrollbarRange range = m_scrollbar->GetRange();
    // A wheel amount of 1 moves one row in page mode, and 1 / rows of the overflow in proportional
    // mode: with 20 rows the value changes by 50 thousandths. The check for empty rows above also
    // guards this division.
    int64_t value = m_scrollbar->GetValue();
    if (m_proportional)
        value = ScrollbarThousandths(static_cast<float>(m_scrollbar->GetValue()) / 1000.0f + static_cast<float>(d) / static_cast<float>(m_rows.size()));
    else
        value += static_cast<int64_t>(d) * range.step;
    value = std::clamp<int64_t>(value, range.minimum, range.maximum);
    m_scrollbar->SetValue(static_cast<int32_t>(value), true);
}

// The bar is a widget of its own, so this call and the two below are passed on to it after the
// base class.
void CScrollingListbox::Destroy() {
    CSimpleListbox::Destroy();
    if (m_scrollbar) m_scrollbar->Destroy();
}

void CScrollingListbox::BringToFront() {
    CSimpleListbox::BringToFront();
    if (m_scrollbar) m_scrollbar->BringToFront();
}

void CScrollingListbox::SendToBack() {
    CSimpleListbox::SendToBack();
    if (m_scrollbar) m_scrollbar->SendToBack();
}

// Reaches the rows present now; a row added later does not get the tag from here.
void CListboxWidget::SetTag(const std::string& tag) {
    for (CRow* row : GetRows()) row->SetTag(tag);
}

// The widget counts as containing itself; otherwise the first row that owns the object ends the
// search.
bool CListboxWidget::Contains(const CGuiObject* object) const {
    if (object == this) return true;
    for (const CRow* row : GetRows())
        if (row->Owns(object)) return true;
    return false;
}
