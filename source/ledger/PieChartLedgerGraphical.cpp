/*
 * Shows a pie chart with a heading and a legend of one label and one colour swatch per slice. The
 * constructor creates everything and passes the slices to the pie; Show and Hide then switch the
 * pie, labels and swatches together. Pie and swatches belong to the graphics system and exist only
 * if there is one, while the text boxes belong to the GUI, so Release gives the two kinds back in
 * different ways.
 */
#include "ledger/PieChartLedgerGraphical.h"

#include <algorithm>
#include <limits>

#include "graphics/Line2d.h"
#include "graphics/PieChart.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "ledger/StatisticsLedger.h"

namespace {

// Limits a radius to what 16 bits hold: -5 becomes 0 and 40000 becomes 32767 instead of wrapping.
int16_t ToRadius(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, 0, std::numeric_limits<int16_t>::max()));
}

// A text box of the type at a screen point, shown above what came before.
CInstantTextBox* PlacedText(CGui& gui, const char* type, const std::string& text, int32_t x, int32_t y) {
    CInstantTextBox* box = gui.CreateInstantTextBox(type);
    if (!box) return nullptr;
    box->SetText(text);
    box->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    box->SetTextPosition(x, y);
    box->Show();
    box->RaiseText();
    return box;
}

}  // namespace

CPieChartLedgerGraphical::CPieChartLedgerGraphical(const std::vector<SLedgerPieSlice>& slices, CGui& gui,
                                                   int32_t radiusX, int32_t radiusY, int32_t centreX, int32_t centreY,
                                                   TStatisticsLedger& ledger)
    : CGuiObject(nullptr, &gui), m_gui(gui), m_graphics(gui.GetGraphics()), m_ledger(ledger) {
    if (m_graphics) {
        m_pie = m_graphics->CreatePieObject(nullptr);
        m_pie->SetSize(ToRadius(radiusX), ToRadius(radiusY));
        // The pie stands by the top-left corner of the box of its radii.
        m_pie->SetPosition(centreX - radiusX, centreY - radiusY);
    }
    m_heading = "Test";
    m_headingBox = PlacedText(m_gui, "pie_heading", m_heading, centreX - 70, centreY - 170);
    std::vector<SPieSlice> drawn;
    // Distance of the current legend line below the first one. With labels 16 high the lines start
    // at centreY - 140, then - 124, then - 108, each swatch 8 pixels lower than its label.
    int32_t d = 0;
    for (const SLedgerPieSlice& slice : slices) {
        const CColor colour(slice.red, slice.green, slice.blue, slice.alpha);
        drawn.push_back({slice.value, colour});
        CInstantTextBox* text = PlacedText(m_gui, "pie_text", slice.label, centreX - radiusX + 30, centreY - 140 + d);
        if (text) m_legendTexts.push_back(text);
        if (m_graphics) {
            C2dLine* swatch = m_graphics->CreateLineObject(nullptr);
            swatch->AddPoint(centreX - radiusX + 10, centreY - 132 + d);
            swatch->AddPoint(centreX - radiusX + 15, centreY - 132 + d);
            swatch->SetColor(colour);
            swatch->SetWidth(10.0f);
            swatch->Hide();
            m_swatches.push_back(swatch);
        }
        // Only a label that was made moves the next line down.
        if (text) d += text->GetMaxHeight();
    }
    if (m_pie) m_pie->SetSlices(drawn);
    m_gui.AddObject(this);
}

CPieChartLedgerGraphical::~CPieChartLedgerGraphical() { Release(); }

void CPieChartLedgerGraphical::SetHeading(const std::string& text) {
    // Kept even if the heading box could not be made.
    m_heading = text;
    if (m_headingBox) m_headingBox->SetText(text);
}

void CPieChartLedgerGraphical::Show() {
    SetVisibleFlag(true);
    if (m_pie) m_pie->Show();
    for (CInstantTextBox* text : m_legendTexts) {
        text->Show();
        text->RaiseText();
    }
    for (C2dLine* swatch : m_swatches) {
        swatch->Show();
        // m_graphics needs no test here, since swatches are made only when it exists.
        m_graphics->AttachToScreen(swatch);
    }
    m_ledger.RaiseButtons();
}

void CPieChartLedgerGraphical::Hide() {
    SetVisibleFlag(false);
    if (m_pie) m_pie->Hide();
    for (CInstantTextBox* text : m_legendTexts) text->Hide();
    for (C2dLine* swatch : m_swatches) swatch->Hide();
}

// Releases the parts at once; the destructor's later Release then finds null pointers and empty
// lists and does nothing.
void CPieChartLedgerGraphical::Destroy() {
    CGuiObject::Destroy();
    Release();
}

// Can run twice, because each pointer is nulled and each list emptied after use.
void CPieChartLedgerGraphical::Release() {
    if (m_pie) m_graphics->Delete2dObject(m_pie, false);
    m_pie = nullptr;
    for (C2dLine* swatch : m_swatches) m_graphics->Delete2dObject(swatch, false);
    m_swatches.clear();
    // The GUI deletes the boxes; one it has deleted already is not touched.
    for (CInstantTextBox* text : m_legendTexts)
        if (m_gui.Contains(text)) text->Destroy();
    m_legendTexts.clear();
    if (m_headingBox && m_gui.Contains(m_headingBox)) m_headingBox->Destroy();
    m_headingBox = nullptr;
}
