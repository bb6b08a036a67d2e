// The answers about loans: a due loan of the player's country asks at once,
// repaying only while the treasury holds the amount; left unanswered for two
// months the bank loan is extended and a country's loan refused; a loan gone
// meanwhile closes its dialog, posting nothing.
#include "source/diplomacyview/ProposalWorld.h"

#include "country/Loan.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/LoanAnswerDialogs.h"
#include "diplomacyview/SuccessionWarDialog.h"

namespace {

class LoanAnswerTest : public ProposalWorld {
protected:
    // A loan of the player's due today (1 March 1450), registered by its id.
    CLoan& DueLoan(const CCountryTag& lender, int32_t number, int32_t amount = 300) {
        SetDate("1450.3.1");
        auto loan = std::make_unique<CLoan>(lender, CId(kRunTimeIdBaseType, 90000 + number), 5, amount, 0, true);
        loan->SetExpiryDate(State().GetCurrentDate());
        CLoan& held = *loan;
        m_player->AddLoan(std::move(loan));
        return held;
    }
};

}  // namespace

TEST_F(LoanAnswerTest, RepayingNeedsTheWholeAmountInTheTreasury) {
    CLoan& loan = DueLoan(CCountryTag(), 1);
    CRepayBankLoanDialog dialog(*m_screen, loan, Player(), State().GetCurrentDate());
    const struct {
        int32_t treasury;
        bool enabled;
    } cases[] = {{299999, false}, {300000, true}, {-1000, false}, {450000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.treasury);
        m_player->SetTreasury(CFixedPoint::FromRaw(c.treasury));
        EXPECT_TRUE(dialog.IsValid());
        EXPECT_EQ(Button(dialog, "AgreeButton").IsEnabled(), c.enabled);
    }
}

// Built on 1 March: open on 1 May, settled at the first check on 2 May, the
// bank loan extended and the country's refused.
TEST_F(LoanAnswerTest, TheDeadlineSettlesAnUnansweredLoan) {
    m_player->SetTreasury(CFixedPoint(0));
    CLoan& bank = DueLoan(CCountryTag(), 1);
    CLoan& lent = DueLoan(Other(0), 2);
    m_screen->AddUpdateable(MakeRepayDialog(*m_screen, bank, Player(), State().GetCurrentDate()));
    m_screen->AddUpdateable(MakeRepayDialog(*m_screen, lent, Player(), State().GetCurrentDate()));
    ASSERT_EQ(Open<CRepayBankLoanDialog>().size(), 1u);
    ASSERT_EQ(Open<CRepayCountryDialog>().size(), 1u);
    EXPECT_EQ(Open<CRepayBankLoanDialog>()[0]->GetDeadline().ToString(), CKT7Date("1450.5.1").ToString());
    SetDate("1450.5.1");
    Frame();
    EXPECT_EQ(Open<CRepayDialog>().size(), 2u);
    EXPECT_TRUE(m_answers.texts.empty());
    SetDate("1450.5.2");
    Frame();
    EXPECT_TRUE(Open<CRepayDialog>().empty());
    EXPECT_EQ(m_answers.texts, (std::vector<std::string>{"extend_loan", "cancel_loan"}));
}

// The daily update of a due day gives each due loan its own dialog.
TEST_F(LoanAnswerTest, TwoLoansDueGiveTwoDialogs) {
    DueLoan(CCountryTag(), 1);
    DueLoan(Other(0), 2);
    m_player->UpdateDaily();
    EXPECT_EQ(Open<CRepayBankLoanDialog>().size(), 1u);
    EXPECT_EQ(Open<CRepayCountryDialog>().size(), 1u);
    EXPECT_TRUE(m_answers.texts.empty());
}

// A loan that vanished after the frame's check: the answer looks it up again
// and posts nothing; the next frame deletes the dialog.
TEST_F(LoanAnswerTest, AnAnswerToAVanishedLoanPostsNothing) {
    m_player->SetTreasury(CFixedPoint(1000 * 1000));
    CLoan& loan = DueLoan(CCountryTag(), 1);
    m_screen->AddUpdateable(MakeRepayDialog(*m_screen, loan, Player(), State().GetCurrentDate()));
    CRepayDialog& dialog = *Open<CRepayDialog>()[0];
    ASSERT_TRUE(dialog.IsValid());
    m_player->TakeLoan(&loan).reset();
    Button(dialog, "AgreeButton").Click();
    dialog.OnDecline();
    EXPECT_TRUE(m_answers.texts.empty());
    Frame();
    EXPECT_TRUE(Open<CRepayDialog>().empty());
}

// --- a loan offered ---------------------------------------------------------------------------------------------

// The offer's loan is held, unregistered, by the game's open proposal: the
// offer waits behind icon 10 with its terms, agreeing posts the offer
// accepted with its loan's id, and an offer no longer open closes the
// dialog, posting nothing.
TEST_F(LoanAnswerTest, ALoanOfferAnswersFromItsOpenProposal) {
    const struct {
        const char* name;
        bool dropped;
        std::vector<std::string> posted;
    } cases[] = {{"open", false, {"OFFERLOAN 2"}}, {"dropped", true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_answers.texts.clear();
        auto offer = std::make_unique<COfferLoan>(Other(0), Player(), State().GetCurrentDate());
        offer->SetAmount(50);
        offer->SetDuration(24);
        offer->SetInterest(5);
        offer->SetLoanId(CId(kRunTimeIdBaseType, 91000));
        const std::string key = offer->GetShortKey();
        Offer(std::move(offer));
        Frame();
        ASSERT_EQ(Bar().GetIcons().size(), 1u);
        EXPECT_EQ(Bar().GetIcons()[0]->GetType(), 10);
        Bar().GetIcons()[0]->OnClick();
        Frame();
        const auto open = Open<COfferLoanDialog>();
        ASSERT_EQ(open.size(), 1u);
        const std::string description = Description(*open[0]);
        EXPECT_NE(description.find("50"), std::string::npos) << description;
        EXPECT_NE(description.find(m_others[0]->GetName()), std::string::npos) << description;
        EXPECT_TRUE(open[0]->IsValid());
        if (c.dropped) {
            GetGameDiplomacy().GetOpenProposals().Clear();
            EXPECT_FALSE(open[0]->IsValid());
        }
        Button(*open[0], "AgreeButton").Click();
        std::vector<std::string> expected;
        for (const std::string& text : c.posted) expected.push_back(key + text.substr(text.find(' ')));
        EXPECT_EQ(m_answers.texts, expected);
        Frame();
        EXPECT_TRUE(Open<COfferLoanDialog>().empty());
        EXPECT_EQ(m_player->GetLoans().size(), 0u);
        GetGameDiplomacy().GetOpenProposals().Clear();
    }
}

// --- the succession war ------------------------------------------------------------------------------------------

class SuccessionWarTest : public ProposalWorld {};

// The first claimant's button posts (target, first, second), the other the
// reverse; the dialog stays until the war exists or a claimant is gone.
TEST_F(SuccessionWarTest, EachButtonMakesItsClaimantTheOneAttacked) {
    const CCountryTag first = m_other->GetTag();
    const CCountryTag second = Other(1) == first ? Other(2) : Other(1);
    m_unowned->SetOwner(second, State().GetCurrentDate(), false, false);
    CSetupSuccessionWar dialog(*m_screen, first, second);
    EXPECT_EQ(Button(dialog, "AgreeButton").GetCaption(), m_other->GetName());
    Button(dialog, "AgreeButton").Click();
    Button(dialog, "DeclineButton").Click();
    EXPECT_EQ(m_answers.texts,
              (std::vector<std::string>{"succession " + Player().GetText() + " " + first.GetText() + " " + second.GetText(),
                                        "succession " + Player().GetText() + " " + second.GetText() + " " +
                                            first.GetText()}));
    EXPECT_TRUE(dialog.IsActive());
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(second);
    war->AddDefender(first);
    EXPECT_FALSE(dialog.IsActive());
    ClearGameWars();
    EXPECT_TRUE(dialog.IsActive());
    m_unowned->SetOwner(CCountryTag(), State().GetCurrentDate(), false, false);
    EXPECT_FALSE(dialog.IsActive());
}
