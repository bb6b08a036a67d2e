#pragma once
// A loan a country owes: to the bank (no lender) or to another country. The
// borrower keeps its loans in a list and saves them under "loan"; each loan is
// registered under an id so that commands can name it across the network.
// The id always comes from the loan's creator (a command's id, the same on
// every machine): a loan never draws one itself.
#include <cstdint>

#include "rules/CountryTag.h"
#include "data/ReferenceObject.h"
#include "rules/KT7Date.h"

class CReader;
class CWriter;

class CLoan : public CReferenceObject {
public:
    // A bank loan of nothing, due on the default date; for reading.
    CLoan();
    // Due `months` after the game's current date. With `registered` the loan
    // is registered under the id (a null id registers nothing).
    CLoan(const CCountryTag& lender, const CId& id, int32_t interest, int32_t amount, int32_t months,
          bool registered);

    const CCountryTag& GetLender() const { return m_lender; }
    void SetLender(const CCountryTag& lender) { m_lender = lender; }
    // No lender: the empty tag or "XXX".
    bool IsBankLoan() const { return m_lender.GetIndex() == 0 || m_lender.IsNone(); }
    // The rate as a whole number.
    int32_t GetInterest() const { return m_interest; }
    void SetInterest(int32_t interest) { m_interest = interest; }
    // In whole units of money.
    int32_t GetAmount() const { return m_amount; }
    CKT7Date GetExpiryDate() const { return m_expiryDate; }
    void SetExpiryDate(const CKT7Date& date) { m_expiryDate = date; }

    // The id block, lender (quoted), interest, amount, expiry_date (a block).
    void WriteMembers(CWriter& writer) const override;
    // Reads the block, then registers the loan once under the id it read.
    void Read(CReader& reader) override;
    // A lender of no country gives the empty tag (a bank loan); the id goes
    // to the id reader; any other key is recorded as unexpected.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CCountryTag m_lender;
    int32_t m_interest = 0;
    int32_t m_amount = 0;
    CKT7Date m_expiryDate;
};
