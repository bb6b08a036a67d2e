// The outliner's battle, construction and centre-of-trade rows: the
// strength texts and their colours, the days left and the chances, the
// merchants' counts and the earliest arrival, what an ended battle or a
// finished construction leaves, and the clicks.
#include "source/outliner/OutlinerRowsWorld.h"

#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "rules/Building.h"
#include "rules/KT7Date.h"

namespace {

// Men of a side: whole regiments of a thousand and one of the rest.
std::vector<int32_t> Regiments(int32_t men) { return std::vector<int32_t>((men + 999) / 1000, UNIT_INFANTRY); }

}  // namespace

TEST(OutlinerRowsRulesTest, TheStrengthTextPutsTheAttackerFirst) {
    EXPECT_EQ(CCombatMember::StrengthText("12,345", "800", true), " \xA7G" "12,345\xA7W - \xA7R" "800\xA7W");
    EXPECT_EQ(CCombatMember::StrengthText("12,345", "800", false), " \xA7R" "12,345\xA7W - \xA7G" "800\xA7W");
}

TEST(OutlinerRowsRulesTest, DaysAndChances) {
    EXPECT_EQ(ConstructionDaysLeft(CKT7Date("1412.1.3"), CKT7Date("1411.12.30")), 4) << "across the year's end";
    EXPECT_EQ(ConstructionDaysLeft(CKT7Date("1411.6.1"), CKT7Date("1411.6.1")), 0);
    EXPECT_EQ(ConstructionDaysLeft(CKT7Date("1411.5.30"), CKT7Date("1411.6.1")), -2);
    EXPECT_EQ(DaysText(0), "0\xE4");
    EXPECT_EQ(DaysText(-2), "-2\xE4");
    EXPECT_EQ(ChanceText(0.456f), "45.60%");
    EXPECT_EQ(ChanceText(0.0f), "0.00%");
}

TEST(OutlinerRowsRulesTest, MerchantsAndTheEarliestArrival) {
    EXPECT_EQ(MerchantsText(3, 0), "3");
    EXPECT_EQ(MerchantsText(3, 2), "3(+2)");
    EXPECT_EQ(MerchantsText(0, 1), "0(+1)");
    CCoTMerchant record(CCountryTag("VEL", 1));
    EXPECT_EQ(CCenterOfTradeMember::EarliestArrival(record), nullptr);
    record.AddEnroute(CKT7Date("1450.3.1"));
    record.AddEnroute(CKT7Date("1450.2.1"));
    record.AddEnroute(CKT7Date("1450.2.1"));
    ASSERT_NE(CCenterOfTradeMember::EarliestArrival(record), nullptr);
    EXPECT_EQ(CCenterOfTradeMember::EarliestArrival(record), &record.GetEnroute()[1].GetDate()) << "strictly earlier";
}

// A land battle with the player defending: the attacker's men in red
// first; 999, 12,345 and 123K men; the refresh writes only on a change.
TEST_F(OutlinerRowsTest, ALandBattleRowShowsBothSidesAttackerFirst) {
    const struct {
        int32_t men;
        const char* text;
    } sides[] = {{999, "999"}, {12345, "12,345"}, {123456, "123K"}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.text);
        CArmy& enemy = MakeArmy(*m_other, *m_foreign, Regiments(side.men));
        if (side.men % 1000) enemy.GetSubUnits().GetLast()->GetValue()->SetStrength(CFixedPoint(side.men % 1000));
        CArmy& mine = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY}, 800);
        auto battle = MakeCombat<CLandCombat>(*m_foreign, {&enemy}, {&mine});
        m_foreign->SetCombat(battle);
        CCombatMember row(m_rows, *m_foreign);
        EXPECT_EQ(row.GetCategory(), 4);
        EXPECT_FALSE(row.IsPlayerAttacker());
        EXPECT_EQ(Text(row, "entry_text"), m_foreign->GetName());
        EXPECT_EQ(Text(row, "info_text"), std::string(" \xA7R") + side.text + "\xA7W - \xA7G" "800\xA7W");
        const int64_t before = COutLinerMember::GetTextWrites();
        row.Refresh();
        EXPECT_EQ(COutLinerMember::GetTextWrites(), before);
        (*mine.GetSubUnits().begin())->SetStrength(CFixedPoint(799));
        row.Refresh();
        EXPECT_EQ(Text(row, "info_text"), std::string(" \xA7R") + side.text + "\xA7W - \xA7G" "799\xA7W") << "one man";
        EXPECT_EQ(COutLinerMember::GetTextWrites(), before + 1);
        EndCombat(battle);
    }
}

// The land tooltip: each side's countries and men by arm, the player's in
// green; a side without a leader has no leader line, an arm without
// regiments shows 0. Countries joining later do not turn the colours.
TEST_F(OutlinerRowsTest, TheLandBattleTooltipListsEachSide) {
    CArmy& mine = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY, UNIT_CAVALRY}, 500);
    CArmy& enemy = MakeArmy(*m_other, *m_foreign, {UNIT_ARTILLERY});
    auto battle = MakeCombat<CLandCombat>(*m_foreign, {&mine}, {&enemy});
    m_foreign->SetCombat(battle);
    CCombatMember row(m_rows, *m_foreign);
    EXPECT_TRUE(row.IsPlayerAttacker());
    const std::string expected =
        PanelText("ATTACKER") + "\n" + m_player->GetTag().GetName() + "\n" + PanelText("INFANTRY") + " \xA7G" "500\xA7W\n" +
        PanelText("CAVALRY") + " \xA7G" "500\xA7W\n" + PanelText("ARTILLERY") + " \xA7G" "0\xA7W\n" + PanelText("DEFENDER") +
        "\n" + m_other->GetTag().GetName() + "\n" + PanelText("INFANTRY") + " \xA7R" "0\xA7W\n" + PanelText("CAVALRY") +
        " \xA7R" "0\xA7W\n" + PanelText("ARTILLERY") + " \xA7R" "1,000\xA7W";
    EXPECT_EQ(Tooltip(row), expected);
    battle->GetDefender().AddCountry(m_player->GetTag());
    row.Refresh();
    EXPECT_TRUE(row.IsPlayerAttacker()) << "fixed at creation";

    // The player's first unit becomes the selection, the camera on it.
    Click(row);
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"clear", "select " + mine.GetName(),
                                                      "centre " + std::to_string(m_foreign->GetId())}));
    // Ended: the row stays, explains nothing, and a click selects the province.
    EndCombat(battle);
    const std::string shown = Text(row, "info_text");
    (*mine.GetSubUnits().begin())->SetStrength(CFixedPoint(100));
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), shown);
    EXPECT_EQ(Tooltip(row), "");
    Click(row);
    const std::string id = std::to_string(m_foreign->GetId());
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"clear", "centre on " + id, "select province " + id}));
}

// A naval row counts ships as whole numbers; its tooltip shows the stored
// counts, the sides split by a line holding "-".
TEST_F(OutlinerRowsTest, ANavalBattleRowCountsShips) {
    CProvince* sea = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !sea; ++id)
        if (CProvince* p = Province(id); p && !p->IsLand()) sea = p;
    ASSERT_NE(sea, nullptr);
    CNavy& mine = MakeFleet(*m_player, *sea, 7);
    CNavy& enemy = MakeFleet(*m_other, *sea, 3);
    auto battle = MakeCombat<CNavalCombat>(*sea, {&enemy}, {&mine});
    sea->SetCombat(battle);
    CNavalCombatMember row(m_rows, *sea);
    EXPECT_EQ(row.GetCategory(), 11);
    EXPECT_EQ(Text(row, "info_text"), " \xA7R" "3\xA7W - \xA7G" "7\xA7W");
    const std::string ships = PanelText("OL_SHIPS");
    EXPECT_EQ(Tooltip(row), battle->GetName() + "\n \xA7R" "3\xA7W " + ships + "\n-\n \xA7G" "7\xA7W " + ships);
    EndCombat(battle);
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), " \xA7R" "3\xA7W - \xA7G" "7\xA7W");
    EXPECT_EQ(Tooltip(row), "");
}


// Days left across the year's end, the unit's kind in the icon, rewritten
// only on a new count; a finished construction leaves the row as it was.
TEST_F(OutlinerRowsTest, AnArmyRowCountsTheDaysOfItsFirstRecruitment) {
    UseConstructionWorld();
    Recruit(UNIT_CAVALRY, "1412.1.3");
    Recruit(UNIT_LIGHT_SHIP, "1412.3.1");
    CArmyConstructionMember row(m_rows, *m_city);
    EXPECT_EQ(row.GetCategory(), 5);
    EXPECT_EQ(Text(row, "entry_text"), m_city->GetName());
    EXPECT_EQ(Text(row, "info_text"), "4\xE4");
    EXPECT_EQ(Frame(row), UNIT_CAVALRY + 1);
    EXPECT_TRUE(row.OwnsWidget(row.GetElement("unit_type")));
    const int64_t before = COutLinerMember::GetTextWrites();
    row.Refresh();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), before);
    State().SetCurrentDate(CKT7Date("1412.1.3"));
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), "0\xE4");
    // The army's tooltip leaves the icon alone: MANEUVER after ": ", the rest after " ".
    row.GetWindow()->GetIcon("unit_type")->SetLayer(0);
    const std::string tooltip = Tooltip(row);
    EXPECT_EQ(Frame(row), 0);
    EXPECT_NE(tooltip.find("\n" + PanelText("OFFENSIVE_FIRE") + " "), std::string::npos) << tooltip;
    EXPECT_NE(tooltip.find("\n" + PanelText("MANEUVER") + ": "), std::string::npos) << tooltip;
    EXPECT_EQ(std::count(tooltip.begin(), tooltip.end(), '\n'), 7);
    row.Refresh();
    EXPECT_EQ(Frame(row), UNIT_CAVALRY + 1) << "the refresh sets it again";

    Click(row);
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"centre " + std::to_string(m_city->GetId())}));
    m_city->DestroyConstructions();
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), "0\xE4");
    EXPECT_EQ(Tooltip(row), "");
}

// A navy row's tooltip puts its icon right again; its refresh does not.
TEST_F(OutlinerRowsTest, ANavyRowsTooltipResetsItsIcon) {
    UseConstructionWorld();
    Recruit(UNIT_LIGHT_SHIP, "1412.1.3");
    CNavyConstructionMember row(m_rows, *m_city);
    EXPECT_EQ(row.GetCategory(), 6);
    EXPECT_EQ(Frame(row), UNIT_LIGHT_SHIP + 1);
    row.GetWindow()->GetIcon("unit_type")->SetLayer(0);
    row.Refresh();
    EXPECT_EQ(Frame(row), 0);
    const std::string tooltip = Tooltip(row, "info_text");
    EXPECT_EQ(Frame(row), UNIT_LIGHT_SHIP + 1);
    EXPECT_NE(tooltip.find("\n" + PanelText("CANNONS") + ": "), std::string::npos) << tooltip;
    EXPECT_NE(tooltip.find("\n" + PanelText("SAILSPEED") + ": "), std::string::npos) << tooltip;
}

// A building row names the building; its tooltip is the province, then the
// date and the days with no blank before "(".
TEST_F(OutlinerRowsTest, ABuildingRowShowsTheBuildingAndItsDate) {
    UseConstructionWorld();
    const CBuilding* building = GetBuildingDatabase()->GetByIndex(1);
    ASSERT_NE(building, nullptr);
    Add<CBuildingConstruction>(*m_city, "1412.1.3").SetBuiltType(building);
    CBuildingConstructionMember row(m_rows, *m_city);
    EXPECT_EQ(row.GetCategory(), 8);
    EXPECT_EQ(Text(row, "entry_text"), building->GetDisplayName());
    EXPECT_EQ(Text(row, "info_text"), "4\xE4");
    EXPECT_EQ(Tooltip(row), m_city->GetName() + "\n1412.1.3(4 " + PanelText("DAYS") + ")");
}

// A missionary's chance of 456 thousandths reads 45.60%, rewritten only
// when it changes; the tooltip gives it without the sign.
TEST_F(OutlinerRowsTest, AMissionaryRowShowsTheChance) {
    UseConstructionWorld();
    Add<CMissionaryConstruction>(*m_city, "1412.6.1");
    CMissionaryConstructionMember row(m_rows, *m_city);
    EXPECT_EQ(row.GetCategory(), 9);
    EXPECT_EQ(Text(row, "info_text"), "45.60%");
    const int64_t before = COutLinerMember::GetTextWrites();
    row.Refresh();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), before);
    m_chance = 457;
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), "45.70%");
    TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), "OL_MISSION_DESC");
    text.AddString("CHANCE", "45.70");
    EXPECT_EQ(Tooltip(row), FormatText(text, GetSettings().GetTextVariantKey()));
}

// Colonists heading for an empty land: no settlers and no natives both read
// OL_NONE; natives of 1.234 read 123.
TEST_F(OutlinerRowsTest, AColonistRowExplainsTheSettlement) {
    UseConstructionWorld();
    m_unowned->SetNativeSize(CFixedPoint(0), false);
    Add<CColonyConstruction>(*m_unowned, "1412.1.3").SetBuiltType(m_city);
    CColonyConstructionMember row(m_rows, *m_unowned);
    EXPECT_EQ(row.GetCategory(), 7);
    EXPECT_EQ(Text(row, "info_text"), "4\xE4");
    const auto expected = [](const char* natives) {
        TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), "OL_COLONISTS_DESC");
        text.AddString("CHANCE", "50.00");
        text.AddString("NUM", PanelText("OL_NONE"));
        text.AddString("NATIVES", natives);
        return FormatText(text, GetSettings().GetTextVariantKey());
    };
    EXPECT_EQ(Tooltip(row), expected(PanelText("OL_NONE").c_str()));
    m_unowned->SetNativeSize(CFixedPoint(1234), false);
    EXPECT_EQ(Tooltip(row), expected("123"));
}

// The merchants placed and on their way, rewritten only on a change; the
// tooltip's second paragraph only while some travel; the click selects the
// province unless it is selected, then opens the province view.
TEST_F(OutlinerRowsTest, ACentreRowCountsThePlayersMerchants) {
    auto centre = std::make_unique<CCenterOfTrade>(m_city);
    m_city->SetCenterOfTrade(centre.get());
    CCoTMerchant* record = centre->GetMerchantRecord(m_player->GetTag().GetIndex());
    ASSERT_NE(record, nullptr);
    record->SetMerchantCount(3);
    {
        CCenterOfTradeMember row(m_rows, *m_city);
        EXPECT_EQ(row.GetCategory(), 10);
        EXPECT_EQ(Text(row, "info_text"), "3");
        const std::string alone = Tooltip(row);
        EXPECT_EQ(alone.find('\n'), std::string::npos) << alone;
        const int64_t before = COutLinerMember::GetTextWrites();
        row.Refresh();
        EXPECT_EQ(COutLinerMember::GetTextWrites(), before);
        record->AddEnroute(CKT7Date("1450.3.1"));
        record->AddEnroute(CKT7Date("1450.2.1"));
        row.Refresh();
        EXPECT_EQ(Text(row, "info_text"), "3(+2)");
        TextSubstitutionList enroute = GetText(MakeSourceLocation("test", 1), "OL_ENROUTE_COT_DESC");
        enroute.AddInt("NUM", 2);
        enroute.AddString("DATE", CKT7Date("1450.2.1").ToDisplayString());
        EXPECT_EQ(Tooltip(row), alone + "\n" + FormatText(enroute, GetSettings().GetTextVariantKey()));
        record->SetMerchantCount(0);
        record->RemoveEnroute(0);
        row.Refresh();
        EXPECT_EQ(Text(row, "info_text"), "0(+1)");

        const std::string id = std::to_string(m_city->GetId());
        Click(row);
        EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"centre " + id, "close views", "clear",
                                                          "select province " + id, "province view"}));
        m_city->SetSelected(true);
        Click(row);
        EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"centre " + id, "province view"}));
        m_city->SetSelected(false);

        // Without the centre the row keeps its text and explains nothing.
        m_city->SetCenterOfTrade(nullptr);
        row.Refresh();
        EXPECT_EQ(Text(row, "info_text"), "0(+1)");
        EXPECT_EQ(Tooltip(row), "");
    }
    m_city->SetCenterOfTrade(nullptr);
}
