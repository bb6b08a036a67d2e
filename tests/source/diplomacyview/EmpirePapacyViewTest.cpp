// The empire view and the papacy view over the tiny world: where the
// elector, member and cardinal windows go, what the dismantle button and
// the bribe buttons tell, what they post, and where a shield takes the map.
#include <gtest/gtest.h>

#include "commands/PapacyCommands.h"
#include "country/Empire.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "diplomacyview/EmpireView.h"
#include "diplomacyview/PapacyView.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "ingame/HREVoteBox.h"
#include "rules/Defines.h"
#include "source/diplomacyview/ViewWorld.h"

namespace {

// Expected positions are read from the same interface templates the views use, so the tests check
// the arithmetic between them and survive a change of layout.
class EmpireWorld : public ViewWorld {
protected:
    // The cast result is dereferenced at once, so the screen must already hold an empire view of
    // this type; the papacy view below has the same condition.
    CHREView& Empire() const { return *dynamic_cast<CHREView*>(m_screen->GetEmpireView()); }
    CPapacyView& Papacy() const { return *dynamic_cast<CPapacyView*>(m_screen->GetPapacyView()); }
    SGuiPoint At(const char* name) const { return m_screen->GetGui().GetTemplatePosition(name); }
    static SGuiPoint Where(const CGuiObject* widget) { return widget->GetPosition(); }
    // The countries' capitals join the empire.
    void Members(const std::vector<CCountry*>& countries) {
        // It is the capital province that joins, not the country. Membership in the view follows
        // from where a country's capital lies.
        for (CCountry* country : countries) country->GetCapitalProvince()->JoinEmpire(false);
    }
};

// --- electors ------------------------------------------------------------------------------------------------

TEST_F(EmpireWorld, OneElectorSitsAtTheConfiguredPositions) {
    GetEmpire().SetEmperor(m_ally->GetTag(), false);
    GetEmpire().AddElector(m_opponent->GetTag());
    Empire().Show();
    // Guards the front() below, which needs at least one row.
    ASSERT_EQ(Empire().GetElectors().size(), 1u);
    const CHREElector& row = *Empire().GetElectors().front();
    EXPECT_EQ(Where(row.GetShield()).x, At("elector_shield_position").x);
    EXPECT_EQ(Where(row.GetShield()).y, At("elector_shield_position").y);
    EXPECT_EQ(Where(row.GetVoteShield()).x, At("elector_vote_position").x);
    // The relation position is an offset from the elector's shield, so the two template positions
    // are added, whereas the vote shield has a position of its own.
    EXPECT_EQ(Where(row.GetRelationLabel()).x, At("elector_shield_position").x + At("elector_relation_position").x);
    // The window must find the widget by its numbered name, and it must be the very object that
    // the row holds.
    EXPECT_EQ(Empire().GetWindow()->GetChild("Elector_0"), row.GetShield());
    EXPECT_EQ(Empire().GetWindow()->GetChild("Voter_0"), row.GetVoteShield());
    EXPECT_EQ(Empire().GetWindow()->GetChild("relation_0"), row.GetRelationLabel());
    EXPECT_EQ(row.GetShownCandidate().GetIndex(), m_opponent->GetPreferredEmperor().GetIndex());
}

TEST_F(EmpireWorld, ThreeElectorsAreCentredAndOneWithoutLandIsLeftOut) {
    GetEmpire().SetEmperor(m_ally->GetTag(), false);
    // The player is added first and so gets row 0, which the checks on the player's own row rely
    // on.
    for (CCountry* elector : {m_player, m_opponent, m_opponentAlly}) GetEmpire().AddElector(elector->GetTag());
    CCountry* landless = nullptr;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !landless; ++index)
        if (CCountry* c = GetCountryDatabase()->GetCountryByIndex(index); c && !c->GetTag().IsSpecial() && c->GetProvinces().empty())
            landless = c;
    ASSERT_NE(landless, nullptr);
    // Added last, so it takes index 3 and the three landed electors keep the numbers 0 to 2.
    GetEmpire().AddElector(landless->GetTag());
    Empire().Show();
    ASSERT_EQ(Empire().GetElectors().size(), 4u) << "the landless elector keeps its row";
    const SGuiPoint start = At("elector_shield_position");
    const SGuiPoint offset = At("elector_shield_offset");
    for (int32_t i = 0; i < 3; ++i) {
        const CHREElector& row = *Empire().GetElectors()[static_cast<size_t>(i)];
        // Three shields start one offset to the left: with a start of 300 and an offset of 40 they
        // stand at 260, 300 and 340. Counting the landless elector would shift the row by one and
        // a half offsets instead.
        EXPECT_EQ(Where(row.GetShield()).x, start.x - offset.x + i * offset.x) << i;
        EXPECT_EQ(Empire().GetWindow()->GetChild("Elector_" + std::to_string(i)), row.GetShield());
    }
    // The fourth row exists only as data; no shield is made for it in the window.
    EXPECT_EQ(Empire().GetWindow()->GetChild("Elector_3"), nullptr);
    // The player's row: no relation, its shield off, the button beside it.
    const CHREElector& own = *Empire().GetElectors().front();
    EXPECT_EQ(own.GetRelationLabel(), nullptr);
    EXPECT_FALSE(own.GetShield()->IsEnabled());
    ASSERT_NE(Empire().GetWeAreElectorButton(), nullptr);
    EXPECT_EQ(Empire().GetWindow()->GetChild("We_Are_Elector"), Empire().GetWeAreElectorButton());
    // The button is placed relative to the player's vote shield, so it moves along when the
    // centring shifts the row.
    EXPECT_EQ(Where(Empire().GetWeAreElectorButton()).x,
              Where(own.GetVoteShield()).x + At("we_are_elector_position").x);
    // Its vote shield opens and closes the vote box.
    own.GetVoteShield()->Click();
    EXPECT_TRUE(Empire().GetVoteBox().IsOpen());
    own.GetVoteShield()->Click();
    EXPECT_FALSE(Empire().GetVoteBox().IsOpen());
}

// The relation label is written when the shown candidate changes, not whenever the relation does.
// A maintainer who makes it follow each update will break this test on purpose.
TEST_F(EmpireWorld, TheRelationChangesOnlyWithTheCandidate) {
    GetEmpire().SetEmperor(m_ally->GetTag(), false);
    GetEmpire().AddElector(m_opponent->GetTag());
    m_opponent->SetPreferredEmperor(m_ally->GetTag());
    // In thousandths, so -25.5, shown as -25 with the fraction cut off. It is set before Show(),
    // which writes the label for the first time.
    m_player->GetDiplomacyStatus(m_opponent->GetTag().GetIndex())->SetValue(CFixedPoint(-25500));
    Empire().Show();
    // The reference is kept across both updates below, so Update() has to change the row in place
    // and not replace it.
    const CHREElector& row = *Empire().GetElectors().front();
    EXPECT_EQ(row.GetRelationLabel()->GetText(), "-25");
    // Only the value moves here while the candidate stays, so the label must still read -25 after
    // the update.
    m_player->GetDiplomacyStatus(m_opponent->GetTag().GetIndex())->SetValue(CFixedPoint(40000));
    Empire().Update();
    EXPECT_EQ(row.GetRelationLabel()->GetText(), "-25");
    // The new candidate triggers the rewrite, and with it the label picks up the 40 that was set
    // earlier.
    m_opponent->SetPreferredEmperor(m_bystander->GetTag());
    Empire().Update();
    EXPECT_EQ(row.GetRelationLabel()->GetText(), "40");
    EXPECT_EQ(row.GetShownCandidate(), m_bystander->GetTag());
}

// --- members -------------------------------------------------------------------------------------------------

TEST(EmpireMembers, FifteenFormOneCentredRowTheSixteenthStartsTheNext) {
    // A plain test without the world, since the placement is a static function of count, start and
    // offset. With these numbers fifteen members run from x 20 to x 580 around 300.
    const SGuiPoint start{300, 200};
    const SGuiPoint offset{40, 2};
    const std::vector<SGuiPoint> fifteen = CHREView::PlaceMembers(15, start, offset);
    ASSERT_EQ(fifteen.size(), 15u);
    EXPECT_EQ(fifteen.front().x, start.x - 7 * offset.x);
    EXPECT_EQ(fifteen.back().x, start.x + 7 * offset.x);
    // The vertical offset is added for each member, so the row slants: the fifteenth stands at 200
    // + 14 * 2 = 228.
    EXPECT_EQ(fifteen.back().y, start.y + 14 * offset.y);
    const std::vector<SGuiPoint> sixteen = CHREView::PlaceMembers(16, start, offset);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front().x, start.x - 7 * offset.x);
    EXPECT_EQ(sixteen[14].x, start.x + 7 * offset.x);
    // The sixteenth is not centred on its own but returns to the left edge of the full row, at x
    // 20.
    EXPECT_EQ(sixteen[15].x, start.x - 7 * offset.x);
    // The slant runs on over the row break, and the new row adds the horizontal offset as its
    // height: 200 + 15 * 2 + 40 = 270.
    EXPECT_EQ(sixteen[15].y, start.y + 15 * offset.y + offset.x);
    EXPECT_EQ(CHREView::PlaceMembers(1, start, offset).front().x, start.x);
}

TEST_F(EmpireWorld, OnlyLandedCountriesWithTheirCapitalInTheEmpireAreMembers) {
    GetEmpire().SetEmperor(m_ally->GetTag(), false);
    // Only these three capitals join; the other countries of the world stay outside and must get
    // no shield.
    Members({m_player, m_ally, m_opponent});
    Empire().Show();
    // The places come from the function tested above, so this test covers how many members are
    // counted and that their shields are put there.
    const std::vector<SGuiPoint> places =
        CHREView::PlaceMembers(3, At("member_shield_position"), At("member_shield_offset"));
    for (int32_t j = 0; j < 3; ++j) {
        const CGuiObject* shield = Empire().GetWindow()->GetChild("Member_" + std::to_string(j));
        ASSERT_NE(shield, nullptr) << j;
        EXPECT_EQ(Where(shield).x, places[static_cast<size_t>(j)].x) << j;
        EXPECT_EQ(Where(shield).y, places[static_cast<size_t>(j)].y) << j;
    }
    EXPECT_EQ(Empire().GetWindow()->GetChild("Member_3"), nullptr);
}

TEST_F(EmpireWorld, AMemberShieldCentresOnItsCapital) {
    GetEmpire().SetEmperor(m_ally->GetTag(), false);
    Members({m_opponent});
    Empire().Show();
    CGuiObject* shield = Empire().GetWindow()->GetChild("Member_0");
    ASSERT_NE(shield, nullptr);
    // The child is found by name as a general widget and has to be cast to a button before it can
    // be clicked.
    dynamic_cast<CButton*>(shield)->Click();
    // Province 3 is the opponent's capital, so the click has to select it on the map.
    EXPECT_TRUE(m_land[3]->IsSelected());
    STooltipData record;
    Empire().GetTooltipFor(record, *shield);
    EXPECT_EQ(record.header, ViewText("HRE_MEMBER", {{"NAME", m_opponent->GetName()}}));
    EXPECT_EQ(record.text, ViewText("EMPIRE_MEMBER"));
}

// --- dismantling ---------------------------------------------------------------------------------------------

TEST_F(EmpireWorld, TheEmperorMayNotDismantleAndOthersAreToldWhatTheyLack) {
    GetEmpire().SetEmperor(m_player->GetTag(), false);
    GetEmpire().AddElector(m_opponent->GetTag());
    GetEmpire().AddElector(m_bystander->GetTag());
    Empire().Show();
    // The button is read after an update as well as Show(), and each later change of emperor or
    // occupation is also followed by one before the button is checked.
    Empire().Update();
    CButton* dismantle = Empire().GetWindow()->GetButton("dismantel_button");
    EXPECT_FALSE(dismantle->IsEnabled());
    STooltipData record;
    Empire().GetTooltipFor(record, *dismantle);
    EXPECT_EQ(record.header, ViewText("HRE_CANT_EMPEROR"));

    GetEmpire().SetEmperor(m_ally->GetTag(), false);
    Empire().Update();
    EXPECT_FALSE(dismantle->IsEnabled());
    Empire().GetTooltipFor(record, *dismantle);
    // What is missing is told one line each: first the emperor with the name of his capital, then
    // the electors in the order they were added. The lines are joined by breaks, with none at the
    // end.
    EXPECT_EQ(record.header,
              ViewText("HRE_DISMANTLE_EMPEROR", {{"COUNTRY", m_ally->GetName()}, {"PROV", m_land[2]->GetName()}}) + "\n" +
                  ViewText("HRE_DISMANTLE_ELECTORS", {{"COUNTRY", m_opponent->GetName()}}) + "\n" +
                  ViewText("HRE_DISMANTLE_ELECTORS", {{"COUNTRY", m_bystander->GetName()}}));

    // Holding every seat opens the way; the button posts the command.
    for (int32_t i : {2, 3, 8}) Occupy(m_land[static_cast<size_t>(i)], m_player);
    // Provinces 2, 3 and 8 are the seats of the emperor and both electors. Once the player holds
    // them all, this update must enable the button.
    Empire().Update();
    EXPECT_TRUE(dismantle->IsEnabled());
    Empire().GetTooltipFor(record, *dismantle);
    EXPECT_EQ(record.header, ViewText("ALLOW_TO_DISSMANTLE"));
    dismantle->Click();
    EXPECT_EQ(Posted(KW_DISMANTLEHRE).size(), 1u);
    EXPECT_TRUE(Empire().IsOpen()) << "the view stays";
}

// --- the papacy ----------------------------------------------------------------------------------------------

class PapacyWorld : public EmpireWorld {
protected:
    void SetUp() override {
        EmpireWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code would go on with a world that was not built.
        if (HasFatalFailure()) return;
        // Empties the papacy, so the cardinals get numbers in the order the test seats them.
        GetPapacy().Reset();
    }
    // Seats a cardinal for the controller and places him in the given province, whose number also
    // goes into his name. Tests keep the returned reference while seating more, so adding a
    // cardinal must not move the earlier ones.
    CCardinal& Seat(CCountry* controller, size_t land) {
        CCardinal& cardinal = GetPapacy().AddCardinal(controller->GetTag());
        cardinal.SetName("Cardinal " + std::to_string(land));
        cardinal.SetLocation(m_land[land]);
        return cardinal;
    }
    // Gives null when there is no window of that number.
    CFixedWindow* CardinalWindow(int32_t k) const {
        return Papacy().GetWindow()->GetSubWindow("Cardinal_" + std::to_string(k));
    }
};

TEST_F(PapacyWorld, OneCardinalSitsAtThePositionFourAreCentred) {
    Seat(m_opponent, 3);
    Papacy().Show();
    const SGuiPoint start = At("cardinal_shield_position");
    const SGuiPoint offset = At("cardinal_shield_offset");
    ASSERT_NE(CardinalWindow(0), nullptr);
    EXPECT_EQ(CardinalWindow(0)->GetPosition().x, start.x);
    EXPECT_EQ(CardinalWindow(0)->GetPosition().y, start.y);
    EXPECT_EQ(Label(CardinalWindow(0), "cardinal_name"), "Cardinal 3");
    EXPECT_EQ(Label(CardinalWindow(0), "cardinal_location"), m_land[3]->GetName());
    EXPECT_EQ(Label(CardinalWindow(0), "cardinal_title"), ViewText("CARDINAL_TITLE"));

    // The windows are laid out for the number of cardinals at Show(), so the view is shown again
    // after three more are seated.
    for (CCountry* controller : {m_ally, m_player, m_bystander}) Seat(controller, 4);
    Papacy().Show();
    ASSERT_NE(CardinalWindow(3), nullptr);
    // Four windows start one and a half offsets to the left, and the half is cut off after the
    // subtraction: a start of 300 and an offset of 41 give 238.5, so 238.
    EXPECT_EQ(CardinalWindow(0)->GetPosition().x, static_cast<int32_t>(start.x - 1.5f * offset.x));
    // The steps are added to the already truncated start, 238 + 3 * 41 = 361 in that example.
    // Truncating each position separately could differ by one.
    EXPECT_EQ(CardinalWindow(3)->GetPosition().x, static_cast<int32_t>(start.x - 1.5f * offset.x) + 3 * offset.x);
    EXPECT_EQ(Papacy().GetBribeButtons().size(), 4u);
}

// The three cardinals cover the reasons in turn: bribed too recently, already controlled by the
// player, and too dear until the treasury is filled.
TEST_F(PapacyWorld, BribeTooltipsInTheirOrder) {
    CCardinal& bribed = Seat(m_opponent, 3);
    CCardinal& ours = Seat(m_player, 0);
    CCardinal& dear = Seat(m_ally, 2);
    // Bribed this month: not ready for months.
    bribed.SetLastBribe(State().GetCurrentDate());
    // A date long past, so the waiting time is over and cannot be the reason given for this
    // cardinal or the next.
    ours.SetLastBribe(CKT7Date("1000.1.1"));
    dear.SetLastBribe(CKT7Date("1000.1.1"));
    // Enough money for a bribe, so the first button can only be off because of the waiting time.
    m_player->SetTreasury(ours.GetBribeCost(m_player->GetTag()));
    Papacy().Show();
    Papacy().Update();
    const std::vector<CButton*>& bribes = Papacy().GetBribeButtons();
    ASSERT_EQ(bribes.size(), 3u);
    // The raw value is in thousandths, so dividing by 10 gives per cent: a raw 50 becomes 5.0.
    const std::string gain = ViewDecimal(static_cast<float>(GetDefines()->GetDiplomacyValue(2).GetRaw()) / 10.0f, 1);
    const std::string loss = ViewDecimal(static_cast<float>(GetDefines()->GetDiplomacyValue(1).GetRaw()) / 10.0f, 1);
    const std::string desc = ViewText("CARDINAL_BRIBE_DESC", {{"GAIN", gain}, {"LOSS", loss}});

    STooltipData record;
    Papacy().GetTooltipFor(record, *bribes[0]);
    CKT7Date ready = bribed.GetLastBribe();
    // Dividing the raw value by 1000 gives whole months, so 12000 would add 12 to the date of the
    // last bribe.
    ready.AddMonths(GetDefines()->GetDiplomacyValue(8).GetRaw() / 1000);
    EXPECT_EQ(record.header, ViewText("CARDINAL_NOT_READY") + ready.ToDisplayString());
    EXPECT_EQ(record.text, desc);
    EXPECT_FALSE(bribes[0]->IsEnabled()) << "the treasury would cover it";

    Papacy().GetTooltipFor(record, *bribes[1]);
    EXPECT_EQ(record.header, ViewText("CARDINAL_ALREADY_OURS"));
    EXPECT_FALSE(bribes[1]->IsEnabled());

    const std::string cost = FixedPointToStringFixed(dear.GetBribeCost(m_player->GetTag()), 0);
    // With nothing in the treasury the third button is off for want of money, the only condition
    // that changes between this check and the next.
    m_player->SetTreasury(CFixedPoint(0));
    Papacy().Update();
    Papacy().GetTooltipFor(record, *bribes[2]);
    EXPECT_EQ(record.header, ViewText("CANT_AFFORD_BRIBE", {{"CASH", cost}}));
    EXPECT_FALSE(bribes[2]->IsEnabled());
    // Exactly the cost, no more: a treasury equal to the price has to be enough.
    m_player->SetTreasury(dear.GetBribeCost(m_player->GetTag()));
    Papacy().Update();
    Papacy().GetTooltipFor(record, *bribes[2]);
    EXPECT_EQ(record.header, ViewText("BRIBE_CARDINAL", {{"CASH", cost}}));
    // Fatal, because the click below is meant for a button that is on.
    ASSERT_TRUE(bribes[2]->IsEnabled());

    bribes[2]->Click();
    const std::vector<const CCommand*> posted = Posted(KW_BRIBE_CARDINAL);
    ASSERT_EQ(posted.size(), 1u);
    // The command carries the cardinal's id, which must be that of the third cardinal and not his
    // place in the row.
    EXPECT_EQ(dynamic_cast<const CBribeCardinalCommand*>(posted[0])->GetCardinalId(), dear.GetId());
    EXPECT_TRUE(Papacy().IsOpen()) << "the view stays";
}

TEST_F(PapacyWorld, TheCrusadeShieldShowsOnlyWithATarget) {
    Seat(m_opponent, 3);
    Papacy().Show();
    CButton* crusade = Papacy().GetWindow()->GetButton("crusade_target_shield");
    EXPECT_FALSE(crusade->IsVisible());
    // The shield is hidden at first, as the papacy was reset and has no crusade. Starting one
    // shows it only with the next update.
    GetPapacy().StartCrusade(m_opponent->GetTag());
    Papacy().Update();
    EXPECT_TRUE(crusade->IsVisible());
    // The tag looked up here counts as no target, so the shield must go again although
    // StartCrusade was called.
    GetPapacy().StartCrusade(FindCountryTag("XXX"));
    Papacy().Update();
    EXPECT_FALSE(crusade->IsVisible());
}

TEST_F(PapacyWorld, ACardinalsShieldCentresOnItsControllersCapital) {
    Seat(m_opponent, 3);
    Papacy().Show();
    // One cardinal means one vote shield, so the front one is his. The click selects the capital
    // of the country controlling him.
    Papacy().GetVoteShields().front()->Click();
    EXPECT_TRUE(m_land[3]->IsSelected());
    STooltipData record;
    Papacy().GetTooltipFor(record, *Papacy().GetVoteShields().front());
    EXPECT_EQ(record.header, ViewText("PAPAPCY_CARDINAL", {{"WHO", m_opponent->GetName()}}));
}

}  // namespace
