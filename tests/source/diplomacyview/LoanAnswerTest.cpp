// The answers about loans: a due loan of the player's country asks at once,
// repaying only while the treasury holds the amount; left unanswered for two
// months the bank loan is extended and a country's loan refused; a loan gone
// meanwhile closes its dialog, posting nothing.
#include "source/diplomacyview/ProposalWorld.h"

#include "country/Loan.h"
#include "country/Monarch.h"
#include "data/Random.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/LoanAnswerDialogs.h"
#include "diplomacyview/SuccessionWarDialog.h"
#include "rules/Government.h"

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

// A ruler's death reaches the succession war through two draws: the death
// roll (a fallen ruler dies whatever it draws) and the crisis roll, which
// must reach the succession war's band; the stream is placed so that the
// second draw from here does.
class SuccessionCrisisTest : public SuccessionWarTest {
protected:
    void SetUp() override {
        SuccessionWarTest::SetUp();
        if (HasFatalFailure()) return;
        // The claimant with the larger tax income also gets the larger
        // prestige, so that it is first whatever the world's incomes.
        m_first = m_others[0];
        m_second = m_others[1];
        if (m_first->GetYearlyTaxIncome() < m_second->GetYearlyTaxIncome()) std::swap(m_first, m_second);
        m_first->ChangePrestige(CFixedPoint(1000));
        m_second->ChangePrestige(CFixedPoint(-1000));
    }
    // The dying country: a crown with a ruler of five years, fallen,
    // married to both claimants.
    void PrepareDeath(CCountry& dying) {
        dying.SetGovernment(GetGovernmentDatabase().Find("crown_rule"), false);
        CKT7Date start = State().GetCurrentDate();
        start.AddDays(-5 * 365);
        dying.SetMonarchStartDate(start);
        dying.SetFallenRuler(true);
        for (CCountry* claimant : {m_first, m_second})
            CreateTermRelation<CRoyalMarriage>(dying.GetTag(), claimant->GetTag(), State().GetCurrentDate());
        ASSERT_EQ(dying.GetNumOfRoyalMarriages(), 2);
        ASSERT_FALSE(dying.GetMonarch()->IsRegent());
        CRandomGenerator scan;
        scan.Seed(GameRandomSeed);
        scan.Next();  // the death roll
        int32_t skipped = 0;
        while ((scan.Next() & 0x7FFFFFFF) % 1000 < 983) ++skipped;
        ResetGameRandom();
        GameRandomGenerator.Skip(skipped);
    }
    CCountry* m_first = nullptr;
    CCountry* m_second = nullptr;
};

// The player's own country: its machine opens the set-up dialog with the
// larger claim first; nothing is posted and the country falls to a regency.
TEST_F(SuccessionCrisisTest, ThePlayersDyingCountryAsksWhichClaimantIsAttacked) {
    ASSERT_NO_FATAL_FAILURE(PrepareDeath(*m_player));
    EXPECT_FALSE(m_player->RollRulerDeath()) << "a partner was found";
    const std::vector<CSetupSuccessionWar*> dialogs = Open<CSetupSuccessionWar>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->GetFirst(), m_first->GetTag());
    EXPECT_EQ(dialogs[0]->GetSecond(), m_second->GetTag());
    EXPECT_TRUE(m_player->GetMonarch()->IsRegent());
    EXPECT_TRUE(m_answers.texts.empty());
}

// A computer-run dying country with a computer-run first claimant: the
// authority orders the war at once (target, first, second); no dialog.
TEST_F(SuccessionCrisisTest, AComputerRunDyingCountryHasTheAuthorityOrderTheWar) {
    CCountry& dying = *m_others[2];
    ASSERT_TRUE(State().IsComputerControlled(dying.GetTag().GetIndex()));
    ASSERT_TRUE(State().IsComputerControlled(m_first->GetTag().GetIndex()));
    ASSERT_TRUE(m_screen->GetSession()->IsAuthority());
    ASSERT_NO_FATAL_FAILURE(PrepareDeath(dying));
    EXPECT_FALSE(dying.RollRulerDeath());
    EXPECT_EQ(m_answers.texts, (std::vector<std::string>{"succession " + dying.GetTag().GetText() + " " +
                                                         m_first->GetTag().GetText() + " " +
                                                         m_second->GetTag().GetText()}));
    EXPECT_TRUE(Open<CSetupSuccessionWar>().empty());
}

// A claimant already at war with the dying country is passed over: one
// claimant is left, no succession war is set up.
TEST_F(SuccessionCrisisTest, AClaimantAtWarWithTheDyingCountryIsPassedOver) {
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(m_first->GetTag());
    war->AddDefender(Player());
    ASSERT_TRUE(m_player->IsAtWarWith(m_first->GetTag()));
    ASSERT_NO_FATAL_FAILURE(PrepareDeath(*m_player));
    EXPECT_TRUE(m_player->RollRulerDeath()) << "no partner";
    EXPECT_FALSE(m_player->GetMonarch()->IsRegent());
    EXPECT_TRUE(Open<CSetupSuccessionWar>().empty());
    EXPECT_TRUE(m_answers.texts.empty());
}
