// The country panel's military tab and its choice of unit type, real
// windows over the null device on the tiny world: what Show fills, the
// morale frames, the war exhaustion colours, the maintenance costs at the
// sliders' ends, what leaving posts, the sliders a re-show keeps, the unit
// types offered per category and what a row posts; and the country's
// figures the tab reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "core/Conversions.h"
#include "country/CountryOrders.h"
#include "countryview/MilitaryView.h"
#include "countryview/UnitTypeSelect.h"
#include "countryview/ViewText.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "gui/PictureButton.h"
#include "gui/InstantTextBox.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "military/Regiment.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "source/provinceview/MilitaryViewsWorld.h"
#include "source/provinceview/PanelOrders.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "text/Localisation.h"

namespace {

class MilitaryTabTest : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        m_screen->Pause(true, "");
        m_tab = dynamic_cast<CMilitaryView*>(m_screen->GetCountryTab(4));
        ASSERT_NE(m_tab, nullptr) << "tab 4 is the military tab";
    }

    CFixedWindow& Window() const { return *m_tab->GetWindow(); }
    std::string Text(const char* name) const {
        const CInstantTextBox* box = Window().GetInstantTextBox(name);
        return box ? box->GetText() : "(no " + std::string(name) + ")";
    }
    int32_t FrameOf(CFixedWindow& window, const char* name) const {
        const CIcon* icon = window.GetIcon(name);
        return icon ? icon->GetLayer() : -1;
    }
    CScrollbar& Slider(const char* name) const { return *Window().GetScrollbar(name); }
    CButton& TypeButton(const char* name) const { return *Window().GetButton(name); }
    STooltipData TipOf(const CGuiObject& widget) const {
        STooltipData record;
        m_tab->Tooltip(record, widget);
        return record;
    }
    STooltipData Tip(const char* name) const {
        const CGuiObject* widget = Window().FindElement(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? TipOf(*widget) : STooltipData();
    }
    std::vector<CSelectNewUnitType*> Rows() const {
        std::vector<CSelectNewUnitType*> rows;
        if (CListboxWidget* list = m_tab->GetSelectList())
            for (CStandardlistboxItem* row : list->GetRows())
                if (auto* entry = dynamic_cast<CSelectNewUnitType*>(row)) rows.push_back(entry);
        return rows;
    }
    std::vector<std::string> Offered() const {
        std::vector<std::string> names;
        for (const CSelectNewUnitType* row : Rows()) names.push_back(row->GetUnitType().GetName());
        return names;
    }
    // The player's technology enables the types, in this order after the
    // ones it has.
    void Enable(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += "enable = " + name + "\r\n";
        CTechnology level(0);
        CInput input = CInput::Text(text, "technology.txt");
        level.Read(*input);
        m_player->GetTechnologyStatus().Accumulate(level);
    }
    static const CSubUnitDefinition* Type(const char* name) { return GetSubUnitDefinitionDatabase().Find(name); }
    int32_t Group(const char* name) const { return GetTechnologyDatabase().FindGroup(name)->GetTokenId(); }
    size_t Posted(const std::vector<std::string>& pieces) const { return m_orders.Count(pieces); }

    CWrittenOrders m_orders;
    CMilitaryView* m_tab = nullptr;
};

}  // namespace

// Each category's preferred type and count (hired regiments counted), the
// forces, the limits and the sliders from the country, the captions, the
// category pictures at frames 1 .. 7; Show also closes the choice.
TEST_F(MilitaryTabTest, ShowFillsEveryCategoryAndBothSides) {
    m_screen->ShowMilitaryTab();
    std::vector<int32_t> before;
    for (int32_t c = 0; c < CMilitaryView::kCategories; ++c) {
        int32_t n = 0;
        for (const auto& unit : m_player->GetUnits()) n += unit->CountSubUnitsOfCategory(c);
        before.push_back(n);
    }
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY});
    static_cast<CRegiment*>(*army.GetSubUnits().begin())->SetMercenary(true);
    MakeFleet(*m_player, *m_city, 2);
    m_player->SetLandAndNavalMaintenance(CFixedPoint(250), CFixedPoint(750));
    m_tab->Hide();
    m_tab->Show();

    const char* counts[] = {"infantry_count", "cavalry_count", "artillery_count", "ship1_count",
                            "ship2_count", "ship3_count", "ship4_count"};
    const int32_t added[] = {2, 1, 0, 0, 2, 0, 0};
    for (int32_t c = 0; c < CMilitaryView::kCategories; ++c)
        EXPECT_EQ(Text(counts[c]), std::to_string(before[static_cast<size_t>(c)] + added[c])) << counts[c];
    const char* icons[] = {"unit_type_infantry", "unit_type_cavalry", "unit_type_artillery", "unit_type_bigship",
                           "unit_type_smallship", "unit_type_galley", "unit_type_transport"};
    for (int32_t c = 0; c < CMilitaryView::kCategories; ++c) EXPECT_EQ(FrameOf(Window(), icons[c]), c + 1);
    const CSubUnitDefinition* infantry = m_player->GetPreferredUnitType(UNIT_INFANTRY);
    EXPECT_EQ(TypeButton("infantry_type_button").GetCaption(), infantry ? infantry->GetDisplayName() : "");
    const CSubUnitDefinition* light = m_player->GetPreferredUnitType(UNIT_LIGHT_SHIP);
    EXPECT_EQ(Text("ship2_type_label"), light ? light->GetDisplayName() : "");
    EXPECT_EQ(Text("domestic_military_total_value"), IntToString(m_player->GetArmySize().GetRaw() / 1000));
    EXPECT_EQ(Text("domestic_military_total_value_naval"), IntToString(m_player->GetNavySize().GetRaw() / 1000));
    EXPECT_EQ(Text("domestic_military_maximum_value"), IntToString(m_player->GetLandForceLimit().GetRaw() / 1000));
    EXPECT_EQ(Text("domestic_military_maximum_value_naval"),
              IntToString(m_player->GetNavalForceLimit().GetRaw() / 1000));
    EXPECT_EQ(Slider("land_slider").GetValue(), 25000);
    EXPECT_EQ(Slider("naval_slider").GetValue(), 75000);
    EXPECT_EQ(FrameOf(Window(), "domestic_military_morale_value"),
              CMilitaryView::MoraleFrame(m_player->GetLandMorale()));
    EXPECT_EQ(Text("domestic_military_land_label_naval"), ViewText("MVIEW_NAVAL"));
    EXPECT_EQ(Text("domestic_military_maintenance"), ViewText("MVIEW_MAINTENANCE"));
    EXPECT_EQ(Text("war_exhaustion_label"), "\xA7W" + ViewText("WAR_EXHUASTION_LABEL"));
    EXPECT_EQ(TipOf(*Window().FindElement("infantry_count")).header,
              ViewText("MIL_VIEW_NUMBER", {{"TYPE", ViewText("INF")}, {"NO", std::to_string(before[0] + 2)}}));
}

// min(6, trunc(morale x 0.85)): 2.0 gives 1, 7.0 gives 5, 8.0 is held at 6;
// below 1 / 0.85 the frame is 0.
TEST_F(MilitaryTabTest, MoraleFramesAreScaledAndCapped) {
    const struct {
        int32_t morale;
        int32_t frame;
    } cases[] = {{2000, 1}, {7000, 5}, {8000, 6}, {1176, 0}, {1177, 1}, {100, 0}};
    for (const auto& c : cases) EXPECT_EQ(CMilitaryView::MoraleFrame(CFixedPoint(c.morale)), c.frame) << c.morale;
}

// Green at none, yellow up to a third of the maximum (a third exactly
// included), red above; with a maximum of 0 any exhaustion is red. The
// value reads "colour w.ww§W/max".
TEST_F(MilitaryTabTest, WarExhaustionIsColouredAgainstAThirdOfTheMaximum) {
    m_screen->ShowMilitaryTab();
    const struct {
        int32_t exhaustion;
        int32_t maximum;
        const char* shown;
    } cases[] = {
        {0, 9000, "\xA7G" "0.00\xA7W/9"},
        {3000, 9000, "\xA7Y" "3.00\xA7W/9"},
        {3001, 9000, "\xA7R" "3.00\xA7W/9"},
        {1500, 0, "\xA7R" "1.50\xA7W/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exhaustion);
        m_player->ChangeWarExhaustion(CFixedPoint(c.exhaustion) - m_player->GetWarExhaustion());
        ASSERT_EQ(m_player->GetWarExhaustion(), CFixedPoint(c.exhaustion));
        m_player->GetTotalModifier().SetValue(MODIFIER_MAX_WAR_EXHAUSTION, CFixedPoint(c.maximum));
        m_tab->Refresh();
        EXPECT_EQ(Text("war_exhaustion_value"), c.shown);
    }
}

// The cost follows the slider every frame: at 0 half the full cost, at 100
// the full cost. Leaving the tab posts both settings, moved or not.
TEST_F(MilitaryTabTest, MaintenanceCostsFollowTheSlidersAndLeavingPostsThem) {
    MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY});
    MakeFleet(*m_player, *m_city, 3);
    m_screen->ShowMilitaryTab();
    for (int32_t value : {0, 100}) {
        SCOPED_TRACE(value);
        Slider("land_slider").SetValue(static_cast<float>(value), true);
        Slider("naval_slider").SetValue(static_cast<float>(value), true);
        m_tab->Refresh();
        const CFixedPoint level(value * 10);
        EXPECT_EQ(Text("domestic_military_maintenance_value"),
                  ViewDecimal(static_cast<float>(m_player->GetLandMaintenanceCost(level).GetRaw()) / 1000.0f, 1));
        EXPECT_EQ(Text("domestic_military_maintenance_value_naval"),
                  ViewDecimal(static_cast<float>(m_player->GetNavalMaintenanceCost(level).GetRaw()) / 1000.0f, 1));
        const STooltipData tip = TipOf(*Slider("land_slider").GetSlider());
        EXPECT_NE(tip.header.find(FixedPointToStringFixed(m_player->GetLandMaintenanceCost(level), 2)),
                  std::string::npos)
            << tip.header;
        EXPECT_FALSE(tip.text.empty());
    }
    const CFixedPoint full = m_player->GetLandMaintenanceCost(CFixedPoint(1000));
    ASSERT_GT(full, CFixedPoint(0));
    EXPECT_NEAR(m_player->GetLandMaintenanceCost(CFixedPoint(0)).GetRaw() * 2, full.GetRaw(), 2);

    Slider("land_slider").SetValue(50.0f, true);
    m_screen->ShowOverviewTab();
    EXPECT_EQ(Posted({"change_maintenance={", "land_maintenance=0.500", "naval_maintenance=1.000"}), 1u);
    m_screen->ShowMilitaryTab();
    m_screen->ShowOverviewTab();
    EXPECT_EQ(Posted({"change_maintenance={"}), 2u) << "posted again unmoved";
}

// The panel re-shown while the tab is shown (an executed maintenance order
// of the player's) keeps the slider the player moved and reads the unmoved
// one from the country again; a Show after a Hide reads both.
TEST_F(MilitaryTabTest, AReshowKeepsTheMovedSlidersAShowAfterHideReadsTheCountry) {
    m_player->SetLandAndNavalMaintenance(CFixedPoint(1000), CFixedPoint(1000));
    m_screen->ShowMilitaryTab();
    Slider("land_slider").SetValue(30.0f, true);
    CChangeMaintenanceCommand order(m_player->GetTag(), CFixedPoint(200), CFixedPoint(400));
    order.Execute();
    EXPECT_TRUE(m_tab->IsShown());
    EXPECT_EQ(Slider("land_slider").GetValue(), 30000) << "moved";
    EXPECT_EQ(Slider("naval_slider").GetValue(), 40000) << "unmoved: the country's";
    Slider("naval_slider").SetValue(60.0f, true);
    m_screen->RefreshCountryTab();
    EXPECT_EQ(Slider("land_slider").GetValue(), 30000);
    EXPECT_EQ(Slider("naval_slider").GetValue(), 60000);
    m_tab->Hide();
    m_tab->Show();
    EXPECT_EQ(Slider("land_slider").GetValue(), 20000);
    EXPECT_EQ(Slider("naval_slider").GetValue(), 40000);
}

// The choice offers the enabled types of the clicked button's category,
// newest first, of no unit group or the country's: another group's type is
// left out although enabled; a category without any gives an empty list,
// and back returns to the tab without an order.
TEST_F(MilitaryTabTest, TheChoiceOffersTheCategorysTypesOfNoGroupOrTheCountrys) {
    ASSERT_NE(Type("mounted_sergeants"), nullptr);
    ASSERT_EQ(Type("steppe_riders")->GetUnitType(), Group("steppe"));
    m_player->SetUnitType(Group("riverland"), false);
    m_player->GetTechnologyStatus().ClearBonuses();
    Enable({"mounted_sergeants", "levy_pikemen", "steppe_riders", "caravel"});
    m_player->SetPreferredUnitType(UNIT_CAVALRY, Type("mounted_sergeants"));
    m_player->SetPreferredUnitType(UNIT_ARTILLERY, GetNullSubUnitDefinition());
    m_screen->ShowMilitaryTab();

    TypeButton("cavalry_type_button").Click();
    EXPECT_FALSE(Window().IsVisible());
    ASSERT_TRUE(m_tab->GetSelectWindow()->IsVisible());
    EXPECT_TRUE(m_tab->IsShown()) << "still the panel's shown tab";
    EXPECT_EQ(Offered(), std::vector<std::string>{"mounted_sergeants"});

    m_tab->OnBackButton();
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_FALSE(m_tab->GetSelectWindow()->IsVisible());
    Enable({"bombard_train"});
    m_player->SetPreferredUnitType(UNIT_ARTILLERY, GetNullSubUnitDefinition());
    m_tab->Refresh();
    EXPECT_EQ(TypeButton("artillery_type_button").GetState(), CButton::STATE_DISABLED);
    TypeButton("infantry_type_button").Click();
    EXPECT_EQ(Offered(), std::vector<std::string>{"levy_pikemen"});
    m_tab->OnBackButton();

    m_player->GetTechnologyStatus().ClearBonuses();
    m_player->SetPreferredUnitType(UNIT_ARTILLERY, Type("bombard_train"));
    m_tab->Refresh();
    TypeButton("artillery_type_button").Click();
    EXPECT_TRUE(Offered().empty());
    m_tab->OnBackButton();
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_TRUE(m_orders.texts.empty());
}

// A row posts change_prefered_unit for its type and the choice stays open
// (twice, two orders); once the order is executed the tab fills itself again
// on its next frame, which closes the choice and names the new type.
TEST_F(MilitaryTabTest, ARowPostsItsTypeAndTheExecutedChoiceRefillsTheTab) {
    m_player->SetUnitType(Group("riverland"), false);
    m_player->GetTechnologyStatus().ClearBonuses();
    Enable({"levy_pikemen", "clan_skirmishers", "native_spearmen"});
    m_player->SetPreferredUnitType(UNIT_INFANTRY, Type("levy_pikemen"));
    m_screen->ShowMilitaryTab();
    Slider("land_slider").SetValue(40.0f, true);
    TypeButton("infantry_type_button").Click();
    std::vector<std::string> offered = Offered();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "native_spearmen") << "newest first";
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "clan_skirmishers"), 0) << "the uplands' type";
    CSelectNewUnitType* row = Rows().front();
    CButton& pick = *row->GetWindow()->GetButton("unit_selection_button");
    pick.Click();
    pick.Click();
    EXPECT_EQ(Posted({"change_prefered_unit={", "unit=\"native_spearmen\""}), 2u);
    m_tab->Refresh();
    EXPECT_TRUE(m_tab->GetSelectWindow()->IsVisible()) << "open until the type is the country's";

    CChangePreferedUnit order(Type("native_spearmen"), m_player->GetTag());
    order.Execute();
    m_tab->Refresh();
    EXPECT_FALSE(m_tab->GetSelectWindow()->IsVisible());
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_EQ(TypeButton("infantry_type_button").GetCaption(), Type("native_spearmen")->GetDisplayName());
    EXPECT_EQ(Slider("land_slider").GetValue(), 40000) << "the moved slider stays";
}

// A row's icons stand at each value + 1 (11 gives 12); the name's tooltip
// lists the land values and the description, an icon's its value and what
// it means; widgets of no row are not a row's.
TEST_F(MilitaryTabTest, ARowShowsItsValuesAtTheirFramesAndExplainsThem) {
    auto& type = const_cast<CSubUnitDefinition&>(*Type("levy_pikemen"));
    CInput input = CInput::Text("offensive_fire = 11\r\ndefensive_fire = 0\r\n", "levy_pikemen.txt");
    type.Read(*input);
    ASSERT_EQ(type.GetOffensiveFire(), 11);
    CSelectNewUnitType row(*m_screen, type);
    CFixedWindow& window = *row.GetWindow();
    EXPECT_EQ(window.GetInstantTextBox("name")->GetText(), type.GetDisplayName());
    EXPECT_EQ(FrameOf(window, "fire_offensive"), 12);
    EXPECT_EQ(FrameOf(window, "fire_defensive"), 1);
    EXPECT_EQ(FrameOf(window, "shock_offensive"), type.GetOffensiveShock() + 1);
    EXPECT_EQ(FrameOf(window, "morale_defensive"), type.GetDefensiveMorale() + 1);

    const STooltipData name = row.GetTooltip(*window.GetInstantTextBox("name"));
    EXPECT_EQ(name.header.substr(0, ViewText("OFFENSIVE_FIRE").size() + 3), ViewText("OFFENSIVE_FIRE") + " 11");
    EXPECT_NE(name.header.find("\n" + ViewText("MANEUVER") + " " + std::to_string(type.GetManeuver())),
              std::string::npos);
    EXPECT_EQ(name.text, ViewText("levy_pikemenDESCR"));
    const STooltipData fire = row.GetTooltip(*window.GetIcon("fire_offensive"));
    EXPECT_EQ(fire.header, ViewText("OFFENSEFIRE", {{"VALUE", "11"}}));
    EXPECT_EQ(fire.text, ViewText("FIREDESCR"));
    EXPECT_TRUE(row.OwnsWidget(*window.GetIcon("morale_offensive")));
    EXPECT_FALSE(row.OwnsWidget(*window.GetButton("unit_selection_button")));
    EXPECT_FALSE(row.OwnsWidget(*Window().FindElement("infantry_count")));

    const auto& ship = *Type("caravel");
    CSelectNewUnitType naval(*m_screen, ship);
    EXPECT_EQ(naval.GetTooltip(*naval.GetWindow()->GetInstantTextBox("name")).header,
              ViewText("CANNONS") + " " + std::to_string(ship.GetBaseCannons()) + "\n" + ViewText("HULLSIZE") + " " +
                  std::to_string(ship.GetHullSize()) + "\n" + ViewText("SAILSPEED") + " " +
                  std::to_string(ship.GetSailSpeed()));
}

// The type buttons' tooltips: the type's name, or for a type without a
// name NO_HORSE, NO_CANNON or an empty header, the description always; the
// null type disables its button. The tab's other tooltips read the
// country's figures.
TEST_F(MilitaryTabTest, TheTooltipsNameTheTypesAndTheCountrysFigures) {
    for (int32_t c : {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY})
        m_player->SetPreferredUnitType(c, GetNullSubUnitDefinition());
    m_screen->ShowMilitaryTab();
    const char* buttons[] = {"infantry_type_button", "cavalry_type_button", "artillery_type_button"};
    for (const char* button : buttons) {
        EXPECT_EQ(TypeButton(button).GetState(), CButton::STATE_DISABLED) << button;
        EXPECT_EQ(Tip(button).header, ViewText("MIL_VIEW_TYPE", {{"TYPE", "---"}})) << button;
    }

    std::vector<std::unique_ptr<CSubUnitDefinition>> unnamed;
    for (const char* category : {"infantry", "cavalry", "artillery"}) {
        unnamed.push_back(std::make_unique<CSubUnitDefinition>("", 9990 + static_cast<int32_t>(unnamed.size())));
        CInput input = CInput::Text(std::string("type = ") + category + "\r\n", "unnamed.txt");
        unnamed.back()->Read(*input);
        m_player->SetPreferredUnitType(unnamed.back()->GetCategory(), unnamed.back().get());
    }
    m_tab->Refresh();
    const char* headers[] = {nullptr, "NO_HORSE", "NO_CANNON"};
    for (size_t i = 0; i < 3; ++i) {
        const STooltipData tip = Tip(buttons[i]);
        EXPECT_EQ(tip.header, headers[i] ? ViewText(headers[i]) : "") << buttons[i];
        EXPECT_EQ(tip.text, ViewText("MIL_VIEW_TYPE_DESCR")) << buttons[i];
        EXPECT_NE(TypeButton(buttons[i]).GetState(), CButton::STATE_DISABLED) << buttons[i];
    }
    m_tab->Hide();
    for (int32_t c : {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY})
        m_player->SetPreferredUnitType(c, GetNullSubUnitDefinition());

    EXPECT_EQ(Tip("military_overview_banner_6").header, ViewText("GALLEY"));
    EXPECT_EQ(Tip("ship4_type_label").header, ViewText("TRANSPORT"));
    const STooltipData morale = Tip("domestic_military_morale_value_naval");
    EXPECT_EQ(morale.header, ViewText("MIL_VIEW_NAVAL", {{"VALUE", FixedPointToString(m_player->GetNavalMorale())}}) +
                                 "\n" + m_player->GetNavalMoraleTooltip());
    EXPECT_EQ(morale.text, ViewText("MIL_VIEW_LAND_DESCR"));
    EXPECT_EQ(Tip("domestic_military_maximum_value").text, m_player->GetLandForceLimitTooltip());
    EXPECT_NE(Tip("war_exhaustion_label").header.find(ViewText("WE_MODIFIED_BY") + "\n"), std::string::npos);
}

// The country's figures the tab reads, a row each: the ships of every
// navy, the war exhaustion's modifier as it applies, the morale and force
// limit explanations.
TEST_F(MilitaryTabTest, TheCountrysMilitaryFigures) {
    const CFixedPoint ships = m_player->GetNavySize();
    MakeFleet(*m_player, *m_city, 3);
    EXPECT_EQ(m_player->GetNavySize(), ships + CFixedPoint(3000));

    m_player->ChangeWarExhaustion(CFixedPoint(5000) - m_player->GetWarExhaustion());
    m_player->RebuildModifiers();
    const CStaticModifier modifier = m_player->GetWarExhaustionModifier();
    if (GetStaticModifierDatabase()->Find("war_exhaustion")) {
        EXPECT_EQ(modifier.GetName(), "war_exhaustion");
        EXPECT_GT(modifier.GetEffectsText().size(), 1u);
    }
    m_player->ChangeWarExhaustion(CFixedPoint(0) - m_player->GetWarExhaustion());
    m_player->RebuildModifiers();
    EXPECT_LE(m_player->GetWarExhaustionModifier().GetEffectsText().size(), 1u);

    EXPECT_EQ(m_player->GetLandMoraleTooltip().rfind(ViewText("COUNTRY_MORALE_TECH"), 0), 0u);
    EXPECT_EQ(m_player->GetNavalMoraleTooltip().rfind(ViewText("COUNTRY_MORALE_TECH"), 0), 0u);
    EXPECT_EQ(m_player->GetLandForceLimitTooltip().rfind(ViewText("BASE"), 0), 0u);
    EXPECT_EQ(m_player->GetNavalForceLimitTooltip().rfind(ViewText("BASE"), 0), 0u);
}

// Every key the tab and its rows look up is in the sample world's tables
// (a missing one would show the key itself), the units' descriptions too.
TEST_F(MilitaryTabTest, EveryKeyTheTabShowsIsInTheTables) {
    const char* keys[] = {
        "MVIEW_LAND", "MVIEW_NAVAL", "MVIEW_MORALE", "MVIEW_TOTAL", "MVIEW_MAXIMUM", "MVIEW_MAINTENANCE",
        "WAR_EXHUASTION_LABEL", "WARE_EFFECTS", "WE_MODIFIED_BY", "INF", "CAV", "ART", "BIGSHIP", "SMALLSHIP",
        "GALLEY", "TRANSPORT", "NO_CANNON", "NO_HORSE", "LAND_MORALE", "NAVAL_MORALE", "COUNTRY_MORALE_TECH",
        "MIL_VIEW_NUMBER", "MIL_VIEW_TYPE", "MIL_VIEW_TYPE_DESCR", "MIL_VIEW_LAND", "MIL_VIEW_NAVAL",
        "MIL_VIEW_LAND_DESCR", "MIL_VIEW_LAND_TOTAL", "MIL_VIEW_NAVAL_TOTAL", "MIL_VIEW_LAND_SUPPORT",
        "MIL_VIEW_NAVAL_SUPPORT", "MIL_VIEW_MAINT", "OFFENSIVE_FIRE", "DEFENSIVE_FIRE", "OFFENSIVE_SHOCK",
        "DEFENSIVE_SHOCK", "OFFENSIVE_MORALE", "DEFENSIVE_MORALE", "MANEUVER", "CANNONS", "HULLSIZE", "SAILSPEED",
        "OFFENSEFIRE", "DEFENSEFIRE", "OFFENSESHOCK", "DEFENSESHOCK", "OFFENSEMORALE", "DEFENSEMORALE", "FIREDESCR",
        "SHOCKDESCR", "MORALEDESCR"};
    for (const char* key : keys) EXPECT_TRUE(GetTextDatabase()->HasKey(key)) << key;
    for (size_t i = 0; i < GetSubUnitDefinitionDatabase().GetCount(); ++i)
        if (const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().GetByIndex(static_cast<int64_t>(i));
            type && !type->GetName().empty()) {
            EXPECT_TRUE(GetTextDatabase()->HasKey(type->GetName())) << type->GetName();
            EXPECT_TRUE(GetTextDatabase()->HasKey(type->GetName() + "DESCR")) << type->GetName();
        }
}
