#include "gui/TableLedgerData.h"

#include <algorithm>

CTableLedgerItem CTableLedgerItem::Integer(int64_t value) {
    CTableLedgerItem item;
    item.m_kind = KIND_INTEGER;
    item.m_integer = value;
    item.m_text = std::to_string(value);
    return item;
}

CTableLedgerItem CTableLedgerItem::Number(double value) {
    CTableLedgerItem item;
    item.m_kind = KIND_NUMBER;
    item.m_number = value;
    return item;
}

CTableLedgerItem CTableLedgerItem::Text(std::string text) {
    CTableLedgerItem item;
    item.m_kind = KIND_TEXT;
    item.m_text = std::move(text);
    return item;
}

bool CTableLedgerItem::IsLess(const CTableLedgerItem& other) const {
    switch (m_kind) {
        case KIND_INTEGER: return m_integer < other.m_integer;
        case KIND_NUMBER: return m_number < other.m_number;
        case KIND_TEXT: break;
    }
    return m_text < other.m_text;
}

CTableLedgerData::CTableLedgerData(const std::vector<std::string>& columnTexts) {
    for (const std::string& text : columnTexts) m_columns.push_back({text, "", false});
}

CTableLedgerData::CTableLedgerData(const std::vector<std::pair<std::string, bool>>& columns) {
    for (const auto& [name, isIcon] : columns) {
        if (isIcon)
            m_columns.push_back({"", name, true});
        else
            m_columns.push_back({name, "", false});
    }
}

void CTableLedgerData::AddRow(const std::string& key, CTableLedgerRow cells, bool tellCells) {
    if (tellCells)
        for (CTableLedgerItem& cell : cells) cell.SetRowKey(key);
    m_rows[key] = std::move(cells);
}

CTableLedgerRow CTableLedgerData::GetRow(const std::string& key) const {
    // Asking never adds a row: an empty one would reach the sort, which
    // reads a cell of every row.
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? CTableLedgerRow() : found->second;
}

void CTableLedgerData::Sort(const std::string& key, bool ascending) {
    m_sortKey = key;
    m_ascending = ascending;
    size_t column = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const STableLedgerColumn& c = m_columns[i];
        if ((!c.text.empty() && c.text == key) || c.icon == key) {
            column = i;
            break;
        }
    }
    m_sortedRows.clear();
    for (const auto& [rowKey, row] : m_rows) m_sortedRows.push_back(row);
    // A row too short for the column sorts before the others (pages fill
    // every column; this only keeps a short row from being read past).
    std::stable_sort(m_sortedRows.begin(), m_sortedRows.end(),
                     [column, ascending](const CTableLedgerRow& a, const CTableLedgerRow& b) {
                         const bool hasA = column < a.size(), hasB = column < b.size();
                         if (!hasA || !hasB) return !hasA && hasB;
                         return ascending ? a[column].IsLess(b[column]) : a[column].IsGreater(b[column]);
                     });
}

std::string CTableLedgerData::GetColumnKey(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) return {};
    const STableLedgerColumn& column = m_columns[static_cast<size_t>(index)];
    return column.text.empty() ? column.icon : column.text;
}
