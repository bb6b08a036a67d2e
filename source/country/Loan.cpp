/*
 * Builds a loan from its terms, and saves and reads it on top of the id block of its base class. A
 * loan made in play can register itself in the constructor, while a loaded one does so only after
 * its whole block is read.
 */
#include "country/Loan.h"

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/GameView.h"

CLoan::CLoan() = default;

CLoan::CLoan(const CCountryTag& lender, const CId& id, int32_t interest, int32_t amount, int32_t months,
             bool registered)
    : m_lender(lender), m_interest(interest), m_amount(amount), m_expiryDate(GetCurrentGameDate()) {
    // The date starts as the current game date, so this moves it on by the loan's term.
    m_expiryDate.AddMonths(months);
    if (registered && !id.IsNull()) SetId(id);
}

void CLoan::WriteMembers(CWriter& writer) const {
    CReferenceObject::WriteMembers(writer);
    writer.WriteString(KW_LENDER, m_lender.GetText());
    writer.WriteInt(KW_INTEREST, m_interest);
    writer.WriteInt(KW_AMOUNT, m_amount);
    writer.WriteDate(KW_EXPIRY_DATE, m_expiryDate);
}

void CLoan::Read(CReader& reader) {
    CReferenceObject::Read(reader);
    // Once, after the block: a second registration under the same id would
    // be taken for another object holding it.
    if (!GetId().IsNull()) SetId(GetId());
}

void CLoan::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_INTEREST: reader.ReadInt(m_interest); return;
        case KW_AMOUNT: reader.ReadInt(m_amount); return;
        case KW_LENDER: {
            std::string letters;
            // A lender that cannot be read as a string leaves the tag as it was.
            if (reader.ReadString(letters)) m_lender = GetCountryDatabase()->FindTag(letters);
            return;
        }
        case KW_EXPIRY_DATE: reader.ReadDate(m_expiryDate); return;
        default: CReferenceObject::ReadToken(reader, keyId); return;
    }
}
