/*
 * Lays blocks of text into columns once, in the constructor, and afterwards only shows, hides or
 * destroys the boxes made. Layout creates them through Place and collects them in m_children, the
 * list the other methods walk. The GUI owns the boxes and may delete one first, so each walk asks
 * Contains before touching a box.
 */
#include "ledger/RowLedgerGraphics.h"

#include <utility>

#include "gui/Gui.h"
#include "gui/InstantTextBox.h"

CRowLedgerGraphics::CRowLedgerGraphics(std::vector<SLedgerRowBlock> blocks, CGui& gui, int32_t heightLimit,
                                       int32_t originX, int32_t originY)
    : CGuiObject(nullptr, &gui),
      m_gui(gui),
      m_blocks(std::move(blocks)),
      m_heightLimit(heightLimit),
      m_originX(static_cast<int16_t>(originX)),
      m_originY(static_cast<int16_t>(originY)) {
    // Layout comes first because Show walks the boxes it collects.
    Layout();
    Show();
    m_gui.AddObject(this);
}

CRowLedgerGraphics::~CRowLedgerGraphics() { DestroyChildren(); }

// Returns null when the GUI makes no box of the type; Layout then leaves the text out but still
// uses up its line.
CInstantTextBox* CRowLedgerGraphics::Place(const std::string& type, const std::string& text, int32_t x, int32_t y) {
    CInstantTextBox* box = m_gui.CreateInstantTextBox(type);
    if (!box) return nullptr;
    box->SetText(text);
    box->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    box->SetTextPosition(x, y);
    return box;
}

void CRowLedgerGraphics::Layout() {
    if (m_blocks.empty()) return;
    // The measuring box is never placed; it goes at once.
    if (CInstantTextBox* measure = m_gui.CreateInstantTextBox(m_blocks.front().headerType)) {
        m_columnStep = measure->GetMaxWidth();
        m_lineHeight = measure->GetMaxHeight();
        measure->Destroy();
    }
    m_columnStep += 75;
    int32_t line = 0;
    int32_t column = 0;
    for (const SLedgerRowBlock& block : m_blocks) {
        // A header never opens a column by itself: only a line pair does.
        if (CInstantTextBox* header = Place(block.headerType, block.header, m_originX + column * m_columnStep,
                                            m_originY + line * m_lineHeight))
            m_children.push_back(header);
        ++line;
        int32_t x = m_originX + column * m_columnStep;
        // Testing i + 1 copes with an empty list and drops an odd last text: five texts give pairs
        // at 0 and 2.
        for (size_t i = 0; i + 1 < block.texts.size(); i += 2) {
            const int32_t y = m_originY + line * m_lineHeight;
            if (CInstantTextBox* label = Place(block.itemType, block.texts[i], x, y)) m_children.push_back(label);
            CInstantTextBox* value = Place(block.itemType, block.texts[i + 1], x, y);
            if (value) {
                // The shift needs the box's own width, so the box is made first and moved after: x
                // 100 and width 200 give 270.
                const int32_t valueX = x + value->GetMaxWidth() - 30;
                value->SetPosition(static_cast<int16_t>(valueX), static_cast<int16_t>(y));
                value->SetTextPosition(valueX, y);
            }
            // The pair that crosses the limit still stands in the full column.
            if (static_cast<int64_t>(line + 1) * m_lineHeight > m_heightLimit) {
                ++column;
                x += m_columnStep;
                line = 0;
            } else {
                ++line;
            }
            if (value) m_children.push_back(value);
        }
    }
}

void CRowLedgerGraphics::Show() {
    SetVisibleFlag(true);
    for (CInstantTextBox* child : m_children)
        if (m_gui.Contains(child)) child->Show();
}

void CRowLedgerGraphics::Hide() {
    SetVisibleFlag(false);
    for (CInstantTextBox* child : m_children)
        if (m_gui.Contains(child)) child->Hide();
}

void CRowLedgerGraphics::Destroy() {
    CGuiObject::Destroy();
    DestroyChildren();
}

void CRowLedgerGraphics::DestroyChildren() {
    // The GUI deletes the boxes; one it has deleted already is not touched.
    for (CInstantTextBox* child : m_children)
        if (m_gui.Contains(child)) child->Destroy();
    // Emptied so that the destructor, running after Destroy, finds nothing left to do.
    m_children.clear();
}
