/*
 * Draws a line graph in a ledger window, with a legend whose check boxes pick the series to be
 * drawn. The constructor fills the axis labels from the model, then makes a legend entry, a sample
 * line and a checked box for each series, and ends by building the graph lines. Lines are created
 * hidden and reach the screen only through Show, so whoever constructs the widget must call it
 * afterwards. A box change recomputes the shown names from the boxes, rebuilds the graph lines and
 * shows them again. Release takes back the lines, the pick region and the legend entries, and runs
 * from both Destroy and the destructor.
 */
#include "ledger/GraphLedgerGraphics.h"

#include <algorithm>
#include <cmath>

#include "graphics/GraphicalObject.h"
#include "graphics/Line2d.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/GraphLedgerData.h"
#include "gui/Gui.h"
#include "gui/InputEvent.h"
#include "gui/InstantTextBox.h"
#include "ledger/StatisticsLedger.h"

namespace {

// Paired by index with the model's labels: labels beyond the fourth are dropped, and a box without
// a label keeps the text it had.
constexpr const char* kHorizontalLabels[] = {"horizontal_2", "horizontal_3", "horizontal_4", "horizontal_5"};
constexpr const char* kVerticalLabels[] = {"vertical_1", "vertical_2", "vertical_3", "vertical_4"};

// Where a window is drawn, in screen pixels: its place added up over the
// windows it hangs in (each root stands at its window's place in its
// parent, y pointing up).
void DrawnPosition(const CFixedWindow& window, int32_t& x, int32_t& y) {
    x = y = 0;
    float sumX = 0.0f, sumY = 0.0f;
    const CGraphicalObject* screen = nullptr;
    // The topmost node counts as the screen and its own matrix is left out of the sum. A window
    // without a root yields 0, 0.
    for (const CGraphicalObject* node = window.GetRoot(); node; node = node->GetParent()) {
        if (!node->GetParent()) {
            screen = node;
            break;
        }
        sumX += node->GetLocalMatrix().m[3][0];
        sumY += node->GetLocalMatrix().m[3][1];
    }
    if (!screen) return;
    x = static_cast<int32_t>(sumX);
    // The sign flips because screen y grows downwards: a summed y of -120 becomes 120.
    y = static_cast<int32_t>(-sumY);
}

}  // namespace

CGraphLedgerGraphics::CGraphLedgerGraphics(const CGraphLedgerData& data, CGui& gui, int32_t width, int32_t height,
                                           int32_t horizontalOffset, int32_t verticalOffset, CFixedWindow& window,
                                           TStatisticsLedger& ledger)
    : CGuiObject(nullptr, &gui),
      m_glue(this),
      m_gui(gui),
      m_graphics(gui.GetGraphics()),
      m_window(window),
      m_data(data),
      m_ledger(ledger),
      m_width(width),
      m_height(height),
      m_horizontalOffset(horizontalOffset),
      m_verticalOffset(verticalOffset) {
    // Both events share one handler, since it rereads every box instead of relying on which one
    // changed.
    m_glue.SetOnChecked(&CGraphLedgerGraphics::OnCheckBoxChanged);
    m_glue.SetOnUnchecked(&CGraphLedgerGraphics::OnCheckBoxChanged);

    // The template is shown while its geometry is read.
    CFixedWindow* entryTemplate = m_window.GetSubWindow("graph_entry");
    if (entryTemplate) entryTemplate->Show();

    const std::vector<std::string>& xLabels = m_data.GetXLabels();
    const std::vector<std::string>& yLabels = m_data.GetYLabels();
    for (size_t i = 0; i < std::size(kHorizontalLabels) && i < xLabels.size(); ++i)
        if (CInstantTextBox* box = m_window.GetInstantTextBox(kHorizontalLabels[i])) box->SetText(xLabels[i]);
    for (size_t i = 0; i < std::size(kVerticalLabels) && i < yLabels.size(); ++i)
        if (CInstantTextBox* box = m_window.GetInstantTextBox(kVerticalLabels[i])) box->SetText(yLabels[i]);

    // Entries 0-3 make the first legend row, every later one the second.
    int32_t cx = 0, cy = 0;
    const SGuiPoint templateSize = entryTemplate ? entryTemplate->GetSize() : SGuiPoint{};
    const SGuiPoint templatePlace = entryTemplate ? entryTemplate->GetPosition() : SGuiPoint{};
    const std::vector<SGraphLedgerSeries>& series = m_data.GetSeries();
    for (size_t i = 0; i < series.size(); ++i) {
        CFixedWindow* entry = entryTemplate ? m_window.AddGraphEntry(series[i].name) : nullptr;
        if (i == 4) {
            cy += templateSize.y;
            cx = 0;
        }
        if (entry) {
            if (CInstantTextBox* label = entry->GetInstantTextBox("legend_label")) label->SetText(series[i].name);
            entry->SetPositionRaw(PackGuiPosition({static_cast<int16_t>(templatePlace.x + cx + 10),
                                                   static_cast<int16_t>(templatePlace.y + cy)}));
        }
        // The sample line: 30 long, right of the entry's check box, halfway
        // down the entry.
        if (m_graphics && entry) {
            int32_t ex = 0, ey = 0;
            DrawnPosition(*entry, ex, ey);
            const CCheckBox* box = EntryCheckBox(entry);
            // For an entry drawn at x 200 with a box 16 wide, the sample runs from 220 to 250.
            const int32_t x = ex + (box ? box->GetSize().x : 0) + 4;
            const int32_t y = ey + templateSize.y / 2;
            C2dLine* sample = m_graphics->CreateLineObject(nullptr);
            sample->SetColor(series[i].colour);
            sample->AddPoint(x, y);
            sample->AddPoint(x + 30, y);
            sample->Hide();
            m_legendLines.push_back(sample);
        }
        // Added even without an entry, so the first RebuildLines draws every series.
        m_shownNames.push_back(series[i].name);
        cx += templateSize.x;
        if (entry) {
            entry->Show();
            // Checked before the widget listens: no rebuild for it.
            if (CCheckBox* box = EntryCheckBox(entry)) {
                box->Check();
                box->AddObserver(&m_glue);
            }
        }
        // A null entry is stored too: m_legendEntries and m_entryNames must stay the same length,
        // because later code reads them with one index.
        m_legendEntries.push_back(entry);
        m_entryNames.push_back(series[i].name);
    }

    if (m_graphics) {
        m_graphics->AddPickRegion(this);
        // Remembered so that Release removes the region once, and only if it was added.
        m_regionAdded = true;
    }
    SetVisibleFlag(true);
    if (entryTemplate) entryTemplate->Hide();
    m_gui.AddObject(this);
    RebuildLines();
}

CGraphLedgerGraphics::~CGraphLedgerGraphics() { Release(); }

CCheckBox* CGraphLedgerGraphics::EntryCheckBox(const CFixedWindow* entry) const {
    return entry ? entry->GetCheckBox("checkbox") : nullptr;
}

bool CGraphLedgerGraphics::Collides(float x, float y) const {
    // The drawing area without its bottom strip, where the legend sits.
    const float left = static_cast<float>(m_horizontalOffset);
    // With a vertical offset of 300 and a height of 200, the area takes y from 200 up to, but not
    // including, 370.
    const float top = static_cast<float>(m_verticalOffset - m_height / 2);
    return x >= left && x < left + static_cast<float>(m_width) && y >= top &&
           y < top + static_cast<float>(m_height - 30);
}

void CGraphLedgerGraphics::HandleInput(CInputEvent& event, CMouse&) {
    // Mouse events are consumed only while the widget is hovered; everything else passes on
    // untouched.
    if (event.GetClass() != CInputEvent::CLASS_MOUSE || !IsHovered()) return;
    event.SetHandled();
}

void CGraphLedgerGraphics::RebuildLines() {
    if (!m_graphics) return;
    // Only the graph lines are replaced; the legend's sample lines live until Release.
    for (C2dLine* line : m_seriesLines) m_graphics->Delete2dObject(line, false);
    m_seriesLines.clear();
    // Model order, whatever order the boxes were clicked in.
    for (const SGraphLedgerSeries& series : m_data.GetSeries()) {
        if (std::find(m_shownNames.begin(), m_shownNames.end(), series.name) == m_shownNames.end()) continue;
        C2dLine* line = m_graphics->CreateLineObject(nullptr);
        for (const SGraphLedgerPoint& point : series.screenPoints) {
            // Model points are relative to the top of the drawing area, half a height above the
            // vertical offset. With offset 300, height 201 and y 10 this gives 209.5, cut to 209.
            const float y = static_cast<float>(point.y + m_verticalOffset) - static_cast<float>(m_height) * 0.5f;
            line->AddPoint(m_horizontalOffset + point.x, static_cast<int32_t>(y));
        }
        line->SetWidth(2.0f);
        line->SetColor(series.colour);
        line->Hide();
        m_seriesLines.push_back(line);
    }
}

void CGraphLedgerGraphics::OnCheckBoxChanged() {
    // Starting from an empty list keeps the result independent of the order of clicks.
    m_shownNames.clear();
    for (size_t i = 0; i < m_legendEntries.size(); ++i) {
        const CCheckBox* box = EntryCheckBox(m_legendEntries[i]);
        // A series without an entry or a box cannot be hidden.
        if (!box || box->IsChecked()) m_shownNames.push_back(m_entryNames[i]);
    }
    RebuildLines();
    // The rebuilt lines are hidden and not yet attached, so without this call the graph would
    // vanish after a click.
    Show();
}

void CGraphLedgerGraphics::Show() {
    SetVisibleFlag(true);
    if (m_graphics) {
        // Attached again as the last children: drawn above the rest, once.
        for (C2dLine* line : m_seriesLines) {
            line->Show();
            m_graphics->AttachToScreen(line);
        }
        for (C2dLine* line : m_legendLines) {
            line->Show();
            m_graphics->AttachToScreen(line);
        }
    }
    // Must follow the attachments, as the lines have just become the topmost children.
    m_ledger.RaiseButtons();
}

void CGraphLedgerGraphics::Destroy() {
    CGuiObject::Destroy();
    Release();
}

// May run twice, from Destroy and then from the destructor: the first pass empties the lists and
// clears the flag, so the second finds nothing to free.
void CGraphLedgerGraphics::Release() {
    if (m_graphics) {
        for (C2dLine* line : m_seriesLines) m_graphics->Delete2dObject(line, false);
        for (C2dLine* line : m_legendLines) m_graphics->Delete2dObject(line, false);
        if (m_regionAdded) m_graphics->RemovePickRegion(this);
    }
    m_regionAdded = false;
    m_seriesLines.clear();
    m_legendLines.clear();
    // The window may have gone before the widget (the GUI deletes both in
    // one sweep): then its entries went with it.
    if (m_gui.Contains(&m_window)) {
        // The observer is detached while the box still exists, then the entry is destroyed under
        // the series name it was added with.
        for (size_t i = 0; i < m_legendEntries.size(); ++i) {
            if (!m_legendEntries[i]) continue;
            if (CCheckBox* box = EntryCheckBox(m_legendEntries[i])) box->RemoveObserver(&m_glue);
            m_window.DestroySubWindow(m_entryNames[i]);
        }
    }
    m_legendEntries.clear();
    m_entryNames.clear();
}
