#include "source/provinceview/PanelWorld.h"

#include "data/Keywords.h"
#include "gui/PictureButton.h"
#include "map/ProvinceHistory.h"
#include "rules/Building.h"

using ProvincePanelTest = PanelWorld;

namespace {

const char* const kPages[] = {"province_info_window", "marketplace", "build_buildings", "regimental_camp",
                              "mercenary_camp",       "shipyard",    "decisions_view"};

}  // namespace

// Made with the screen: the overview shown, the six other pages hidden, the
// panel closed, the last two slots of the page table empty.
TEST_F(ProvincePanelTest, StartsClosedOnTheOverview) {
    EXPECT_FALSE(m_panel->IsOpen());
    EXPECT_FALSE(Window().IsVisible());
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
    for (int32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(kPages[k]);
        ASSERT_NE(m_panel->GetSubView(k), nullptr);
        ASSERT_EQ(m_panel->GetSubView(k)->GetWindow(), Window().GetSubWindow(kPages[k]));
        EXPECT_EQ(m_panel->GetSubView(k)->GetWindow()->IsVisible(), k == 0);
    }
    EXPECT_EQ(m_panel->GetSubView(7), nullptr);
    EXPECT_EQ(m_panel->GetSubView(8), nullptr);
    EXPECT_EQ(Window().GetTag(), "province_view");
    EXPECT_EQ(InfoButton("build_building_button").GetTag(), "province_view") << "the tag reaches the pages";
    ASSERT_NE(Window().GetSubWindow("ColonyWindow"), nullptr);
}

// Which panes and buttons each kind of province gets.
TEST_F(ProvincePanelTest, OwnColonyForeignAndUnownedProvincesOpenTheirPanes) {
    const struct {
        const char* name;
        CProvince* province;
        bool diplomacy, colony, buildButton, nameEditable;
    } cases[] = {
        {"own city", m_city, false, false, true, true},
        {"own colony", m_colony, false, true, false, true},
        {"foreign", m_foreign, true, false, false, false},
        {"unowned", m_unowned, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(c.province));
        EXPECT_TRUE(m_panel->IsOpen());
        EXPECT_TRUE(Window().IsVisible());
        EXPECT_EQ(m_panel->GetDiplomacyPane().IsShown(), c.diplomacy);
        EXPECT_EQ(m_panel->GetColonyPane().IsVisible(), c.colony);
        EXPECT_FALSE(m_panel->GetSpyPane().IsShown());
        EXPECT_EQ(InfoButton("build_building_button").IsVisible(), c.buildButton);
        const CEditBox* name = Window().GetEditBox("provincetext_provincename");
        EXPECT_EQ(name->GetText(), c.province->GetName());
        EXPECT_EQ(!name->IsReadOnly(), c.nameEditable);
        EXPECT_TRUE(Info().IsVisible()) << "the overview is the body";
    }
    m_panel->OnClose();
    EXPECT_FALSE(m_panel->IsOpen());
    EXPECT_FALSE(Window().IsVisible());
    EXPECT_TRUE(m_screen->GetSelection().GetObjects().empty());
}

// The regiment and ship buttons follow the cores: none, the player's, or
// only another country's.
TEST_F(ProvincePanelTest, TheRegimentAndShipButtonsFollowTheCores) {
    const struct {
        const char* name;
        bool playerCore, otherCore;
        bool regiments, ships;
    } cases[] = {
        {"no core", false, false, false, false},
        {"the player's", true, false, true, true},
        {"another's only", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (!m_city->GetCores().empty()) m_city->RemoveCore(m_city->GetCores().front(), false);
        if (c.playerCore) m_city->AddCore(m_player->GetTag(), false);
        if (c.otherCore) m_city->AddCore(m_other->GetTag(), false);
        m_panel->SetProvince(m_unowned);
        m_panel->SetProvince(m_city);
        EXPECT_EQ(InfoButton("build_landunit_button").IsEnabled(), c.regiments);
        EXPECT_EQ(InfoButton("build_navy_button").IsEnabled(), c.ships);
    }
}

// The ship button of an own port shows from the technology group's 0.400
// on; an inland province never shows it.
TEST_F(ProvincePanelTest, TheShipButtonNeedsAPortAndAFourHundredthsGroup) {
    CProvince* port = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !port; ++id)
        if (CProvince* p = Province(id); p && p->IsLand() && p->GetTemplate() && p->GetTemplate()->HasPortSeaProvince() &&
                                         p != m_foreign)
            port = p;
    ASSERT_NE(port, nullptr) << "the tiny world has a port";
    const CKT7Date date = State().GetCurrentDate();
    port->SetOwner(m_player->GetTag(), date, false, false);
    port->SetController(m_player->GetTag(), date, false);
    port->SetCitySize(CFixedPoint(5000 * 1000), false, false);
    port->AddCore(m_player->GetTag(), false);
    ASSERT_TRUE(port->IsOwnedPort());
    CProvince* inland = m_city->IsOwnedPort() ? nullptr : m_city;
    const struct {
        const char* group;
        CProvince* province;
        bool shown;
    } cases[] = {
        {"ships_below", port, false},
        {"ships_from", port, true},
        {"ships_from", inland, false},
    };
    for (const auto& c : cases) {
        if (!c.province) continue;
        SCOPED_TRACE(std::string(c.group) + " " + c.province->GetName());
        const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(c.group);
        ASSERT_NE(group, nullptr);
        m_player->SetTechnologyGroup(group, false);
        EXPECT_EQ(m_player->CanBuildNavy(), group->GetModifier().GetRaw() >= 400);
        m_screen->CloseProvinceView();
        m_panel->SetProvince(m_unowned);
        ASSERT_NO_FATAL_FAILURE(Open(c.province));
        EXPECT_EQ(InfoButton("build_navy_button").IsVisible(), c.shown);
    }
}

// A foreign province whose owner's capital the player has never seen asks
// for it once; once the discovery is executed, never again.
TEST_F(ProvincePanelTest, AForeignOwnersUnseenCapitalIsDiscoveredOnce) {
    CProvince* capital = Province(m_other->GetCapital());
    ASSERT_NE(capital, nullptr);
    capital->Undiscover(m_player->GetTag());
    if (capital->IsDiscoveredBy(m_player->GetTag())) GTEST_SKIP() << "the world's discovery is off";
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    EXPECT_EQ(m_posted.discovered, (std::vector<int32_t>{capital->GetId()}));
    m_startUp.GetApplication()->UpdateSessions();
    EXPECT_TRUE(capital->IsDiscoveredBy(m_player->GetTag()));
    m_screen->CloseProvinceView();
    m_panel->SetProvince(m_unowned);
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    EXPECT_EQ(m_posted.discovered.size(), 1u);
    EXPECT_TRUE(m_panel->GetDiplomacyPane().IsShown());
}

// The mercenary page stays on a foreign province the player holds, and goes
// on one of the player's own that another country holds.
TEST_F(ProvincePanelTest, TheMercenaryPageSurvivesOnlyWhereThePlayerHoldsTheLand) {
    const CKT7Date date = State().GetCurrentDate();
    m_foreign->SetController(m_player->GetTag(), date, false);
    CProvince* occupied = m_colony;
    occupied->SetCitySize(CFixedPoint(5000 * 1000), false, false);
    occupied->SetController(m_other->GetTag(), date, false);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    m_panel->ShowPage(PROVINCE_PAGE_MERCENARIES);
    ASSERT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_MERCENARIES);
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_MERCENARIES) << "held foreign land keeps it";
    EXPECT_TRUE(Window().GetSubWindow("mercenary_camp")->IsVisible());
    ASSERT_NO_FATAL_FAILURE(Open(occupied));
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW) << "own occupied land drops it";
    EXPECT_FALSE(Window().GetSubWindow("mercenary_camp")->IsVisible());
    EXPECT_TRUE(Info().IsVisible());
}

// The name box's edit is posted once, trimmed, when the panel moves on;
// blanks or an unchanged name post nothing, a foreign province never.
TEST_F(ProvincePanelTest, ARenameIsPostedOnceTrimmedWhenThePanelMovesOn) {
    const struct {
        const char* name;
        CProvince* province;
        std::string typed;
        std::vector<std::string> posted;
    } cases[] = {
        {"own, padded", m_city, "  Neuburg ", {"Neuburg"}},
        {"own, blanks", m_city, " \t ", {}},
        {"own, unchanged", m_city, "", {}},
        {"foreign", m_foreign, "Neuburg", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_posted.names.clear();
        ASSERT_NO_FATAL_FAILURE(Open(c.province));
        CEditBox* box = Window().GetEditBox("provincetext_provincename");
        box->SetText(c.typed.empty() ? c.province->GetName() : c.typed);
        ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
        // Selecting the same province again posts nothing more.
        m_panel->SetProvince(m_unowned);
        EXPECT_EQ(m_posted.names, c.posted);
    }
    // Closing after an edit posts it once, however often the panel moves on.
    m_posted.names.clear();
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    Window().GetEditBox("provincetext_provincename")->SetText("Altdorf");
    m_panel->OnClose();
    m_panel->SetProvince(m_unowned);
    EXPECT_EQ(m_posted.names, (std::vector<std::string>{"Altdorf"}));
    // Executed, the last rename names the province.
    m_startUp.GetApplication()->UpdateSessions();
    EXPECT_EQ(m_city->GetName(), "Altdorf");
}

// Page handlers that text commands call do nothing without a province, and
// the trade page needs a centre of trade.
TEST_F(ProvincePanelTest, PageHandlersWithoutAProvinceOrCentreDoNothing) {
    for (int32_t page = PROVINCE_PAGE_TRADE; page <= PROVINCE_PAGE_SPIES; ++page) {
        m_panel->ShowPage(page);
        EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW) << page;
    }
    m_city->SetCenterOfTrade(nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    m_panel->OnCenterOfTrade();
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
    EXPECT_EQ(m_panel->GetProvince(), m_city);
}

// The building box: the year of the building's history entry, or the text
// for buildings older than the game.
TEST_F(ProvincePanelTest, TheBuildingBoxTellsTheYearItWasBuilt) {
    CBuilding* granary = GetBuildingDatabase()->Find("granary_hall");
    ASSERT_NE(granary, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CFixedWindow& box = *Window().GetSubWindow("building_info_window");
    m_panel->SelectBuilding("granary_hall");
    EXPECT_TRUE(box.IsVisible());
    EXPECT_FALSE(Info().IsVisible()) << "the box replaces the body";
    EXPECT_EQ(box.GetTextLabel("name")->GetText(), granary->GetDisplayName());
    EXPECT_EQ(box.GetTextLabel("build_year")->GetText(), PanelText("BEFORE_START"));
    auto block1512 = std::make_shared<CProvinceHistoryEntry>(m_city);
    block1512->SetDate(CKT7Date("1512.3.1"));
    block1512->AddChild(std::make_shared<CBuildingChange>(m_city, granary, true));
    m_city->GetHistory().InsertChild(block1512);
    m_panel->SelectBuilding("granary_hall");
    TextSubstitutionList built = GetText(MakeSourceLocation("test", 1), "BUILDING_YEAR");
    built.AddInt("DATE", 1512);
    EXPECT_EQ(box.GetTextLabel("build_year")->GetText(), FormatText(built, GetSettings().GetTextVariantKey()));
    m_panel->SelectBuilding("no_such_building");
    EXPECT_FALSE(box.IsVisible());
    // The pointer over a building model, then over the ground.
    m_panel->SetHoveredBuilding("granary_hall");
    STooltipData record;
    ASSERT_TRUE(m_panel->GetTooltip(record));
    EXPECT_EQ(record.header, granary->GetDisplayName());
    m_panel->ClearHoveredBuilding();
    EXPECT_FALSE(m_panel->HasInfoBuilding());
    EXPECT_FALSE(m_panel->GetTooltip(record));
}

// The trade page of a province's centre: the panel shows the centre's
// province while the page is given the province the player came from; the
// back action selects that province again, the overview stays where it is.
TEST_F(ProvincePanelTest, TheTradePageVisitsTheCentreAndComesBack) {
    // A centre in the player's colony, where the city trades.
    CProvince* from = m_city;
    CProvince* seat = m_colony;
    ASSERT_NE(GetTradeManagement(), nullptr);
    CCenterOfTrade* centre = GetTradeManagement()->CreateCenterOfTrade(*seat, false);
    ASSERT_NE(centre, nullptr);
    from->SetCenterOfTrade(centre);
    ASSERT_TRUE(centre->IsValid());
    const CKT7Date date = State().GetCurrentDate();
    for (CProvince* p : {from, seat}) {
        p->SetOwner(m_player->GetTag(), date, false, false);
        p->SetController(m_player->GetTag(), date, false);
        p->SetCitySize(CFixedPoint(5000 * 1000), false, false);
    }
    ASSERT_NO_FATAL_FAILURE(Open(from));
    m_panel->OnCenterOfTrade();
    EXPECT_EQ(m_panel->GetProvince(), seat);
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_TRADE);
    EXPECT_EQ(m_panel->GetSubView(CProvincePanel::SUB_TRADE)->GetProvince(), from);
    EXPECT_EQ(m_panel->GetReturnProvince(), from);
    m_panel->CloseSubView();
    EXPECT_EQ(m_panel->GetProvince(), from);
    EXPECT_EQ(m_panel->GetReturnProvince(), nullptr);
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
    m_panel->OnCenterOfTrade();
    m_panel->ShowOverview();
    EXPECT_EQ(m_panel->GetProvince(), seat) << "the overview stays on the centre's province";
    EXPECT_EQ(m_panel->GetReturnProvince(), nullptr);
    // Selecting another province from the trade page goes back to the overview first.
    m_panel->OnCenterOfTrade();
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
}
