/*
 * Draws a table model as GUI objects and turns mouse input into sorting, scrolling and row clicks.
 * The constructor lays out the scroll bar and the headers, then BuildRows makes cells from the
 * model's sorted rows, starting at the row the scroll bar's value gives. A header click rebuilds
 * the cells at once, while a scroll clears them and leaves the rebuilding to Update. BuildRows
 * only appends to the object lists, so old cells have to go through ClearRows first.
 * MarkForDeletion gives up the objects and registrations; the destructor undoes registrations only
 * if that has not happened.
 */
#include "ledger/GraphicalTableLedger.h"

#include <algorithm>

#include "core/Conversions.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiElementTypes.h"
#include "gui/InputEvent.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "ledger/LedgerPicture.h"
#include "ledger/StatisticsLedger.h"
#include "system/Input.h"

namespace {

constexpr const char* kHeaderTextType = "TableHeaderText";
constexpr const char* kItemTextType = "TableItemText";
constexpr const char* kScrollbarType = "standardlistbox_slider";
constexpr const char* kShieldType = "MarketShield";
constexpr const char* kShieldName = "ledger_flags";
constexpr int32_t kScrollbarWidth = 16;
constexpr int32_t kScrollbarHeight = 400;
constexpr int32_t kShortScrollbarHeight = 300;
// Pixels between the table's right edge and the bar: a table at x 100 and 600 wide has its bar at
// 735.
constexpr int32_t kScrollbarGap = 35;
// Shields start this far above the top of their row, so a row at y 60 has them at 52.
constexpr int32_t kShieldRaise = 8;
constexpr int32_t kItemTextShrink = 3;
// Where a header without text keeps its box: off the screen.
constexpr int32_t kOffScreen = -10000;

// The casts keep 16 bits of each coordinate, so x and y must lie within -32768 to 32767;
// kOffScreen does.
uint32_t Packed(int32_t x, int32_t y) {
    return PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

// The box and its text hold separate positions, so both are set; only the box's own is narrowed to
// 16 bits.
void PlaceText(CInstantTextBox& box, int32_t x, int32_t y, int32_t width, int32_t height) {
    box.SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    box.SetTextPosition(x, y);
    box.SetMaxWidth(width);
    box.SetMaxHeight(height);
}

// The object lists hold plain CGuiObject pointers, so the cast finds the text boxes, which are
// raised by a call of their own.
void Raise(CGuiObject* object) {
    if (auto* text = dynamic_cast<CInstantTextBox*>(object))
        text->RaiseText();
    else
        object->BringToFront();
}

}  // namespace

CGraphicalTableLedger::CGraphicalTableLedger(CTableLedgerData& model, CGui& gui, std::vector<SLedgerBox> headerBoxes,
                                             std::vector<SLedgerBox> cellBoxes, int32_t tableWidth,
                                             int32_t tableHeight, int32_t originX, int32_t originY,
                                             TStatisticsLedger& ledger, int32_t page)
    : CGuiObject(nullptr, &gui),
      m_gui(gui),
      m_model(model),
      m_headerBoxes(std::move(headerBoxes)),
      m_cellBoxes(std::move(cellBoxes)),
      m_tableWidth(tableWidth),
      m_tableHeight(tableHeight),
      m_originX(originX),
      m_originY(originY),
      m_scrollGlue(this, &CGraphicalTableLedger::OnScroll),
      m_ledger(ledger),
      m_page(page) {
    SetName("GraphicalTableLedger");
    // Without header boxes a zero box stands in, so the sums below still work and the rows get the
    // whole table height.
    const SLedgerBox header0 = m_headerBoxes.empty() ? SLedgerBox{} : m_headerBoxes.front();
    const int32_t rowHeight = m_cellBoxes.empty() ? 0 : m_cellBoxes.front().Height();
    const auto rows = static_cast<int32_t>(m_model.GetRowCount());
    m_contentHeight = rowHeight * rows + header0.Height();
    // Whole rows that fit below the header: a table 400 high with a header at 0-30 and rows of 30
    // gives 370 / 30 = 12. A row height of zero would divide by zero, hence the test.
    m_visibleRows = rowHeight > 0 ? (m_tableHeight - header0.top - header0.bottom) / rowHeight : 0;

    m_scrollbar = m_gui.CreateScrollbar(kScrollbarType);
    if (m_scrollbar) {
        m_scrollbar->SetValue(0.0f, true);
        m_scrollbar->SetSize(kScrollbarWidth, kScrollbarHeight);
        m_scrollbar->SetPosition(static_cast<int16_t>(m_originX + m_tableWidth + kScrollbarGap),
                                 static_cast<int16_t>(m_originY));
        m_scrollbar->Show();
        // The number of rows the top line can move down: 20 rows with 12 visible give 8, and at 8
        // the last row is the bottom line.
        int32_t steps = rows - m_visibleRows;
        if (steps <= 0) {
            m_scrollbar->Hide();
            // Keeps the range from being empty or reversed, which the clamp in Wheel relies on.
            // The hidden bar stays at its start, since Wheel refuses to move it.
            steps = 1;
        }
        // One row is 1000 units of the raw value, so 8 steps make a range of 0 to 8000; BuildRows
        // reads the float value as a count of rows.
        m_scrollbar->SetRange(ScrollbarRange(0, steps * 1000, 1000));
        // Attached after the value and range are set, so that setting them up cannot call OnScroll
        // on a half-built widget.
        m_scrollbar->AddObserver(&m_scrollGlue);
    }

    const std::vector<STableLedgerColumn>& columns = m_model.GetColumns();
    // Icon names join the table's name in capitals to the icon's type: table "trade" with icon
    // "gold" gives "TRADEgold".
    const std::string prefix = [&] {
        std::string name = m_model.GetName();
        ToUpper(name);
        return name;
    }();
    // Stops at the shorter list, so a box past the last column gets no header object, though
    // ClickAt still tests it.
    for (size_t c = 0; c < columns.size() && c < m_headerBoxes.size(); ++c) {
        const STableLedgerColumn& column = columns[c];
        const SLedgerBox& box = m_headerBoxes[c];
        int32_t iconWidth = 0;
        if (column.isIcon) {
            if (CButton* icon = CreateLedgerPicture(m_gui, column.icon, false)) {
                icon->Show();
                icon->SetPosition(Packed(m_originX + box.left, m_originY + box.top));
                icon->SetName(prefix + column.icon);
                m_headerIcons.push_back(icon);
                iconWidth = icon->GetSpriteSize().x;
            }
        }
        if (CInstantTextBox* text = m_gui.CreateInstantTextBox(kHeaderTextType)) {
            text->SetText(column.text);
            text->SetName(m_model.GetColumnKey(static_cast<int32_t>(c)));
            if (!column.text.empty())
                PlaceText(*text, m_originX + box.left + iconWidth, m_originY + box.top, box.Width(), box.Height());
            else
                PlaceText(*text, kOffScreen, kOffScreen, box.Width(), box.Height());
            text->Show();
            text->RaiseText();
            m_headerTexts.push_back(text);
        }
        m_columnBoxes.push_back({box.left + m_originX, box.top + m_originY, box.right + m_originX,
                                 box.bottom + m_originY});
    }

    // Has to follow the scroll bar's creation, because the first row shown is read from its value.
    BuildRows();

    if (CGraphics* graphics = m_gui.GetGraphics()) graphics->AddPickRegion(this);
    m_gui.AddObject(this);
    // The objects just made may cover the ledger's own buttons, so those are raised again last.
    m_ledger.RaiseButtons();
}

CGraphicalTableLedger::~CGraphicalTableLedger() {
    if (!m_unregistered) {
        if (CGraphics* graphics = m_gui.GetGraphics()) graphics->RemovePickRegion(this);
        // The bar holds a pointer to m_scrollGlue, a member that dies with this widget, so it must
        // be detached. The GUI may have deleted the bar already, hence the Contains test.
        if (m_scrollbar && m_gui.Contains(m_scrollbar)) m_scrollbar->RemoveObserver(&m_scrollGlue);
    }
}

// The left and top edges count as inside, the right and bottom ones do not: origin 100 and width
// 600 take x from 100 up to, but not including, 700.
bool CGraphicalTableLedger::Collides(float x, float y) const {
    return x >= static_cast<float>(m_originX) && x < static_cast<float>(m_originX + m_tableWidth) &&
           y >= static_cast<float>(m_originY) && y < static_cast<float>(m_originY + m_tableHeight);
}

// Builds from the scroll position downwards until the next row would pass the table's bottom. It
// reads the model's current order and the bar's current value, so it serves a first build, a sort
// and a scroll alike.
void CGraphicalTableLedger::BuildRows() {
    const std::vector<CTableLedgerRow>& rows = m_model.GetSortedRows();
    if (m_cellBoxes.empty() || rows.empty()) return;
    const SLedgerBox& first = m_cellBoxes.front();
    const int32_t rowHeight = first.Height();
    const float value = m_scrollbar ? m_scrollbar->GetFloatValue() : 0.0f;
    // Rounds to the nearest row, 2.4 to 2 and 2.6 to 3, and never goes below 0. The loop's start
    // is capped at the row count, so a value past the end draws nothing.
    const auto skip = static_cast<size_t>(std::max(0, static_cast<int32_t>(value + 0.5f)));
    int32_t y = first.top;
    for (size_t r = std::min(skip, rows.size()); r < rows.size(); ++r) {
        const CTableLedgerRow& row = rows[r];
        // A row of more cells than boxes shows only those with a box.
        for (size_t c = 0; c < row.size() && c < m_cellBoxes.size(); ++c) {
            const CTableLedgerItem& cell = row[c];
            const SLedgerBox& box = m_cellBoxes[c];
            int32_t textOffset = 0;
            if (cell.IsCountryList()) {
                const std::vector<int32_t>& countries = cell.GetCountries();
                const int32_t available = box.Width() - 10;
                float offset = 0.0f;
                // Negative means not yet worked out: the step needs a shield's sprite width, known
                // only once the first one is made.
                float step = -1.0f;
                for (int32_t country : countries) {
                    CButton* shield = CreateLedgerPicture(m_gui, kShieldType, false);
                    if (!shield) break;
                    if (step < 0.0f) {
                        const int32_t width = shield->GetSpriteSize().x;
                        const auto count = static_cast<int32_t>(countries.size());
                        // Shields sit side by side if they fit, else they overlap. In a box 150
                        // wide, 140 is available: 5 shields of 16 need 80 and step by 16, while 20
                        // need 320 and step by 140 / 21, about 6.67.
                        step = available < count * width
                                   ? static_cast<float>(available) / static_cast<float>(count + 1)
                                   : static_cast<float>(width);
                    }
                    shield->Show();
                    shield->SetValue(country);
                    shield->SetName(kShieldName);
                    shield->SetPosition(Packed(m_originX + box.left + static_cast<int32_t>(offset),
                                               m_originY + y - kShieldRaise));
                    m_cellObjects.push_back(shield);
                    // The fraction is dropped after each shield, so a step of 6.67 gives offsets
                    // 0, 6, 12, 18, and positions stay whole pixels.
                    offset = static_cast<float>(static_cast<int32_t>(offset + step));
                }
            } else if (cell.GetCountryIndex() != -1) {
                if (CButton* shield = CreateLedgerPicture(m_gui, kShieldType, false)) {
                    shield->Show();
                    shield->SetValue(cell.GetCountryIndex());
                    shield->SetName(kShieldName);
                    shield->SetPosition(Packed(m_originX + box.left, m_originY + y - kShieldRaise));
                    m_cellObjects.push_back(shield);
                    textOffset = shield->GetSpriteSize().x;
                }
            }
            if (!cell.GetPictureType().empty()) {
                if (CButton* picture = CreateLedgerPicture(m_gui, cell.GetPictureType(), cell.IsPictureButton())) {
                    picture->SetName(cell.GetRowKey());
                    picture->Show();
                    picture->SetPosition(Packed(m_originX + box.left, m_originY + y));
                    m_cellObjects.push_back(picture);
                    // Replaces the offset of a country shield in the same cell; the text then
                    // clears the picture's width only.
                    textOffset = picture->GetSpriteSize().x;
                }
            }
            if (c == 0) {
                // The click area runs from the first box to the left edge of the last one, so the
                // last box itself is not clickable. With boxes 0-150, 150-300 and 300-400 it
                // covers x 0 to 300. One area per row is enough, as a click reports the first
                // cell.
                const SLedgerBox area{m_originX + box.left, m_originY + y, m_originX + m_cellBoxes.back().left,
                                      m_originY + y + rowHeight};
                m_rowAreas.emplace_back(area, cell);
            }
            if (CInstantTextBox* text = m_gui.CreateInstantTextBox(kItemTextType)) {
                text->SetText(cell.GetText());
                PlaceText(*text, m_originX + box.left + textOffset, m_originY + y, box.Width() - kItemTextShrink,
                          box.Height());
                text->Show();
                m_cellTexts.push_back(text);
            }
        }
        y += rowHeight;
        // Tested after the row is made, so at least one row appears however low the table is. A
        // zero height would never reach the bottom and would pile all rows on one spot, so it
        // stops too.
        if (rowHeight <= 0 || y + rowHeight > m_tableHeight) break;
    }
}

// Takes down the row objects but leaves the headers. The lists are emptied as well, since Show and
// Hide walk them and must not meet destroyed objects; with no row areas, clicks find no row until
// the next build.
void CGraphicalTableLedger::ClearRows() {
    for (CGuiObject* object : m_cellTexts) {
        object->Hide();
        object->Destroy();
    }
    for (CGuiObject* object : m_cellObjects) {
        object->Hide();
        object->Destroy();
    }
    m_cellTexts.clear();
    m_cellObjects.clear();
    m_rowAreas.clear();
}

void CGraphicalTableLedger::OnScroll() {
    ClearRows();
    m_rebuildPending = 1;
}

void CGraphicalTableLedger::Update(CMouse&) {
    if (!m_rebuildPending) return;
    m_rebuildPending = 0;
    BuildRows();
    // The new cells were created after the older objects, so the whole stacking order is set
    // again.
    Show();
}

void CGraphicalTableLedger::HandleInput(CInputEvent& event, CMouse& mouse) {
    if (event.IsHandled() || event.GetClass() != CInputEvent::CLASS_MOUSE) return;
    const SPoint at = mouse.GetPosition();
    if (event.GetKind() == CInputEvent::KIND_PRESS && event.GetButton() == CInputEvent::BUTTON_LEFT) {
        // Marked handled only on a hit, so a press that meets neither header nor row stays open to
        // others.
        if (ClickAt(at.x, at.y)) event.SetHandled();
        return;
    }
    if (event.GetButton() == CInputEvent::BUTTON_WHEEL) {
        if (Wheel(mouse.GetWheel())) event.SetHandled();
    }
}

// Headers are tried before rows. Edges belong to no box: with headers at 0-150 and 150-300, a
// click at x 150 hits neither.
bool CGraphicalTableLedger::ClickAt(int32_t x, int32_t y) {
    for (size_t c = 0; c < m_headerBoxes.size(); ++c) {
        const SLedgerBox& box = m_headerBoxes[c];
        const SLedgerBox screen{box.left + m_originX, box.top + m_originY, box.right + m_originX,
                                box.bottom + m_originY};
        if (!screen.ContainsStrictly(x, y)) continue;
        // A box past the last column sorts by the empty key, which the next
        // build of the page replaces by its default column.
        const std::string key = m_model.GetColumnKey(static_cast<int32_t>(c));
        // The direction flips on each header click, even when the click picks another column than
        // the last one. The model is sorted first because the next line stores the direction it
        // then reports.
        m_model.Sort(key, !m_model.IsAscending());
        GetGameState()->SetLedgerSort(m_page, key, m_model.IsAscending());
        ClearRows();
        BuildRows();
        Show();
        return true;
    }
    for (const auto& [area, cell] : m_rowAreas) {
        if (!area.ContainsStrictly(x, y)) continue;
        // The ledger may rebuild the page (and mark this widget) from here:
        // the cell is copied first and nothing of the widget is read after.
        const CTableLedgerItem copy = cell;
        m_ledger.OnRowClicked(copy, x, y);
        return true;
    }
    return false;
}

bool CGraphicalTableLedger::Wheel(int32_t notches) {
    if (!m_scrollbar || !m_scrollbar->IsVisible()) return false;
    const ScrollbarRange range = m_scrollbar->GetRange();
    // Computed in 64 bits so that a large notch count cannot overflow before the clamp. In a range
    // of 0 to 8000 with step 1000, three notches up from 2000 give -1000, which becomes 0.
    int64_t value = static_cast<int64_t>(m_scrollbar->GetValue()) - static_cast<int64_t>(notches) * range.step;
    value = std::clamp<int64_t>(value, range.minimum, range.maximum);
    m_scrollbar->SetValue(static_cast<int32_t>(value), true);
    // True even when the value was already at its end, so the wheel event still counts as handled.
    return true;
}

void CGraphicalTableLedger::Show() {
    SetVisibleFlag(true);
    // Later lists end up above earlier ones, so shields and pictures lie over the cell texts.
    for (auto* list : {&m_headerTexts, &m_cellTexts, &m_cellObjects, &m_headerIcons})
        for (CGuiObject* object : *list) {
            object->Show();
            Raise(object);
        }
    // Raised but not shown, so that a bar hidden because all rows fit is not brought back here.
    if (m_scrollbar) m_scrollbar->BringToFront();
    m_ledger.RaiseButtons();
}

void CGraphicalTableLedger::Hide() {
    SetVisibleFlag(false);
    for (auto* list : {&m_headerTexts, &m_cellTexts, &m_cellObjects, &m_headerIcons})
        for (CGuiObject* object : *list) object->Hide();
}

void CGraphicalTableLedger::Destroy() { MarkForDeletion(); }

void CGraphicalTableLedger::MarkForDeletion() {
    // A second call does nothing, which matters because the owner may reach this through Destroy
    // as well.
    if (IsRemoved()) return;
    // The qualified name is needed: a plain Destroy() is the override above, which leads straight
    // back here.
    CGuiObject::Destroy();
    SetVisibleFlag(false);
    for (auto* list : {&m_cellTexts, &m_cellObjects, &m_headerIcons, &m_headerTexts}) {
        for (CGuiObject* object : *list) {
            object->Hide();
            object->Destroy();
        }
        list->clear();
    }
    m_rowAreas.clear();
    if (m_scrollbar) {
        m_scrollbar->RemoveObserver(&m_scrollGlue);
        m_scrollbar->Hide();
        m_scrollbar->Destroy();
        // BuildRows, Show, Wheel and ShortenScrollbar test this pointer, so null keeps them off
        // the destroyed bar.
        m_scrollbar = nullptr;
    }
    if (CGraphics* graphics = m_gui.GetGraphics()) graphics->RemovePickRegion(this);
    // Tells the destructor that the pick region and the observer are gone already.
    m_unregistered = true;
}

// Changes the height from 400 to 300 at the same place; the range and value stay, so scrolling
// works as before.
void CGraphicalTableLedger::ShortenScrollbar() {
    if (!m_scrollbar) return;
    m_scrollbar->SetSize(kScrollbarWidth, kShortScrollbarHeight);
    m_scrollbar->SetPosition(static_cast<int16_t>(m_originX + m_tableWidth + kScrollbarGap),
                             static_cast<int16_t>(m_originY));
}
