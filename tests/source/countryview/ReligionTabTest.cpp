// The religion tab over the tiny world: the faith's pictures and
// tolerances, the defender with its claim, and the rebuilds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/CountryDatabase.h"
#include "countryview/ReligionView.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "map/RebelFaction.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "source/countryview/CourtWorld.h"
#include "system/System.h"

// Adds to CourtWorld a second country with land and a capital, and clears the defenders, so that a
// test decides by itself who holds a title.
class ReligionTabTest : public CourtWorld {
protected:
    void SetUp() override {
        CourtWorld::SetUp();
        if (HasFatalFailure()) return;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            // Takes the first ordinary country: empty entries, the player and special tags are
            // passed over.
            if (country && country != m_player && !country->GetTag().IsSpecial()) {
                m_other = country;
                break;
            }
        }
        ASSERT_NE(m_other, nullptr);
        // It owns land, its capital among it.
        CProvince* land = GetMap()->GetMapProvince(m_abroad);
        land->SetOwner(m_other->GetTag(), Today(), false, false);
        land->SetController(m_other->GetTag(), Today(), false);
        m_other->SetCapitalId(m_abroad);
        // Checks that the transfer above counted, since the shield test needs a capital that can
        // be selected.
        ASSERT_GT(m_other->GetNumOfProvinces(), 0);
        // Titles set by the world's own data would hide the claim button, so all start without a
        // holder.
        for (CReligion* religion : GetReligionDatabase().GetReligions())
            if (religion) religion->SetDefender(CCountryTag());
    }
    // The cast is used unchecked; the first tab test below proves that tab 5 has this type.
    CReligionView& View() const { return *dynamic_cast<CReligionView*>(m_screen->GetCountryTab(5)); }
    // Asked for on each use, because showing the tab builds a new window: a pointer taken before
    // belongs to the old one.
    CFixedWindow* Window() const { return View().GetWindow(); }
    CFixedWindow* Sub(const char* name) const { return Window()->GetSubWindow(name); }
    static CReligion& Faith(const char* name) {
        CReligion* religion = GetReligionDatabase().Find(name);
        // ASSERT cannot stand in a function that returns a value, so an unknown name is only
        // reported here; pass names the world defines.
        EXPECT_NE(religion, nullptr) << name;
        return *religion;
    }
    // Changes the country only. The tab follows at the next show or panel update.
    void Believe(const char* name) { m_player->SetReligion(&Faith(name), false, false); }
    // The header alone; a test that needs the text or the result calls Tooltip itself.
    std::string Tip(const CGuiObject* widget) const {
        STooltipData tip;
        View().Tooltip(tip, *widget);
        return tip.header;
    }

    CCountry* m_other = nullptr;
};

// Totals are in thousandths. -1999 is cut to -1, where rounding down would give -2, and -999
// becomes a plain 0 without a sign. The colour comes after the cut: yellow from -1 to 1, green
// from 2, red from -2. So 1999 is still yellow and 2000 green.
TEST(ReligionToleranceTest, TheTotalIsCutTowardsZeroAndColouredByTheWholePart) {
    struct SCase {
        int32_t total;
        const char* text;
    } cases[] = {{-1999, "\xA7Y-1"}, {-2000, "\xA7R-2"}, {1999, "\xA7Y" "1"}, {2000, "\xA7G" "2"},
                 {0, "\xA7Y" "0"},   {-999, "\xA7Y" "0"}, {-3500, "\xA7R-3"}, {1000, "\xA7Y" "1"}};
    for (const SCase& c : cases) EXPECT_EQ(CReligionView::ToleranceText(c.total), c.text) << c.total;
}

TEST_F(ReligionTabTest, IsTheReligionTabOfThePanel) {
    ASSERT_NE(dynamic_cast<CReligionView*>(m_screen->GetCountryTab(5)), nullptr);
    EXPECT_EQ(View().Name(), "RELIGION");
    m_screen->ShowReligionTab();
    EXPECT_EQ(Window()->GetTag(), "religion_view");
    EXPECT_EQ(Sub("rebel_window")->GetTag(), "rebel_view");
}

// Own faith by its number, the heretic and heathen pictures by the first
// other enabled faith of each kind, a faith numbered 1 leaving the walk on;
// a faith not yet preached never pictures nor lists.
TEST_F(ReligionTabTest, ToleranceIconsPictureTheFirstOtherFaithsAndTheTooltipsListThem) {
    CReligion& stonekin = Faith("stonekin");
    CReligion& rootbound = Faith("rootbound");
    CReligion& emberhold = Faith("emberhold");
    ASSERT_FALSE(emberhold.IsEnabled()) << "preached only from a date after the start";
    // States the premise of the heathen picture below: if the numbering changed, that check would
    // no longer test the exception.
    ASSERT_EQ(Faith("aurelic").GetIndex(), 1);
    Believe("stonekin");
    m_screen->ShowReligionTab();
    CFixedWindow* tolerance = Sub("tolerance_window");
    EXPECT_EQ(tolerance->GetIcon("icon_tolerance_own")->GetLayer(), stonekin.GetIndex());
    EXPECT_EQ(tolerance->GetIcon("icon_tolerance_heretic")->GetLayer(), rootbound.GetIndex());
    EXPECT_EQ(tolerance->GetIcon("icon_tolerance_heathen")->GetLayer(), Faith("vespine").GetIndex())
        << "aurelic, numbered 1, does not stop the walk";
    // The illustration goes by the religion's group, so faiths of one group share it, unlike the
    // icons above.
    EXPECT_EQ(Window()->GetIcon("illustration_religion")->GetLayer(), stonekin.GetGroup()->GetIndex());
    EXPECT_EQ(Text(Window(), "domestictext_ourreligion"), ViewText("MYRELIGION", {{"RELIGION", stonekin.GetDisplayName()}}));
    // An exact match, so rootbound is the only heretic listed.
    EXPECT_EQ(Tip(tolerance->GetIcon("icon_tolerance_heretic")),
              ViewText("TOLERANCE_HERETIC") + ":\xA7Y\n" + rootbound.GetDisplayName());
    // The tooltip has no exception for number 1: the expected list takes in all enabled faiths of
    // other groups in database order, even one that the picture passes over.
    std::string heathens = ViewText("TOLERANCE_HEATHEN") + ":\xA7Y";
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && religion->IsValid() && religion->IsEnabled() && religion->GetGroup() != stonekin.GetGroup())
            heathens += "\n" + religion->GetDisplayName();
    EXPECT_EQ(Tip(tolerance->GetIcon("icon_tolerance_heathen")), heathens);
    EXPECT_EQ(Tip(tolerance->GetIcon("icon_tolerance_own")),
              ViewText("TOLERANCE_OWN", {{"FAITH", "\xA7Y" + stonekin.GetDisplayName() + "\xA7W"}}));
}

TEST_F(ReligionTabTest, ToleranceValuesComeFromTheCountrysTotals) {
    // The values are written straight into the total, so the test does not depend on what grants
    // tolerance. They sit at the edges of the colours: 2000 is just green, -1999 still yellow and
    // -2000 just red.
    CModifier& total = m_player->GetTotalModifier();
    total.SetValue(MODIFIER_TOLERANCE_OWN, CFixedPoint::FromRaw(2000));
    total.SetValue(MODIFIER_TOLERANCE_HERETIC, CFixedPoint::FromRaw(-1999));
    total.SetValue(MODIFIER_TOLERANCE_HEATHEN, CFixedPoint::FromRaw(-2000));
    m_screen->ShowReligionTab();
    CFixedWindow* tolerance = Sub("tolerance_window");
    EXPECT_EQ(Text(tolerance, "val_tolerance_own"), "\xA7G" "2");
    EXPECT_EQ(Text(tolerance, "val_tolerance_heretic"), "\xA7Y-1");
    EXPECT_EQ(Text(tolerance, "val_tolerance_heathen"), "\xA7R-2");
    EXPECT_EQ(Tip(tolerance->GetInstantTextBox("val_tolerance_heathen")),
              ViewText("MODIFIER_TOLERANCE_HEATHEN") + "\n" +
                  total.GetSourcesText(MODIFIER_TOLERANCE_HEATHEN, CFixedPoint(1000)));
}

// Every Show builds the window anew; a change of faith makes Refresh do so.
TEST_F(ReligionTabTest, ShowBuildsTheWindowAnewAndAChangedFaithRebuildsIt) {
    Believe("aurelic");
    m_screen->ShowReligionTab();
    // Only differences from this count matter, so builds made during setup do not disturb the
    // test.
    const int32_t built = View().GetBuildCount();
    m_screen->ShowReligionTab();
    EXPECT_EQ(View().GetBuildCount(), built + 1);
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(View().GetBuildCount(), built + 1) << "nothing changed";
    Believe("vespine");
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(View().GetBuildCount(), built + 2);
    // Looked up again through Window(), since the rebuild has replaced the icons.
    EXPECT_EQ(Sub("tolerance_window")->GetIcon("icon_tolerance_own")->GetLayer(), Faith("vespine").GetIndex());
    // The tab was open when it was rebuilt, so the new window must be visible without another
    // show.
    EXPECT_TRUE(Window()->IsVisible());
}

TEST_F(ReligionTabTest, ANewRebelFactionRebuildsTheTab) {
    m_screen->ShowReligionTab();
    const int32_t built = View().GetBuildCount();
    // The state takes over the faction; an empty one is enough to be noticed.
    State().AddRebelFaction(std::make_unique<CRebelFaction>());
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(View().GetBuildCount(), built + 1);
    // The second update finds nothing new: the tab must remember what it has seen, or it would
    // rebuild on each update.
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(View().GetBuildCount(), built + 1);
}

// Below the price the claim is disabled, its tooltip still the price;
// with the money it posts the claim.
TEST_F(ReligionTabTest, TheClaimNeedsTheTreasuryAndPostsClaimDefender) {
    Believe("aurelic");
    const CFixedPoint cost = m_player->GetDefenderOfFaithCost();
    // With a price of zero, one unit less would be a negative treasury and the first half would
    // test nothing.
    ASSERT_GT(cost.GetRaw(), 0);
    // One raw unit short, and later the exact price: a cost of 500000 would be tried with 499999
    // and 500000, so the limit itself must be enough.
    m_player->SetTreasury(CFixedPoint::FromRaw(cost.GetRaw() - 1));
    m_screen->ShowReligionTab();
    m_screen->UpdateCountryPanel();
    // Kept through all the updates below: neither a change of treasury nor a new defender builds
    // the window anew.
    CButton* claim = Window()->GetButton("defender_of_the_faith_button");
    EXPECT_TRUE(claim->IsVisible());
    EXPECT_FALSE(Sub("defender_window")->IsVisible());
    EXPECT_FALSE(claim->IsEnabled());
    EXPECT_EQ(Tip(claim), ViewText("DEFENDER_DESC", {{"VALUE", FixedPointToString(cost)}}));
    m_player->SetTreasury(cost);
    m_screen->UpdateCountryPanel();
    EXPECT_TRUE(claim->IsEnabled());
    claim->Click();
    EXPECT_EQ(m_orders.Count({"claimdefender", "country=\"" + m_tag.GetText() + "\""}), 1u);
    // The click has only posted the order. The screen's update lets it take effect, and the panel
    // update after it shows the result; the other way round the panel would still show the claim.
    m_screen->Update();
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(Faith("aurelic").GetDefender(), m_tag);
    EXPECT_TRUE(Sub("defender_window")->IsVisible());
    EXPECT_FALSE(claim->IsVisible());
}

// Another country's title: its shield, the claim hidden; claimed while the
// tab is open, the next Refresh shows it; the shield selects its capital.
TEST_F(ReligionTabTest, TheDefendersShieldShowsItAndSelectsItsCapital) {
    Believe("aurelic");
    m_screen->ShowReligionTab();
    EXPECT_FALSE(Sub("defender_window")->IsVisible());
    // Set on the faith directly, without an order, so only the tab's own comparison can notice the
    // new holder.
    Faith("aurelic").SetDefender(m_other->GetTag());
    m_screen->UpdateCountryPanel();
    CButton* shield = Sub("defender_window")->GetButton("shield_button");
    EXPECT_TRUE(Sub("defender_window")->IsVisible());
    EXPECT_FALSE(Window()->GetButton("defender_of_the_faith_button")->IsVisible());
    // The shield's value is the country's index, which picks its picture.
    EXPECT_EQ(shield->GetValue(), m_other->GetTag().GetIndex());
    EXPECT_EQ(View().GetShownDefender(), m_other->GetTag());
    STooltipData tip;
    // Asks for the result as well, and is fatal because both parts of the record are read next.
    ASSERT_TRUE(View().Tooltip(tip, *shield));
    EXPECT_EQ(tip.header, ViewText("CURRENT_DEFENDER", {{"COUNTRY", m_other->GetTag().GetName()},
                                                       {"RELIGION", Faith("aurelic").GetDisplayName()}}));
    EXPECT_EQ(tip.text, ViewText("CURRENT_DEFENDER_TIP", {{"COUNTRY", m_other->GetTag().GetName()}}));

    m_screen->ShowReligionTab();
    // Fetched again: the show above has built a new window, and the earlier pointer belongs to the
    // one it replaced.
    shield = Sub("defender_window")->GetButton("shield_button");
    EXPECT_TRUE(Sub("defender_window")->IsVisible()) << "Show finds the defender itself";
    EXPECT_EQ(shield->GetValue(), m_other->GetTag().GetIndex());
    // The province given to this country in SetUp; the click has to lead to it through the shown
    // defender.
    CProvince* capital = m_other->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    shield->Click();
    EXPECT_TRUE(capital->IsSelected());
}
