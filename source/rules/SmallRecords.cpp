/*
 * Saves and loads two small records as key and value pairs. Each reader method handles one key at
 * a time and stores straight into the member, so a key absent from the data leaves its member as
 * it was.
 */
#include "rules/SmallRecords.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

void CProvinceValue::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_ID, m_id);
    writer.WriteInt(KW_VALUE, m_value);
}

void CProvinceValue::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID:
            reader.ReadInt(m_id);
            break;
        case KW_VALUE:
            reader.ReadInt(m_value);
            break;
        default:
            // An unknown key may hold a block; unless it is skipped, its entries would be taken
            // for this record's own.
            reader.SkipBlock();
            break;
    }
}

void CStringIntInt::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_KEY, m_key);
    writer.WriteInt(KW_ID, m_id);
    writer.WriteInt(KW_VALUE, m_value);
}

void CStringIntInt::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_ID:
            reader.ReadInt(m_id);
            break;
        case KW_KEY:
            // The text is copied first, because skipping a block moves the reader past this token.
            m_key = reader.GetValueToken().GetString();
            reader.SkipBlock();
            break;
        case KW_VALUE:
            reader.ReadInt(m_value);
            break;
        default:
            reader.SkipBlock();
            break;
    }
}
