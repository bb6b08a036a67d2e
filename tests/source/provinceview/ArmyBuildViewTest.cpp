/*
 * Drives the province panel's land recruiting page through its real widgets and compares what the
 * rows show, explain and post with values read from the same game model. Most tests open the page
 * with OpenArmy, change the city or its owner, call Update or Refresh on the view, then read
 * labels, icons, tooltips or posted orders. The view does not follow the model by itself, so a
 * check made before that call still sees the old rows. The last two tests reach further, to the
 * localisation keys and back buttons of the other building pages.
 */
#include "source/provinceview/BuildWorld.h"

#include <filesystem>
#include <fstream>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "military/Combat.h"
#include "provinceview/UnitBuildViews.h"
#include "gui/GuiWindowType.h"
#include "rules/ModifierDefinitions.h"

// Holds the page under test on top of the world, panel and city that BuildWorld supplies. The row
// helpers look their widgets up anew on each call, so they stay usable after a refresh.
class ArmyBuildViewTest : public BuildWorld {
protected:
    // A fatal assertion in a helper returns from the helper alone, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE; without it a test would run on with a null m_view.
    void OpenArmy() {
        ASSERT_NO_FATAL_FAILURE(Open(m_city));
        InfoButton("build_landunit_button").Click();
        ASSERT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_ARMY);
        // The cast gives null if the panel holds some other kind of view there, which the next
        // assertion turns into a clean stop.
        m_view = dynamic_cast<CBuildArmyView*>(m_panel->GetSubView(CProvincePanel::SUB_ARMY));
        ASSERT_NE(m_view, nullptr);
    }
    CFixedWindow& Camp() const { return Page("regimental_camp"); }
    // Rows are counted from zero: k = 0 finds "unit0", and the page's four rows end at "unit3".
    CFixedWindow& UnitRow(int32_t k) const { return Row(Camp(), "unit" + std::to_string(k)); }
    CButton& Banner(int32_t k) const { return *UnitRow(k).GetButton("build_unit_banner"); }
    // Builds the expected cost label from the owner's present cost, so the result moves with
    // modifiers while a label waits for its update. Raw values are thousandths: 10500 becomes
    // "10.5", followed by the byte 0xA4.
    std::string Cost(const char* unit) const {
        return FloatToStringFixed(static_cast<float>(m_player->GetUnitCost(Unit(unit)->GetCategory(), false).GetRaw()) /
                                      1000.0f,
                                  1) +
               "\xA4";
    }
    // Null until OpenArmy has run. The pointer is borrowed from the panel and is not deleted here.
    CBuildArmyView* m_view = nullptr;
};

// The controller's three preferred types first, then the other core's
// strongest; four rows at most, each with its name, icons, cost and days;
// the rows a refresh leaves empty are hidden.
TEST_F(ArmyBuildViewTest, FourRowsAtMostShowTheRecruitableTypes) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    // Must be fatal, because the lines below index the list.
    ASSERT_EQ(m_view->GetShownTypes().size(), 4u);
    EXPECT_EQ(m_view->GetShownTypes()[0], Unit("levy_pikemen"));
    EXPECT_EQ(m_view->GetShownTypes()[1], Unit("mounted_sergeants"));
    EXPECT_EQ(m_view->GetShownTypes()[2], Unit("bombard_train"));
    for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(UnitRow(k).IsVisible()) << k;
    const CSubUnitDefinition& pikes = *Unit("levy_pikemen");
    CFixedWindow& first = UnitRow(0);
    EXPECT_EQ(RowLabel(first, "unit_name"), pikes.GetDisplayName());
    EXPECT_EQ(RowFrame(first, "icon_type"), 1);
    // Icon frames count from 1 while unit values count from 0, so a value of 0 is expected on
    // frame 1 and a value of 2 on frame 3.
    EXPECT_EQ(RowFrame(first, "fire_offensive"), pikes.GetOffensiveFire() + 1);
    EXPECT_EQ(RowFrame(first, "shock_defensive"), pikes.GetDefensiveShock() + 1);
    EXPECT_EQ(RowFrame(first, "morale_offensive"), pikes.GetOffensiveMorale() + 1);
    EXPECT_EQ(RowFrame(UnitRow(2), "icon_type"), 3);
    EXPECT_EQ(RowLabel(first, "unit_cost"), Cost("levy_pikemen"));
    // The 0 stands where GetUnitCost takes a category, so this expects levy_pikemen to belong to
    // category 0.
    const int32_t days = m_player->GetUnitBuildTime(0, m_city->GetId(), false);
    EXPECT_EQ(RowLabel(first, "unit_buildtime"), std::to_string(days) + " " + PanelText("DAYS"));

    // Only the player's core: three types, the fourth row hidden after the
    // refresh and after Show.
    m_city->RemoveCore(m_other->GetTag(), false);
    m_view->Refresh(m_city, nullptr);
    // The fourth type was there through the other country's core, so removing that core takes the
    // list from four to three.
    EXPECT_EQ(m_view->GetShownTypes().size(), 3u);
    EXPECT_FALSE(UnitRow(3).IsVisible());
    // Showing the page again must not bring back a row that the refresh had hidden.
    m_view->Show();
    EXPECT_FALSE(UnitRow(3).IsVisible());
    EXPECT_TRUE(UnitRow(2).IsVisible());
}

// The banners follow the recruiting rules; a disabled banner and the row's
// name say why.
TEST_F(ArmyBuildViewTest, BannersFollowTheRecruitingRules) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    const CFixedPoint cost = m_player->GetUnitCost(0, false);
    // Keeps the "one short" case meaningful: the cost stays positive after the subtraction.
    ASSERT_GT(cost.GetRaw(), 1000);
    // Lives outside the loop so that the combat still exists when Update looks at the city.
    std::shared_ptr<CCombat> battle;
    // Each case sets treasury, manpower, controller and combat, so none inherits them from the
    // case before. CFixedPoint takes thousandths here: CFixedPoint(1000) is 1.0 manpower, and cost
    // - CFixedPoint(1) is 0.001 too little. Both limits are inclusive, so a treasury equal to the
    // cost is enough. The reason is read for disabled cases alone.
    const struct {
        const char* name;
        CFixedPoint treasury, manpower;
        bool occupied, fight;
        bool enabled;
        std::string reason;
    } cases[] = {
        {"enough of all", cost + CFixedPoint(1), CFixedPoint(5000), false, false, true, ""},
        {"treasury equal to the cost", cost, CFixedPoint(5000), false, false, true, ""},
        {"manpower 1.0", cost, CFixedPoint(1000), false, false, true, ""},
        {"manpower 0.999", cost, CFixedPoint(999), false, false, false, PanelText("NOMANPOWER")},
        {"one short", cost - CFixedPoint(1), CFixedPoint(5000), false, false, false,
         CostTip("AFFORD_REGIMENT", cost.GetRaw() / 1000)},
        {"occupied", cost, CFixedPoint(5000), true, false, false, PanelText("PROVINCE_OCCUPIED")},
        {"a battle", cost, CFixedPoint(5000), false, true, false, PanelText("RECRUIT_BATTLE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_player->SetTreasury(c.treasury);
        m_player->SetManpower(c.manpower);
        // Hands the city back to the player when the case is not an occupied one; otherwise the
        // battle case would still report the occupation.
        m_city->SetController(c.occupied ? m_other->GetTag() : m_player->GetTag(), State().GetCurrentDate(), false);
        if (c.fight) {
            battle = std::make_shared<CLandCombat>();
            m_city->SetCombat(battle);
        } else {
            battle.reset();
        }
        // Checks the set-up itself, so a wrong banner below can't be blamed on a combat the city
        // never registered.
        ASSERT_EQ(m_city->HasCombat(), c.fight);
        m_view->Update();
        EXPECT_EQ(Banner(0).GetState() != CButton::STATE_DISABLED, c.enabled);
        if (c.enabled) {
            EXPECT_EQ(Tip(*m_view, &Banner(0)), PanelText("RECRUIT_REGIMENT"));
            // Passing true asks Tip for the widget's other tooltip text, here the full build text
            // instead of the short header.
            EXPECT_EQ(Tip(*m_view, &Banner(0), true),
                      m_player->GetUnitBuildText(*Unit("levy_pikemen"), m_city->GetId(), false));
            EXPECT_EQ(Tip(*m_view, UnitRow(0).GetTextLabel("unit_name")), Unit("levy_pikemen")->GetDescription());
        } else {
            EXPECT_EQ(Tip(*m_view, &Banner(0)), c.reason);
            EXPECT_EQ(Tip(*m_view, UnitRow(0).GetTextLabel("unit_name")), c.reason);
        }
    }
}

// A change of the owner's cost refreshes the rows at the next update.
TEST_F(ArmyBuildViewTest, ACostChangeRefreshesTheRows) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    const std::string before = RowLabel(UnitRow(0), "unit_cost");
    // The raw value 500 is 0.5.
    m_player->GetTotalModifier().SetValue(MODIFIER_INFANTRY_COST, CFixedPoint(500));
    // Proves the modifier really moved the cost; with an unchanged cost the checks below would
    // pass without any refresh.
    ASSERT_NE(Cost("levy_pikemen"), before);
    EXPECT_EQ(RowLabel(UnitRow(0), "unit_cost"), before) << "not before the update";
    m_view->Update();
    EXPECT_EQ(RowLabel(UnitRow(0), "unit_cost"), Cost("levy_pikemen"));
}

// A click on a banner posts one order for its row's type with two fresh ids.
TEST_F(ArmyBuildViewTest, ABannerPostsOneOrderWithFreshIds) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    // Update is what sets the banners' enabled state, so it runs before the click.
    m_view->Update();
    Banner(1).Click();
    const auto orders = Orders(KW_BUILDUNIT);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].country, m_player->GetTag());
    EXPECT_EQ(orders[0].unit, Unit("mounted_sergeants"));
    EXPECT_EQ(orders[0].province, m_city->GetId());
    // An ordinary recruit is expected to carry -1 here.
    EXPECT_EQ(orders[0].mercenary, -1);
    EXPECT_FALSE(orders[0].unitId.IsNull());
    EXPECT_FALSE(orders[0].regimentId.IsNull());
    // The unit and its regiment need separate ids, so one id used twice would fail here.
    EXPECT_NE(orders[0].unitId, orders[0].regimentId);
}

// Every military construction is listed, ships too; only the first row is
// dated; a hired company uses its own row window; the heading counts them.
TEST_F(ArmyBuildViewTest, TheQueueListsEveryMilitaryConstruction) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    // The lambda runs at once and builds the heading for an empty queue, with SIZE replaced by 0.
    EXPECT_EQ(RowLabel(Camp(), "label_buildq"), [] {
        TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), "QUEUE_SIZE");
        text.AddInt("SIZE", 0);
        return FormatText(text, GetSettings().GetTextVariantKey());
    }());
    // The order matters: the ship comes first and so gets the date, the pikemen wait as a regular
    // unit, and the last entry is queued as a hired company.
    Queue(m_city, Unit("carrack"));
    Queue(m_city, Unit("levy_pikemen"));
    Queue(m_city, Unit("mounted_sergeants"), true);
    m_view->Update();
    const auto rows = QueueRows(Camp());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->GetUnitType(), Unit("carrack"));
    EXPECT_EQ(rows[0]->GetWindow()->GetInstantTextBox("subunit_date")->GetText(),
              (*m_city->GetConstructions().begin())->GetCompletionDate().ToDisplayString(GetSettings().GetTextVariantKey()));
    EXPECT_EQ(rows[1]->GetWindow()->GetInstantTextBox("subunit_date")->GetText(), PanelText("UNIT_QUEUED"));
    EXPECT_EQ(rows[1]->GetWindow()->GetInstantTextBox("unit_name")->GetText(), Unit("levy_pikemen")->GetDisplayName());
    EXPECT_EQ(rows[1]->GetWindow()->GetIcon("icon_type")->GetLayer(), 1);
    EXPECT_EQ(rows[2]->GetWindow()->GetWindowType().GetName(), "queue_entry_merc");
    EXPECT_EQ(rows[1]->GetWindow()->GetWindowType().GetName(), "queue_entry");
    // The count includes the ship and the hired company.
    EXPECT_NE(RowLabel(Camp(), "label_buildq").find('3'), std::string::npos);
}

// A cancel posts one command for its place while the type there matches,
// and none once the queue moved another type there.
TEST_F(ArmyBuildViewTest, ACancelPostsOneCommandOnlyWhileTheTypeMatches) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    Queue(m_city, Unit("levy_pikemen"));
    Queue(m_city, Unit("mounted_sergeants"));
    m_view->Update();
    // These rows are kept past the later removal on purpose. An Update after it would rebuild them
    // from the new queue, and the mismatch under test would be gone.
    auto rows = QueueRows(Camp());
    ASSERT_EQ(rows.size(), 2u);
    rows[1]->GetWindow()->GetButton("qband_regiment")->Click();
    auto cancels = Orders(KW_CANCEL_UNIT);
    ASSERT_EQ(cancels.size(), 1u);
    // The count field carries the row's place in the queue, counted from zero, so the second row
    // sends 1.
    EXPECT_EQ(cancels[0].count, 1);
    EXPECT_EQ(cancels[0].unit, Unit("mounted_sergeants"));
    EXPECT_EQ(cancels[0].province, m_city->GetId());
    EXPECT_EQ(cancels[0].country, m_player->GetTag());
    // The first construction leaves (without a refresh): the second row's
    // place now holds nothing, the first row's place a cavalry regiment.
    m_city->DestroyConstruction((*m_city->GetConstructions().begin()));
    // The queue now holds the cavalry alone, at place 0. Row 1 looks at place 1 and finds nothing;
    // row 0 expects pikemen at place 0 and finds cavalry.
    rows[1]->GetWindow()->GetButton("qband_regiment")->Click();
    rows[0]->GetWindow()->GetButton("qband_regiment")->Click();
    // The one order is the earlier cancel, which Orders still returns, so neither stale click
    // added another.
    EXPECT_EQ(Orders(KW_CANCEL_UNIT).size(), 1u);
}

// The headings and the value icons explain themselves.
TEST_F(ArmyBuildViewTest, HeadingsAndValueIconsExplainThemselves) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    m_view->Update();
    EXPECT_EQ(Tip(*m_view, Camp().GetTextLabel("label_fire")), PanelText("FIREDESCR"));
    EXPECT_EQ(Tip(*m_view, Camp().GetTextLabel("label_shock")), PanelText("SHOCKDESCR"));
    EXPECT_EQ(Tip(*m_view, Camp().GetTextLabel("label_morale")), PanelText("MORALEDESCR"));
    const CSubUnitDefinition& cavalry = *Unit("mounted_sergeants");
    CFixedWindow& row = UnitRow(1);
    TextSubstitutionList fire = GetText(MakeSourceLocation("test", 1), "OFFENSEFIRE");
    fire.AddList("VALUE", GetText(MakeSourceLocation("test", 1), std::to_string(cavalry.GetOffensiveFire())));
    EXPECT_EQ(Tip(*m_view, row.GetIcon("fire_offensive")), FormatText(fire, GetSettings().GetTextVariantKey()));
    // Guards the comparison above: if VALUE were left unreplaced on both sides, the texts would
    // still be equal but would lack the number.
    EXPECT_NE(Tip(*m_view, row.GetIcon("fire_offensive")).find(std::to_string(cavalry.GetOffensiveFire())),
              std::string::npos);
    // The second text of a value icon is the same explanation its column heading gives.
    EXPECT_EQ(Tip(*m_view, row.GetIcon("fire_offensive"), true), PanelText("FIREDESCR"));
    EXPECT_EQ(Tip(*m_view, row.GetIcon("shock_defensive"), true), PanelText("SHOCKDESCR"));
    EXPECT_EQ(Tip(*m_view, row.GetIcon("morale_defensive"), true), PanelText("MORALEDESCR"));
    EXPECT_EQ(Tip(*m_view, row.GetIcon("icon_type")), cavalry.GetCategoryName());
    // Another window's widget of the same name answers nothing.
    EXPECT_EQ(Tip(*m_view, Page("mercenary_camp").GetTextLabel("label_fire")), "");
}

// The pages' widgets reach their tooltips through the panel: the rows carry
// the panel's tag.
TEST_F(ArmyBuildViewTest, ThePanelAsksThePageForItsRowsTooltips) {
    ASSERT_NO_FATAL_FAILURE(OpenArmy());
    m_view->Update();
    EXPECT_EQ(Banner(0).GetTag(), "province_view");
    STooltipData record;
    // Asks the panel instead of the view, to cover the step that passes the question on to the
    // current page.
    m_panel->GetWidgetTooltip(record, Banner(0));
    EXPECT_EQ(record.header, PanelText("RECRUIT_REGIMENT"));
}

// Every key the building pages show is in the sample localisation.
TEST_F(ArmyBuildViewTest, TheSampleLocalisationHasEveryKeyOfThePages) {
    std::string keys;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "localisation")) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Keeps the part of each line before the first semicolon, or the whole line if it has
        // none, with a newline on both sides. "HULL;..." becomes "\nHULL\n", so a search for HULL
        // can't be satisfied by HULLDESC.
        for (std::string line; std::getline(in, line);) keys += "\n" + line.substr(0, line.find(';')) + "\n";
    }
    // The search is exact, so spelling and case must match the localisation files.
    const char* const pageKeys[] = {
        "DAYS", "QUEUE_SIZE", "UNIT_QUEUED", "FIREDESCR", "SHOCKDESCR", "MORALEDESCR", "OFFENSEDESCR", "FIRESHOCK",
        "FIREMORALE", "OFFENSEFIRE", "DEFENSEFIRE", "OFFENSESHOCK", "DEFENSESHOCK", "OFFENSEMORALE", "DEFENSEMORALE",
        "HULL", "HULLDESC", "CANNON", "CANNONDESC", "SPEED", "SPEEDDESC", "RECRUIT_REGIMENT", "RECRUIT_SHIP",
        "AFFORD_REGIMENT", "AFFORD_SHIP", "AFFORD_SHIP_COST", "PROVINCE_OCCUPIED", "NOMANPOWER", "RECRUIT_BATTLE",
        "RECRUIT_SIEGE", "NONE_AVAILABLE", "NO_MERCS_DESC", "BACK_TO_MAIN", "BUILDPRICE", "COST_MONTHS",
        "ALLREADYTHERE", "ONGOINGBUILD", "FINISHED_ON", "NOTECH", "ISBLOCKED", "REQ", "NOT_IN_CAPITAL", "NOT_IN_PORT",
        "NOTBUILD", "CONFIRMBUILDTITLE", "CONFIRMBUILDTEXTLEDGER", "refinery", "dye_works", "fort3"};
    for (const char* key : pageKeys) EXPECT_NE(keys.find("\n" + std::string(key) + "\n"), std::string::npos) << key;
    // The unit types' descriptions.
    for (const char* unit : {"levy_pikemen", "mounted_sergeants", "bombard_train", "carrack", "caravel", "coastal_galley",
                             "cog_transport"})
        EXPECT_NE(keys.find("\n" + std::string(unit) + "DESCR\n"), std::string::npos) << unit;
}

// Each page's back button returns to the overview.
TEST_F(ArmyBuildViewTest, BackButtonsReturnToTheOverview) {
    // Uses Open instead of OpenArmy because each case opens its own page; m_view stays null in
    // this test.
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    // Lambdas without captures convert to plain function pointers, which lets the table hold each
    // page's opening call. Button names differ in case between pages and are passed on as written.
    const struct {
        const char* page;
        const char* button;
        void (*open)(CProvincePanel&);
    } cases[] = {
        {"regimental_camp", "back_button", [](CProvincePanel& p) { p.OnBuildRegiment(); }},
        {"mercenary_camp", "back_button", [](CProvincePanel& p) { p.OnBuildMercenary(); }},
        {"shipyard", "back_button", [](CProvincePanel& p) { p.OnBuildShip(); }},
        {"build_buildings", "Back_Button", [](CProvincePanel& p) { p.OnBuildBuilding(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        c.open(*m_panel);
        ASSERT_TRUE(Page(c.page).IsVisible());
        CButton* back = Page(c.page).GetButton(c.button);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsVisible());
        back->Click();
        // This also leaves the panel on the overview for the next case.
        EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
        EXPECT_FALSE(Page(c.page).IsVisible());
    }
}
