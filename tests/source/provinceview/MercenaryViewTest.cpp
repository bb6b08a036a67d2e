/*
 * Drives the mercenary page of the province panel from a country's pool of offered companies to
 * the rows, tooltips and hire orders that come of it. A test first fills the pool with SetPool,
 * then calls OpenCamp, which sets the m_view that the later steps go through. From there it
 * changes the pool, the province or the treasury and calls Update before reading the widgets
 * again. Helpers that assert are wrapped in ASSERT_NO_FATAL_FAILURE, because a fatal failure
 * leaves only the helper and the test would otherwise run on.
 */
#include "source/provinceview/BuildWorld.h"

#include "country/PossibleMercenary.h"
#include "data/Keywords.h"
#include "military/Combat.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "provinceview/BuildMercView.h"
#include "rules/ModifierDefinitions.h"

class MercenaryViewTest : public BuildWorld {
protected:
    void SetUp() override {
        BuildWorld::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so this one must
        // stop by itself before it uses a half-built world.
        if (HasFatalFailure()) return;
        // The tests dereference Unit(...) without a check; a missing type is reported here instead
        // of crashing there.
        for (const char* unit : {"levy_pikemen", "mounted_sergeants", "bombard_train", "clan_skirmishers", "steppe_riders"})
            ASSERT_NE(Unit(unit), nullptr);
    }
    // The player's pool, replaced by companies of the types (an unknown
    // name reads as the null unit type), all from the other's capital.
    void SetPool(std::initializer_list<const char*> types) {
        // Takes the front entry until none is left; an entry without a home is named by province
        // 0. The assertion also ends the loop, which would repeat for ever if an offer could not
        // be taken.
        while (!m_player->GetMercenaryOffers().empty()) {
            const CPossibleMercenary& first = *m_player->GetMercenaryOffers().front();
            ASSERT_TRUE(m_player->TakeMercenaryOffer(first.GetUnitType(), first.GetHome() ? first.GetHome()->GetId() : 0));
        }
        // One block is written for each type, so an empty list gives an empty text and leaves the
        // pool empty.
        std::string text;
        for (const char* type : types)
            text += "mercenary = { home = " + std::to_string(m_otherCapital->GetId()) + " type = \"" + type + "\" }\n";
        CInput input = CInput::Text(text, "pool.txt");
        m_player->Read(*input);
        // Entries of an unknown type count too: they keep their place in the pool, and the gap in
        // the row test relies on that.
        ASSERT_EQ(m_player->GetMercenaryOffers().size(), types.size());
    }
    void OpenCamp(CProvince* province) {
        ASSERT_NO_FATAL_FAILURE(Open(province));
        m_panel->OnBuildMercenary();
        ASSERT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_MERCENARIES);
        m_view = dynamic_cast<CBuildMercView*>(m_panel->GetSubView(CProvincePanel::SUB_MERCENARIES));
        ASSERT_NE(m_view, nullptr);
        // Fills the rows at once, so callers can read them without an update of their own.
        m_view->Update();
    }
    CFixedWindow& Camp() const { return Page("mercenary_camp"); }
    CFixedWindow& MercRow(int32_t k) const { return Row(Camp(), "merc" + std::to_string(k)); }
    CButton& Banner(int32_t k) const { return *MercRow(k).GetButton("build_unit_banner"); }
    // Any state but the disabled one counts as enabled, not the normal state alone.
    static bool Enabled(const CButton& button) { return button.GetState() != CButton::STATE_DISABLED; }
    void ExpectNoneAvailable() const {
        CFixedWindow& first = MercRow(0);
        EXPECT_TRUE(first.IsVisible());
        EXPECT_EQ(RowLabel(first, "unit_name"), PanelText("NONE_AVAILABLE"));
        EXPECT_EQ(RowLabel(first, "unit_cost"), "---");
        EXPECT_EQ(RowLabel(first, "unit_buildtime"), "---");
        // Frame 0 means no company: a real one shows its fire value + 1, so even a value of 0
        // stands at frame 1.
        for (const char* icon : {"icon_type", "fire_offensive", "morale_defensive", "shock_offensive"})
            EXPECT_EQ(RowFrame(first, icon), 0) << icon;
        for (int32_t k = 1; k < 4; ++k) EXPECT_FALSE(MercRow(k).IsVisible()) << k;
        EXPECT_FALSE(Enabled(first.GetButton("build_unit_banner")[0])) << "it hires nothing";
    }

    // Borrowed from the panel, and null until OpenCamp has run.
    CBuildMercView* m_view = nullptr;
    // Holds the battle a case puts into the city; resetting it is the only step the tests take to
    // end that battle.
    std::shared_ptr<CCombat> m_fight;
};

// Six companies: the first four entries are offered row by row, an entry
// of no real type leaving its row empty.
TEST_F(MercenaryViewTest, RowsPairWithThePoolsFirstFourEntries) {
    ASSERT_NO_FATAL_FAILURE(
        SetPool({"levy_pikemen", "mounted_sergeants", "no_such_regiment", "bombard_train", "clan_skirmishers", "steppe_riders"}));
    ASSERT_NO_FATAL_FAILURE(OpenCamp(m_city));
    EXPECT_TRUE(MercRow(0).IsVisible());
    EXPECT_TRUE(MercRow(1).IsVisible());
    EXPECT_FALSE(MercRow(2).IsVisible()) << "the gap";
    EXPECT_TRUE(MercRow(3).IsVisible());
    EXPECT_EQ(RowLabel(MercRow(3), "unit_name"), Unit("bombard_train")->GetDisplayName());
    EXPECT_EQ(RowLabel(MercRow(1), "unit_cost"), FixedPointToStringFixed(m_player->GetUnitCost(1, true), 1) + "\xA4");
    EXPECT_EQ(RowFrame(MercRow(1), "icon_type"), 2);
    EXPECT_EQ(RowFrame(MercRow(0), "fire_offensive"), Unit("levy_pikemen")->GetOffensiveFire() + 1);
    // A hire posts the company of its row from its home, and the page is
    // filled again.
    Banner(1).Click();
    const auto orders = Orders(KW_BUILDUNIT);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].unit, Unit("mounted_sergeants"));
    // The mercenary field carries the company's home, the province field the place where it is
    // hired.
    EXPECT_EQ(orders[0].mercenary, m_otherCapital->GetId());
    EXPECT_EQ(orders[0].province, m_city->GetId());
    EXPECT_FALSE(orders[0].regimentId.IsNull());
    // The pool shrinks when the hire executes: the rows move up.
    ASSERT_TRUE(m_player->TakeMercenaryOffer(Unit("mounted_sergeants"), m_otherCapital->GetId()));
    // Without entry 1 the pool reads pikemen, unknown, bombards, skirmishers, riders. Row 1
    // therefore becomes the gap, row 2 shows the bombards, and row 3 the skirmishers, who stood
    // past the last row before.
    m_view->Update();
    EXPECT_EQ(RowLabel(MercRow(1), "unit_name"), RowLabel(MercRow(1), "unit_name"));
    EXPECT_FALSE(MercRow(1).IsVisible()) << "entry 1 is now the unknown type";
    EXPECT_EQ(RowLabel(MercRow(2), "unit_name"), Unit("bombard_train")->GetDisplayName());
    EXPECT_EQ(RowLabel(MercRow(3), "unit_name"), Unit("clan_skirmishers")->GetDisplayName());
}

// Nothing offered: an empty pool, another's province, a colony. The row
// that says so never hires.
TEST_F(MercenaryViewTest, NothingOfferedShowsNoneAvailable) {
    // The pool is filled on purpose, so that the province alone can be the reason nothing is
    // offered.
    ASSERT_NO_FATAL_FAILURE(SetPool({"levy_pikemen", "mounted_sergeants"}));
    ASSERT_NO_FATAL_FAILURE(OpenCamp(m_colony));
    ExpectNoneAvailable();
    // The disabled state is what keeps this row from hiring. Called directly, the handler takes
    // pool entry 0 and posts an order even in the colony; the update after it disables the banner
    // again.
    Banner(0).SetState(CButton::STATE_NORMAL);
    m_view->OnHireMercenary(Banner(0));
    EXPECT_EQ(Orders(KW_BUILDUNIT).size(), 1u) << "the handler itself still walks the pool";
    m_view->Update();
    EXPECT_FALSE(Enabled(Banner(0)));
    // Held by another country.
    m_city->SetController(m_other->GetTag(), State().GetCurrentDate(), false);
    // The page still stands on the colony, so Refresh moves it to the city before Update fills the
    // rows.
    m_view->Refresh(m_city, nullptr);
    m_view->Update();
    ExpectNoneAvailable();
    EXPECT_EQ(Tip(*m_view, &Banner(0)), PanelText("PROVINCE_OCCUPIED"));
    // Control goes back to the player first, as the occupied province would otherwise still be a
    // reason of its own.
    m_city->SetController(m_player->GetTag(), State().GetCurrentDate(), false);
    // An empty pool.
    ASSERT_NO_FATAL_FAILURE(SetPool({}));
    m_view->Refresh(m_city, nullptr);
    m_view->Update();
    ExpectNoneAvailable();
    EXPECT_EQ(Tip(*m_view, &Banner(0)), PanelText("NO_MERCS_DESC"));
    EXPECT_EQ(Tip(*m_view, MercRow(0).GetTextLabel("unit_name")), PanelText("NO_MERCS_DESC"));
    EXPECT_EQ(Tip(*m_view, Page("regimental_camp").GetSubWindow("unit0")->GetIcon("fire_offensive")),
              PanelText("NO_MERCS_DESC"))
        << "whichever window the widget is in";
    // A column label keeps its own explanation while the pool is empty, unlike the widgets that
    // describe a company.
    EXPECT_EQ(Tip(*m_view, Camp().GetTextLabel("label_shock")), PanelText("SHOCKDESCR"));
    // The pool fills again: the next update offers it.
    ASSERT_NO_FATAL_FAILURE(SetPool({"steppe_riders"}));
    // Update alone reads the pool again; no Refresh is needed while the province stays the same.
    m_view->Update();
    EXPECT_EQ(RowLabel(MercRow(0), "unit_name"), Unit("steppe_riders")->GetDisplayName());
}

// The banners: the treasury at least the cost, no battle, no siege; the
// reasons come before the cost.
TEST_F(MercenaryViewTest, BannersNeedTheMoneyAndPeace) {
    ASSERT_NO_FATAL_FAILURE(SetPool({"levy_pikemen", "mounted_sergeants"}));
    ASSERT_NO_FATAL_FAILURE(OpenCamp(m_city));
    // Raw values count thousandths, so this is 0.333. It must be set before the cost is read
    // below, and it gives the cost a fraction: the tooltip names whole units only, so a raw 13330
    // would read 13.
    m_player->GetTotalModifier().SetValue(MODIFIER_MERCENARY_COST, CFixedPoint(333));
    const CFixedPoint cost = m_player->GetUnitCost(0, true);
    ASSERT_NE(cost.GetRaw() % 1000, 0) << "a cost with a fraction";
    std::shared_ptr<CSiegeCombat> siege;
    // The first two cases stand on either side of the limit, a single thousandth apart. Battle and
    // siege keep the full cost in the treasury, so money cannot be what disables the banner.
    const struct {
        const char* name;
        CFixedPoint treasury;
        bool battle, siege, enabled;
        std::string reason;
    } cases[] = {
        {"equal", cost, false, false, true, PanelText("RECRUIT_REGIMENT")},
        {"one short", cost - CFixedPoint(1), false, false, false, CostTip("AFFORD_REGIMENT", cost.GetRaw() / 1000)},
        {"a battle", cost, true, false, false, PanelText("RECRUIT_BATTLE")},
        {"a siege", cost, false, true, false, PanelText("RECRUIT_SIEGE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_player->SetTreasury(c.treasury);
        // Drops the previous case's battle before the next one is set up.
        m_fight.reset();
        if (c.battle) {
            m_fight = std::make_shared<CLandCombat>();
            m_city->SetCombat(m_fight);
        }
        if (c.siege) {
            siege = std::make_shared<CSiegeCombat>();
            m_city->OnSiegeStarted(siege);
        } else if (siege) {
            m_city->OnSiegeEnded();
            siege.reset();
        }
        m_view->Update();
        EXPECT_EQ(Enabled(Banner(0)), c.enabled);
        EXPECT_EQ(Tip(*m_view, &Banner(0)), c.reason);
        if (c.enabled) {
            EXPECT_EQ(Tip(*m_view, &Banner(0), true),
                      m_player->GetUnitBuildText(*Unit("levy_pikemen"), m_city->GetId(), true));
        }
    }
    // The siege is the last case of the table, so it is still on when the loop ends and is lifted
    // here.
    if (siege) m_city->OnSiegeEnded();
}

// The value icons, the type icon and the name explain the row's company;
// rows without a company answer nothing.
TEST_F(MercenaryViewTest, RowWidgetsExplainTheirCompany) {
    ASSERT_NO_FATAL_FAILURE(SetPool({"levy_pikemen", "mounted_sergeants"}));
    ASSERT_NO_FATAL_FAILURE(OpenCamp(m_city));
    const CSubUnitDefinition& cavalry = *Unit("mounted_sergeants");
    TextSubstitutionList fire = GetText(MakeSourceLocation("test", 1), "DEFENSEFIRE");
    fire.AddList("VALUE", GetText(MakeSourceLocation("test", 1), std::to_string(cavalry.GetDefensiveFire())));
    EXPECT_EQ(Tip(*m_view, MercRow(1).GetIcon("fire_defensive")), FormatText(fire, GetSettings().GetTextVariantKey()));
    // With the flag set, an icon answers with the general text for its kind of value instead of
    // the company's own number.
    EXPECT_EQ(Tip(*m_view, MercRow(1).GetIcon("fire_defensive"), true), PanelText("FIREDESCR"));
    EXPECT_EQ(Tip(*m_view, MercRow(1).GetIcon("shock_offensive"), true), PanelText("OFFENSEDESCR"));
    EXPECT_EQ(Tip(*m_view, MercRow(1).GetIcon("morale_offensive"), true), PanelText("MORALEDESCR"));
    EXPECT_EQ(Tip(*m_view, MercRow(1).GetIcon("icon_type")), cavalry.GetCategoryName());
    EXPECT_EQ(Tip(*m_view, MercRow(1).GetTextLabel("unit_name")), cavalry.GetDescription());
    // Two companies leave rows 2 and 3 without an entry; their widgets can still be asked and must
    // answer with an empty text.
    EXPECT_EQ(Tip(*m_view, MercRow(2).GetTextLabel("unit_name")), "");
    EXPECT_EQ(Tip(*m_view, &Banner(3)), "");
}
