/*
 * Runs the ledger window: it turns pages, answers the buttons and holds the data and widgets of
 * the page on show. BuildLedgerPage clears the old page, resets the models, sets the window's
 * parts to their defaults and calls the builder of the new page; a table builder takes a model
 * from NewTableModel, adds rows and ends with FinishTablePage. Buttons that change the page reach
 * TurnTo, which builds it and then shows its widgets. The window may be missing or already deleted
 * by the GUI, so m_window is tested before use and the destructor also asks Contains.
 */
#include "ledger/StatisticsLedger.h"

#include <iterator>

#include "core/Conversions.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/GraphLedgerData.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/TableLedgerData.h"
#include "ingame/KT7Idler.h"
#include "ledger/GraphicalTableLedger.h"
#include "ledger/LedgerScreen.h"
#include "rules/Building.h"

namespace {

constexpr const char* kWindowType = "ledger";
constexpr const char* kGraphBackground = "graph_background";
constexpr const char* kNoGraphData = "no_graph_data";
constexpr const char* kOverlay = "ledger_overlay";
constexpr const char* kSmallOverlay = "ledger_overlay_small";
constexpr const char* kAutoSendText = "textbox_autosend";
constexpr const char* kAutoSendBox = "checkbox_autosend";

// The buttons kept above every page, in the order they are raised.
constexpr const char* kRaisedButtons[] = {"next_button",
                                          "previous_button",
                                          "close_button",
                                          "ledger_national_stastistics",
                                          "ledger_national_comparison",
                                          "ledger_economics",
                                          "ledger_military_statistics",
                                          "ledger_relations"};

// The pages the category buttons open.
constexpr int32_t kNationalStatisticsPage = 8;
// Pages are counted from zero here and in BuildLedgerPage's switch, while the window shows one
// more: page 20 reads 21.
constexpr int32_t kNationalComparisonPage = 0;
constexpr int32_t kEconomicsPage = 20;
constexpr int32_t kMilitaryStatisticsPage = 16;
constexpr int32_t kRelationsPage = 27;
constexpr int32_t kBuildingPage = 10;
constexpr int32_t kTechnologyOverviewPage = 15;
constexpr int32_t kTradePage = 23;
constexpr int32_t kGraphSelections = 4;

}  // namespace

// Attaches the glue members to the window's buttons, then builds the first page. The glues are
// part of this object, so the destructor has to take them off again, or the buttons would keep
// pointers to observers that are gone. When the GUI has no such window type, the steps on the
// window are skipped.
CStatisticsLedger::CStatisticsLedger(CKT7Idler& screen, ILedgerScreen& closer, int32_t page)
    : m_screen(screen),
      m_closer(closer),
      m_currentPage(page),
      m_nextGlue(this, &CStatisticsLedger::OnNextPage),
      m_previousGlue(this, &CStatisticsLedger::OnPreviousPage),
      m_closeGlue(this, &CStatisticsLedger::OnClose),
      m_previousGraphGlue(this, &CStatisticsLedger::OnPreviousGraph),
      m_nextGraphGlue(this, &CStatisticsLedger::OnNextGraph),
      m_generalGlue(this, &CStatisticsLedger::OnGeneralBuildingClicked),
      m_economicGlue(this, &CStatisticsLedger::OnEconomicBuildingClicked),
      m_militaryGlue(this, &CStatisticsLedger::OnMilitaryBuildingClicked),
      m_autoSendGlue(this),
      m_nationalStatisticsGlue(this, &CStatisticsLedger::OnNationalStatistics),
      m_nationalComparisonGlue(this, &CStatisticsLedger::OnNationalComparison),
      m_economicsGlue(this, &CStatisticsLedger::OnEconomics),
      m_militaryStatisticsGlue(this, &CStatisticsLedger::OnMilitaryStatistics),
      m_relationsGlue(this, &CStatisticsLedger::OnRelations),
      m_buildButtonGlue(this, &CStatisticsLedger::OnBuildButtonClicked) {
    m_autoSendGlue.SetOnChecked(&CStatisticsLedger::OnAutoSendToggled);
    m_autoSendGlue.SetOnUnchecked(&CStatisticsLedger::OnAutoSendToggled);
    if (CBuildingDatabase* buildings = GetBuildingDatabase())
        if (const auto* first = buildings->GetByIndex(1)) m_selectedBuildingName = first->GetDisplayName();

    m_graphColours = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f},
                      {0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
                      {1.0f, 1.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f},
                      {1.0f, 0.0f, 0.5f, 1.0f}};

    CGui& gui = m_screen.GetGui();
    if (gui.GetType(kWindowType)) m_window = gui.CreateWindow(kWindowType, nullptr);
    if (m_window) {
        for (const auto& [name, glue] : Glues())
            if (CButton* button = m_window->GetButton(name)) button->AddObserver(glue);
        if (CCheckBox* box = m_window->GetCheckBox(kAutoSendBox)) box->AddObserver(&m_autoSendGlue);
        if (CFixedWindow* graphs = m_window->GetSubWindow(kGraphBackground)) {
            for (const auto& [name, glue] : GraphGlues())
                if (CButton* button = graphs->GetButton(name)) button->AddObserver(glue);
            graphs->Hide();
            ShowSubWindow(kNoGraphData, false);
        }
        for (const auto& [name, glue] : CategoryGlues())
            if (CButton* button = m_window->GetButton(name)) button->AddObserver(glue);
    }
    // Comes after the window is created, because building a page writes the title, the page number
    // and the overlays into it.
    BuildLedgerPage(page);
    if (page != kBuildingPage) ShowCommon(kSmallOverlay, false);
}

// The observers come off while the window still exists, then the page's widgets go, and the window
// last. The GUI may have deleted the window already, so Contains is asked before the pointer is
// followed.
CStatisticsLedger::~CStatisticsLedger() {
    ClearBuildButtons();
    m_tableModel.reset();
    m_graphData.reset();
    for (auto& slices : m_pieSlices) slices.reset();
    if (m_window && m_screen.GetGui().Contains(m_window)) {
        for (const auto& [name, glue] : Glues())
            if (CButton* button = m_window->GetButton(name)) button->RemoveObserver(glue);
        if (CCheckBox* box = m_window->GetCheckBox(kAutoSendBox)) box->RemoveObserver(&m_autoSendGlue);
        if (CFixedWindow* graphs = m_window->GetSubWindow(kGraphBackground))
            for (const auto& [name, glue] : GraphGlues())
                if (CButton* button = graphs->GetButton(name)) button->RemoveObserver(glue);
        for (const auto& [name, glue] : CategoryGlues())
            if (CButton* button = m_window->GetButton(name)) button->RemoveObserver(glue);
    }
    ClearPage();
    if (m_window && m_screen.GetGui().Contains(m_window)) m_window->Destroy();
    m_window = nullptr;
}

// The constructor attaches and the destructor detaches from this same list, so a pair added here
// is handled at both ends.
std::vector<std::pair<const char*, CButtonObserver*>> CStatisticsLedger::Glues() {
    return {{"next_button", &m_nextGlue}, {"previous_button", &m_previousGlue}, {"close_button", &m_closeGlue}};
}

std::vector<std::pair<const char*, CButtonObserver*>> CStatisticsLedger::GraphGlues() {
    return {{"prev_graph_button", &m_previousGraphGlue}, {"next_graph_button", &m_nextGraphGlue}};
}

// The names must match the window's buttons to the letter, as must those in kRaisedButtons; a name
// that finds no button is skipped without a sign.
std::vector<std::pair<const char*, CButtonObserver*>> CStatisticsLedger::CategoryGlues() {
    return {{"ledger_national_stastistics", &m_nationalStatisticsGlue},
            {"ledger_national_comparison", &m_nationalComparisonGlue},
            {"ledger_economics", &m_economicsGlue},
            {"ledger_military_statistics", &m_militaryStatisticsGlue},
            {"ledger_relations", &m_relationsGlue}};
}

bool CStatisticsLedger::GetTooltipFor(STooltipData& record, const CGuiObject& widget) const {
    return GetBuildButtonTooltip(record, widget);
}

// All four are set to zero first, so without a window the caller gets an empty place at the
// origin.
void CStatisticsLedger::GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    x = y = width = height = 0;
    if (!m_window) return;
    const SGuiPoint at = m_window->GetScreenPosition();
    const SGuiPoint size = m_window->GetSize();
    x = at.x;
    y = at.y;
    width = size.x;
    height = size.y;
}

// --- showing and building pages ------------------------------------------------

void CStatisticsLedger::Show() {
    // The window's Show shows every part: the overlays, the autosend box and
    // its label, the graph frame and the no-data notice come back as the page
    // left them.
    const char* const kPageParts[] = {kOverlay, kSmallOverlay, kAutoSendText, kAutoSendBox};
    bool partShown[std::size(kPageParts)] = {};
    for (size_t i = 0; i < std::size(kPageParts); ++i) {
        const CGuiObject* part = m_window ? m_window->FindElement(kPageParts[i]) : nullptr;
        partShown[i] = part && part->IsVisible();
    }
    const bool noData = IsSubWindowShown(kNoGraphData);
    const bool graphs = IsSubWindowShown(kGraphBackground);
    if (m_window) m_window->Show();
    for (size_t i = 0; i < std::size(kPageParts); ++i) ShowCommon(kPageParts[i], partShown[i]);
    ShowSubWindow(kNoGraphData, noData);
    ShowSubWindow(kGraphBackground, graphs);
    // The restored states are now overruled by what the page holds: a table hides the graph frame,
    // graph widgets hide both overlays, and pies or the technology overview hide all three.
    if (m_tableWidget) {
        m_tableWidget->Show();
        if (m_window) ShowSubWindow(kGraphBackground, false);
    }
    if (HasGraphWidget()) {
        ShowGraphWidgets();
        ShowCommon(kOverlay, false);
        ShowCommon(kSmallOverlay, false);
    }
    if (m_pieSlices[0] || m_currentPage == kTechnologyOverviewPage) {
        ShowCommon(kOverlay, false);
        ShowCommon(kSmallOverlay, false);
        ShowSubWindow(kGraphBackground, false);
    }
    // A graph page without samples keeps its notice.
    if (!noData) ShowSubWindow(kNoGraphData, false);
    // Whatever was restored above, the small overlay survives only on page 10 and the autosend box
    // only on page 23.
    if (m_currentPage != kBuildingPage) ShowCommon(kSmallOverlay, false);
    if (m_currentPage != kTradePage) ShowCommon(kAutoSendBox, false);
}

// Replaces the page's data and widgets; TurnTo shows the widgets afterwards. m_currentPage is set
// before the switch because the builders rely on it: ApplyPageSort looks up the stored sort by it
// and FinishTablePage hands it to the widget. A number outside the switch leaves a cleared page
// with the large overlay.
void CStatisticsLedger::BuildLedgerPage(int32_t page) {
    if (m_window) m_window->BringToTop();
    m_currentPage = page;
    if (CInstantTextBox* number = m_window ? m_window->GetInstantTextBox("page_number") : nullptr)
        number->SetText(IntToString(page + 1));
    // The table widget was built on *m_tableModel, so it is given up before the model is reset.
    ClearPage();
    m_tableModel.reset();
    m_graphData.reset();
    for (auto& slices : m_pieSlices) slices.reset();
    // Defaults for every page, set before the switch so that a case changes only what differs.
    ShowCommon(kOverlay, true);
    ShowCommon(kSmallOverlay, false);
    ShowCommon(kAutoSendText, false);
    ShowCommon(kAutoSendBox, false);
    const auto hideOverlays = [this] {
        ShowCommon(kOverlay, false);
        ShowCommon(kSmallOverlay, false);
    };
    switch (page) {
        case 0: BuildCountryComparisonPage(); break;
        case 1: BuildNationalTechnologyPage(); break;
        case 2: BuildAdvisorsPage(); break;
        case 3: BuildLeadersPage(); break;
        case 4: BuildEmperorsPage(); break;
        case 5: BuildAllArmiesPage(); break;
        case 6: BuildAllNaviesPage(); break;
        case 7:
        case 25:
            PrepareGraphPage();
            ShowSubWindow(kGraphBackground, true);
            hideOverlays();
            BuildStatisticsGraphPage(page);
            break;
        case 8: BuildCountryOverviewPage(); break;
        case 9: BuildRulersPage(); break;
        case 10:
            ShowCommon(kOverlay, false);
            ShowCommon(kSmallOverlay, true);
            BuildBuildingConstructionPage(m_buildingListKind);
            break;
        case 11: BuildBuildingsOverviewPage(); break;
        case 12: BuildProvinceDecisionsPage(); break;
        case 13: BuildColoniesPage(); break;
        case 14: BuildPieChartsPage(); break;
        case 15:
            hideOverlays();
            BuildTechnologyOverviewPage();
            break;
        case 16: BuildNationalArmiesPage(); break;
        case 17: BuildNationalNaviesPage(); break;
        case 18: BuildRegimentsPage(); break;
        case 19: BuildShipsPage(); break;
        case 20: BuildIncomePage(); break;
        case 21: BuildCostsPage(); break;
        case 22: BuildLoansPage(); break;
        case 23:
            SetAutoSendBox();
            BuildCentresOfTradePage();
            break;
        case 24:
            hideOverlays();
            SetGraphSelectionLabel();
            ShowSubWindow(kGraphBackground, true);
            hideOverlays();
            BuildStatisticsGraphPage(page);
            hideOverlays();
            break;
        case 26: BuildTradeGoodsPage(); break;
        case 27: BuildFriendlyRelationsPage(); break;
        case 28: BuildHostileRelationsPage(); break;
        case 29: BuildCurrentWarsPage(); break;
        default: break;
    }
}

// Rebuilds the current page while keeping the scroll position and the sort. Both are read first,
// since TurnTo replaces the model and the widget, and FinishTablePage applies the stored or
// default sort, which the last step then replaces with the one that was on show.
void CStatisticsLedger::Refresh() {
    float position = 0.0f;
    if (m_tableWidget) {
        const CScrollbar* bar = m_tableWidget->GetScrollbar();
        // A table whose bar is missing or hidden gives -1; no table at all leaves 0.
        position = bar && bar->IsVisible() ? bar->GetFloatValue() : -1.0f;
    }
    std::string column;
    bool ascending = false;
    if (m_tableModel) {
        column = m_tableModel->GetSortKey();
        ascending = m_tableModel->IsAscending();
    }
    TurnTo(m_currentPage);
    if (m_tableWidget)
        if (CScrollbar* bar = m_tableWidget->GetScrollbar(); bar && bar->IsVisible()) bar->SetValue(position, true);
    if (m_tableModel) m_tableModel->Sort(column, ascending);
}

// The selector is set before the rebuild so that the page is built with the new value in place.
// BuildLedgerPage brings the large overlay back by default, hence the two hides afterwards.
void CStatisticsLedger::SelectGraph(int32_t selector) {
    m_graphSelector = selector;
    TurnTo(m_currentPage);
    ShowCommon(kOverlay, false);
    ShowCommon(kSmallOverlay, false);
}

void CStatisticsLedger::ClearPage() {
    // The GUI may have let go of its widgets already (its own end).
    if (m_tableWidget && m_screen.GetGui().Contains(m_tableWidget)) m_tableWidget->MarkForDeletion();
    // Cleared even when the GUI no longer holds the widget, so that later tests of m_tableWidget
    // do not find the old page's table.
    m_tableWidget = nullptr;
    ClearGraphWidgets();
}

// The game state keeps a sort column and a direction for each page; when the column is empty, the
// page's default is sorted ascending. A game state must exist before a table page is finished.
void CStatisticsLedger::ApplyPageSort(CTableLedgerData& model, const std::string& defaultColumn) {
    const CGameState& state = *GetGameState();
    const std::string& column = state.GetLedgerSortColumn(m_currentPage);
    if (!column.empty())
        model.Sort(column, state.IsLedgerSortAscending(m_currentPage));
    else
        model.Sort(defaultColumn, true);
}

void CStatisticsLedger::TurnTo(int32_t page) {
    BuildLedgerPage(page);
    if (m_tableWidget) m_tableWidget->Show();
    if (HasGraphWidget()) ShowGraphWidgets();
}

// --- the buttons ----------------------------------------------------------------

void CStatisticsLedger::OnNextPage() {
    if (m_tableWidget) m_tableWidget->Hide();
    // From the last page, kPageCount - 1, this wraps to 0; OnPreviousPage wraps the other way,
    // from 0 to kPageCount - 1.
    TurnTo(m_currentPage + 1 >= kPageCount ? 0 : m_currentPage + 1);
}

void CStatisticsLedger::OnPreviousPage() { TurnTo(m_currentPage - 1 < 0 ? kPageCount - 1 : m_currentPage - 1); }

// Only asks the closer, giving it the current page; the ledger does not delete itself here.
void CStatisticsLedger::OnClose() { m_closer.RequestCloseLedger(m_currentPage); }

void CStatisticsLedger::OnPreviousGraph() {
    // The selector stays within 0 to 3: here it climbs and goes from 3 to 0, while OnNextGraph
    // lowers it and goes from 0 to 3.
    SelectGraph(m_graphSelector + 1 >= kGraphSelections ? 0 : m_graphSelector + 1);
}

void CStatisticsLedger::OnNextGraph() { SelectGraph(m_graphSelector - 1 < 0 ? kGraphSelections - 1 : m_graphSelector - 1); }

void CStatisticsLedger::OnNationalStatistics() { TurnTo(kNationalStatisticsPage); }
void CStatisticsLedger::OnNationalComparison() { TurnTo(kNationalComparisonPage); }
void CStatisticsLedger::OnEconomics() { TurnTo(kEconomicsPage); }
void CStatisticsLedger::OnMilitaryStatistics() { TurnTo(kMilitaryStatisticsPage); }
void CStatisticsLedger::OnRelations() { TurnTo(kRelationsPage); }

void CStatisticsLedger::OnRowClicked(const CTableLedgerItem& cell, int32_t mouseX, int32_t) {
    // The handlers may rebuild the page, which drops the widget that called.
    const std::string key = cell.GetRowKey();
    // The page numbers are those of BuildLedgerPage, so moving a page there means moving its case
    // here. Pages without a case ignore clicks, and mouseX goes on only to the economy and
    // building handlers.
    switch (m_currentPage) {
        case 0: OnCountryRowClicked(key); break;
        case 8:
        case 23: OnEconomyRowClicked(key, mouseX); break;
        case 10:
        case 11:
        case 12: OnBuildingRowClicked(key, mouseX); break;
        case 16:
        case 17:
        case 18:
        case 19: OnUnitRowClicked(key); break;
        default: break;
    }
}

// Raises the buttons in the array's order, so the last name ends up foremost. A button the window
// lacks is skipped.
void CStatisticsLedger::RaiseButtons() {
    if (!m_window) return;
    for (const char* name : kRaisedButtons)
        if (CButton* button = m_window->GetButton(name)) button->BringToFront();
}

// --- the table page frame --------------------------------------------------------

std::string CStatisticsLedger::LedgerText(const std::string& key) const { return ViewText(key); }

void CStatisticsLedger::SetPageTitle(const std::string& titleKey) {
    if (CInstantTextBox* header = m_window ? m_window->GetInstantTextBox("header") : nullptr)
        header->SetText(LedgerText(titleKey));
}

// Replaces the page's model and lends out a reference, which holds only until the model is next
// reset or replaced. The headings are stored as looked-up text, so a sort column is named by that
// text and not by its key.
CTableLedgerData& CStatisticsLedger::NewTableModel(const std::vector<std::string>& headerKeys,
                                                   const std::string& name) {
    std::vector<std::string> texts;
    texts.reserve(headerKeys.size());
    for (const std::string& key : headerKeys) texts.push_back(LedgerText(key));
    m_tableModel = std::make_unique<CTableLedgerData>(texts);
    m_tableModel->SetName(name);
    return *m_tableModel;
}

CTableLedgerData& CStatisticsLedger::NewTableModel(const std::vector<std::pair<std::string, bool>>& columns,
                                                   const std::string& name) {
    std::vector<std::pair<std::string, bool>> texts;
    texts.reserve(columns.size());
    for (const auto& [key, isIcon] : columns) texts.emplace_back(isIcon ? key : LedgerText(key), isIcon);
    m_tableModel = std::make_unique<CTableLedgerData>(texts);
    m_tableModel->SetName(name);
    return *m_tableModel;
}

// Sorts the model, then places and builds the table widget; without a model it does nothing. The
// origin is the screen's centre less the position of ledger_UL: on a 1024 by 768 screen with
// ledger_UL at (400, 300) it is (112, 84). An extraTop of 20 moves it to (112, 104) and takes 20
// off the lowerY value passed along, so the sum of the two stays the same.
void CStatisticsLedger::FinishTablePage(const std::string& defaultHeaderKey, std::vector<SLedgerBox> headerBoxes,
                                        std::vector<SLedgerBox> cellBoxes, bool defaultIsKey, int32_t extraWidth,
                                        int32_t extraTop) {
    if (!m_tableModel) return;
    // The model's text headings are looked-up text, so a default given as a key is looked up too;
    // with defaultIsKey false the name is used as given.
    ApplyPageSort(*m_tableModel, defaultIsKey ? LedgerText(defaultHeaderKey) : defaultHeaderKey);
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    int32_t upperX = 0, upperY = 0, lowerX = 0, lowerY = 0;
    GetTypePosition("ledger_UL", upperX, upperY);
    GetTypePosition("ledger_LR", lowerX, lowerY);
    const int32_t originX = screenWidth / 2 - upperX;
    const int32_t originY = screenHeight / 2 - upperY + extraTop;
    m_tableWidget = new CGraphicalTableLedger(*m_tableModel, m_screen.GetGui(), std::move(headerBoxes),
                                              std::move(cellBoxes), lowerX + extraWidth, lowerY - extraTop, originX,
                                              originY, *this, m_currentPage);
    if (m_window) {
        ShowSubWindow(kGraphBackground, false);
        ShowSubWindow(kNoGraphData, false);
    }
}

// Edges belong to no column: with boxes 0 to 150 and 150 to 225, a click at 149 gives 0, at 151
// gives 1 and at 150 gives -1. The boxes and mouseX must be in the same coordinates.
int32_t CStatisticsLedger::FindClickedColumn(int32_t mouseX) const {
    if (!m_tableWidget) return -1;
    const std::vector<SLedgerBox>& boxes = m_tableWidget->GetColumnBoxes();
    for (size_t c = 0; c < boxes.size(); ++c)
        if (boxes[c].left < mouseX && mouseX < boxes[c].right) return static_cast<int32_t>(c);
    return -1;
}

void CStatisticsLedger::GetScreenSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    if (const CGraphics* graphics = m_screen.GetGui().GetGraphics()) graphics->GetScreenSize(width, height);
}

// The position is written whether or not the type exists; only the result tells the two cases
// apart.
bool CStatisticsLedger::GetTypePosition(const std::string& type, int32_t& x, int32_t& y) const {
    const CGui& gui = m_screen.GetGui();
    const SGuiPoint at = gui.GetTemplatePosition(type);
    x = at.x;
    y = at.y;
    return gui.GetType(type) != nullptr;
}

// --- the window's parts --------------------------------------------------------

void CStatisticsLedger::ShowCommon(const char* name, bool show) {
    // A missing window or part is passed over, so the page code can name parts without asking
    // first whether the window has them.
    CGuiObject* part = m_window ? m_window->FindElement(name) : nullptr;
    if (!part) return;
    if (show)
        part->Show();
    else
        part->Hide();
}

bool CStatisticsLedger::IsSubWindowShown(const char* name) const {
    const CFixedWindow* window = m_window ? m_window->GetSubWindow(name) : nullptr;
    return window && window->IsVisible();
}

// Looks among the sub windows only, where ShowCommon goes through FindElement; a missing one is
// passed over here too.
void CStatisticsLedger::ShowSubWindow(const char* name, bool show) {
    CFixedWindow* window = m_window ? m_window->GetSubWindow(name) : nullptr;
    if (!window) return;
    if (show)
        window->Show();
    else
        window->Hide();
}
