/*
 * Lookups of the player's country and of provinces, and the paired column boxes.
 */
#include "ledger/LedgerPlayer.h"

#include "commands/OrderProvince.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"

CCountry* LedgerPlayerCountry() {
    const CGameState* game = GetGameState();
    // The tag is tested before the lookup, so an invalid one never reaches GetCountry.
    if (!game || !game->GetPlayerTag().IsValid()) return nullptr;
    return GetCountry(game->GetPlayerTag());
}

CProvince* LedgerProvince(int32_t id) { return FindOrderProvince(id); }

void AddLedgerColumnBoxes(const std::vector<std::pair<int32_t, int32_t>>& ranges, std::vector<SLedgerBox>& headers,
                          std::vector<SLedgerBox>& cells) {
    for (const auto& [left, right] : ranges) {
        // The header count is this column's number, so the cell must be added before its header.
        cells.push_back(LedgerCellBox(static_cast<int32_t>(headers.size()), left, right));
        headers.push_back(LedgerHeaderBox(left, right));
    }
}
