#pragma once
// What the ledger asks of the screen that owns it beyond the screen's common
// calls: to be closed at the frame's end, remembering the page it showed.
#include <cstdint>

class ILedgerScreen {
public:
    virtual ~ILedgerScreen() = default;
    virtual void RequestCloseLedger(int32_t page) = 0;
};
