#pragma once
// The player's answers about money lent between countries: a loan offered
// to the player's country (through the icon bar), and a loan of the
// player's country fallen due (at once, no icon): the bank's, repaid or
// extended, and a country's, repaid or refused. A repay dialog gives two
// months; left unanswered it declines by itself.
//
// The loan is looked up before every use (a due loan by its id, an offered
// one in the game's open proposal of the offer, which holds it unregistered
// until the answer binds it): one gone meanwhile (repaid, refused, taken
// back, the offer dropped) closes the dialog, posting nothing.
#include <memory>

#include "data/ObjectId.h"
#include "diplomacyview/ProposalDialog.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CLoan;
class COfferLoan;

// The loan the game's open proposal of the offer holds; null once the offer
// is no longer open.
const CLoan* FindOfferedLoan(const COfferLoan& offer);

class COfferLoanDialog : public CDiplomacyDialog {
public:
    COfferLoanDialog(CKT7Idler& owner, const CLoan& loan, const COfferLoan& offer);
    ~COfferLoanDialog() override;

    // The offer answered 2 (1) and posted, the dialog closed.
    void OnAgree() override;
    void OnDecline() override;
    // While the loan exists; no deadline of its own.
    bool IsValid() const override;

    const COfferLoan& GetOffer() const { return *m_offer; }

private:
    void Answer(int32_t type);

    std::unique_ptr<COfferLoan> m_offer;
};

// The two repay dialogs' common part.
class CRepayDialog : public CDiplomacyDialog {
public:
    static constexpr int32_t kAnswerMonths = 2;

    // The loan's dialog, due today: "AgreeButton" repays.
    CRepayDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor, const CKT7Date& due);

    void OnAgree() override;
    // The repay button off while the amount exceeds the whole ducats of the
    // treasury; past the deadline the dialog declines. While the loan
    // exists.
    bool IsValid() const override;

    const CKT7Date& GetDeadline() const { return m_deadline; }
    // The loan, looked up again; null once it is gone.
    CLoan* FindLoan() const;
    // Repaying is possible: the amount within the treasury's whole ducats.
    static bool CanRepay(const CLoan& loan, const CCountry& debtor);

protected:
    // The texts, the labels and the shields (the same on both sides).
    void Fill(const char* titleKey, const char* descriptionKey, bool withLender, const char* declineKey,
              const CCountryTag& shield);
    // Closes, then posts the debtor's order for the loan when it still
    // exists.
    void Answer(void (CCountry::*post)(const CLoan&) const);

private:
    CId m_loan;
    CCountryTag m_debtor;
    CKT7Date m_deadline;
};

// A bank loan due: repay, or extend it (five years on, three points more).
class CRepayBankLoanDialog : public CRepayDialog {
public:
    CRepayBankLoanDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor, const CKT7Date& due);
    void OnDecline() override;
};

// A loan from another country due: repay, or refuse to pay.
class CRepayCountryDialog : public CRepayDialog {
public:
    CRepayCountryDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor, const CKT7Date& due);
    void OnDecline() override;
};

// The repay dialog a due loan of the debtor asks (bank or country).
std::unique_ptr<CRepayDialog> MakeRepayDialog(CKT7Idler& owner, const CLoan& loan, const CCountryTag& debtor,
                                              const CKT7Date& due);
