// The overview's and the panel's tooltips on the drawn screen: the rules
// each order button explains, the cores' shields, growth, and the rules of
// moving the capital.
#include "source/provinceview/PanelWorld.h"

#include "country/CountryAccess.h"
#include "gui/GuiButton.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "map/ConstructionKinds.h"
#include "map/TradeManagement.h"
#include "rules/ModifierDefinitions.h"
#include "source/provinceview/PanelDefines.h"

// Asks the panel directly for a widget's tooltip, without moving a mouse. The helpers change
// defines, owners and countries, so that a test can bring about one rule at a time.
class OverviewTooltipTest : public PanelWorld {
protected:
    STooltipData Tip(const CGuiObject& widget) const {
        STooltipData record;
        // The record starts with old text, so a widget that explains nothing passes only if the
        // panel clears what was there.
        record.header = "stale";
        m_panel->GetWidgetTooltip(record, widget);
        return record;
    }
    // Looks among the children first, then among the buttons. It returns a value, where ASSERT
    // cannot be used, so a missing widget is noted as a failure and an empty record is returned.
    STooltipData InfoTip(const char* name) const {
        CGuiObject* widget = Info().GetChild(name);
        if (!widget) widget = Info().GetButton(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? Tip(*widget) : STooltipData();
    }
    // Rewrites one value of the economy defines by its index. Tests also call it between two
    // readings of the same button, so the tooltip has to follow the current value.
    void Economy(size_t index, const std::string& value) { SetDefineValue(m_dir.Path(), "economy", index, value); }
    // Land neighbours of the province, in adjacency order.
    std::vector<CProvince*> LandNeighbours(const CProvince& province) const {
        std::vector<CProvince*> found;
        // Keeps the order of the template's list, on which the centre test relies to know which
        // neighbour is the later one. The city itself is left out.
        for (const SNeighbor& n : province.GetTemplate()->GetNeighbors())
            if (CProvince* p = Province(n.id); p && p->IsLand() && p != m_city) found.push_back(p);
        return found;
    }
    // Makes the country both owner and controller, so the province is not occupied. People are
    // given in whole numbers and scaled to thousandths: 3000 becomes 3000000.
    void Give(CProvince* p, CCountry* owner, int32_t people) const {
        const CKT7Date date = State().GetCurrentDate();
        p->SetOwner(owner->GetTag(), date, false, false);
        p->SetController(owner->GetTag(), date, false);
        p->SetCitySize(CFixedPoint(people * 1000), false, false);
    }
    // Finds the first ordinary country without provinces that is neither the player nor the other
    // one; null if there is none, which the caller must check.
    CCountry* ThirdCountry() const {
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
            CCountry* c = GetCountryDatabase()->GetCountryByIndex(index);
            if (c && !c->GetTag().IsSpecial() && c != m_player && c != m_other && c->GetNumOfProvinces() == 0) return c;
        }
        return nullptr;
    }
};

TEST_F(OverviewTooltipTest, AnUnknownWidgetAndACentreButtonWithoutACentreExplainNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    // With no centre to trade in, the centre button has nothing to describe and must answer like
    // the plain capital label.
    m_city->SetCenterOfTrade(nullptr);
    for (const char* name : {"provincetext_capital", "Center_of_trade_button"}) {
        SCOPED_TRACE(name);
        const STooltipData record = InfoTip(name);
        EXPECT_EQ(record.header, "");
        EXPECT_EQ(record.text, "");
    }
}

// The first failing rule, or the price. A province that trades in no
// centre has no centre's rules to fail (it used to read the missing one).
TEST_F(OverviewTooltipTest, CreatingACentreExplainsTheFirstFailingRuleOrThePrice) {
    // Define 32 is the price of a new centre; 25.000 is what the tooltips below show as 25.0.
    ASSERT_NO_FATAL_FAILURE(Economy(32, "25.000"));
    m_player->SetTreasury(CFixedPoint(100 * 1000));
    // Takes the land neighbours and then the city out of any centre, so that with 100 in the
    // treasury no rule fails and the price is shown.
    for (CProvince* n : LandNeighbours(*m_city)) n->SetCenterOfTrade(nullptr);
    m_city->SetCenterOfTrade(nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CButton& create = InfoButton("create_cot");
    EXPECT_EQ(Tip(create).header, "Create a centre of trade here for 25.0\xA4.");
    EXPECT_EQ(Tip(create).text, "");

    // Trading in a foreign centre worth at least define 30.
    CCenterOfTrade* foreign = GetTradeManagement()->CreateCenterOfTrade(*m_otherCapital, false);
    ASSERT_NE(foreign, nullptr);
    m_city->SetCenterOfTrade(foreign);
    // The limit equals the centre's value, which still passes. Three decimals keep the full
    // precision of the fixed-point number, so the comparison is exact.
    ASSERT_NO_FATAL_FAILURE(Economy(30, FixedPointToStringFixed(foreign->GetValue(), 3)));
    EXPECT_EQ(Tip(create).header, "Create a centre of trade here for 25.0\xA4.");
    // One thousandth more than the centre is worth, and the rule fails.
    ASSERT_NO_FATAL_FAILURE(Economy(30, FixedPointToStringFixed(foreign->GetValue() + CFixedPoint(1), 3)));
    EXPECT_NE(Tip(create).header.find("must be worth"), std::string::npos) << Tip(create).header;
    // A treasury of 24 is below the price of 25; the limit of zero on the next line takes the
    // worth rule out, so that the shortage of money is the first failure.
    m_player->SetTreasury(CFixedPoint(24 * 1000));
    ASSERT_NO_FATAL_FAILURE(Economy(30, "0.000"));
    EXPECT_EQ(Tip(create).header, "Creating a centre of trade costs 25.0\xA4.");

    // Two neighbours hold centres: the later one in adjacency order is named.
    const std::vector<CProvince*> neighbours = LandNeighbours(*m_city);
    ASSERT_GE(neighbours.size(), 2u);
    // Both neighbours get an owner before their centres are made. The treasury is still 24, so
    // naming a neighbour below also shows that this rule is told before the lack of money.
    for (size_t k = 0; k < 2; ++k) {
        Give(neighbours[k], m_other, 3000);
        ASSERT_NE(GetTradeManagement()->CreateCenterOfTrade(*neighbours[k], false), nullptr);
    }
    EXPECT_EQ(Tip(create).header, neighbours[1]->GetName() + " next to it holds a centre of trade.");
}

TEST_F(OverviewTooltipTest, ACentreWorthExactlyTheLimitMayBeGivenUp) {
    CCenterOfTrade* centre = GetTradeManagement()->CreateCenterOfTrade(*m_city, false);
    ASSERT_NE(centre, nullptr);
    // Creating the centre must also make the city trade in it, as the tooltip is about the city's
    // own centre.
    ASSERT_EQ(m_city->GetCenterOfTrade(), centre);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CButton& destroy = InfoButton("destroy_cot");
    // Define 31 is the highest worth that may be given up. Set to the exact value it allows it;
    // one thousandth lower, as in the second reading, it refuses.
    ASSERT_NO_FATAL_FAILURE(Economy(31, FixedPointToStringFixed(centre->GetValue(), 3)));
    EXPECT_EQ(Tip(destroy).header, "Give up the centre of trade here.");
    ASSERT_NO_FATAL_FAILURE(Economy(31, FixedPointToStringFixed(centre->GetValue() - CFixedPoint(1), 3)));
    EXPECT_NE(Tip(destroy).header.find("or less can be given up"), std::string::npos) << Tip(destroy).header;
    EXPECT_EQ(Tip(destroy).text, "");
}

// The owner's own greyed shield tells when its core comes; a core of a
// country that holds no land may rise again, and the text stands as built.
TEST_F(OverviewTooltipTest, CoreShieldsTellOfTheOwnersCoreAndOfRevolters) {
    CCountry* revolter = ThirdCountry();
    ASSERT_NE(revolter, nullptr);
    // Makes the province the former capital of a country without land, which adds the last
    // sentence of the expected text.
    revolter->SetCapitalId(m_foreign->GetId());
    m_foreign->AddCore(revolter->GetTag(), false);
    // The owner must lack a core here, or there would be no greyed shield to test.
    ASSERT_FALSE(m_foreign->HasCore(m_other->GetTag()));
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    const auto& shields = m_panel->GetOverview().GetCoreShields();
    // One shield for each core, plus the owner's greyed one, which comes last.
    ASSERT_EQ(shields.size(), m_foreign->GetCores().size() + 1);
    const STooltipData owner = Tip(*shields.back());
    // Searching backwards from position 0 finds the text only at the very start, so this tests how
    // the header begins; the date after it is left open.
    EXPECT_EQ(owner.header.rfind(m_other->GetName() + " gains a core here on ", 0), 0u) << owner.header;
    // year.month.day
    EXPECT_EQ(std::count(owner.header.begin(), owner.header.end(), '.'), 3) << owner.header;
    // Shields stand in the order of the core list, so the position of the revolter's tag there is
    // also the index of its shield.
    const size_t index = static_cast<size_t>(
        std::find(m_foreign->GetCores().begin(), m_foreign->GetCores().end(), revolter->GetTag()) -
        m_foreign->GetCores().begin());
    const STooltipData core = Tip(*shields[index]);
    EXPECT_EQ(core.header, revolter->GetName() +
                               " has a core on this province. It may rise again here. This was its capital.");
    EXPECT_EQ(core.text, "");
}

TEST_F(OverviewTooltipTest, AColonyUnderFullMaintenanceGrowsWithoutAMaintenanceLine) {
    // Maintenance is a share in thousandths: 1000 is full and leaves no line, while 500 below is
    // half and must show as -50%.
    m_player->SetColonialMaintenance(CFixedPoint(1000));
    ASSERT_NO_FATAL_FAILURE(Open(m_colony));
    const STooltipData full = InfoTip("provincetext_growth");
    EXPECT_EQ(full.header.find("Maintenance"), std::string::npos) << full.header;
    EXPECT_EQ(full.header.rfind(PanelText("BASE") + " \xA7G+", 0), 0u) << full.header;
    m_player->SetColonialMaintenance(CFixedPoint(500));
    const STooltipData half = InfoTip("provincetext_growth");
    EXPECT_NE(half.header.find("Maintenance: \xA7R-50%\xA7W"), std::string::npos) << half.header;
}

// Define 28 = 1.000: moving costs a point (STABILITY -1) and needs the
// stability after it above -3.
TEST_F(OverviewTooltipTest, TheMoveCapitalTooltipFollowsTheRules) {
    ASSERT_NO_FATAL_FAILURE(Economy(28, "1.000"));
    ASSERT_NO_FATAL_FAILURE(Economy(29, "50.000"));
    CProvince* target = m_unowned;
    // Ownership, control and a core are settled here, so that treasury, stability and war are what
    // the cases vary.
    Give(target, m_player, 4000);
    target->AddCore(m_player->GetTag(), false);
    ASSERT_NO_FATAL_FAILURE(Open(target));
    CButton& move = *Window().GetButton("move_capital");
    const std::string cost = " It costs 50\xA4 and -1 stability.";
    const std::string refused = "Moving costs 50\xA4 and -1 stability, more than we can bear.";
    // A treasury equal to the cost is enough; 49999 is 49.999, a thousandth short. For stability,
    // -1.999 less 1 gives -2.999, still above -3 and allowed, while -2.000 less 1 gives exactly
    // -3.000 and is refused.
    const struct {
        const char* name;
        int32_t treasury;
        int32_t stability;
        bool atWar;
        std::string text;
    } cases[] = {
        {"allowed", 80000, 1000, false, "Move the capital here." + cost},
        {"treasury equal to the cost", 50000, 1000, false, "Move the capital here." + cost},
        {"short of money", 49999, 1000, false, refused},
        {"stability -1.999", 80000, -1999, false, "Move the capital here." + cost},
        {"stability -2.0", 80000, -2000, false, refused},
        {"at war", 80000, 1000, true, "Not while we are at war."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_player->SetTreasury(CFixedPoint(c.treasury));
        // ChangeStability adds to the present value, so the difference is passed: going from 1000
        // to -1999 takes -2999. The check that follows makes sure the wanted value was really
        // reached.
        m_player->ChangeStability(CFixedPoint(c.stability) - m_player->GetStability());
        ASSERT_EQ(m_player->GetStability().GetRaw(), c.stability);
        SetAtWar(m_player->GetTag(), m_other->GetTag(), c.atWar);
        // Brings the player's own war status up to date after the relation was changed, before the
        // tooltip is read.
        m_player->UpdateWarStatus();
        const STooltipData record = Tip(move);
        EXPECT_EQ(record.header, c.text);
        EXPECT_EQ(record.text, "The capital is the seat of government: distance from it raises revolt risk.");
    }
    // The last case left the two countries at war; peace is restored before the capital itself is
    // looked at.
    SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
    m_player->UpdateWarStatus();
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    const STooltipData have = Tip(*Window().GetIcon("have_capital"));
    EXPECT_EQ(have.header, "This is our capital.");
    EXPECT_EQ(have.text, "");
}

// The colony pane's widgets reach the pane by their tag, shown or not.
TEST_F(OverviewTooltipTest, ColonyWidgetsGoToTheColonyPaneEvenWhileItIsHidden) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CFixedWindow* pane = m_panel->GetColonyPane().GetWindow();
    ASSERT_NE(pane, nullptr);
    // The city is no colony, so its pane must be hidden, which is the condition this test needs.
    ASSERT_FALSE(pane->IsVisible());
    CGuiObject* time = pane->GetChild("label_basetax_value");
    ASSERT_NE(time, nullptr);
    // The tag is what leads the panel to the colony pane, so it is checked before the text.
    EXPECT_EQ(time->GetTag(), "colony_view");
    EXPECT_EQ(Tip(*time).header, "The base tax the province would yield.");
}

// The order buttons name what they open, and why not when disabled.
TEST_F(OverviewTooltipTest, OrderButtonsNameWhatTheyOpenAndWhyNot) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    const struct {
        const char* name;
        int32_t state;
        std::string text;
        std::string detail;
    } cases[] = {
        {"build_landunit_button", CButton::STATE_NORMAL, "Raise regiments", ""},
        {"build_landunit_button", CButton::STATE_DISABLED, "Raise regiments",
         "Only a province with a core raises regiments."},
        {"build_merc_button", CButton::STATE_DISABLED, "Hire mercenaries", "No mercenaries are for hire here."},
        {"build_building_button", CButton::STATE_DISABLED, "Build buildings", ""},
        {"build_navy_button", CButton::STATE_DISABLED, "Build ships", "Only a port with our core builds ships."},
        {"decision_button", CButton::STATE_DISABLED, "No decision applies to this province.", ""},
        {"decision_button", CButton::STATE_NORMAL, "Province decisions", ""},
    };
    for (const auto& c : cases) {
        // The same button occurs with different states, so the state is part of the trace.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.state));
        CButton& button = InfoButton(c.name);
        // The state is forced instead of being brought about by the rules, so the tooltip is
        // tested against the button's state alone, whatever the city would really allow.
        button.SetState(c.state);
        const STooltipData record = Tip(button);
        EXPECT_EQ(record.header, c.text);
        EXPECT_EQ(record.text, c.detail);
    }
}

// The missionary's button: the refusal, or the recall while one is under
// way.
TEST_F(OverviewTooltipTest, TheMissionaryButtonOffersOrRecalls) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CButton& envoy = *Info().GetSubWindow("send_missionary_window")->GetButton("send_envoy_button");
    // The refusal is compared only where the world gives one; if a missionary may be sent, this
    // part checks nothing.
    if (!m_player->CanSendMissionary(m_city->GetId())) {
        EXPECT_EQ(Tip(envoy).header, m_player->GetMissionaryRefusal(m_city->GetId()));
    }
    auto missionary = std::make_unique<CMissionaryConstruction>();
    missionary->SetCountry(m_player->GetTag());
    m_city->AddConstruction(std::move(missionary));
    // Sending is refused while one is under way, yet the header must offer the recall and not that
    // refusal, so the construction has to be considered first.
    ASSERT_FALSE(m_player->CanSendMissionary(m_city->GetId()));
    EXPECT_EQ(Tip(envoy).header, "Our missionary is under way, press to recall.");
}
