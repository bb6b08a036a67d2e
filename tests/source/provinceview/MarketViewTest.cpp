// The market page over a centre of trade in the player's city: its rows of
// shields under several defines, the spacing of crowded rows, embargoes,
// the free places, the priority button, and the tooltips, including a
// record from an older save holding more merchants than the defines allow.
#include "source/provinceview/PanelWorld.h"

#include <algorithm>

#include "country/Relation.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "map/TradeManagement.h"
#include "provinceview/CenterOfTradeView.h"
#include "source/provinceview/PanelDefines.h"
#include "source/provinceview/PanelOrders.h"

class MarketViewTest : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        m_centre = GetTradeManagement()->CreateCenterOfTrade(*m_city, false);
        ASSERT_NE(m_centre, nullptr);
        ASSERT_EQ(m_city->GetCenterOfTrade(), m_centre);
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
            if (const CCountry* c = GetCountryDatabase()->GetCountryByIndex(index); c && !c->GetTag().IsSpecial())
                m_countries.push_back(c->GetTag());
    }
    void TearDown() override {
        m_view.reset();
        if (m_shell) m_shell->Destroy();
        PanelWorld::TearDown();
    }
    // A market of its own under economy values 2 and 3, on a panel window
    // of its own, shown for the city.
    void Build(const char* monopoly, const char* places) {
        SetDefineValue(m_dir.Path(), "economy", 2, monopoly);
        SetDefineValue(m_dir.Path(), "economy", 3, places);
        m_view.reset();
        if (m_shell) m_shell->Destroy();
        m_shell = m_screen->GetGui().CreateWindow("provincepanel", nullptr);
        ASSERT_NE(m_shell, nullptr);
        m_view = std::make_unique<CCenterOfTradeView>(*m_panel, m_shell->GetSubWindow("marketplace"));
        m_view->Refresh(m_city, nullptr);
        m_view->Show();
        m_view->Update();
    }
    // The countries' merchants in the centre, by the countries' order.
    void Merchants(const std::vector<int32_t>& counts) {
        ASSERT_LE(counts.size(), m_countries.size());
        for (int32_t index = 0; index < m_centre->GetRecordCount(); ++index)
            m_centre->GetMerchantRecord(index)->SetMerchantCount(0);
        for (size_t k = 0; k < counts.size(); ++k)
            m_centre->GetMerchantRecord(m_countries[k].GetIndex())->SetMerchantCount(counts[k]);
        m_centre->RecountMerchants();
        if (m_view) m_view->Update();
    }
    std::vector<size_t> RowSizes() const {
        std::vector<size_t> sizes;
        for (const auto& row : m_view->GetShieldRows()) sizes.push_back(row.size());
        return sizes;
    }
    std::vector<size_t> RowCounts() const {
        std::vector<size_t> sizes;
        for (const auto& row : m_view->GetRowCountries()) sizes.push_back(row.size());
        return sizes;
    }
    STooltipData Tip(const CGuiObject& widget) const {
        STooltipData record;
        m_view->GetTooltip(record, widget);
        return record;
    }
    std::string CountryName(size_t k) const { return GetCountry(m_countries[k])->GetName(); }

    CWrittenOrders m_orders;
    CCenterOfTrade* m_centre = nullptr;
    std::vector<CCountryTag> m_countries;
    CFixedWindow* m_shell = nullptr;
    std::unique_ptr<CCenterOfTradeView> m_view;
};

// Row 0 holds the one country at the most merchants, row r those with N - r,
// P / (N - r) shields each.
TEST_F(MarketViewTest, RowsHoldTheirShareOfThePlacesAndAreNamedByTheirMerchants) {
    const struct {
        const char* monopoly;
        const char* places;
        std::vector<size_t> sizes;
    } cases[] = {
        {"6.000", "20.000", {1, 4, 5, 6, 10, 20}},
        {"5.000", "12.000", {1, 3, 4, 6, 12}},
        {"6.000", "30.000", {1, 6, 7, 10, 15, 30}},
        {"0.000", "20.000", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.monopoly) + " " + c.places);
        ASSERT_NO_FATAL_FAILURE(Build(c.monopoly, c.places));
        EXPECT_EQ(RowSizes(), c.sizes);
    }
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    const CGuiButton* shield = m_view->GetShieldRows()[4][3];
    EXPECT_EQ(m_view->GetWindow()->GetChild("merchants_2_3"), shield);
    EXPECT_NE(m_view->GetWindow()->GetChild("merchants_level_0_0"), nullptr);
    // Three countries with two merchants, two at the most: the lower index
    // alone stands in row 0.
    ASSERT_NO_FATAL_FAILURE(Merchants({2, 6, 2, 6, 2}));
    EXPECT_EQ(RowCounts(), (std::vector<size_t>{1, 0, 0, 0, 3, 0}));
    EXPECT_EQ(m_view->GetRowCountries()[0][0], m_countries[1]);
    EXPECT_EQ(m_view->GetRowCountries()[4][2], m_countries[4]);
    EXPECT_TRUE(m_view->GetShieldRows()[4][2]->IsVisible());
    EXPECT_FALSE(m_view->GetShieldRows()[4][3]->IsVisible());
    EXPECT_EQ(m_view->GetShieldRows()[4][2]->GetValue(), m_countries[4].GetIndex());
}

// 23 pixels until a row shows ten countries (15) or fifteen (10); a row
// after a crowded one keeps its spacing.
TEST_F(MarketViewTest, CrowdedRowsAreSpacedCloser) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    ASSERT_GE(m_countries.size(), 11u);
    const auto step = [this](size_t row) {
        const auto& shields = m_view->GetShieldRows()[row];
        return shields[1]->GetPosition().x - shields[0]->GetPosition().x;
    };
    ASSERT_NO_FATAL_FAILURE(Merchants({2, 2, 2}));
    EXPECT_EQ(step(4), 23);
    EXPECT_EQ(step(5), 23);
    ASSERT_NO_FATAL_FAILURE(Merchants({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(RowCounts()[4], 10u);
    EXPECT_EQ(step(4), 15);
    EXPECT_EQ(step(5), 15);
}

TEST_F(MarketViewTest, AnEmbargoedCountrysShieldIsGreyedInTheSameFrame) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    ASSERT_NO_FATAL_FAILURE(Merchants({3, 3}));
    CGuiButton* shield = m_view->GetShieldRows()[3][1];
    ASSERT_EQ(m_view->GetRowCountries()[3][1], m_countries[1]);
    EXPECT_EQ(shield->GetState(), CButton::STATE_NORMAL);
    m_player->GetDiplomacyStatus(m_countries[1].GetIndex())->SetTradeRefusal(true);
    m_view->Update();
    EXPECT_EQ(shield->GetState(), CButton::STATE_DISABLED);
    const STooltipData record = Tip(*shield);
    EXPECT_EQ(record.header, CountryName(1));
    EXPECT_EQ(record.text, PanelText("COTEMBARGO"));
}

TEST_F(MarketViewTest, FreePlacesAreWrittenOnShowAndWhenTheTakenPlacesChange) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    const int32_t writes = m_view->GetFreeSlotWrites();
    m_view->Update();
    m_view->Update();
    EXPECT_EQ(m_view->GetFreeSlotWrites(), writes);
    ASSERT_NO_FATAL_FAILURE(Merchants({2, 3}));
    EXPECT_EQ(m_view->GetFreeSlotWrites(), writes + 1);
    EXPECT_EQ(m_view->GetWindow()->GetInstantTextBox("free_slots")->GetText(), "Free places: 15");
    m_view->Hide();
    m_view->Show();
    EXPECT_EQ(m_view->GetFreeSlotWrites(), writes + 2);
}

TEST_F(MarketViewTest, ThePriorityButtonStepsRoundAndPostsThePriority) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    m_centre->GetMerchantRecord(m_player->GetTag().GetIndex())->SetPriority(3);
    m_view->Refresh(m_city, nullptr);
    CButton& priority = *m_view->GetWindow()->GetButton("autosend_priorities");
    EXPECT_EQ(priority.GetLayer(), 4);
    priority.Click();
    EXPECT_EQ(priority.GetLayer(), 1);
    priority.Click();
    EXPECT_EQ(priority.GetLayer(), 2);
    ASSERT_EQ(m_orders.texts.size(), 2u);
    EXPECT_NE(m_orders.texts[0].find("priority=0"), std::string::npos) << m_orders.texts[0];
    EXPECT_NE(m_orders.texts[1].find("priority=1"), std::string::npos) << m_orders.texts[1];
    EXPECT_EQ(m_orders.Count({"change_cot_priority", "location=" + std::to_string(m_city->GetId())}), 2u);
}

// With 30 places a row before the last holds fifteen shields: a shield's
// row and place are kept as they are, not folded into one number.
TEST_F(MarketViewTest, AShieldPastTheTenthOfItsRowNamesItsOwnCountry) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "30.000"));
    ASSERT_GE(m_countries.size(), 11u);
    ASSERT_NO_FATAL_FAILURE(Merchants(std::vector<int32_t>(11, 2)));
    ASSERT_EQ(RowCounts()[4], 11u);
    const STooltipData record = Tip(*m_view->GetShieldRows()[4][10]);
    EXPECT_EQ(record.header.rfind(CountryName(10) + "\n", 0), 0u) << record.header;
    // Past the last country of the row: nothing.
    const STooltipData past = Tip(*m_view->GetShieldRows()[4][11]);
    EXPECT_EQ(past.header, "");
}

// An older save under new defines: six merchants where five are the most.
TEST_F(MarketViewTest, ARecordBeyondTheMostMerchantsStandsInTheFullestRow) {
    ASSERT_NO_FATAL_FAILURE(Build("5.000", "12.000"));
    ASSERT_NO_FATAL_FAILURE(Merchants({6, 6, 1}));
    EXPECT_EQ(RowCounts(), (std::vector<size_t>{1, 0, 0, 0, 1}));
    EXPECT_EQ(m_view->GetRowCountries()[0][0], m_countries[0]);
    const STooltipData record = Tip(*m_view->GetShieldRows()[0][0]);
    EXPECT_EQ(record.header.rfind(CountryName(0) + "\n", 0), 0u) << record.header;
}

// The player's shield: its name and earnings, no compete chance; another's
// adds the player's chance to push it out.
TEST_F(MarketViewTest, ShieldsExplainTheirCountryAndTheChanceToCompete) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    const size_t mine =
        static_cast<size_t>(std::find(m_countries.begin(), m_countries.end(), m_player->GetTag()) - m_countries.begin());
    std::vector<int32_t> counts(std::max<size_t>(mine + 1, 2), 0);
    counts[mine] = 2;
    counts[mine == 0 ? 1 : 0] = 2;
    ASSERT_NO_FATAL_FAILURE(Merchants(counts));
    m_centre->GetMerchantRecord(m_player->GetTag().GetIndex())->SetValue(CFixedPoint(12345));
    const auto& row = m_view->GetRowCountries()[4];
    ASSERT_EQ(row.size(), 2u);
    const size_t own = row[0] == m_player->GetTag() ? 0 : 1;
    const STooltipData ours = Tip(*m_view->GetShieldRows()[4][own]);
    EXPECT_EQ(ours.header, m_player->GetName() + "\nEarns 12.35\xA4 a year here.");
    EXPECT_EQ(ours.text, "");
    const STooltipData theirs = Tip(*m_view->GetShieldRows()[4][1 - own]);
    EXPECT_EQ(theirs.text.rfind("Our chance to push their merchant out: ", 0), 0u) << theirs.text;
}

// The centre's provinces by value, equal values in the centre's order; 24
// are all listed, from 25 on the best 20 and one line for the others.
TEST_F(MarketViewTest, TheValueListNamesTheBestProvincesAndSumsTheRest) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    std::vector<CProvince*> land;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
        if (CProvince* p = Province(id); p && p->IsLand()) land.push_back(p);
    for (CProvince* p : std::vector<CProvince*>(m_centre->GetProvinces())) m_centre->RemoveProvince(p);
    CGuiObject& value = *m_view->GetWindow()->GetInstantTextBox("totalvalueoftrade_value");
    const auto lines = [&] {
        const std::string text = Tip(value).header;
        return std::count(text.begin(), text.end(), '\n') + (text.empty() ? 0 : 1);
    };
    for (size_t k = 0; k < 24; ++k) m_centre->AddProvince(land[k % land.size()]);
    EXPECT_EQ(lines(), 24);
    m_centre->AddProvince(land[24 % land.size()]);
    const std::string text = Tip(value).header;
    EXPECT_EQ(lines(), 21);
    float total = 0.0f;
    std::vector<float> values;
    for (const CProvince* p : m_centre->GetProvinces()) values.push_back(static_cast<float>(p->GetTradeValue().GetRaw()) / 1000.0f);
    std::stable_sort(values.begin(), values.end(), std::greater<float>());
    for (size_t k = 20; k < values.size(); ++k) total += values[k];
    ASSERT_GT(total, 0.0f);
    EXPECT_NE(text.find("\xA4 - #5 other provinces"), std::string::npos) << text;
    // Highest first.
    std::vector<std::string> shown;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        shown.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (size_t k = 0; k < 20; ++k) EXPECT_EQ(shown[k].rfind(FixedPointToStringFixed(CFixedPoint(static_cast<int32_t>(values[k] * 1000.0f + 0.5f)), 1), 0), 0u) << shown[k];
}

// Two merchants on the way: two icons, each with its arrival; the button
// explains a refusal alone, or the cost and, short of a monopoly's last
// merchant without its technology, the chance of a place.
TEST_F(MarketViewTest, MerchantsOnTheWayAndTheSendButtonExplainThemselves) {
    ASSERT_NO_FATAL_FAILURE(Build("6.000", "20.000"));
    CCoTMerchant& ours = *m_centre->GetMerchantRecord(m_player->GetTag().GetIndex());
    ours.AddEnroute(CKT7Date("1460.3.4"));
    ours.AddEnroute(CKT7Date("1460.5.6"));
    m_view->Update();
    const auto& icons = m_view->GetEnRouteIcons();
    ASSERT_EQ(icons.size(), 6u);
    EXPECT_TRUE(icons[1]->IsVisible());
    EXPECT_FALSE(icons[2]->IsVisible());
    EXPECT_EQ(Tip(*icons[1]).header, "Arrives on " + CKT7Date("1460.5.6").ToDisplayString() + ".");
    EXPECT_EQ(Tip(*icons[2]).header, "");

    CButton& send = *m_view->GetWindow()->GetButton("send_merchant_button");
    m_player->SetTreasury(CFixedPoint(0));
    m_view->Update();
    ASSERT_EQ(send.GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(Tip(send).header, m_player->GetMerchantText(*m_centre));
    EXPECT_EQ(Tip(send).text, "");
    send.Click();
    EXPECT_TRUE(m_orders.texts.empty());
    // Enabled, the text names the cost.
    send.SetState(CButton::STATE_NORMAL);
    const STooltipData enabled = Tip(send);
    EXPECT_EQ(enabled.header.rfind("Send a merchant (for ", 0), 0u) << enabled.header;
    if (!m_player->GetTechnology().MayMonopoly()) {
        ours.SetMerchantCount(5);
        EXPECT_EQ(Tip(send).text, "");
        ours.SetMerchantCount(4);
        EXPECT_NE(Tip(send).text, "");
    }
}
