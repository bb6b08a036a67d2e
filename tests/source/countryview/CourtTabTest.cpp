// The court tab over the tiny world: the seats, the selection of a seat
// with its candidates, their hiring rows and the confirmations.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "countryview/AdvisorDialogs.h"
#include "countryview/CourtView.h"
#include "countryview/ViewText.h"
#include "country/Monarch.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7DialogGui.h"
#include "rules/AdvisorType.h"
#include "system/System.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "rules/Defines.h"
#include "source/countryview/CourtWorld.h"
#include "support/LogCapture.h"

namespace {

// A single byte, not a UTF-8 sequence, because the expected texts are compared with the window
// texts byte for byte.
const std::string kCurrency = "\xA4";

}  // namespace

// The helpers ask the screen for the tab, its windows and its rows at each call and store nothing.
// A test should call them again after a frame that may build the candidate list anew, instead of
// holding on to the rows it got before.
class CourtTabTest : public CourtWorld {
protected:
    // Tab 3 has to be a CCourtView: for another type the cast gives null, and the result is
    // dereferenced without a check. IsTheCourtTabOfThePanel therefore asserts the cast before it
    // calls this.
    CCourtView& Court() const { return *dynamic_cast<CCourtView*>(m_screen->GetCountryTab(3)); }
    CFixedWindow* Seat(int32_t i) const { return Court().GetSlot(i).GetWindow(); }
    CFixedWindow* Select() const { return Court().GetSelectionWindow(); }
    // Without a candidate list the result is empty. A row of another type is kept as a null entry,
    // so the size matches the list's own row count; the Rows template of CountryPanelWorld drops
    // such rows instead.
    std::vector<CSelectNewAdvisor*> Rows() const {
        std::vector<CSelectNewAdvisor*> rows;
        if (CListboxWidget* list = Court().GetCandidateList())
            for (CStandardlistboxItem* row : list->GetRows()) rows.push_back(dynamic_cast<CSelectNewAdvisor*>(row));
        return rows;
    }
    // The monthly pay of a human's advisor of the skill.
    CFixedPoint Pay(const CAdvisor& advisor) const { return advisor.GetCost(m_tag); }
    // Builds the text expected in a seat and in a candidate row. The raw pay counts thousandths,
    // so a raw 1500 is handed on as 1.5, shown with one decimal and followed by the currency byte,
    // a space and the localised label.
    std::string MonthlyText(const CAdvisor& advisor) const {
        return ViewDecimal(static_cast<float>(Pay(advisor).GetRaw()) / 1000.0f, 1) + kCurrency + " " +
               ViewText("COUVIEW_MCOST");
    }
};

TEST_F(CourtTabTest, IsTheCourtTabOfThePanel) {
    ASSERT_NE(dynamic_cast<CCourtView*>(m_screen->GetCountryTab(3)), nullptr);
    EXPECT_EQ(Court().Name(), "COURT");
    ASSERT_NE(Court().GetWindow(), nullptr);
    EXPECT_EQ(Court().GetWindow()->GetTag(), "court_view");
    // Each seat is a sub window of the court window, named by its index from "0" to "2". The
    // pointers are compared, so a second window that merely looks the same would fail.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Court().GetWindow()->GetSubWindow(std::to_string(i)), Seat(i));
    m_screen->ShowCourtTab();
    EXPECT_TRUE(m_screen->GetDomesticPanel()->IsVisible());
    EXPECT_TRUE(Court().GetWindow()->IsVisible());
    // One whole frame has to leave the panel and the tab visible; the checks before it only cover
    // the state right after the call.
    m_screen->Update();
    EXPECT_TRUE(m_screen->GetDomesticPanel()->IsVisible());
    EXPECT_TRUE(Court().GetWindow()->IsVisible());
}

// Courts of three, two and none: the seats stand a step apart, each shows
// its advisor in list order, the empty ones the null advisor.
TEST_F(CourtTabTest, SeatsShowTheCourtInOrderAndTheEmptyOnesAsNoAdvisor) {
    // The expected places are read from the interface templates, so the test follows a changed
    // layout. Seat 2, for example, belongs at the start plus twice the step.
    const CGui& gui = m_screen->GetGui();
    const SGuiPoint start = gui.GetTemplatePosition("domestic_advisor_start");
    const SGuiPoint step = gui.GetTemplatePosition("domestic_advisor_offset");
    // With a step of zero the three seats would share one height, and the vertical checks below
    // could no longer tell them apart.
    ASSERT_NE(step.y, 0) << "the offset comes from the interface files";
    const std::vector<std::string> names = {"Ansel Marr", "Brida Holt", "Cato Venn"};
    // The sizes fall, so seats filled in one round have to be emptied in a later one: seat 2 must
    // lose Cato Venn when the court shrinks to two, and seats 0 and 1 their advisors when it
    // shrinks to none.
    for (int32_t size : {3, 2, 0}) {
        SCOPED_TRACE(size);
        ClearCourt();
        for (int32_t i = 0; i < size; ++i) Seated(names[static_cast<size_t>(i)], Shifted(-1));
        m_screen->ShowCourtTab();
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CFixedWindow* seat = Seat(i);
            ASSERT_NE(seat, nullptr);
            EXPECT_TRUE(seat->IsVisible());
            EXPECT_EQ(seat->GetPosition().x, start.x + i * step.x);
            EXPECT_EQ(seat->GetPosition().y, start.y + i * step.y);
            CButton* button = seat->GetButton("greatmen_button");
            ASSERT_NE(button, nullptr);
            if (i < size) {
                // The seat index is also the index in the country's advisor list; the tab does not
                // sort the court.
                const CAdvisor& advisor = *m_player->GetAdvisors()[static_cast<size_t>(i)];
                EXPECT_EQ(Text(seat, "domestictext_greatmen_name"), names[static_cast<size_t>(i)]);
                EXPECT_EQ(Text(seat, "domestictext_greatmen_value"), MonthlyText(advisor));
                EXPECT_EQ(Text(seat, "domestictext_greatmen_desc"), ViewText("ADVISOR_DESC", {{"AGE", "5"}}));
                EXPECT_EQ(Text(seat, "domestictext_greatmen_effect"), advisor.GetModifier().GetEffectsText());
                EXPECT_EQ(seat->GetIcon("greatman_skill")->GetLayer(), 4) << "skill 3 shows frame 4";
                EXPECT_TRUE(seat->GetIcon("greatman_skill")->IsVisible());
                // The button carries the index of the advisor's type, and an empty seat carries 0.
                // The check for a value above 0 keeps the two cases apart, as a type with index 0
                // would look like an empty seat.
                EXPECT_EQ(button->GetValue(), advisor.GetType()->GetIndex());
                EXPECT_GT(button->GetValue(), 0);
            } else {
                EXPECT_EQ(Text(seat, "domestictext_greatmen_name"), Localised("NO_ADVISOR"));
                for (const char* box : {"domestictext_greatmen_effect", "domestictext_greatmen_value",
                                        "domestictext_greatmen_desc", "domestictext_greatmen_title"})
                    EXPECT_EQ(Text(seat, box), "") << box;
                EXPECT_FALSE(seat->GetIcon("greatman_skill")->IsVisible());
                EXPECT_EQ(button->GetValue(), 0);
            }
        }
    }
}

TEST_F(CourtTabTest, RulerSkillsShowAsFramesBetweenZeroAndSix) {
    CMonarch* monarch = m_player->GetMonarch();
    ASSERT_NE(monarch, nullptr);
    m_screen->ShowCourtTab();
    CFixedWindow* window = Court().GetWindow();
    // The argument is the skill plus one. The two fixed cases below pin the ends of the range:
    // skill 2 gives frame 0 and skill 8 gives frame 6. An advisor's skill icon follows a different
    // rule, where skill 3 shows frame 4.
    EXPECT_EQ(window->GetIcon("administration_skill")->GetLayer(), CInGameIdler::GetSkillFrame(monarch->GetADM() + 1));
    EXPECT_EQ(CInGameIdler::GetSkillFrame(2 + 1), 0);
    EXPECT_EQ(CInGameIdler::GetSkillFrame(8 + 1), 6);
    EXPECT_EQ(Text(window, "domestictext_rulername"), monarch->GetName());
    STooltipData tip;
    // Tooltip returns whether it has something to show for the element, so the result is asserted
    // before the header and text are read.
    ASSERT_TRUE(Court().Tooltip(tip, *window->GetIcon("military_skill")));
    EXPECT_EQ(tip.header, ViewText("COURT_MIL", {{"VALUE", std::to_string(monarch->GetMIL())}}));
    EXPECT_EQ(tip.text, monarch->GetMILEffectsText());
}

// Hired a month ago less a day, the seat is locked with the first free day
// in its tooltip; from that day on Refresh enables it again.
TEST_F(CourtTabTest, ASeatHiredUnderAMonthAgoIsLockedUntilItsReplaceDate) {
    // Both cases sit at the edge of the lock. If today were 15 March, DayOf would be hired on 15
    // February and be free today, while DayBefore would be hired on 16 February and stay locked
    // until 16 March.
    struct SCase {
        const char* name;
        int32_t days;  // added to a month ago
        bool locked;
    } cases[] = {{"DayBefore", 1, true}, {"DayOf", 0, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCourt();
        CAdvisor& advisor = Seated("Dara Lusk", Shifted(0, -1, c.days));
        m_screen->ShowCourtTab();
        // The button is read after a panel update because the tab's Refresh sets the lock again
        // from the current date.
        m_screen->UpdateCountryPanel();
        CButton* button = Seat(0)->GetButton("greatmen_button");
        EXPECT_EQ(button->IsEnabled(), !c.locked);
        STooltipData tip;
        // For a seat that is free the button must have no tooltip, so here a false return is the
        // expected result and not a failure.
        EXPECT_EQ(Court().Tooltip(tip, *button), c.locked);
        if (c.locked) {
            EXPECT_EQ(tip.header, ViewText("CANT_FIRE_ADVISOR") + "\xA7Y" + advisor.GetMonthAfterHire().ToDisplayString() +
                                      "\xA7W");
        }
    }
}

TEST_F(CourtTabTest, RefreshLaysTheSeatsOutAgainWhenTheCourtChanges) {
    Seated("Ansel Marr", Shifted(-1));
    m_screen->ShowCourtTab();
    // The second advisor is seated after the tab was shown. Changing the court does not touch the
    // windows by itself, so seat 1 still reads as empty until the panel is updated.
    CAdvisor& second = Seated("Brida Holt", Shifted(-1));
    EXPECT_EQ(Text(Seat(1), "domestictext_greatmen_name"), Localised("NO_ADVISOR"));
    m_screen->UpdateCountryPanel();
    // The slot has to refer to the very advisor that sits in the court, so the addresses are
    // compared and not just the names.
    EXPECT_EQ(&Court().GetSlot(1).GetAdvisor(), &second);
    EXPECT_EQ(Text(Seat(1), "domestictext_greatmen_name"), "Brida Holt");
}

// The candidates: those available to the country, by skill, the highest
// first, equal skills in pool order; one new and born abroad is left out,
// one new and born at home carries the exclusive mark.
TEST_F(CourtTabTest, CandidatesComeBySkillWithTiesInPoolOrder) {
    // The pool is filled out of skill order on purpose. Abroad has the highest skill, so it would
    // head the list if it were not left out, and it stands between the two advisors of skill 4,
    // whose pool order must survive the sort.
    Pooled("Low", 2, Shifted(-3));
    Pooled("TieFirst", 4, Shifted(-3));
    Pooled("Abroad", 5, Today(), m_abroad);
    Pooled("TieSecond", 4, Shifted(-3));
    Pooled("Home", 3, Today());
    // The treasury is far above the prices here, since a row that cannot be paid for carries
    // another tooltip header and the comparison with RECRUIT_ADVISOR below would fail.
    m_player->SetTreasury(CFixedPoint(100000000));
    m_screen->ShowCourtTab();
    Court().OpenSelection(0);
    EXPECT_FALSE(Seat(0)->IsVisible()) << "the seats hide while a seat is open";
    EXPECT_TRUE(Select()->IsVisible());
    std::vector<std::string> order;
    for (CSelectNewAdvisor* row : Rows()) order.push_back(row->GetAdvisor().GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"TieFirst", "TieSecond", "Home", "Low"}));
    EXPECT_FALSE(Select()->FindElement("no_advisors_label")->IsVisible());
    for (CSelectNewAdvisor* row : Rows()) {
        SCOPED_TRACE(row->GetAdvisor().GetName());
        const bool exclusive = row->GetAdvisor().GetName() == "Home";
        EXPECT_EQ(row->GetWindow()->GetIcon("great_men_exclusive_overlay")->IsVisible(), exclusive);
        STooltipData tip = row->GetTooltip(row->GetHireButton());
        std::string header = ViewText("RECRUIT_ADVISOR");
        // An exclusive candidate keeps the plain header and gets a second line in brackets with
        // the date its exclusivity ends. The overlay icon and this line have to agree on the same
        // advisor.
        if (exclusive)
            header += "\n(" + ViewText("ADV_EXCLUSIVE", {{"DATE", courttext::ExclusiveUntil(row->GetAdvisor()).ToDisplayString()}}) +
                      ")";
        EXPECT_EQ(tip.header, header);
        EXPECT_EQ(tip.text, row->GetAdvisor().GetType()->GetDisplayName() + "\n" +
                                row->GetAdvisor().GetType()->GetDescription());
    }
}

TEST_F(CourtTabTest, AnEmptySeatOffersNoDismissalAndAnEmptyPoolShowsTheLabel) {
    m_screen->ShowCourtTab();
    Court().OpenSelection(1);
    EXPECT_FALSE(Select()->GetButton("dismiss_button")->IsEnabled());
    EXPECT_TRUE(Select()->FindElement("no_advisors_label")->IsVisible());
    EXPECT_EQ(Text(Select(), "domestictext_greatmen_selection_name_current"), Localised("NO_ADVISOR"));
    EXPECT_FALSE(Select()->GetIcon("greatman_skill")->IsVisible());
    // Clicking the disabled button must have no effect. An opened confirmation would be among the
    // screen's updateables, so a count of zero shows that none was made.
    Select()->GetButton("dismiss_button")->Click();
    EXPECT_EQ(m_screen->GetUpdateableCount(), 0u);
}

// The price: 30 months of pay for an advisor of this year, 10 for one 20
// years old; the row shows one decimal, the dialog two.
TEST_F(CourtTabTest, HirePriceFallsWithAgeAndRowAndDialogShowItAsTold) {
    // Each year since the advisor appeared takes one month of pay off the starting 30: one year
    // gives 29 and twenty years give 10. The three advisors share skill 3, so the pay of the first
    // serves as the unit for them all.
    CAdvisor& fresh = Pooled("Fresh", 3, Shifted(-1, 0, 0));
    CAdvisor& old = Pooled("Old", 3, Shifted(-20));
    const CFixedPoint pay = Pay(fresh);
    // With a pay of zero each product below would be zero too, and the price checks would pass
    // whatever the factor.
    ASSERT_GT(pay.GetRaw(), 0);
    EXPECT_EQ(fresh.GetHireCost(m_tag, Today()).GetRaw(), pay.GetRaw() * 29);
    // Two months do not make a year, so this one still costs the full 30 months of pay.
    CAdvisor& young = Pooled("Young", 3, Shifted(0, -2));
    EXPECT_EQ(young.GetHireCost(m_tag, Today()).GetRaw(), pay.GetRaw() * 30) << "appeared this year";
    EXPECT_EQ(old.GetHireCost(m_tag, Today()).GetRaw(), pay.GetRaw() * 10);
    m_player->SetTreasury(CFixedPoint(100000000));
    m_screen->ShowCourtTab();
    Court().OpenSelection(0);
    for (CSelectNewAdvisor* row : Rows()) {
        const CAdvisor& advisor = row->GetAdvisor();
        SCOPED_TRACE(advisor.GetName());
        const float price = static_cast<float>(advisor.GetHireCost(m_tag, Today()).GetRaw()) / 1000.0f;
        EXPECT_EQ(Text(row->GetWindow(), "purchase_cost"), ViewDecimal(price, 1));
        EXPECT_EQ(Text(row->GetWindow(), "value"), MonthlyText(advisor));
        EXPECT_EQ(Text(row->GetWindow(), "purchase"), ViewText("COUVIEW_PCOST"));
    }
    // Selecting a row opens the confirmation and does not hire yet. The skills are equal, so pool
    // order decides and the front row is Fresh, at 29 months of pay.
    Rows().front()->Select();
    auto dialogs = OpenDialogs<CConfirmNewAdvisor>(*m_screen);
    ASSERT_EQ(dialogs.size(), 1u);
    const CAdvisor& chosen = Rows().front()->GetAdvisor();
    const float now = static_cast<float>(chosen.GetHireCost(m_tag, Today()).GetRaw()) / 1000.0f;
    EXPECT_EQ(dialogs[0]->GetWindow()->GetTextLabel("Title")->GetText(), ViewText("CONFIRMGMTITLE"));
    EXPECT_EQ(dialogs[0]->GetWindow()->GetTextLabel("Description")->GetText(),
              ViewText("CONFIRMGMDESC", {{"NAME", chosen.GetName()},
                                         {"NOW", ViewDecimal(now, 2)},
                                         {"LATER", ViewDecimal(static_cast<float>(Pay(chosen).GetRaw()) / 1000.0f, 2)}}));
}

// A treasury equal to the price is not enough.
TEST_F(CourtTabTest, ATreasuryEqualToThePriceCannotHire) {
    CAdvisor& advisor = Pooled("Dear", 4, Shifted(-2));
    const CFixedPoint price = advisor.GetHireCost(m_tag, Today());
    for (int32_t extra : {0, 1}) {
        SCOPED_TRACE(extra);
        // One raw unit is a thousandth, the smallest step there is. With a price of 30.000 a
        // treasury of 30.000 is refused and one of 30.001 is enough, which pins the comparison as
        // strictly greater.
        m_player->SetTreasury(CFixedPoint::FromRaw(price.GetRaw() + extra));
        // The tab is shown and the seat opened anew in each round, so that the row is built with
        // the treasury just set.
        m_screen->ShowCourtTab();
        Court().OpenSelection(0);
        ASSERT_EQ(Rows().size(), 1u);
        CSelectNewAdvisor& row = *Rows().front();
        EXPECT_EQ(row.GetHireButton()->IsEnabled(), extra > 0);
        const STooltipData tip = row.GetTooltip(row.GetHireButton());
        if (extra == 0) {
            EXPECT_EQ(tip.header, ViewText("RECRUIT_CANT_AFFORD",
                                           {{"COST", ViewDecimal(static_cast<float>(price.GetRaw()) / 1000.0f, 1)}}));
        }
        else
            EXPECT_EQ(tip.header, ViewText("RECRUIT_ADVISOR"));
    }
}

// The open list follows the pool: a row whose advisor left, or a hireable
// advisor without a row, builds it again.
TEST_F(CourtTabTest, AStaleCandidateListIsBuiltAgain) {
    CAdvisor& first = Pooled("First", 3, Shifted(-2));
    Pooled("Second", 2, Shifted(-2));
    m_player->SetTreasury(CFixedPoint(100000000));
    m_screen->ShowCourtTab();
    Court().OpenSelection(2);
    // The counter rises by one whenever the candidate list is built. It is compared with its value
    // after opening, so the test does not depend on how many builds opening the seat takes.
    const int32_t built = Court().GetSelectionCount();
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(Court().GetSelectionCount(), built) << "nothing changed";
    // The list still holds a row for the advisor who leaves here; the next update has to notice
    // that and build the list again.
    Pool().Remove(&first);
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(Court().GetSelectionCount(), built + 1);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows().front()->GetAdvisor().GetName(), "Second");
    // Building the list again must keep the seat the player had open. Falling back to seat 0 would
    // aim the next hire at the wrong seat.
    EXPECT_EQ(Court().GetSelectedSlot(), 2);
    // The opposite case: the existing row is still valid, but a hireable advisor has none, which
    // has to count as stale as well.
    Pooled("Third", 4, Shifted(-2));
    m_screen->UpdateCountryPanel();
    EXPECT_EQ(Court().GetSelectionCount(), built + 2);
    EXPECT_EQ(Rows().size(), 2u);
}

// Agreeing posts the change for the seat, closes and rebuilds the panel;
// the newcomer joins at the end, so replacing seat 0 of three puts it in
// seat 2; a dismissal of seat 0 leaves seat 2 empty.
TEST_F(CourtTabTest, ReplacingSeatZeroAppendsTheNewcomerAndADismissalEmptiesTheLastSeat) {
    // The court goes from Ansel, Brida, Cato to Brida, Cato, Newcomer with the hire, and to Cato,
    // Newcomer with the dismissal. A seat number is a position in the list and not a fixed place,
    // so those behind a removed advisor move up.
    Seated("Ansel Marr", Shifted(-1));
    Seated("Brida Holt", Shifted(-1));
    Seated("Cato Venn", Shifted(-1));
    CAdvisor& newcomer = Pooled("Newcomer", 3, Shifted(-2));
    m_player->SetTreasury(CFixedPoint(100000000));
    m_screen->ShowCourtTab();
    Court().OpenSelection(0);
    ASSERT_EQ(Rows().size(), 1u);
    Rows().front()->Select();
    auto dialogs = OpenDialogs<CConfirmNewAdvisor>(*m_screen);
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0]->GetWindow()->GetButton("AgreeButton")->Click();
    // Agreeing posts exactly one order. It names the country, the seat to be replaced and the
    // newcomer's id; the court itself changes when the order is carried out in the next frame.
    ASSERT_EQ(m_orders.texts.size(), 1u);
    EXPECT_EQ(m_orders.Count({"change_advisor", "country=\"" + m_tag.GetText() + "\"", "index=0",
                              "id=" + std::to_string(newcomer.GetId().GetNumber())}),
              1u)
        << m_orders.texts[0];
    m_screen->Update();
    EXPECT_EQ(OpenDialogs<CConfirmNewAdvisor>(*m_screen).size(), 0u) << "closed";
    ASSERT_EQ(m_player->GetAdvisors().size(), 3u);
    EXPECT_EQ(m_player->GetAdvisors()[2], &newcomer);
    EXPECT_FALSE(Select()->IsVisible()) << "the rebuild shows the seats again";
    EXPECT_EQ(Text(Seat(2), "domestictext_greatmen_name"), "Newcomer");
    EXPECT_EQ(Text(Seat(0), "domestictext_greatmen_name"), "Brida Holt");

    // Brida was seated a year ago: she may go.
    Court().OpenSelection(0);
    Select()->GetButton("dismiss_button")->Click();
    // The same dialog class serves hiring and dismissal, so the title and the description are what
    // tell the two apart.
    dialogs = OpenDialogs<CConfirmNewAdvisor>(*m_screen);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->GetWindow()->GetTextLabel("Title")->GetText(), ViewText("CONFIRMSACKGMTITLE"));
    EXPECT_EQ(dialogs[0]->GetWindow()->GetTextLabel("Description")->GetText(),
              ViewText("CONFIRMSACKGMDESC", {{"NAME", "Brida Holt"}}));
    dialogs[0]->GetWindow()->GetButton("AgreeButton")->Click();
    m_screen->Update();
    m_screen->Update();
    EXPECT_EQ(Text(Seat(0), "domestictext_greatmen_name"), "Cato Venn");
    EXPECT_EQ(Text(Seat(1), "domestictext_greatmen_name"), "Newcomer");
    EXPECT_EQ(Text(Seat(2), "domestictext_greatmen_name"), Localised("NO_ADVISOR"));
}

// Two hire dialogs open, the first agreed leaves too little for the
// second: the second still posts, its order is refused on execution, and
// the court stays as the first left it.
TEST_F(CourtTabTest, TheSecondOfTwoHiresTheTreasuryCannotPayIsRefused) {
    CAdvisor& first = Pooled("First", 3, Shifted(-2));
    CAdvisor& second = Pooled("Second", 3, Shifted(-2));
    // Both advisors have the same skill and age and so the same price. The treasury holds one and
    // a half times that: enough for either hire when its dialog opens, but about half a price
    // remains after the first.
    const CFixedPoint price = first.GetHireCost(m_tag, Today());
    m_player->SetTreasury(CFixedPoint::FromRaw(price.GetRaw() + price.GetRaw() / 2));
    m_screen->ShowCourtTab();
    Court().OpenSelection(0);
    ASSERT_EQ(Rows().size(), 2u);
    Rows()[0]->Select();
    Rows()[1]->Select();
    auto dialogs = OpenDialogs<CConfirmNewAdvisor>(*m_screen);
    ASSERT_EQ(dialogs.size(), 2u);
    dialogs[0]->GetWindow()->GetButton("AgreeButton")->Click();
    m_screen->Update();
    ASSERT_EQ(m_player->GetAdvisors().size(), 1u);
    EXPECT_EQ(m_player->GetAdvisors()[0], &first);
    const CFixedPoint left = m_player->GetTreasury();
    // The list is fetched again because the dialog agreed to was closed during the frame, and the
    // old pointers must not be used after that.
    dialogs = OpenDialogs<CConfirmNewAdvisor>(*m_screen);
    ASSERT_EQ(dialogs.size(), 1u) << "the second waits while its advisor is pooled";
    // The capture starts after the first hire, so the lines counted below belong to the second
    // order alone.
    CLogCapture log;
    dialogs[0]->GetWindow()->GetButton("AgreeButton")->Click();
    // The count covers both hires. The dialog does not look at the treasury again when it is
    // agreed to; the order does so when it is executed.
    EXPECT_EQ(m_orders.texts.size(), 2u) << "the second posts";
    m_screen->Update();
    int32_t refused = 0;
    for (const SCapturedLogLine& line : log.Lines()) refused += line.text == "Refused order change_advisor" ? 1 : 0;
    EXPECT_EQ(refused, 1);
    // A refusal must leave no trace: the court, the treasury and the second advisor's place in a
    // pool stay as they were before the order.
    ASSERT_EQ(m_player->GetAdvisors().size(), 1u);
    EXPECT_EQ(m_player->GetTreasury(), left);
    EXPECT_TRUE(State().GetAdvisors().IsInAnyPool(&second));
}

// A hire dialog lives while its advisor waits in a pool: taken by another
// country, it goes without posting.
TEST_F(CourtTabTest, AHireDialogWhoseAdvisorLeftThePoolsEndsWithoutPosting) {
    CAdvisor& advisor = Pooled("Sought", 3, Shifted(-2));
    m_player->SetTreasury(CFixedPoint(100000000));
    m_screen->ShowCourtTab();
    Court().OpenSelection(0);
    Rows().front()->Select();
    ASSERT_EQ(OpenDialogs<CConfirmNewAdvisor>(*m_screen).size(), 1u);
    EXPECT_TRUE(OpenDialogs<CConfirmNewAdvisor>(*m_screen)[0]->IsActive());
    // Leaving the pools makes the dialog inactive at once, yet it stays in the screen's list until
    // the updateables are next run, which removes it. Code that walks the open dialogs in between
    // can still meet an inactive one.
    State().GetAdvisors().RemoveFromPools(&advisor);
    EXPECT_FALSE(OpenDialogs<CConfirmNewAdvisor>(*m_screen)[0]->IsActive());
    m_screen->UpdateUpdateables();
    EXPECT_EQ(OpenDialogs<CConfirmNewAdvisor>(*m_screen).size(), 0u);
    EXPECT_TRUE(m_orders.texts.empty());
}

TEST_F(CourtTabTest, BackRebuildsThePanelOnTheSeats) {
    m_screen->ShowCourtTab();
    Court().OpenSelection(1);
    // The click only asks for the rebuild, which the next panel update carries out. The selection
    // window is therefore still there right after the click, and the seats come back afterwards.
    Select()->GetButton("back_button")->Click();
    EXPECT_TRUE(Select()->IsVisible()) << "until the next frame";
    m_screen->UpdateCountryPanel();
    EXPECT_FALSE(Select()->IsVisible());
    EXPECT_TRUE(Seat(1)->IsVisible());
}

// A pool of twenty, skills 1 to 5 four times over: the list holds them all
// by skill, each skill's four in pool order. The time of a Show and of a
// Show with the seat opened is recorded (the figure asked of the court).
TEST_F(CourtTabTest, ATwentyAdvisorPoolListsWholeBySkill) {
    std::vector<const CAdvisor*> pooled;
    // The skills run 1 to 5 and start over, so the four advisors of one skill lie five places
    // apart in the pool: those of skill 1 are at 0, 5, 10 and 15.
    for (int32_t i = 0; i < 20; ++i) pooled.push_back(&Pooled("Pooled" + std::to_string(i), 1 + i % 5, Shifted(-3)));
    Seated("Ansel Marr", Shifted(-1));
    m_player->SetTreasury(CFixedPoint(100000000));
    m_screen->ShowCourtTab();
    Court().OpenSelection(0);
    const std::vector<CSelectNewAdvisor*> rows = Rows();
    ASSERT_EQ(rows.size(), 20u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Four rows share a skill, counted down from 5. Row 6 gives skill 5 - 1 = 4 and is the
        // third of its group, so it must be pool entry 3 + 5 * 2 = 13, whose skill was set to 1 +
        // 13 % 5 = 4.
        const int32_t skill = 5 - static_cast<int32_t>(i / 4);
        EXPECT_EQ(rows[i]->GetAdvisor().GetSkill(), skill) << i;
        EXPECT_EQ(&rows[i]->GetAdvisor(), pooled[static_cast<size_t>(skill - 1 + 5 * static_cast<int32_t>(i % 4))]) << i;
    }
    constexpr int32_t kRounds = 50;
    // Gives the mean time of one round in microseconds. The steady clock is used because it does
    // not jump when the system time is set. No limit is checked, so a slow machine cannot fail the
    // test.
    const auto time = [&](bool open) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t round = 0; round < kRounds; ++round) {
            Court().Show();
            if (open) Court().OpenSelection(0);
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kRounds;
    };
    const double show = time(false);
    const double opened = time(true);
    RecordProperty("show_us", std::to_string(show));
    RecordProperty("show_and_open_us", std::to_string(opened));
    std::printf("court Show: %.1f us; Show and the seat opened over a pool of 20: %.1f us\n", show, opened);
}

// Every key the court and religion tabs and their dialogs show has its text
// in the tables (an unknown one would show the key itself).
TEST_F(CourtTabTest, EveryKeyOfTheTabsHasItsText) {
    // A lookup that finds nothing returns the key itself, so a text that differs from its key
    // proves that the entry exists. A key added to one of these tabs or dialogs belongs in this
    // list too.
    for (const char* key :
         {"COUVIEW_MCOST", "COUVIEW_PCOST", "ADVISOR_DESC", "NO_ADVISOR", "COURT_ADM", "COURT_DIP", "COURT_MIL",
          "DIPLO_SKILL_IMPACT", "CANT_FIRE_ADVISOR", "RECRUIT_CANT_AFFORD", "RECRUIT_CANT_USE", "RECRUIT_ADVISOR",
          "ADV_EXCLUSIVE", "CONFIRMGMTITLE", "CONFIRMGMDESC", "CONFIRMSACKGMTITLE", "CONFIRMSACKGMDESC", "MYRELIGION",
          "TOLERANCE_DESC", "TOLERANCE_OWN", "TOLERANCE_HERETIC", "TOLERANCE_HEATHEN", "MODIFIER_TOLERANCE_OWN",
          "MODIFIER_TOLERANCE_HERETIC", "MODIFIER_TOLERANCE_HEATHEN", "CURRENT_DEFENDER", "CURRENT_DEFENDER_TIP",
          "DEFENDER_DESC", "NO_ADVISORS_TO_HIRE", "DISMISS_ADVISOR", "CLAIM_DEFENDER_BUTTON", "TOLERANCE_LABEL"})
        EXPECT_NE(Localised(key), key);
    // The database may hold empty entries, which are skipped. The description key of a type is its
    // name with "_desc" added, so a new advisor type needs a text under that key to pass.
    for (const CAdvisorType* type : GetAdvisorTypeDatabase().GetEntries())
        if (type) {
            EXPECT_NE(Localised((type->GetName() + "_desc").c_str()), type->GetName() + "_desc");
        }
}
