// The province decisions page: a row per province of the player with an icon
// per decision that may be taken there now (potential and allowed, in load
// order, the first ten), fillers after them; the icon's column takes the
// decision; pointing at an icon shows that decision's tooltip.
#include "BuildingPagesWorld.h"
#include "countryview/ViewText.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "data/Random.h"
#include "gui/TooltipData.h"
#include "outliner/TooltipCases.h"
#include "rules/Flags.h"
#include "script/Decision.h"
#include "script/keywords/ScriptKeywords.h"

namespace {

constexpr int32_t kDecisions = 12;

class ProvinceDecisionsPageTest : public BuildingPagesWorld {
protected:
    void SetUp() override {
        RegisterScriptKeywords();
        ASSERT_NO_FATAL_FAILURE(BuildingPagesWorld::SetUp());
        // The five decisions of the sample world's "province.txt": two
        // allowed from base tax 3, one from base tax 1, one never at the
        // start, one only after the roads.
        GetDecisionManager().Load({"decisions/province.txt"});
        ASSERT_EQ(GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS).size(), 5u);
        m_capital->SetBaseTax(CFixedPoint(4000), false);
        m_second->SetBaseTax(CFixedPoint(1000), false);
    }
    // The row's pictures and keys after the province cell.
    std::vector<std::pair<std::string, std::string>> Icons(const CProvince* province) const {
        std::vector<std::pair<std::string, std::string>> icons;
        const CTableLedgerRow row = RowOf(province);
        for (size_t c = 1; c < row.size(); ++c) icons.emplace_back(row[c].GetPictureType(), row[c].GetRowKey());
        return icons;
    }
    static std::pair<std::string, std::string> Icon(const CProvince* province, int32_t n) {
        return {"ledger_decision", "provdec_" + IntToString(province->GetId()) + "_" + IntToString(n)};
    }
    static std::pair<std::string, std::string> Filler() { return {"", "0"}; }
};

// Three decisions give three icons named 0, 1, 2 and seven fillers; one
// gives one and nine; the numbered headers are texts as they stand.
TEST_F(ProvinceDecisionsPageTest, IconsForTheDecisionsThatMayBeTakenThenFillers) {
    const int32_t before = GameRandomDrawCount;
    Open(kDecisions);
    EXPECT_EQ(GameRandomDrawCount, before) << "the page draws nothing from the game's stream";
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetName(), "ProvDec");
    EXPECT_EQ(Text("header"), ViewText("LEDGER_PROVINCE_DECISIONS"));
    std::vector<std::string> keys;
    for (int32_t c = 0; c < static_cast<int32_t>(Model()->GetColumns().size()); ++c) keys.push_back(Model()->GetColumnKey(c));
    EXPECT_EQ(keys, (std::vector<std::string>{ViewText("LEDGER_PROVINCE"), "1", "2", "3", "4", "5", "6", "7", "8",
                                              "9", "10"}));
    std::vector<std::pair<std::string, std::string>> three = {Icon(m_capital, 0), Icon(m_capital, 1),
                                                              Icon(m_capital, 2)};
    three.resize(10, Filler());
    EXPECT_EQ(Icons(m_capital), three);
    std::vector<std::pair<std::string, std::string>> one = {Icon(m_second, 0)};
    one.resize(10, Filler());
    EXPECT_EQ(Icons(m_second), one);
    const CTableLedgerRow row = RowOf(m_capital);
    EXPECT_EQ(row[0].GetText(), m_capital->GetName());
    EXPECT_EQ(row[0].GetRowKey(), Key(m_capital));
    EXPECT_TRUE(row[1].IsPictureButton());
    // The decision boxes have no width.
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->GetCellBoxes()[1].left, 100);
    EXPECT_EQ(Table()->GetCellBoxes()[1].right, 100);
    EXPECT_EQ(Table()->GetHeaderBoxes()[10].left, 550);
}

// The column headed n takes the n-th icon's decision for the player and the
// row's province; the province column takes none; the page built again
// shows the row without it.
TEST_F(ProvinceDecisionsPageTest, AnIconsColumnTakesItsDecision) {
    Open(kDecisions);
    const size_t row = ShownRow(m_capital);
    ClickRow(row, 50);
    EXPECT_TRUE(Decisions().empty());
    ClickRow(row, 100 + 50 + 25);
    const auto taken = Decisions();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->GetDecisionName(), "hold_harvest_fair");
    EXPECT_EQ(taken[0]->GetScope().GetCountry(), m_player->GetTag());
    EXPECT_EQ(taken[0]->GetScope().GetFromCountry(), m_player->GetTag());
    EXPECT_EQ(taken[0]->GetScope().GetProvince(), m_capital->GetId());
    // A column past the icons takes nothing.
    ClickRow(row, 100 + 50 * 5 + 25);
    EXPECT_EQ(Decisions().size(), 1u);
    m_capital->GetFlags().SetFlag("harvest_fair");
    Ledger().Refresh();
    std::vector<std::pair<std::string, std::string>> two = {Icon(m_capital, 0), Icon(m_capital, 1)};
    two.resize(10, Filler());
    EXPECT_EQ(Icons(m_capital), two);
}

// Over ten decisions: the first ten show, and the tenth column takes the
// tenth; the icons' tooltip counts the same way.
TEST_F(ProvinceDecisionsPageTest, OverTenDecisionsTheFirstTenShow) {
    std::string extra = "province_decisions = {\r\n";
    for (int32_t k = 0; k < 12; ++k)
        extra += "\textra_" + IntToString(k) + " = { potential = { } allow = { } effect = { } ai_will_do = { factor = 0 } }\r\n";
    extra += "}\r\n";
    CInput input = CInput::Text(extra, "extra.txt");
    GetDecisionManager().LoadFile(*input, "extra.txt");
    Open(kDecisions);
    const CTableLedgerRow cells = RowOf(m_capital);
    ASSERT_EQ(cells.size(), 11u);
    EXPECT_EQ(cells[10].GetRowKey(), "provdec_" + Key(m_capital) + "_9");
    ClickRow(ShownRow(m_capital), 100 + 50 * 9 + 25);
    const auto taken = Decisions();
    ASSERT_EQ(taken.size(), 1u);
    // Three of the sample world's come first.
    EXPECT_EQ(taken[0]->GetDecisionName(), "extra_6");
    CButton probe;
    probe.SetTag("provdec_" + Key(m_capital) + "_9");
    STooltipData record;
    BuildFurtherChainTooltip(record, probe, *m_screen);
    EXPECT_EQ(record.header, GetDecisionManager().FindProvinceDecision("extra_6")->GetTitle(CEventScope()));
}

}  // namespace
