// The diplomacy pane over the real province panel: what it shows of the
// foreign country, its action list and the dialogs its rows open.
#include <chrono>

#include "ai/AIStrategy.h"
#include "country/EnvoyPool.h"
#include "country/Papacy.h"
#include "ingame/RelationEntry.h"
#include "game/GameState.h"
#include "rules/Culture.h"
#include "rules/Idea.h"
#include "source/diplomacyview/DiplomacyWorld.h"

using DiplomacyViewTest = DiplomacyWorld;

namespace {

// Flattens the idea groups in database order, passing over null groups, null ideas and invalid
// ones. The order is the same on each call, so a test can use a position in the result as a slot
// number.
std::vector<const CIdea*> AllIdeas() {
    std::vector<const CIdea*> ideas;
    for (const CIdeaGroup* group : GetIdeaDatabase().GetEntries())
        if (group)
            for (const CIdea* idea : group->GetIdeas())
                if (idea && idea->IsValid()) ideas.push_back(idea);
    return ideas;
}

}  // namespace

// Expected texts come from the country and the text lookup instead of fixed strings, so the test
// follows the rules data. The rows are held against the player's own list of diplomatic actions,
// entry by entry.
TEST_F(DiplomacyViewTest, AForeignProvinceShowsItsOwner) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    EXPECT_EQ(ViewLabel("label_nation"), m_other->GetName());
    EXPECT_EQ(ViewLabel("label_relation"), ViewText("NEUTRAL"));
    // Fixed point values count in thousandths, so -12900 is -12.9. Cutting off the fraction gives
    // -12 where rounding down would give -13, which is why a negative value with a large fraction
    // is used.
    PlayerStatus().SetValue(CFixedPoint(-12900));
    m_player->GetDiplomacyStatus(m_other->GetTag().GetIndex())->TakeChanged();
    View().SetCountry(m_other->GetTag());
    EXPECT_EQ(ViewLabel("label_relation_value"), ViewText("RELATION", {{"RELATION", "-12"}})) << "towards zero";
    EXPECT_EQ(ViewWindow().GetIcon("countryshield")->GetValue(), m_other->GetTag().GetIndex());
    EXPECT_EQ(ViewWindow().GetTag(), "diplomacy_view");
    const auto actions = m_player->GetDiplomaticActions(m_other->GetTag());
    const auto rows = Rows();
    // The sizes must match before the loop starts, because it runs over the rows and indexes the
    // actions with the same k.
    ASSERT_EQ(rows.size(), actions.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        // Rows() casts each list entry, so a null here means the list holds an entry that is not a
        // diplomatic action item.
        ASSERT_NE(rows[k], nullptr);
        EXPECT_EQ(rows[k]->GetAction().GetActionType(), actions[k]->GetActionType()) << k;
        EXPECT_EQ(rows[k]->GetWindow()->GetTag(), "diplomacy_view");
    }
    // Our own province hides the pane.
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    EXPECT_FALSE(View().IsShown());
}

// The same actions keep their rows; a changed flag or a new action rebuilds
// the list, keeping its scroll position; a shorter list rebuilds too.
TEST_F(DiplomacyViewTest, TheActionListRebuildsOnlyWhenTheActionsDiffer) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    CListboxWidget* list = View().GetActionList();
    ASSERT_NE(list, nullptr);
    // These are pointers to the row objects. Comparing them later tells kept rows from rebuilt
    // ones, which a comparison of action types could not do.
    const auto before = Rows();
    View().RefreshActionList(m_other->GetTag());
    EXPECT_EQ(Rows(), before) << "same actions: rows kept";

    // A list of three rows' height, so that it scrolls.
    list->SetSize(188, 60);
    CScrollbar* bar = list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    bar->SetValue(2000, false);
    // Stops the test if the bar did not take the value. Otherwise the check after the rebuild
    // would compare against a position that was never set.
    ASSERT_EQ(bar->GetValue(), 2000);
    // Trade refusal turns the embargo row into its opposite, with IsEstablish() false, while the
    // number of rows stays the same. A comparison by count alone would miss this change.
    PlayerStatus().SetTradeRefusal(true);
    View().RefreshActionList(m_other->GetTag());
    const auto flipped = Rows();
    ASSERT_EQ(flipped.size(), before.size());
    // The pointers in before are only compared from here on and never followed, since a rebuild
    // need not leave the old rows alive.
    EXPECT_NE(flipped.front(), before.front()) << "a flag flip rebuilds";
    const CDiplomaticActionItem* embargo = Row(KW_EMBARGOACTION);
    ASSERT_NE(embargo, nullptr);
    EXPECT_FALSE(embargo->GetAction().IsEstablish());
    EXPECT_EQ(bar->GetValue(), 2000) << "the scroll position stays";

    // Control of the curia adds two actions for the player, one of them the crusade call, so this
    // refresh has to grow the list.
    GetPapacy().SetController(m_player->GetTag());
    View().RefreshActionList(m_other->GetTag());
    const auto longer = Rows();
    EXPECT_EQ(longer.size(), flipped.size() + 2) << "the curia's two actions";
    EXPECT_NE(Row(KW_CALL_CRUSADE_ACTION), nullptr);
    // A default tag takes the control away again. The list must shrink to its former length, and
    // Row() returns null once no row carries the crusade keyword.
    GetPapacy().SetController(CCountryTag());
    View().RefreshActionList(m_other->GetTag());
    EXPECT_EQ(Rows().size(), flipped.size()) << "a shorter list keeps no stale rows";
    EXPECT_EQ(Row(KW_CALL_CRUSADE_ACTION), nullptr);
}

// A row is off while the action cannot be sent or the actor's diplomat is
// still on his way.
TEST_F(DiplomacyViewTest, ARowIsOffWhileADiplomatIsUnderWay) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    CDiplomaticActionItem* gift = Row(KW_GIFTACTION);
    ASSERT_NE(gift, nullptr);
    gift->Refresh();
    // The expectation is read from the action itself, so the first check holds whether or not a
    // gift can be sent in this world. It only asks that button and action agree.
    const bool sendable = gift->GetAction().CanBeSent();
    EXPECT_EQ(gift->IsButtonEnabled(), sendable);
    PlayerStatus().SetLastSendDiplomat(State().GetCurrentDate());
    View().Update();
    // The row is looked up again instead of using gift, because Update() may have rebuilt the list
    // and replaced the item.
    EXPECT_FALSE(Row(KW_GIFTACTION)->IsButtonEnabled()) << "a diplomat sent today";
}

// The spy button needs a whole spy; without one its tooltip says so.
TEST_F(DiplomacyViewTest, TheSpyButtonNeedsAWholeSpy) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    CEnvoyPool* spies = m_player->GetEnvoyPool(ENVOY_SPIES);
    ASSERT_NE(spies, nullptr);
    CButton* button = ViewWindow().GetButton("send_spy_button");
    ASSERT_NE(button, nullptr);
    // Counts are in thousandths: 999 is just short of one spy and 1000 exactly one. Off and on
    // alternate, so the button has to change in each case after the first and a state left from
    // the case before cannot pass.
    const struct {
        int32_t thousandths;
        bool enabled;
    } cases[] = {{999, false}, {1000, true}, {0, false}, {2500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thousandths);
        spies->SetCount(CFixedPoint(c.thousandths));
        View().Update();
        EXPECT_EQ(button->GetState() != CButton::STATE_DISABLED, c.enabled);
        // A fresh record for each case, so an empty header means that this call wrote none, not
        // that an older text was cleared.
        STooltipData record;
        View().GetTooltip(record, *button);
        EXPECT_EQ(record.header, c.enabled ? std::string() : ViewText("NO_SPIES_TO_SEND"));
    }
}

// The relation list opens by value, highest first; equal values come
// newest first; the shown country is never listed.
TEST_F(DiplomacyViewTest, TheRelationListOpensHighestFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    // A third country with a province, at the same value as the player.
    CCountry* third = nullptr;
    // Takes the first ordinary country that is neither the player nor the shown one, with or
    // without land. Index 0 is skipped, as in the other loops over the countries here.
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !third; ++index) {
        CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
        if (country && country != m_player && country != m_other && !country->GetTag().IsSpecial()) third = country;
    }
    ASSERT_NE(third, nullptr);
    // Owning a province is what brings the third country into the owners collected below, and its
    // capital must be that province so that the discovery step finds it.
    m_unowned->SetOwner(third->GetTag(), State().GetCurrentDate(), false, false);
    third->SetCapitalId(m_unowned->GetId());
    // Collected in rising index order, which the expected order below relies on. The player is
    // among them; the shown country is left out.
    std::vector<const CCountry*> owners;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
        const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
        if (country && country != m_other && !country->GetProvinces().empty()) owners.push_back(country);
    }
    ASSERT_GE(owners.size(), 2u);
    // The shown country knows where they sit.
    for (const CCountry* country : owners)
        if (CProvince* capital = Province(country->GetCapital()))
            capital->Discover(m_other->GetTag(), State().GetCurrentDate(), false, false);
    // The values are set on the shown country's side of each relation, not on the player's. All
    // get 5.0 first, which makes the ties.
    for (const CCountry* country : owners)
        m_other->GetDiplomacyStatus(country->GetTag().GetIndex())->SetValue(CFixedPoint(5000));
    // Must follow the loop, which would otherwise overwrite it. The lowest index gets -7.0 and so
    // belongs at the end of the list.
    m_other->GetDiplomacyStatus(owners.front()->GetTag().GetIndex())->SetValue(CFixedPoint(-7000));
    // The flag starts as ascending, and the click that opens the list also flips it. That is how
    // the first list shown comes out highest first.
    EXPECT_TRUE(View().IsRelationAscending());
    ViewWindow().GetButton("toggle_diploview_button")->Click();
    EXPECT_FALSE(View().IsRelationAscending()) << "the toggle flips it";
    EXPECT_TRUE(ViewWindow().GetSubWindow("relation_list_window")->IsVisible());
    std::vector<CCountryTag> listed;
    for (CStandardlistboxItem* row : View().GetRelationList()->GetRows())
        listed.push_back(dynamic_cast<CRelationEntry*>(row)->GetOther());
    // The ties newest (highest index) first, the lowest value last.
    std::vector<CCountryTag> expected;
    // The test compares k before lowering it, so the body sees size - 1 down to 1 and never 0.
    // With three owners it adds owners 2 and 1, and the line after adds owner 0.
    for (size_t k = owners.size(); k-- > 1;) expected.push_back(owners[k]->GetTag());
    expected.push_back(owners.front()->GetTag());
    EXPECT_EQ(listed, expected);
    // A refill keeps the direction.
    View().SetCountry(m_other->GetTag());
    EXPECT_FALSE(View().IsRelationAscending());
    // Setting the country again must leave the opened list open, besides keeping its direction.
    EXPECT_TRUE(ViewWindow().GetSubWindow("relation_list_window")->IsVisible());
}

// Twelve ideas, then a country of three: the icons beyond its ideas show
// no idea of the first country, neither in their state nor their tooltip.
TEST_F(DiplomacyViewTest, IdeaIconsFollowTheShownCountry) {
    const std::vector<const CIdea*> ideas = AllIdeas();
    ASSERT_GE(ideas.size(), 12u);
    // The twelve slots depend on the extra ideas that the fixture writes into the rules. If they
    // did not load, the test stops here instead of writing to slots that do not exist.
    ASSERT_EQ(m_other->GetIdeas().size(), 12u);
    // Filled before the pane opens, so that its first fill already sees twelve ideas, with idea k
    // in slot k.
    for (int32_t slot = 0; slot < 12; ++slot) m_other->SetIdeaSlot(ideas[static_cast<size_t>(slot)], slot, false);
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    for (int32_t slot = 0; slot < 12; ++slot) {
        CIcon* icon = View().GetIdeaIcon(slot);
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->GetState(), CButton::STATE_DISABLED) << slot;
        STooltipData record;
        View().GetTooltip(record, *icon);
        EXPECT_EQ(record.header, ideas[static_cast<size_t>(slot)]->GetDisplayName()) << slot;
    }
    // Removes ideas 3 to 11 and leaves 0, 1 and 2 in their slots. The same country then plays the
    // one with three ideas, and SetCountry with an unchanged tag still has to refill the icons.
    for (size_t slot = 3; slot < 12; ++slot) m_other->RemoveIdea(ideas[slot]);
    View().SetCountry(m_other->GetTag());
    for (int32_t slot = 0; slot < 12; ++slot) {
        SCOPED_TRACE(slot);
        CIcon* icon = View().GetIdeaIcon(slot);
        // New for each icon, so an empty header for slots 3 to 11 cannot be mistaken for a
        // leftover of the slot before.
        STooltipData record;
        View().GetTooltip(record, *icon);
        if (slot < 3) {
            EXPECT_NE(icon->GetState(), CButton::STATE_DISABLED);
            EXPECT_EQ(record.header, ideas[static_cast<size_t>(slot)]->GetDisplayName());
        } else {
            EXPECT_EQ(icon->GetState(), CButton::STATE_DISABLED);
            EXPECT_EQ(record.header, "");
        }
    }
}

// A confirmed alliance posts one diplomatic action command and refreshes
// the list at once; an open dialog goes, unposted, when our own province is
// chosen.
TEST_F(DiplomacyViewTest, TheConfirmationPostsTheActionOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    // Three whole diplomats, so the lack of one does not stand in the way of the actions below.
    m_player->GetEnvoyPool(ENVOY_DIPLOMATS)->SetCount(CFixedPoint(3000));
    View().Update();
    CDiplomaticActionItem* alliance = Row(KW_ALLIANCEACTION);
    ASSERT_NE(alliance, nullptr);
    // Goes straight to the pane's dispatch instead of clicking the row, so the dialog opens
    // regardless of the state of the row's button.
    View().DispatchAction(alliance->GetAction());
    // LastDialog looks only at the newest updateable of the screen and gives null if that is of
    // another kind, so it must be called before anything else is added.
    auto* dialog = LastDialog<CStandardDiplomacyDialog>();
    ASSERT_NE(dialog, nullptr);
    // The expected wording is derived from the acceptance of the dialog's own action, so the test
    // does not depend on how the computer player weighs an alliance here.
    EXPECT_EQ(dialog->GetWindow()->GetTextLabel("chance_string")->GetText(),
              ViewText(GetAcceptanceKey(dialog->GetAction().GetAIAcceptance())));
    dialog->GetWindow()->GetButton("AgreeButton")->Click();
    EXPECT_EQ(PostedOf(KW_DIPLOMATICACTIONCOMMAND), 1);
    EXPECT_TRUE(dialog->IsFinished());

    // Looked up afresh, because the confirmation has just refreshed the list and earlier row
    // pointers may no longer hold.
    View().DispatchAction(Row(KW_INSULTACTION)->GetAction());
    auto* insult = LastDialog<CStandardDiplomacyDialog>();
    ASSERT_NE(insult, nullptr);
    EXPECT_EQ(insult->GetWindow()->GetTextLabel("chance_string")->GetText(), "") << "no answer needed";
    EXPECT_TRUE(insult->IsActive());
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    EXPECT_FALSE(insult->IsActive()) << "the pane went";
    // The count is still the one from the alliance, which shows that closing the insult dialog
    // with the pane did not post it.
    EXPECT_EQ(PostedOf(KW_DIPLOMATICACTIONCOMMAND), 1);
}

// Every frame with nothing changed only compares: how long it takes.
TEST_F(DiplomacyViewTest, AnUnchangedFrameIsCheap) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    // The total is divided by this count: 5000 microseconds over 2000 frames would be reported as
    // 2.50 per frame. The figure is recorded and printed but not held to a limit, so a slow
    // machine does not fail the test.
    constexpr int kFrames = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kFrames; ++k) View().Update();
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("update_us", std::to_string(static_cast<double>(micros) / kFrames));
    std::printf("diplomacy view Update: %.2f us per frame\n", static_cast<double>(micros) / kFrames);
    EXPECT_TRUE(View().IsShown());
}

// The culture's tooltip: the primary culture with its group, the group's
// union tag told when the shown country is it, the group's other cultures,
// then the accepted ones.
TEST_F(DiplomacyViewTest, TheCultureTooltipNamesTheGroupItsOthersAndTheUnion) {
    const CCultureGroup* group = nullptr;
    // There is no break, so the last fitting group wins. Three cultures or more leave at least two
    // besides the primary one, which makes the list of others worth checking.
    for (const CCultureGroup* candidate : GetCultureDatabase().GetEntries())
        if (candidate && candidate->GetUnionTag().IsValid() && candidate->GetCultures().size() >= 3) group = candidate;
    ASSERT_NE(group, nullptr);
    CCountry* unionCountry = GetCountryDatabase()->GetCountryByIndex(group->GetUnionTag().GetIndex());
    ASSERT_NE(unionCountry, nullptr);
    // Picks whichever of the two countries is not the union tag, so the member cases never carry
    // the union sentence.
    CCountry* member = unionCountry == m_other ? m_player : m_other;
    const CCulture* primary = group->GetCultures()[0].get();
    const CCulture* accepted = nullptr;
    // Taken from a different group, so its name in the tooltip can only come from the accepted
    // part and not from the list of the group's others.
    for (const CCultureGroup* other : GetCultureDatabase().GetEntries())
        if (other && other != group && !other->GetCultures().empty()) accepted = other->GetCultures()[0].get();
    ASSERT_NE(accepted, nullptr);
    const auto line = [](const CCulture& culture) { return "\n  \xA7Y" + culture.GetName() + "\xA7W"; };
    std::string others;
    for (size_t k = 1; k < group->GetCultures().size(); ++k) others += line(*group->GetCultures()[k]);
    const std::string header = ViewText("THEIR_PRIMARY_CULTURE", {{"CULTURE", primary->GetName()},
                                                                  {"GROUP", group->GetName()}});
    // The union sentence continues the header after a space, while the accepted cultures are
    // appended to the body on a new line.
    const std::string unionPart = " " + ViewText("UNION_TAG_DESC", {{"COUNTRY", unionCountry->GetTag().GetName()},
                                                                     {"GROUP", group->GetName()}});
    const std::string acceptedPart = "\n" + ViewText("THEIR_SECONDARY_CULTURE") + line(*accepted);
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    // The order matters: the accepted culture added in the second case is not taken away again, so
    // the plain member has to come first. The union country is always a different one and is not
    // touched by it.
    const struct {
        const char* name;
        CCountry* shown;
        bool accepts;
        std::string header;
        std::string text;
    } cases[] = {{"a member", member, false, header, ViewText("same_culture_group") + others},
                 {"a member accepting another", member, true, header,
                  ViewText("same_culture_group") + others + acceptedPart},
                 {"the union tag", unionCountry, false, header + unionPart, ViewText("same_culture_group") + others}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.shown->SetPrimaryCulture(primary);
        if (c.accepts) c.shown->AddAcceptedCulture(accepted, false);
        View().SetCountry(c.shown->GetTag());
        const CGuiObject* label = ViewWindow().GetTextLabel("label_culture");
        ASSERT_NE(label, nullptr);
        STooltipData record;
        View().GetTooltip(record, *label);
        EXPECT_EQ(record.header, c.header);
        EXPECT_EQ(record.text, c.text);
    }
}

// The shield's tooltip is the computer opponent's summary, in fixed English,
// only while the console's "view_ai" is on; countries without land are left
// out of its lists, an empty list of wants is not named, the conquests are.
TEST_F(DiplomacyViewTest, TheShieldSummarisesTheOpponentOnlyUnderViewAi) {
    ASSERT_NO_FATAL_FAILURE(OpenForeign());
    CAIStrategy& strategy = m_other->GetAIStrategy();
    // Drops whatever the world's setup left in the strategy, so the summary holds just the entries
    // added here and the untouched lists come out empty.
    strategy.Clear();
    strategy.SetPersonality(CAIStrategy::kPersonalityDiplomacy);
    strategy.SetConsolidate(true);
    strategy.SetTreasury(250);
    strategy.AddThreat(m_player->GetTag(), 30);
    CCountry* landless = nullptr;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
        if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            country && !country->GetTag().IsSpecial() && country != m_other && country->GetNumOfProvinces() == 0)
            landless = country;
    ASSERT_NE(landless, nullptr);
    // Entered as a threat like the player, but without land. The summary below must name only the
    // player with 30 and leave out this entry of 20.
    strategy.AddThreat(landless->GetTag(), 20);
    strategy.AddRival(m_player->GetTag(), 4);
    CProvince* wanted = m_city;
    wanted->Discover(m_other->GetTag(), State().GetCurrentDate(), false, false);
    strategy.AddConquerProvince(wanted->GetId(), 12);
    const CGuiObject* shield = ViewWindow().GetIcon("countryshield");
    ASSERT_NE(shield, nullptr);
    STooltipData record;
    View().GetTooltip(record, *shield);
    EXPECT_EQ(record.header, "") << "view_ai off";
    // The same shield is asked twice, with only this switch between, so the difference in the
    // header is due to it alone.
    State().SetAIViewOn();
    View().GetTooltip(record, *shield);
    const std::string player = m_player->GetName();
    // Compared as one string, which fixes the order of the lines too. Targets, friends and sphere
    // of influence keep their line even when empty, and each listed name carries its weight in
    // brackets.
    EXPECT_EQ(record.header, "Personality: \xA7YDiplomat\xA7W\nConsolidating: \xA7Yyes\xA7W\nLongterm Gold: \xA4\xA7Y" "250"
                             "\xA7W\nThreats: \xA7Y" + player + " \xA7W(\xA7Y" "30\xA7W)\xA7Y"
                             "\xA7W\nTargets: \xA7Y\xA7W\nFriends: \xA7Y\xA7W\nSphere of Influence: \xA7Y"
                             "\xA7W\nRivals: \xA7Y" + player + " \xA7W(\xA7Y" "4\xA7W)\xA7Y"
                             "\xA7W\nWants to Conquer: \xA7Y" + wanted->GetName() + " \xA7W(\xA7Y" "12\xA7W)\xA7Y");
    EXPECT_EQ(record.text, "");
}
