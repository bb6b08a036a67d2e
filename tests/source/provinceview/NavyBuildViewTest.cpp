/*
 * Checks the ship-building page of the province panel: which types its rows show, when a row's
 * banner can be used, what its tooltips say and which order a click posts. The fixture first turns
 * a coastal province into a port of the player. OpenYard then opens the panel there and fetches
 * the view, except in the test of a foreign-owned port, which refreshes the view itself. Tests
 * change treasury, owner, controller or preferred types, pass the change on through Update or
 * Refresh, and only then read the widgets.
 */
#include "source/provinceview/BuildWorld.h"

#include "data/Keywords.h"
#include "map/ProvinceTemplate.h"
#include "provinceview/UnitBuildViews.h"

// m_port is ready after SetUp, but m_view stays null until OpenYard or the test itself fetches the
// page.
class NavyBuildViewTest : public BuildWorld {
protected:
    void SetUp() override {
        BuildWorld::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // search would run on a half-built world.
        if (HasFatalFailure()) return;
        // Stops at the first match, because a set m_port ends the loop. The foreign province and
        // the city are passed over so that the roles BuildWorld gave them stay intact.
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !m_port; ++id)
            if (CProvince* p = Province(id); p && p->IsLand() && p->GetTemplate() &&
                                             p->GetTemplate()->HasPortSeaProvince() && p != m_foreign && p != m_city)
                m_port = p;
        ASSERT_NE(m_port, nullptr) << "the tiny world has a port";
        const CKT7Date date = State().GetCurrentDate();
        m_port->SetOwner(m_player->GetTag(), date, false, false);
        m_port->SetController(m_player->GetTag(), date, false);
        // Fixed-point values are built from thousandths, so 5000 * 1000 is a city of 5000.
        m_port->SetCitySize(CFixedPoint(5000 * 1000), false, false);
        m_port->AddCore(m_player->GetTag(), false);
        ASSERT_TRUE(m_port->IsOwnedPort());
    }
    // Goes through the panel's own ship button, so the switch of sub-view is tested too. Callers
    // wrap it in ASSERT_NO_FATAL_FAILURE, since a failed ASSERT in here would not stop the test
    // that called it.
    void OpenYard() {
        ASSERT_NO_FATAL_FAILURE(Open(m_port));
        m_panel->OnBuildShip();
        ASSERT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_NAVY);
        m_view = dynamic_cast<CBuildNavyView*>(m_panel->GetSubView(CProvincePanel::SUB_NAVY));
        ASSERT_NE(m_view, nullptr);
    }
    CFixedWindow& Yard() const { return Page("shipyard"); }
    // Rows count from zero: naval_unit0 to naval_unit3.
    CFixedWindow& ShipRow(int32_t k) const { return Row(Yard(), "naval_unit" + std::to_string(k)); }
    CButton& Banner(int32_t k) const { return *ShipRow(k).GetButton("build_unit_banner"); }

    CProvince* m_port = nullptr;
    CBuildNavyView* m_view = nullptr;
};

// The owner's four preferred ship types, with their hull, cannon and speed
// frames and the owner's cost in fixed point.
TEST_F(NavyBuildViewTest, RowsShowTheOwnersShipTypes) {
    ASSERT_NO_FATAL_FAILURE(OpenYard());
    ASSERT_EQ(m_view->GetShownTypes().size(), 4u);
    const struct {
        int32_t row;
        const char* unit;
        int32_t category, hull, cannons, speed;
    } cases[] = {
        {0, "carrack", 4, 7, 3, 4},
        {1, "caravel", 5, 3, 1, 5},
        {2, "coastal_galley", 6, 3, 1, 3},
        {3, "cog_transport", 7, 4, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        CFixedWindow& row = ShipRow(c.row);
        EXPECT_TRUE(row.IsVisible());
        EXPECT_EQ(RowLabel(row, "unit_name"), Unit(c.unit)->GetDisplayName());
        // The frame is one above the unit category: the carrack shows frame 4, while its cost is
        // looked up under category 3 in the tests below.
        EXPECT_EQ(RowFrame(row, "icon_type"), c.category);
        EXPECT_EQ(RowFrame(row, "size_value"), c.hull);
        EXPECT_EQ(RowFrame(row, "cannons_value"), c.cannons);
        EXPECT_EQ(RowFrame(row, "speed_value"), c.speed);
        // The cost is shown with one decimal and the currency sign, 0xA4 in Latin-1; a raw cost of
        // 25000 would read 25.0 and the sign.
        EXPECT_EQ(RowLabel(row, "unit_cost"),
                  FixedPointToStringFixed(m_player->GetUnitCost(Unit(c.unit)->GetCategory(), false), 1) + "\xA4");
    }
}

// A refresh that lists fewer types hides the rows it no longer fills, so
// that none of them keeps a live banner; a null transport leaves three.
TEST_F(NavyBuildViewTest, RowsARefreshNoLongerFillsAreHidden) {
    ASSERT_NO_FATAL_FAILURE(OpenYard());
    // Shows that the fourth row was visible to begin with, so that its hiding below is a real
    // change.
    m_view->Update();
    ASSERT_TRUE(ShipRow(3).IsVisible());
    m_player->SetPreferredUnitType(6, GetNullSubUnitDefinition());
    // Refresh reads the owner's types again; with three left, rows 0 to 2 are filled and row 3 has
    // to go without a further Update.
    m_view->Refresh(m_port, nullptr);
    EXPECT_EQ(m_view->GetShownTypes().size(), 3u);
    EXPECT_FALSE(ShipRow(3).IsVisible());
    EXPECT_TRUE(ShipRow(2).IsVisible());
    // A province without an owner fills none.
    m_view->Refresh(m_unowned, nullptr);
    // Showing the view must not bring the emptied rows back.
    m_view->Show();
    for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(ShipRow(k).IsVisible()) << k;
}

// The owner's cost must stay strictly below the owner's treasury; the
// banner and the row say why it cannot be used.
TEST_F(NavyBuildViewTest, BannersNeedTheOwnersTreasuryAboveTheCost) {
    ASSERT_NO_FATAL_FAILURE(OpenYard());
    // Category 3 is the carrack's, the type in row 0, whose banner the cases read.
    const CFixedPoint cost = m_player->GetUnitCost(3, false);
    // The tooltip takes whole money, so the division by 1000 drops any fraction.
    const std::string afford = CostTip("AFFORD_SHIP_COST", cost.GetRaw() / 1000);
    // One above means a single thousandth more than the cost, the smallest sum that enables the
    // banner; the exact cost does not. The occupied case holds twice the cost, so only the foreign
    // controller can be the reason for refusal.
    const struct {
        const char* name;
        CFixedPoint treasury;
        bool occupied;
        bool enabled;
        std::string banner, row;
    } cases[] = {
        {"one above", cost + CFixedPoint(1), false, true, PanelText("RECRUIT_SHIP"), ""},
        {"equal", cost, false, false, afford, CostTip("AFFORD_REGIMENT", cost.GetRaw() / 1000)},
        {"occupied", cost + cost, true, false, PanelText("PROVINCE_OCCUPIED"), PanelText("AFFORD_SHIP")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_player->SetTreasury(c.treasury);
        // Set in each pass, so that no case depends on who held the port in the one before.
        m_port->SetController(c.occupied ? m_other->GetTag() : m_player->GetTag(), State().GetCurrentDate(), false);
        m_view->Update();
        EXPECT_EQ(Banner(0).GetState() != CButton::STATE_DISABLED, c.enabled);
        EXPECT_EQ(Tip(*m_view, &Banner(0)), c.banner);
        const CSubUnitDefinition& carrack = *Unit("carrack");
        // A usable row describes the ship as name, category in brackets and description on the
        // next line; the empty row text of the first case is therefore not read.
        const std::string row =
            c.enabled ? carrack.GetDisplayName() + " (" + carrack.GetCategoryName() + ")\n" + carrack.GetDescription()
                      : c.row;
        EXPECT_EQ(Tip(*m_view, ShipRow(0).GetIcon("icon_type")), row);
        EXPECT_EQ(Tip(*m_view, ShipRow(0).GetTextLabel("unit_name")), row);
        // Passing true asks for the widget's second text, here the build details for this port.
        if (c.enabled) {
            EXPECT_EQ(Tip(*m_view, &Banner(0), true), m_player->GetUnitBuildText(carrack, m_port->GetId(), false));
        }
    }
    // A pressed-looking state is left alone while the banner may be used.
    m_player->SetTreasury(cost + cost);
    // The last case left the port occupied; without giving it back the banner would be disabled
    // and the hover state lost.
    m_port->SetController(m_player->GetTag(), State().GetCurrentDate(), false);
    Banner(0).SetState(CButton::STATE_HOVER);
    m_view->Update();
    EXPECT_EQ(Banner(0).GetState(), CButton::STATE_HOVER);
}

// Controlled by the player, owned by another: the owner's treasury and
// types decide the banner, the player's cost fills the reason.
TEST_F(NavyBuildViewTest, AControlledPortUsesTheOwnersTreasury) {
    // The carrack comes fourth, after three land types, and so becomes the other owner's first
    // ship and fills row 0.
    Prefer(m_other, {"clan_skirmishers", "steppe_riders", "bombard_train", "carrack"});
    m_port->SetOwner(m_other->GetTag(), State().GetCurrentDate(), false, false);
    m_port->SetController(m_player->GetTag(), State().GetCurrentDate(), false);
    // OpenYard is not used here: the view is taken straight from the panel and refreshed on the
    // port, whose owner is now the other country.
    m_view = dynamic_cast<CBuildNavyView*>(m_panel->GetSubView(CProvincePanel::SUB_NAVY));
    m_view->Refresh(m_port, nullptr);
    ASSERT_FALSE(m_view->GetShownTypes().empty());
    ASSERT_EQ(m_view->GetShownTypes()[0], Unit("carrack"));
    // Two mirrored readings: with 0 for the player and 1000 for the owner the banner works, and
    // with the sums swapped it does not, so only the owner's money can have decided.
    m_player->SetTreasury(CFixedPoint(0));
    m_other->SetTreasury(CFixedPoint(1000 * 1000));
    m_view->Update();
    EXPECT_NE(Banner(0).GetState(), CButton::STATE_DISABLED);
    m_other->SetTreasury(CFixedPoint(0));
    m_player->SetTreasury(CFixedPoint(1000 * 1000));
    m_view->Update();
    EXPECT_EQ(Banner(0).GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(Tip(*m_view, &Banner(0)), CostTip("AFFORD_SHIP_COST", m_player->GetUnitCost(3, false).GetRaw() / 1000));
}

// The headings and the ship values explain themselves; a banner posts the
// row's ship.
TEST_F(NavyBuildViewTest, HeadingsValuesAndOrders) {
    ASSERT_NO_FATAL_FAILURE(OpenYard());
    m_view->Update();
    EXPECT_EQ(Tip(*m_view, Yard().GetTextLabel("label_fire")), PanelText("FIREDESCR"));
    EXPECT_EQ(Tip(*m_view, Yard().GetTextLabel("label_shock")), PanelText("FIRESHOCK"));
    EXPECT_EQ(Tip(*m_view, Yard().GetTextLabel("label_morale")), PanelText("FIREMORALE"));
    // Builds the expected sentence the way the game does, by putting 25 in place of VALUE in the
    // HULL text. The caravel's icon shows only frame 3 for the same hull.
    TextSubstitutionList hull = GetText(MakeSourceLocation("test", 1), "HULL");
    hull.AddList("VALUE", GetText(MakeSourceLocation("test", 1), "25"));
    EXPECT_EQ(Tip(*m_view, ShipRow(1).GetIcon("size_value")), FormatText(hull, GetSettings().GetTextVariantKey()));
    EXPECT_EQ(Tip(*m_view, ShipRow(1).GetIcon("size_value"), true), PanelText("HULLDESC"));
    EXPECT_EQ(Tip(*m_view, ShipRow(1).GetIcon("cannons_value"), true), PanelText("CANNONDESC"));
    EXPECT_EQ(Tip(*m_view, ShipRow(1).GetIcon("speed_value"), true), PanelText("SPEEDDESC"));
    Banner(1).Click();
    // Reads back the posted build orders; exactly one must have come from the single click.
    const auto orders = Orders(KW_BUILDUNIT);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].unit, Unit("caravel"));
    EXPECT_EQ(orders[0].province, m_port->GetId());
    EXPECT_EQ(orders[0].mercenary, -1);
}
