// The buildings overview: a row per province of the player with its
// manufactory, fort level and one icon per building, built, orderable now or
// neither; a click on an orderable icon asks before it orders.
#include "BuildingPagesWorld.h"
#include "countryview/ViewText.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "gui/GuiType.h"

namespace {

constexpr int32_t kOverview = 11;

class BuildingsOverviewPageTest : public BuildingPagesWorld {
protected:
    // The cell of the building's column in the province's row.
    CTableLedgerItem Cell(const CProvince* province, const char* building) const {
        const int32_t column = Column(std::string("ledger_buildings_") + building);
        const CTableLedgerRow row = RowOf(province);
        EXPECT_GE(column, 0) << building;
        return column >= 0 && column < static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(column)]
                                                                          : CTableLedgerItem();
    }
    // The x of the middle of the building's column, in table coordinates.
    int32_t ColumnMiddle(const char* building) const {
        const int32_t column = Column(std::string("ledger_buildings_") + building);
        return 250 + 30 * (column - 3) + 15;
    }
};

// The columns: province, manufactory, fort, then every building from index 1
// that is neither a fort nor a manufactory, in database order.
TEST_F(BuildingsOverviewPageTest, ColumnsFollowTheBuildingDatabase) {
    Open(kOverview);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetName(), "Buildings");
    std::vector<std::string> keys;
    for (int32_t c = 0; c < static_cast<int32_t>(Model()->GetColumns().size()); ++c) keys.push_back(Model()->GetColumnKey(c));
    const std::vector<std::string> expected = {
        ViewText("LEDGER_PROVINCE"), ViewText("LEDGER_MANUFATORY"), ViewText("LEDGER_FORT"),
        "ledger_buildings_granary_hall", "ledger_buildings_harbour_quay", "ledger_buildings_shipyard",
        "ledger_buildings_grand_chancery", "ledger_buildings_toll_house", "ledger_buildings_royal_mint",
        "ledger_buildings_temple", "ledger_buildings_workshop", "ledger_buildings_marketplace",
        "ledger_buildings_tax_assessor", "ledger_buildings_constable", "ledger_buildings_courthouse",
        "ledger_buildings_customs_house", "ledger_buildings_regimental_camp"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(Text("header"), ViewText("LEDGER_BUILDINGS_OVERVIEW"));
    // Packed from 250, 30 wide, and one box more closes the last column.
    ASSERT_NE(Table(), nullptr);
    const auto& boxes = Table()->GetHeaderBoxes();
    ASSERT_EQ(boxes.size(), expected.size() + 1);
    EXPECT_EQ(boxes[3].left, 250);
    EXPECT_EQ(boxes[16].left, 250 + 13 * 30);
    EXPECT_EQ(boxes[16].right, 250 + 14 * 30);
}

// Each building cell: built ("Done"), orderable now and paid for (the
// building's index), else nothing ("0"): a cost equal to the treasury, a
// building the technology does not allow yet and a province held by another
// country all give the empty cell.
TEST_F(BuildingsOverviewPageTest, BuildingCellsTellBuiltOrderableOrNeither) {
    const CBuilding& temple = Building("temple");
    const CBuilding& constable = Building("constable");
    const CBuilding& assessor = Building("tax_assessor");
    ASSERT_LT(m_player->GetBuildingCost(constable).GetRaw(), m_player->GetBuildingCost(temple).GetRaw());
    ASSERT_FALSE(m_player->GetTechnology().AllowsBuilding(assessor));
    m_player->SetTreasury(m_player->GetBuildingCost(temple));
    m_capital->AddBuilding(&Building("granary_hall"), false);
    m_second->SetController(m_others[0]->GetTag(), State().GetCurrentDate(), false);
    Open(kOverview);
    struct SCase {
        const CProvince* province;
        const char* building;
        const char* picture;
        std::string key;
    };
    const SCase cases[] = {
        {m_capital, "granary_hall", "ledger_building", "Done"},
        {m_capital, "constable", "ledger_no_building", IntToString(constable.GetIndex())},
        {m_capital, "temple", "", "0"},
        {m_capital, "tax_assessor", "", "0"},
        {m_second, "constable", "", "0"},
    };
    for (const SCase& c : cases) {
        const CTableLedgerItem cell = Cell(c.province, c.building);
        EXPECT_EQ(cell.GetPictureType(), c.picture) << c.building;
        EXPECT_EQ(cell.GetRowKey(), c.key) << c.building;
        EXPECT_EQ(cell.GetText(), "") << c.building;
    }
    const CTableLedgerRow row = RowOf(m_capital);
    ASSERT_EQ(row.size(), Model()->GetColumns().size());
    EXPECT_EQ(row[0].GetText(), m_capital->GetName());
    EXPECT_EQ(row[0].GetRowKey(), Key(m_capital));
    EXPECT_EQ(row[2].GetInteger(), m_capital->GetFortLevel());
}

// The manufactory column shows the short name of the first manufactory in
// database order (a province with two keeps its row within the columns), a
// blank without one; sorting it ascending puts the blank first.
TEST_F(BuildingsOverviewPageTest, TheFirstManufactoryShowsAndABlankSortsFirst) {
    m_capital->AddBuilding(&Building("weaving_mill"), false);
    m_capital->AddBuilding(&Building("refinery"), false);
    State().SetLedgerSort(kOverview, ViewText("LEDGER_MANUFATORY"), true);
    Open(kOverview);
    const CTableLedgerRow capital = RowOf(m_capital), second = RowOf(m_second);
    ASSERT_EQ(capital.size(), Model()->GetColumns().size());
    EXPECT_EQ(capital[1].GetText(), Building("refinery").GetShortName());
    EXPECT_EQ(capital[1].GetRowKey(), m_capital->GetName());
    EXPECT_EQ(second[1].GetText(), " ");
    EXPECT_EQ(second[1].GetRowKey(), "");
    EXPECT_LT(ShownRow(m_second), ShownRow(m_capital));
}

// Sorting a building column ascending: the empty cells, then the built,
// then the orderable ones.
TEST_F(BuildingsOverviewPageTest, ABuildingColumnSortsEmptyThenBuiltThenOrderable) {
    CProvince* third = m_land[5];
    Give(third, m_player);
    m_player->UpdateProvinceTotals();
    m_player->SetTreasury(CFixedPoint(100000 * 1000));
    m_capital->AddBuilding(&Building("temple"), false);
    m_second->SetController(m_others[0]->GetTag(), State().GetCurrentDate(), false);
    State().SetLedgerSort(kOverview, "ledger_buildings_temple", true);
    Open(kOverview);
    ASSERT_EQ(Model()->GetRowCount(), 3u);
    EXPECT_EQ(ShownRow(m_second), 0u);
    EXPECT_EQ(ShownRow(m_capital), 1u);
    EXPECT_EQ(ShownRow(third), 2u);
}

// A click on an orderable icon opens the confirmation, whose agreement
// orders the building there; a click on a built icon, on the first three
// columns, or once the treasury no longer pays does nothing. The last
// column's icon is clickable too.
TEST_F(BuildingsOverviewPageTest, AClickOnAnOrderableIconAsksThenOrders) {
    m_player->SetTreasury(CFixedPoint(100000 * 1000));
    m_capital->AddBuilding(&Building("granary_hall"), false);
    Open(kOverview);
    const size_t row = ShownRow(m_capital);
    size_t before = m_screen->GetUpdateableCount();
    ClickRow(row, ColumnMiddle("granary_hall"));
    ClickRow(row, 50);
    ClickRow(row, 225);
    EXPECT_EQ(m_screen->GetUpdateableCount(), before);
    ClickRow(row, ColumnMiddle("constable"));
    CKT7Dialog* dialog = NewDialog(before);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetWindow(), nullptr);
    ASSERT_NE(dialog->GetWindow()->GetType(), nullptr);
    EXPECT_EQ(dialog->GetWindow()->GetType()->GetName(), "DefaultConfirm");
    dialog->GetWindow()->GetButton("AgreeButton")->Click();
    const auto orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].first, &Building("constable"));
    EXPECT_EQ(orders[0].second, m_capital->GetId());
    before = m_screen->GetUpdateableCount();
    ClickRow(row, ColumnMiddle("regimental_camp"));
    EXPECT_NE(NewDialog(before), nullptr) << "the last column";
    before = m_screen->GetUpdateableCount();
    m_player->SetTreasury(CFixedPoint(0));
    ClickRow(row, ColumnMiddle("workshop"));
    EXPECT_EQ(m_screen->GetUpdateableCount(), before);
}

// A database of forts and manufactories only gives the three fixed columns.
TEST_F(BuildingsOverviewPageTest, OnlyFortsAndManufactoriesLeaveThreeColumns) {
    CInput input = CInput::Text("rampart = { cost = 10 fort_level = 1 }\r\nmill = { cost = 10 onmap = yes }\r\n",
                                "buildings.txt");
    GetBuildingDatabase()->Load(*input);
    ASSERT_EQ(GetBuildingDatabase()->GetCount(), 3u);
    Open(kOverview);
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetColumns().size(), 3u);
    EXPECT_EQ(RowOf(m_capital).size(), 3u);
    Ledger().OnClose();
    Frame();
    LoadBuildings();
}

}  // namespace
