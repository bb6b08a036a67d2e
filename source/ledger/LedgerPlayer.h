#pragma once
// What the ledger's pages of the player's own things start from: the
// player's country and the provinces its lists name, both looked up without
// trusting the ids (a save may be damaged); and their columns' boxes.
#include <cstdint>
#include <utility>
#include <vector>

#include "ledger/LedgerBox.h"

class CCountry;
class CProvince;

// The country the local player plays; null when there is none.
CCountry* LedgerPlayerCountry();
// The province of an id of the map (null for any other id).
CProvince* LedgerProvince(int32_t id);
// The header and cell boxes of columns from their x ranges, in order.
void AddLedgerColumnBoxes(const std::vector<std::pair<int32_t, int32_t>>& ranges, std::vector<SLedgerBox>& headers,
                          std::vector<SLedgerBox>& cells);
