/*
 * Looks up query result cells with bounds checks, and writes the rows as repeated row blocks that
 * can be read back.
 */
#include "metaserver/MetaServerDatabase.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

const std::string& CQueryResult::GetValue(size_t row, size_t column) const {
    if (row >= m_rows.size() || column >= m_rows[row].size()) return GetEmptyString();
    return m_rows[row][column];
}

void CQueryResult::WriteMembers(CWriter& writer) const {
    for (const Row& row : m_rows) {
        writer.WriteKey(KW_ROW);
        writer.BeginBlock();
        for (const std::string& cell : row) writer.WriteQuotedString(cell);
        writer.EndBlock();
    }
}

void CQueryResult::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_ROW) {
        CPersistent::ReadToken(reader, keyId);
        return;
    }
    Row row;
    reader.ReadStringList(row);
    // Each row key adds one row at the end, so rows keep their written order and rows already held
    // stay.
    m_rows.push_back(std::move(row));
}
