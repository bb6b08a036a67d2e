// The ledger's pie page (14) over the in-game screen: the religion,
// production, culture and core slices of the player's provinces, where the
// four pies stand, and a player without provinces.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graphics/PieChart.h"
#include "ledger/GraphPageFigures.h"
#include "ledger/PieChartLedgerGraphical.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "rules/TradeGoods.h"
#include "source/ledger/LedgerFixture.h"

namespace {

class PieChartsPageTest : public LedgerFixture {
protected:
    // The player owns the first `count` land provinces, nothing else.
    std::vector<CProvince*> Own(size_t count) {
        EXPECT_GE(m_land.size(), count);
        std::vector<CProvince*> owned;
        for (size_t i = 0; i < m_land.size(); ++i) {
            Give(m_land[i], i < count ? m_player : nullptr);
            if (i < count) owned.push_back(m_land[i]);
        }
        m_player->UpdateProvinceTotals();
        return owned;
    }
    static std::vector<std::pair<std::string, int32_t>> Shares(const std::vector<SLedgerPieSlice>& slices) {
        std::vector<std::pair<std::string, int32_t>> shares;
        for (const SLedgerPieSlice& slice : slices) shares.emplace_back(slice.label, slice.value);
        return shares;
    }
    std::vector<const CReligion*> Religions() {
        std::vector<const CReligion*> religions;
        for (const CReligion* religion : GetReligionDatabase().GetReligions())
            if (religion && religion->IsValid()) religions.push_back(religion);
        return religions;
    }
    std::vector<const CCulture*> Cultures() {
        std::vector<const CCulture*> cultures;
        for (const CCultureGroup* group : GetCultureDatabase().GetEntries())
            if (group)
                for (const auto& culture : group->GetCultures()) cultures.push_back(culture.get());
        return cultures;
    }
    // Trade goods enough for every province: the world's and made ones.
    std::vector<const CTradeGoods*> Goods(size_t count) {
        std::vector<const CTradeGoods*> goods;
        for (const CTradeGoods* g : GetTradeGoodsDatabase().GetEntries())
            if (g && g->GetName() != "unknown") goods.push_back(g);
        while (goods.size() < count) {
            const std::string name = "ledger_test_goods_" + std::to_string(goods.size());
            goods.push_back(GetTradeGoodsDatabase().Add(std::make_unique<CTradeGoods>(
                name, static_cast<int32_t>(GetTradeGoodsDatabase().GetCount()))));
        }
        goods.resize(count);
        return goods;
    }
    const std::vector<SLedgerColour>& Colours() const { return Ledger().GetGraphColours(); }
};

}  // namespace

// Each religion of the player's provinces gets its share rounded to whole
// percent, in the religions' order, with its own colour; the shares need
// not add up to 100.
TEST_F(PieChartsPageTest, ReligionSlices) {
    const std::vector<const CReligion*> religions = Religions();
    ASSERT_GE(religions.size(), 3u);
    const struct {
        const char* what;
        std::vector<size_t> religionOfProvince;
        std::vector<std::pair<size_t, int32_t>> slices;  // religion, percent
    } cases[] = {
        {"three of three", {0, 1, 2}, {{0, 33}, {1, 33}, {2, 33}}},
        {"one religion", {1, 1}, {{1, 100}}},
        {"one of eight", {2, 0, 0, 0, 0, 0, 0, 0}, {{0, 88}, {2, 13}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CProvince*> owned = Own(c.religionOfProvince.size());
        for (size_t i = 0; i < owned.size(); ++i) owned[i]->SetReligion(religions[c.religionOfProvince[i]], false);
        m_player->UpdateProvinceTotals();
        const std::vector<SLedgerPieSlice> slices = ReligionPieSlices(*m_player);
        std::vector<std::pair<std::string, int32_t>> expected;
        for (const auto& [religion, percent] : c.slices) expected.emplace_back(religions[religion]->GetDisplayName(), percent);
        EXPECT_EQ(Shares(slices), expected);
        for (size_t i = 0; i < slices.size() && i < c.slices.size(); ++i)
            EXPECT_EQ(CColor(slices[i].red, slices[i].green, slices[i].blue, slices[i].alpha).GetArgb(),
                      religions[c.slices[i].first]->GetColor().GetArgb());
    }
}

// Each trade good's share of the provinces, largest first (equal shares in
// name order); past eight goods the eighth slice is "Other" with the rest.
// Colours: the graph colours from the first on.
TEST_F(PieChartsPageTest, ProductionSlicesFoldPastEightIntoOther) {
    Open(14);
    const struct {
        size_t provinces;
        size_t goods;
        int32_t each;
        int32_t other;  // 0: no "Other"
    } cases[] = {{10, 10, 10, 30}, {8, 8, 13, 0}, {9, 9, 11, 22}, {4, 2, 50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods);
        const std::vector<const CTradeGoods*> goods = Goods(c.goods);
        const std::vector<CProvince*> owned = Own(c.provinces);
        for (size_t i = 0; i < owned.size(); ++i) owned[i]->SetTradeGoods(goods[i % goods.size()], false);
        std::vector<std::string> names;
        for (const CTradeGoods* g : goods) names.push_back(g->GetDisplayName());
        std::sort(names.begin(), names.end());
        std::vector<std::pair<std::string, int32_t>> expected;
        for (size_t i = 0; i < names.size() && i < (c.other ? 7u : 8u); ++i) expected.emplace_back(names[i], c.each);
        if (c.other) expected.emplace_back("Other", c.other);
        const std::vector<SLedgerPieSlice> slices = ProductionPieSlices(*m_player, Colours(), "Other");
        EXPECT_EQ(Shares(slices), expected);
        for (size_t i = 0; i < slices.size(); ++i) {
            EXPECT_EQ(slices[i].red, Colours()[i].red);
            EXPECT_EQ(slices[i].green, Colours()[i].green);
            EXPECT_EQ(slices[i].blue, Colours()[i].blue);
        }
    }
}

// Cultures weighted by base tax: one under 2 % and what the truncation
// loses count for the primary culture; colours from the second graph
// colour on. Land without base tax gives no culture slices.
TEST_F(PieChartsPageTest, CultureSlicesByBaseTax) {
    Open(14);
    const std::vector<const CCulture*> cultures = Cultures();
    ASSERT_GE(cultures.size(), 3u);
    const struct {
        const char* what;
        std::vector<std::pair<size_t, int32_t>> provinces;  // culture, base tax
        std::vector<std::pair<size_t, int32_t>> slices;     // culture, percent
    } cases[] = {
        {"one at 1 percent", {{0, 60}, {1, 39}, {2, 1}}, {{0, 61}, {1, 39}}},
        {"the larger first", {{0, 1}, {1, 3}}, {{1, 75}, {0, 25}}},
        {"truncation to the primary", {{0, 1}, {1, 1}, {2, 1}}, {{0, 34}, {1, 33}, {2, 33}}},
        {"no base tax", {{0, 0}, {1, 0}}, {}},
    };
    m_player->SetPrimaryCulture(cultures[0]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CProvince*> owned = Own(c.provinces.size());
        for (size_t i = 0; i < owned.size(); ++i) {
            owned[i]->SetCulture(cultures[c.provinces[i].first], false);
            owned[i]->SetBaseTax(CFixedPoint(c.provinces[i].second * 1000), false);
        }
        std::vector<std::pair<std::string, int32_t>> expected;
        for (const auto& [culture, percent] : c.slices) expected.emplace_back(cultures[culture]->GetName(), percent);
        const std::vector<SLedgerPieSlice> slices = CulturePieSlices(*m_player, Colours(), "Other");
        EXPECT_EQ(Shares(slices), expected);
        for (size_t i = 0; i < slices.size(); ++i) EXPECT_EQ(slices[i].red, Colours()[i + 1].red);
    }
}

// Cores and the rest: always two slices, red and blue.
TEST_F(PieChartsPageTest, CoreSlicesAreAlwaysBoth) {
    const struct {
        size_t provinces, cores;
        int32_t core;
    } cases[] = {{2, 2, 100}, {2, 1, 50}, {3, 1, 33}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provinces * 10 + c.cores);
        const std::vector<CProvince*> owned = Own(c.provinces);
        for (size_t i = 0; i < owned.size(); ++i) {
            const bool core = i < c.cores;
            if (core && !owned[i]->HasCore(m_player->GetTag())) owned[i]->AddCore(m_player->GetTag(), false);
            if (!core && owned[i]->HasCore(m_player->GetTag())) owned[i]->RemoveCore(m_player->GetTag(), false);
        }
        const std::vector<SLedgerPieSlice> slices = CorePieSlices(*m_player, "Core", "Not core");
        EXPECT_EQ(Shares(slices), (std::vector<std::pair<std::string, int32_t>>{{"Core", c.core}, {"Not core", 100 - c.core}}));
        ASSERT_EQ(slices.size(), 2u);
        EXPECT_EQ(std::make_pair(slices[0].red, slices[0].blue), std::make_pair(1.0f, 0.0f));
        EXPECT_EQ(std::make_pair(slices[1].red, slices[1].blue), std::make_pair(0.0f, 1.0f));
    }
}

// The page: four pies of the radii pie_UL - pie_LR, the first centred at
// (W / 2 - UL.x, H / 2 - UL.y), the others 330 right and 230 down, each
// headed by its text; the pies get the slices the ledger keeps.
TEST_F(PieChartsPageTest, ThePageShowsFourPiesInTheirPlaces) {
    Own(2);
    CStatisticsLedger& ledger = Open(14);
    int32_t width = 0, height = 0;
    m_screen->GetGui().GetGraphics()->GetScreenSize(width, height);
    const SGuiPoint ul = m_screen->GetGui().GetTemplatePosition("pie_UL");
    const SGuiPoint lr = m_screen->GetGui().GetTemplatePosition("pie_LR");
    const int32_t rx = ul.x - lr.x, ry = ul.y - lr.y;
    const char* headings[] = {"Religions", "Production", "Cultures", "Cores"};
    for (size_t pie = 0; pie < 4; ++pie) {
        SCOPED_TRACE(pie);
        auto* widget = dynamic_cast<CPieChartLedgerGraphical*>(ledger.GetPieWidget(pie));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetHeading(), headings[pie]);
        const int32_t cx = width / 2 - ul.x + (pie % 2 ? 330 : 0);
        const int32_t cy = height / 2 - ul.y + (pie >= 2 ? 230 : 0);
        ASSERT_NE(widget->GetPie(), nullptr);
        EXPECT_EQ(widget->GetPie()->GetPositionX(), static_cast<float>(cx - rx));
        EXPECT_EQ(widget->GetPie()->GetPositionY(), static_cast<float>(cy - ry));
        EXPECT_TRUE(widget->GetPie()->IsVisible());
        ASSERT_NE(ledger.GetPieSlices(pie), nullptr);
        EXPECT_EQ(widget->GetPie()->GetSlices().size(), ledger.GetPieSlices(pie)->size());
    }
    EXPECT_GT(rx, 0);
    EXPECT_GT(ry, 0);
    EXPECT_EQ(Text("header"), "Our provinces");
    EXPECT_FALSE(Shown("ledger_overlay"));
    EXPECT_FALSE(Window().GetSubWindow("graph_background")->IsVisible());
    // Turning on leaves nothing of the pies.
    Press("next_button");
    Frame();
    for (size_t pie = 0; pie < 4; ++pie) EXPECT_EQ(ledger.GetPieWidget(pie), nullptr);
}

// A player without provinces: the four headings over four empty pies.
TEST_F(PieChartsPageTest, NoProvinceGivesEmptyPies) {
    Own(0);
    CStatisticsLedger& ledger = Open(14);
    for (size_t pie = 0; pie < 4; ++pie) {
        auto* widget = dynamic_cast<CPieChartLedgerGraphical*>(ledger.GetPieWidget(pie));
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(widget->GetHeading().empty());
        EXPECT_TRUE(widget->GetPie()->GetSlices().empty());
        EXPECT_TRUE(widget->GetLegendTexts().empty());
    }
}
