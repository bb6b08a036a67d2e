/*
 * Reads and writes four small records that pair a country with a number or a date. WriteMembers
 * puts each member out under its keyword, and ReadToken takes the value of a single key, so
 * members may arrive in any order and a missing one keeps what it held before. Tags are written as
 * text and turned back into a CCountryTag by LookUpTag.
 */
#include "country/CountryRecords.h"

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

// The tag of the value token's text (the empty tag when no country has it);
// the country table is made, empty, when it does not exist yet.
CCountryTag LookUpTag(CReader& reader) {
    // The text is looked up before SkipBlock moves the reader on, because the view belongs to the
    // reader's current value token.
    const CCountryTag tag = GetCountryDatabase()->FindTag(reader.GetValueToken().GetView());
    reader.SkipBlock();
    return tag;
}

}  // namespace

void CCountryValue::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_ID, m_id.GetText());
    writer.WriteInt(KW_VALUE, m_value);
}

void CCountryValue::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID:
            m_id = LookUpTag(reader);
            break;
        case KW_VALUE:
            reader.ReadInt(m_value);
            break;
        default:
            reader.SkipBlock();
            break;
    }
}

void CCountryFloat::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_ID, m_id.GetText());
    writer.WriteFloat(KW_VALUE, m_value);
}

void CCountryFloat::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID:
            m_id = LookUpTag(reader);
            break;
        case KW_VALUE:
            reader.ReadFloat(m_value);
            break;
        default:
            reader.SkipBlock();
            break;
    }
}

void CCountryDate::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_ID, m_id.GetText());
    writer.WriteDate(KW_DATE, m_date);
}

void CCountryDate::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID:
            m_id = LookUpTag(reader);
            break;
        case KW_DATE:
            reader.ReadDate(m_date);
            break;
        default:
            reader.SkipBlock();
            break;
    }
}

// Unlike in the other three records, the id here is a plain number, so the tag goes under a
// country key of its own.
void CCountryIntDate::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_ID, m_id);
    writer.WriteString(KW_COUNTRY, m_country.GetText());
    writer.WriteDate(KW_DATE, m_date);
}

// KW_ID must be read as a number here. Passing it through LookUpTag as the other records do would
// lose it.
void CCountryIntDate::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID:
            reader.ReadInt(m_id);
            break;
        case KW_COUNTRY:
            m_country = LookUpTag(reader);
            break;
        case KW_DATE:
            reader.ReadDate(m_date);
            break;
        // An unknown key still has a value waiting, which must be skipped before the next key can
        // be read.
        default:
            reader.SkipBlock();
            break;
    }
}
