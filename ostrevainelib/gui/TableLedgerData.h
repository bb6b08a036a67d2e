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

class CFixedPoint;

// A table cell: the text the table shows, the value it sorts by, and what
// the widget draws with it (a country's shield, a list of shields, a
// picture), with the key of the row it stands in (a click on it reports its
// row). Seven kinds make cells; each kind decides what the cell sorts by.
class CTableLedgerItem {
public:
    CTableLedgerItem() = default;
    // A text after the shield of country number, sorted by the text; an
    // empty text sorts by the number.
    static CTableLedgerItem TextAndNumber(std::string text, int32_t number, bool flag = false);
    // A text, sorted by it; an empty text sorts by the second, which names
    // the picture the cell shows (a button when pictureIsButton).
    static CTableLedgerItem TextAndTexts(std::string text, std::string second = {}, bool flag = false,
                                         bool pictureIsButton = false, std::string third = {});
    // A figure sorted by its value: "25%" (cut toward zero in single
    // precision), the currency sign and one decimal, or one decimal.
    static CTableLedgerItem Float(float value, bool percent = false, bool money = false, std::string second = {},
                                  bool flag = false);
    // A fixed-point figure sorted by its value: "12%" (to nearest, ties to
    // even), the currency sign and no decimals, or one decimal.
    static CTableLedgerItem Fixed(CFixedPoint value, bool percent = false, bool money = false, std::string second = {},
                                  bool flag = false);
    static CTableLedgerItem Integer(int32_t value, std::string second = {}, bool flag = false);
    // The shields of the countries (by index), shown with their count.
    static CTableLedgerItem CountryList(std::vector<int32_t> countries);
    virtual ~CTableLedgerItem() = default;

    virtual int32_t GetCountryIndex() const { return m_countryIndex; }
    virtual const std::string& GetText() const { return m_text; }
    virtual const std::string& GetPictureType() const { return m_secondText; }
    virtual const std::string& GetThirdText() const { return m_thirdText; }
    virtual bool IsPictureButton() const { return m_pictureIsButton; }
    virtual bool GetFlag() const { return m_flag; }
    // Takes every value of the other cell but its is-country-list mark,
    // which the cells of a column share.
    virtual void Assign(const CTableLedgerItem& other);
    // By this cell's own sort: its integer, else its float (a NaN after
    // every number, equal to a NaN), else its text, else its second text;
    // texts byte-wise, unsigned, a prefix first.
    virtual bool IsLess(const CTableLedgerItem& other) const;
    virtual bool IsGreater(const CTableLedgerItem& other) const;
    virtual const std::string& GetRowKey() const { return m_rowKey; }
    virtual void SetRowKey(const std::string& key) { m_rowKey = key; }
    virtual bool IsCountryList() const { return m_isCountryList; }

    int32_t GetInteger() const { return m_integer; }
    float GetFloat() const { return m_float; }
    const std::vector<int32_t>& GetCountries() const { return m_countries; }
    bool SortsByText() const { return m_sortsByText; }
    bool SortsByInteger() const { return m_sortsByInteger; }
    bool SortsByFloat() const { return m_sortsByFloat; }

private:
    // -1, 0, 1 for less, same, greater in this cell's sort.
    int32_t Compare(const CTableLedgerItem& other) const;

    std::string m_text;
    float m_float = 0.0f;
    int32_t m_integer = 0;
    std::string m_secondText;
    std::string m_thirdText;
    bool m_flag = false;
    int32_t m_countryIndex = -1;
    std::string m_rowKey;
    std::vector<int32_t> m_countries;
    bool m_sortsByText = false;
    bool m_sortsByInteger = false;
    bool m_sortsByFloat = false;
    bool m_isCountryList = false;
    bool m_pictureIsButton = false;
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
