#include "source/provinceview/BuildWorld.h"

#include <chrono>
#include <cstdio>

#include "data/Keywords.h"
#include "graphics/GraphicalObject.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "gui/GuiButton.h"
#include "ingame/KT7DialogGui.h"
#include "map/ProvinceTemplate.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "provinceview/BuildBuildingsView.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"

namespace {

// The rows of a layout: each place's building, its row, F for the fort.
std::string Rows(const std::vector<SBuildingButtonPlace>& places) {
    std::string text;
    int32_t row = 0;
    for (const SBuildingButtonPlace& place : places) {
        if (place.row != row) {
            if (row) text += " | ";
            row = place.row;
        } else {
            text += ",";
        }
        text += place.fort ? "F" + std::to_string(place.building) : std::to_string(place.building);
    }
    return text;
}

const CBuilding* Building(const char* name) { return GetBuildingDatabase()->Find(name); }

}  // namespace

// Half the ordinary buildings in the first row, the rest and the fort
// button in the second, the manufactories in the third; index 0 never.
// Without "refinery" there is no manufactory row, without "fort1" no fort
// button.
TEST(BuildingButtonLayoutTest, RowsFollowTheRefineryAndTheFirstFort) {
    const struct {
        int32_t refinery, fort1, count;
        const char* rows;
    } cases[] = {
        {7, 10, 13, "1,2,3 | 4,5,6,F10 | 7,8,9"},
        {8, 11, 14, "1,2,3,4 | 5,6,7,F11 | 8,9,10"},
        {-1, 10, 13, "1,2,3,4,5 | 6,7,8,9,F10"},
        {7, -1, 10, "1,2,3 | 4,5,6 | 7,8,9"},
        {-1, -1, 5, "1,2 | 3,4"},
        {1, 2, 4, "F2 | 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.refinery) + " " + std::to_string(c.fort1));
        EXPECT_EQ(Rows(LayOutBuildingButtons(c.refinery, c.fort1, c.count)), c.rows);
    }
}

class BuildingsViewTest : public BuildWorld {
protected:
    void SetUp() override {
        BuildWorld::SetUp();
        if (HasFatalFailure()) return;
        // Every level of every table: the buildings any level allows.
        CTechnologyDatabase& technology = GetTechnologyDatabase();
        for (int32_t t = 0; t < technology.GetTableCount(); ++t)
            if (const CTechnologyTable* table = technology.GetTable(t); table && table->GetLevelCount() > 0)
                m_player->GetTechnologyStatus().SetLevel(t, table->GetLevelCount() - 1);
        m_player->GetTechnologyStatus().RebuildBonuses();
        ASSERT_TRUE(m_player->GetTechnology().AllowsBuilding(*Building("granary_hall")));
    }
    void OpenPage(CProvince* province) {
        ASSERT_NO_FATAL_FAILURE(Open(province));
        m_panel->OnBuildBuilding();
        ASSERT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_BUILDINGS);
        m_view = dynamic_cast<CBuildBuildingsView*>(m_panel->GetSubView(CProvincePanel::SUB_BUILDINGS));
        ASSERT_NE(m_view, nullptr);
        m_view->Update();
    }
    // The player's level of a technology table, by the table's name.
    const CTechnologyTable* SetTableLevel(const char* name, int32_t level) {
        CTechnologyDatabase& technology = GetTechnologyDatabase();
        for (int32_t t = 0; t < technology.GetTableCount(); ++t)
            if (const CTechnologyTable* table = technology.GetTable(t); table && table->GetName() == name) {
                m_player->GetTechnologyStatus().SetLevel(t, level);
                m_player->GetTechnologyStatus().RebuildBonuses();
                return table;
            }
        ADD_FAILURE() << "no table " << name;
        return nullptr;
    }
    CFixedWindow& BuildPage() const { return Page("build_buildings"); }
    CButton& ButtonFor(const char* name) const {
        const int32_t index = Building(name)->GetIndex();
        for (size_t k = 0; k < m_view->GetPlaces().size(); ++k)
            if (!m_view->GetPlaces()[k].fort && m_view->GetPlaces()[k].building == index) return *m_view->GetButtons()[k];
        return FortButton();
    }
    CIcon& OverlayFor(const char* name) const {
        const CButton& button = ButtonFor(name);
        for (size_t k = 0; k < m_view->GetButtons().size(); ++k)
            if (m_view->GetButtons()[k] == &button) return *m_view->GetOverlays()[k];
        return *m_view->GetOverlays()[0];
    }
    CButton& FortButton() const { return *dynamic_cast<CButton*>(BuildPage().GetChild("build_building_button_fort")); }
    CIcon& FortOverlay() const {
        for (size_t k = 0; k < m_view->GetPlaces().size(); ++k)
            if (m_view->GetPlaces()[k].fort) return *m_view->GetOverlays()[k];
        return *m_view->GetOverlays()[0];
    }
    static bool Enabled(const CButton& button) { return button.GetState() != CButton::STATE_DISABLED; }
    void Build(CProvince* province, const char* name) { province->AddBuilding(Building(name), false); }
    // A building under way in the province.
    void StartBuilding(CProvince* province, const char* name) {
        auto construction = std::make_unique<CBuildingConstruction>();
        construction->SetBuiltType(Building(name));
        construction->SetCountry(m_player->GetTag());
        const CKT7Date today = State().GetCurrentDate();
        construction->SetDates(today, CKT7Date(std::to_string(today.GetYear() + 1) + ".1.1"));
        province->AddConstruction(std::move(construction));
    }

    CBuildBuildingsView* m_view = nullptr;
};

// The sample buildings: F = 15, G = 18; the buttons carry their names and
// frames, the overlays are numbered in creation order.
TEST_F(BuildingsViewTest, TheSampleBuildingsMakeThreeRowsAndAFortButton) {
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    EXPECT_EQ(Building("refinery")->GetIndex(), 15);
    EXPECT_EQ(Building("fort1")->GetIndex(), 18);
    EXPECT_EQ(Rows(m_view->GetPlaces()), "1,2,3,4,5,6,7 | 8,9,10,11,12,13,14,F18 | 15,16,17");
    EXPECT_EQ(BuildPage().GetChild("build_building_button_1"), m_view->GetButtons()[0]);
    EXPECT_EQ(BuildPage().GetChild("build_building_button_0"), nullptr);
    ASSERT_NE(BuildPage().GetChild("build_building_button_manifacture15"), nullptr);
    EXPECT_EQ(BuildPage().GetChild("build_building_overlay_17"), m_view->GetOverlays()[17]);
    EXPECT_EQ(m_view->GetButtons()[4]->GetLayer(), 5);
    EXPECT_EQ(BuildPage().GetChild("build_building_button_manifacture16")->GetLayer(), 16);
    for (CButton* button : m_view->GetButtons()) EXPECT_TRUE(button->IsVisible());
}

// The fort button stands for the first missing level; with every level
// built it is disabled, keeps its frame and shows the built mark.
TEST_F(BuildingsViewTest, TheFortButtonShowsTheNextMissingLevel) {
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    EXPECT_EQ(FortButton().GetLayer(), Building("fort1")->GetIndex());
    EXPECT_TRUE(Enabled(FortButton()));
    Build(m_city, "fort1");
    Build(m_city, "fort2");
    m_view->Update();
    EXPECT_EQ(FortButton().GetLayer(), Building("fort3")->GetIndex());
    Build(m_city, "fort3");
    m_view->Update();
    EXPECT_FALSE(Enabled(FortButton()));
    EXPECT_EQ(FortButton().GetLayer(), Building("fort3")->GetIndex()) << "the frame it showed last";
    EXPECT_EQ(FortOverlay().GetLayer(), 2);
    const std::string tip = Tip(*m_view, &FortButton());
    EXPECT_EQ(tip, Building("fort3")->GetDisplayName() + "\n" + PanelText("ALLREADYTHERE"));
    // Levels 1 and 2 only: a click orders the third.
    m_city->RemoveBuilding(Building("fort3"), false);
    m_view->Update();
    m_player->SetTreasury(CFixedPoint(100000 * 1000));
    FortButton().SetState(CButton::STATE_NORMAL);
    m_view->OnBuildingClicked(FortButton());
    const auto orders = Orders(KW_CONSTRUCTBUILDING);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].building, Building("fort3"));
    EXPECT_EQ(orders[0].province, m_city->GetId());
}

// The treasury equal to the cost enables the button, while the tooltip
// names the price; above it the tooltip gives the cost line.
TEST_F(BuildingsViewTest, ATreasuryEqualToTheCostEnablesTheButtonAndNamesThePrice) {
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    const CBuilding& granary = *Building("granary_hall");
    const CFixedPoint cost = m_player->GetBuildingCost(granary);
    m_player->SetTreasury(cost);
    m_view->Update();
    EXPECT_TRUE(Enabled(ButtonFor("granary_hall")));
    EXPECT_EQ(OverlayFor("granary_hall").GetLayer(), 4);
    TextSubstitutionList price = GetText(MakeSourceLocation("test", 1), "BUILDPRICE");
    price.AddString("PRICE", FixedPointToStringFixed(cost, 2));
    EXPECT_EQ(Tip(*m_view, &ButtonFor("granary_hall")),
              granary.GetDisplayName() + "\n" + FormatText(price, GetSettings().GetTextVariantKey()));
    EXPECT_EQ(Tip(*m_view, &ButtonFor("granary_hall"), true), granary.GetEffectsText());
    m_player->SetTreasury(cost + CFixedPoint(1));
    m_view->Update();
    const std::string line = BuildingCostLine(m_player, granary);
    EXPECT_EQ(Tip(*m_view, &ButtonFor("granary_hall")), granary.GetDisplayName() + "\n" + line);
    EXPECT_EQ(Tip(*m_view, &OverlayFor("granary_hall")), Tip(*m_view, &ButtonFor("granary_hall")))
        << "the overlay answers as its button";
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(cost.GetRaw()) / 1000.0);
    EXPECT_NE(line.find(amount), std::string::npos) << line;
    EXPECT_NE(line.find(std::to_string(granary.GetTime())), std::string::npos) << line;
    m_player->SetTreasury(cost - CFixedPoint(1));
    m_view->Update();
    EXPECT_FALSE(Enabled(ButtonFor("granary_hall")));
}

// The overlays: built, locked by technology, under way, or neutral.
TEST_F(BuildingsViewTest, OverlaysMarkBuiltLockedAndUnderWay) {
    // Production up to the royal mint, short of the refinery.
    SetTableLevel("production_tech", 4);
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    Build(m_city, "toll_house");
    m_view->Update();
    EXPECT_EQ(OverlayFor("toll_house").GetLayer(), 2);
    EXPECT_FALSE(Enabled(ButtonFor("toll_house")));
    // The player's level does not allow the refinery.
    EXPECT_EQ(OverlayFor("refinery").GetLayer(), 1);
    EXPECT_FALSE(Enabled(ButtonFor("refinery")));
    EXPECT_EQ(OverlayFor("granary_hall").GetLayer(), 4);
    // The chancery under way: it and every other allowed, affordable building
    // not built show 3; what the owner cannot pay shows 4, except the one
    // under way.
    StartBuilding(m_city, "grand_chancery");
    m_player->SetTreasury(m_player->GetBuildingCost(*Building("granary_hall")) + CFixedPoint(1));
    ASSERT_GT(m_player->GetBuildingCost(*Building("grand_chancery")), m_player->GetTreasury());
    ASSERT_GT(m_player->GetBuildingCost(*Building("shipyard")), m_player->GetTreasury());
    m_view->Update();
    EXPECT_EQ(OverlayFor("grand_chancery").GetLayer(), 3) << "under way, though the owner cannot pay";
    EXPECT_EQ(OverlayFor("granary_hall").GetLayer(), 3);
    EXPECT_EQ(OverlayFor("royal_mint").GetLayer(), 3);
    EXPECT_FALSE(Enabled(ButtonFor("granary_hall")));
    EXPECT_EQ(OverlayFor("shipyard").GetLayer(), 4);
    EXPECT_EQ(OverlayFor("toll_house").GetLayer(), 2);
    EXPECT_EQ(OverlayFor("refinery").GetLayer(), 1);
    // Its tooltip: the building under way, the cost line and the date.
    const std::string detail = Tip(*m_view, &ButtonFor("granary_hall"), true);
    EXPECT_EQ(Tip(*m_view, &ButtonFor("granary_hall")),
              Building("granary_hall")->GetDisplayName() + "\n" + PanelText("ONGOINGBUILD"));
    EXPECT_EQ(detail, Building("granary_hall")->GetEffectsText() + "\n" +
                          BuildingCostLine(m_player, *Building("granary_hall")) + "\n" + [&] {
                              TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), "FINISHED_ON");
                              text.AddString("DATE", (*m_city->GetConstructions().begin())
                                                         ->GetCompletionDate()
                                                         .ToDisplayString(GetSettings().GetTextVariantKey()));
                              return FormatText(text, GetSettings().GetTextVariantKey());
                          }());
}

// The reasons, in their order.
TEST_F(BuildingsViewTest, TooltipsGiveTheFirstReason) {
    const CTechnologyTable* production = SetTableLevel("production_tech", 4);
    ASSERT_NE(production, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    // A building the player's level does not allow: the first level that
    // does, and its table.
    TextSubstitutionList notech = GetText(MakeSourceLocation("test", 1), "NOTECH");
    notech.AddList("LVL", GetText(MakeSourceLocation("test", 1), "5"));
    notech.AddList("TABLE", GetText(MakeSourceLocation("test", 1), production->GetDisplayName()));
    EXPECT_EQ(Tip(*m_view, &ButtonFor("refinery")),
              Building("refinery")->GetDisplayName() + "\n" + FormatText(notech, GetSettings().GetTextVariantKey()));
    EXPECT_EQ(Tip(*m_view, &ButtonFor("refinery"), true),
              Building("refinery")->GetEffectsText() + "\n" + BuildingCostLine(m_player, *Building("refinery")));
    // Blocked by a building of its list: the name, no cost line.
    Build(m_city, "harbour_quay");
    EXPECT_EQ(Tip(*m_view, &ButtonFor("toll_house")), Building("toll_house")->GetDisplayName() + "\n" +
                                                           PanelText("ISBLOCKED") + " " +
                                                           Building("harbour_quay")->GetDisplayName());
    EXPECT_EQ(Tip(*m_view, &ButtonFor("toll_house"), true), Building("toll_house")->GetEffectsText());
    m_city->RemoveBuilding(Building("harbour_quay"), false);
    // Capital only, outside the capital: the one text, no detail.
    m_player->SetCapitalId(m_colony->GetId());
    TextSubstitutionList capital = GetText(MakeSourceLocation("test", 1), "NOT_IN_CAPITAL");
    capital.AddString("BUILDING", Building("grand_chancery")->GetDisplayName());
    EXPECT_EQ(Tip(*m_view, &ButtonFor("grand_chancery")), FormatText(capital, GetSettings().GetTextVariantKey()));
    EXPECT_EQ(Tip(*m_view, &ButtonFor("grand_chancery"), true), "");
    m_player->SetCapitalId(m_city->GetId());
    // Port only, inland.
    if (!m_city->IsOwnedPort()) {
        TextSubstitutionList port = GetText(MakeSourceLocation("test", 1), "NOT_IN_PORT");
        port.AddString("BUILDING", Building("harbour_quay")->GetDisplayName());
        EXPECT_EQ(Tip(*m_view, &ButtonFor("harbour_quay")), FormatText(port, GetSettings().GetTextVariantKey()));
    }
    EXPECT_EQ(Tip(*m_view, BuildPage().GetButton("Back_Button")), PanelText("BACK_TO_MAIN"));
    // A widget of the same type from elsewhere answers nothing.
    EXPECT_EQ(Tip(*m_view, &InfoButton("build_building_button")), "");
}

// A building that asks first opens the dialog; agreeing posts the order,
// declining posts nothing.
TEST_F(BuildingsViewTest, AConfirmedBuildingAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    m_player->SetTreasury(CFixedPoint(100000 * 1000));
    m_view->Update();
    ASSERT_TRUE(Enabled(ButtonFor("royal_mint")));
    const size_t before = m_screen->GetUpdateableCount();
    ButtonFor("royal_mint").Click();
    EXPECT_TRUE(Orders(KW_CONSTRUCTBUILDING).empty());
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1) << "the dialog";
    const CBuilding& mint = *Building("royal_mint");
    CConfirmBuilding declined(*m_screen, &mint, m_city);
    ASSERT_NE(declined.GetWindow(), nullptr);
    TextSubstitutionList question = GetText(MakeSourceLocation("test", 1), "CONFIRMBUILDTEXTLEDGER");
    question.AddString("BUILDING", mint.GetDisplayName());
    question.AddString("PROVINCE", m_city->GetName());
    EXPECT_EQ(declined.GetWindow()->GetTextLabel("Description")->GetText(),
              FormatText(question, GetSettings().GetTextVariantKey()) + " " + mint.GetDisplayName() + "\n" +
                  BuildingCostLine(m_player, mint));
    EXPECT_EQ(declined.GetWindow()->GetTextLabel("Title")->GetText(), PanelText("CONFIRMBUILDTITLE"));
    EXPECT_TRUE(declined.IsActive());
    declined.GetWindow()->GetButton("DeclineButton")->Click();
    EXPECT_FALSE(declined.IsActive());
    EXPECT_TRUE(Orders(KW_CONSTRUCTBUILDING).empty());
    CConfirmBuilding agreed(*m_screen, &mint, m_city);
    agreed.GetWindow()->GetButton("AgreeButton")->Click();
    EXPECT_FALSE(agreed.IsActive());
    const auto orders = Orders(KW_CONSTRUCTBUILDING);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].building, &mint);
    EXPECT_EQ(orders[0].province, m_city->GetId());
    // A direct building posts at once.
    ButtonFor("granary_hall").Click();
    EXPECT_EQ(Orders(KW_CONSTRUCTBUILDING).size(), 2u);
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1);
    // Without a building or province the dialog ends without effect.
    EXPECT_FALSE(CConfirmBuilding(*m_screen, nullptr, m_city).IsActive());
}

// The overlays lie over their buttons and take the pointer's clicks: a
// click on one is its button's, and orders nothing while the button is
// disabled.
TEST_F(BuildingsViewTest, AClickOnAnOverlayIsItsButtons) {
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    m_player->SetTreasury(CFixedPoint(100000 * 1000));
    m_view->Update();
    ASSERT_TRUE(Enabled(ButtonFor("toll_house")));
    OverlayFor("toll_house").Click();
    const auto orders = Orders(KW_CONSTRUCTBUILDING);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].building, Building("toll_house"));
    const size_t before = m_screen->GetUpdateableCount();
    OverlayFor("royal_mint").Click();
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1) << "the confirmation, as the button opens it";
    m_player->SetTreasury(CFixedPoint(0));
    m_view->Update();
    ASSERT_FALSE(Enabled(ButtonFor("toll_house")));
    OverlayFor("toll_house").Click();
    EXPECT_EQ(Orders(KW_CONSTRUCTBUILDING).size(), 1u) << "a disabled button's overlay orders nothing";
}

// The pictures follow the culture type's key, in any language.
TEST_F(BuildingsViewTest, ThePicturesFollowTheCultureTypesKeyInAnyLanguage) {
    CInput input = CInput::Text("graphical_culture = northgfx", "country.txt");
    m_player->Read(*input);
    const CGraphicalCultureType* culture = m_player->GetGraphicalCulture();
    ASSERT_NE(culture, nullptr);
    ASSERT_EQ(culture->GetName(), "northgfx");
    GetSettings().SetLanguage(2);
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    const auto* sprite = dynamic_cast<const C2dVisibleObject*>(m_view->GetButtons()[0]->GetSprite());
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetSpriteType(), nullptr);
    EXPECT_EQ(sprite->GetSpriteType()->GetName(), "GFX_building_" + culture->GetName());
    EXPECT_EQ(m_view->GetButtons()[0]->GetLayer(), 1) << "the frame stays";
}

// Updates of an unchanged province change nothing; the page's update time
// against the overview's is recorded (a figure, not a limit).
TEST_F(BuildingsViewTest, RepeatedUpdatesChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenPage(m_city));
    const auto marks = [&] {
        std::vector<int32_t> state;
        for (size_t k = 0; k < m_view->GetButtons().size(); ++k) {
            state.push_back(m_view->GetButtons()[k]->GetState());
            state.push_back(m_view->GetButtons()[k]->GetLayer());
            state.push_back(m_view->GetOverlays()[k]->GetLayer());
        }
        return state;
    };
    const auto before = marks();
    constexpr int32_t kRounds = 2000;
    const auto time = [](auto&& step) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t k = 0; k < kRounds; ++k) step();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kRounds;
    };
    const double page = time([&] { m_view->Update(); });
    EXPECT_EQ(marks(), before);
    CSubProvinceView& overview = m_panel->GetOverview();
    overview.Refresh(m_city, nullptr);
    const double info = time([&] { overview.Update(); });
    RecordProperty("buildings_update_us", std::to_string(page));
    RecordProperty("overview_update_us", std::to_string(info));
    std::printf("buildings page update %.2f us, overview update %.2f us, ratio %.2f\n", page, info,
                info > 0 ? page / info : 0.0);
}
