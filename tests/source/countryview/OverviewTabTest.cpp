// The overview tab over the tiny world: the texts it writes, the coloured
// lines, the relations' filter and both orders, the tooltips, and the
// vassal release from its selection to the command.
#include <algorithm>
#include <string>
#include <vector>

#include "CountryPanelWorld.h"
#include "country/CountryAccess.h"
#include "country/Monarch.h"
#include "countryview/OverviewView.h"
#include "countryview/VassalSelect.h"
#include "countryview/ViewText.h"
#include "gui/OverlappingElementsBox.h"
#include "gui/TooltipData.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/RelationEntry.h"
#include "map/ProvinceTexts.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "text/Localisation.h"
#include "text/TextFormat.h"

namespace {

// Checks the country panel's first tab by pressing its real buttons and comparing what the widgets
// then hold with texts built from the same game state. Open shows the tab and comes before
// anything is read; a test that needs special state sets it up beforehand, or changes it later and
// presses a button, shows the tab again or asks for a tooltip. Tooltips go through the tab, which
// passes a row's widgets on to that row. Frame brings the buttons' state up to date and carries
// out posted commands, so the vassal tests look at the posted texts first and at the countries
// only after a Frame.
class OverviewTabTest : public CountryPanelWorld {
protected:
    COverviewView& Tab() const { return *dynamic_cast<COverviewView*>(m_screen->GetCountryTab(0)); }
    CFixedWindow* Window() const { return TabWindow(0); }
    // A failed ASSERT leaves only this function, not the test that called it, so the tests wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop there as well.
    void Open() {
        m_screen->ShowOverviewTab();
        ASSERT_TRUE(Tab().IsShown());
    }
    // EXPECT is used here because ASSERT cannot return from a function with a result. A missing
    // widget therefore fails the test but still gives back an empty record, and the caller runs
    // on.
    STooltipData TooltipOf(const CGuiObject* widget) const {
        STooltipData record;
        EXPECT_NE(widget, nullptr);
        if (widget) {
            EXPECT_TRUE(Tab().Tooltip(record, *widget)) << widget->GetName();
        }
        return record;
    }
    STooltipData TooltipOf(const char* name) const { return TooltipOf(Window()->FindElement(name)); }
    // Reads the tags from the rows as they stand in the listbox, so a test sees the order shown to
    // the player and not a sorted copy.
    std::vector<CCountryTag> RelationOrder() const {
        std::vector<CCountryTag> tags;
        for (const CRelationEntry* row : Rows<CRelationEntry>(Window()->GetListbox("domestictext_relationlist")))
            tags.push_back(row->GetOther());
        return tags;
    }
    // CFixedPoint takes thousandths, so 50 goes in as 50000 and -20 as -20000. Only the player's
    // status towards the other country is written.
    void SetRelation(const CCountry& other, int32_t whole) {
        m_player->GetDiplomacyStatus(other.GetTag().GetIndex())->SetValue(CFixedPoint(whole * 1000));
    }
    CListboxWidget* VassalList() const {
        return Window()->GetSubWindow("domesticpanel_vassal_select")->GetListbox("domesticpanel_vassal_select_list");
    }
    CButton* VassalButton() const { return Window()->GetButton("vassalls_button"); }
    // The selection opened and its first row's button clicked: the dialog
    // it opened, the row's country in released.
    CVassalCreateionDialogDialogue* OpenReleaseDialog(CCountryTag& released) {
        // Every call presses the button anew, which fills the selection and shows it. With no row
        // the result is null and released stays as the caller left it; with several dialogs open
        // the last one listed is returned.
        VassalButton()->Click();
        const auto rows = Rows<CVassalEntry>(VassalList());
        if (rows.empty()) return nullptr;
        released = rows.front()->GetCountry();
        rows.front()->GetWindow()->GetButton("vassal_selection_button")->Click();
        const auto dialogs = OpenDialogs<CVassalCreateionDialogDialogue>(*m_screen);
        return dialogs.empty() ? nullptr : dialogs.back();
    }
    // Keeps the box's order and skips elements of other types, since the modifier test finds its
    // rows by their position from the end.
    std::vector<CTempModEntry*> TempRows() const {
        std::vector<CTempModEntry*> rows;
        for (auto* row : Window()->GetOverlappingElementsBox("temp_mods_box")->GetElements())
            if (auto* entry = dynamic_cast<CTempModEntry*>(row)) rows.push_back(entry);
        return rows;
    }
};

// A line without a colour code takes the one the lines before it left; a
// line holding yellow leaves yellow, any other coded line white.
TEST(OverviewColourLinesTest, EachLineCarriesTheColourTheLinesBeforeLeft) {
    struct SCase {
        const char* text;
        std::vector<std::string> lines;
    };
    // In the third case white is the later code, yet the next line turns yellow, because holding
    // yellow anywhere decides. In the fourth the red line keeps its own code but leaves white
    // behind, and that white carries on to the third line. The last case shows that a closing line
    // break adds no empty line.
    const SCase cases[] = {
        {"\xA7Wone\n\xA7Ytwo\nthree", {"\xA7Wone", "\xA7Ytwo", "\xA7Ythree"}},
        {"plain\n\xA7Wwhite", {"plain", "\xA7Wwhite"}},
        {"\xA7Yhot \xA7Wcold\nnext", {"\xA7Yhot \xA7Wcold", "\xA7Ynext"}},
        {"\xA7Rred\nnext\nand on", {"\xA7Rred", "\xA7Wnext", "\xA7Wand on"}},
        {"\xA7Yend\n", {"\xA7Yend"}},
    };
    for (const SCase& c : cases) EXPECT_EQ(COverviewView::ColourLines(c.text), c.lines) << c.text;
}

TEST_F(OverviewTabTest, ShowWritesTheLinesTheNumbersAndOneRowPerDiplomaticLine) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string name = m_player->GetName();
    EXPECT_EQ(BoxText(Window(), "domestictext_typeofgov"),
              ViewText("CV_GOVTTYPE", {{"COUNTRY", name}, {"GOVT", m_player->GetGovernment()->GetDisplayName()}}));
    EXPECT_EQ(BoxText(Window(), "domestictext_culture"), m_player->GetPrimaryCulture()->GetName());
    EXPECT_EQ(BoxText(Window(), "domestictext_ranking"), "#" + std::to_string(m_player->GetPrestigeRank()));
    EXPECT_EQ(BoxText(Window(), "domestictext_reputation"), m_player->GetBadboyText());
    // Wrapped to the rows' width: every row starts coloured (a continued
    // line takes its line's colour), and the rows hold the summary's words.
    const std::string summary = m_player->GetDiplomaticSummaryText();
    const auto rows = Rows<CStandardlistboxItem>(Window()->GetListbox("domestictext_textlist"));
    // Wrapping can split a line into several rows but must not lose one, so the number of line
    // breaks is a lower bound and not an exact count.
    ASSERT_GE(rows.size(), static_cast<size_t>(std::count(summary.begin(), summary.end(), '\n')));
    // Reduces a text to its bare letters, so that wrapping and added colours don't count as
    // differences. A colour code is the byte A7 and the letter after it, and both are skipped: a
    // yellow "hot", a blank and a white "cold" come out as "hotcold".
    const auto words = [](const std::string& text) {
        std::string kept;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\xA7') {
                ++i;
                continue;
            }
            if (text[i] != ' ' && text[i] != '\n') kept += text[i];
        }
        return kept;
    };
    std::string shown;
    for (const CStandardlistboxItem* row : rows) {
        const std::string text = BoxText(row->GetWindow(), "text");
        // The single byte is enough here: it shows that a code opens the row, whichever colour it
        // names.
        EXPECT_EQ(text.substr(0, 1), "\xA7") << text;
        shown += text;
    }
    EXPECT_EQ(words(shown), words(summary));
    // Showing the tab leaves the vassal selection closed; only its button opens it.
    EXPECT_FALSE(Window()->GetSubWindow("domesticpanel_vassal_select")->IsVisible());
}

// Names, numbers and dates go in as they are: a ruler named like a key
// shows his name, and nothing is added to the text table.
TEST_F(OverviewTabTest, ARulerNamedLikeAKeyShowsHisNameAndTheTextTableKeepsItsSize) {
    // The name has to be set before Open, which writes the ruler's line.
    m_player->GetMonarch()->SetName("ADMIRAL");
    // Without such a key in the table the test would prove nothing, as there would be no text the
    // name could be mistaken for.
    ASSERT_TRUE(GetTextDatabase()->HasKey("ADMIRAL"));
    // Counted before Open, so that entries added by showing the tab would be noticed as well as
    // those added by the tooltips.
    const size_t entries = GetTextDatabase()->GetEntryCount();
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string ruler = BoxText(Window(), "domestictext_ruler");
    EXPECT_NE(ruler.find("ADMIRAL"), std::string::npos) << ruler;
    // The key's translated text must not turn up; it would mean that the name had been looked up
    // like a key.
    EXPECT_EQ(ruler.find(ViewText("ADMIRAL")), std::string::npos) << ruler;
    // The records are dropped, as these calls matter for what they might add to the table.
    // TooltipOf still expects each widget to exist and to answer.
    for (const char* widget : {"vassalls_button", "domestictext_reputation", "label_reputation",
                               "domestictext_victorypoints", "domestictext_ranking", "domestictext_culture",
                               "domestictext_typeofgov", "shield_hre", "shield_vatican"})
        TooltipOf(widget);
    EXPECT_EQ(GetTextDatabase()->GetEntryCount(), entries);
}

TEST_F(OverviewTabTest, RelationsListLandedForeignCountriesAndSortBothWays) {
    SetRelation(*m_other, 50);
    SetRelation(*m_third, -20);
    ASSERT_NO_FATAL_FAILURE(Open());
    const CCountryTag other = m_other->GetTag(), third = m_third->GetTag();
    // The player, the countries without land and the one whose capital the
    // player has not seen are not listed.
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{other, third})) << "highest first after Show";
    // Show left the list at 50, -20 with the direction descending; the press turns the direction
    // round before sorting, which gives -20, 50.
    Window()->GetButton("sortby_relation_button")->Click();
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{third, other})) << "the first press: lowest first";
    // Equal values keep the countries' order both ways.
    SetRelation(*m_third, 50);
    // Both values are now 50 and the rows stand as third, other. That the press gives other, third
    // shows that ties follow the countries' own order and not the rows' last one.
    Window()->GetButton("sortby_relation_button")->Click();
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{other, third}));
    // Now ascending again, with the same result: turning the direction must not reverse equal
    // values.
    Window()->GetButton("sortby_relation_button")->Click();
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{other, third}));
    // By name: the first press after building runs Z to A; Show keeps the
    // direction.
    SetCountryName(other.GetText(), "Bravo");
    SetCountryName(third.GetText(), "Alpha");
    // Descending by name puts Bravo before Alpha, so other comes first although it also leads in
    // the countries' order; the next press tells the two apart.
    Window()->GetButton("sortby_nation_button")->Click();
    EXPECT_TRUE(Tab().IsNationDescending());
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{other, third}));
    Window()->GetButton("sortby_nation_button")->Click();
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{third, other}));
    // The relation order stood at ascending after three presses, so finding it descending shows
    // that Show resets it. The name order was left ascending and has to stay so.
    m_screen->ShowOverviewTab();
    EXPECT_TRUE(Tab().IsRelationDescending());
    EXPECT_FALSE(Tab().IsNationDescending());
    // Equal names: A to Z keeps the countries' order, Z to A reverses it.
    SetCountryName(third.GetText(), "Bravo");
    // The kept direction was ascending, so this press sorts Z to A. Unlike the relation order,
    // this one runs the whole list backwards, equal names included.
    Window()->GetButton("sortby_nation_button")->Click();
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{third, other}));
    Window()->GetButton("sortby_nation_button")->Click();
    EXPECT_EQ(RelationOrder(), (std::vector<CCountryTag>{other, third}));
}

TEST_F(OverviewTabTest, ARelationRowAnswersItsOwnTooltip) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto rows = Rows<CRelationEntry>(Window()->GetListbox("domestictext_relationlist"));
    ASSERT_FALSE(rows.empty());
    STooltipData expected;
    rows[0]->GetTooltip(expected);
    // The widget asked about lies inside the row's window, so the tab has to find the row it
    // belongs to before it can answer.
    const STooltipData shown = TooltipOf(rows[0]->GetWindow()->FindElement("value"));
    // The row's own record may carry blanks at its ends; the tab trims both parts, so the expected
    // texts are trimmed the same way.
    EXPECT_EQ(shown.header, TrimProvinceText(expected.header));
    EXPECT_EQ(shown.text, TrimProvinceText(expected.text));
}

TEST_F(OverviewTabTest, TheNumbersTooltipsShowTheirValues) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The raw values are thousandths, so a raw 2500 is written as 2.5 with two decimals. The limit
    // follows the slash in the same form.
    const std::string badboy = ViewDecimal(static_cast<float>(m_player->GetBadboy().GetRaw()) / 1000.0f, 2) + "/" +
                               ViewDecimal(static_cast<float>(m_player->GetBadboyLimit().GetRaw()) / 1000.0f, 2);
    EXPECT_EQ(TooltipOf("label_reputation").header, badboy);
    EXPECT_EQ(TooltipOf("label_reputation").text, "");
    const STooltipData reputation = TooltipOf("domestictext_reputation");
    EXPECT_EQ(reputation.header, badboy);
    // The text closes by going back to white. The length less two needs a text of at least two
    // bytes, otherwise substr throws.
    EXPECT_EQ(reputation.text.substr(reputation.text.size() - 2), "\xA7W");
    EXPECT_EQ(reputation.text.rfind(ViewText("BADBOY_DRO_1"), 0), 0u) << reputation.text;
    EXPECT_EQ(TooltipOf("domestictext_ranking").header,
              ViewText("CVIEW_RANK", {{"VALUE", "#" + std::to_string(m_player->GetPrestigeRank())}}));
    // Prestige is divided by 10 and not by 1000 like the reputation, so a raw 250 reads as 25.
    const std::string prestige = ViewDecimal(static_cast<float>(m_player->GetPrestige().GetRaw()) / 10.0f, 2);
    EXPECT_EQ(TooltipOf("domestictext_victorypoints").header.rfind(ViewText("CVIEW_PRESTIGE", {{"VALUE", prestige}}), 0),
              0u);
    // Every trimmed text starts and ends on no blank.
    for (const char* widget : {"domestictext_reputation", "domestictext_victorypoints", "domestictext_culture"}) {
        const STooltipData record = TooltipOf(widget);
        // Trimming a trimmed text changes nothing, so a difference here means that a blank was
        // left at one of the ends.
        EXPECT_EQ(record.header, TrimProvinceText(record.header)) << widget;
        EXPECT_EQ(record.text, TrimProvinceText(record.text)) << widget;
    }
}

TEST_F(OverviewTabTest, TheGovernmentTooltipNamesTheNextElectionOnlyForATerm) {
    struct SCase {
        const char* government;
        bool election;
    };
    // One government without elections and one with them, taken through the same steps, so that
    // only the government can account for the election line.
    for (const SCase c : {SCase{"crown_rule", false}, SCase{"merchant_league", true}}) {
        const CGovernment* government = GetGovernmentDatabase().Find(c.government);
        ASSERT_NE(government, nullptr) << c.government;
        m_player->SetGovernment(government, false);
        m_player->SetLastElection(CKT7Date("1450.3.1"));
        ASSERT_NO_FATAL_FAILURE(Open());
        const STooltipData record = TooltipOf("domestictext_typeofgov");
        EXPECT_EQ(record.header.rfind("\xA7Y" + government->GetDisplayName() + "\xA7W\n", 0), 0u) << record.header;
        CKT7Date next("1450.3.1");
        // The next election is the last one plus the government's duration: a term of four years
        // would give 1454.3.1.
        next.AddYears(government->GetDuration());
        const std::string line = ViewText("NEXT_ELECTION") + ": \xA7Y" + next.ToDisplayString() + "\xA7W\n";
        // Compares found with expected, so the one check demands the line for the league and
        // forbids it for the crown, for which the line is built all the same.
        EXPECT_EQ(record.header.find(line) != std::string::npos, c.election) << c.government << ": " << record.header;
        EXPECT_NE(record.header.find(government->GetTooltip(*m_player)), std::string::npos);
        EXPECT_EQ(record.text, "");
    }
}

TEST_F(OverviewTabTest, TheCultureTooltipListsTheGroupsOthersAndTheAcceptedCultures) {
    const CCulture* primary = m_player->GetPrimaryCulture();
    ASSERT_NE(primary, nullptr);
    const CCultureGroup* group = primary->GetGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    STooltipData record = TooltipOf("domestictext_culture");
    EXPECT_EQ(record.header.rfind(ViewText("PRIMARYCULTURE", {{"CULTURE", primary->GetName()}, {"GROUP", group->GetName()}}), 0),
              0u);
    // The group's cultures in their own order, each on an indented yellow line; the primary one is
    // left out because the header names it.
    std::string others;
    for (const auto& culture : group->GetCultures())
        if (culture.get() != primary) others += "\n  \xA7Y" + culture->GetName() + "\xA7W";
    // The heading belongs to the list: a group holding nothing but the primary culture must leave
    // the text empty, without a lone heading.
    EXPECT_EQ(record.text, TrimProvinceText(others.empty() ? std::string() : ViewText("same_culture_group") + others));
    // A culture taken in adds its entry after the group's.
    const CCulture* accepted = nullptr;
    // Any culture from outside the group will do. The loop runs to its end, so the last group that
    // fits supplies it.
    for (const CCultureGroup* other : GetCultureDatabase().GetEntries())
        if (other && other != group && !other->GetCultures().empty()) accepted = other->GetCultures().front().get();
    ASSERT_NE(accepted, nullptr);
    m_player->AddAcceptedCulture(accepted, false);
    // Asked for again without showing the tab anew: the tooltip is put together from the country's
    // state at the moment of asking.
    record = TooltipOf("domestictext_culture");
    const std::string tail = ViewText("SECONDARYCULTURE") + "\n  \xA7Y" + accepted->GetName() + "\xA7W";
    // Keeps the subtraction in the next line from wrapping round when the text is shorter than the
    // expected ending.
    ASSERT_GE(record.text.size(), tail.size());
    EXPECT_EQ(record.text.substr(record.text.size() - tail.size()), tail);
}

TEST_F(OverviewTabTest, ATimedModifierShowsItsEndOnlyWhileItIsAhead) {
    // The second argument counts days from the current date: 0 ends today, which is no longer
    // ahead, and 1 ends tomorrow.
    m_player->AddTimedModifier("harvest_bounty", 0);
    m_player->AddTimedModifier("royal_pageant", 1);
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto rows = TempRows();
    const size_t triggered = m_player->GetTriggeredModifiers().size();
    // The triggered modifiers' rows come first and the timed ones follow in the order they were
    // added, so the two from above are the last two rows.
    ASSERT_EQ(rows.size(), triggered + m_player->GetTimedModifiers().size());
    const CTempModEntry& today = *rows[rows.size() - 2];
    const CTempModEntry& tomorrow = *rows[rows.size() - 1];
    const std::string expires = ViewText("EXPIRES_ON", {{"DATE", ""}});
    const std::string marker = expires.substr(0, expires.find_last_not_of(' ') + 1);
    const STooltipData todayRecord = TooltipOf(today.GetWindow()->FindElement("strip_temp_mods"));
    // An exact comparison, so an expiry line after the description would fail it.
    EXPECT_EQ(todayRecord.text, today.GetModifier().GetDescription());
    EXPECT_EQ(todayRecord.header, today.GetModifier().GetDisplayName() + "\n" + today.GetModifier().GetEffectsText());
    CKT7Date end = State().GetCurrentDate();
    end.AddDays(1);
    EXPECT_EQ(TooltipOf(tomorrow.GetWindow()->FindElement("strip_temp_mods")).text,
              tomorrow.GetModifier().GetDescription() + "\n" + ViewText("EXPIRES_ON", {{"DATE", end.ToDisplayString()}}));
    // Triggered modifiers have no end.
    for (size_t i = 0; i < triggered; ++i)
        EXPECT_EQ(TooltipOf(rows[i]->GetWindow()->FindElement("strip_temp_mods")).text,
                  rows[i]->GetModifier().GetDescription());
}

TEST_F(OverviewTabTest, TheVassalRowsNameUpToThreeProvincesAndCountOnlyWhatThePlayerHolds) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The button's state is worked out in the frame update, so it is read only after one.
    Frame();
    ASSERT_TRUE(VassalButton()->IsEnabled());
    EXPECT_EQ(TooltipOf("vassalls_button").header, ViewText("LIBERATE_VASSAL"));
    VassalButton()->Click();
    EXPECT_TRUE(Window()->GetSubWindow("domesticpanel_vassal_select")->IsVisible());
    const auto rows = Rows<CVassalEntry>(VassalList());
    ASSERT_EQ(rows.size(), 2u);
    for (const CVassalEntry* row : rows) {
        std::string provinces;
        // The small release has its cores in provinces 1 to 3, the big one in 4 to 7, of which 7
        // starts out occupied.
        const bool small = row->GetCountry() == m_smallRelease->GetTag();
        const int32_t first = small ? 1 : 4;
        // The big release's fourth core is occupied: neither counted nor named.
        for (int32_t i = first; i < first + 3; ++i) provinces += (i == first ? " " : ", ") + m_land[i]->GetName();
        EXPECT_EQ(row->GetReleasedProvinces().size(), 3u);
        EXPECT_EQ(BoxText(row->GetWindow(), "provinces"), ViewText("VASSALPROV") + provinces);
        EXPECT_EQ(TooltipOf(row->GetWindow()->FindElement("vassal_selection_button")).header,
                  TrimProvinceText(ViewText("VASSALSELECT", {{"NAME", row->GetCountry().GetName()}}) + provinces));
    }
    // Once the fourth is the player's own again, the count stands in.
    Give(m_land[7], m_player);
    // Pressing the button while the selection is open fills the list again, so the rows found
    // earlier must not be used after this.
    VassalButton()->Click();
    for (const CVassalEntry* row : Rows<CVassalEntry>(VassalList())) {
        if (row->GetCountry() == m_bigRelease->GetTag()) {
            // Four provinces are one more than the names shown, so the row gives the number 4 and
            // no names at all.
            EXPECT_EQ(BoxText(row->GetWindow(), "provinces"), ViewText("VASSALPROVNUM", {{"NUMBER", "4"}}));
        }
    }
    // The back button closes the selection only; the tab around it stays visible.
    Window()->GetSubWindow("domesticpanel_vassal_select")->GetButton("back_button")->Click();
    EXPECT_FALSE(Window()->GetSubWindow("domesticpanel_vassal_select")->IsVisible());
    EXPECT_TRUE(Window()->IsVisible());
}

// Agreeing posts the release; the second dialog for the same country ends
// once the first has made it.
TEST_F(OverviewTabTest, AgreeingReleasesTheVassalAndTheButtonWaitsUntilItExists) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Frame();
    CCountryTag released, again;
    // Opened first, despite its name, and never clicked: it stands for a dialog whose country
    // comes into being by other means.
    CVassalCreateionDialogDialogue* second = OpenReleaseDialog(again);
    CVassalCreateionDialogDialogue* dialog = OpenReleaseDialog(released);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(second, dialog);
    // Both calls took the list's first row. Had they got different countries, the second dialog
    // would have no reason to close.
    ASSERT_EQ(again, released);
    EXPECT_FALSE(dialog->GetWindow()->IsMoveable());
    EXPECT_FALSE(Window()->GetSubWindow("domesticpanel_vassal_select")->IsVisible()) << "the selection closes";
    dialog->GetWindow()->GetButton("AgreeButton")->Click();
    EXPECT_EQ(m_posted.Count({"createvassal", "from=\"" + released.GetText() + "\"",
                              "to=\"" + m_player->GetTag().GetText() + "\""}),
              1u)
        << ::testing::PrintToString(m_posted.texts);
    // The click itself marks the country as pending, before the command has run. That keeps the
    // button locked in between, so the player cannot start another release meanwhile.
    EXPECT_EQ(Tab().GetPendingVassal(), released);
    EXPECT_FALSE(VassalButton()->IsEnabled());
    EXPECT_EQ(TooltipOf("vassalls_button").header, ViewText("VASSALPENDING"));
    // This frame carries out the posted command; the new country then owns land, which is what
    // ends both dialogs.
    Frame();
    EXPECT_GT(Country(released)->GetNumOfProvinces(), 0) << "the release is carried out";
    EXPECT_TRUE(OpenDialogs<CVassalCreateionDialogDialogue>(*m_screen).empty()) << "both dialogs end";
    // The pending mark is checked after one more frame, in which the tab can find the country on
    // the map and drop it.
    Frame();
    EXPECT_FALSE(Tab().GetPendingVassal().IsValid());
}

// A dialog left open while its overlord went to war still posts on agree,
// and the command refuses: nothing is released.
TEST_F(OverviewTabTest, ADialogLeftOpenIntoAWarReleasesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Frame();
    CCountryTag released;
    ASSERT_NE(OpenReleaseDialog(released), nullptr);
    // War comes after the dialog is open, as the button is disabled once the country is at war and
    // no dialog could be opened then.
    SetAtWar(m_other->GetTag(), m_player->GetTag(), true);
    Frame();
    EXPECT_FALSE(VassalButton()->IsEnabled());
    EXPECT_EQ(TooltipOf("vassalls_button").header, ViewText("NOVASSALS"));
    // War closes the way to new dialogs but not the open one, which goes only when its country
    // owns land.
    const auto dialogs = OpenDialogs<CVassalCreateionDialogDialogue>(*m_screen);
    ASSERT_EQ(dialogs.size(), 1u) << "the dialog stays while the country owns nothing";
    dialogs[0]->GetWindow()->GetButton("AgreeButton")->Click();
    // The command must have been posted, otherwise the checks below would pass merely because
    // nothing was ever sent.
    EXPECT_EQ(m_posted.Count({"createvassal"}), 1u);
    Frame();
    EXPECT_EQ(Country(released)->GetNumOfProvinces(), 0);
    // Provinces 1 to 3 are the small release's cores and have to remain the player's after the
    // refused command.
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(m_land[i]->GetOwnerTag(), m_player->GetTag());
}

}  // namespace
