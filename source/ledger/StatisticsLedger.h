#pragma once
// The statistics ledger: the in-game window of thirty numbered pages (tables
// of the player's provinces, buildings, forces and money, of every country's
// figures and relations, of the world's wars; line graphs, pies and blocks of
// figures). Every page is built afresh from the live game whenever it is
// shown; the ledger changes the game only through posted commands, but for
// the autosend box of the trade page, which flips the player's flag at once.
// The in-game screen makes, refreshes and deletes the ledger; the ledger
// never deletes itself (its close request is honoured at the frame's end).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/Observers.h"
#include "ingame/InGameView.h"
#include "ledger/LedgerBox.h"

class CBuilding;
class CButton;
class CCheckBox;
class CFixedWindow;
class CGraphLedgerData;
class CGuiObject;
class CGraphicalTableLedger;
class CInputEvent;
class CKT7Idler;
class CProvince;
class CTableLedgerData;
class CTableLedgerItem;
class ILedgerScreen;
struct STooltipData;

// What the table widget reports to the ledger.
class TStatisticsLedger {
public:
    virtual ~TStatisticsLedger() = default;
    // A row was clicked: a copy of its first cell (the row key in it) and
    // the mouse's screen position.
    virtual void OnRowClicked(const CTableLedgerItem& cell, int32_t mouseX, int32_t mouseY) = 0;
    // Brings the navigation and category buttons above the page.
    virtual void RaiseButtons() = 0;
    // Nothing asks for it; the empty text.
    virtual std::string GetLabel(int32_t) const { return {}; }
};

// One slice of a pie of the pie page: its colour, label and whole percent.
struct SLedgerPieSlice {
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
    std::string label;
    int32_t value = 0;
};

// One of the ledger's ten graph and slice colours.
struct SLedgerColour {
    float red, green, blue, alpha;
};

class CStatisticsLedger final : public CInGameView, public TStatisticsLedger {
public:
    static constexpr int32_t kPageCount = 30;

    // Builds the window from the type "ledger" and the page asked (a page
    // outside 0..29 shows the common state only). The screen is also the
    // close-request receiver.
    CStatisticsLedger(CKT7Idler& screen, ILedgerScreen& closer, int32_t page);
    ~CStatisticsLedger() override;
    CStatisticsLedger(const CStatisticsLedger&) = delete;
    CStatisticsLedger& operator=(const CStatisticsLedger&) = delete;

    // CInGameView: Open shows the ledger (once, after construction).
    void Open() override {
        CInGameView::Open();
        Show();
    }
    void Close() override {}
    bool Update() override { return true; }
    bool GetTooltipFor(STooltipData& record, const CGuiObject& widget) const override;
    void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;

    void Show();
    // Clears the previous page and builds the page.
    void BuildLedgerPage(int32_t page);
    // Rebuilds the current page keeping the table's scroll and sort.
    void Refresh();
    void SelectGraph(int32_t selector);
    // Marks every widget of the page for deletion and forgets it.
    void ClearPage();
    // Sorts the new model by the page's remembered sort, else by the
    // default column (a localised header text) ascending.
    void ApplyPageSort(CTableLedgerData& model, const std::string& defaultColumn);

    // TStatisticsLedger
    void OnRowClicked(const CTableLedgerItem& cell, int32_t mouseX, int32_t mouseY) override;
    void RaiseButtons() override;

    // Button handlers (through the glue objects).
    void OnNextPage();
    void OnPreviousPage();
    void OnClose();
    void OnPreviousGraph();
    void OnNextGraph();
    void OnNationalStatistics();
    void OnNationalComparison();
    void OnEconomics();
    void OnMilitaryStatistics();
    void OnRelations();
    void OnAutoSendToggled();
    void OnGeneralBuildingClicked();
    void OnEconomicBuildingClicked();
    void OnMilitaryBuildingClicked();
    // A building button of page 10 (the index kept beside it).
    void OnBuildButtonClicked(CButton& button);

    int32_t GetCurrentPage() const { return m_currentPage; }
    CFixedWindow* GetWindow() const { return m_window; }
    CGraphicalTableLedger* GetTableWidget() const { return m_tableWidget; }
    const CTableLedgerData* GetTableModel() const { return m_tableModel.get(); }
    const CGraphLedgerData* GetGraphData() const { return m_graphData.get(); }
    int32_t GetGraphSelector() const { return m_graphSelector; }
    int32_t GetBuildingListKind() const { return m_buildingListKind; }
    int32_t GetSelectedBuildingIndex() const { return m_selectedBuildingIndex; }
    const std::vector<SLedgerPieSlice>* GetPieSlices(size_t pie) const { return pie < 4 ? m_pieSlices[pie].get() : nullptr; }
    const std::vector<SLedgerColour>& GetGraphColours() const { return m_graphColours; }
    // The tooltip of page 10's building buttons (false: not one of them).
    bool GetBuildButtonTooltip(STooltipData& record, const CGuiObject& widget) const;
    // --- pages 10, 11, 12: page 10's buttons and overlays as made -----------
    const std::vector<CButton*>& GetBuildButtons() const { return m_buildButtons; }
    const std::vector<CGuiObject*>& GetBuildButtonOverlays() const { return m_buildButtonOverlays; }
    int32_t GetSelectedButtonPosition() const { return m_selectedButtonPosition; }
    const std::string& GetSelectedBuildingName() const { return m_selectedBuildingName; }

    // --- pages 7, 14, 15, 24, 25: their widgets (null when the page has none)
    CGuiObject* GetGraphWidget() const { return m_graphWidget; }
    CGuiObject* GetPieWidget(size_t pie) const { return pie < 4 ? m_pieWidgets[pie] : nullptr; }
    CGuiObject* GetRowWidget() const { return m_rowWidget; }

private:
    // --- the table page frame, shared by every table page -------------------
    // The localised text of a key (a missing key shows the key, logged once).
    std::string LedgerText(const std::string& key) const;
    // Step 1: the page title into "header".
    void SetPageTitle(const std::string& titleKey);
    // Steps 2-3: a new model of the localised header keys (or of
    // (key, is icon) pairs, icon types not localised), named.
    CTableLedgerData& NewTableModel(const std::vector<std::string>& headerKeys, const std::string& name = {});
    CTableLedgerData& NewTableModel(const std::vector<std::pair<std::string, bool>>& columns,
                                    const std::string& name = {});
    // Steps 5-9: the sort by the localised default header (or by a column
    // key as it stands when defaultIsKey is false), the boxes, the place
    // from "ledger_UL"/"ledger_LR" (width grows by extraWidth; the origin
    // moves down by extraTop and the height shrinks by it), the widget, and
    // the graph background hidden.
    void FinishTablePage(const std::string& defaultHeaderKey, std::vector<SLedgerBox> headerBoxes,
                         std::vector<SLedgerBox> cellBoxes, bool defaultIsKey = true, int32_t extraWidth = 0,
                         int32_t extraTop = 0);
    // The column of the table widget's column boxes that holds x strictly
    // (-1: none).
    int32_t FindClickedColumn(int32_t mouseX) const;
    // Screen size and a position type's place ("ledger_UL" ...).
    void GetScreenSize(int32_t& width, int32_t& height) const;
    bool GetTypePosition(const std::string& type, int32_t& x, int32_t& y) const;

    // --- page builders, one per page (the pages' own files) ------------------
    void BuildCountryComparisonPage();              // 0
    void BuildNationalTechnologyPage();             // 1
    void BuildAdvisorsPage();                       // 2
    void BuildLeadersPage();                        // 3
    void BuildEmperorsPage();                       // 4
    void BuildAllArmiesPage();                      // 5
    void BuildAllNaviesPage();                      // 6
    void PrepareGraphPage();                        // 7, 24, 25: preparation
    void SetGraphSelectionLabel();
    void BuildStatisticsGraphPage(int32_t page);    // 7, 24, 25
    void BuildCountryOverviewPage();                // 8
    void BuildRulersPage();                         // 9
    void BuildBuildingConstructionPage(int32_t kind);  // 10
    void BuildBuildingsOverviewPage();              // 11
    void BuildProvinceDecisionsPage();              // 12
    void BuildColoniesPage();                       // 13
    void BuildPieChartsPage();                      // 14
    void BuildTechnologyOverviewPage();             // 15
    void BuildNationalArmiesPage();                 // 16
    void BuildNationalNaviesPage();                 // 17
    void BuildRegimentsPage();                      // 18
    void BuildShipsPage();                          // 19
    void BuildIncomePage();                         // 20
    void BuildCostsPage();                          // 21
    void BuildLoansPage();                          // 22
    void BuildCentresOfTradePage();                 // 23
    void BuildTradeGoodsPage();                     // 26
    void BuildFriendlyRelationsPage();              // 27
    void BuildHostileRelationsPage();               // 28
    void BuildCurrentWarsPage();                    // 29

    // --- row actions by page group (the pages' own files) -------------------
    void OnCountryRowClicked(const std::string& key);                               // 0
    void OnEconomyRowClicked(const std::string& key, int32_t mouseX);               // 8, 23
    void OnBuildingRowClicked(const std::string& key, int32_t mouseX);              // 10, 11, 12
    void OnUnitRowClicked(const std::string& key);                                  // 16, 17, 18, 19

    // --- page 23's autosend box and page 10's buttons ------------------------
    void SetAutoSendBox();
    // Page 10's building buttons and overlays made again (construction
    // page), and dropped (destructor).
    void ClearBuildButtons();
    // The graph, pie and block widgets of pages 7, 14, 15, 24, 25: marked
    // for deletion and forgotten; shown (Show and the page turns).
    void ClearGraphWidgets();
    void ShowGraphWidgets();
    bool HasGraphWidget() const { return m_graphWidget != nullptr; }

    // --- pages 10, 11, 12 (building and decision pages) ----------------------
    // Page 10's three province lists (kind 0 general, 1 economic, 2
    // military) through the one builder they share.
    void BuildGeneralBuildingList();
    void BuildEconomicBuildingList();
    void BuildMilitaryBuildingList();
    void BuildBuildingProvinceList(int32_t kind);
    // The kind buttons' step before the page is built again: every enabled
    // overlay back to "available", the button under the pointer selected.
    void UpdateBuildingSelection();
    void SelectBuildButton(size_t position);
    // The list kind set, the page built again and its widgets shown.
    void ShowBuildingKind(int32_t kind);
    // A building button's tooltip: name, cost and months, effects.
    std::string DescribeBuilding(int32_t index) const;
    // The confirmation dialog (of the installed view factory) for the screen.
    void OpenBuildingConfirmation(const CBuilding* building, CProvince* province);

    // --- pages 16 to 19 (forces pages) -----------------------------------------
    // Armies (16) or fleets (17); regiments (18) or ships (19).
    void BuildForcesPage(bool fleets);
    void BuildSubUnitsPage(bool ships);

    // The page built, and its table and graph widgets shown.
    // --- pages 20 and 21: the ledger book's income or costs ---------------
    void BuildBookPage(bool costs);

    void TurnTo(int32_t page);
    // A part of the window by name (icon, text, check box ...), and a
    // sub-window, shown or hidden; nothing when missing.
    void ShowCommon(const char* name, bool show);
    void ShowSubWindow(const char* name, bool show);
    bool IsSubWindowShown(const char* name) const;
    // The glue objects by the names of their buttons: the window's
    // navigation, the graph background's, the category buttons.
    std::vector<std::pair<const char*, CButtonObserver*>> Glues();
    std::vector<std::pair<const char*, CButtonObserver*>> GraphGlues();
    std::vector<std::pair<const char*, CButtonObserver*>> CategoryGlues();

    CKT7Idler& m_screen;
    ILedgerScreen& m_closer;
    int32_t m_currentPage = 0;
    CFixedWindow* m_window = nullptr;
    CGraphicalTableLedger* m_tableWidget = nullptr;
    std::unique_ptr<CTableLedgerData> m_tableModel;
    std::unique_ptr<CGraphLedgerData> m_graphData;
    CGuiObject* m_graphWidget = nullptr;
    CGuiObject* m_rowWidget = nullptr;
    std::array<CGuiObject*, 4> m_pieWidgets{};
    std::array<std::unique_ptr<std::vector<SLedgerPieSlice>>, 4> m_pieSlices;
    std::vector<SLedgerColour> m_graphColours;
    int32_t m_graphSelector = 0;
    // Page 10: the building buttons with the database index kept beside
    // each (the sprite frame only draws), their overlays, the list kind
    // (0 general, 1 economic, 2 military) and the selected building.
    std::vector<CButton*> m_buildButtons;
    std::vector<int32_t> m_buildButtonIndexes;
    std::vector<CGuiObject*> m_buildButtonOverlays;
    int32_t m_buildingListKind = 0;
    std::string m_selectedBuildingName;
    int32_t m_selectedBuildingIndex = 1;
    int32_t m_selectedButtonPosition = 0;
    bool m_suppressAutoSendEvents = false;

    CButtonObserverGlue<CStatisticsLedger> m_nextGlue, m_previousGlue, m_closeGlue, m_previousGraphGlue,
        m_nextGraphGlue, m_generalGlue, m_economicGlue, m_militaryGlue;
    CCheckBoxObserverGlue<CStatisticsLedger> m_autoSendGlue;
    CButtonObserverGlue<CStatisticsLedger> m_nationalStatisticsGlue, m_nationalComparisonGlue, m_economicsGlue,
        m_militaryStatisticsGlue, m_relationsGlue;
    CButtonObserverGlue<CStatisticsLedger> m_buildButtonGlue;
};
