/*
 * Reads the benchmark's records from a reader's tokens and writes them back through a writer. The
 * file object takes string-named records; each record picks its members by key id and hands a
 * nested object to a fresh record of its own, so reading, writing and counting recurse down the
 * same tree. Writing follows a fixed member order with the children last, whatever order the input
 * had.
 */
#include "BenchRecord.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"

void CBenchRecord::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_TYPE: reader.ReadInt(m_type); return;
        case KW_VALUE: reader.ReadFixedPoint(m_value); return;
        case KW_SCALE:
            // Remembered apart from the value, so that a scale of 0 that was read is still written
            // back.
            m_hasScale = true;
            reader.ReadFloat(m_scale);
            return;
        case KW_FULLSCREEN: reader.ReadBool(m_flag); return;
        // The owner is kept as its value's token type, which WriteMembers hands to WriteKeyword; 0
        // stands for no owner.
        case KW_OWNER: m_owner = reader.GetValueToken().GetType(); return;
        case KW_START_DATE: reader.ReadString(m_startDate); return;
        case KW_DATE: reader.ReadDate(m_date); return;
        case KW_COLOR: reader.ReadVector3(m_color); return;
        case KW_POSITION: reader.ReadIntPoint(m_x, m_y); return;
        case KW_HISTORY:
        case KW_OBJECT:
        case TOKEN_STRING: {
            SChild child;
            child.keyId = keyId;
            // Only a string key needs its text kept; for the keywords the id alone is enough to
            // write the child back.
            if (keyId == TOKEN_STRING) child.name = reader.GetKeyToken().GetString();
            child.record = std::make_unique<CBenchRecord>();
            reader.ReadObject(*child.record);
            m_children.push_back(std::move(child));
            return;
        }
        default:
            CPersistent::ReadToken(reader, keyId);
            return;
    }
}

void CBenchRecord::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_TYPE, m_type);
    writer.WriteFixedPoint(KW_VALUE, m_value);
    if (m_hasScale) writer.WriteFloat(KW_SCALE, m_scale);
    writer.WriteBool(KW_FULLSCREEN, m_flag);
    if (m_owner != 0) writer.WriteKeyword(KW_OWNER, m_owner);
    writer.WriteString(KW_START_DATE, m_startDate);
    writer.WriteDate(KW_DATE, m_date);
    // The colour as a list of whole numbers: color={ 1 2 3 }.
    writer.WriteKey(KW_COLOR);
    writer.WriteToken(TOKEN_OPEN_BRACE);
    // The cast drops any fraction, so a component of 12.7 is written as 12.
    for (float component : m_color) {
        CToken token;
        token.SetInt(static_cast<int32_t>(component));
        writer.WriteToken(TOKEN_SPACE);
        writer.WriteValue(token);
    }
    writer.WriteToken(TOKEN_SPACE);
    writer.WriteToken(TOKEN_CLOSE_BRACE);
    writer.WriteToken(TOKEN_LINE_BREAK);
    writer.WriteIntPoint(KW_POSITION, m_x, m_y);
    for (const SChild& child : m_children) {
        if (child.keyId == TOKEN_STRING)
            writer.WriteNamedObject(child.name, *child.record);
        else
            writer.WriteObject(child.keyId, *child.record);
    }
}

// A record with two childless children counts 1 + 1 + 1 = 3.
size_t CBenchRecord::CountRecords() const {
    size_t count = 1;
    for (const SChild& child : m_children) count += child.record->CountRecords();
    return count;
}

void CBenchFile::ReadToken(CReader& reader, int32_t keyId) {
    // Only string names open a record at the top level; keywords, even those a record reads
    // itself, go to the base class.
    if (keyId != TOKEN_STRING) {
        CPersistent::ReadToken(reader, keyId);
        return;
    }
    CBenchRecord::SChild child;
    child.keyId = keyId;
    child.name = reader.GetKeyToken().GetString();
    child.record = std::make_unique<CBenchRecord>();
    reader.ReadObject(*child.record);
    m_records.push_back(std::move(child));
}

void CBenchFile::WriteMembers(CWriter& writer) const {
    for (const CBenchRecord::SChild& record : m_records) writer.WriteNamedObject(record.name, *record.record);
}

size_t CBenchFile::CountRecords() const {
    size_t count = 0;
    for (const CBenchRecord::SChild& record : m_records) count += record.record->CountRecords();
    return count;
}
