#pragma once
// What the ledger's pages of countries, relations and forces share: the
// walk over the countries that own land, the player's country, the country
// cell (shield and name), the rows' keys and the column boxes. Country rows are keyed by the country's tag,
// never by its localised name, which two countries may share.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ledger/LedgerBox.h"

#include "core/FixedPoint.h"
#include "gui/TableLedgerData.h"

class CCountry;
class CProvince;

namespace ledger_rows {

// The player's country; null when the game has none.
CCountry* PlayerCountry();
// The player's screen runs a multiplayer game (pages comparing every
// country then list none).
bool IsMultiplayerGame();
// Calls visit(country) for each country of the table, in table order, that
// owns at least one province.
template <typename Visit>
void ForEachLandedCountry(Visit&& visit);
int32_t CountryCount();
CCountry* CountryAt(int32_t index);
bool OwnsLand(const CCountry& country);
// The province of an id of the map (null for 0 and any id the map does
// not hold: ids come from rows and saves).
CProvince* ProvinceOf(int32_t id);

// The country's shield, then its name (sorted by the name).
CTableLedgerItem CountryCell(const CCountry& country, const std::string& name);
// The row key of a country: its tag's letters.
std::string CountryKey(const CCountry& country);
// A figure the game keeps in thousandths, as the single-precision float
// the pages show and sort by.
inline float Thousandths(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }
// A whole number cell sorted by it.
inline CTableLedgerItem IntegerCell(int32_t value) { return CTableLedgerItem::Integer(value, {}, true); }
// A plain text cell sorted by its text.
inline CTableLedgerItem TextCell(std::string text) { return CTableLedgerItem::TextAndTexts(std::move(text), {}, true); }
// A blank cell showing the sprite (nothing for the empty name); every such
// cell carries one space, so they compare equal.
inline CTableLedgerItem IconCell(std::string sprite) {
    return CTableLedgerItem::TextAndTexts(" ", std::move(sprite), true, false, {});
}

// The header and cell boxes of columns given by their x ranges (header y
// 0-30, cells as the frame sets them).
using SColumnRanges = std::vector<std::pair<int32_t, int32_t>>;
std::vector<SLedgerBox> HeaderBoxes(const SColumnRanges& ranges);
std::vector<SLedgerBox> CellBoxes(const SColumnRanges& ranges);
// The technology page's boxes: the country 0-150, then the tables sharing
// 450 pixels in whole pixels each (the rest dropped); every cell box lies at
// y 30-60. Nothing for no table.
void TechnologyColumnBoxes(int32_t tables, std::vector<SLedgerBox>& headers, std::vector<SLedgerBox>& cells);

template <typename Visit>
void ForEachLandedCountry(Visit&& visit) {
    const int32_t count = CountryCount();
    for (int32_t i = 0; i < count; ++i) {
        CCountry* country = CountryAt(i);
        if (country && OwnsLand(*country)) visit(*country);
    }
}

}  // namespace ledger_rows

// Appends the header and cell boxes of columns from their x ranges, in
// order (a page's extra box after its columns goes the same way).
void AddLedgerColumnBoxes(const std::vector<std::pair<int32_t, int32_t>>& ranges, std::vector<SLedgerBox>& headers,
                          std::vector<SLedgerBox>& cells);
