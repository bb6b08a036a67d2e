// The ledger's graph, pie and block pages: pages 7, 24 and 25 draw the
// yearly statistics of the player and the countries it is compared with,
// page 14 its provinces in four pies, page 15 what its technology gives.
// The widgets are the GUI's; the ledger keeps the graph data and the slices
// they read until the next page is built.
#include <memory>
#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "game/GraphStatistics.h"
#include "graphics/Graphics.h"
#include "gui/FixedWindow.h"
#include "gui/GraphLedgerData.h"
#include "gui/Gui.h"
#include "gui/GuiObject.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "ingame/KT7Idler.h"
#include "ledger/GraphLedgerGraphics.h"
#include "ledger/GraphPageFigures.h"
#include "ledger/LedgerRows.h"
#include "ledger/PieChartLedgerGraphical.h"
#include "ledger/RowLedgerGraphics.h"
#include "ledger/StatisticsLedger.h"

namespace {

// The graph's drawing area: the data's size, and the height the lines are
// shifted by (the bottom strip under it holds the legend).
constexpr int32_t kGraphWidth = CGraphLedgerData::kDefaultWidth;
constexpr int32_t kGraphLineHeight = 380;

// Null stands both for no running game and for a page without statistics; the page builder handles
// either as having no data.
const CGraphStatistics* PageStatistics(int32_t page) {
    const CGameState* state = GetGameState();
    if (!state) return nullptr;
    switch (page) {
        case 7: return &state->GetNationSizeStatistics();
        case 24: return &state->GetIncomeStatistics();
        case 25: return &state->GetInflationStatistics();
        default: return nullptr;
    }
}

// Page 25 is served by the default, so any new graph page needs a case of its own here.
const char* PageTitleKey(int32_t page) {
    switch (page) {
        case 7: return "LEDGER_NATION_SIZE";
        case 24: return "LEDGER_NATION_INCOME";
        default: return "LEDGER_NATION_INFLATION";
    }
}

// Accepts null, so that the result of a window lookup can be passed on without a test at each
// call.
void ShowPart(CGuiObject* part, bool show) {
    if (!part) return;
    if (show)
        part->Show();
    else
        part->Hide();
}

}  // namespace

void CStatisticsLedger::PrepareGraphPage() { SetGraphSelectionLabel(); }

void CStatisticsLedger::SetGraphSelectionLabel() {
    // An unknown choice or a missing window part leaves the label with the text it had.
    const char* key = GraphSelectionKey(m_graphSelector);
    if (!key || !m_window) return;
    CFixedWindow* background = m_window->GetSubWindow("graph_background");
    if (!background) return;
    if (CInstantTextBox* label = background->GetInstantTextBox("graph_label")) label->SetText(LedgerText(key));
}

void CStatisticsLedger::BuildStatisticsGraphPage(int32_t page) {
    SetPageTitle(PageTitleKey(page));
    CFixedWindow* background = m_window ? m_window->GetSubWindow("graph_background") : nullptr;
    // Shown first because another page, or an earlier build without data, may have hidden it. It
    // is hidden again below if no line results.
    ShowPart(background, true);
    // Frees the previous graph's data. A graph widget reads its data by reference, so
    // ClearGraphWidgets has to run before this page is built again.
    m_graphData = std::make_unique<CGraphLedgerData>();
    const CGraphStatistics* statistics = PageStatistics(page);
    const CCountry* player = ledger_rows::PlayerCountry();
    if (statistics && player && statistics->HasItems()) {
        // Colours follow the list's places: a country without samples of
        // its own (come into being since the last year's) leaves a gap.
        const std::vector<SGraphCountry> countries = GraphCountryList(*player, m_graphSelector);
        for (size_t i = 0; i < countries.size(); ++i) {
            const SGraphStatisticsItem* item = statistics->FindSeries(countries[i].tag);
            // Skips only this country. As the colour is taken by i and not by the number of series
            // added, the third country keeps the third colour even if the second has no samples.
            if (!item) continue;
            SGraphLedgerSeries series;
            series.points = GraphSeriesPoints(*item);
            // An empty series is not added, so the test after the loop can tell from the series
            // list alone whether there is anything to draw.
            if (series.points.empty()) continue;
            const SLedgerColour colour = i < m_graphColours.size() ? m_graphColours[i] : SLedgerColour{1, 1, 1, 1};
            series.colour = CColor(colour.red, colour.green, colour.blue, colour.alpha);
            series.name = countries[i].name;
            m_graphData->AddSeries(series);
        }
    }
    // The background is tested here as well, since the graph widget takes it by reference and
    // cannot be made without it.
    if (m_graphData->GetSeries().empty() || !background) {
        ShowPart(background, false);
        if (m_window) ShowPart(m_window->GetSubWindow("no_graph_data"), true);
        return;
    }
    // Has to come before the labels, which read the range of the axes, and before the widget,
    // whose constructor expects the pixel points.
    m_graphData->Layout();
    AddGraphAxisLabels(*m_graphData);

    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    int32_t ulX = 0, ulY = 0;
    GetTypePosition("ledger_UL", ulX, ulY);
    // The position is measured back from the middle of the screen: on a screen 1280 wide, a ulX of
    // 400 puts the left edge at 640 - 400 = 240.
    const int32_t horizontalOffset = screenWidth / 2 - ulX;
    const int32_t verticalOffset = background->GetPosition().y + screenHeight / 2 - ulY + 20;
    // The widget is not shown here; ShowGraphWidgets does that. It is let go through Destroy in
    // ClearGraphWidgets, not with delete.
    m_graphWidget = new CGraphLedgerGraphics(*m_graphData, m_screen.GetGui(), kGraphWidth, kGraphLineHeight,
                                             horizontalOffset, verticalOffset, *background, *this);
}

void CStatisticsLedger::BuildPieChartsPage() {
    SetPageTitle("LEDGER_PIE_CHARTS");
    if (m_window) {
        ShowPart(m_window->GetIcon("ledger_overlay"), false);
        ShowPart(m_window->GetIcon("ledger_overlay_small"), false);
    }
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    int32_t ulX = 0, ulY = 0, lrX = 0, lrY = 0;
    GetTypePosition("pie_UL", ulX, ulY);
    GetTypePosition("pie_LR", lrX, lrY);
    // The radii are the differences of the two positions, not positions themselves: 300 and 200
    // give a radius of 100.
    const int32_t radiusX = ulX - lrX;
    const int32_t radiusY = ulY - lrY;
    const int32_t centreX = screenWidth / 2 - ulX;
    const int32_t centreY = screenHeight / 2 - ulY;

    // Without a province of the player's every pie stays empty.
    const CCountry* player = ledger_rows::PlayerCountry();
    const std::string other = LedgerText("LEDGER_OTHER");
    std::vector<SLedgerPieSlice> lists[4];
    // Without a player the four lists stay empty, yet the widgets and their headings are still
    // made below.
    if (player) {
        lists[0] = ReligionPieSlices(*player);
        lists[1] = ProductionPieSlices(*player, m_graphColours, other);
        lists[2] = CulturePieSlices(*player, m_graphColours, other);
        lists[3] = CorePieSlices(*player, LedgerText("LEDGER_CORE"), LedgerText("LEDGER_NOT_CORE"));
    }
    static constexpr const char* kHeadings[] = {"LEDGER_PIE_RELIGON", "LEDGER_PIE_PRODUCTION", "LEDGER_PIE_CULTURES",
                                                "LEDGER_PIE_PROVINCES"};
    for (size_t pie = 0; pie < 4; ++pie) {
        // The widget gets a reference to this vector, so the slices move from the local list into
        // a member that outlives the call. Replacing it frees the slices of the earlier pie, whose
        // widget must be gone by then.
        m_pieSlices[pie] = std::make_unique<std::vector<SLedgerPieSlice>>(std::move(lists[pie]));
        // Lays the pies out two by two: 0 at the centre point, 1 at 330 to the right, 2 at 230
        // below, and 3 at both.
        const int32_t x = centreX + (pie % 2 == 1 ? 330 : 0);
        const int32_t y = centreY + (pie >= 2 ? 230 : 0);
        auto* widget = new CPieChartLedgerGraphical(*m_pieSlices[pie], m_screen.GetGui(), radiusX, radiusY, x, y, *this);
        widget->SetHeading(LedgerText(kHeadings[pie]));
        widget->Show();
        m_pieWidgets[pie] = widget;
    }
    if (CFixedWindow* background = m_window ? m_window->GetSubWindow("graph_background") : nullptr) {
        background->Hide();
        ShowPart(m_window->GetSubWindow("no_graph_data"), false);
    }
}

void CStatisticsLedger::BuildTechnologyOverviewPage() {
    SetPageTitle("LEDGER_TECHNOLOGY_OVERVIEW");
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    int32_t ulX = 0, ulY = 0, lrX = 0, lrY = 0;
    GetTypePosition("ledger_UL", ulX, ulY);
    GetTypePosition("ledger_LR", lrX, lrY);
    // Without a player no row widget is made, and the page shows its title alone.
    if (const CCountry* player = ledger_rows::PlayerCountry()) {
        std::vector<SLedgerRowBlock> blocks =
            TechnologyOverviewBlocks(*player, [this](const std::string& key) { return LedgerText(key); });
        // The blocks move into the widget, so the ledger keeps no copy of them, unlike the graph
        // data and the pie slices.
        m_rowWidget = new CRowLedgerGraphics(std::move(blocks), m_screen.GetGui(), lrY, screenWidth / 2 - ulX,
                                             screenHeight / 2 - ulY);
    }
    if (CFixedWindow* background = m_window ? m_window->GetSubWindow("graph_background") : nullptr) {
        background->Hide();
        ShowPart(m_window->GetSubWindow("no_graph_data"), false);
    }
}

void CStatisticsLedger::ClearGraphWidgets() {
    CGui& gui = m_screen.GetGui();
    // A widget the GUI has deleted already (its own teardown) is forgotten
    // without being touched.
    auto clear = [&gui](CGuiObject*& widget) {
        // Contains is asked first because the pointer may be stale; only a widget the GUI still
        // holds is called. The parameter is a reference to the member, so the null set next
        // reaches the ledger itself, and clearing twice does nothing.
        if (widget && gui.Contains(widget)) widget->Destroy();
        widget = nullptr;
    };
    for (CGuiObject*& pie : m_pieWidgets) clear(pie);
    clear(m_graphWidget);
    clear(m_rowWidget);
}

// Pages that were not built have left their pointers null, so this can be called whichever page is
// open.
void CStatisticsLedger::ShowGraphWidgets() {
    if (m_graphWidget) m_graphWidget->Show();
    for (CGuiObject* pie : m_pieWidgets)
        if (pie) pie->Show();
    if (m_rowWidget) m_rowWidget->Show();
}
