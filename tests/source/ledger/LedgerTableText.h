#pragma once
// Reading a ledger table model as text: each cell its picture in brackets
// ("[ledger_truce]"), else its text; a row its cells joined by '|'.
#include <string>
#include <vector>

#include "gui/TableLedgerData.h"

inline std::string CellText(const CTableLedgerItem& cell) {
    return cell.GetPictureType().empty() ? cell.GetText() : "[" + cell.GetPictureType() + "]";
}

inline std::string RowText(const CTableLedgerRow& row) {
    std::string text;
    for (const CTableLedgerItem& cell : row) text += (text.empty() ? "" : "|") + CellText(cell);
    return text;
}

// The sorted rows, each as text.
inline std::vector<std::string> ModelRows(const CTableLedgerData* model) {
    std::vector<std::string> rows;
    if (model)
        for (const CTableLedgerRow& row : model->GetSortedRows()) rows.push_back(RowText(row));
    return rows;
}

// The row keys in the sorted order.
inline std::vector<std::string> ModelKeys(const CTableLedgerData* model) {
    std::vector<std::string> keys;
    if (model)
        for (const CTableLedgerRow& row : model->GetSortedRows()) keys.push_back(row.empty() ? "" : row[0].GetRowKey());
    return keys;
}

// The row whose first cell shows the country of that index (empty when none).
inline std::string CountryRow(const CTableLedgerData* model, int32_t index) {
    if (model)
        for (const CTableLedgerRow& row : model->GetSortedRows())
            if (!row.empty() && row[0].GetCountryIndex() == index) return RowText(row);
    return {};
}
