#pragma once
// A box of the ledger's tables: left, top, right, bottom, in table or screen
// coordinates.
#include <cstdint>

struct SLedgerBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Strictly inside: a point on an edge is outside.
    bool ContainsStrictly(int32_t x, int32_t y) const { return x > left && x < right && y > top && y < bottom; }
};

// Header boxes span y 0-30; the first column's cell box y 30-60 and every
// other y 60-90 (only the x ranges and the heights count).
inline SLedgerBox LedgerHeaderBox(int32_t left, int32_t right) { return {left, 0, right, 30}; }
inline SLedgerBox LedgerCellBox(int32_t column, int32_t left, int32_t right) {
    return column == 0 ? SLedgerBox{left, 30, right, 60} : SLedgerBox{left, 60, right, 90};
}
