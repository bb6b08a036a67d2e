/*
 * Builds the pop-up dialogs that ask the player about a loan and turns the button pressed into a
 * session command. An offer dialog keeps a private copy of the offer and checks it against the
 * game's open proposals. A repay dialog keeps only the loan's id and the debtor's tag and resolves
 * both again at each use. Every answer closes the dialog first and posts only if its subject still
 * exists. The repay subclasses differ in texts, shields and the order a refusal posts, and
 * MakeRepayDialog picks between them.
 */
#include "diplomacyview/LoanAnswerDialogs.h"

#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Loan.h"
#include "countryview/ViewText.h"
#include "country/GameRelations.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "gui/Button.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "session/Command.h"
#include "session/Session.h"

namespace {

// The expiry date as the offer names it. The pattern's double blank makes
// an empty token and there is no blank token: the date reads run together
// ("Monday5,March1460"), as it always has.
constexpr const char* kExpiryPattern = "dw  d , mw y";

// An id that finds nothing and an id that finds an object of another type both give null.
CLoan* FindAnsweredLoan(const CId& id) { return dynamic_cast<CLoan*>(FindObjectById(id)); }

// The tag's own name stands in when the lender is not found, so the text still names someone.
std::string LoanLenderName(const CLoan& loan) {
    const CCountry* lender = GetCountry(loan.GetLender());
    return lender ? lender->GetName() : loan.GetLender().GetName();
}

// Each caption is set with the button's present font, so only the words change. A missing window
// or button is passed over.
void SetLoanButtonLabels(CKT7Dialog& dialog, const char* agreeKey, const char* declineKey) {
    CKT7DialogGui* window = dialog.GetWindow();
    if (!window) return;
    if (CButton* agree = window->GetButton("AgreeButton")) agree->SetCaption(ViewText(agreeKey), agree->GetCaptionFont());
    if (CButton* decline = window->GetButton("DeclineButton"))
        decline->SetCaption(ViewText(declineKey), decline->GetCaptionFont());
}

}  // namespace

// --- the offer -------------------------------------------------------------------------------------------------

const CLoan* FindOfferedLoan(const COfferLoan& offer) {
    const auto* open = dynamic_cast<const COfferLoan*>(GetGameDiplomacy().GetOpenProposals().FindMatch(offer));
    return open ? open->GetHeldLoan() : nullptr;
}

// The offer is copied because the answer is later written into it. The loan serves only to fill
// the texts and shields here and is not kept.
COfferLoanDialog::COfferLoanDialog(CKT7Idler& owner, const CLoan& loan, const COfferLoan& offer)
    : CDiplomacyDialog(owner), m_offer(new COfferLoan(offer)) {
    SetTitle(ViewText("OFFERLOAN_TITLE"));
    const std::string expiry = loan.GetExpiryDate().Format(kExpiryPattern, GetSettings().GetTextVariantKey());
    SetDescription(ViewText("OFFERLOAN_DESC", {{"AMOUNT", std::to_string(loan.GetAmount())},
                                               {"INTEREST", std::to_string(loan.GetInterest())},
                                               {"DURATION", expiry},
                                               {"COUNTRY", LoanLenderName(loan)}}));
    SetLoanButtonLabels(*this, "ACCEPTLOAN", "DECLINELOAN");
    SetLeftShield(loan.GetLender());
    SetRightShield(loan.GetLender());
}

// Defined here because the header only forward declares COfferLoan, and unique_ptr needs the full
// type to delete it.
COfferLoanDialog::~COfferLoanDialog() = default;

// Closing comes before the lookup, so the dialog goes away even when the offer is no longer open
// and nothing is posted.
void COfferLoanDialog::Answer(int32_t type) {
    if (IsFinished()) return;
    Close();
    // The offer gone meanwhile: there is nothing left to answer.
    if (!FindOfferedLoan(*m_offer)) return;
    // The answer goes into the dialog's own copy, from which the command is made; the open
    // proposal is not changed here.
    m_offer->SetType(type);
    if (CSession* session = GetOwner().GetSession()) session->PostCommand(m_offer->CreateCommand());
}

void COfferLoanDialog::OnAgree() { Answer(2); }

void COfferLoanDialog::OnDecline() { Answer(1); }

bool COfferLoanDialog::IsValid() const { return GetWindow() && FindOfferedLoan(*m_offer) != nullptr; }

// --- repaying ---------------------------------------------------------------------------------------------------

CRepayDialog::CRepayDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor, const CKT7Date& due)
    : CDiplomacyDialog(owner), m_loan(loan.GetId()), m_debtor(debtor), m_deadline(due) {
    // A loan due on 1 March 1460 can be answered until 1 May 1460.
    m_deadline.AddMonths(kAnswerMonths);
}

// Called from the subclass constructors, which know the texts. With the loan already gone the
// dialog stays unfilled, and IsValid then reports false.
void CRepayDialog::Fill(const char* titleKey, const char* descriptionKey, bool withLender, const char* declineKey,
                        const CCountryTag& shield) {
    const CLoan* loan = FindLoan();
    if (!loan) return;
    SetTitle(ViewText(titleKey));
    ViewTextValues values = {{"AMOUNT", std::to_string(loan->GetAmount())}};
    if (withLender) values.push_back({"COUNTRY", LoanLenderName(*loan)});
    SetDescription(ViewText(descriptionKey, values));
    SetLoanButtonLabels(*this, "REPAYLOAN", declineKey);
    SetLeftShield(shield);
    SetRightShield(shield);
}

CLoan* CRepayDialog::FindLoan() const { return FindAnsweredLoan(m_loan); }

// The raw treasury counts thousandths, and an exact match is enough: raw 300000 repays a loan of
// 300.
bool CRepayDialog::CanRepay(const CLoan& loan, const CCountry& debtor) {
    // Whole ducats of the treasury, cut towards zero: 299.999 is 299.
    return loan.GetAmount() <= debtor.GetTreasury().GetRaw() / 1000;
}

// The member pointer chooses which order the debtor posts, so repaying, extending and refusing
// share the same guards.
void CRepayDialog::Answer(void (CCountry::*post)(const CLoan&) const) {
    if (IsFinished()) return;
    Close();
    // Looked up again: a loan gone since the frame's check takes no order.
    const CLoan* loan = FindLoan();
    const CCountry* debtor = GetCountry(m_debtor);
    if (loan && debtor) (debtor->*post)(*loan);
}

void CRepayDialog::OnAgree() { Answer(&CCountry::PostPayLoanCommand); }

// More than a check: each call also sets the repay button to match the present treasury and may
// give the automatic answer.
bool CRepayDialog::IsValid() const {
    const CLoan* loan = FindLoan();
    const CCountry* debtor = GetCountry(m_debtor);
    if (CButton* agree = GetWindow() ? GetWindow()->GetButton("AgreeButton") : nullptr) {
        if (loan && debtor && !CanRepay(*loan, *debtor))
            agree->Disable();
        else if (!agree->IsEnabled())
            agree->Enable();
    }
    // The comparison is strict, so the deadline day itself still leaves the choice open. OnDecline
    // is virtual: an unanswered bank loan is extended, a country's loan refused. The cast is
    // needed because this method is const.
    if (loan && m_deadline < GetCurrentGameDate()) const_cast<CRepayDialog&>(*this).OnDecline();
    return GetWindow() && loan != nullptr;
}

CRepayBankLoanDialog::CRepayBankLoanDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor,
                                           const CKT7Date& due)
    : CRepayDialog(owner, loan, debtor, due) {
    // The description gets no lender name, and the debtor's own shield stands on both sides.
    Fill("REPAYBANKLOAN_TITLE", "REPAYBANKLOAN_DESC", false, "EXTENDLOAN", debtor);
}

void CRepayBankLoanDialog::OnDecline() { Answer(&CCountry::PostExtendLoanCommand); }

CRepayCountryDialog::CRepayCountryDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor,
                                         const CKT7Date& due)
    : CRepayDialog(owner, loan, debtor, due) {
    Fill("REPAYCOUNTRY_TITLE", "REPAYCOUNTRY_DESC", true, "REFUSEPAY", loan.GetLender());
}

void CRepayCountryDialog::OnDecline() { Answer(&CCountry::PostCancelLoanCommand); }

std::unique_ptr<CRepayDialog> MakeRepayDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor,
                                              const CKT7Date& due) {
    if (loan.IsBankLoan()) return std::make_unique<CRepayBankLoanDialog>(owner, loan, debtor, due);
    return std::make_unique<CRepayCountryDialog>(owner, loan, debtor, due);
}
