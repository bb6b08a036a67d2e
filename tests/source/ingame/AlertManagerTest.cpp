// The alert row over a real window of the interface's alert types, its
// icons on the recording device, the screen's settable clock: the row's
// order, removals and returns, the tooltips and clicks, each alert's edges
// and the missing interface types.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/Loan.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "ingame/AlertManager.h"
#include "ingame/KT7Idler.h"
#include "script/Decision.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

// The offset has a y of 7 so that a row which wrongly stepped downwards would show. The loose icon
// stands outside the alert window and serves as a widget that belongs to no alert.
const char* const kAlertGui =
    "guitypes = {\n"
    "  positionType = { name = \"alerticon_startposition\" position = { x = 100 y = 40 } }\n"
    "  positionType = { name = \"alerticon_offset\" position = { x = 30 y = 7 } }\n"
    "  windowType = { name = \"alerticon_window\" size = { x = 32 y = 44 }\n"
    "    iconType = { name = \"alerticon\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "    iconType = { name = \"alerticon_banner\" spriteType = \"GFX_test\" position = { x = 0 y = 32 } }\n"
    "  }\n"
    "  iconType = { name = \"loose_icon\" spriteType = \"GFX_test\" position = { x = 0 y = 0 } }\n"
    "}\n";

// Each alert's texts name it: "I<index>" and "D<index>", with "[<LIST>]"
// where it has a list.
std::string AlertTexts() {
    // The countries get display names that differ from their tags, so an expected text such as
    // "Ormand (@ORM)" shows both the looked-up name and the tag.
    std::string table = "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n";
    for (int32_t i = 0; i < CAlertManager::kAlertCount; ++i) {
        const std::string key = CAlertManager::kKeys[static_cast<size_t>(i)];
        table += key + "_instant;I" + std::to_string(i) + ";\r\n";
        // Alerts 5 to 8 and those from 11 on carry a list. Index 5 becomes "D5[$LIST$]" and reads
        // "D5[]" when nothing is listed, while index 9 is plain "D9".
        const bool list = i >= 5 && i != 9 && i != 10;
        table += key + "_delayed;D" + std::to_string(i) + (i == 0 ? "-$BALANCE$" : list ? "[$LIST$]" : "") + ";\r\n";
    }
    // The word for "and" ends in a space, because the joining code puts none after it.
    table +=
        "DEFICIT_WHEN;by $WHEN$;\r\nMVIEW_LAND;Land;\r\nMVIEW_NAVAL;Naval;\r\nBANK;Bank;\r\nIN;in;\r\nAND;and ;\r\n"
        "MORE_THAN_THREE_PROV;many;\r\nEXPIRES_ON;ends $DATE$;\r\nopen_court_title;Open the court;\r\n";
    // Each month stands for itself, so dates in the tooltips read like "1 June, 1450".
    for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                              "October", "November", "December"})
        table += std::string(month) + ";" + month + ";\r\n";
    return table;
}

// Stands in for the game screen and keeps the keys of clicked alerts in order, so a test can see
// both what arrived and that nothing else did.
class CAlertScreen : public CKT7Idler {
public:
    explicit CAlertScreen(Clock clock) : CKT7Idler(nullptr, std::move(clock)) {}
    void OnAlertClicked(const std::string& key) override { clicks.push_back(key); }
    std::vector<std::string> clicks;
};

// Builds the alert manager over a readable interface with VEL as the local player's country. A
// test changes that country's state, calls Evaluate and then looks at the row and the tooltips.
class AlertManagerTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // The texts have to be in place before the manager is built, since a tooltip can already
        // be asked for before the first evaluation.
        m_alertTexts = std::make_unique<CScopedTextDatabase>(AlertTexts(), GetSettings().GetLanguage());
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        Own("VEL", {1, 2, 3});
        CInput reader = CInput::Text(kAlertGui, "alerts.gui");
        m_world.gui.Read(*reader);
        // The manager looks up its position and window types while it is being constructed, so the
        // interface must be read and resolved by then.
        m_world.gui.ResolveTypes();
        // The alerts the tests do not drive stay quiet.
        Country("VEL").SetNextPolicyChangeDate(CKT7Date("1500.1.1"));
        m_alerts = std::make_unique<CAlertManager>(m_alertScreen, m_world.gui);
    }
    // The manager goes first, while the interface, the texts and the game it works with still
    // exist.
    void TearDown() override {
        m_alerts.reset();
        m_alertTexts.reset();
        CCommandWorld::TearDown();
    }
    // One evaluation: three seconds on.
    void Evaluate() {
        // The screen's clock reads m_now at each call, so adding the interval here is enough to
        // make the next Update evaluate.
        m_now += CAlertManager::kUpdateSeconds;
        m_alerts->Update();
    }
    // The shown alerts from the left.
    std::vector<int32_t> Row() const {
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < CAlertManager::kAlertCount; ++i)
            if (m_alerts->IsShown(i)) shown.push_back(i);
        // The order comes from the x positions and not from the indices, so the result is what a
        // player would see from left to right.
        std::sort(shown.begin(), shown.end(),
                  [this](int32_t a, int32_t b) { return m_alerts->GetX(a) < m_alerts->GetX(b); });
        return shown;
    }
    // The reference points into the manager's own text. Copy it if it has to be compared after a
    // further evaluation.
    const std::string& Tooltip(int32_t index) const { return m_alerts->GetTooltipOf(index).text; }

    CGuiTestWorld m_world;
    // The clock reads m_now through the fixture, so time moves only when a test moves it.
    CAlertScreen m_alertScreen{[this] { return m_now; }};
    std::unique_ptr<CScopedTextDatabase> m_alertTexts;
    std::unique_ptr<CAlertManager> m_alerts;
};

}  // namespace

// The game date is 1 June 1450, so a next policy change in January 1450 raises alert 2 and one in
// 1500 keeps it quiet. The traditions of 0.901 without a leader raise alerts 9 and 10.
TEST_F(AlertManagerTest, RowOrderRemovalAndReturn) {
    CCountry& vel = Country("VEL");
    vel.SetNextPolicyChangeDate(CKT7Date("1450.1.1"));
    vel.SetArmyTradition(CFixedPoint(901));
    vel.SetNavyTradition(CFixedPoint(901));
    Evaluate();
    ASSERT_TRUE(m_alerts->HasRow());
    EXPECT_EQ(Row(), (std::vector<int32_t>{2, 9, 10}));
    // The row starts at x = 100 and steps by 30, which gives 100, 130 and 160 and leaves 190 as
    // the next free place.
    EXPECT_EQ(m_alerts->GetX(2), 100);
    EXPECT_EQ(m_alerts->GetX(9), 130);
    EXPECT_EQ(m_alerts->GetX(10), 160);
    // The offset's y plays no part: the row is horizontal.
    EXPECT_EQ(m_alerts->GetWindow(10)->GetPosition().y, 40);
    EXPECT_EQ(m_alerts->GetWindow(10)->GetPosition().x, 160);
    EXPECT_EQ(m_alerts->GetNextX(), 190);

    // Within three seconds nothing is evaluated.
    vel.SetNextPolicyChangeDate(CKT7Date("1500.1.1"));
    m_now += 2.9;
    m_alerts->Update();
    EXPECT_EQ(Row(), (std::vector<int32_t>{2, 9, 10}));
    // The leftmost goes: the others close up.
    m_now += 0.1;
    m_alerts->Update();
    EXPECT_EQ(Row(), (std::vector<int32_t>{9, 10}));
    // Removing the alert at 100 moves the others one step of 30 to the left, and the next free
    // place falls from 190 to 160 with them.
    EXPECT_EQ(m_alerts->GetX(9), 100);
    EXPECT_EQ(m_alerts->GetWindow(10)->GetPosition().x, 130);
    EXPECT_EQ(m_alerts->GetNextX(), 160);
    // It comes back at the end.
    vel.SetNextPolicyChangeDate(CKT7Date("1450.1.1"));
    Evaluate();
    // Places go by arrival and not by index: alert 2 takes the free place at 160 instead of its
    // old one at 100.
    EXPECT_EQ(Row(), (std::vector<int32_t>{9, 10, 2}));
    EXPECT_EQ(m_alerts->GetX(2), 160);
}

TEST_F(AlertManagerTest, AlertsAppearingTogetherFollowTheEvaluationOrder) {
    // Alert 2 is evaluated before alert 1.
    CCountry& vel = Country("VEL");
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    ASSERT_TRUE(vel.IsAtWar());
    // Half land maintenance during a war raises alert 1, and the past policy date below raises
    // alert 2 in the same evaluation.
    vel.SetLandAndNavalMaintenance(CFixedPoint(500), CFixedPoint(1000));
    vel.SetNextPolicyChangeDate(CKT7Date("1450.1.1"));
    Evaluate();
    const std::vector<int32_t> row = Row();
    // The war may raise further alerts, so the test asks for at least two and compares only the
    // places of these two.
    ASSERT_GE(row.size(), 2u);
    const auto two = std::find(row.begin(), row.end(), 2), one = std::find(row.begin(), row.end(), 1);
    ASSERT_TRUE(two != row.end() && one != row.end());
    EXPECT_LT(two, one);
}

TEST_F(AlertManagerTest, TooltipsScopesAndClicks) {
    Country("VEL").SetArmyTradition(CFixedPoint(1000));
    Evaluate();
    ASSERT_EQ(Row(), (std::vector<int32_t>{9}));
    CFixedWindow* window = m_alerts->GetWindow(9);
    CIcon* icon = window->GetIcon("alerticon");
    CIcon* banner = window->GetIcon("alerticon_banner");
    EXPECT_EQ(icon->GetLayer(), 10);
    EXPECT_EQ(banner->GetLayer(), 0);
    for (const CGuiObject* widget : {static_cast<const CGuiObject*>(window), static_cast<const CGuiObject*>(icon),
                                     static_cast<const CGuiObject*>(banner)})
        EXPECT_EQ(widget->GetTag(), CAlertManager::kTooltipScope);
    for (const CGuiObject* hovered : {static_cast<const CGuiObject*>(icon), static_cast<const CGuiObject*>(banner)}) {
        // Icon and banner are separate widgets of one alert, so hovering either must give the same
        // header and text.
        const STooltipData tooltip = m_alerts->GetTooltip(hovered);
        EXPECT_EQ(tooltip.header, "I9");
        EXPECT_EQ(tooltip.text, "D9");
    }
    // Another widget of frame 0 matches nothing; so does no widget.
    CIcon* other = m_world.gui.CreateIcon("loose_icon", nullptr);
    ASSERT_NE(other, nullptr);
    // The loose icon gets the same layer as the banner, so an answer based on the layer alone
    // would wrongly match it to an alert.
    other->SetLayer(0);
    EXPECT_EQ(m_alerts->GetTooltip(other).header, "");
    EXPECT_EQ(m_alerts->GetTooltip(other).text, "");
    EXPECT_TRUE(m_alerts->GetTooltip(other).flag);
    EXPECT_EQ(m_alerts->GetTooltip(nullptr).header, "");
    // A click hands the key on; the banner takes none.
    icon->Click();
    banner->Click();
    // Exactly one key is expected after two clicks, which also proves that the banner passed
    // nothing on.
    EXPECT_EQ(m_alertScreen.clicks, std::vector<std::string>{"alert_army_tradition_high_no_general"});
}

TEST_F(AlertManagerTest, TraditionAboveNineHundredThousandthsWithoutALeader) {
    // The limit is 900 thousandths and must be exceeded. The cases share one manager, so each
    // starts from the row the last one left: alert 10 already stands there from the third case,
    // and in the fourth alert 9 joins behind it, giving {10, 9}.
    const struct {
        int32_t army, navy;
        std::vector<int32_t> row;
    } cases[] = {{900, 900, {}}, {901, 900, {9}}, {900, 901, {10}}, {901, 901, {10, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.army) + " " + std::to_string(c.navy));
        Country("VEL").SetArmyTradition(CFixedPoint(c.army));
        Country("VEL").SetNavyTradition(CFixedPoint(c.navy));
        Evaluate();
        EXPECT_EQ(Row(), c.row);
    }
}

// The treasury divided by the monthly deficit gives whole months to move the date by, and the
// alert shows only if the result stays in the current year. From June, 50 / 10 is five months and
// ends in November, while 100 / 10 is ten and ends in the next April. In December, 5 / 10 is less
// than one month and leaves the date where it is.
TEST(AlertDeficitTest, TheTreasuryRunsOutWithinTheCalendarYear) {
    const struct {
        float treasury, deficit;
        const char* now;
        bool shows;
        const char* date;
    } cases[] = {
        {50.0f, 10.0f, "1450.6.1", true, "1450.11.1"},
        {100.0f, 10.0f, "1450.6.1", false, ""},
        // The year turn: a month on from December is next year's, until
        // the year turns.
        {10.0f, 10.0f, "1450.12.1", false, ""},
        {5.0f, 10.0f, "1450.12.1", true, "1450.12.1"},
        {10.0f, 10.0f, "1451.1.1", true, "1451.2.1"},
        // An empty treasury moves the date backwards.
        {-30.0f, 10.0f, "1450.6.1", true, "1450.3.1"},
        {-60.0f, 10.0f, "1450.6.1", false, ""},
        // Twelve months or more either way never share the year.
        {120.0f, 10.0f, "1450.1.1", false, ""},
        {110.0f, 10.0f, "1450.1.1", true, "1450.12.1"},
        // A rich treasury and a deficit of 0.06: millions of months, which
        // moving the date by would overflow it.
        {2000000.0f, 0.06f, "1450.6.1", false, ""},
        {-2000000.0f, 0.06f, "1450.6.1", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.treasury) + " " + c.now);
        const CKT7Date now(c.now);
        // A start value far from the expected dates shows whether the call really wrote one. The
        // date is compared only where the alert shows, so its content after a false result is not
        // laid down here.
        CKT7Date date("1.1.1");
        EXPECT_EQ(CAlertManager::FindDeficitDate(c.treasury, c.deficit, now, date), c.shows);
        if (c.shows) {
            EXPECT_EQ(date.ToString(), c.date);
        }
    }
}

TEST_F(AlertManagerTest, ADeficitOfMoreThanAFiftiethAlerts) {
    CCountry& vel = Country("VEL");
    // With nothing in the treasury the money lasts zero months, so the date in the tooltip is the
    // current one.
    vel.SetTreasury(CFixedPoint(0));
    // The estimated income that leaves a balance of exactly -0.050, and of -0.051.
    const auto incomeFor = [&vel](int32_t balance) {
        // The balance holds more than the income, so the fitting income is searched for in steps
        // of one thousandth. The search leaves its last trial set on the country, and callers must
        // set the income they want afterwards.
        for (int32_t income = 0; income < 1000; ++income) {
            vel.SetEstimatedMonthlyIncome(CFixedPoint(income));
            if (vel.GetExpectedMonthlyBalance().GetRaw() == balance) return income;
        }
        return -1;
    };
    const int32_t fifty = incomeFor(-50), fiftyOne = incomeFor(-51);
    // The search returns -1 if no income below 1.000 fits, and the rest of the test would then
    // mean nothing.
    ASSERT_TRUE(fifty >= 0 && fiftyOne >= 0);
    vel.SetEstimatedMonthlyIncome(CFixedPoint(fifty));
    // This has to be a copy, because a reference would follow the manager's text and compare it
    // with itself.
    const std::string constructed = Tooltip(0);
    Evaluate();
    // Exactly 0.05 is no deficit: the texts stay as they were.
    EXPECT_FALSE(m_alerts->IsShown(0));
    EXPECT_EQ(Tooltip(0), constructed);
    vel.SetEstimatedMonthlyIncome(CFixedPoint(fiftyOne));
    Evaluate();
    EXPECT_TRUE(m_alerts->IsShown(0));
    // The deficit of 0.051 is shown with one decimal as 0.1. The dash before it comes from the
    // test's own text "D0-$BALANCE$".
    EXPECT_EQ(Tooltip(0), "D0-0.1 by 1 June, 1450");
    // A rich treasury: nothing, and no moved date.
    vel.SetTreasury(CFixedPoint(2000000000));
    vel.SetEstimatedMonthlyIncome(CFixedPoint(incomeFor(-60)));
    Evaluate();
    EXPECT_FALSE(m_alerts->IsShown(0));
    // Two million in the treasury against 0.06 a month is more than 33 million months. The alert
    // hides, yet the text is still renewed, now without its "by" part.
    EXPECT_EQ(Tooltip(0), "D0-0.1");
}

TEST_F(AlertManagerTest, MaintenanceLinesWhileAtWar) {
    CCountry& vel = Country("VEL");
    vel.SetLandAndNavalMaintenance(CFixedPoint(500), CFixedPoint(500));
    Evaluate();
    // At peace: hidden, and the tooltip's text replaced by nothing.
    EXPECT_FALSE(m_alerts->IsShown(1));
    EXPECT_EQ(Tooltip(1), "");
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // A branch below full maintenance gets a line with its percentage cut down to a whole number,
    // so 994 thousandths reads 99. With both at 1000 the alert hides and its text is emptied, even
    // during the war.
    const struct {
        int32_t land, naval;
        bool shows;
        const char* text;
    } cases[] = {
        {1000, 500, true, "Naval: \xA7Y" "50\xA7W%"},
        {500, 1000, true, "Land: \xA7Y" "50\xA7W%\n"},
        {994, 1000, true, "Land: \xA7Y" "99\xA7W%\n"},
        {1000, 1000, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.land) + " " + std::to_string(c.naval));
        vel.SetLandAndNavalMaintenance(CFixedPoint(c.land), CFixedPoint(c.naval));
        Evaluate();
        EXPECT_EQ(m_alerts->IsShown(1), c.shows);
        EXPECT_EQ(Tooltip(1), c.text);
    }
}

TEST_F(AlertManagerTest, LoansDueWithinTwentyFourMonths) {
    CCountry& vel = Country("VEL");
    Evaluate();
    // The first evaluation builds the tooltip, empty list and all.
    EXPECT_EQ(Tooltip(5), "D5[]");
    EXPECT_FALSE(m_alerts->IsShown(5));
    // A loan without a lender's tag is shown as coming from the bank. It runs 24 months from 1
    // June 1450 and so ends exactly on the limit, 1 June 1452, which still counts.
    auto bank = std::make_unique<CLoan>(CCountryTag(), CId(), 5, 100, 24, false);
    vel.AddLoan(std::move(bank));
    auto lender = std::make_unique<CLoan>(Tag("ORM"), CId(), 5, 250, 24, false);
    CKT7Date late = lender->GetExpiryDate();
    // One day past the 24 months keeps the second loan off the list for now.
    late.AddDays(1);
    lender->SetExpiryDate(late);
    vel.AddLoan(std::move(lender));
    Evaluate();
    EXPECT_TRUE(m_alerts->IsShown(5));
    EXPECT_EQ(Tooltip(5), "D5[- 1 June, 1452\xA7Y Bank\xA7W 100$\n]");
    // A day on, the second one is listed as well.
    CKT7Date next = m_game.GetCurrentDate();
    next.AddDays(1);
    m_game.SetCurrentDate(next);
    Evaluate();
    // On 2 June 1450 the limit moves to 2 June 1452, so the loan from ORM joins the list without
    // having changed itself.
    EXPECT_EQ(Tooltip(5), "D5[- 1 June, 1452\xA7Y Bank\xA7W 100$\n- 2 June, 1452\xA7Y Ormand\xA7W 250$\n]");
}

TEST_F(AlertManagerTest, TrucesEndingWithinThreeMonths) {
    // Five years of truce: the limit lies four years and nine months back.
    Own("ORM", {7});
    Own("TAM", {8});
    m_game.SetCurrentDate(CKT7Date("1450.6.1"));
    CKT7Date limit("1450.6.1");
    // The limit is built as four years of 365 days and then nine months back, and the expected end
    // below also uses years of 365 days. Another order or length of year could shift the edge by
    // days.
    limit.AddDays(-4 * 365);
    limit.AddMonths(-9);
    CKT7Date dayBefore = limit;
    dayBefore.AddDays(-1);
    // ORM's last war lies exactly on the limit and is not listed, while TAM's lies one day earlier
    // and is. This fixes the comparison as a strict one.
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetLastWar(limit);
    Country("VEL").GetDiplomacyStatus(Tag("TAM").GetIndex())->SetLastWar(dayBefore);
    Evaluate();
    EXPECT_TRUE(m_alerts->IsShown(8));
    // The expected end is worked out from the same last war date plus five years, so no calendar
    // date has to be written into the test.
    EXPECT_EQ(Tooltip(8), "D8[Tamsel (@TAM) -  ends " + [&] {
                  CKT7Date end = dayBefore;
                  end.AddDays(5 * 365);
                  return end.ToDisplayString();
              }() + "]");
}

TEST_F(AlertManagerTest, ListsChangingAtAnEqualCountKeepTheOldTooltip) {
    Own("ORM", {7});
    Own("TAM", {8});
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Evaluate();
    ASSERT_TRUE(m_alerts->IsShown(6));
    EXPECT_EQ(Tooltip(6), "D6[Ormand (@ORM)]");
    // Both changes fall between two evaluations, so the manager sees one enemy before and one
    // after. An equal count does not rebuild the text, and the old name stays.
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    SetAtWar(Tag("VEL"), Tag("TAM"), true);
    Evaluate();
    EXPECT_EQ(Tooltip(6), "D6[Ormand (@ORM)]");
    // A change of count rebuilds it.
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Evaluate();
    EXPECT_EQ(Tooltip(6), "D6[Ormand (@ORM) and Tamsel (@TAM)]");
}

// The list goes by country and not by relation, and it leaves out a target without land, so three
// relations give a single entry.
TEST_F(AlertManagerTest, CasusBelliOnCountriesWithLandOnceEach) {
    Own("ORM", {7});
    // Two on Ormand (the later end shown, once), one on Kallor, who owns nothing.
    const std::pair<const char*, const char*> relations[] = {
        {"ORM", "1450.1.1"}, {"ORM", "1450.3.4"}, {"KAL", "1450.2.1"}};
    for (const auto& [on, start] : relations) {
        auto cb = std::make_unique<CCasusBelli>();
        cb->Init(Tag("VEL"), Tag(on), CKT7Date(start));
        AddGameRelation(std::move(cb));
    }
    Evaluate();
    ASSERT_TRUE(m_alerts->IsShown(7));
    // The end date is read from the diplomacy status, so the test does not depend on how long a
    // casus belli runs.
    const CKT7Date end = Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetCasusBelliEndDate();
    EXPECT_EQ(Tooltip(7), "D7[Ormand (@ORM) -  ends " + end.ToDisplayString() + "]");
}

TEST_F(AlertManagerTest, TroopsInForeignLandWithoutPassage) {
    Own("ORM", {7, 8});
    // Puts an army of one regiment into a province. The number goes into both ids, so each call
    // needs a new one to keep them distinct.
    const auto armyIn = [this](int32_t province, int32_t number) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag("VEL"));
        army->SetId(CId(43, number));
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(CId(42, number));
        army->AddSubUnit(std::move(regiment));
        // The reference is taken before ownership moves to the country. The army itself stays
        // where it is in memory, so the reference remains good after the move has emptied the
        // pointer.
        CUnit& unit = *army;
        Country("VEL").AddUnit(std::move(army));
        unit.SetLocation(&P(province));
    };
    // An army in the country's own province 2 comes first and must raise nothing.
    armyIn(2, 801);
    Evaluate();
    EXPECT_FALSE(m_alerts->IsShown(13));
    // Two armies stand in the same foreign province, which must be named only once.
    armyIn(7, 802);
    armyIn(7, 803);
    Evaluate();
    ASSERT_TRUE(m_alerts->IsShown(13));
    EXPECT_EQ(Tooltip(13), "D13[" + P(7).GetName() + "]");
    // Another province abroad while shown rebuilds the list.
    armyIn(8, 804);
    Evaluate();
    EXPECT_EQ(Tooltip(13), "D13[" + P(7).GetName() + " and " + P(8).GetName() + "]");
    // Passage through Ormand's land: nothing abroad.
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), true);
    Evaluate();
    EXPECT_FALSE(m_alerts->IsShown(13));
    // Passage is withdrawn before the war begins, so that the war alone accounts for the next
    // hidden result.
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), false);
    // At war with the owner the troops are where they should be.
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Evaluate();
    EXPECT_FALSE(m_alerts->IsShown(13));
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    // The units leave the map while both they and the provinces still exist, before tear-down
    // begins.
    for (const auto& unit : Country("VEL").GetUnits()) unit->SetLocation(nullptr);
}

// Brings the demand to exactly 51 and then 50 acceptance, which shows that the alert needs more
// than 50 and that the country's own stability must be above zero.
TEST_F(AlertManagerTest, AVassalIsListedAboveFiftyAcceptance) {
    Own("ORM", {7});
    auto vassal = std::make_unique<CVassal>();
    vassal->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1300.1.1"));
    AddGameRelation(std::move(vassal));
    CCountry& vel = Country("VEL");
    vel.GetDiplomacyStatus(Tag("ORM").GetIndex())->SetValue(CFixedPoint(200000));
    // ChangeStability adds to the present value, so the difference is passed in. From any start
    // this ends at exactly 1000, which is a stability of 1.
    vel.ChangeStability(CFixedPoint(1000 - vel.GetStability().GetRaw()));
    // A vassal in turmoil is readier.
    Country("ORM").ChangeStability(CFixedPoint(-3000 - Country("ORM").GetStability().GetRaw()));
    // A new action is made at each call, so the answer reflects the countries as they are at that
    // moment.
    const auto acceptance = [this] {
        return CDemandAnnexationAction(Tag("VEL"), Tag("ORM"), m_game.GetCurrentDate()).GetAIAcceptance();
    };
    // Each whole point of badboy costs the demand a point of acceptance.
    ASSERT_GT(acceptance(), 51);
    while (acceptance() > 51) vel.ChangeBadboy(CFixedPoint(1000));
    ASSERT_EQ(acceptance(), 51);
    Evaluate();
    ASSERT_TRUE(m_alerts->IsShown(11));
    EXPECT_EQ(Tooltip(11), "D11[Ormand (@ORM)]");
    // One more point of badboy takes the acceptance from 51 to 50, and the alert must go.
    vel.ChangeBadboy(CFixedPoint(1000));
    ASSERT_EQ(acceptance(), 50);
    Evaluate();
    EXPECT_FALSE(m_alerts->IsShown(11));
    // At zero stability nobody is asked.
    vel.ChangeBadboy(CFixedPoint(-1000));
    // Taking away the current value leaves a stability of exactly zero.
    vel.ChangeStability(CFixedPoint(-vel.GetStability().GetRaw()));
    Evaluate();
    EXPECT_FALSE(m_alerts->IsShown(11));
}

// Evaluations follow the screen's clock and not the game's. A random number drawn here would make
// the later course of the game depend on how long the screen was open.
TEST_F(AlertManagerTest, AnEvaluationDrawsNothingFromTheGamesStream) {
    CCountry& vel = Country("VEL");
    vel.SetNextPolicyChangeDate(CKT7Date("1450.1.1"));
    vel.SetArmyTradition(CFixedPoint(1000));
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    const int32_t seed = m_game.GetRandomSeed(), count = m_game.GetRandomCount();
    // The first evaluation raises the alerts and the second meets them already shown, so both
    // paths are covered.
    Evaluate();
    Evaluate();
    EXPECT_EQ(m_game.GetRandomSeed(), seed);
    EXPECT_EQ(m_game.GetRandomCount(), count);
}

TEST(AlertTextsTest, BuildingLines) {
    // Up to three provinces are named, with commas and a final "and". From four on, the names give
    // way to the given word, and that line has no full stop.
    const struct {
        std::vector<std::string> provinces;
        const char* text;
    } cases[] = {
        {{"A"}, "\xA7YMarket\xA7W in A."},
        {{"A", "B"}, "\xA7YMarket\xA7W in A and B."},
        {{"A", "B", "C"}, "\xA7YMarket\xA7W in A, B and C."},
        {{"A", "B", "C", "D"}, "\xA7YMarket\xA7W in many"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAlertManager::FormatBuildingLine("Market", c.provinces, "in", "and ", "many"), c.text);
}

TEST(AlertTextsTest, TwentyFiveRiskyProvincesListTheTwentyOneHighest) {
    // Risks 1 .. 25 with ids 101 .. 125, two of each of the top three
    // risks meeting in arrival order.
    std::vector<std::pair<int32_t, int32_t>> risks;
    // The risk grows by 100 with each step and starts again after 13. The value 1201 comes once,
    // at i = 12 with id 113, and 1101 comes at i = 11 and i = 24 with ids 112 and 125. The 21
    // places take that one and the next ten pairs, down to 201, so the ids with risks 101 and 1
    // drop out.
    for (int32_t i = 0; i < 25; ++i) risks.emplace_back(1 + (i % 13) * 100, 101 + i);
    const std::vector<int32_t> ids = CAlertManager::OrderByRevoltRisk(risks);
    ASSERT_EQ(ids.size(), 21u);
    // 1201 twice (ids 113 and 126 - 1), 1101 twice, ... in the order they came.
    const std::vector<int32_t> expected = {113, 112, 125, 111, 124, 110, 123, 109, 122, 108, 121,
                                           107, 120, 106, 119, 105, 118, 104, 117, 103, 116};
    EXPECT_EQ(ids, expected);
}

// Each text leaves out or spoils one of the three types the row needs. The manager must then work
// without a row instead of failing.
TEST(AlertRowTest, MissingInterfaceTypesLogOnceAndKeepNoRow) {
    const char* const types[] = {
        "positionType = { name = \"alerticon_offset\" position = { x = 30 y = 0 } }\n"
        "windowType = { name = \"alerticon_window\" }\n",
        "positionType = { name = \"alerticon_startposition\" position = { x = 30 y = 0 } }\n"
        "windowType = { name = \"alerticon_window\" }\n",
        "positionType = { name = \"alerticon_startposition\" position = { x = 30 y = 0 } }\n"
        "positionType = { name = \"alerticon_offset\" position = { x = 30 y = 0 } }\n",
        // A type of the name that is no position.
        "iconType = { name = \"alerticon_startposition\" }\n"
        "positionType = { name = \"alerticon_offset\" position = { x = 30 y = 0 } }\n"
        "windowType = { name = \"alerticon_window\" }\n",
    };
    for (const char* text : types) {
        SCOPED_TRACE(text);
        double now = 0.0;
        CKT7Idler screen(nullptr, [&now] { return now; });
        CGui gui;
        CInput reader = CInput::Text(std::string("guitypes = {\n") + text + "}\n", "alerts.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
        // The capture starts after the interface is read and resolved, so only what the manager's
        // construction logs is counted.
        CLogCapture capture;
        CAlertManager alerts(screen, gui);
        EXPECT_FALSE(alerts.HasRow());
        int32_t errors = 0;
        for (const SCapturedLogLine& line : capture.Lines()) errors += line.channel == LOG_ERROR;
        EXPECT_EQ(errors, 1);
        alerts.Update();
        // Ten seconds is well past the update interval, so this second call would evaluate if
        // there were a row, and it must still show nothing.
        now = 10.0;
        alerts.Update();
        for (int32_t i = 0; i < CAlertManager::kAlertCount; ++i) EXPECT_FALSE(alerts.IsShown(i));
    }
}

namespace {

// Twenty-four land provinces A .. X (ids 1 .. 24) over the sea (id 25), all
// the player's, and decisions that hold everywhere.
class AlertDecisionsTest : public AlertManagerTest {
protected:
    // Gives each of the 24 letters a column two rows high, with the sea as a third row below them.
    // The names are passed in the order of the ids, A as 1 to X as 24 and the sea as 25, and the
    // limit of 26 leaves room for id 25.
    SMicroMap Map() const override {
        SMicroMap m;
        const std::string land = "ABCDEFGHIJKLMNOPQRSTUVWX";
        m.rows = {land + "#", land + "#", std::string(24, 'z') + "#"};
        m.terrainRows = {std::string(25, '1'), std::string(25, '1'), std::string(25, '2')};
        m.NameProvinces(land + "z");
        m.maxProvinces = 26;
        m.seaStarts = "25";
        return m;
    }
    void SetUp() override {
        AlertManagerTest::SetUp();
        // The base set-up gives VEL only the first three provinces, so all 24 are handed over here
        // to have more than the list can hold.
        for (int32_t id = 1; id <= 24; ++id) P(id).SetOwner(Tag("VEL"), CKT7Date(), false, false);
        CInput reader = CInput::Text(
            "country_decisions = { open_court = { potential = { } allow = { } } }\n"
            "province_decisions = { hold_fair = { potential = { } allow = { } }\n"
            "  hold_market = { potential = { } allow = { } } }\n",
            "decisions.txt");
        GetDecisionManager().LoadFile(*reader, "decisions.txt");
    }
    void TearDown() override {
        // The decision manager is shared by the whole process, so decisions left in it would reach
        // the tests that follow.
        GetDecisionManager().Clear();
        AlertManagerTest::TearDown();
    }
};

}  // namespace

TEST_F(AlertDecisionsTest, ProvinceDecisionsListTwentyProvincesOneLineEach) {
    Evaluate();
    ASSERT_TRUE(m_alerts->IsShown(16));
    const std::string& text = Tooltip(16);
    std::string expected = "D16[";
    // VEL has 24 fitting provinces but the list stops after 20. Both province decisions hold in
    // each of them, and a province still gets a single line.
    for (int32_t id = 1; id <= 20; ++id) expected += P(id).GetName() + "\n";
    EXPECT_EQ(text, expected + "]");
    EXPECT_TRUE(m_alerts->IsShown(15));
    EXPECT_EQ(Tooltip(15), "D15[Open the court\n]");
}

TEST_F(AlertDecisionsTest, AProvinceAnotherControlsOffersNone) {
    // Province 1 still belongs to VEL and only its control passes to ORM. It is skipped before the
    // twenty are counted, so the list runs from 2 to 21 and stays full.
    P(1).SetController(Tag("ORM"), CKT7Date(), false);
    Evaluate();
    std::string expected = "D16[";
    for (int32_t id = 2; id <= 21; ++id) expected += P(id).GetName() + "\n";
    EXPECT_EQ(Tooltip(16), expected + "]");
}
