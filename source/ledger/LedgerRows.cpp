/*
 * Small helpers that ledger pages build their rows and columns from. The country functions wrap
 * the country database, and ForEachLandedCountry walks it through CountryCount, CountryAt and
 * OwnsLand. The box functions turn x ranges into matching header and cell lists, where equal
 * positions belong to one column.
 */
#include "ledger/LedgerRows.h"

#include "commands/OrderProvince.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"

namespace ledger_rows {

CCountry* PlayerCountry() {
    const CGameState* game = GetGameState();
    return game ? GetCountry(game->GetPlayerTag()) : nullptr;
}

bool IsMultiplayerGame() {
    // Any missing link, be it game, country or screen, counts as not multiplayer.
    const CCountry* player = PlayerCountry();
    const CKT7Idler* screen = player ? player->GetIdler() : nullptr;
    return screen && screen->IsMultiplayer();
}

int32_t CountryCount() { return GetCountryDatabase()->GetCount(); }

CCountry* CountryAt(int32_t index) { return GetCountryDatabase()->GetCountryByIndex(index); }

bool OwnsLand(const CCountry& country) { return !country.GetProvinces().empty(); }

CProvince* ProvinceOf(int32_t id) { return FindOrderProvince(id); }

CTableLedgerItem CountryCell(const CCountry& country, const std::string& name) {
    return CTableLedgerItem::TextAndNumber(name, country.GetTag().GetIndex(), true);
}

std::string CountryKey(const CCountry& country) { return country.GetTag().GetText(); }

std::vector<SLedgerBox> HeaderBoxes(const SColumnRanges& ranges) {
    // Both lists are needed even though one is returned, since a cell's column number is taken
    // from the header count.
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes(ranges, headers, cells);
    return headers;
}
std::vector<SLedgerBox> CellBoxes(const SColumnRanges& ranges) {
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes(ranges, headers, cells);
    return cells;
}

void TechnologyColumnBoxes(int32_t tables, std::vector<SLedgerBox>& headers, std::vector<SLedgerBox>& cells) {
    headers.clear();
    cells.clear();
    // Must come before the division, which would fail on zero and wrap on a negative count.
    if (tables <= 0) return;
    // Four tables get 112 pixels each and end at 598, leaving 2 of the 600 unused.
    const uint32_t width = 450u / static_cast<uint32_t>(tables);
    headers.push_back(LedgerHeaderBox(0, 150));
    cells.push_back({0, 30, 150, 60});
    for (int32_t i = 0; i < tables; ++i) {
        const int32_t left = 150 + i * static_cast<int32_t>(width);
        const int32_t right = left + static_cast<int32_t>(width);
        headers.push_back(LedgerHeaderBox(left, right));
        // Set directly because LedgerCellBox would put every column but the first at y 60-90.
        cells.push_back({left, 30, right, 60});
    }
}

}  // namespace ledger_rows

void AddLedgerColumnBoxes(const std::vector<std::pair<int32_t, int32_t>>& ranges, std::vector<SLedgerBox>& headers,
                          std::vector<SLedgerBox>& cells) {
    for (const auto& [left, right] : ranges) {
        // Reads the header count before the header is added; the other order would make the first
        // column number 1.
        cells.push_back(LedgerCellBox(static_cast<int32_t>(headers.size()), left, right));
        headers.push_back(LedgerHeaderBox(left, right));
    }
}
