// The peace view over the tiny world: the assessment ladder, the demand
// boxes, the capital rule, the term rows' costs, the map's colours and
// region, the money step, when the acceptance is worked out again, what is
// sent, and the view without a map widget.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/DiplomaticActionCommand.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/PeaceTermRows.h"
#include "diplomacyview/PeaceView.h"
#include "map/ProvinceTemplate.h"
#include "mapview/MapWidget.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "source/diplomacyview/ViewWorld.h"

namespace {

// Drives the peace view through one war in a small world and checks what its windows, rows, map
// and posted commands show. The fixture reaches the view through the screen; a test usually calls
// Fight, occupies land, opens the view on an opponent, picks demand or offer, clicks rows and
// calls Update before reading texts and buttons. The order matters: land and relations are set up
// before the mode is picked, because that is when the boxes and rows are worked out. What the
// player chooses gathers in the view's offer, and sending turns that offer into a request found
// among the posted commands.
class PeaceViewWorld : public ViewWorld {
protected:
    // The cast result is dereferenced unchecked, so the screen must already hold a CPeaceView when
    // any helper below is used.
    CPeaceView& View() const { return *dynamic_cast<CPeaceView*>(m_screen->GetPeaceView()); }
    CFixedWindow* Peace() const { return View().GetPeaceWindow(); }
    CFixedWindow* PrePeace() const { return View().GetPrePeaceWindow(); }
    void OpenOn(CCountry* opponent) {
        // The opponent is set before Open, because opening already writes the assessment and the
        // war score against that country.
        View().SetOpponent(opponent->GetTag());
        View().Open();
    }
    CCheckBox* Box(const char* name) const { return Peace()->GetCheckBox(name); }
    // Compares with the disabled state alone, so a checked box and an unchecked one both count as
    // enabled.
    bool Enabled(const char* box) const { return Box(box)->GetState() != CCheckBox::STATE_DISABLED; }
    // Finds the row by the address of its province among the rows of the open tab. Null means that
    // the province is not on offer there, or that the tab lists another kind of term, since the
    // cast then fails.
    CSecedeProvinceItem* Row(const CProvince* province) const {
        for (CPeaceTermRow* row : View().GetRows())
            if (auto* item = dynamic_cast<CSecedeProvinceItem*>(row); item && &item->GetProvince() == province) return item;
        return nullptr;
    }
    // A click on the row's check box, as the player makes it.
    static void ClickRow(CPeaceTermRow* row) {
        CCheckBox* select = row->GetSelect();
        // The cast to void gives both arms of the conditional the same type; without it the
        // expression would not compile when one arm has a value and the other has none.
        select->IsChecked() ? select->Uncheck() : static_cast<void>(select->Check());
    }
    // Runs through all the posted diplomatic commands and lets each later match replace the
    // earlier one, so the newest request is returned. A test that sends twice relies on this; null
    // means that no peace request was posted.
    const CRequestPeaceAction* LastRequest() const {
        const CRequestPeaceAction* found = nullptr;
        for (const CCommand* command : Posted(KW_DIPLOMATICACTIONCOMMAND))
            if (const auto* diplomatic = dynamic_cast<const CDiplomaticActionCommand*>(command))
                if (const auto* request = dynamic_cast<const CRequestPeaceAction*>(&diplomatic->GetAction())) found = request;
        return found;
    }
    // The opponent's land is chosen anew: a capital bordering none of its
    // two other provinces (and no second port), so that it may be ceded.
    // Answers the three, capital first (empty when the world has none such).
    std::vector<CProvince*> DetachCapital() {
        // The pool is the opponent's own land, 3 to 5, and everything from 9 on. Provinces 0 to 2
        // and 6 to 8 are left out, because tests count on the player, the allies and the bystander
        // keeping theirs.
        std::vector<CProvince*> pool = {m_land[3], m_land[4], m_land[5]};
        for (size_t i = 9; i < m_land.size(); ++i) pool.push_back(m_land[i]);
        // Looks through the neighbours of the first province only, so the answer rests on the
        // capital's own list, which is the one passed first.
        const auto borders = [](const CProvince* a, const CProvince* b) {
            for (const SNeighbor& next : a->GetTemplate()->GetNeighbors())
                if (next.id == b->GetId()) return true;
            return false;
        };
        for (CProvince* capital : pool) {
            std::vector<CProvince*> chosen = {capital};
            // Takes the first two provinces that fit. They are checked against the capital and not
            // against each other, so the two may be neighbours.
            for (CProvince* other : pool)
                if (chosen.size() < 3 && other != capital && !borders(capital, other) && !other->IsOwnedPort())
                    chosen.push_back(other);
            if (chosen.size() < 3) continue;
            // The whole pool loses its owner before the three are given out. Otherwise land from
            // an earlier failed try would still belong to the opponent and could join the capital
            // to the rest.
            for (CProvince* p : pool) Give(p, nullptr);
            for (CProvince* p : chosen) Give(p, m_opponent);
            m_opponent->SetCapitalId(capital->GetId());
            m_opponent->UpdateProvinceTotals();
            // The offer's own rule has the last word, after the owner, capital and totals are all
            // in place. If it says no, the next capital is tried; when every try fails the list is
            // empty and the world keeps the changes of the last one.
            if (CPeaceOffer::IsDetached(*capital)) return chosen;
        }
        return {};
    }
    // Every land province of the opponent held by the player: all of them
    // may be demanded.
    void OccupyOpponent() {
        for (int32_t i : {3, 4, 5}) Occupy(m_land[i], m_player);
    }
};

// --- the assessment ------------------------------------------------------------------------------------------

struct SLadderCase {
    int32_t score;
    int32_t resolve;
    const char* keys;  // "NOT_BROKEN PO_PD_40": the texts in order
};

class PeaceLadder : public PeaceViewWorld, public ::testing::WithParamInterface<SLadderCase> {};

TEST_P(PeaceLadder, ChoosesTheTextsOfTheScore) {
    std::string expected;
    std::istringstream keys(GetParam().keys);
    // The expected text is the keys' texts joined without a separator, then a blank line and the
    // two sentences on who leads. For the first case that is NOT_BROKEN, PO_PD_40, the blank line,
    // PO_WELEAD and PO_THEYNOTLEAD, so the last two arguments of Assess say whether the player and
    // then the opponent lead.
    for (std::string key; keys >> key;) expected += ViewText(key);
    expected += "\n\n" + ViewText("PO_WELEAD") + ViewText("PO_THEYNOTLEAD");
    EXPECT_EQ(CPeaceView::Assess(GetParam().score, GetParam().resolve, false, *m_opponent, true, false), expected);
}

// Several pairs sit on either side of a step: 10 and 9, -5 and -6, -99 and -100. Resolve counts
// too: at score 100, resolve 100 gives NOT_BROKEN with PO_PD_40, while 99 gives PO_PD_70 alone.
// Full resolve does not add NOT_BROKEN by itself, since score 0 with resolve 100 gives just
// PO_PD_NEG_5.
INSTANTIATE_TEST_SUITE_P(Scores, PeaceLadder,
                         ::testing::Values(SLadderCase{100, 100, "NOT_BROKEN PO_PD_40"}, SLadderCase{100, 99, "PO_PD_70"},
                                           SLadderCase{10, 50, "PO_PD_10"}, SLadderCase{9, 50, "PO_PD_NEG_5"},
                                           SLadderCase{-5, 100, "PO_PD_NEG_5"}, SLadderCase{-6, 100, "PO_PD_NEG_25"},
                                           SLadderCase{-26, 100, "PO_PD_NEG_60"}, SLadderCase{-99, 100, "PO_PD_NEG_99"},
                                           SLadderCase{-100, 100, "PO_PD_NEG_100"}, SLadderCase{0, 100, "PO_PD_NEG_5"},
                                           SLadderCase{21, 100, "NOT_BROKEN PO_PD_10"}));

TEST_F(PeaceViewWorld, AnAnnexableOpponentAtAHundredIsAnnexationAlone) {
    const CReligion* religion = m_opponent->GetReligion();
    // Score and resolve are the same as in the first ladder case, so the annexation flag alone
    // makes the difference: neither NOT_BROKEN nor the sentences on who leads may appear. A
    // country without a religion is expected to fill in an empty name.
    EXPECT_EQ(CPeaceView::Assess(100, 100, true, *m_opponent, true, true),
              ViewText("PO_PD_100", {{"NATION", m_opponent->GetName()},
                                     {"ENEMY", m_opponent->GetName()},
                                     {"RELIGION", religion ? religion->GetName() : std::string()}}));
}

TEST_F(PeaceViewWorld, OpeningWritesTheAssessmentAndTheUnhalvedScore) {
    CWar* war = Fight();
    OccupyOpponent();
    // Read after the occupation, which moves the score, and from the player's side against the
    // opponent; a value taken earlier would not match what the view writes on opening.
    const int32_t score = war->GetWarScore(m_player->GetTag(), m_opponent->GetTag());
    OpenOn(m_opponent);
    EXPECT_TRUE(View().IsOpen());
    EXPECT_TRUE(PrePeace()->IsVisible());
    EXPECT_EQ(Label(PrePeace(), "desc"),
              CPeaceView::Assess(score, m_opponent->GetWarResolve(), m_player->CanAnnexEnemy(m_opponent->GetTag()),
                                 *m_opponent, true, true));
    EXPECT_EQ(Instant(PrePeace(), "warscore"), std::to_string(score) + "%");
}

TEST_F(PeaceViewWorld, WithoutAWarNothingIsWritten) {
    OpenOn(m_bystander);
    EXPECT_EQ(Label(PrePeace(), "desc"), "");
    // The war is gone: the frame asks the screen to hide the view.
    EXPECT_FALSE(View().Update());
}

// --- the demand boxes ----------------------------------------------------------------------------------------

TEST_F(PeaceViewWorld, OfferDisablesAllThreeForcingBoxes) {
    Fight();
    OpenOn(m_opponent);
    View().OnOfferPeace();
    EXPECT_FALSE(View().IsDemandMode());
    EXPECT_FALSE(View().GetOffer().IsDemand());
    for (const char* box : {"force_vassal_checkbox", "force_religion_checkbox", "force_union_checkbox"})
        EXPECT_FALSE(Enabled(box)) << box;
    EXPECT_EQ(Instant(Peace(), "force_union_label"), "");
    // Picking a mode swaps the windows: Open shows the one with the assessment, and the offer or
    // demand handler replaces it with the one that holds the terms.
    EXPECT_FALSE(PrePeace()->IsVisible());
    EXPECT_TRUE(Peace()->IsVisible());
}

TEST_F(PeaceViewWorld, DemandBoxesFollowSubjectFaithAndSuccession) {
    CWar* war = Fight();
    CReligionDatabase& faiths = GetReligionDatabase();
    // Both countries start with one faith, so the religion box is off for that reason alone, and
    // each later step changes one condition at a time.
    m_player->SetReligion(faiths.Find("aurelic"));
    m_opponent->SetReligion(faiths.Find("aurelic"));
    OpenOn(m_opponent);
    View().OnDemandPeace();
    EXPECT_TRUE(View().GetOffer().IsDemand());
    EXPECT_TRUE(Enabled("force_vassal_checkbox"));
    EXPECT_FALSE(Enabled("force_religion_checkbox")) << "the same faith";
    EXPECT_FALSE(Enabled("force_union_checkbox")) << "no succession war";

    // Vespine may turn aurelic; a theocracy never converts.
    m_opponent->SetReligion(faiths.Find("vespine"));
    // Calling the handler again makes the view work its boxes out anew from the changed world.
    // Every change of faith, government, succession or subject below is followed by such a call
    // before the boxes are read.
    View().OnDemandPeace();
    EXPECT_TRUE(Enabled("force_religion_checkbox"));
    m_player->SetReligion(faiths.Find("gloaming"));
    View().OnDemandPeace();
    EXPECT_FALSE(Enabled("force_religion_checkbox")) << "gloaming is not among vespine's conversions";
    // Goes back to the pair of faiths that enabled the box a moment ago, so that the new
    // government is the only thing left that can disable it.
    m_player->SetReligion(faiths.Find("aurelic"));
    m_opponent->SetGovernment(GetGovernmentDatabase().Find("temple_rule"), false);
    ASSERT_TRUE(m_opponent->GetGovernment() && m_opponent->GetGovernment()->IsReligious());
    View().OnDemandPeace();
    EXPECT_FALSE(Enabled("force_religion_checkbox")) << "a theocracy";

    // Both leaders in a succession war may force a union; the leaders'
    // allies may not.
    war->SetSuccessionTag(m_bystander->GetTag());
    View().OnDemandPeace();
    EXPECT_TRUE(Enabled("force_union_checkbox"));
    // The label names the country whose succession is fought over, here the bystander, and not the
    // opponent at the table.
    EXPECT_EQ(Instant(Peace(), "force_union_label"), ViewText("PEACE_FORCE_UNION", {{"NATION", m_bystander->GetName()}}));
    // The opponent may be changed while the view is open. The ally stays the opponent for the rest
    // of the test, which is why the vassalage below is given to it.
    View().SetOpponent(m_opponentAlly->GetTag());
    View().OnDemandPeace();
    EXPECT_FALSE(Enabled("force_union_checkbox"));

    // A subject cannot be made a vassal.
    auto vassal = std::make_unique<CVassal>();
    // The overlord comes first and the subject second. After the relation is added the subject's
    // flags are refreshed, and the assertion makes sure that they took hold before the box is
    // judged.
    vassal->Init(m_opponent->GetTag(), m_opponentAlly->GetTag(), State().GetCurrentDate());
    AddGameRelation(std::move(vassal));
    m_opponentAlly->UpdateDependencyFlags();
    ASSERT_TRUE(m_opponentAlly->IsSubject());
    View().OnDemandPeace();
    EXPECT_FALSE(Enabled("force_vassal_checkbox"));
}

// --- the province rows ---------------------------------------------------------------------------------------

TEST_F(PeaceViewWorld, ADemandedCapitalStandsAlone) {
    const std::vector<CProvince*> land = DetachCapital();
    // Stops here if no such capital was found, because the three entries are indexed below.
    ASSERT_EQ(land.size(), 3u) << "the world has no capital apart from the rest";
    Fight();
    for (CProvince* p : land) Occupy(p, m_player);
    OpenOn(m_opponent);
    View().OnDemandPeace();
    CProvince* capital = land[0];
    CProvince* second = land[1];
    CProvince* third = land[2];
    ASSERT_NE(Row(capital), nullptr) << "a held detached capital may be demanded";
    ASSERT_NE(Row(second), nullptr);
    ASSERT_NE(Row(third), nullptr);

    // The rule works both ways. A chosen capital disables the other rows but stays enabled itself
    // so that it can be withdrawn; a chosen ordinary province disables the capital's row and
    // leaves the other ordinary ones free.
    ClickRow(Row(capital));
    EXPECT_TRUE(View().GetOffer().HasProvince(capital->GetId()));
    EXPECT_TRUE(Row(capital)->GetSelect()->IsChecked());
    EXPECT_EQ(Row(second)->GetSelect()->GetState(), CCheckBox::STATE_DISABLED);
    EXPECT_EQ(Row(third)->GetSelect()->GetState(), CCheckBox::STATE_DISABLED);

    ClickRow(Row(capital));
    EXPECT_FALSE(View().GetOffer().HasProvince(capital->GetId()));
    EXPECT_NE(Row(second)->GetSelect()->GetState(), CCheckBox::STATE_DISABLED);

    ClickRow(Row(second));
    EXPECT_EQ(Row(capital)->GetSelect()->GetState(), CCheckBox::STATE_DISABLED);
    EXPECT_NE(Row(third)->GetSelect()->GetState(), CCheckBox::STATE_DISABLED);
    ClickRow(Row(third));
    EXPECT_EQ(View().GetOffer().GetProvinces(), (std::vector<int32_t>{second->GetId(), third->GetId()}));
    // The other country's rows never feel the rule.
    ClickRow(Row(second));
    // The capital becomes available again once the last ordinary province is withdrawn, so both
    // have to be clicked off first.
    ClickRow(Row(third));
    EXPECT_NE(Row(capital)->GetSelect()->GetState(), CCheckBox::STATE_DISABLED);
}

TEST_F(PeaceViewWorld, DisablingKeepsTheTermAndEnablingShowsItAgain) {
    Fight();
    OccupyOpponent();
    OpenOn(m_opponent);
    View().OnDemandPeace();
    CSecedeProvinceItem* row = Row(m_land[4]);
    ASSERT_NE(row, nullptr);
    ClickRow(row);
    // Disabling clears the tick but must not act like a click, which would withdraw the term. Box
    // and offer therefore differ until Enable reads the offer again and restores the tick without
    // adding the province twice or removing it.
    row->Disable();
    EXPECT_FALSE(row->GetSelect()->IsChecked());
    EXPECT_TRUE(View().GetOffer().HasProvince(m_land[4]->GetId())) << "the term stays";
    row->Enable();
    EXPECT_TRUE(row->GetSelect()->IsChecked());
    EXPECT_TRUE(View().GetOffer().HasProvince(m_land[4]->GetId())) << "enabling is no toggle";
}

TEST_F(PeaceViewWorld, RowCostsAreFourTimesWhenHeldByTheOwnerTwiceWhenOccupied) {
    Fight();
    // The opponent's second province held by the opponent but claimed by
    // the player (a core), the third occupied.
    Occupy(m_land[5], m_player);
    // The core makes this province demandable although its owner still holds it. Without it there
    // would be no row to show the fourfold cost.
    m_land[4]->AddCore(m_player->GetTag(), false);
    OpenOn(m_opponent);
    View().OnDemandPeace();
    for (CProvince* province : {m_land[4], m_land[5]}) {
        CSecedeProvinceItem* row = Row(province);
        ASSERT_NE(row, nullptr) << province->GetId();
        // With a peace value of 3, for example, the province still held by its owner would cost
        // 12% and the occupied one 6%.
        const int32_t factor = province->GetControllerTag() == province->GetOwnerTag() ? 4 : 2;
        std::ostringstream expected;
        // A float written to a stream shows a whole number without decimals, as 12 and not
        // 12.000000, which is the form the row's text has to match.
        expected << static_cast<float>(province->GetPeaceValue() * factor) << "%";
        EXPECT_EQ(row->GetCostText(), expected.str()) << province->GetId();
    }
}

TEST_F(PeaceViewWorld, ACoreRowCostsHalfItsPeaceValue) {
    Fight();
    // A core of the opponent in the player's land.
    m_land[1]->AddCore(m_opponent->GetTag(), false);
    m_opponent->UpdateProvinceTotals();
    OpenOn(m_opponent);
    View().OnDemandPeace();
    // Core rows stand on their own tab, so the tab is opened before the rows are read. The single
    // core added above is what makes exactly one row.
    if (CButton* cores = Peace()->GetButton("give_up_cores")) View().OnTab(*cores);
    const std::vector<CPeaceTermRow*> rows = View().GetRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetCostText(), std::to_string(m_land[1]->GetPeaceValue() / 2) + "%");
}

TEST_F(PeaceViewWorld, AVassalRowFreesTheVassalAndCostsItsLand) {
    // The opponent's ally becomes its vassal, outside the war.
    Fight()->RemoveDefender(m_opponentAlly->GetTag());
    auto vassal = std::make_unique<CVassal>();
    vassal->Init(m_opponent->GetTag(), m_opponentAlly->GetTag(), State().GetCurrentDate());
    AddGameRelation(std::move(vassal));
    // Both ends of the relation are refreshed, since the opponent has to count as an overlord and
    // the ally as a subject before the view builds its rows.
    m_opponent->UpdateDependencyFlags();
    m_opponentAlly->UpdateDependencyFlags();
    OpenOn(m_opponent);
    View().OnDemandPeace();
    View().OnTab(*Peace()->GetButton("cancel_vassals"));
    EXPECT_FALSE(Peace()->GetButton("cancel_vassals")->IsEnabled()) << "the open tab's button";
    EXPECT_TRUE(Peace()->GetButton("secede_provinces")->IsEnabled());
    const std::vector<CPeaceTermRow*> rows = View().GetRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetCostText(), std::to_string(CPeaceOffer::GetVassalFreeCost(m_opponentAlly->GetTag())) + "%");
    // The first click adds the vassal's tag to the offer and the second takes it out again,
    // leaving the list empty.
    ClickRow(rows[0]);
    EXPECT_EQ(View().GetOffer().GetReleasedVassals(), std::vector<CCountryTag>{m_opponentAlly->GetTag()});
    ClickRow(rows[0]);
    EXPECT_TRUE(View().GetOffer().GetReleasedVassals().empty());
}

// --- the map -------------------------------------------------------------------------------------------------

TEST_F(PeaceViewWorld, TheMapColoursTheSidesAndFramesTheDemandable) {
    Fight();
    Occupy(m_land[4], m_player);
    Occupy(m_land[5], m_player);
    OpenOn(m_opponent);
    EXPECT_FALSE(View().IsMapReady()) << "nothing drawn before the first refresh";
    // Opening alone draws nothing; picking the mode is what makes the first refresh. Then the two
    // clicks below put both occupied provinces into the offer, which turns them to the ceded
    // colour.
    View().OnDemandPeace();
    ClickRow(Row(m_land[4]));
    ClickRow(Row(m_land[5]));
    const std::vector<uint32_t>& colours = View().GetProvinceColours();
    // The list has one entry for each province of the map and is indexed by province id, so entry
    // 0 exists but belongs to no province.
    ASSERT_EQ(colours.size(), static_cast<size_t>(GetMap()->GetProvinceCount()));
    EXPECT_EQ(colours[0], 0u) << "entry 0 is never coloured";
    EXPECT_EQ(colours[m_land[4]->GetId()], 0x0000FF00u);
    EXPECT_EQ(colours[m_land[5]->GetId()], 0x0000FF00u);
    // This province is neither occupied nor asked for, so it keeps the losing side's red. The
    // player's side is green and a country outside the war is grey.
    EXPECT_EQ(colours[m_land[3]->GetId()], CPeaceView::PackColour(0.8f, 0.0f, 0.0f)) << "the loser keeps it";
    EXPECT_EQ(colours[m_land[6]->GetId()], CPeaceView::PackColour(0.8f, 0.0f, 0.0f)) << "the leader's ally loses too";
    EXPECT_EQ(colours[m_land[0]->GetId()], CPeaceView::PackColour(0.0f, 0.7f, 0.0f));
    EXPECT_EQ(colours[m_land[2]->GetId()], CPeaceView::PackColour(0.0f, 0.7f, 0.0f));
    EXPECT_EQ(colours[m_land[8]->GetId()], CPeaceView::PackColour(0.7f, 0.7f, 0.7f));
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
        if (const CProvince* p = Province(id); p && !p->IsLand()) {
            EXPECT_EQ(colours[id], 0x00007FFFu);
            break;
        }

    // The region: the union of the demandable provinces' boxes.
    std::vector<int32_t> demandable;
    // A separate offer asks the same question as the view, with the demand flag set first because
    // it decides which side gives land. Only the two occupied provinces are expected, so the third
    // one must not widen the region.
    CPeaceOffer probe;
    probe.SetDemand(true);
    probe.GetCedableProvinces(m_player->GetTag(), m_opponent->GetTag(), demandable);
    ASSERT_EQ(demandable.size(), 2u);
    const SRect& a = m_land[4]->GetTemplate()->GetBoundingBox();
    const SRect& b = m_land[5]->GetTemplate()->GetBoundingBox();
    // Left and top are the smaller values, right and bottom the larger sums. Boxes at x 10 with
    // width 5 and x 12 with width 8, for example, join to x 10 and a right edge of 20, so the
    // width is 10.
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    const SRect& box = View().GetMapBox();
    EXPECT_EQ(box.x, left);
    EXPECT_EQ(box.y, top);
    EXPECT_EQ(box.x + box.width, std::max(a.x + a.width, b.x + b.width));
    EXPECT_EQ(box.y + box.height, std::max(a.y + a.height, b.y + b.height));

    // The widget shows the ceded land, also on a map lower than itself.
    const auto* widget = dynamic_cast<const CMapWidget*>(View().GetMapWidget());
    ASSERT_NE(widget, nullptr);
    // Makes sure that the world really covers the case of a map lower than the widget; on a higher
    // map the count below would prove less.
    ASSERT_LT(GetMap()->GetHeight(), CPeaceView::kMapHeight);
    int32_t ceded = 0;
    // Looks at every cell for the ceded colour, which the widget holds with its top byte set to
    // FF. One hit is enough, as the exact cells depend on how the region is fitted to the widget.
    for (int32_t row = 0; row < CPeaceView::kMapHeight; ++row)
        for (int32_t column = 0; column < CPeaceView::kMapWidth; ++column)
            ceded += widget->GetCellColour(column, row) == 0xFF00FF00u ? 1 : 0;
    EXPECT_GT(ceded, 0);

    // Toggling twice gives the same colours again.
    const std::vector<uint32_t> before = colours;
    // The first click withdraws the term and the second adds it again; the result is compared with
    // a copy taken before them.
    ClickRow(Row(m_land[4]));
    ClickRow(Row(m_land[4]));
    EXPECT_EQ(View().GetProvinceColours(), before);
}

TEST_F(PeaceViewWorld, WithoutDemandableProvincesTheRegionIsThePlayersCapital) {
    Fight();
    OpenOn(m_opponent);
    View().OnOfferPeace();
    // Nothing is occupied here, so there is no box to join and the view falls back to the player's
    // first province.
    EXPECT_EQ(View().GetMapBox(), m_land[0]->GetTemplate()->GetBoundingBox());
}

// --- money, acceptance, sending ------------------------------------------------------------------------------

TEST_F(PeaceViewWorld, MoreMoneyOnlyWhileThePayerHoldsIt) {
    Fight();
    OpenOn(m_opponent);
    View().OnDemandPeace();
    CButton* more = Peace()->GetButton("inccash");
    // The raw value counts thousandths, so 25000 is 25 ducats. The button needs the payer to hold
    // the present sum plus one step of 25: at 0 that is 25 and just enough, at 25 it would be 50
    // and too much.
    m_opponent->SetTreasury(CFixedPoint(25000));
    ASSERT_TRUE(View().Update());
    EXPECT_TRUE(more->IsEnabled()) << "exactly treasury + 25 ducats";
    View().OnIncreaseCash();
    ASSERT_TRUE(View().Update());
    EXPECT_EQ(Instant(Peace(), "cash"), "25");
    EXPECT_FALSE(more->IsEnabled());
    View().OnDecreaseCash();
    View().OnDecreaseCash();
    EXPECT_EQ(View().GetOffer().GetTreasury(), 0) << "0 - 25 stays 0";
    // In an offer the player pays.
    View().OnOfferPeace();
    // One thousandth short of a step, and now it is the player's treasury that counts, since the
    // offer turns the payment round.
    m_player->SetTreasury(CFixedPoint(24999));
    ASSERT_TRUE(View().Update());
    EXPECT_FALSE(more->IsEnabled());
}

TEST_F(PeaceViewWorld, AcceptanceIsKeptWhileOnlyTheWarScoreMoves) {
    Fight();
    Occupy(m_land[4], m_player);
    OpenOn(m_opponent);
    View().OnDemandPeace();
    // Before the first Update the shown score holds a value unlike the cost of empty terms, which
    // is 0. The first Update therefore sees a change and writes the acceptance.
    EXPECT_EQ(View().GetShownScore(), -1000);
    ASSERT_TRUE(View().Update());
    EXPECT_EQ(View().GetShownScore(), 0);
    // A marker put into the text box by hand: it survives as long as the view does not write the
    // acceptance again. Occupying land moves the war score but not the terms' cost, so it stays;
    // withdrawing or adding a term replaces it.
    Peace()->GetInstantTextBox("acceptance")->SetText("kept");
    Occupy(m_land[5], m_player);
    ASSERT_TRUE(View().Update());
    EXPECT_EQ(Instant(Peace(), "acceptance"), "kept");
    ClickRow(Row(m_land[4]));
    ASSERT_TRUE(View().Update());
    EXPECT_NE(Instant(Peace(), "acceptance"), "kept");
    EXPECT_EQ(View().GetShownScore(), View().GetOffer().GetWarScoreCost());
}

TEST_F(PeaceViewWorld, SendPostsTheTermsAndHidesTheView) {
    Fight();
    Occupy(m_land[4], m_player);
    Occupy(m_land[5], m_player);
    // A hundred ducats cover both steps of 25, so money is no obstacle to sending.
    m_opponent->SetTreasury(CFixedPoint(100000));
    OpenOn(m_opponent);
    View().OnDemandPeace();
    ASSERT_TRUE(View().Update());
    EXPECT_FALSE(Peace()->GetButton("send")->IsEnabled()) << "empty terms";
    ClickRow(Row(m_land[4]));
    ClickRow(Row(m_land[5]));
    View().OnIncreaseCash();
    View().OnIncreaseCash();
    ASSERT_TRUE(View().Update());
    EXPECT_EQ(Instant(Peace(), "cash"), "50");
    ASSERT_TRUE(Peace()->GetButton("send")->IsEnabled());
    // Goes through the button and not the handler, so the link between the two is tested as well.
    Peace()->GetButton("send")->Click();
    const CRequestPeaceAction* request = LastRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetActor(), m_player->GetTag());
    EXPECT_EQ(request->GetRecipient(), m_opponent->GetTag());
    EXPECT_TRUE(request->GetTerms().IsDemand());
    EXPECT_EQ(request->GetTerms().GetTreasury(), 50);
    // The comparison includes the order, so the provinces must stand in the request as they were
    // clicked.
    EXPECT_EQ(request->GetTerms().GetProvinces(), (std::vector<int32_t>{m_land[4]->GetId(), m_land[5]->GetId()}));
    EXPECT_FALSE(View().IsOpen());
    EXPECT_FALSE(Peace()->IsVisible());
}

TEST_F(PeaceViewWorld, WhitePeaceSendsEmptyTermsAndAnnexationItsFlag) {
    Fight();
    OpenOn(m_opponent);
    PrePeace()->GetButton("whitepeace_button")->Click();
    const CRequestPeaceAction* white = LastRequest();
    ASSERT_NE(white, nullptr);
    EXPECT_TRUE(white->GetTerms().IsWhitePeace());
    EXPECT_FALSE(white->GetTerms().IsDemand());
    EXPECT_FALSE(View().IsOpen());
    // Sending closed the view, so it has to be opened again before the second request.
    OpenOn(m_opponent);
    View().OnAnnex();
    const CRequestPeaceAction* annex = LastRequest();
    ASSERT_NE(annex, nullptr);
    EXPECT_TRUE(annex->GetTerms().IsAnnex());
    EXPECT_TRUE(annex->GetTerms().IsDemand());
}

TEST_F(PeaceViewWorld, ResetStartsAgainFromEmptyTermsInTheSameMode) {
    Fight();
    Occupy(m_land[4], m_player);
    OpenOn(m_opponent);
    View().OnDemandPeace();
    ClickRow(Row(m_land[4]));
    Box("force_vassal_checkbox")->Check();
    // Reset drops the land, the forced vassalage and the ticks but keeps the demand mode. The row
    // is looked up again afterwards and not kept from before.
    View().OnReset();
    EXPECT_TRUE(View().IsDemandMode());
    EXPECT_TRUE(View().GetOffer().GetProvinces().empty());
    EXPECT_FALSE(Box("force_vassal_checkbox")->IsChecked());
    EXPECT_FALSE(Row(m_land[4])->GetSelect()->IsChecked());
}

TEST_F(PeaceViewWorld, TheWarScoreExplainsItselfAndOtherWidgetsSayNothing) {
    CWar* war = Fight();
    Occupy(m_land[4], m_player);
    OpenOn(m_opponent);
    STooltipData record;
    EXPECT_TRUE(View().GetTooltipFor(record, *PrePeace()->GetInstantTextBox("warscore")));
    EXPECT_EQ(record.text, war->GetWarScoreTooltip(m_player->GetTag(), m_opponent->GetTag()));
    // The same record is used again on purpose: a widget without an explanation must clear the war
    // score's text and still answer true, or the old tooltip would linger.
    EXPECT_TRUE(View().GetTooltipFor(record, *PrePeace()->GetButton("annex_button")));
    EXPECT_EQ(record.header, "");
    EXPECT_EQ(record.text, "");
}

// A screen whose factory makes no map widget (null graphics): the colours
// are kept, nothing is framed or drawn, and the rest of the view works.
class NoWidgetFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override { return nullptr; }
    bool ReadTypeFile(const std::string&) override { return false; }
};

TEST_F(PeaceViewWorld, WithoutAMapWidgetTheMapWorkIsSkipped) {
    Fight();
    Occupy(m_land[4], m_player);
    std::unique_ptr<CGameGraphicsFactory> kept = std::make_unique<NoWidgetFactory>();
    CGameGraphicsFactory* installed = GetGameGraphicsFactory();
    ASSERT_NE(installed, nullptr);
    // The view is made anew while a factory without widgets is installed.
    auto view = [&] {
        InstallGameGraphicsFactory(std::move(kept));
        // This view is separate from the screen's own, which already has its widget. The fixture's
        // helpers lead to that other one, so the test works on this object directly.
        auto made = std::make_unique<CPeaceView>(*m_screen);
        return made;
    }();
    EXPECT_EQ(view->GetMapWidget(), nullptr);
    view->SetOpponent(m_opponent->GetTag());
    view->Open();
    view->OnDemandPeace();
    EXPECT_FALSE(view->IsMapReady());
    // Called directly to show that drawing without a widget does nothing and leaves the map not
    // ready.
    view->RenderMap();
    ASSERT_FALSE(view->GetRows().empty());
    ClickRow(view->GetRows().front());
    EXPECT_FALSE(view->IsMapReady());
    // One occupied province gives one row, so the first row is that province. Its colour changes
    // all the same, because the colours are worked out apart from the drawing.
    EXPECT_EQ(view->GetProvinceColours()[m_land[4]->GetId()], 0x0000FF00u);
    EXPECT_TRUE(view->Update());
}

}  // namespace
