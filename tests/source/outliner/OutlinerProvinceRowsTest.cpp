// The outliner's province, colony and siege rows: the occupation mark, the
// colony's size, the siege icon, the tooltips, the percentages and the
// clicks, on real rows over the sample interface.
#include "source/outliner/OutlinerRowsWorld.h"

#include "core/Conversions.h"

namespace {

std::string Occupation(const CCountry& country) { return "@" + country.GetTag().GetText(); }

}  // namespace

// Every row window carries the tooltip context "outliner", and so do its
// widgets.
TEST_F(OutlinerRowsTest, EveryRowCarriesTheOutlinerContext) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    CArmy& enemy = MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY});
    auto battle = MakeCombat<CLandCombat>(*m_foreign, {&army}, {&enemy});
    m_foreign->SetCombat(battle);
    auto siege = Besiege(*m_city, {&enemy});
    std::vector<std::unique_ptr<COutLinerMember>> rows;
    rows.push_back(std::make_unique<CProvinceMember>(m_rows, *m_city));
    rows.push_back(std::make_unique<CColonyMember>(m_rows, *m_colony));
    rows.push_back(std::make_unique<CEnemySiegeMember>(m_rows, *m_city));
    rows.push_back(std::make_unique<CCombatMember>(m_rows, *m_foreign));
    for (EConstructionRow kind : {CONSTRUCTION_ROW_ARMY, CONSTRUCTION_ROW_NAVY, CONSTRUCTION_ROW_COLONY,
                                  CONSTRUCTION_ROW_BUILDING, CONSTRUCTION_ROW_MISSIONARY})
        rows.push_back(std::make_unique<CConstructionMember>(m_rows, *m_city, kind));
    rows.push_back(std::make_unique<CCenterOfTradeMember>(m_rows, *m_city));
    for (const auto& row : rows) {
        ASSERT_NE(row->GetWindow(), nullptr) << row->GetCategory();
        EXPECT_EQ(row->GetWindow()->GetTag(), "outliner") << row->GetCategory();
        ASSERT_NE(row->GetElement("entry_text"), nullptr) << row->GetCategory();
        EXPECT_EQ(row->GetElement("entry_text")->GetTag(), "outliner") << row->GetCategory();
        EXPECT_TRUE(row->OwnsWidget(row->GetElement("outliner_standard"))) << row->GetCategory();
    }
    rows.clear();
    EndCombat(battle);
    EndCombat(siege);
}

// A province neither occupied nor besieged shows only its name; an occupier
// is written as "@" and its tag once, and again only when another takes
// over; hidden rows are left alone until shown.
TEST_F(OutlinerRowsTest, AProvinceRowFollowsItsOccupier) {
    CProvinceMember row(m_rows, *m_city);
    EXPECT_EQ(row.GetCategory(), 1);
    EXPECT_EQ(Text(row, "entry_text"), m_city->GetName());
    row.Show();
    EXPECT_FALSE(Visible(row, "occupied"));
    EXPECT_FALSE(Visible(row, "siege"));

    Occupy(*m_city, m_other);
    const int64_t before = COutLinerMember::GetTextWrites();
    row.Refresh();
    EXPECT_TRUE(Visible(row, "occupied"));
    EXPECT_EQ(Text(row, "occupied"), Occupation(*m_other));
    EXPECT_EQ(COutLinerMember::GetTextWrites(), before + 1);
    row.Refresh();
    row.Refresh();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), before + 1) << "the same occupier is not written again";

    // Hidden: nothing follows the province; showing catches up at once.
    CCountry* third = nullptr;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !third; ++index)
        if (CCountry* c = GetCountryDatabase()->GetCountryByIndex(index);
            c && c != m_player && c != m_other && !c->GetTag().IsSpecial())
            third = c;
    ASSERT_NE(third, nullptr);
    row.Hide();
    Occupy(*m_city, third);
    CArmy& besieger = MakeArmy(*third, *m_city, {UNIT_INFANTRY});
    auto siege = Besiege(*m_city, {&besieger});
    row.Refresh();
    EXPECT_EQ(Text(row, "occupied"), Occupation(*m_other));
    row.Show();
    EXPECT_EQ(Text(row, "occupied"), Occupation(*third));
    EXPECT_TRUE(Visible(row, "siege"));

    EndCombat(siege);
    Occupy(*m_city, nullptr);
    row.Refresh();
    EXPECT_FALSE(Visible(row, "occupied"));
    EXPECT_FALSE(Visible(row, "siege"));
}

// A colony shows its size in hundreds while free and the occupier's mark
// while occupied; freed and occupied again by the same country it shows the
// mark again, not the size. Its siege icon stays hidden.
TEST_F(OutlinerRowsTest, AColonyRowShowsItsSizeOrItsOccupier) {
    m_colony->SetCitySize(CFixedPoint(250000), false, false);
    ASSERT_TRUE(m_colony->IsColony());
    CColonyMember row(m_rows, *m_colony);
    EXPECT_EQ(row.GetCategory(), 14);
    CArmy& besieger = MakeArmy(*m_other, *m_colony, {UNIT_INFANTRY});
    auto siege = Besiege(*m_colony, {&besieger});
    row.Show();
    EXPECT_FALSE(Visible(row, "siege")) << "hidden even while besieged";
    row.Refresh();
    EXPECT_EQ(Text(row, "occupied"), "2");

    Occupy(*m_colony, m_other);
    row.Refresh();
    EXPECT_EQ(Text(row, "occupied"), Occupation(*m_other));
    Occupy(*m_colony, nullptr);
    row.Refresh();
    EXPECT_EQ(Text(row, "occupied"), "2");
    Occupy(*m_colony, m_other);
    row.Refresh();
    EXPECT_EQ(Text(row, "occupied"), Occupation(*m_other)) << "the same occupier a second time";
    EXPECT_FALSE(Visible(row, "siege"));

    // Its tooltip over the siege icon is the six general lines.
    const std::string lines = Tooltip(row, "siege");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5) << lines;
    EXPECT_EQ(Tooltip(row, "occupied").find(m_other->GetTag().GetName()) != std::string::npos, true);
    EndCombat(siege);
}

// The general lines: manpower 1.500 reads 2; a province's income has no
// decimals, a colony's two.
TEST_F(OutlinerRowsTest, TheGeneralLinesRoundAsTheyShould) {
    m_city->SetManpower(CFixedPoint(1500), false);
    m_colony->SetManpower(CFixedPoint(1500), false);
    CProvinceMember province(m_rows, *m_city);
    CColonyMember colony(m_rows, *m_colony);
    const std::string manpower = PanelText("OL_MANPOWER") + ": \xA7Y" "2\xA7W";
    const std::string provinceLines = Tooltip(province, "entry_text");
    const std::string colonyLines = Tooltip(colony, "entry_text");
    EXPECT_NE(provinceLines.find("\n" + manpower + "\n"), std::string::npos) << provinceLines;
    EXPECT_NE(colonyLines.find("\n" + manpower + "\n"), std::string::npos) << colonyLines;
    EXPECT_EQ(std::count(provinceLines.begin(), provinceLines.end(), '\n'), 3);
    const auto income = [](const CProvince& p) {
        return p.GetTaxIncome() + p.GetManufactoryIncome() + p.GetProductionIncome();
    };
    EXPECT_NE(provinceLines.find(RoundedText(income(*m_city), 0) + "\xA7W \xA4"), std::string::npos);
    EXPECT_NE(colonyLines.find(RoundedText(income(*m_colony), 2) + "\xA7W \xA4"), std::string::npos);
    // The occupied mark of a free province explains the province, not an occupier.
    EXPECT_EQ(Tooltip(province, "occupied"), provinceLines);
}

// The siege icon's tooltip: UNDER_SIEGE alone without a siege; with one, the
// siege's title, the breach and the progress key of its result.
TEST_F(OutlinerRowsTest, TheSiegeIconExplainsTheSiege) {
    CProvinceMember row(m_rows, *m_city);
    EXPECT_EQ(Tooltip(row, "siege"), PanelText("UNDER_SIEGE"));
    CArmy& besieger = MakeArmy(*m_other, *m_city, {UNIT_INFANTRY});
    auto siege = Besiege(*m_city, {&besieger});
    siege->ChangeResult(2);
    siege->SetBreach(1);
    EXPECT_EQ(Tooltip(row, "siege"), PanelText("UNDER_SIEGE") + "\n" + siege->GetName() + "\n" + PanelText("CRBBREACH") +
                                          "\n" + PanelText("CRBSIEGE2"));
    EndCombat(siege);
}

// The rows' numbers: the nearest value, halves going away from zero.
TEST(OutlinerRowsRulesTest, HalvesGoAwayFromZero) {
    const struct {
        int32_t raw;
        int32_t decimals;
        const char* text;
    } fixed[] = {{2500, 0, "3"}, {2500, 2, "2.50"}, {1500, 0, "2"}, {-1500, 0, "-2"}, {2499, 0, "2"},
                 {1005, 2, "1.01"}, {-5, 2, "-0.01"}, {4, 2, "0.00"}, {123456, 0, "123"}, {7, 3, "0.007"}};
    for (const auto& c : fixed) EXPECT_EQ(RoundedText(CFixedPoint(c.raw), c.decimals), c.text) << c.raw;
    EXPECT_EQ(RoundedText(12.5f, 0), "13");
    EXPECT_EQ(RoundedText(45.6f, 2), "45.60");
    EXPECT_EQ(RoundedText(-12.5f, 0), "-13");
}

TEST(OutlinerRowsRulesTest, SiegeResultsGiveTheirKeysAndPercentages) {
    const struct {
        int32_t result;
        const char* key;
        const char* own;
        const char* enemy;
    } cases[] = {
        {-1, "CRBSIEGE1", "\xA7G-13%\xA7W", "\xA7R-13%\xA7W"}, {0, "CRBSIEGE1", "\xA7G" "0%\xA7W", "\xA7R" "0%\xA7W"},
        {1, "CRBSIEGE2", "\xA7G" "13%\xA7W", "\xA7R" "13%\xA7W"}, {2, "CRBSIEGE2", "\xA7G" "25%\xA7W", "\xA7R" "25%\xA7W"},
        {3, "CRBSIEGE3", "\xA7G" "38%\xA7W", "\xA7R" "38%\xA7W"}, {4, "CRBSIEGE4", "\xA7G" "50%\xA7W", "\xA7R" "50%\xA7W"},
        {5, "CRBSIEGE5", "\xA7G" "63%\xA7W", "\xA7R" "63%\xA7W"}, {6, "CRBSIEGE6", "\xA7G" "75%\xA7W", "\xA7R" "75%\xA7W"},
        {7, "CRBSIEGE6", "\xA7G" "88%\xA7W", "\xA7R" "88%\xA7W"}, {8, "CRBSIEGE6", "\xA7G" "100%\xA7W", "\xA7R" "100%\xA7W"},
        {9, "CRBSIEGE6", "\xA7G" "100%\xA7W", "\xA7R" "113%\xA7W"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(SiegeProgressKey(c.result), c.key) << c.result;
        EXPECT_EQ(CSiegeMember::PercentageText(c.result, true), c.own) << c.result;
        EXPECT_EQ(CSiegeMember::PercentageText(c.result, false), c.enemy) << c.result;
    }
}

// A siege row follows the result, rewriting only on a change; once the
// siege is gone it keeps its text and explains nothing.
TEST_F(OutlinerRowsTest, ASiegeRowFollowsItsSiegeUntilItEnds) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto siege = Besiege(*m_foreign, {&army});
    siege->ChangeResult(3);
    CSiegeMember row(m_rows, *m_foreign);
    EXPECT_EQ(row.GetCategory(), 2);
    EXPECT_EQ(Text(row, "entry_text"), m_foreign->GetName());
    EXPECT_EQ(Text(row, "info_text"), "\xA7G" "38%\xA7W");
    EXPECT_EQ(Tooltip(row), siege->GetName() + "\n" + PanelText("CRBSIEGE3")) << "two lines: title and progress";
    EXPECT_TRUE(row.OwnsWidget(row.GetElement("siege_status")));
    const int64_t before = COutLinerMember::GetTextWrites();
    row.Hide();
    row.Refresh();
    EXPECT_EQ(COutLinerMember::GetTextWrites(), before);
    siege->ChangeResult(1);
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), "\xA7G" "50%\xA7W") << "a hidden row follows too";
    EXPECT_EQ(COutLinerMember::GetTextWrites(), before + 1);

    Click(row);
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"clear", "centre on " + std::to_string(m_foreign->GetId()),
                                                      "select " + army.GetName()}));
    EndCombat(siege);
    row.Refresh();
    EXPECT_EQ(Text(row, "info_text"), "\xA7G" "50%\xA7W");
    EXPECT_EQ(Tooltip(row), "");
    Click(row);
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"clear", "centre on " + std::to_string(m_foreign->GetId())}));
}

// An enemy siege row is red, keeps percentages above 100 and selects nobody.
TEST_F(OutlinerRowsTest, AnEnemySiegeRowSelectsNobody) {
    CArmy& enemy = MakeArmy(*m_other, *m_city, {UNIT_INFANTRY});
    auto siege = Besiege(*m_city, {&enemy});
    CEnemySiegeMember row(m_rows, *m_city);
    EXPECT_EQ(row.GetCategory(), 3);
    EXPECT_EQ(Text(row, "info_text"), "\xA7R" "0%\xA7W");
    Click(row);
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"clear", "centre on " + std::to_string(m_city->GetId())}));
    EndCombat(siege);
}

// Province rows centre the map; colony rows also make the colony the only
// selection.
TEST_F(OutlinerRowsTest, ProvinceAndColonyClicks) {
    CProvinceMember province(m_rows, *m_city);
    Click(province);
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"centre " + std::to_string(m_city->GetId())}));
    CColonyMember colony(m_rows, *m_colony);
    Click(colony);
    const std::string id = std::to_string(m_colony->GetId());
    EXPECT_EQ(m_rows.calls, (std::vector<std::string>{"centre " + id, "clear", "select province " + id}));
}
