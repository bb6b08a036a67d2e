#pragma once
// The line graph of the ledger's statistics pages: one line a shown series
// (the data's pixel points moved onto the screen), the axis labels of the
// graph window, and a legend of one entry a series made from the window's
// "graph_entry" template: the series' name, a check box that shows or hides
// its line, and a short sample line in its colour. The lines hang under the
// screen root; the widget takes the mouse over the drawing area so that
// clicks there do not reach the map behind.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/GuiObject.h"
#include "gui/Observers.h"

class C2dLine;
class CCheckBox;
class CFixedWindow;
class CGraphLedgerData;
class CGui;
class TStatisticsLedger;

class CGraphLedgerGraphics final : public CGuiObject {
public:
    // The data must hold its pixel points (Layout) and stay alive while the
    // widget does. width x height is the drawing area, whose left edge is at
    // horizontalOffset and whose middle row at verticalOffset; the window
    // holds the labels and the legend template.
    CGraphLedgerGraphics(const CGraphLedgerData& data, CGui& gui, int32_t width, int32_t height,
                         int32_t horizontalOffset, int32_t verticalOffset, CFixedWindow& window,
                         TStatisticsLedger& ledger);
    ~CGraphLedgerGraphics() override;

    // Mouse events over the drawing area are taken; keys are not.
    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    void Update(CMouse&) override {}
    // Shows every line and raises it over what came before, then the
    // ledger's buttons over the lines.
    void Show() override;
    // The lines stay on screen until the widget goes.
    void Hide() override {}
    // Lines and legend entries go at once.
    void Destroy() override;
    bool Collides(float x, float y) const override;
    const std::string& GetName() const override { return m_name; }

    // A legend box changed: the shown names become those of the checked
    // boxes, in legend order, and the lines are made again.
    void OnCheckBoxChanged();
    void RebuildLines();

    const std::vector<C2dLine*>& GetSeriesLines() const { return m_seriesLines; }
    const std::vector<C2dLine*>& GetLegendLines() const { return m_legendLines; }
    const std::vector<CFixedWindow*>& GetLegendEntries() const { return m_legendEntries; }
    const std::vector<std::string>& GetShownNames() const { return m_shownNames; }

private:
    void Release();
    CCheckBox* EntryCheckBox(const CFixedWindow* entry) const;

    CCheckBoxObserverGlue<CGraphLedgerGraphics> m_glue;
    std::string m_name;
    CGui& m_gui;
    CGraphics* m_graphics;
    CFixedWindow& m_window;
    const CGraphLedgerData& m_data;
    TStatisticsLedger& m_ledger;
    int32_t m_width;
    int32_t m_height;
    int32_t m_horizontalOffset;
    int32_t m_verticalOffset;
    bool m_regionAdded = false;
    std::vector<C2dLine*> m_seriesLines;
    std::vector<C2dLine*> m_legendLines;
    std::vector<std::string> m_shownNames;
    // One a series, null where the template made none.
    std::vector<CFixedWindow*> m_legendEntries;
    std::vector<std::string> m_entryNames;
};
