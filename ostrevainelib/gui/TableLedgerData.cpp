/*
 * Builds table cells that carry both a shown text and the value they sort by, and keeps rows of
 * them under string keys. The factory functions set the marks that Compare later reads to choose
 * the value. AddRow fills a map, and Sort copies that map into a separate list and orders the
 * copy. A row added or replaced after a Sort therefore reaches the sorted list only with the next
 * Sort.
 */
#include "gui/TableLedgerData.h"

#include <algorithm>
#include <cmath>

#include "core/Conversions.h"
#include "core/FixedPoint.h"

namespace {

// The currency sign of the game's single-byte texts.
constexpr const char* kCurrency = "\xA4";

// Less, same, greater of two floats with a NaN after every number and equal
// to a NaN, so that a figure of 0 / 0 keeps the sort's order strict.
int32_t CompareFloats(float a, float b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    // With plain comparisons a NaN would seem equal to both 1 and 2 although 1 is less than 2,
    // which breaks the ordering std::stable_sort requires.
    if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

int32_t CompareTexts(const std::string& a, const std::string& b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace

CTableLedgerItem CTableLedgerItem::TextAndNumber(std::string text, int32_t number, bool flag) {
    CTableLedgerItem item;
    // Both marks are read before the text is moved out below, as a moved-from string has no
    // dependable content.
    item.m_sortsByText = !text.empty();
    item.m_sortsByInteger = text.empty();
    item.m_integer = number;
    item.m_text = std::move(text);
    item.m_countryIndex = number;
    item.m_flag = flag;
    return item;
}

CTableLedgerItem CTableLedgerItem::TextAndTexts(std::string text, std::string second, bool flag, bool pictureIsButton,
                                                std::string third) {
    CTableLedgerItem item;
    // With an empty text no sort mark is set, and Compare falls through to the second text.
    item.m_sortsByText = !text.empty();
    item.m_text = std::move(text);
    item.m_secondText = std::move(second);
    item.m_thirdText = std::move(third);
    item.m_flag = flag;
    item.m_pictureIsButton = pictureIsButton;
    return item;
}

CTableLedgerItem CTableLedgerItem::Float(float value, bool percent, bool money, std::string second, bool flag) {
    CTableLedgerItem item;
    item.m_sortsByFloat = true;
    // Sorting uses the uncut value, so 0.531 and 0.539 both show 53% yet still sort apart.
    item.m_float = value;
    item.m_secondText = std::move(second);
    item.m_flag = flag;
    if (percent) {
        // The product is a float of its own before it is cut: 0.53 shows 52%.
        const float hundredfold = value * 100.0f;
        item.m_text = IntToString(static_cast<int32_t>(hundredfold)) + "%";
    } else if (money) {
        item.m_text = kCurrency + FloatToStringFixed(value, 1);
    } else {
        item.m_text = FloatToStringFixed(value, 1);
    }
    return item;
}

CTableLedgerItem CTableLedgerItem::Fixed(CFixedPoint value, bool percent, bool money, std::string second, bool flag) {
    CTableLedgerItem item;
    item.m_sortsByFloat = true;
    item.m_float = static_cast<float>(value.GetRaw()) / 1000.0f;
    item.m_secondText = std::move(second);
    item.m_flag = flag;
    if (percent) {
        // The raw value counts thousandths: raw 125 gives 12500 / 1000 = 12.5 and shows 12%, raw
        // 375 gives 37.5 and shows 38%. The product is 64 bits wide because 32 bits would overflow
        // above a raw value of 21474836.
        const float hundredfold = static_cast<float>(static_cast<int64_t>(value.GetRaw()) * 100) / 1000.0f;
        item.m_text = IntToString(static_cast<int32_t>(std::nearbyint(hundredfold))) + "%";
    } else if (money) {
        item.m_text = kCurrency + FixedPointToStringFixed(value, 0);
    } else {
        item.m_text = FixedPointToStringFixed(value, 1);
    }
    return item;
}

CTableLedgerItem CTableLedgerItem::Integer(int32_t value, std::string second, bool flag) {
    CTableLedgerItem item;
    item.m_sortsByInteger = true;
    item.m_integer = value;
    item.m_text = IntToString(value);
    item.m_secondText = std::move(second);
    item.m_flag = flag;
    return item;
}

CTableLedgerItem CTableLedgerItem::CountryList(std::vector<int32_t> countries) {
    CTableLedgerItem item;
    item.m_sortsByText = true;
    item.m_isCountryList = true;
    item.m_text = UIntToString(static_cast<uint32_t>(countries.size()));
    item.m_countries = std::move(countries);
    return item;
}

void CTableLedgerItem::Assign(const CTableLedgerItem& other) {
    // Saved around the whole-object copy, which takes everything else, the row key included.
    const bool isCountryList = m_isCountryList;
    *this = other;
    m_isCountryList = isCountryList;
}

int32_t CTableLedgerItem::Compare(const CTableLedgerItem& other) const {
    // Only this cell's marks choose the value, so cells of one column must sort by the same kind.
    // An integer cell of 5 against a float cell of 7.0 would read the other's unset integer, 0,
    // and answer greater.
    if (m_sortsByInteger) return m_integer < other.m_integer ? -1 : (other.m_integer < m_integer ? 1 : 0);
    if (m_sortsByFloat) return CompareFloats(m_float, other.m_float);
    if (m_sortsByText) return CompareTexts(m_text, other.m_text);
    return CompareTexts(m_secondText, other.m_secondText);
}

bool CTableLedgerItem::IsLess(const CTableLedgerItem& other) const { return Compare(other) < 0; }

bool CTableLedgerItem::IsGreater(const CTableLedgerItem& other) const { return Compare(other) > 0; }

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
    // The keys are set before the move below; without tellCells the cells keep the row key they
    // came with.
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
        // One pass tests text and icon together, so the leftmost match wins, whichever of the two
        // it is.
        if ((!c.text.empty() && c.text == key) || c.icon == key) {
            column = i;
            break;
        }
    }
    // Starts again from the map's key order, so an earlier sort leaves no trace among equal cells.
    m_sortedRows.clear();
    for (const auto& [rowKey, row] : m_rows) m_sortedRows.push_back(row);
    // A row too short for the column sorts before the others (pages fill
    // every column; this only keeps a short row from being read past).
    std::stable_sort(m_sortedRows.begin(), m_sortedRows.end(),
                     [column, ascending](const CTableLedgerRow& a, const CTableLedgerRow& b) {
                         const bool hasA = column < a.size(), hasB = column < b.size();
                         // Tested before the direction, so short rows come first in descending
                         // order too; two short rows count as equal.
                         if (!hasA || !hasB) return !hasA && hasB;
                         // Descending asks IsGreater instead of reversing the result, which keeps
                         // ties in key order: rows a=3, b=3, c=5 come out as c, a, b and not c, b,
                         // a.
                         return ascending ? a[column].IsLess(b[column]) : a[column].IsGreater(b[column]);
                     });
}

std::string CTableLedgerData::GetColumnKey(int32_t index) const {
    // The negative test comes first, since the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) return {};
    const STableLedgerColumn& column = m_columns[static_cast<size_t>(index)];
    return column.text.empty() ? column.icon : column.text;
}
