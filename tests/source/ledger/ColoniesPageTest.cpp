// The ledger's colonies page over the tiny world: which of the player's
// provinces it lists, the settlers and the yearly growth each row shows,
// and the gap in its header that sorts nothing.
#include <string>
#include <vector>

#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "source/ledger/LedgerFixture.h"

namespace {

constexpr int32_t kColoniesPage = 13;

class ColoniesPageTest : public LedgerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LedgerFixture::SetUp());
        // The capital is a city; the second province and a third one, from
        // nobody's land, are colonies.
        Give(m_land[9], m_player);
        m_player->UpdateProvinceTotals();
        m_land[0]->SetCitySize(CFixedPoint(5000000), false, false);
        m_land[1]->SetCitySize(CFixedPoint(250700), false, false);
        m_land[9]->SetCitySize(CFixedPoint(999), false, false);
    }
    std::vector<std::string> Cells(const CProvince& colony) const {
        std::vector<std::string> cells;
        for (const CTableLedgerItem& cell : Model()->GetRow(std::to_string(colony.GetId())))
            cells.push_back(cell.GetText());
        return cells;
    }
    static void LocalGrowth(CProvince& province, int32_t raw) {
        const_cast<CModifier&>(province.GetModifiers()).SetValue(MODIFIER_LOCAL_COLONIAL_GROWTH, CFixedPoint(raw));
    }
};

// The growth at the colonial maintenance slider and the local growth
// modifier, without bound; the settlers cut to whole ones.
TEST_F(ColoniesPageTest, EachColonyShowsItsSettlersAndYearlyGrowth) {
    const struct {
        int32_t maintenance;
        int32_t local;
        const char* growth;
    } cases[] = {
        {1000, 0, "(100/year)"},
        {0, 0, "(0/year)"},
        {500, 0, "(50/year)"},
        {0, -500, "(-50/year)"},
        {1000, 250, "(125/year)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.growth);
        m_player->SetColonialMaintenance(CFixedPoint(c.maintenance));
        LocalGrowth(*m_land[1], c.local);
        Open(kColoniesPage);
        EXPECT_EQ(Text("header"), "Colonies");
        EXPECT_EQ(Model()->GetName(), "Nation_Statistics");
        EXPECT_EQ(Model()->GetRowCount(), 2u) << "the two colonies, not the city";
        const std::vector<std::string> cells = Cells(*m_land[1]);
        ASSERT_EQ(cells.size(), 8u);
        EXPECT_EQ(cells[0], m_land[1]->GetName());
        EXPECT_EQ(cells[1], "250") << "250.7 settlers";
        EXPECT_EQ(cells[2], c.growth);
        EXPECT_EQ(cells[3].substr(0, 1), "\xA4");
        EXPECT_EQ(cells[5], std::to_string(m_player->GetColonistTravelTime(m_land[1]->GetId())) + ".0");
        m_screen->OnLedgerButton();
        Frame();
    }
}

// Rows are keyed by the province: two colonies of one name keep both rows;
// a colony without a name has none.
TEST_F(ColoniesPageTest, ColoniesOfOneNameKeepTheirRowsAndANamelessOneHasNone) {
    m_land[9]->SetName(m_land[1]->GetName());
    Open(kColoniesPage);
    EXPECT_EQ(Model()->GetRowCount(), 2u);
    m_screen->OnLedgerButton();
    Frame();
    m_land[9]->SetName("");
    Open(kColoniesPage);
    EXPECT_EQ(Model()->GetRowCount(), 1u);
    EXPECT_TRUE(Cells(*m_land[9]).empty());
}

// The header's gap between the settlers and the growth sorts nothing; the
// growth column sorts its texts as texts.
TEST_F(ColoniesPageTest, TheHeaderGapSortsNothing) {
    Open(kColoniesPage);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Province", "Population", "Growth", "Cost", "Chance", "Days",
                                                   "Natives", "Ferocity"}));
    const std::string key = Model()->GetSortKey();
    const bool ascending = Model()->IsAscending();
    ClickTable(167, 15);
    EXPECT_EQ(Model()->GetSortKey(), key);
    EXPECT_EQ(Model()->IsAscending(), ascending);
    ClickTable(200, 15);
    EXPECT_EQ(Model()->GetSortKey(), "Growth");
}

}  // namespace
