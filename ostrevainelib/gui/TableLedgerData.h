#pragma once
// The data behind the statistics ledger's table pages: columns with a text or
// an icon header, one row of cells per item under a row key, and the rows
// sorted by a column for the table widget, which reads the columns and the
// sorted rows. Rows are kept in byte-wise key order and the sort is stable,
// so rows whose cells are equal stay in key order.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A table cell: an integer, a number or a text, compared by that value, and
// the key of the row it stands in (a click on it reports its row).
class CTableLedgerItem {
public:
    enum EKind : int32_t { KIND_INTEGER, KIND_NUMBER, KIND_TEXT };

    CTableLedgerItem() = default;
    static CTableLedgerItem Integer(int64_t value);
    static CTableLedgerItem Number(double value);
    static CTableLedgerItem Text(std::string text);
    virtual ~CTableLedgerItem() = default;

    virtual void SetRowKey(const std::string& key) { m_rowKey = key; }
    // By this cell's kind: the integers, the numbers, or the texts byte-wise.
    virtual bool IsLess(const CTableLedgerItem& other) const;
    virtual bool IsGreater(const CTableLedgerItem& other) const { return other.IsLess(*this); }

    EKind GetKind() const { return m_kind; }
    int64_t GetInteger() const { return m_integer; }
    double GetNumber() const { return m_number; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetRowKey() const { return m_rowKey; }

private:
    EKind m_kind = KIND_TEXT;
    int64_t m_integer = 0;
    double m_number = 0.0;
    std::string m_text;
    std::string m_rowKey;
};

// A column's header: a text, or (IsIcon) an icon's sprite name.
struct STableLedgerColumn {
    std::string text;
    std::string icon;
    bool isIcon = false;
};

using CTableLedgerRow = std::vector<CTableLedgerItem>;

class CTableLedgerData {
public:
    // Text headers.
    explicit CTableLedgerData(const std::vector<std::string>& columnTexts);
    // (name, is icon) headers.
    explicit CTableLedgerData(const std::vector<std::pair<std::string, bool>>& columns);
    virtual ~CTableLedgerData() = default;

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    // Stores the row under its key (replacing a row of that key); with
    // tellCells each cell first learns the key.
    void AddRow(const std::string& key, CTableLedgerRow cells, bool tellCells);
    // A copy of the row of that key; empty, and nothing added, for a key
    // without row.
    CTableLedgerRow GetRow(const std::string& key) const;
    // Sorts by the first column whose non-empty text is the key, else whose
    // icon is, else column 0; ascending by IsLess, descending by IsGreater.
    void Sort(const std::string& key, bool ascending);
    // The column's text, else its icon; empty past the columns.
    std::string GetColumnKey(int32_t index) const;
    const std::string& GetSortKey() const { return m_sortKey; }
    bool IsAscending() const { return m_ascending; }
    const std::vector<STableLedgerColumn>& GetColumns() const { return m_columns; }
    const std::vector<CTableLedgerRow>& GetSortedRows() const { return m_sortedRows; }
    size_t GetRowCount() const { return m_rows.size(); }

private:
    std::vector<STableLedgerColumn> m_columns;
    std::map<std::string, CTableLedgerRow> m_rows;
    std::vector<CTableLedgerRow> m_sortedRows;
    bool m_ascending = true;
    std::string m_sortKey;
    std::string m_name;
};
