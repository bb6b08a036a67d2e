// Every key the panel's dialogs, pages and panes name is in the sample
// world's tables (a missing key would show as its own characters).
#include "source/provinceview/PanelWorld.h"

#include <chrono>

#include "map/TradeManagement.h"
#include "provinceview/CenterOfTradeView.h"

// Both tests run on the shared panel fixture, but they differ in what can fail them. The first
// looks up a fixed list of keys through PanelText and never opens the panel. The second gives a
// new centre of trade its provinces, opens the panel on the city, then times the trade page and
// the overview in turn; only its setup is asserted, so a slow frame changes the printed figures
// and not the result.
TEST_F(PanelWorld, EveryKeyThePanelsPartsNameIsInTheTables) {
    // The list is written out by hand, so a key that a page starts to use is covered only once it
    // is added here.
    const char* const keys[] = {
        // Confirmations.
        "CONFIRMOVECAPITALTITLE", "CONFIRMMOVECAPITALTEXT", "COST_STABILITY", "CONFIRMCREATECOT", "CONFIRMCREATECOTTEXT",
        "CCOT_COST", "CONFIRMDESTROYCOT", "CONFIRMDESTROYCOTTEXT", "DCOT_COST", "CONFIRMMISSIONTITLE",
        "CONFIRMMISSIONTEXT", "MIS_CONST_CONFIRM", "CONFIRMCANCELMISSIONTITLE", "CONFIRMCANCELMISSIONTEXT", "PW_SEND",
        "CANCEL",
        // The overview's tooltips.
        "CCOT_NOT_OWNED", "CCOT_NOT_CONTROLLED", "CCOT_SIEGE", "CCOT_NOT_COLONY", "CCOT_NOT_OURSPLIT", "CCOT_ALREADY",
        "CCOT_NEIGHBOUR", "CCOT_MIN_VALUE", "CCOT_NOT_CASH", "CCOT_CREATE_COT", "DCOT_NOT_OWNED", "DCOT_NOT_CONTROLLED",
        "DCOT_SIEGE", "DCOT_ALREADY", "DCOT_MIN_VALUE", "DCOT_DOIT", "COTBUTTON", "MARKETCLOSED", "COTDISCOVER",
        "SENDMISSIONARY", "CAN_RECALL_MISSIONARY", "MAINTENANCE", "CITYSIZE_INSTANT", "CITYSIZE_DELAYED", "BASE",
        "SUPPLYLIMIT_INSTANT", "PROV_MAX_ATTR", "PROV_REVOLT_INSTANT", "PROV_CULTURE", "same_culture_group",
        "PROV_MANPOWER_AMOUNT", "FORT_LEVEL", "PROV_TAX_DESCR", "PROV_BASETAX_DESCR", "PROV_TARIFF_DESCR",
        "PROV_TARIFF_S_DESCR", "PROV_PRODUCTION_DESCR", "PROV_TOTALINCOME_DESCR", "PROV_RESOURCE_PRICE",
        "SUPPLY_AFFECTED", "DEMAND_AFFECTED", "PROV_TRADE_VALUE", "PROV_RESOURCE_UNITS", "TIME_UNTIL_CORE", "COREINFO",
        "CORE_HAS_CONTROL", "CORE_IS_REVOLTER", "CORE_IS_REVOLTER_CAPITAL", "CORE_LAST_CONTROL", "CORE_SAME_CULTURE",
        "CORE_EXPLAIN", "TIP_CONSTR_UNIT", "ARMY_CORE_ONLY", "TIP_CONSTR_MERC", "NO_MERCS_AROUND", "TIP_CONSTR_BUILD",
        "TIP_CONSTR_NAVY", "NAVY_CORE_ONLY", "PROV_DECISION_NO_POTENTIAL", "PROV_DECISION_BUTTON", "STRAITS",
        "STRAITSDESC",
        // The capital's controls.
        "MOVE_CAPITAL_CURRENT", "MOVE_CAPITAL_COST", "MOVE_CAPITAL_LONG", "MOVE_CAPITAL_SHORT", "MOVE_CAPITAL_SHORT_CORE",
        "MOVE_CAPITAL_SHORT_MONEY", "MOVE_CAPITAL_TOO_UNSTABLE", "MOVE_CAPITAL_NO_SUPPORT", "MOVE_CAPITAL_AT_WAR",
        // The colonisation pane.
        "DAYS", "CVIEW_COLONY", "SENDCOLONIST", "BASETAX", "COLONYTIME", "COLONYCHANCE", "COLONYCOST", "COLONYNATIVE",
        "COLONYNATIVEHOST", "COLONYNATIVEFER",
        // The market.
        "COT_FREE_SLOT", "MERCHANT_SHIELD", "COTEMBARGO", "COMPETE_MERCHANT", "base_values", "SEND_MERCHANT",
        "SEND_MERCHANT_COST", "MERCHANT_PLACEMENT_CHANCE", "MERCHANT_ENROUTE", "MERCHANT_BACK", "MERCHANT_ARRIVE",
        "OTHERS_IN_COT", "AUTOSEND_PRIORITIES_SHORT", "AUTOSEND_PRIORITIES_LONG", "LEDGER_SHORTCUT_SHORT",
        "LEDGER_SHORTCUT_LONG", "MERCHANTS_EN_ROUTE", "BACK",
    };
    // EXPECT rather than ASSERT, so one run reports every failing key. An entry whose text equals
    // its own key fails too.
    for (const char* key : keys) EXPECT_NE(PanelText(key), key) << key;
}

// Not a check: the market's frame over a centre of 25 unchanged provinces,
// against the overview's frame, for the record.
TEST_F(PanelWorld, MarketFrameTime) {
    CCenterOfTrade* centre = GetTradeManagement()->CreateCenterOfTrade(*m_city, false);
    ASSERT_NE(centre, nullptr);
    std::vector<CProvince*> land;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
        if (CProvince* p = Province(id); p && p->IsLand()) land.push_back(p);
    // Walks a copy, because removing provinces while iterating the centre's own list could
    // invalidate the iterators.
    for (CProvince* p : std::vector<CProvince*>(centre->GetProvinces())) centre->RemoveProvince(p);
    // The remainder wraps round when there are fewer than 25 land provinces: with 10, k = 24 takes
    // land[4]. It needs at least one entry in land.
    for (size_t k = 0; k < 25; ++k) centre->AddProvince(land[k % land.size()]);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    // Has to follow Open, since the handler does nothing while the panel has no province.
    m_panel->OnCenterOfTrade();
    CSubProvinceView& market = *m_panel->GetSubView(CProvincePanel::SUB_TRADE);
    // Returns the mean microseconds per Update: 2000 calls taking 50000 us in total give 25. The
    // steady clock keeps system time changes out of the figure.
    const auto time = [](CSubProvinceView& view) {
        constexpr int kFrames = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < kFrames; ++k) view.Update();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kFrames;
    };
    // Timed before ShowOverview, while the trade page is still the current one.
    const double marketMicros = time(market);
    m_panel->ShowOverview();
    const double overviewMicros = time(m_panel->GetOverview());
    // The ratio is market over overview, so 30 us against 12 us prints 2.50; an overview time of
    // zero prints 0.00 instead of dividing by it.
    std::printf("market Update %.2f us, overview Update %.2f us, ratio %.2f\n", marketMicros, overviewMicros,
                overviewMicros > 0 ? marketMicros / overviewMicros : 0.0);
}
