#include "source/provinceview/UnitPanelsWorld.h"

namespace {

class ReorgPanelTest : public UnitPanelsWorld {
protected:
    // The two units selected and the window opened, as the multi-unit
    // panel's reorganise button does.
    void Open(CUnit& left, CUnit& right) {
        m_screen->ClearSelection();
        m_screen->SelectUnit(left);
        m_screen->SelectUnit(right);
        ASSERT_EQ(m_screen->GetSelectionCount(), 2);
        m_screen->ShowReorgPanel();
        ASSERT_TRUE(Reorg().IsShown());
    }
    CListboxWidget& List(bool left) const { return *Reorg().GetList(left); }
    CReorgEntry& Row(bool left, size_t index) const {
        return *dynamic_cast<CReorgEntry*>(List(left).GetRows().at(index));
    }
    CButton& Transfer(bool left, size_t index) const { return *Row(left, index).GetWindow()->GetButton("transferbutton"); }
    std::vector<CId> RowIds(bool left) const {
        std::vector<CId> ids;
        for (CStandardlistboxItem* row : List(left).GetRows()) ids.push_back(dynamic_cast<CReorgEntry*>(row)->GetSubUnitId());
        return ids;
    }
    static std::vector<CId> Ids(const CUnit& unit) {
        std::vector<CId> ids;
        for (const CSubUnit* subUnit : unit.GetSubUnits()) ids.push_back(subUnit->GetId());
        return ids;
    }
};

}  // namespace

// Opening fills the left list with the first unit's regiments and the
// right with the second's, in their order, and names both.
TEST_F(ReorgPanelTest, OpeningFillsBothListsAndNames) {
    CArmy& left = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY});
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_CAVALRY});
    left.SetName("First Host");
    right.SetName("Second Host");
    Open(left, right);
    EXPECT_EQ(RowIds(true), Ids(left));
    EXPECT_EQ(RowIds(false), Ids(right));
    EXPECT_EQ(Text(Reorg().GetWindow(), "unitname_1"), "First Host");
    EXPECT_EQ(Text(Reorg().GetWindow(), "unitname_2"), "Second Host");
    CFixedWindow* row = Row(true, 1).GetWindow();
    EXPECT_EQ(Text(row, "subunit_name"), SubUnit(left, 1).GetName());
    EXPECT_EQ(Text(row, "subunit_strength"), SubUnit(left, 1).GetStrengthText());
    EXPECT_EQ(row->GetIcon("unit_type")->GetLayer(), UNIT_CAVALRY + 1);
    const CId& id = SubUnit(left, 1).GetId();
    EXPECT_EQ(row->GetTag(), std::to_string(id.GetType()) + "_" + std::to_string(id.GetNumber()));
    EXPECT_EQ(row->GetButton("transferbutton")->GetTag(), row->GetTag());
    EXPECT_EQ(Row(false, 0).GetWindow()->GetName(), "reorg_entry_right");
}

// The right unit's last regiment moved left, then the window closed: one
// disband, for the right unit only; the transfer names the left unit.
TEST_F(ReorgPanelTest, TheLastRegimentMovedThenCloseDisbandsTheEmptiedUnit) {
    CArmy& left = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY});
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_CAVALRY});
    const int32_t sound = SoundId("transferregimentship");
    Open(left, right);
    const std::string moved = Id(SubUnit(right, 0));
    Transfer(false, 0).Click();
    EXPECT_EQ(TakeOrders(), std::vector<std::string>{"transfer_subunit " + moved + " to " + Id(left)});
    EXPECT_EQ(m_sound->calls, std::vector<std::string>{"once " + std::to_string(sound)});
    m_screen->Update();
    ASSERT_EQ(right.GetSubUnitCount(), 0) << "the transfer executed";
    m_screen->Update();
    EXPECT_EQ(List(true).GetRowCount(), 3u) << "both lists rebuilt";
    EXPECT_EQ(List(false).GetRowCount(), 0u);
    Reorg().GetWindow()->GetButton("closebutton")->Click();
    EXPECT_FALSE(Reorg().IsShown());
    EXPECT_EQ(TakeOrders(), std::vector<std::string>{"disband_unit " + Id(right)});
}

// One unit marching into another province closes the window at the next
// frame; any change of the selection closes it too.
TEST_F(ReorgPanelTest, PartingUnitsOrAnotherSelectionCloseTheWindow) {
    CArmy& left = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    Open(left, right);
    m_screen->Update();
    EXPECT_TRUE(Reorg().IsShown());
    right.SetLocation(m_colony);
    m_screen->Update();
    EXPECT_FALSE(Reorg().IsShown());
    EXPECT_FALSE(Reorg().GetWindow()->IsVisible());

    right.SetLocation(m_city);
    Open(left, right);
    m_screen->DeselectUnit(right);
    EXPECT_FALSE(Reorg().IsShown());
    EXPECT_TRUE(TakeOrders().empty()) << "no unit was left empty";
}

// A list scrolled down stays where it was when a transfer rebuilds it.
TEST_F(ReorgPanelTest, AScrolledListKeepsItsPlaceAcrossATransfer) {
    CArmy& left = MakeArmy(*m_player, *m_city, std::vector<int32_t>(24, UNIT_INFANTRY));
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_CAVALRY});
    Open(left, right);
    CScrollbar* bar = List(true).GetScrollbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->GetMaximum(), 5.0f) << "the list must scroll";
    bar->SetValue(5.0f, true);
    ASSERT_EQ(bar->GetValue(), 5000);
    Execute(std::make_unique<CTransferSubUnitCommand>(right.GetId(), SubUnit(left, 0), false));
    ASSERT_EQ(left.GetSubUnitCount(), 23);
    m_screen->Update();
    ASSERT_EQ(List(true).GetRowCount(), 23u);
    EXPECT_EQ(List(true).GetScrollbar()->GetValue(), 5000);
}

// A mercenary's row shows the mercenary band and never the regular one,
// also when the row is shown again; a regular row the other way round.
TEST_F(ReorgPanelTest, AMercenaryRowKeepsItsOwnBand) {
    CArmy& left = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY});
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    SubUnit(left, 1).SetMercenary(true);
    Open(left, right);
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(Visible(Row(true, 0).GetWindow(), "band_reorg_regiment"));
        EXPECT_FALSE(Visible(Row(true, 0).GetWindow(), "band_reorg_mercenary_regiment"));
        EXPECT_TRUE(Visible(Row(true, 1).GetWindow(), "band_reorg_mercenary_regiment"));
        EXPECT_FALSE(Visible(Row(true, 1).GetWindow(), "band_reorg_regiment"));
        Reorg().GetWindow()->Hide();
        Reorg().GetWindow()->Show();
        Row(true, 0).Show();
        Row(true, 1).Show();
    }
}

// A row whose regiment or target went (executed orders, the window not yet
// rebuilt) ignores its button; a unit gone closes the window and is not
// disbanded again.
TEST_F(ReorgPanelTest, RowsAndWindowOfGoneUnitsPostNothing) {
    CArmy& left = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY});
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    Open(left, right);
    ExecuteAlone(std::make_unique<CDisbandRegimentCommand>(SubUnit(left, 0)));
    TakeOrders();
    Transfer(true, 0).Click();
    EXPECT_TRUE(TakeOrders().empty()) << "the regiment is gone";

    // The right unit (the left rows' target) dissolved: its deselection
    // closes the window, the left rows point nowhere.
    ExecuteAlone(std::make_unique<CDisbandCommand>(right));
    EXPECT_FALSE(Reorg().IsShown());
    TakeOrders();
    Transfer(true, 1).Click();
    EXPECT_TRUE(TakeOrders().empty()) << "the target is gone";

    // Held open on a unit that then goes outside the selection: the next
    // update closes the window, posting nothing for it.
    CArmy& other = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    Open(left, other);
    Reorg().SetUnits(&left, &other);
    m_screen->ClearSelection();
    Reorg().Open();
    ASSERT_TRUE(Reorg().IsShown());
    CArmy* gone = &other;
    ExecuteAlone(std::make_unique<CDisbandCommand>(*gone));
    TakeOrders();
    EXPECT_FALSE(Reorg().Update());
    Reorg().Close();
    Transfer(false, 0).Click();
    EXPECT_TRUE(TakeOrders().empty());
}

// The emptied unit disbanded by an executed order while the window is open:
// the window closes without disbanding it a second time; the other unit,
// emptied too, is still disbanded.
TEST_F(ReorgPanelTest, AnEmptiedUnitDisbandedWhileShownIsNotDisbandedAgain) {
    CArmy& left = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CArmy& right = MakeArmy(*m_player, *m_city, {UNIT_CAVALRY});
    CArmy& spare = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    Open(left, right);
    Execute(std::make_unique<CTransferSubUnitCommand>(left.GetId(), SubUnit(right, 0), false));
    Execute(std::make_unique<CTransferSubUnitCommand>(spare.GetId(), SubUnit(left, 0), false));
    Execute(std::make_unique<CTransferSubUnitCommand>(spare.GetId(), SubUnit(left, 0), false));
    ASSERT_EQ(left.GetSubUnitCount(), 0);
    ASSERT_EQ(right.GetSubUnitCount(), 0);
    ASSERT_TRUE(Reorg().IsShown());
    TakeOrders();
    const std::string rightId = Id(right), leftId = Id(left);
    Execute(std::make_unique<CDisbandCommand>(right));
    EXPECT_FALSE(Reorg().IsShown());
    EXPECT_EQ(TakeOrders(), (std::vector<std::string>{"disband_unit " + rightId, "disband_unit " + leftId}))
        << "the test's own order, then the close's for the other emptied unit only";
}
