// The ledger's trade desk over the tiny world: which centres it lists and
// what each cell shows, the merchant and priority orders its clicks post,
// and the automatic sending box, which switches through an order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/EconomyCommands.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Token.h"
#include "map/CenterOfTrade.h"
#include "map/TradeManagement.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "source/ledger/LedgerFixture.h"

namespace {

constexpr int32_t kTradePage = 23;
// Table x of a value cell and of the autosend icon.
constexpr int32_t kValueX = 220;
constexpr int32_t kAutoSendX = 350;

class TradeDeskTest : public LedgerFixture {
protected:
    CCenterOfTrade& Centre(CProvince& location) {
        CCenterOfTrade* centre = GetTradeManagement()->FindCenterAt(&location);
        if (!centre) centre = GetTradeManagement()->CreateCenterOfTrade(location, false);
        return *centre;
    }
    CCoTMerchant& Record(CCenterOfTrade& centre, const CCountry& country) {
        return *centre.GetMerchantRecord(country.GetTag().GetIndex());
    }
    // The shown row of the centre's location (its cells by tab).
    std::vector<std::string> Cells(const CProvince& location) const {
        std::vector<std::string> cells;
        std::string row = RowOf(location.GetName());
        size_t start = 0;
        while (!row.empty()) {
            const size_t tab = row.find('\t', start);
            cells.push_back(row.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        return cells;
    }
    // The model's row of the location (its twelve cells).
    CTableLedgerRow ModelRow(const CProvince& location) const {
        return Model()->GetRow(std::to_string(location.GetId()));
    }
    size_t ShownRowOf(const CProvince& location) const {
        const auto& areas = Table()->GetRowAreas();
        for (size_t i = 0; i < areas.size(); ++i)
            if (areas[i].second.GetRowKey() == std::to_string(location.GetId())) return i;
        ADD_FAILURE() << "no shown row of " << location.GetName();
        return 0;
    }
    // The posted orders' keywords and, for priority orders, the priority.
    std::vector<std::string> Posted() const {
        std::vector<std::string> orders;
        for (const auto& command : m_posted.posted) {
            std::string text = GetTokenText(command->GetCommandType());
            if (const auto* priority = dynamic_cast<const CChangePriorityInCotCommand*>(command.get()))
                text += " " + std::to_string(priority->GetPriority());
            if (const auto* autoSend = dynamic_cast<const CAutoSendMerchantsCommand*>(command.get()))
                text += autoSend->IsOn() ? " on" : " off";
            orders.push_back(text);
        }
        return orders;
    }
    // The frame that follows: the session executes what was posted, and
    // the executed orders refresh the ledger.
    void ExecutePosted() {
        ASSERT_FALSE(m_posted.posted.empty());
        Frame();
        Frame();
    }
};

// Listed: discovered centres in owned provinces, in one row each with every
// column's figure; an undiscovered centre and one of nobody's province are
// left out.
TEST_F(TradeDeskTest, ListsTheKnownOwnedCentresWithTheirFigures) {
    CProvince& ours = *m_land[0];
    CProvince& theirs = *m_land[2];
    ASSERT_GE(m_land.size(), 11u);
    // Beyond the five countries' land, which the player knows.
    CProvince& unknown = *m_land[9];
    CProvince& nobodys = *m_land[10];
    Give(&unknown, m_others[1]);
    nobodys.Discover(m_player->GetTag(), State().GetCurrentDate(), false, false);
    ASSERT_FALSE(unknown.IsDiscoveredBy(m_player->GetTag()));
    CCenterOfTrade& home = Centre(ours);
    CCenterOfTrade& foreign = Centre(theirs);
    Centre(unknown);
    Centre(nobodys);
    home.SetStagnation(CFixedPoint(12650));
    foreign.SetStagnation(CFixedPoint(12450));
    Record(home, *m_player).SetMerchantCount(2);
    Record(home, *m_player).SetValue(CFixedPoint(4250));
    Record(home, *m_player).AddEnroute(State().GetCurrentDate());
    Record(home, *m_player).SetPriority(2);
    // Two countries at the monopoly count: the first of the table holds it;
    // their merchants overfill the places, which go below 0.
    const int32_t monopoly = CCenterOfTrade::GetMonopolyCount();
    const int32_t places = CCenterOfTrade::GetPlaceCount();
    ASSERT_GE(places, monopoly);
    Record(foreign, *m_others[2]).SetMerchantCount(monopoly);
    Record(foreign, *m_others[1]).SetMerchantCount(places + 2 - monopoly);
    foreign.RecountMerchants();
    home.RecountMerchants();
    ASSERT_GE(places + 2 - monopoly, monopoly) << "both hold the monopoly count";

    Open(kTradePage);
    EXPECT_EQ(Text("header"), "Centres of trade");
    EXPECT_EQ(Text("textbox_autosend"), "Send merchants automatically");
    EXPECT_TRUE(Shown("checkbox_autosend"));
    EXPECT_EQ(Model()->GetName(), "CoT");
    EXPECT_EQ(Model()->GetRowCount(), 2u);
    // The icon columns head with their sprites, not with texts.
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Location", "Owner", "Value", "Our income", "", "", "", "", "", "",
                                                   "", "Stagnation"}));

    const CTableLedgerRow home23 = ModelRow(ours);
    ASSERT_EQ(home23.size(), 12u);
    EXPECT_EQ(home23[1].GetCountryIndex(), m_player->GetTag().GetIndex());
    EXPECT_EQ(home23[3].GetText(), "\xA4" "4.2");
    EXPECT_EQ(home23[4].GetPictureType(), "ledger_autosend_priorities_small_medium");
    EXPECT_EQ(home23[5].GetCountryIndex(), -1) << "no monopoly: no shield";
    EXPECT_EQ(home23[6].GetText(), std::to_string(places - 2));
    EXPECT_EQ(home23[7].GetText(), "2");
    EXPECT_EQ(home23[9].GetText(),
              std::to_string(static_cast<int32_t>(
                  static_cast<float>(m_player->GetMerchantPlacementChance(home).GetRaw()) / 1000.0f / 100.0f * 100.0f)) +
                  "%");
    EXPECT_EQ(home23[10].GetText(), "1");
    EXPECT_EQ(home23[11].GetText(), "13%") << "12.65 cut to 12.6, rounded";

    const CTableLedgerRow foreign23 = ModelRow(theirs);
    ASSERT_EQ(foreign23.size(), 12u);
    const int32_t first = std::min(m_others[1]->GetTag().GetIndex(), m_others[2]->GetTag().GetIndex());
    EXPECT_EQ(foreign23[5].GetCountryIndex(), first);
    EXPECT_EQ(foreign23[6].GetText(), "-2");
    EXPECT_EQ(foreign23[4].GetPictureType(), "ledger_autosend_priorities_small_none");
    EXPECT_EQ(foreign23[11].GetText(), "12%");
    // The shown row: texts where the widget writes them.
    const std::vector<std::string> shown = Cells(ours);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], ours.GetName());
}

// A priority only a damaged save holds shows no icon; the row keeps its
// twelve cells. The autosend column sorts by the sprite names.
TEST_F(TradeDeskTest, PrioritiesShowTheirMarksAndSortByName) {
    const int32_t priorities[] = {0, 1, 2, 3};
    for (size_t i = 0; i < 4; ++i) Record(Centre(*m_land[i]), *m_player).SetPriority(priorities[i]);
    Open(kTradePage);
    ClickHeader(4);
    std::vector<std::string> order;
    for (const CTableLedgerRow& row : Model()->GetSortedRows()) order.push_back(row[4].GetPictureType());
    std::vector<std::string> ascending = {"ledger_autosend_priorities_small_high", "ledger_autosend_priorities_small_low",
                                          "ledger_autosend_priorities_small_medium",
                                          "ledger_autosend_priorities_small_none"};
    if (!Model()->IsAscending()) ascending = std::vector<std::string>(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(order, ascending);

    Record(Centre(*m_land[0]), *m_player).SetPriority(7);
    Ledger().Refresh();
    const CTableLedgerRow damaged = ModelRow(*m_land[0]);
    ASSERT_EQ(damaged.size(), 12u);
    EXPECT_EQ(damaged[4].GetPictureType(), "");
    // A click on it starts the cycle again.
    m_posted.posted.clear();
    ClickRow(ShownRowOf(*m_land[0]), kAutoSendX);
    EXPECT_EQ(Posted(), std::vector<std::string>{"change_cot_priority 0"});
}

// Four clicks on the icon, each executed before the next, cycle none, low,
// medium, high, none; two clicks before an execution post the same value.
TEST_F(TradeDeskTest, IconClicksCycleThePriorityFromTheRecordAtClickTime) {
    CProvince& ours = *m_land[0];
    Centre(ours);
    Open(kTradePage);
    for (int32_t click = 0; click < 4; ++click) {
        ClickRow(ShownRowOf(ours), kAutoSendX);
        ExecutePosted();
    }
    EXPECT_EQ(Posted(), (std::vector<std::string>{"change_cot_priority 1", "change_cot_priority 2",
                                                  "change_cot_priority 3", "change_cot_priority 0"}));
    EXPECT_EQ(ModelRow(ours)[4].GetPictureType(), "ledger_autosend_priorities_small_none");
    m_posted.posted.clear();
    ClickRow(ShownRowOf(ours), kAutoSendX);
    ClickRow(ShownRowOf(ours), kAutoSendX);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"change_cot_priority 1", "change_cot_priority 1"}));
}

// A click elsewhere on the row sends a merchant only when the player may;
// a click outside every column box posts nothing.
TEST_F(TradeDeskTest, ARowClickSendsAMerchantOnlyWhenThePlayerMay) {
    CProvince& theirs = *m_land[0];
    CCenterOfTrade& centre = Centre(theirs);
    m_player->SetTreasury(CFixedPoint(1000000));
    m_player->AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(-m_player->GetEnvoys(ENVOY_MERCHANTS).GetRaw()));
    Open(kTradePage);
    ASSERT_FALSE(m_player->CanSendMerchant(&centre));
    ClickRow(ShownRowOf(theirs), kValueX);
    EXPECT_TRUE(Posted().empty()) << "no merchant to send";

    // Every table at its last level: the technology lets merchants go.
    CTechnologyStatus& technology = m_player->GetTechnologyStatus();
    for (int32_t table = 0; table < GetTechnologyDatabase().GetTableCount(); ++table) technology.SetLevel(table, 999);
    technology.RebuildBonuses();
    // Its own market open to it.
    auto market = std::make_unique<COpenMarket>();
    market->Init(m_player->GetTag(), m_player->GetTag(), State().GetCurrentDate());
    AddGameRelation(std::move(market));
    m_player->AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(3000));
    Ledger().Refresh();
    Frame();
    ASSERT_TRUE(m_player->CanSendMerchant(&centre)) << m_player->GetMerchantText(centre);
    ClickRow(ShownRowOf(theirs), kValueX);
    EXPECT_EQ(Posted(), std::vector<std::string>{"send_merchant"});
    ExecutePosted();
    EXPECT_EQ(ModelRow(theirs)[10].GetText(), "1") << "the refreshed row shows the merchant on its way";
    m_posted.posted.clear();
    ClickTable(700, Table()->GetRowAreas()[0].first.top - Table()->GetOriginY() + 5);
    EXPECT_TRUE(Posted().empty());
    ClearGameRelations();
}

// Building the page sets the box from the flag and posts nothing; a click
// posts the box's new state once, and the flag follows its execution.
// Building the page draws nothing from the game's random stream.
TEST_F(TradeDeskTest, TheAutoSendBoxFollowsTheFlagAndSwitchesItThroughAnOrder) {
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        m_player->SetAutoSendMerchants(flag);
        m_posted.posted.clear();
        const int32_t draws = GameRandomDrawCount;
        Open(kTradePage);
        Ledger().Refresh();
        EXPECT_EQ(GameRandomDrawCount, draws);
        CCheckBox* box = Window().GetCheckBox("checkbox_autosend");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->IsChecked(), flag);
        EXPECT_TRUE(Posted().empty());

        // The player's click changes the box; the order carries it.
        if (box->IsChecked())
            box->Uncheck();
        else
            box->Check();
        EXPECT_EQ(Posted(), std::vector<std::string>{flag ? "auto_send_merchants off" : "auto_send_merchants on"});
        EXPECT_EQ(m_player->GetAutoSendMerchants(), flag) << "not before the order executes";
        ExecutePosted();
        EXPECT_EQ(m_player->GetAutoSendMerchants(), !flag);
        EXPECT_EQ(Window().GetCheckBox("checkbox_autosend")->IsChecked(), !flag);
        EXPECT_EQ(Posted().size(), 1u) << "the refresh sets the box without posting";
        m_screen->OnLedgerButton();
        Frame();
    }
}

}  // namespace
