// The colonisation pane on the drawn screen over the unowned province and
// the player's colony: what it shows, when it fills again, the one order
// it gives and its tooltips.
#include "source/provinceview/PanelWorld.h"

#include "country/EnvoyPool.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "rules/ModifierDefinitions.h"
#include "source/provinceview/PanelOrders.h"

class ColonyPaneTest : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        m_player->SetTreasury(CFixedPoint(1000 * 1000));
        m_player->AddEnvoys(ENVOY_COLONISTS, CFixedPoint(3000));
    }
    CColonyView& Pane() const { return m_panel->GetColonyPane(); }
    std::string PaneText(const char* name) const { return Pane().GetWindow()->GetTextLabel(name)->GetText(); }
    CButton& Colonize() const { return *Pane().GetWindow()->GetButton("colonize_button"); }
    // The player's chance in the province set to the thousandths given.
    void SetChance(CProvince* province, int32_t thousandths) const {
        CModifier& total = m_player->GetTotalModifier();
        const int32_t now = m_player->GetColonistChance(province->GetId()).GetRaw();
        total.SetValue(MODIFIER_COLONIST_PLACEMENT_CHANCE,
                       total.GetValue(MODIFIER_COLONIST_PLACEMENT_CHANCE) + CFixedPoint(thousandths - now));
        ASSERT_EQ(m_player->GetColonistChance(province->GetId()).GetRaw(), thousandths);
    }
    STooltipData Tip(const char* name) const {
        STooltipData record;
        CGuiObject* widget = Pane().GetWindow()->GetChild(name);
        if (!widget) widget = Pane().GetWindow()->GetIcon(name);
        EXPECT_NE(widget, nullptr) << name;
        if (widget) m_panel->GetWidgetTooltip(record, *widget);
        return record;
    }
    CWrittenOrders m_orders;
};

TEST_F(ColonyPaneTest, AnUnownedProvinceShowsItsNativesAndTheColonistsTerms) {
    m_unowned->SetNativeSize(CFixedPoint(0), false);
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    ASSERT_TRUE(Pane().IsShown());
    EXPECT_TRUE(Pane().GetWindow()->IsVisible());
    const int32_t id = m_unowned->GetId();
    EXPECT_EQ(PaneText("province_name"), m_unowned->GetName());
    EXPECT_EQ(PaneText("label_colony_time_value"), std::to_string(m_player->GetColonistTravelTime(id)) + " days");
    EXPECT_EQ(PaneText("label_colony_cost_value"), FixedPointToStringFixed(m_player->GetColonizationCost(id), 1));
    EXPECT_EQ(PaneText("label_natives_value"), "0");
    EXPECT_EQ(PaneText("label_natives_hostility_value"),
              FloatToStringFixed(static_cast<float>(m_unowned->GetNativeHostileness()), 1));
    EXPECT_EQ(PaneText("label_colony"), "");
    EXPECT_EQ(Pane().GetWindow()->GetIcon("natives")->GetLayer(), 0);
    // A chance without the player's own colonist modifiers: the base line.
    const STooltipData chance = Tip("label_colony_chance_value");
    EXPECT_EQ(chance.text.rfind(PanelText("BASE") + "\xA7Y", 0), 0u) << chance.text;
}

// The open panel moving on from unsettled land to the player's own city
// (a click on it on the map) lets the colony pane go with the land.
TEST_F(ColonyPaneTest, TheOwnCityAfterUnsettledLandHidesThePane) {
    for (bool throughScreen : {true, false}) {
        SCOPED_TRACE(throughScreen ? "selected" : "set");
        ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
        ASSERT_TRUE(Pane().IsShown());
        if (throughScreen)
            ASSERT_NO_FATAL_FAILURE(Open(m_city));
        else
            m_panel->SetProvince(m_city);
        EXPECT_FALSE(Pane().IsShown());
        EXPECT_FALSE(Pane().GetWindow()->IsVisible());
    }
}

// The chance is compared in whole per cent: 45.2 and 45.9 are both 45. A
// new owner fills the pane again and sends the panel to its overview.
TEST_F(ColonyPaneTest, OnlyAChangeOfAShownValueFillsThePaneAgain) {
    ASSERT_NO_FATAL_FAILURE(SetChance(m_unowned, 452));
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    EXPECT_EQ(PaneText("label_colony_chance_value"), "45 %");
    const int32_t fills = Pane().GetFillCount();
    ASSERT_NO_FATAL_FAILURE(SetChance(m_unowned, 459));
    m_panel->Update();
    EXPECT_EQ(Pane().GetFillCount(), fills);
    ASSERT_NO_FATAL_FAILURE(SetChance(m_unowned, 460));
    m_panel->Update();
    EXPECT_EQ(Pane().GetFillCount(), fills + 1);
    EXPECT_EQ(PaneText("label_colony_chance_value"), "46 %");

    m_panel->OnDecisions();
    const CKT7Date date = State().GetCurrentDate();
    m_unowned->SetOwner(m_other->GetTag(), date, false, false);
    m_panel->Update();
    EXPECT_EQ(Pane().GetFillCount(), fills + 2);
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
}

// A colony of 250 settlers says so; grown to a city, the panel shows it as
// one, selecting it again once.
TEST_F(ColonyPaneTest, AColonyThatBecomesACityIsShownAsOneOnce) {
    m_colony->SetCitySize(CFixedPoint(250 * 1000), false, false);
    ASSERT_NO_FATAL_FAILURE(Open(m_colony));
    ASSERT_TRUE(Pane().IsShown());
    EXPECT_EQ(PaneText("label_colony"), "A colony of 250 settlers.");
    const int32_t fills = Pane().GetFillCount();
    m_colony->SetCitySize(CFixedPoint(1500 * 1000), false, false);
    ASSERT_TRUE(m_colony->IsCity());
    m_panel->Update();
    // The refill's re-selection shows the city: the pane is left once.
    EXPECT_EQ(Pane().GetFillCount(), fills + 1);
    EXPECT_FALSE(Pane().GetWindow()->IsVisible());
    EXPECT_TRUE(m_panel->GetOverview().GetWindow()->IsVisible());
}

TEST_F(ColonyPaneTest, ThePaneSendsOneColonistAndItsButtonFollowsTheRules) {
    // Unowned land beside the player's city, seen by the player.
    CProvince* target = nullptr;
    for (const SNeighbor& n : m_city->GetTemplate()->GetNeighbors())
        if (CProvince* p = Province(n.id); p && p->IsLand() && !p->HasOwner() && !target) target = p;
    ASSERT_NE(target, nullptr);
    target->SetCitySize(CFixedPoint(0), false, false);
    target->Discover(m_player->GetTag(), State().GetCurrentDate(), false, false);
    ASSERT_TRUE(m_player->CanSendColonist(target->GetId())) << m_player->GetColonizeRefusal(target->GetId());
    m_unowned = target;
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    ASSERT_EQ(Colonize().GetState(), CButton::STATE_NORMAL);
    Colonize().Click();
    Colonize().Click();
    EXPECT_EQ(m_orders.Count({"send_colonist", "location=" + std::to_string(m_unowned->GetId())}), 1u);
    EXPECT_EQ(m_orders.texts.size(), 1u);
    EXPECT_EQ(Colonize().GetState(), CButton::STATE_DISABLED);
    m_panel->Update();
    EXPECT_EQ(Colonize().GetState(), CButton::STATE_NORMAL);
    m_player->SetTreasury(CFixedPoint(0));
    m_panel->Update();
    EXPECT_EQ(Colonize().GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(Tip("colonize_button").header, m_player->GetColonizeRefusal(m_unowned->GetId()));
}
